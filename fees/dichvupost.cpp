#include "fees/dichvupost.h"

#include <QDate>
#include <QDateTime>

#include "core/config.h"
#include "core/database.h"
#include "core/stockcost.h"
#include "fees/dichvuthang.h"
#include "fees/monthlock.h"
#include "fees/sharedrows.h"
#include "grid/sheetmodel.h"

namespace fees {

using namespace dichvu;

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

constexpr int kIssue = 3;
constexpr int kNumberAttempts = 5;

// One attempt of the posting. refusedNumber is set when the voucher header could not be written with the number
// drawn, which may have been taken by another posting meanwhile.
core::Status postOnce(core::Database &db, const grid::SheetModel &grid, const PostingPlan &plan,
                      const QString &staffCode, const std::function<void(int, int)> &progress, QString &refusedNumber)
{
    refusedNumber.clear();
    const PostingRequest &req = plan.request;
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();

    const int total = totalColumn(grid);
    const int last = lastStudentRow(grid);
    const int students = last - kFirstStudentRow + 1;
    for (int row = kFirstStudentRow; row <= last; ++row) {
        if (progress)
            progress(row - kFirstStudentRow + 1, students);
        const QString mahs = grid.RowKey(row);
        if (mahs.isEmpty())
            continue;
        const double money = grid.CellValue(row, total);
        if (money == 0) {
            auto gone = db.exec(QStringLiteral("DELETE FROM udeHocPhiThang WHERE Loai = :loai AND MaHS = :mahs"
                                               " AND Nam = :nam AND Thang = :thang"),
                                {{QStringLiteral(":loai"), plan.item},
                                 {QStringLiteral(":mahs"), mahs},
                                 {QStringLiteral(":nam"), plan.targetNam},
                                 {QStringLiteral(":thang"), plan.targetThang}});
            if (!gone.ok())
                return gone.error();
            continue;
        }
        // Written over in place: the charge counts its write, so a charge sheet that read it before notices.
        core::Status put = putRow(db, QStringLiteral("udeHocPhiThang"),
                                  {{QStringLiteral("MaHS"), mahs},
                                   {QStringLiteral("Thang"), plan.targetThang},
                                   {QStringLiteral("Nam"), plan.targetNam},
                                   {QStringLiteral("Loai"), plan.item}},
                                  {{QStringLiteral("SoTien"), money}}, staffCode);
        if (!put.ok())
            return put;
    }

    if (req.kind == kKindUniform) {
        const QString postingKey = req.nodeCode + QString::number(req.thang) + QString::number(req.nam);
        auto old = db.query(QStringLiteral("SELECT ID FROM kvPhieuNhapXuat WHERE MaKetXuat = :k"),
                            {{QStringLiteral(":k"), postingKey}});
        if (!old.ok())
            return old.error();
        for (int i = 0; i < old.value().size(); ++i) {
            const QVariant id = old.value().value(i, 0);
            auto lines = db.exec(QStringLiteral("DELETE FROM kvCT_NhapXuat WHERE maphieu = :id"),
                                 {{QStringLiteral(":id"), id}});
            if (!lines.ok())
                return lines.error();
            auto header = db.exec(QStringLiteral("DELETE FROM kvPhieuNhapXuat WHERE ID = :id"),
                                  {{QStringLiteral(":id"), id}});
            if (!header.ok())
                return header.error();
        }
        auto now = core::GetServerDate(db);
        if (!now.ok())
            return now.error();
        const QDate today = now.value().date();
        auto number = nextIssueNumber(db, req.thang);
        if (!number.ok())
            return number.error();
        auto major = db.scalar(QStringLiteral("SELECT TenNganh FROM udeNganh WHERE manganh = :c"),
                               {{QStringLiteral(":c"), req.nodeCode.left(5)}});
        if (!major.ok())
            return major.error();
        auto voucher = db.insert(QStringLiteral("kvPhieuNhapXuat"),
                                 {{QStringLiteral("soct"), number.value()},
                                  {QStringLiteral("ngayCT"), QVariant(today)},
                                  {QStringLiteral("diengiai"), QString(s("Kết chuyển từ: ") + major.value().toString())},
                                  {QStringLiteral("NhanVien"), staffCode},
                                  {QStringLiteral("MaKh"), QString()},
                                  {QStringLiteral("loai"), kIssue},
                                  {QStringLiteral("MaKetXuat"), postingKey}});
        if (!voucher.ok()) {
            refusedNumber = number.value();
            return voucher.error();
        }
        // GTVON is the line's cost at the average receipt price (the sale price for an item never received).
        auto averages = core::averageReceiptPrices(db);
        if (!averages.ok())
            return averages.error();
        for (int c = ColFirstItem; c < total; ++c) {
            double quantity = 0;
            for (int row = kFirstStudentRow; row <= last; ++row) {
                const double q = grid.CellValue(row, c);
                if (q > 0)
                    quantity += q;
            }
            if (quantity <= 0)
                continue;
            const double price = grid.CellValue(kPriceRow, c);
            const double cost = core::lineCost(quantity, core::unitCostOf(averages.value(), grid.ColumnKey(c), price));
            auto line = db.insert(QStringLiteral("kvCT_NhapXuat"), {{QStringLiteral("maphieu"), QVariant(voucher.value())},
                                                                     {QStringLiteral("mavt"), grid.ColumnKey(c)},
                                                                     {QStringLiteral("soluong"), quantity},
                                                                     {QStringLiteral("dongia"), price},
                                                                     {QStringLiteral("tt"), grid.ColumnPosition(c)},
                                                                     {QStringLiteral("loai"), kIssue},
                                                                     {QStringLiteral("ngayct"), QVariant(today)},
                                                                     {QStringLiteral("MaKh"), QString()},
                                                                     {QStringLiteral("GTVON"), cost},
                                                                     {QStringLiteral("soct"), number.value()}});
            if (!line.ok())
                return line.error();
        }
    }
    return tx.commit();
}

} // namespace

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

