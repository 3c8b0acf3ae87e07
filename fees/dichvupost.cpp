/*
 * Posts a month's service sheet as charges in the following month's udeHocPhiThang and, for
 * uniforms, also writes a stock issue voucher with its lines. preparePosting settles the item, the
 * target month and the question to ask, readPosted notes the row counts (rowver) of what is
 * already posted, and KetChuyen then writes. The PostedStamps pass between these steps: they must
 * describe the same state as the sheet, since a row whose count differs stops the posting, and
 * they are renewed once it has committed. Each attempt is one transaction, so charges and voucher
 * are written together or not at all.
 */
#include "fees/dichvupost.h"

#include <algorithm>
#include <optional>

#include <QDate>
#include <QDateTime>

#include "core/clock.h"
#include "core/coderange.h"
#include "core/config.h"
#include "core/database.h"
#include "core/rowguard.h"
#include "core/stockcost.h"
#include "fees/dichvuthang.h"
#include "fees/monthlock.h"
#include "fees/sharedrows.h"

namespace fees {

using namespace dichvu;

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The loai that marks both voucher header and lines as an issue; nextIssueNumber counts by the
// same value.
constexpr int kIssue = 3;
// How many voucher numbers KetChuyen tries before it gives back the last error.
constexpr int kNumberAttempts = 5;

// A row the posting found otherwise than the sheet read it, named for the refusal, which is built once the
// transaction has rolled back (on PostgreSQL a clash of keys leaves it good for nothing else).
struct PostRefusal
{
    // Table and key let KetChuyen read the row again after the rollback; what is the name the user
    // sees for it.
    QString table;
    core::RowKey key;
    QString what;
};

// Ties vouchers to a node and month through MaKetXuat: node "AB123", month 9 of 2024 gives
// "AB12392024". readPosted and postOnce must build it alike, or the vouchers of an earlier posting
// would not be found and replaced.
QString postingKey(const PostingRequest &req)
{
    return req.nodeCode + QString::number(req.thang) + QString::number(req.nam);
}

// One attempt of the posting. refusedNumber is set when the voucher header could not be written with the number
// drawn, which may have been taken by another posting meanwhile; changed when a charge or voucher was not as the
// sheet read it. On success posted holds the posting's rows as written.
core::Status postOnce(core::Database &db, const ServiceSheet &sheet, const PostingPlan &plan,
                      const QString &staffCode, const std::function<void(int, int)> &progress, QString &refusedNumber,
                      PostedStamps &posted, std::optional<PostRefusal> &changed)
{
    refusedNumber.clear();
    changed.reset();
    const PostingRequest &req = plan.request;
    // The new counts gather in a copy, because a failed attempt rolls its rows back and the next
    // one must compare with the counts the sheet was read with.
    PostedStamps after = posted;
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    // Two postings of one node and month follow each other, so that each sees what the other wrote.
    if (core::Status locked = lockRows(db, QStringLiteral("posting ") + req.kind + postingKey(req)); !locked.ok())
        return locked;
    // The quantities as the sheet read them, or nothing is posted.
    if (core::Status same = refuseChangedQuantities(db, sheet, core::Refused::Post); !same.ok())
        return same;

    // Progress counts every row of the sheet, also those skipped below for want of a student code,
    // so that it still ends at the total.
    const int students = int(sheet.rows.size());
    for (int row = 0; row < students; ++row) {
        if (progress)
            progress(row + 1, students);
        const QString &mahs = sheet.rows.at(row).mahs;
        if (mahs.isEmpty())
            continue;
        const double money = rowTotal(sheet, row);
        const core::RowKey key {{QStringLiteral("MaHS"), mahs},
                                {QStringLiteral("Thang"), plan.targetThang},
                                {QStringLiteral("Nam"), plan.targetNam},
                                {QStringLiteral("Loai"), plan.item}};
        // Written over the charge as the sheet read it (a student at 0 ends without one), counted and stamped.
        const std::optional<QVariantMap> wanted =
            money == 0 ? std::nullopt : std::optional<QVariantMap>(QVariantMap {{QStringLiteral("SoTien"), money}});
        // -1 stands for no charge when the sheet was read. The map is keyed by the upper-case
        // code, here as in readPosted, so a difference in case does not make a posted charge look
        // absent.
        const core::RowStamp read {posted.charges.value(mahs.toUpper(), -1), {}, {}};
        // Three outcomes: an error, no value when the row was not as read, or the row's new count,
        // which is negative when no charge remains.
        auto written = writeCellRow(db, QStringLiteral("udeHocPhiThang"), key, wanted, read, staffCode);
        if (!written.ok())
            return written.error();
        if (!written.value()) {
            // The two names go in through one arg call, which replaces %3 and %4 together, so a
            // percent sign in a student's name is not taken for a place to fill.
            changed = PostRefusal {QStringLiteral("udeHocPhiThang"), key,
                                   s("Học phí tháng %1/%2 của %3, khoản %4")
                                       .arg(plan.targetThang)
                                       .arg(plan.targetNam)
                                       .arg(sheet.rows.at(row).hoten.trimmed(), plan.itemName)};
            // The error carries no text: KetChuyen sees that changed is set and builds the message
            // from it after the rollback.
            return core::Error {-1, QString(), core::ErrorKind::Changed};
        }
        if (*written.value() < 0)
            after.charges.remove(mahs.toUpper());
        else
            after.charges.insert(mahs.toUpper(), *written.value());
    }

    // Only uniforms leave the stock. The earlier vouchers of this node and month are deleted and
    // one new voucher takes their place, so posting again does not issue the goods twice.
    if (req.kind == kKindUniform) {
        // The issue vouchers of the posting as the sheet read them: one changed or written since stops the posting.
        auto old = db.query(QStringLiteral("SELECT ID, soct, ") + core::stampSelect()
                                + QStringLiteral(" FROM kvPhieuNhapXuat WHERE MaKetXuat = :k"),
                            {{QStringLiteral(":k"), postingKey(req)}});
        if (!old.ok())
            return old.error();
        for (int i = 0; i < old.value().size(); ++i) {
            const qint64 id = old.value().value(i, QStringLiteral("ID")).toLongLong();
            const core::RowKey key {{QStringLiteral("ID"), id}};
            const QString what = s("Phiếu xuất kho ") + old.value().text(i, QStringLiteral("soct"));
            // A voucher under this key that the sheet did not know was written after it was read,
            // so it is refused rather than deleted.
            const auto read = posted.vouchers.constFind(id);
            if (read == posted.vouchers.constEnd()) {
                changed = PostRefusal {QStringLiteral("kvPhieuNhapXuat"), key, what};
                return core::Error {-1, QString(), core::ErrorKind::Changed};
            }
            // The header goes first because its count is what guards the voucher; the lines are
            // deleted only once the header proved unchanged.
            auto header = core::deleteIfUnchanged(db, QStringLiteral("kvPhieuNhapXuat"), key,
                                                  core::RowStamp {read.value(), {}, {}});
            if (!header.ok())
                return header.error();
            if (!header.value()) {
                changed = PostRefusal {QStringLiteral("kvPhieuNhapXuat"), key, what};
                return core::Error {-1, QString(), core::ErrorKind::Changed};
            }
            auto lines = db.exec(QStringLiteral("DELETE FROM kvCT_NhapXuat WHERE maphieu = :id"),
                                 {{QStringLiteral(":id"), id}});
            if (!lines.ok())
                return lines.error();
            after.vouchers.remove(id);
        }
        // The voucher is dated by the database server, so the clocks of the workstations do not
        // matter.
        auto now = core::GetServerDate(db);
        if (!now.ok())
            return now.error();
        const QDate today = now.value().date();
        // Drawn after the old vouchers are deleted, so their numbers count as free again within
        // this transaction.
        auto number = nextIssueNumber(db, req.thang);
        if (!number.ok())
            return number.error();
        // For uniforms preparePosting accepts only a node code of five characters, so this is the
        // whole code.
        auto major = db.scalar(QStringLiteral("SELECT TenNganh FROM udeNganh WHERE manganh = :c"),
                               {{QStringLiteral(":c"), req.nodeCode.left(5)}});
        if (!major.ok())
            return major.error();
        // A voucher added anew starts at a count of its own, so that a sheet which read the one before notices.
        const qint64 version = core::addedVersion();
        auto voucher = core::insertStamped(db, QStringLiteral("kvPhieuNhapXuat"),
                                           {{QStringLiteral("soct"), number.value()},
                                            {QStringLiteral("ngayCT"), QVariant(today)},
                                            {QStringLiteral("diengiai"),
                                             QString(s("Kết chuyển từ: ") + major.value().toString())},
                                            {QStringLiteral("NhanVien"), staffCode},
                                            {QStringLiteral("MaKh"), QString()},
                                            {QStringLiteral("loai"), kIssue},
                                            {QStringLiteral("MaKetXuat"), postingKey(req)},
                                            {QStringLiteral("rowver"), version}},
                                           staffCode);
        // Any failure to write the header reports the number; whether the number was really the
        // cause is found out by KetChuyen after the rollback.
        if (!voucher.ok()) {
            refusedNumber = number.value();
            return voucher.error();
        }
        after.vouchers.insert(voucher.value(), version);
        // GTVON is the line's cost at the average receipt price (the sale price for an item never received).
        auto averages = core::averageReceiptPrices(db);
        if (!averages.ok())
            return averages.error();
        for (int item = 0; item < sheet.items.size(); ++item) {
            // Quantities below zero count as none: 2, -1 and 3 issue 5.
            double issued = 0;
            for (int row = 0; row < students; ++row)
                issued += std::max(0.0, quantity(sheet, row, item));
            // An item nobody took gets no line, yet the places in tt still follow the sheet: with
            // items 0 and 2 issued, the lines stand at kFirstItemPlace and kFirstItemPlace + 2.
            if (issued <= 0)
                continue;
            const ServiceItem &goods = sheet.items.at(item);
            const double cost = core::lineCost(issued, core::unitCostOf(averages.value(), goods.ma, goods.price));
            auto line = db.insert(QStringLiteral("kvCT_NhapXuat"), {{QStringLiteral("maphieu"), QVariant(voucher.value())},
                                                                     {QStringLiteral("mavt"), goods.ma},
                                                                     {QStringLiteral("soluong"), issued},
                                                                     {QStringLiteral("dongia"), goods.price},
                                                                     {QStringLiteral("tt"), kFirstItemPlace + item},
                                                                     {QStringLiteral("loai"), kIssue},
                                                                     {QStringLiteral("ngayct"), QVariant(today)},
                                                                     {QStringLiteral("MaKh"), QString()},
                                                                     {QStringLiteral("GTVON"), cost},
                                                                     {QStringLiteral("soct"), number.value()}});
            if (!line.ok())
                return line.error();
        }
    }
    if (core::Status committed = tx.commit(); !committed.ok())
        return committed;
    // Only now are the rows certain, so the caller's counts change here and an error on the way
    // leaves them as they were.
    posted = after;
    return {};
}

} // namespace

