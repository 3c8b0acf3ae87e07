#include "stock_cash/stockclasssales.h"

#include <algorithm>

#include "core/coderange.h"
#include "core/config.h"
#include "core/lookups.h"
#include "core/stockcost.h"
#include "fees/dichvuthang.h"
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

core::Params rowKey(const QString &mahs, int month, int year, const QString &loai)
{
    return {{QStringLiteral(":mahs"), mahs},
            {QStringLiteral(":thang"), month},
            {QStringLiteral(":nam"), year},
            {QStringLiteral(":loai"), loai}};
}

const QString kWhereRow = QStringLiteral(" WHERE Loai = :loai AND MaHS = :mahs AND Nam = :nam AND Thang = :thang");

core::Status removeRow(core::Database &db, const QString &mahs, int month, int year, const QString &loai)
{
    auto gone = db.exec(QStringLiteral("DELETE FROM kivDongPhucThang") + kWhereRow, rowKey(mahs, month, year, loai));
    if (!gone.ok())
        return gone.error();
    return {};
}

// The row of (student, month, loai) with its values, added when missing.
core::Status upsertRow(core::Database &db, const QString &mahs, int month, int year, const QString &loai,
                       const QVariantMap &values)
{
    core::Params params = rowKey(mahs, month, year, loai);
    QString sets;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!sets.isEmpty())
            sets += QStringLiteral(", ");
        sets += it.key() + QStringLiteral(" = :v_") + it.key();
        params.insert(QStringLiteral(":v_") + it.key(), it.value());
    }
    auto updated = db.exec(QStringLiteral("UPDATE kivDongPhucThang SET ") + sets + kWhereRow, params);
    if (!updated.ok())
        return updated.error();
    if (updated.value() > 0)
        return {};
    QVariantMap row = values;
    row.insert(QStringLiteral("MaHS"), mahs);
    row.insert(QStringLiteral("Thang"), month);
    row.insert(QStringLiteral("Nam"), year);
    row.insert(QStringLiteral("Loai"), loai);
    auto added = db.insert(kClassSalesTable, row);
    if (!added.ok())
        return added.error();
    return {};
}

core::Status postCharges(core::Database &db, const grid::SheetModel &grid, const fees::PostingPlan &plan)
{
    const int last = fees::lastStudentRow(grid);
    if (last < kFirstStudentRow)
        return {};
    auto gone = db.exec(QStringLiteral("DELETE FROM udeHocPhiThang WHERE Loai = :loai AND Nam = :nam AND Thang = :thang AND ")
                            + core::codeRangeSql(db.dialect(), u"MaHS", u"unit"),
                        core::withCodeRange({{QStringLiteral(":loai"), plan.item},
                                             {QStringLiteral(":nam"), plan.targetNam},
                                             {QStringLiteral(":thang"), plan.targetThang}},
                                            u"unit", plan.request.nodeCode));
    if (!gone.ok())
        return gone.error();
    const int total = fees::totalColumn(grid);
    for (int row = kFirstStudentRow; row <= last; ++row) {
        const QString mahs = grid.RowKey(row);
        const double money = grid.CellValue(row, total);
        if (mahs.isEmpty() || money <= 0)
            continue;
        auto added = db.insert(QStringLiteral("udeHocPhiThang"), {{QStringLiteral("MaHS"), mahs},
                                                                   {QStringLiteral("Thang"), plan.targetThang},
                                                                   {QStringLiteral("Nam"), plan.targetNam},
                                                                   {QStringLiteral("Loai"), plan.item},
                                                                   {QStringLiteral("SoTien"), money}});
        if (!added.ok())
            return added.error();
    }
    return {};
}

core::Status postVoucher(core::Database &db, const grid::SheetModel &grid, const fees::PostingPlan &plan,
                         const QString &staffCode)
{
    const fees::PostingRequest &req = plan.request;
    const QString postingKey = req.nodeCode + QString::number(req.thang) + QString::number(req.nam);
    auto old = db.query(QStringLiteral("SELECT ID FROM kvPhieuNhapXuat WHERE MaKetXuat = :k"),
                        {{QStringLiteral(":k"), postingKey}});
    if (!old.ok())
        return old.error();
    for (int i = 0; i < old.value().size(); ++i) {
        const core::Status gone =
            deleteStockVoucher(db, old.value().value(i, 0).toLongLong(), LinkedCashAction::Unlink);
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
                                 const QList<QPair<int, int>> &cells, int month, int year)
{
    const int note = fees::noteColumn(grid);
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    for (const auto &[row, col] : cells) {
        const QString mahs = grid.RowKey(row);
        if (!fees::isStudentRow(grid, row) || mahs.isEmpty())
            continue;
        core::Status written;
        if (col == note) {
            const QString text = grid.CellText(row, col);
            written = text.isEmpty() ? removeRow(db, mahs, month, year, kNoteKey)
                                     : upsertRow(db, mahs, month, year, kNoteKey, {{QStringLiteral("GhiChu"), text}});
        } else if (fees::isItemColumn(grid, col)) {
            const double quantity = grid.CellValue(row, col);
            written = quantity > 0
                ? upsertRow(db, mahs, month, year, grid.ColumnKey(col),
                            {{QStringLiteral("SoLuong"), quantity},
                             {QStringLiteral("DonGia"), grid.CellValue(kPriceRow, col)}})
                : removeRow(db, mahs, month, year, grid.ColumnKey(col));
        }
        if (!written.ok())
            return written;
    }
    return tx.commit();
}

core::Status deleteClassSalesMonth(core::Database &db, const QString &nodeCode, int month, int year)
{
    if (nodeCode.size() <= 4)
        return core::Error {0, s("Chọn Ngành/Lớp")};
    auto gone = db.exec(QStringLiteral("DELETE FROM kivDongPhucThang WHERE Thang = :thang AND Nam = :nam AND ")
                            + core::codeRangeSql(db.dialect(), u"MaHS", u"node"),
                        core::withCodeRange({{QStringLiteral(":thang"), month}, {QStringLiteral(":nam"), year}},
                                            u"node", nodeCode));
    if (!gone.ok())
        return gone.error();
    return {};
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
                            const QString &staffCode)
{
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    if (const core::Status charged = postCharges(db, grid, plan); !charged.ok())
        return charged;
    if (const core::Status issued = postVoucher(db, grid, plan, staffCode); !issued.ok())
        return issued;
    return tx.commit();
}

} // namespace stock_cash
