/*
 * Lays a services sheet out in the grid and carries edits back. setUp must run before show,
 * because show and the cell mapping find the total and note columns from the columns already
 * there. takeEdit writes a typed cell into the sheet only; the totals on screen follow when
 * showCell is called for that cell. Grid rows and columns count from 1, the sheet's rows and items
 * from 0.
 */
#include "fees/ui/servicesheetview.h"

#include <QFont>

#include "core/fieldkind.h"
#include "core/numberformat.h"
#include "grid/sheetmodel.h"

namespace fees {

using namespace dichvu;

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kTotalKey = QStringLiteral("sotien");
const QString kItemFormat = QStringLiteral("### ### ###.#");
const QString kTotalFormat = QStringLiteral("### ### ### ###");

} // namespace

// Looked up by key because the position depends on the number of items: with three items in
// columns 7 to 9 the total is column 10 and the note column 11.
int totalColumn(const grid::SheetModel &grid)
{
    return grid.ColumnIndex(kTotalKey);
}

int noteColumn(const grid::SheetModel &grid)
{
    return grid.Columns();
}

bool isItemColumn(const grid::SheetModel &grid, int col)
{
    return col >= ColFirstItem && col < totalColumn(grid);
}

bool isStudentRow(const grid::SheetModel &grid, int row)
{
    return row >= kFirstStudentRow && row <= lastStudentRow(grid);
}

// The last row is left out only if it carries the total row's key. A price row, five students and
// a total make 7 rows, so the answer is 6; with no student it is 1, which is below
// kFirstStudentRow, so isStudentRow accepts nothing.
int lastStudentRow(const grid::SheetModel &grid)
{
    const int rows = grid.Rows();
    if (rows > 0 && grid.RowKey(rows) == kTotalRowKey)
        return rows - 1;
    return rows;
}

void ServiceSheetView::setUp(const QList<ServiceItem> &items)
{
    grid::SheetModel &grid = m_grid;
    // The earlier redraw state is put back at the end rather than simply switched on, so a caller
    // that already holds drawing keeps its hold.
    const bool redraw = grid.Redraw();
    grid.setRedraw(false);
    // With true the columns go as well; the plain Clear in show leaves them standing.
    grid.Clear(true);
    grid.setTag(QStringLiteral("kivThuexeThang"));
    grid.setAutoNumber(false);
    grid.setHeaderHeight(65);
    const int tt = grid.AddColumn(QStringLiteral("~tt"), QStringLiteral("TT"), grid::HeaderCentre, grid::AlignCentre,
                                  -1, 30, true, {}, grid::SortNumeric, grid::ReadOnlyText);
    grid.setColumnBackColor(tt, 15329760);
    grid.AddColumn(QStringLiteral("mahs"), s("Mã"), grid::HeaderCentre, grid::AlignLeft, -1, 60, true, {},
                   grid::SortText, grid::ReadOnlyText);
    grid.AddColumn(QStringLiteral("Hoten"), s("Họ Tên"), grid::HeaderCentre, grid::AlignLeft, -1, 160, true, {},
                   grid::SortText, grid::ReadOnlyText);
    grid.AddColumn(QStringLiteral("ngaysinh"), s("Ngày sinh"), grid::HeaderCentre, grid::AlignRight, -1, 80, true, {},
                   grid::SortDate, grid::ReadOnlyText);
    // The flags show as "1"/"0": the total row counts the bus users in the same column.
    grid.AddColumn(QStringLiteral("Noitru"), s("Nội trú"), grid::HeaderCentre, grid::AlignCentre, -1, 45, true, {},
                   grid::SortText, grid::ReadOnlyText);
    grid.AddColumn(QStringLiteral("ThueXe"), s("Thuê xe"), grid::HeaderCentre, grid::AlignCentre, -1, 45, true, {},
                   grid::SortText, grid::ReadOnlyText);
    for (const ServiceItem &item : items)
        grid.AddColumn(item.ma, item.ten, grid::HeaderCentre, grid::AlignRight, -1, 70, true, kItemFormat,
                       grid::SortNumeric, grid::EditNumber);
    const int total = grid.AddColumn(kTotalKey, s("Tổng tiền"), grid::HeaderCentre, grid::AlignRight, -1, 90, true,
                                     kTotalFormat, grid::SortNumeric, grid::ReadOnlyNumber);
    QFont bold = grid.Font();
    bold.setBold(true);
    grid.setColumnFont(total, bold);
    const int note = grid.AddColumn(kNoteKey, s("Ghi chú"), grid::HeaderCentre, grid::AlignLeft, -1, 160, true, {},
                                    grid::SortText, grid::EditText);
    grid.setColumnKind(note, core::fieldkind::Text);
    grid.setLayoutName(QStringLiteral("udedpthang"));
    grid.setRedraw(redraw);
}

// Item 2 is column 9, since the items start at column 7; the note has its own marker and is the
// last column.
int ServiceSheetView::gridCol(int item) const
{
    return item == kNoteItem ? noteColumn(m_grid) : ColFirstItem + item;
}