// Finds the fee item that receives charges of this kind: the first by ID among the codes starting
// with "TO" whose tenE matches. An empty string, not an error, means that there is none or that
// the match is the note column; callers must test for it.
core::Result<QString> postingItem(core::Database &db, const QString &kind)
{
    auto r = db.query(QStringLiteral("SELECT ma FROM udeTieuthuc WHERE substr(ma, 1, 2) = 'TO' AND tenE = :e"
                                     " ORDER BY ID"),
                      {{QStringLiteral(":e"), postingTenE(kind)}});
    if (!r.ok())
        return r.error();
    const QString item = r.value().isEmpty() ? QString() : r.value().text(0, QStringLiteral("ma"));
    if (item.compare(kNoteKey, Qt::CaseInsensitive) == 0)
        return QString();
    return item;
}

// Any kind other than uniform or meal gets the text for transport.
QString missingItemText(const QString &kind)
{
    if (kind == kKindUniform)
        return s("Không xác định được cột đồng phục.\nMenu Học phí -> Các khoản thu -> chọn cột Đồng Phục");
    if (kind == kKindMeal)
        return s("Không xác định được cột tiền ăn.\nMenu Học phí -> Các khoản thu -> chọn cột Tiền ăn");
    return s("Không xác định được cột xe đưa rước.\nMenu Học phí -> Các khoản thu -> chọn cột Xe đưa rước");
}

