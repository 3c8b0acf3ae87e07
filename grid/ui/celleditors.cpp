#include "grid/ui/celleditors.h"

#include <cmath>

#include <QLineEdit>
#include <QWidget>

#include "grid/ui/datebox.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"

namespace grid {

namespace {

constexpr int TickBoxWidth = 14;

// The cell's rectangle in the coordinates of the widget's parent.
QRect cellRectFor(const Sheet &grid, int row, int col, const QWidget &widget)
{
    const QRect cell = grid.CellRect(row, col);
    if (cell.isEmpty())
        return {};
    const QWidget *parent = widget.parentWidget();
    const QPoint topLeft = parent ? parent->mapFromGlobal(grid.mapToGlobal(cell.topLeft()))
                                  : grid.mapToGlobal(cell.topLeft());
    return QRect(topLeft, cell.size());
}

} // namespace

void ShowCboInCell(Sheet &grid, int row, int col, TxCombo &combo, CellMatch match, int dx, int dy, bool inPixels)
{
    QRect rect = cellRectFor(grid, row, col, combo);
    if (rect.isEmpty())
        return;
    if (grid.RowCheckBoxes() && col == 1 && grid.RowHasCheckBox(row))
        rect.adjust(TickBoxWidth, 0, 0, 0);
    if (!inPixels) {
        dx = int(std::lround(dx / grid.twipsPerPixelX()));
        dy = int(std::lround(dy / grid.twipsPerPixelY()));
    }
    combo.setGeometry(rect.translated(dx, dy));

    int index = -1;
    switch (match) {
    case CellMatch::Text:
        index = combo.FindItem(grid.CellText(row, col));
        break;
    case CellMatch::Key:
        index = combo.FindKey(grid.CellKey(row, col));
        break;
    case CellMatch::ItemData:
        index = combo.FindData(grid.CellData(row, col));
        break;
    }
    combo.setListIndex(index, false);
    combo.show();
    combo.raise();
    combo.setFocus();
    combo.showPopup();
}

void ShowLichInCell(Sheet &grid, int row, int col, DateBox &calendar)
{
    const QRect rect = cellRectFor(grid, row, col, calendar);
    if (!rect.isEmpty())
        calendar.setGeometry(rect);
    calendar.setDateText(grid.CellText(row, col));
    calendar.show();
    calendar.raise();
    calendar.setFocus();
    calendar.openCalendar();
}

void ShowCtlAtCellRight(Sheet &grid, int row, int col, QWidget &control)
{
    const QRect rect = cellRectFor(grid, row, col, control);
    if (rect.isEmpty())
        return;
    // 15 twips inside the corner: one pixel.
    control.move(rect.right() - control.width(), rect.top() + 1);
    control.show();
    control.raise();
    control.setFocus();
}

void PutComboInCell(Sheet &grid, TxCombo &combo)
{
    const int row = grid.Row();
    const int col = grid.Col();
    if (row <= 0 || col <= 0)
        return;
    const int index = combo.ListIndex();
    grid.setCellText(row, col, combo.currentText());
    grid.setCellKey(row, col, combo.ItemKey(index));
    grid.setCellData(row, col, combo.ItemData(index));
    grid.setFocus();
}

void ComboItemCache::CacheComboItems(const TxCombo &combo)
{
    if (m_cached)
        return;
    for (int i = 0; i < combo.ListCount(); ++i) {
        m_items.append({combo.ItemText(i), combo.ItemKey(i), combo.ItemData(i)});
        m_upperTexts << combo.ItemText(i).toUpper();
    }
    m_cached = true;
}

void ComboItemCache::FilterComboItems(TxCombo &combo, const QString &typed) const
{
    if (m_upperTexts.contains(typed.toUpper()))
        return;
    combo.Clear();
    for (const Entry &e : m_items) {
        if (typed.isEmpty() || e.text.contains(typed, Qt::CaseInsensitive))
            combo.AddItem(e.text, e.key, e.itemData);
    }
    if (combo.isEditable())
        combo.setEditText(typed);
    combo.showPopup();
}

} // namespace grid
