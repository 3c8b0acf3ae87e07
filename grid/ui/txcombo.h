#pragma once

#include <QColor>
#include <QComboBox>
#include <QList>
#include <QMap>

#include "core/displayoptions.h"
#include "grid/comboitem.h"

class QStandardItem;
class QStandardItemModel;
class QTreeView;

namespace grid {

// The multi-column drop-down list. Each item has tab-separated column texts, a key (the code a form stores),
// an item number (ItemData), an indent that is also its level (0, 8, 16), a bold flag and a text colour.
// The drop-down shows the columns under an optional header (shown while HeaderVisible and some column has a
// caption), each column without a width of its own as wide as its texts; the closed box shows column 0 of the
// chosen item or, in multi-select mode, the column-0 texts of the ticked items.
//
// Items count from 0; ListIndex -1 means nothing is chosen. changed() is the change event: it fires for a
// choice by the user and for the Select* and setListIndex calls made with fire set (even when the choice
// stays the same); filling the list (Clear, AddItem, setList) never fires it. Windows connect to changed()
// rather than to currentIndexChanged, which also reports quiet changes.
//
// An editable combo never adds the typed text as an item, and each user action reaches one handler: Return
// reaches the line edit's returnPressed alone (a typed text that names an item selects it without the change
// event), a pick in the drop-down reaches changed() alone.
class TxCombo : public QComboBox, public core::ComboStateTarget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TxCombo)

public:
    explicit TxCombo(QWidget *parent = nullptr);
    ~TxCombo() override;

    // Items
    void Clear();
    int AddItem(const QString &text, const QString &key = {}, qint32 itemData = 0, int indent = 0, bool bold = false);
    int AddItem(const ComboItem &item);
    int NewIndex() const { return m_newIndex; } // the item just added, -1 after Clear
    int ListCount() const { return count(); }
    QString ItemText(int index) const; // columns joined by tabs
    QString ItemColumnText(int index, int column) const;
    QString ItemKey(int index) const;
    qint32 ItemData(int index) const;
    int ItemLevel(int index) const; // the indent
    bool ItemBold(int index) const;
    void setItemBold(int index, bool bold);
    QColor ItemForeColor(int index) const; // invalid when the item has no colour of its own
    void setItemForeColor(int index, const QColor &colour);

    // Puts a filler's list in: clears, applies the header, widths, alignments and row height that it sets,
    // adds the items and chooses its selected item, all without the change event.
    void setList(const ComboList &list);

    // Choice
    int ListIndex() const { return currentIndex(); }
    void setListIndex(int index, bool fire = false);
    QString SelectedKey() const { return ItemKey(currentIndex()); }
    qint32 SelectedData() const { return ItemData(currentIndex()); }

    // Look-ups give the first matching index or -1. Text matches the whole item text, else column 0
    // (case and outer blanks ignored); keys match exactly, else without regard to case.
    int FindItem(const QString &text) const;
    int FindKey(const QString &key) const;
    int FindData(qint32 itemData) const;
    // Find and choose; the index chosen, or -1 with the choice left as it was.
    int SelectByText(const QString &text, bool fire = false);
    int SelectByKey(const QString &key, bool fire = false);
    int SelectByData(qint32 itemData, bool fire = false);

    // Columns
    QString Header() const { return m_header; }
    void setHeader(const QString &format);
    bool HeaderVisible() const { return m_headerVisible; }
    void setHeaderVisible(bool visible);
    int ColumnCount() const;
    int ColumnWidth(int column) const; // -1 when not set
    void setColumnWidth(int column, int width); // pixels; 0 hides the column in the drop-down
    void setColumnWidths(const QList<int> &widths);
    ComboAlign ColumnAlign(int column) const;
    void setColumnAlign(int column, ComboAlign align);
    int RowHeight() const { return m_rowHeight; }
    void setRowHeight(int pixels); // 0: the style's height

    // Multi-select: items carry tick boxes; a click in the drop-down ticks and keeps it open.
    bool MultiSelect() const { return m_multiSelect; }
    void setMultiSelect(bool on);
    bool ItemChecked(int index) const;
    void setItemChecked(int index, bool checked);
    QList<int> CheckedIndexes() const;
    QString CheckedText() const; // column-0 texts of the ticked items, ", " between

    void showPopup() override;

    // Saved control state: the key and the item number (ItemData) of the chosen item.
    QString controlName() const override { return objectName(); }
    QString selectedKey() const override { return SelectedKey(); }
    int selectedItemNumber() const override { return SelectedData(); }
    bool selectByKey(const QString &key, bool fire) override { return SelectByKey(key, fire) >= 0; }
    bool selectByItemNumber(int itemNumber, bool fire) override { return SelectByData(itemNumber, fire) >= 0; }

signals:
    void changed();
    // An item's tick changed by the user (multi-select); the new tick is already applied.
    void itemTicked(int index);

protected:
    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void initStyleOption(QStyleOptionComboBox *option) const override;

private:
    QStandardItem *cell(int index, int column) const;
    void ensureColumns(int columns);
    void applyColumns();
    void onIndexChanged();
    void refreshCheckedText();
    void toggleTick(int index);
    bool isReturnKey(const QEvent *event) const;
    bool headerShown() const; // visible and with a caption to show
    // The item a typed text names, whole or by its start (column 0, case ignored); -1 when none.
    int typedItem(const QString &typed) const;

    QStandardItemModel *m_model = nullptr;
    QTreeView *m_view = nullptr;
    QString m_header;
    QList<ComboColumn> m_columns;
    QMap<int, int> m_widths;
    QMap<int, ComboAlign> m_aligns;
    bool m_headerVisible = true;
    int m_rowHeight = 0;
    int m_newIndex = -1;
    bool m_quiet = false;
    bool m_multiSelect = false;
};

} // namespace grid
