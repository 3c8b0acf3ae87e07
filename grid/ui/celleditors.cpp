/*
 * Lays editor widgets over grid cells and carries values between the two. ShowCboInCell and
 * PutComboInCell form a pair: the first selects the entry matching a cell, the second writes the
 * selection into whatever cell is current by then. LongTextBox instead remembers its own cell from
 * open until commit or cancel, and both of those close it through finish. ComboItemCache has to be
 * filled by CacheComboItems first, because FilterComboItems rebuilds the combo from that copy
 * alone.
 */
#include "grid/ui/celleditors.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include "grid/ui/datebox.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"

namespace grid {

namespace {

constexpr int TickBoxWidth = 14;
constexpr int LongTextMinWidth = 240;
constexpr int LongTextMinHeight = 90;

// The cell's rectangle in the coordinates of the widget's parent.
QRect cellRectFor(const Sheet &grid, int row, int col, const QWidget &widget)
{
    const QRect cell = grid.CellRect(row, col);
    if (cell.isEmpty())
        return {};
    const QWidget *parent = widget.parentWidget();
    // Goes through global coordinates because the widget and the grid may have different parents.
    // A widget without a parent is a window, which is positioned in global coordinates.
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
    // Twips are divided by the twips per pixel of each axis and rounded: at 15 twips per pixel a
    // dx of 30 moves the combo 2 pixels.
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
    // Unlike the combo, the date box opens even when the cell has no rectangle; it then keeps its
    // last geometry.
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
    // QRect::right() is the last pixel inside the cell. With a cell at left 100 and width 80 it is
    // 179, so a control 16 wide goes to x 163 and ends at 178.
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

LongTextBox::LongTextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    hide();
}

void LongTextBox::open(Sheet &grid, int row, int col)
{
    m_grid = &grid;
    m_row = row;
    m_col = col;
    QRect rect = cellRectFor(grid, row, col, *this);
    if (rect.isEmpty())
        rect = QRect(0, 0, 0, 0);
    // A cell of 100 by 20 gives a box of 240 by 90, and one of 300 by 30 gives 300 by 120.
    rect.setWidth(std::max(rect.width(), LongTextMinWidth));
    rect.setHeight(std::max(rect.height() * 4, LongTextMinHeight));
    // Kept inside the parent so that the whole box can be seen.
    if (const QWidget *parent = parentWidget()) {
        // The outer max wins, so a box wider than the parent starts at its left edge. In a parent
        // 800 wide, a box 240 wide over a cell at 700 moves back to 560.
        rect.moveLeft(std::max(0, std::min(rect.left(), parent->width() - rect.width())));
        rect.moveTop(std::max(0, std::min(rect.top(), parent->height() - rect.height())));
    }
    setGeometry(rect);
    setPlainText(grid.CellText(row, col));
    selectAll();
    show();
    raise();
    setFocus();
}

bool LongTextBox::commit()
{
    if (!isOpen())
        return false;
    // Target and text are copied before finish() clears the members. The copy stays a QPointer, so
    // a grid that has been destroyed is noticed below and gives false.
    QPointer<Sheet> grid = m_grid;
    const int row = m_row;
    const int col = m_col;
    const QString text = toPlainText();
    finish();
    if (!grid)
        return false;
    const bool stored = grid->commitEdit(row, col, text);
    grid->RefreshCell(row, col);
    grid->setFocus();
    return stored;
}

void LongTextBox::cancel()
{
    QPointer<Sheet> grid = m_grid;
    // Read before finish() resets the row that isOpen() tests. The grid gets the focus only if the
    // box was really open.
    const bool wasOpen = isOpen();
    finish();
    if (wasOpen && grid)
        grid->setFocus();
}

void LongTextBox::finish()
{
    // Cleared first: hiding takes the focus away, which would store the text again.
    m_row = 0;
    m_col = 0;
    m_grid.clear();
    hide();
}

void LongTextBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & Qt::ControlModifier)) {
        commit();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LongTextBox::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // A context menu of the box itself takes the focus for a moment.
    if (event->reason() != Qt::PopupFocusReason)
        commit();
}

void ComboItemCache::CacheComboItems(const TxCombo &combo)
{
    if (m_cached)
        return;
    for (int i = 0; i < combo.ListCount(); ++i) {
        m_items.append({combo.ItemText(i), combo.ItemKey(i), combo.ItemData(i)});
        // Kept in upper case so that the whole-text lookup in FilterComboItems ignores case.
        m_upperTexts << combo.ItemText(i).toUpper();
    }
    m_cached = true;
}

void ComboItemCache::FilterComboItems(TxCombo &combo, const QString &typed) const
{
    // A text that is complete leaves the list as it stands. With "An" and "Lan" cached, typing
    // "la" narrows the list to "Lan", while typing "an" returns here.
    if (m_upperTexts.contains(typed.toUpper()))
        return;
    combo.Clear();
    for (const Entry &e : m_items) {
        if (typed.isEmpty() || e.text.contains(typed, Qt::CaseInsensitive))
            combo.AddItem(e.text, e.key, e.itemData);
    }
    // Set after the refill, so the typed text does not depend on what rebuilding the items did to
    // the edit field.
    if (combo.isEditable())
        combo.setEditText(typed);
    combo.showPopup();
}

} // namespace grid
