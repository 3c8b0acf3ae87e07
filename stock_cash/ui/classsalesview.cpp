/*
 * Turns a service sheet into grid rows and grid edits back into sheet values. setUp builds the
 * columns and must run before show, which finds the item range from them. show writes the price
 * row, the students in sheet order and the total row. An edit then goes through takeEdit, which
 * finds its target with cellAt and changes the sheet, and showCell brings the dependent totals in
 * the grid up to date. Both directions rest on the same offsets: students start at grid row 2 and
 * items at column 7.
 */
#include "stock_cash/ui/classsalesview.h"

#include <algorithm>

#include <QFont>

#include "core/fieldkind.h"
#include "core/numberformat.h"
#include "grid/sheetmodel.h"
#include "stock_cash/stockclasssales.h"

namespace stock_cash {

namespace {

// Decodes the accented captions as UTF-8; fromLatin1 would split an accented letter into several
// characters.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Grid columns count from 1, and this order must match the fixed array in setUp. Items start at
// ColFirstItem, which is 7.
enum Column : int { ColTT = 1, ColMa, ColHoten, ColNgaySinh, ColNoitru, ColThueXe, ColFirstItem };
constexpr int kPriceRowColor = 8454016;
constexpr int kTotalRowColor = 12632081;
constexpr int kLockedTextColor = 255;
// Row 1 holds the prices, so student 0 of the sheet is grid row 2.
constexpr int kFirstStudentRow = 2;
const QString kTotalKey = QStringLiteral("sotien");

} // namespace

// Looked up by key because the position moves with the number of items: with 3 items they take
// columns 7 to 9 and the total is column 10.
int ClassSalesView::totalColumn() const
{
    return m_grid.ColumnIndex(kTotalKey);
}

void ClassSalesView::setUp(const QList<fees::ServiceItem> &items)
{
    grid::SheetModel &grid = m_grid;
    // The earlier redraw state is put back at the end, so a caller that had already switched
    // drawing off keeps it off.
    const bool redraw = grid.Redraw();
    grid.setRedraw(false);
    grid.Clear(true);
    grid.setTag(kClassSalesTable);
    grid.setAutoNumber(false);
    grid.setHeaderHeight(65);
    struct Fixed
    {
        const char *key;
        const char *caption;
        int align;
        int width;
        int sort;
    };
    const Fixed fixed[] = {
        {"~tt", "TT", grid::AlignCentre, 30, grid::SortNumeric},
        {"mahs", "Mã", grid::AlignLeft, 60, grid::SortText},
        {"Hoten", "Họ Tên", grid::AlignLeft, 160, grid::SortText},
        {"ngaysinh", "Ngày sinh", grid::AlignRight, 80, grid::SortDate},
        {"Noitru", "Nội trú", grid::AlignCentre, 45, grid::SortText},
        {"ThueXe", "Thuê xe", grid::AlignCentre, 45, grid::SortText},
    };
    for (const Fixed &f : fixed)
        grid.AddColumn(QString::fromLatin1(f.key), s(f.caption), grid::HeaderCentre, f.align, -1, f.width, true, {},
                       f.sort, grid::ReadOnlyText);
    grid.setColumnBackColor(ColTT, 15329760);
    for (const fees::ServiceItem &item : items)
        grid.AddColumn(item.ma, item.ten, grid::HeaderCentre, grid::AlignRight, -1, 70, true,
                       QStringLiteral("### ### ###.#"), grid::SortNumeric, grid::EditNumber);
    // Must directly follow the items: show and cellAt take the columns from ColFirstItem up to
    // this one as the item columns.
    const int total = grid.AddColumn(kTotalKey, s("Tổng tiền"), grid::HeaderCentre, grid::AlignRight, -1, 90, true,
                                     QStringLiteral("### ### ### ###"), grid::SortNumeric, grid::ReadOnlyNumber);
    QFont bold = grid.Font();
    bold.setBold(true);
    grid.setColumnFont(total, bold);
    // Must stay the last column, because show and cellAt reach the note through Columns().
    const int note = grid.AddColumn(fees::dichvu::kNoteKey, s("Ghi chú"), grid::HeaderCentre, grid::AlignLeft, -1, 160,
                                    true, {}, grid::SortText, grid::EditText);
    grid.setColumnKind(note, core::fieldkind::Text);
    grid.setLayoutName(QStringLiteral("udedpthang"));
    grid.setRedraw(redraw);
}

void ClassSalesView::show(const fees::ServiceSheet &sheet, bool editable, bool copyable)
{
    grid::SheetModel &grid = m_grid;
    const int total = totalColumn();
    // A sheet with more items than setUp made columns for is cut here, so quantities do not run
    // into the total and note columns.
    const int items = std::min(int(sheet.items.size()), total - ColFirstItem);
    grid::FillScope fill(grid);
    grid.Clear();
    // show writes its own numbers, since the first student is number 1 but stands in grid row 2.
    grid.setAutoNumber(false);
    grid.setEditable(editable && !sheet.locked);
    grid.setEnableCopy(copyable);
    grid.setCaption(sheet.nodeName);
    QFont bold = grid.Font();
    bold.setBold(true);
    // Must be the first row added, because kFirstStudentRow counts on one row above the students.
    const int price = grid.AddRow(-1, QString());
    grid.setRowBackColor(price, kPriceRowColor);
    grid.setRowFont(price, bold);
    grid.setCellText(price, ColHoten, s("Gía bán"));
    for (int i = 0; i < items; ++i)
        grid.setCellText(price, ColFirstItem + i, core::generalNumber(sheet.items.at(i).price));
    for (int i = 0; i < sheet.rows.size(); ++i) {
        const fees::ServiceRow &st = sheet.rows.at(i);
        const int row = grid.AddRow(-1, st.mahs);
        grid.setCellText(row, ColTT, QString::number(i + 1));
        grid.setCellText(row, ColMa, st.shownCode);
        grid.setCellText(row, ColHoten, st.hoten);
        grid.setCellText(row, ColNgaySinh,
                         st.ngaysinh.isValid() ? st.ngaysinh.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        grid.setCellText(row, ColNoitru, st.noitru ? QStringLiteral("1") : QStringLiteral("0"));
        grid.setCellText(row, ColThueXe, st.thuexe ? QStringLiteral("1") : QStringLiteral("0"));
        for (int item = 0; item < items; ++item) {
            // value() gives an empty optional past the end of a short list, so at() is reached
            // only for an index that exists. A missing quantity stays blank, while a stored 0 is
            // written.
            if (st.quantities.value(item))
                grid.setCellValue(row, ColFirstItem + item, *st.quantities.at(item));
        }
        grid.setCellValue(row, total, fees::rowTotal(sheet, i));
        grid.setCellText(row, grid.Columns(), st.note);
    }
    const int sum = grid.AddRow(-1, fees::dichvu::kTotalRowKey);
    grid.setRowBackColor(sum, kTotalRowColor);
    grid.setRowFont(sum, bold);
    grid.setCellText(sum, ColHoten, s("Tổng cộng"));
    // The bus column of the total row carries the count of bus users, not a sum of money.
    grid.setCellValue(sum, ColThueXe, fees::busUsers(sheet));
    for (int item = 0; item < items; ++item)
        grid.setCellValue(sum, ColFirstItem + item, fees::itemTotal(sheet, item));
    grid.setCellValue(sum, total, fees::sheetTotal(sheet));
    // Filling the grid is not an edit, so the change marks are cleared once the rows are in.
    for (int r = 1; r <= grid.Rows(); ++r)
        grid.setRowChanged(r, false);
    // The colour is set in both cases, so an open sheet shown after a locked one loses the locked
    // colour.
    for (int c = ColTT; c <= ColNgaySinh; ++c)
        grid.setColumnForeColor(c, sheet.locked ? kLockedTextColor : 0);
}

void ClassSalesView::showCell(const fees::ServiceSheet &sheet, const fees::ServiceCell &cell)
{
    grid::SheetModel &grid = m_grid;
    if (cell.row < 0 || cell.row >= sheet.rows.size())
        return;
    const int row = cell.row + kFirstStudentRow;
    const int total = totalColumn();
    // A negative item index skips the quantity and leaves the totals to be refreshed.
    if (cell.item >= 0 && cell.item < sheet.rows.at(cell.row).quantities.size()) {
        const std::optional<double> q = sheet.rows.at(cell.row).quantities.at(cell.item);
        const int col = ColFirstItem + cell.item;
        // A cell that already holds the number is left as it stands. The empty-text test lets a
        // quantity of 0 appear in a blank cell, whose value could otherwise compare equal.
        if (!q)
            grid.setCellText(row, col, QString());
        else if (grid.CellValue(row, col) != *q || grid.CellText(row, col).isEmpty())
            grid.setCellValue(row, col, *q);
    }
    grid.setCellValue(row, total, fees::rowTotal(sheet, cell.row));
    const int sum = grid.Rows();
    // The last row is updated only when its key says it is the total row, so a student row is not
    // overwritten.
    if (grid.RowKey(sum) != fees::dichvu::kTotalRowKey)
        return;
    if (cell.item >= 0)
        grid.setCellValue(sum, ColFirstItem + cell.item, fees::itemTotal(sheet, cell.item));
    grid.setCellValue(sum, total, fees::sheetTotal(sheet));
    // The total row is the sheet's own arithmetic, never a change to write.
    grid.setRowChanged(sum, false);
}

// With 5 rows and the total row last, the students are rows 2 to 4. Without a total row the last
// row counts as a student.
bool ClassSalesView::isStudentRow(int gridRow) const
{
    const int rows = m_grid.Rows();
    const int last = rows > 0 && m_grid.RowKey(rows) == fees::dichvu::kTotalRowKey ? rows - 1 : rows;
    return gridRow >= kFirstStudentRow && gridRow <= last;
}

// With 3 items, grid cell (4, 8) becomes row 2, item 1. The total column 10 is refused and column
// 11 is the note. The row may already be written when this returns false, so cell is to be used
// only on true.
bool ClassSalesView::cellAt(int gridRow, int gridCol, fees::ServiceCell &cell) const
{
    if (!isStudentRow(gridRow))
        return false;
    cell.row = gridRow - kFirstStudentRow;
    if (gridCol == m_grid.Columns())
        cell.item = fees::kNoteItem;
    else if (gridCol >= ColFirstItem && gridCol < totalColumn())
        cell.item = gridCol - ColFirstItem;
    else
        return false;
    return true;
}

// The sheet may be shorter than the grid, so row and item are checked against it before writing.
// The grid itself is not touched; showCell refreshes the totals.
bool ClassSalesView::takeEdit(int gridRow, int gridCol, fees::ServiceSheet &sheet) const
{
    fees::ServiceCell cell;
    if (!cellAt(gridRow, gridCol, cell) || cell.row >= sheet.rows.size())
        return false;
    fees::ServiceRow &st = sheet.rows[cell.row];
    if (cell.item == fees::kNoteItem)
        st.note = m_grid.CellText(gridRow, gridCol);
    else if (cell.item < st.quantities.size())
        st.quantities[cell.item] = m_grid.CellValue(gridRow, gridCol);
    else
        return false;
    return true;
}

} // namespace stock_cash