void ServiceSheetView::show(const ServiceSheet &sheet, bool editable, bool copyable)
{
    grid::SheetModel &grid = m_grid;
    const int total = totalColumn(grid);
    const int note = noteColumn(grid);
    grid::FillScope fill(grid);
    grid.Clear();
    grid.setAutoNumber(false);
    // A locked month overrides the caller's wish to edit.
    grid.setEditable(editable && !sheet.locked);
    grid.setEnableCopy(copyable);
    grid.setCaption(sheet.nodeName);
    QFont bold = grid.Font();
    bold.setBold(true);

    const int price = grid.AddRow(-1, QString());
    grid.setRowBackColor(price, kPriceRowColor);
    grid.setRowFont(price, bold);
    grid.setCellText(price, ColHoten, s("Gía bán"));
    // The bound keeps a sheet with more items than the grid has columns out of the total: with
    // three item columns, a fourth price would land in column 10.
    for (int i = 0; i < sheet.items.size() && ColFirstItem + i < total; ++i)
        grid.setCellText(price, ColFirstItem + i, core::generalNumber(sheet.items.at(i).price));

    for (int i = 0; i < sheet.rows.size(); ++i) {
        const ServiceRow &st = sheet.rows.at(i);
        const int row = grid.AddRow(-1, st.mahs);
        grid.setCellText(row, ColTT, QString::number(i + 1));
        grid.setCellText(row, ColMa, st.shownCode);
        grid.setCellText(row, ColHoten, st.hoten);
        grid.setCellText(row, ColNgaySinh,
                         st.ngaysinh.isValid() ? st.ngaysinh.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        grid.setCellText(row, ColNoitru, st.noitru ? QStringLiteral("1") : QStringLiteral("0"));
        grid.setCellText(row, ColThueXe, st.thuexe ? QStringLiteral("1") : QStringLiteral("0"));
        for (int item = 0; item < st.quantities.size() && ColFirstItem + item < total; ++item) {
            // A quantity that was never given leaves the cell blank, while a given 0 is written as
            // a value.
            if (st.quantities.at(item))
                grid.setCellValue(row, ColFirstItem + item, *st.quantities.at(item));
        }
        // Totals are computed from the sheet, not added up from the grid's cells, so they do not
        // depend on what the cells display.
        grid.setCellValue(row, total, rowTotal(sheet, i));
        grid.setCellText(row, note, st.note);
    }

    // Must be added last and with this key: lastStudentRow and showCell recognise the total row
    // only as the grid's last row.
    const int sum = grid.AddRow(-1, kTotalRowKey);
    grid.setRowBackColor(sum, kTotalRowColor);
    grid.setRowFont(sum, bold);
    grid.setCellText(sum, ColHoten, s("Tổng cộng"));
    grid.setCellValue(sum, ColThueXe, busUsers(sheet));
    for (int item = 0; item < sheet.items.size() && ColFirstItem + item < total; ++item)
        grid.setCellValue(sum, ColFirstItem + item, itemTotal(sheet, item));
    grid.setCellValue(sum, total, sheetTotal(sheet));
    // Filling the grid is not an edit, so the rows start out unmarked and only later changes
    // count.
    for (int r = 1; r <= grid.Rows(); ++r)
        grid.setRowChanged(r, false);
    // The colour is set in both cases because columns outlive Clear: without the 0, the red of a
    // locked month would stay on the next open one.
    for (int c = ColTT; c <= ColNgaySinh; ++c)
        grid.setColumnForeColor(c, sheet.locked ? kLockedTextColor : 0);
}

void ServiceSheetView::showCell(const ServiceSheet &sheet, const ServiceCell &cell)
{
    grid::SheetModel &grid = m_grid;
    if (cell.row < 0 || cell.row >= sheet.rows.size())
        return;
    const int row = gridRow(cell.row);
    const int col = gridCol(cell.item);
    const ServiceRow &st = sheet.rows.at(cell.row);
    if (cell.item == kNoteItem) {
        // The cell is written only when it differs, so text just taken from the grid is not set
        // again.
        if (grid.CellText(row, col) != st.note)
            grid.setCellText(row, col, st.note);
    } else if (cell.item >= 0 && cell.item < st.quantities.size()) {
        const std::optional<double> q = st.quantities.at(cell.item);
        if (!q)
            grid.setCellText(row, col, QString());
        else if (grid.CellValue(row, col) != *q || grid.CellText(row, col).isEmpty())
            grid.setCellValue(row, col, *q);
    }
    const int total = totalColumn(grid);
    grid.setCellValue(row, total, rowTotal(sheet, cell.row));
    const int sum = grid.Rows();
    if (grid.RowKey(sum) != kTotalRowKey)
        return;
    // Only a quantity has a column sum to refresh; the row and sheet totals are rewritten for any
    // cell.
    if (cell.item >= 0)
        grid.setCellValue(sum, col, itemTotal(sheet, cell.item));
    grid.setCellValue(sum, total, sheetTotal(sheet));
    // The total row is the sheet's own arithmetic, never a change to write.
    grid.setRowChanged(sum, false);
}

// Grid row 5, column 8 gives row 3, item 1. Use cell only when the result is true, as its row may
// be filled in before the column is turned down.
bool ServiceSheetView::cellAt(int gridRow, int gridCol, ServiceCell &cell) const
{
    if (!isStudentRow(m_grid, gridRow))
        return false;
    cell.row = gridRow - kFirstStudentRow;
    if (gridCol == noteColumn(m_grid))
        cell.item = kNoteItem;
    else if (isItemColumn(m_grid, gridCol))
        cell.item = gridCol - ColFirstItem;
    else
        return false;
    return true;
}

bool ServiceSheetView::takeEdit(int gridRow, int gridCol, ServiceSheet &sheet) const
{
    ServiceCell cell;
    // The grid's row is also checked against the sheet, which may hold fewer students than the
    // grid shows.
    if (!cellAt(gridRow, gridCol, cell) || cell.row >= sheet.rows.size())
        return false;
    ServiceRow &st = sheet.rows[cell.row];
    if (cell.item == kNoteItem)
        st.note = m_grid.CellText(gridRow, gridCol);
    else if (cell.item < st.quantities.size())
        st.quantities[cell.item] = m_grid.CellValue(gridRow, gridCol);
    else
        return false;
    return true;
}

} // namespace fees