// Reads and checks without writing anything, so it can run before the user is asked. Refusals come
// back as errors with code 0 and a text for the user; database errors pass through as they are.
core::Result<PostingPlan> preparePosting(core::Database &db, const PostingRequest &request)
{
    PostingPlan plan;
    plan.request = request;
    auto item = postingItem(db, request.kind);
    if (!item.ok())
        return item.error();
    if (item.value().isEmpty())
        return core::Error {0, missingItemText(request.kind)};
    plan.item = item.value();
    auto name = db.scalar(QStringLiteral("SELECT ten FROM udeTieuthuc WHERE ma = :m"),
                          {{QStringLiteral(":m"), plan.item}});
    if (!name.ok())
        return name.error();
    plan.itemName = name.value().toString();
    // The voucher names one major and its key holds one node, hence the limit for uniforms; meals
    // and transport may be posted for other nodes.
    if (request.kind == kKindUniform && request.nodeCode.size() != 5)
        return core::Error {0, s("Chỉ cho phép kết xuất một khối.\nChọn một khối trên cây tổ chức để xem và kết chuyển")};
    // Charges fall in the month after the service: 9/2024 goes to 10/2024, and 12/2024 to 1/2025.
    // readPosted works out the same target and must stay in step.
    plan.targetThang = request.thang == 12 ? 1 : request.thang + 1;
    plan.targetNam = request.thang == 12 ? request.nam + 1 : request.nam;
    // The lock that counts is that of the month receiving the charges, not that of the month the
    // sheet covers.
    auto locked = isMonthLocked(db, plan.targetThang, plan.targetNam);
    if (!locked.ok())
        return locked.error();
    if (locked.value())
        return core::Error {0, s("Học phí tháng %1/%2 đã khóa, không thể kết chuyển")
                                   .arg(plan.targetThang)
                                   .arg(plan.targetNam)};
    // The arg calls belong to the last literal alone, so a percent sign in the item's or node's
    // name is left as it is.
    plan.question = s("Chắc chắn kết chuyển dữ liệu sang Học phí:\n<<") + (s("Khoản: ") + plan.itemName).toUpper()
        + s(">> cho: ") + request.nodeName.toUpper() + s("\n\nTháng %1/%2 -> Sang Học phí Tháng: %3/%4")
                                                          .arg(request.thang)
                                                          .arg(request.nam)
                                                          .arg(plan.targetThang)
                                                          .arg(plan.targetNam);
    return plan;
}

