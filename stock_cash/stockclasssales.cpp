/*
 * Saves the cells of the class sales sheet, deletes a month of them, and posts a block's month as
 * student charges and one stock issue voucher. A posting starts with prepareClassSalesPosting,
 * whose plan postClassSales carries out in one transaction: lock, check of the quantities,
 * charges, then voucher. Errors come back as a status, but a row changed by someone else comes
 * back through changed with an ok status, so callers must look at both. The stamps are worked on
 * in a copy that replaces the caller's after the commit.
 */
#include "stock_cash/stockclasssales.h"

#include <algorithm>
#include <optional>

#include <QSet>

#include "core/clock.h"
#include "core/coderange.h"
#include "core/config.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/rowguard.h"
#include "core/stockcost.h"
#include "core/textcheck.h"
#include "fees/dichvuthang.h"
#include "fees/sharedrows.h"
#include "stock_cash/numbering.h"
#include "stock_cash/stockvoucher.h"

namespace stock_cash {

using namespace fees::dichvu;

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Ties a voucher to its block and month: block "ABCDE", month 3 of 2025 gives "ABCDE32025". The
// same text is stored in MaKetXuat, searched for on the next posting and used in the lock's name,
// so a different format would no longer find vouchers already posted.
QString postingKey(const fees::PostingRequest &req)
{
    return req.nodeCode + QString::number(req.thang) + QString::number(req.nam);
}

// The block's charges of the plan's item in the month after: one per shown student whose total is above 0; the
// block's other charges of the item in that month go. Each is written or removed only over the charge as the sheet
// read it (posted), counting its write; one changed, added or removed since sets changed and stops the posting.
core::Status postCharges(core::Database &db, const fees::ServiceSheet &sheet, const fees::PostingPlan &plan,
                         const QString &staffCode, fees::PostedStamps &posted,
                         std::optional<fees::ChangedRow> &changed)
{
    const auto keyOf = [&plan](const QString &mahs) {
        return core::RowKey {{QStringLiteral("MaHS"), mahs},
                             {QStringLiteral("Thang"), plan.targetThang},
                             {QStringLiteral("Nam"), plan.targetNam},
                             {QStringLiteral("Loai"), plan.item}};
    };
    const auto nameOf = [&plan](const QString &student) {
        return s("Học phí tháng %1/%2 của %3, khoản %4")
            .arg(plan.targetThang)
            .arg(plan.targetNam)
            .arg(student, plan.itemName);
    };
    // Written over the charge as read; false once a charge was found otherwise.
    const auto write = [&](const QString &mahs, const std::optional<QVariantMap> &wanted,
                           const QString &student) -> core::Result<bool> {
        // A version of -1 says that the sheet read no charge for this student. Codes are put in
        // upper case here and wherever the map is changed, so that a difference in case does not
        // hide a stamp.
        const core::RowStamp read {posted.charges.value(mahs.toUpper(), -1), {}, {}};
        auto written = fees::writeCellRow(db, QStringLiteral("udeHocPhiThang"), keyOf(mahs), wanted, read, staffCode);
        if (!written.ok())
            return written.error();
        // Two layers: a failed result is a database error, while an ok result without a value
        // means the charge was not as the sheet had read it.
        if (!written.value()) {
            changed = fees::ChangedRow {QStringLiteral("udeHocPhiThang"), keyOf(mahs), nameOf(student)};
            return false;
        }
        // A negative version means no charge is left, so its stamp goes too. Otherwise the new
        // version is kept, and a second posting from the same sheet compares with this write and
        // not with the one before it.
        if (*written.value() < 0)
            posted.charges.remove(mahs.toUpper());
        else
            posted.charges.insert(mahs.toUpper(), *written.value());
        return true;
    };

    // Without rows the set of shown students would stay empty and the sweep below would take out
    // the whole block's charges.
    if (sheet.rows.isEmpty())
        return {};
    QSet<QString> shown;
    for (int row = 0; row < sheet.rows.size(); ++row) {
        const QString &mahs = sheet.rows.at(row).mahs;
        if (mahs.isEmpty())
            continue;
        const double money = fees::rowTotal(sheet, row);
        // No wanted values asks for the charge to be absent, so a student whose total has dropped
        // to 0 loses the earlier charge.
        const std::optional<QVariantMap> wanted =
            money > 0 ? std::optional<QVariantMap>(QVariantMap {{QStringLiteral("SoTien"), money}}) : std::nullopt;
        auto done = write(mahs, wanted, sheet.rows.at(row).hoten.trimmed());
        if (!done.ok())
            return done.error();
        // An ok status with changed set: the caller sees the conflict there and does not commit.
        if (!done.value())
            return {};
        // Students with a total of 0 are added as well, since their charge has been dealt with and
        // the sweep must pass over them.
        shown.insert(mahs.toUpper());
    }
    // The sweep looks for charges of students who are no longer on the sheet, within the block's
    // code range. The LEFT JOIN keeps charges whose student has no profile row; the code then
    // stands in for the name.
    auto held = db.query(QStringLiteral("SELECT c.MaHS, h.HoTen FROM udeHocPhiThang c"
                                        " LEFT JOIN udeHosoSV h ON h.MaHS = c.MaHS"
                                        " WHERE c.Loai = :loai AND c.Nam = :nam AND c.Thang = :thang AND ")
                             + core::codeRangeSql(db.dialect(), u"c.MaHS", u"unit"),
                         core::withCodeRange({{QStringLiteral(":loai"), plan.item},
                                              {QStringLiteral(":nam"), plan.targetNam},
                                              {QStringLiteral(":thang"), plan.targetThang}},
                                             u"unit", plan.request.nodeCode));
    if (!held.ok())
        return held.error();
    for (int i = 0; i < held.value().size(); ++i) {
        const QString mahs = held.value().text(i, QStringLiteral("MaHS"));
        if (shown.contains(mahs.toUpper()))
            continue;
        QString student = held.value().text(i, QStringLiteral("HoTen")).trimmed();
        if (student.isEmpty())
            student = mahs;
        // Goes through the same stamp check as the shown students: a charge the sheet never read
        // is sent with -1 and is reported as a change, not silently removed.
        auto done = write(mahs, std::nullopt, student);
        if (!done.ok())
            return done.error();
        if (!done.value())
            return {};
    }
    return {};
}

// The issue voucher of the block and month, written anew over the vouchers of the posting as the sheet read them
// (posted): one changed or written since sets changed and stops the posting.
core::Status postVoucher(core::Database &db, const fees::ServiceSheet &sheet, const fees::PostingPlan &plan,
                         const QString &staffCode, fees::PostedStamps &posted,
                         std::optional<fees::ChangedRow> &changed)
{
    const fees::PostingRequest &req = plan.request;
    auto old = db.query(QStringLiteral("SELECT ID, soct, ") + core::stampSelect()
                            + QStringLiteral(" FROM kvPhieuNhapXuat WHERE MaKetXuat = :k"),
                        {{QStringLiteral(":k"), postingKey(req)}});
    if (!old.ok())
        return old.error();
    for (int i = 0; i < old.value().size(); ++i) {
        const qint64 id = old.value().value(i, QStringLiteral("ID")).toLongLong();
        const core::RowStamp now = core::stampOf(old.value(), i);
        const auto read = posted.vouchers.constFind(id);
        // A voucher unknown to the sheet was written after it was read, and another version means
        // it was edited since. Both stop the posting before that voucher is deleted.
        if (read == posted.vouchers.constEnd() || read.value() != now.version) {
            changed = fees::ChangedRow {QStringLiteral("kvPhieuNhapXuat"), {{QStringLiteral("ID"), id}},
                                        s("Phiếu xuất kho ") + old.value().text(i, QStringLiteral("soct"))};
            return {};
        }
        const core::Status gone = deleteStockVoucher(db, id, now, LinkedCashAction::Unlink);
        if (!gone.ok())
            return gone;
        posted.vouchers.remove(id);
    }
    // One server date serves the header and its lines, so they fall in the same period whatever
    // the workstation's clock says.
    auto now = core::GetServerDate(db);
    if (!now.ok())
        return now.error();
    const QDate today = now.value().date();
    // Has to come before GetSoCT and holds until the transaction ends; otherwise two postings
    // could read the same free number.
    if (const core::Status locked = lockStockNumbers(db); !locked.ok())
        return locked;
    QString prefix;
    // The number follows the month posted, the date follows today: March posted in April gives an
    // X03/ number on a voucher dated in April. The old vouchers are deleted first, so their
    // numbers can be given out again.
    auto number = GetSoCT(db, VoucherKind::GoodsIssue, req.thang, prefix);
    if (!number.ok())
        return number.error();
    QString period;
    QString faculty;
    // GetTenNganh also fills period and faculty, which are not used further; the returned name
    // goes into the voucher's description.
    const QString major = core::Lookups(db).GetTenNganh(req.nodeCode, period, faculty);
    // A voucher added anew starts at a count of its own, so that a sheet which read the one before notices.
    const qint64 version = core::addedVersion();
    auto header = core::insertStamped(db, QStringLiteral("kvPhieuNhapXuat"),
                                      {{QStringLiteral("soct"), number.value()},
                                       {QStringLiteral("ngayCT"), QVariant(today)},
                                       {QStringLiteral("diengiai"), QString(s("Kết chuyển từ: ") + major)},
                                       {QStringLiteral("NhanVien"), staffCode},
                                       {QStringLiteral("MaKh"), QString()},
                                       {QStringLiteral("loai"), loaiOf(kGoodsIssue)},
                                       {QStringLiteral("MaKetXuat"), postingKey(req)},
                                       {QStringLiteral("rowver"), version}},
                                      staffCode);
    if (!header.ok())
        return header.error();
    // Recorded before the lines are written. This is harmless on a later failure, because posted
    // is here the copy that postClassSales then drops.
    posted.vouchers.insert(header.value(), version);
    auto averages = core::averageReceiptPrices(db);
    if (!averages.ok())
        return averages.error();
    // One line an item, summed over the rows of the sheet. A negative quantity counts as 0, so 3,
    // -1 and 2 give 5 and not 4.
    for (int i = 0; i < sheet.items.size(); ++i) {
        double quantity = 0;
        for (int row = 0; row < sheet.rows.size(); ++row)
            quantity += std::max(0.0, fees::quantity(sheet, row, i));
        if (quantity <= 0)
            continue;
        const QString &item = sheet.items.at(i).ma;
        const double price = sheet.items.at(i).price;
        // The sale price goes to dongia and the cost of the whole line to GTVON. The stock balance
        // takes sales from the first and the value leaving stock from the second.
        const double cost = core::lineCost(quantity, core::unitCostOf(averages.value(), item, price));
        // Kind and date are repeated on the line because the stock balance sums lines by their own
        // loai and ngayct without reading the header. The place tt follows the item's position on
        // the sheet, so items without sales leave gaps.
        auto line = db.insert(QStringLiteral("kvCT_NhapXuat"),
                              {{QStringLiteral("maphieu"), QVariant(header.value())},
                               {QStringLiteral("mavt"), item},
                               {QStringLiteral("soluong"), quantity},
                               {QStringLiteral("dongia"), price},
                               {QStringLiteral("tt"), fees::dichvu::kFirstItemPlace + i},
                               {QStringLiteral("loai"), loaiOf(kGoodsIssue)},
                               {QStringLiteral("ngayct"), QVariant(today)},
                               {QStringLiteral("MaKh"), QString()},
                               {QStringLiteral("GTVON"), cost},
                               {QStringLiteral("soct"), number.value()}});
        if (!line.ok())
            return line.error();
    }
    return {};
}

} // namespace

