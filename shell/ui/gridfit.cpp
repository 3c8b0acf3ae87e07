#include "shell/ui/gridfit.h"

#include <algorithm>
#include <vector>

#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <QStyleOptionViewItem>
#include <QTableView>

#include "grid/ui/sheet.h"

namespace shell {

bool digitsOfOneWidth(const QFontMetrics &metrics)
{
    const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char c = '1'; c <= '9'; ++c) {
        if (metrics.horizontalAdvance(QLatin1Char(c)) != digit)
            return false;
    }
    return true;
}

void widenToContents(grid::Sheet &sheet, const QList<int> &columns, int widest)
{
    auto *view = static_cast<QAbstractItemView *>(sheet.view());
    QList<int> shown;
    for (int col : columns) {
        if (col >= 1 && col <= sheet.Columns())
            shown << col;
    }
    // The view measures only the rows about the top (its header's resize precision): the shown row with each
    // column's longest text is measured too, so a longer text further down is not cut. One pass over the rows
    // finds them for every column.
    std::vector<int> longestRow(size_t(shown.size()), 0);
    std::vector<qsizetype> longest(size_t(shown.size()), 0);
    for (int row = 1; row <= sheet.Rows(); ++row) {
        int hidden = -1;   // asked once a text is longer than the longest so far
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const qsizetype length = sheet.CellTextLength(row, shown.at(i));
            if (length <= longest[size_t(i)])
                continue;
            if (hidden < 0)
                hidden = sheet.view()->isRowHidden(row - 1) ? 1 : 0;
            if (hidden == 0) {
                longest[size_t(i)] = length;
                longestRow[size_t(i)] = row;
            }
        }
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const int col = shown.at(i);
        int hint = view->sizeHintForColumn(col - 1);
        if (longestRow[size_t(i)] > 0)
            hint = std::max(hint,
                            view->sizeHintForIndex(view->model()->index(longestRow[size_t(i)] - 1, col - 1)).width());
        // The need counts the row box and fold button, which the sheet adds to the first column's width itself.
        int needed = hint - (sheet.shownColumnWidth(col) - sheet.ColumnWidth(col));
        if (widest > 0)
            needed = std::min(needed, widest);
        if (needed > sheet.ColumnWidth(col))
            sheet.setColumnWidth(col, needed);
    }
}

void widenToCell(grid::Sheet &sheet, int row, int col, int widest)
{
    if (row < 1 || row > sheet.Rows() || col < 1 || col > sheet.Columns())
        return;
    QTableView *view = sheet.view();
    const QModelIndex index = view->model()->index(row - 1, col - 1);
    // The text on one line: the view's own measure wraps it between words within the column as it stands.
    QStyleOptionViewItem option;
    option.initFrom(view);
    int needed = view->itemDelegateForIndex(index)->sizeHint(option, index).width()
        - (sheet.shownColumnWidth(col) - sheet.ColumnWidth(col));
    if (widest > 0)
        needed = std::min(needed, widest);
    if (needed > sheet.ColumnWidth(col))
        sheet.setColumnWidth(col, needed);
}

void fitHeaderHeight(grid::Sheet &sheet)
{
    if (sheet.HeaderRows() != 1)
        return;
    // The header draws each caption 3 pixels in from the sides and 2 from the top and bottom.
    const QFontMetrics metrics(sheet.Font());
    int height = sheet.HeaderHeight();
    for (int col = 1; col <= sheet.Columns(); ++col) {
        if (!sheet.ColumnVisible(col))
            continue;
        const QRect room(0, 0, std::max(1, sheet.ColumnWidth(col) - 6), 10000);
        height = std::max(height, metrics.boundingRect(room, Qt::TextWordWrap, sheet.HeaderText(1, col)).height() + 4);
    }
    if (height != sheet.HeaderHeight())
        sheet.setHeaderHeight(height);
}

} // namespace shell