// Proposes a number without reserving it, so another posting may take it before the header is
// written; the retry in KetChuyen covers that. The count of issue vouchers dated in this month, of
// whatever year, is only a starting point: with four in September the first try is X09/5, then
// X09/6 if that is taken.
core::Result<QString> nextIssueNumber(core::Database &db, int month)
{
    // SQLite has no EXTRACT, and its strftime yields text such as "09", so both forms are cast to
    // a plain integer to compare with the month.
    const QString monthOf = db.engine() == core::Engine::Sqlite
        ? QStringLiteral("CAST(strftime('%m', ngayCT) AS INTEGER)")
        : QStringLiteral("CAST(EXTRACT(MONTH FROM ngayCT) AS INTEGER)");
    auto count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE loai = :l AND ") + monthOf
                               + QStringLiteral(" = :m"),
                           {{QStringLiteral(":l"), kIssue}, {QStringLiteral(":m"), month}});
    if (!count.ok())
        return count.error();
    const QString prefix = QStringLiteral("X%1/").arg(month, 2, 10, QLatin1Char('0'));
    // Ends only at a free number or a database error. The test covers vouchers of every loai,
    // since the number must not be in use by any of them.
    for (int n = count.value().toInt() + 1;; ++n) {
        const QString number = prefix + QString::number(n);
        auto taken = db.scalar(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE soct = :s"),
                               {{QStringLiteral(":s"), number}});
        if (!taken.ok())
            return taken.error();
        if (taken.value().toInt() == 0)
            return number;
    }
}

