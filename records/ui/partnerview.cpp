/*
 * Shows people in a picker grid and turns the rows back into values, with the ids carried in row
 * keys, row data and the key of column 1. The usual path is setupGrid(), layPeople(), edits in the
 * grid, people() to collect them, and showSaved() to bring the saved ids back. Person and row are
 * matched by position alone.
 */
#include "records/ui/partnerview.h"

#include "grid/sheetmodel.h"

namespace records {

PartnerView::PartnerView(grid::SheetModel &grid)
    : m_grid(grid)
{
}

void PartnerView::setupGrid()
{
    grid::SheetModel &grid = m_grid;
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
    // The grid starts locked although three columns have an editable type; editing has to be
    // switched on from outside this class.
    grid.setEditable(false);
}

void PartnerView::layPeople(const QList<doitac::Person> &people)
{
    grid::SheetModel &grid = m_grid;
    grid::FillScope fill(grid);
    grid.setDefaultRowHeight(22);
    grid.Clear();
    for (const doitac::Person &p : people) {
        const int row = grid.AddRow(-1, p.code, p.personId);
        // A partnerId of 0 leaves the key empty, and people() turns an empty key back into 0, so
        // the value survives the round trip.
        if (p.partnerId != 0)
            grid.setCellKey(row, ColTT, QString::number(p.partnerId));
        grid.setCellText(row, ColHoTen, p.name);
        grid.setCellText(row, ColDiaChi, p.address);
        grid.setCellText(row, ColDienThoai, p.phone);
        // Set after the cells are written, so the row ends with the person's own mark whatever
        // those writes do to it.
        grid.setRowChanged(row, p.changed);
    }
}

QList<doitac::Person> PartnerView::people() const
{
    const grid::SheetModel &grid = m_grid;
    QList<doitac::Person> out;
    out.reserve(grid.Rows());
    for (int row = 1; row <= grid.Rows(); ++row) {
        doitac::Person p;
        p.code = grid.RowKey(row);
        p.personId = grid.RowData(row);
        p.partnerId = grid.CellKey(row, ColTT).toLongLong();
        p.name = grid.CellText(row, ColHoTen);
        p.address = grid.CellText(row, ColDiaChi);
        p.phone = grid.CellText(row, ColDienThoai);
        p.changed = grid.RowChanged(row);
        out << p;
    }
    return out;
}

// The list must have the order people() returned, with no sorting or row changes in between, or
// ids would land on the wrong person. Names, addresses and phones are not rewritten.
void PartnerView::showSaved(const QList<doitac::Person> &people)
{
    for (int i = 0; i < people.size() && i < m_grid.Rows(); ++i) {
        const doitac::Person &p = people.at(i);
        const int row = i + 1;
        // A person still marked changed is passed over, so that row keeps its old ids and its
        // mark.
        if (p.changed)
            continue;
        if (p.partnerId != 0)
            m_grid.setCellKey(row, ColTT, QString::number(p.partnerId));
        if (m_grid.RowKey(row) != p.code)
            m_grid.setRowKey(row, p.code);
        m_grid.setRowData(row, p.personId);
        m_grid.setRowChanged(row, false);
    }
}

} // namespace records
