#include "stock_cash/stockclasssales.h"

#include <algorithm>
#include <optional>

#include <QSet>

#include "core/coderange.h"
#include "core/config.h"
#include "core/lookups.h"
#include "core/stockcost.h"
#include "core/textcheck.h"
#include "fees/dichvuthang.h"
#include "fees/sharedrows.h"
#include "grid/sheetmodel.h"
#include "stock_cash/numbering.h"
#include "stock_cash/stockvoucher.h"

namespace stock_cash {

using namespace fees::dichvu;

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The block's charges of the plan's item in the month after: one per shown student whose total is above 0,
// written over in place so that each counts its write and a charge sheet that read it before notices; the
// block's other charges of the item in that month go.
core::Status postCharges(core::Database &db, const grid::SheetModel &grid, const fees::PostingPlan &plan,
                         const QString &staffCode)
{
    const int last = fees::lastStudentRow(grid);
    if (last < kFirstStudentRow)
        return {};
    const int total = fees::totalColumn(grid);
    QSet<QString> charged;
    for (int row = kFirstStudentRow; row <= last; ++row) {
        const QString mahs = grid.RowKey(row);
        const double money = grid.CellValue(row, total);
        if (mahs.isEmpty() || money <= 0)
            continue;
        const core::Status put = fees::putRow(db, QStringLiteral("udeHocPhiThang"),
                                              {{QStringLiteral("MaHS"), mahs},
                                               {QStringLiteral("Thang"), plan.targetThang},
                                               {QStringLiteral("Nam"), plan.targetNam},
                                               {QStringLiteral("Loai"), plan.item}},
                                              {{QStringLiteral("SoTien"), money}}, staffCode);
        if (!put.ok())
            return put;
        charged.insert(mahs.toUpper());
    }
    const core::Params month = core::withCodeRange({{QStringLiteral(":loai"), plan.item},
                                                    {QStringLiteral(":nam"), plan.targetNam},
                                                    {QStringLiteral(":thang"), plan.targetThang}},
                                                   u"unit", plan.request.nodeCode);
    const QString where = QStringLiteral(" WHERE Loai = :loai AND Nam = :nam AND Thang = :thang AND ")
        + core::codeRangeSql(db.dialect(), u"MaHS", u"unit");
    auto held = db.query(QStringLiteral("SELECT MaHS FROM udeHocPhiThang") + where, month);
    if (!held.ok())
        return held.error();
    for (int i = 0; i < held.value().size(); ++i) {
        const QString mahs = held.value().text(i, QStringLiteral("MaHS"));
        if (charged.contains(mahs.toUpper()))
            continue;
        core::Params one = month;
        one.insert(QStringLiteral(":mahs"), mahs);
        auto gone = db.exec(QStringLiteral("DELETE FROM udeHocPhiThang") + where + QStringLiteral(" AND MaHS = :mahs"),
                            one);
        if (!gone.ok())
            return gone.error();
    }
    return {};
}

core::Status postVoucher(core::Database &db, const grid::SheetModel &grid, const fees::PostingPlan &plan,
                         const QString &staffCode)
{
    const fees::PostingRequest &req = plan.request;
    const QString postingKey = req.nodeCode + QString::number(req.thang) + QString::number(req.nam);
    auto old = db.query(QStringLiteral("SELECT ID, ") + core::stampSelect()
                            + QStringLiteral(" FROM kvPhieuNhapXuat WHERE MaKetXuat = :k"),
                        {{QStringLiteral(":k"), postingKey}});
    if (!old.ok())
        return old.error();
    for (int i = 0; i < old.value().size(); ++i) {
        const core::Status gone = deleteStockVoucher(db, old.value().value(i, QStringLiteral("ID")).toLongLong(),
                                                     core::stampOf(old.value(), i), LinkedCashAction::Unlink);
        if (!gone.ok())
            return gone;
    }
    auto now = core::GetServerDate(db);
    if (!now.ok())
        return now.error();
    const QDate today = now.value().date();
    if (const core::Status locked = lockStockNumbers(db); !locked.ok())
        return locked;
    QString prefix;
    auto number = GetSoCT(db, VoucherKind::GoodsIssue, req.thang, prefix);
    if (!number.ok())
        return number.error();
    QString period;
    QString faculty;
    const QString major = core::Lookups(db).GetTenNganh(req.nodeCode, period, faculty);
    auto header = db.insert(QStringLiteral("kvPhieuNhapXuat"), {{QStringLiteral("soct"), number.value()},
                                                                {QStringLiteral("ngayCT"), QVariant(today)},
                                                                {QStringLiteral("diengiai"), QString(s("Kết chuyển từ: ") + major)},
                                                                {QStringLiteral("NhanVien"), staffCode},
                                                                {QStringLiteral("MaKh"), QString()},
                                                                {QStringLiteral("loai"), kGoodsIssue},
                                                                {QStringLiteral("MaKetXuat"), postingKey}});
    if (!header.ok())
        return header.error();
    auto averages = core::averageReceiptPrices(db);
    if (!averages.ok())
        return averages.error();
    const int total = fees::totalColumn(grid);
    const int last = fees::lastStudentRow(grid);
    for (int c = ColFirstItem; c < total; ++c) {
        double quantity = 0;
        for (int row = kFirstStudentRow; row <= last; ++row)
            quantity += std::max(0.0, grid.CellValue(row, c));
        if (quantity <= 0)
            continue;
        const QString item = grid.ColumnKey(c);
        const double price = grid.CellValue(kPriceRow, c);
        const double cost = core::lineCost(quantity, core::unitCostOf(averages.value(), item, price));
        auto line = db.insert(QStringLiteral("kvCT_NhapXuat"),
                              {{QStringLiteral("maphieu"), QVariant(header.value())},
                               {QStringLiteral("mavt"), item},
                               {QStringLiteral("soluong"), quantity},
                               {QStringLiteral("dongia"), price},
                               {QStringLiteral("tt"), grid.ColumnPosition(c)},
                               {QStringLiteral("loai"), kGoodsIssue},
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

core::Status saveClassSalesCells(core::Database &db, const grid::SheetModel &grid,
                                 const QList<QPair<int, int>> &cells, int month, int year, fees::ServiceStamps &stamps,
                                 const QString &by, const fees::SheetLogLine &logLine)
{
    const int note = fees::noteColumn(grid);
    QList<fees::SheetCellWrite> writes;
    for (const auto &[row, col] : cells) {
        const QString mahs = grid.RowKey(row);
        if (!fees::isStudentRow(grid, row) || mahs.isEmpty())
            continue;
        std::optional<QVariantMap> wanted;
        if (col == note) {
            const QString text = grid.CellText(row, col);
            if (core::Status typed = core::CheckInputText(text, {s("Ghi chú"), 250, true}, row); !typed.ok())
                return typed;
            if (!text.isEmpty())
                wanted = QVariantMap {{QStringLiteral("GhiChu"), text}};
            writes.append({mahs, kNoteKey, wanted, fees::cellName(grid, row, col, month, year)});
        } else if (fees::isItemColumn(grid, col)) {
            const double quantity = grid.CellValue(row, col);
            if (quantity > 0)
                wanted = QVariantMap {{QStringLiteral("SoLuong"), quantity},
                                      {QStringLiteral("DonGia"), grid.CellValue(kPriceRow, col)}};
            writes.append({mahs, grid.ColumnKey(col), wanted, fees::cellName(grid, row, col, month, year)});
        }
    }
    return fees::writeSheetCells(db, kClassSalesTable, month, year, writes, stamps, by, logLine);
}

core::Status deleteClassSalesMonth(core::Database &db, const QString &nodeCode, int month, int year,
                                   const grid::SheetModel &grid, const fees::ServiceStamps &stamps)
{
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
                                       grid, month, year, stamps);
    if (!gone.ok())
        return gone.error();
    return tx.commit();
}

core::Result<fees::PostingPlan> prepareClassSalesPosting(core::Database &db, const QString &nodeCode,
                                                         const QString &nodeName, int month, int year)
{
    auto item = fees::postingItem(db, kKindUniform);
    if (!item.ok())
        return item.error();
    if (item.value().isEmpty())
        return core::Error {0, fees::missingItemText(kKindUniform)};
    if (nodeCode.size() != 5)
        return core::Error {0, s("chỉ cho phép kết xuất một khối.\nChọn một khối trên cây tổ chức để xem và kết chuyển")};
    auto plan = fees::preparePosting(db, {kKindUniform, nodeCode, nodeName, month, year});
    if (!plan.ok())
        return plan.error();
    plan.value().question =
        s("Chắc chắn kết chuyển dữ liệu đồng phục sang Thu học phí và Phiếu xuất cho: ") + nodeName.toUpper();
    return plan;
}

core::Status postClassSales(core::Database &db, const grid::SheetModel &grid, const fees::PostingPlan &plan,
                            const fees::ServiceStamps &stamps, const QString &staffCode)
{
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    const fees::PostingRequest &req = plan.request;
    if (const core::Status same = fees::refuseChangedQuantities(db, kClassSalesTable, grid, req.nodeCode, req.thang,
                                                                req.nam, stamps);
        !same.ok())
        return same;
    if (const core::Status charged = postCharges(db, grid, plan, staffCode); !charged.ok())
        return charged;
    if (const core::Status issued = postVoucher(db, grid, plan, staffCode); !issued.ok())
        return issued;
    return tx.commit();
}

} // namespace stock_cash
