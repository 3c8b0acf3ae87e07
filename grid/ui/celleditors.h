#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace grid {

class DateBox;
class Sheet;
class TxCombo;

// How ShowCboInCell finds the cell's entry in the combo.
enum class CellMatch
{
    Text = 0, // the cell's text
    Key = 1, // the cell's key (what callers use)
    ItemData = 2 // the cell's item data
};

// Places the combo over the cell as its editor and drops its list down, the cell's entry chosen (nothing
// when it is not in the list) without the change event. The combo may have any parent in the grid's window.
// dx and dy move it, in pixels when inPixels is set, else in twips. In column 1 of a row with a tick box the
// combo starts 14 pixels further right. A cell that is not on screen leaves the combo as it was.
void ShowCboInCell(Sheet &grid, int row, int col, TxCombo &combo, CellMatch match = CellMatch::Key, int dx = 0,
                   int dy = 0, bool inPixels = false);

// Places the date box over the cell with the cell's text as its date and opens its calendar.
void ShowLichInCell(Sheet &grid, int row, int col, DateBox &calendar);

// Moves a small control into the top right corner of the cell, on top, with the focus.
void ShowCtlAtCellRight(Sheet &grid, int row, int col, QWidget &control);

// Writes the combo's chosen text, key and item data into the current cell and gives the grid the focus;
// nothing when there is no current cell.
void PutComboInCell(Sheet &grid, TxCombo &combo);

// The multi-line editor of a long-text cell (edit type 4), laid over the cell and taller than it. It opens with
// the cell's text; Ctrl+Enter or leaving it stores the text as the user's edit (Sheet::commitEdit: the
// grid's checks and AfterEdit run), Escape closes it and the cell keeps its text. Enter starts a new line.
class LongTextBox final : public QPlainTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LongTextBox)

public:
    explicit LongTextBox(QWidget *parent = nullptr);

    // Shows the box over the cell with the cell's text selected; a cell that is not on screen opens it at
    // the top left of its parent.
    void open(Sheet &grid, int row, int col);
    bool isOpen() const { return m_row > 0; }
    // Stores the text in the cell and closes the box; false when nothing was open or the grid refused it.
    bool commit();
    void cancel();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void finish();

    QPointer<Sheet> m_grid;
    int m_row = 0;
    int m_col = 0;
};

// A combo's items kept aside, so that typing can narrow the list (CacheComboItems / FilterComboItems).
class ComboItemCache
{
public:
    bool isCached() const { return m_cached; }
    // Copies the combo's items once; later calls keep the first copy.
    void CacheComboItems(const TxCombo &combo);
    // Unless typed is one of the cached texts: refills the combo with the cached items whose text contains
    // typed (case ignored; all for an empty text), puts typed back as the combo's text and drops it down.
    void FilterComboItems(TxCombo &combo, const QString &typed) const;

private:
    struct Entry
    {
        QString text;
        QString key;
        qint32 itemData = 0;
    };
    QList<Entry> m_items;
    QStringList m_upperTexts;
    bool m_cached = false;
};

} // namespace grid