QString missingItemText(const QString &kind)
{
    if (kind == kKindUniform)
        return s("Không xác định được cột đồng phục.\nMenu Học phí -> Các khoản thu -> chọn cột Đồng Phục");
    if (kind == kKindMeal)
        return s("Không xác định được cột tiền ăn.\nMenu Học phí -> Các khoản thu -> chọn cột Tiền ăn");
    return s("Không xác định được cột xe đưa rước.\nMenu Học phí -> Các khoản thu -> chọn cột Xe đưa rước");
}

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
    if (request.kind == kKindUniform && request.nodeCode.size() != 5)
        return core::Error {0, s("Chỉ cho phép kết xuất một khối.\nChọn một khối trên cây tổ chức để xem và kết chuyển")};
    plan.targetThang = request.thang == 12 ? 1 : request.thang + 1;
    plan.targetNam = request.thang == 12 ? request.nam + 1 : request.nam;
    auto locked = isMonthLocked(db, plan.targetThang, plan.targetNam);
    if (!locked.ok())
        return locked.error();
    if (locked.value())
        return core::Error {0, s("Học phí tháng %1/%2 đã khóa, không thể kết chuyển")
                                   .arg(plan.targetThang)
                                   .arg(plan.targetNam)};
    plan.question = s("Chắc chắn kết chuyển dữ liệu sang Học phí:\n<<") + (s("Khoản: ") + plan.itemName).toUpper()
        + s(">> cho: ") + request.nodeName.toUpper() + s("\n\nTháng %1/%2 -> Sang Học phí Tháng: %3/%4")
                                                          .arg(request.thang)
                                                          .arg(request.nam)
                                                          .arg(plan.targetThang)
                                                          .arg(plan.targetNam);
    return plan;
}

core::Result<QString> nextIssueNumber(core::Database &db, int month)
{
    const QString monthOf = db.engine() == core::Engine::Sqlite
        ? QStringLiteral("CAST(strftime('%m', ngayCT) AS INTEGER)")
        : QStringLiteral("CAST(EXTRACT(MONTH FROM ngayCT) AS INTEGER)");
    auto count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE loai = :l AND ") + monthOf
                               + QStringLiteral(" = :m"),
                           {{QStringLiteral(":l"), kIssue}, {QStringLiteral(":m"), month}});
    if (!count.ok())
        return count.error();
    const QString prefix = QStringLiteral("X%1/").arg(month, 2, 10, QLatin1Char('0'));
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

core::Status KetChuyen(core::Database &db, const grid::SheetModel &grid, const PostingPlan &plan,
                       const QString &staffCode, const std::function<void(int, int)> &progress)
{
    if (lastStudentRow(grid) < kFirstStudentRow)
        return {};
    core::Status result;
    for (int attempt = 0; attempt < kNumberAttempts; ++attempt) {
        QString refusedNumber;
        result = postOnce(db, grid, plan, staffCode, progress, refusedNumber);
        if (result.ok() || refusedNumber.isEmpty())
            return result;
        // Rolled back by now: draw again only when another voucher holds the number.
        auto taken = db.scalar(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE soct = :s"),
                               {{QStringLiteral(":s"), refusedNumber}});
        if (!taken.ok() || taken.value().toInt() == 0)
            return result;
    }
    return result;
}

} // namespace fees