// Gathers the writes first and hands them over in one call, so a note that fails its check returns
// before any cell is written. A write without wanted values stands for a cell that has been
// emptied.
core::Status saveClassSalesCells(core::Database &db, fees::ServiceSheet &sheet, const QList<fees::ServiceCell> &cells,
                                 const QString &by, const fees::SheetLogLine &logLine)
{
    QList<fees::SheetCellWrite> writes;
    for (const fees::ServiceCell &cell : cells) {
        // Cells outside the sheet, or on a row without a student code, have no key to be stored
        // under and are passed over.
        if (cell.row < 0 || cell.row >= sheet.rows.size() || sheet.rows.at(cell.row).mahs.isEmpty())
            continue;
        const fees::ServiceRow &row = sheet.rows.at(cell.row);
        std::optional<QVariantMap> wanted;
        if (cell.item == fees::kNoteItem) {
            // The student's place on the sheet, after the price row, names the line of a refusal.
            if (core::Status typed = core::CheckInputText(row.note, {s("Ghi chú"), 250, true}, cell.row + 2);
                !typed.ok())
                return typed;
            if (!row.note.isEmpty())
                wanted = QVariantMap {{QStringLiteral("GhiChu"), row.note}};
            writes.append({row.mahs, kNoteKey, wanted, fees::cellName(sheet, cell.row, cell.item)});
        } else if (cell.item >= 0 && cell.item < sheet.items.size()) {
            const double quantity = fees::quantity(sheet, cell.row, cell.item);
            // The price is stored beside the quantity, so the row keeps the price the sheet had
            // when the cell was saved. A quantity of 0 or less leaves wanted empty.
            if (quantity > 0)
                wanted = QVariantMap {{QStringLiteral("SoLuong"), quantity},
                                      {QStringLiteral("DonGia"), sheet.items.at(cell.item).price}};
            writes.append({row.mahs, sheet.items.at(cell.item).ma, wanted, fees::cellName(sheet, cell.row, cell.item)});
        }
    }
    return fees::writeSheetCells(db, kClassSalesTable, sheet.thang, sheet.nam, writes, sheet.stamps, by, logLine);
}

