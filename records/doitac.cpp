#include "records/doitac.h"

#include <QVariant>

#include "core/coderange.h"
#include "core/database.h"
#include "grid/sheetmodel.h"
#include "records/codemakers.h"

namespace records::doitac {

void InitGridDoiTac(grid::SheetModel &grid)
{
    grid::FillScope fill(grid);
    grid.Clear(true);
    grid.setAutoNumber(true);
    grid.AddColumn(QStringLiteral("tt"), QStringLiteral("TT"), grid::HeaderCentre, grid::AlignRight, -1, 30, true, {},
                   grid::SortNumeric, grid::ReadOnlyText, 255);
    grid.AddColumn(QStringLiteral("HoTen"), QString::fromUtf8("Họ tên"), grid::HeaderCentre, grid::AlignLeft, -1, 150,
                   true, {}, grid::SortText, grid::EditText, 255);
    grid.AddColumn(QStringLiteral("diachi"), QString::fromUtf8("Địa chỉ"), grid::HeaderCentre, grid::AlignLeft, -1, 180,
                   true, {}, grid::SortText, grid::EditText, 255);
    grid.AddColumn(QStringLiteral("dienthoai"), QString::fromUtf8("Điện thoại"), grid::HeaderCentre, grid::AlignLeft,
                   -1, 120, true, {}, grid::SortText, grid::EditText, 255);
    grid.setLayoutName(QStringLiteral("browkhach"));
    grid.setFindColumn(ColHoTen);
    grid.setHeaderHeight(32);
    grid.setDefaultRowHeight(18);
    grid.setRowCheckBoxes(false);
    grid.setEditable(false);
}

core::Status LoadT(core::Database &db, grid::SheetModel &grid, const QString &treeCode)
{
    const QString code = treeCode.trimmed();
    QString sql;
    core::Params params;
    if (code.isEmpty()) {
        sql = QStringLiteral("SELECT * FROM udeHosoGV WHERE mahs <> :reserved ORDER BY HoTen") + db.dialect().collateVi();
        params.insert(QStringLiteral(":reserved"), kReservedCode);
    } else {
        const QString table = code.size() == kUnitCodeLength ? QStringLiteral("udeHosoGV") : QStringLiteral("udeHosoSV");
        sql = QStringLiteral("SELECT * FROM %1 WHERE ").arg(table)
            + core::codeRangeSql(db.dialect(), u"mahs", u"code")
            + QStringLiteral(" AND mahs <> :reserved ORDER BY HoTen")
            + db.dialect().collateVi();
        params = core::withCodeRange({{QStringLiteral(":reserved"), kReservedCode}}, u"code", code);
    }
    auto read = db.query(sql, params);
    if (!read.ok())
        return read.error();
    const core::QueryResult &r = read.value();
    grid::FillScope fill(grid);
    grid.setDefaultRowHeight(22);
    grid.Clear();
    for (int i = 0; i < r.size(); ++i) {
        const int row = grid.AddRow(-1, r.text(i, QStringLiteral("mahs")), r.value(i, QStringLiteral("ID")).toLongLong());
        grid.setCellText(row, ColHoTen, r.text(i, QStringLiteral("HoTen")));
        grid.setCellText(row, ColDiaChi, r.text(i, QStringLiteral("diachi")));
        grid.setCellText(row, ColDienThoai, r.text(i, QStringLiteral("dienthoai")));
        grid.setRowChanged(row, false);
    }
    return {};
}

qint64 partnerId(const grid::SheetModel &grid, int row)
{
    return grid.CellKey(row, ColTT).toLongLong();
}

core::Result<SaveOutcome> LuuDS(core::Database &db, grid::SheetModel &grid)
{
    SaveOutcome out;
    QList<std::pair<int, qint64>> written;
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    for (int r = 1; r <= grid.Rows(); ++r) {
        if (!grid.RowChanged(r) || grid.CellText(r, ColHoTen).trimmed().isEmpty())
            continue;
        QVariantMap values {{QStringLiteral("donvi"), grid.CellText(r, ColHoTen)},
                            {QStringLiteral("diachi"), grid.CellText(r, ColDiaChi)},
                            {QStringLiteral("dienthoai"), grid.CellText(r, ColDienThoai)}};
        qint64 id = partnerId(grid, r);
        core::Status st;
        if (id > 0) {
            values.insert(QStringLiteral("MaKH"), QString::number(id));
            auto done = db.exec(QStringLiteral("UPDATE kivDoiTac SET donvi = :donvi, diachi = :diachi,"
                                               " dienthoai = :dienthoai, MaKH = :makh WHERE ID = :id"),
                                {{QStringLiteral(":donvi"), values.value(QStringLiteral("donvi"))},
                                 {QStringLiteral(":diachi"), values.value(QStringLiteral("diachi"))},
                                 {QStringLiteral(":dienthoai"), values.value(QStringLiteral("dienthoai"))},
                                 {QStringLiteral(":makh"), QString::number(id)},
                                 {QStringLiteral(":id"), id}});
            if (!done.ok())
                st = done.error();
        } else {
            auto made = db.insert(QStringLiteral("kivDoiTac"), values);
            if (made.ok()) {
                id = made.value();
                auto code = db.exec(QStringLiteral("UPDATE kivDoiTac SET MaKH = :makh WHERE ID = :id"),
                                    {{QStringLiteral(":makh"), QString::number(id)}, {QStringLiteral(":id"), id}});
                if (!code.ok())
                    st = code.error();
            } else {
                st = made.error();
            }
        }
        if (!st.ok()) {
            out.failedRow = r;
            out.failure = st.error();
            return out;
        }
        written.append({r, id});
    }
    if (const core::Status committed = tx.commit(); !committed.ok())
        return committed.error();
    for (const auto &[row, id] : written) {
        grid.setCellKey(row, ColTT, QString::number(id));
        if (grid.RowKey(row).isEmpty()) {
            grid.setRowKey(row, QString::number(id));
            grid.setRowData(row, id);
        }
        grid.setRowChanged(row, false);
        ++out.saved;
    }
    return out;
}

} // namespace records::doitac
