/*
 * Presents receipt-book statistics as a grid, grouped under cashiers or as a plain list of books.
 * SetupGridTKQuyen() must run before show(), which replaces the rows but relies on the columns
 * being in the order of the tkqcol constants. Group sums and the grand total both come from
 * totalsOf(), so they are computed from the statistics and not read back from the cells.
 */
#include "fees/ui/bookstatsview.h"

#include "fees/bookstats.h"
#include "fees/ui/grouprow.h"
#include "grid/sheetmodel.h"
#include "grid/sheettypes.h"

namespace fees {

namespace {

// Used for cashier rows and the total row. Removing their check box leaves ticking to the book
// rows alone.
void markRow(grid::SheetModel &grid, int row)
{
    styleGroupRow(grid, row);
    grid.setRowHasCheckBox(row, false);
}

} // namespace

// One missing or invalid date gives an empty caption, not half a range. 1 March to 31 March 2024
// gives "Từ ngày 01/03/2024 đến ngày 31/03/2024".
QString dateRangeCaption(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid())
        return {};
    const QString format = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("Từ ngày ") + from.toString(format) + QStringLiteral(" đến ngày ") + to.toString(format);
}

void BookStatsView::SetupGridTKQuyen()
{
    grid::SheetModel &grid = m_grid;
    struct Column
    {
        const char *key;
        const char *caption;
        int width;
        int align;
        int sort;
        bool visible;
        int back;
        bool money;
    };
    // Entry n becomes column n + 1, so "Ma" at index 2 is tkqcol::Ma = 3. The array size comes
    // from Count, so a new column needs its constant and Count changed together with the entry. A
    // back of -1 keeps the default background.
    const Column columns[tkqcol::Count] = {
        {"~1", "TT", 30, grid::AlignRight, grid::SortNumeric, true, 14737632, false},
        {"Nam", "Năm", 80, grid::AlignLeft, grid::SortText, false, -1, false},
        {"Ma", "Mã sổ", 120, grid::AlignLeft, grid::SortText, true, -1, false},
        {"ten", "Tên sổ", 220, grid::AlignLeft, grid::SortText, true, -1, false},
        {"tong", "Tổng số phiếu thu", 80, grid::AlignCentre, grid::SortNumeric, true, 12648447, false},
        {"Tuso", "Từ số", 80, grid::AlignCentre, grid::SortNumeric, true, 12648447, false},
        {"denso", "Đến số", 80, grid::AlignCentre, grid::SortNumeric, true, 12648447, false},
        {"xoa", "chứng từ Thiếu", 80, grid::AlignLeft, grid::SortText, true, -1, false},
        {"Tongtien", "Tổng tiền", 120, grid::AlignRight, grid::SortNumeric, true, 8454016, true},
        {"Ghichu", "Ghi chú", 80, grid::AlignLeft, grid::SortText, true, -1, false},
    };
    grid.setRedraw(false);
    // Clears the columns as well, so a repeated set-up does not append a second set.
    grid.Clear(true);
    for (const Column &c : columns) {
        const int col = grid.AddColumn(QString::fromLatin1(c.key), QString::fromUtf8(c.caption), grid::HeaderCentre,
                                       c.align, -1, c.width, c.visible,
                                       c.money ? QStringLiteral("### ### ### ###") : QString(), c.sort,
                                       grid::ReadOnlyText);
        if (c.back >= 0)
            grid.setColumnBackColor(col, c.back);
    }
    grid.setAutoNumber(true);
    grid.setSummary(true);
    grid.setRowCheckBoxes(true);
    grid.setHeaderHeight(40);
    grid.setLayoutName(QStringLiteral("tkquyen"));
    grid.setRedraw(true);
}

void BookStatsView::show(const BookStats &stats, const QString &caption)
{
    grid::SheetModel &grid = m_grid;
    grid.setRedraw(false);
    grid.setLoading(true);
    // Book rows carry their own numbers per group, so the grid's numbering from the set-up is
    // turned off before any row is added.
    grid.setAutoNumber(false);
    grid.Clear();
    grid.setCaption(caption);
    for (const BookStatsGroup &group : stats.groups) {
        // When listing by book no cashier rows are made, and the books of all groups follow one
        // another directly.
        if (!stats.byBook) {
            const int head = grid.AddRow(-1, group.account);
            grid.setCellLevel(head, tkqcol::TT, grid::LevelGroup);
            // The account goes into the hidden year column, while the cashier's name takes the
            // visible book-code column.
            grid.setCellText(head, tkqcol::Nam, group.account);
            grid.setCellText(head, tkqcol::Ma, group.name);
            const BookStatsTotals sums = totalsOf(group);
            grid.setCellValue(head, tkqcol::Tong, double(sums.receipts));
            grid.setCellValue(head, tkqcol::TongTien, sums.amount);
            markRow(grid, head);
        }
        // Restarts with each group: a cashier with three books shows 1 to 3, and the next one
        // begins at 1 again.
        int number = 0;
        for (const BookStatsRow &book : group.books) {
            const int row = grid.AddRow(-1, QString());
            grid.setCellLevel(row, tkqcol::TT, grid::LevelDetail);
            grid.setCellText(row, tkqcol::TT, QString::number(++number));
            // The row itself has an empty key, so this cell key is what ties a book to its
            // cashier.
            grid.setCellKey(row, tkqcol::TT, group.account);
            // A year of 0 means none and is left blank.
            grid.setCellText(row, tkqcol::Nam, book.year ? QString::number(book.year) : QString());
            grid.setCellText(row, tkqcol::Ma, book.book);
            grid.setCellText(row, tkqcol::Ten, book.name);
            grid.setCellText(row, tkqcol::Tong, QString::number(book.count));
            grid.setCellText(row, tkqcol::TuSo, QString::number(book.first));
            grid.setCellText(row, tkqcol::DenSo, QString::number(book.last));
            grid.setCellText(row, tkqcol::Xoa, book.missing);
            grid.setCellValue(row, tkqcol::TongTien, book.amount);
            grid.setCellText(row, tkqcol::GhiChu, book.note);
        }
    }
    // Taken over the whole statistics, so the cashier rows' sums are not counted a second time.
    const BookStatsTotals totals = totalsOf(stats);
    const int total = grid.AddRow(-1, QString());
    markRow(grid, total);
    grid.setCellText(total, tkqcol::Ten, QStringLiteral("Tổng cộng"));
    grid.setCellText(total, tkqcol::Tong, QString::number(totals.receipts));
    grid.setCellValue(total, tkqcol::TongTien, totals.amount);
    // Rows count from 1, and the pass runs last so that it also covers the cashier and total rows.
    // What was filled in here is not a user's edit.
    for (int row = 1; row <= grid.Rows(); ++row)
        grid.setRowChanged(row, false);
    grid.setLoading(false);
    grid.setRedraw(true);
}

} // namespace fees