core::Status deleteClassSalesMonth(core::Database &db, const QString &nodeCode, int month, int year,
                                   const fees::ServiceSheet &sheet)
{
    // The code is used as a range over student codes, so a short or empty one would reach far more
    // than one block. Five characters or more are needed.
    if (nodeCode.size() <= 4)
        return core::Error {0, s("Chọn Ngành/Lớp")};
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    auto gone = fees::deleteSheetMonth(db, kClassSalesTable,
                                       QStringLiteral("Thang = :thang AND Nam = :nam AND ")
                                           + core::codeRangeSql(db.dialect(), u"MaHS", u"node"),
                                       core::withCodeRange({{QStringLiteral(":thang"), month},
                                                            {QStringLiteral(":nam"), year}},
                                                           u"node", nodeCode),
                                       sheet);
    // Returning here leaves the transaction uncommitted, so a refused or failed deletion takes
    // nothing away.
    if (!gone.ok())
        return gone.error();
    return tx.commit();
}

core::Result<fees::PostingPlan> prepareClassSalesPosting(core::Database &db, const QString &nodeCode,
                                                         const QString &nodeName, int month, int year)
{
    // The item that charges are booked under must be set up first; without it the posting has no
    // Loai to write.
    auto item = fees::postingItem(db, kKindUniform);
    if (!item.ok())
        return item.error();
    if (item.value().isEmpty())
        return core::Error {0, fees::missingItemText(kKindUniform)};
    // Exactly one block, unlike the deletion, which also takes longer codes. The voucher key and
    // the sweep of old charges both work by block, so a single class would replace the results of
    // the whole block.
    if (nodeCode.size() != 5)
        return core::Error {0, s("chỉ cho phép kết xuất một khối.\nChọn một khối trên cây tổ chức để xem và kết chuyển")};
    auto plan = fees::preparePosting(db, {kKindUniform, nodeCode, nodeName, month, year});
    if (!plan.ok())
        return plan.error();
    // Replaces the plan's question with one that names both targets, the fees and the issue
    // voucher; the rest of the plan stays as prepared.
    plan.value().question =
        s("Chắc chắn kết chuyển dữ liệu đồng phục sang Thu học phí và Phiếu xuất cho: ") + nodeName.toUpper();
    return plan;
}