// Takes the counts that postOnce later compares with. Item, target month and voucher key are
// derived as for the posting itself; if they differed, rows already posted would look like changes
// by someone else.
core::Result<PostedStamps> readPosted(core::Database &db, const PostingRequest &request)
{
    PostedStamps posted;
    auto item = postingItem(db, request.kind);
    if (!item.ok())
        return item.error();
    // Without an item, or for a node code of four characters or fewer, nothing is looked up and
    // the empty counts say that nothing was posted.
    if (item.value().isEmpty() || request.nodeCode.size() <= 4)
        return posted;
    const int targetThang = request.thang == 12 ? 1 : request.thang + 1;
    const int targetNam = request.thang == 12 ? request.nam + 1 : request.nam;
    // Limited to student codes within the node's range, so charges of other nodes stay out of the
    // map.
    auto charges = db.query(QStringLiteral("SELECT MaHS, rowver FROM udeHocPhiThang WHERE Loai = :loai"
                                           " AND Nam = :nam AND Thang = :thang AND ")
                                + core::codeRangeSql(db.dialect(), u"MaHS", u"node"),
                            core::withCodeRange({{QStringLiteral(":loai"), item.value()},
                                                 {QStringLiteral(":nam"), targetNam},
                                                 {QStringLiteral(":thang"), targetThang}},
                                                u"node", request.nodeCode));
    if (!charges.ok())
        return charges.error();
    for (int i = 0; i < charges.value().size(); ++i)
        posted.charges.insert(charges.value().text(i, QStringLiteral("MaHS")).toUpper(),
                              charges.value().value(i, QStringLiteral("rowver")).toLongLong());
    if (request.kind == kKindUniform) {
        auto vouchers = db.query(QStringLiteral("SELECT ID, rowver FROM kvPhieuNhapXuat WHERE MaKetXuat = :k"),
                                 {{QStringLiteral(":k"), postingKey(request)}});
        if (!vouchers.ok())
            return vouchers.error();
        for (int i = 0; i < vouchers.value().size(); ++i)
            posted.vouchers.insert(vouchers.value().value(i, QStringLiteral("ID")).toLongLong(),
                                   vouchers.value().value(i, QStringLiteral("rowver")).toLongLong());
    }
    return posted;
}

// Runs postOnce until it succeeds, fails for a reason other than the voucher number, or has used
// up its attempts. posted goes in as readPosted gave it and comes out renewed on success, so the
// same sheet can be posted again without reading the counts anew.
core::Status KetChuyen(core::Database &db, const ServiceSheet &sheet, const PostingPlan &plan,
                       const QString &staffCode, PostedStamps &posted, const std::function<void(int, int)> &progress)
{
    // An empty sheet succeeds without touching the database, so vouchers and charges from an
    // earlier posting stay.
    if (sheet.rows.isEmpty())
        return {};
    core::Status result;
    for (int attempt = 0; attempt < kNumberAttempts; ++attempt) {
        QString refusedNumber;
        std::optional<PostRefusal> changed;
        result = postOnce(db, sheet, plan, staffCode, progress, refusedNumber, posted, changed);
        // Tested before the result, because the error that comes with it has no text of its own.
        if (changed) {
            // Rolled back by now: the row as it is names who changed it and when.
            auto now = core::currentStamp(db, changed->table, changed->key);
            if (!now.ok())
                return now.error();
            return core::changedSince(db, changed->what, now.value(), core::Refused::Post);
        }
        // Without a refused number the failure did not come from writing the header, and a new
        // number would not help.
        if (result.ok() || refusedNumber.isEmpty())
            return result;
        // Rolled back by now: draw again only when another voucher holds the number.
        auto taken = db.scalar(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE soct = :s"),
                               {{QStringLiteral(":s"), refusedNumber}});
        // If nobody holds the number, the header failed for another reason and that error is
        // returned. If X09/5 has been taken meanwhile, the next attempt repeats the whole posting
        // and may draw X09/6.
        if (!taken.ok() || taken.value().toInt() == 0)
            return result;
    }
    return result;
}

} // namespace fees