core::Status postClassSales(core::Database &db, const fees::ServiceSheet &sheet, const fees::PostingPlan &plan,
                            fees::PostedStamps &posted, const QString &staffCode)
{
    const fees::PostingRequest &req = plan.request;
    // The helpers update this copy as they write. Were they given posted itself, a rollback would
    // leave the caller with versions that the database never kept.
    fees::PostedStamps after = posted;
    std::optional<fees::ChangedRow> changed;
    {
        core::Transaction tx(db);
        if (!tx.started().ok())
            return tx.started();
        // Two postings of one block and month follow each other, so that each sees what the other wrote; the
        // services sheet's uniform posting takes the same turn.
        if (const core::Status locked = fees::lockRows(db, QStringLiteral("posting ") + req.kind + postingKey(req));
            !locked.ok())
            return locked;
        // Checked after the lock, so a posting that had to wait compares its quantities with what
        // the one before it left behind.
        if (const core::Status same = fees::refuseChangedQuantities(db, sheet, core::Refused::Post); !same.ok())
            return same;
        if (const core::Status charged = postCharges(db, sheet, plan, staffCode, after, changed); !charged.ok())
            return charged;
        // A conflict over a charge skips the voucher and the commit; leaving the block then ends
        // the transaction without keeping the charges already written.
        if (!changed) {
            if (const core::Status issued = postVoucher(db, sheet, plan, staffCode, after, changed); !issued.ok())
                return issued;
        }
        if (!changed) {
            if (const core::Status committed = tx.commit(); !committed.ok())
                return committed;
        }
    }
    if (changed) {
        // Rolled back by now: the row as it is names who changed it and when.
        auto now = core::currentStamp(db, changed->table, changed->key);
        if (!now.ok())
            return now.error();
        // A conflict always ends in this refusal, so the caller never takes the ok status of
        // postCharges or postVoucher for a finished posting.
        return core::changedSince(db, changed->what, now.value(), core::Refused::Post);
    }
    // Reached after a successful commit, so the sheet can be posted again without meeting its own
    // writes as changes.
    posted = after;
    return {};
}

} // namespace stock_cash
