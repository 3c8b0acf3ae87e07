/*
 * Implements a combo box whose items have several columns, shown in a tree view, with key, data,
 * level and tick kept in custom roles of the row's first cell. A change of the current item
 * reaches onIndexChanged, which emits changed unless m_quiet is set; code that fills the list or
 * sets the index raises that flag for its own scope. Widths and alignments set by hand are stored
 * apart from the header format and applied on top of it. In multi-select mode eventFilter turns
 * clicks and Space in the list into ticks, and the box shows the ticked texts.
 */
#include "grid/ui/txcombo.h"

#include <algorithm>

#include <QChildEvent>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace grid {

namespace {

constexpr int KeyRole = Qt::UserRole + 1;
constexpr int DataRole = Qt::UserRole + 2;
constexpr int LevelRole = Qt::UserRole + 3;
constexpr int BoldRole = Qt::UserRole + 4;
// The tick is kept apart from Qt::CheckStateRole, which is set only in multi-select mode, so ticks
// outlive a switch of the mode.
constexpr int CheckedRole = Qt::UserRole + 5;
constexpr int DefaultColumnWidth = 100;

bool looksNumeric(const QString &text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return false;
    bool ok = false;
    t.toDouble(&ok);
    return ok;
}

Qt::Alignment horizontal(ComboAlign align, const QString &text)
{
    switch (align) {
    case ComboAlign::Left:
        return Qt::AlignLeft;
    case ComboAlign::Centre:
        return Qt::AlignHCenter;
    case ComboAlign::Right:
        return Qt::AlignRight;
    case ComboAlign::General:
        break;
    }
    return looksNumeric(text) ? Qt::AlignRight : Qt::AlignLeft;
}

// Draws the drop-down's cells: column alignment, indent of column 0, fixed row height.
class TxComboDelegate final : public QStyledItemDelegate
{
public:
    explicit TxComboDelegate(TxCombo *combo)
        : QStyledItemDelegate(combo)
        , m_combo(combo)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The level is an indent in pixels; the width grows by what initStyleOption later takes
        // from the left, or indented text would be cut.
        if (index.column() == 0)
            size.rwidth() += index.data(LevelRole).toInt();
        if (m_combo->RowHeight() > 0)
            size.setHeight(m_combo->RowHeight());
        return size;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The base call has to come first: it fills option->text, which decides the side under
        // General.
        option->displayAlignment = Qt::AlignVCenter | horizontal(m_combo->ColumnAlign(index.column()), option->text);
        if (index.column() == 0)
            option->rect.adjust(index.data(LevelRole).toInt(), 0, 0, 0);
    }

private:
    TxCombo *m_combo;
};

} // namespace

TxCombo::TxCombo(QWidget *parent)
    : QComboBox(parent)
{
    // Built here, once every member holds its first value: childEvent reads them.
    m_model = new QStandardItemModel(0, 1, this);
    m_view = new QTreeView(this);
    m_view->setRootIsDecorated(false);
    m_view->setItemsExpandable(false);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setUniformRowHeights(true);
    m_view->header()->setStretchLastSection(false);
    m_view->header()->setSectionsMovable(false);
    // No heading until a header format gives captions: the bare header would show its section numbers.
    m_view->header()->setVisible(false);
    m_view->setItemDelegate(new TxComboDelegate(this));
    setModel(m_model);
    setView(m_view);
    // A typed text is looked up by the window, never added as an item (a row of one column).
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);   // and Return does not choose the first item of the same text
    // Installed after the combo's own container filter, so ticks are seen first.
    m_view->viewport()->installEventFilter(this);
    // Mouse events of an item view arrive at its viewport and keys at the view itself, hence a
    // filter on each.
    m_view->installEventFilter(this);
    connect(this, &QComboBox::currentIndexChanged, this, &TxCombo::onIndexChanged);
}

TxCombo::~TxCombo() = default;

// Gives null for an index or column out of range; the item accessors depend on this to answer with
// an empty value instead of failing.
QStandardItem *TxCombo::cell(int index, int column) const
{
    if (index < 0 || index >= m_model->rowCount())
        return nullptr;
    return m_model->item(index, column);
}

void TxCombo::onIndexChanged()
{
    if (!m_quiet)
        emit changed();
}

void TxCombo::Clear()
{
    // clear() drops the current item, which would otherwise be announced as a change. Column
    // captions, widths and alignments are kept.
    QScopedValueRollback quiet(m_quiet, true);
    clear();
    m_newIndex = -1;
    refreshCheckedText();
}

int TxCombo::AddItem(const QString &text, const QString &key, qint32 itemData, int indent, bool bold)
{
    ComboItem item;
    // A tab in the text starts the next column, so name, tab, code fills columns 0 and 1.
    item.texts = text.split(QLatin1Char('\t'));
    item.key = key;
    item.itemData = itemData;
    item.indent = indent;
    item.bold = bold;
    return AddItem(item);
}

int TxCombo::AddItem(const ComboItem &item)
{
    QScopedValueRollback quiet(m_quiet, true);
    const QStringList texts = item.texts.isEmpty() ? QStringList {QString()} : item.texts;
    ensureColumns(int(texts.size()));
    QList<QStandardItem *> row;
    QFont boldFont;
    boldFont.setBold(true);
    for (int c = 0; c < m_model->columnCount(); ++c) {
        auto *cellItem = new QStandardItem(c < texts.size() ? texts.at(c) : QString());
        cellItem->setEditable(false);
        if (item.bold)
            cellItem->setData(boldFont, Qt::FontRole);
        if (item.colour)
            cellItem->setData(QBrush(QColor(QRgb(*item.colour))), Qt::ForegroundRole);
        row << cellItem;
    }
    QStandardItem *first = row.first();
    first->setData(item.key, KeyRole);
    first->setData(item.itemData, DataRole);
    first->setData(item.indent, LevelRole);
    first->setData(item.bold, BoldRole);
    first->setData(false, CheckedRole);
    if (m_multiSelect)
        first->setData(Qt::Unchecked, Qt::CheckStateRole);
    const int before = currentIndex();
    m_model->appendRow(row);
    // QComboBox picks the first item of an empty list by itself; the list keeps "nothing chosen".
    if (before < 0 && currentIndex() >= 0)
        setCurrentIndex(-1);
    m_newIndex = m_model->rowCount() - 1;
    return m_newIndex;
}

QString TxCombo::ItemText(int index) const
{
    if (!cell(index, 0))
        return {};
    QStringList texts;
    for (int c = 0; c < m_model->columnCount(); ++c)
        texts << ItemColumnText(index, c);
    // Trailing empty columns are cut so that FindItem can match the text an item was added with,
    // even after the list has grown wider: A, empty, C, empty gives A, empty, C.
    while (texts.size() > 1 && texts.last().isEmpty())
        texts.removeLast();
    return texts.join(QLatin1Char('\t'));
}

QString TxCombo::ItemColumnText(int index, int column) const
{
    const QStandardItem *c = cell(index, column);
    return c ? c->text() : QString();
}

QString TxCombo::ItemKey(int index) const
{
    const QStandardItem *c = cell(index, 0);
    return c ? c->data(KeyRole).toString() : QString();
}

qint32 TxCombo::ItemData(int index) const
{
    const QStandardItem *c = cell(index, 0);
    return c ? c->data(DataRole).toInt() : 0;
}

int TxCombo::ItemLevel(int index) const
{
    const QStandardItem *c = cell(index, 0);
    return c ? c->data(LevelRole).toInt() : 0;
}

bool TxCombo::ItemBold(int index) const
{
    const QStandardItem *c = cell(index, 0);
    return c && c->data(BoldRole).toBool();
}

void TxCombo::setItemBold(int index, bool bold)
{
    if (!cell(index, 0))
        return;
    QFont boldFont;
    boldFont.setBold(true);
    cell(index, 0)->setData(bold, BoldRole);
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (QStandardItem *item = cell(index, c))
            item->setData(bold ? QVariant(boldFont) : QVariant(), Qt::FontRole);
    }
}

QColor TxCombo::ItemForeColor(int index) const
{
    const QStandardItem *c = cell(index, 0);
    if (!c)
        return {};
    const QVariant brush = c->data(Qt::ForegroundRole);
    return brush.isValid() ? brush.value<QBrush>().color() : QColor();
}

void TxCombo::setItemForeColor(int index, const QColor &colour)
{
    if (!cell(index, 0))
        return;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (QStandardItem *item = cell(index, c))
            item->setData(colour.isValid() ? QVariant(QBrush(colour)) : QVariant(), Qt::ForegroundRole);
    }
}

void TxCombo::setList(const ComboList &list)
{
    // The rollbacks inside Clear and AddItem restore this outer true, so the whole fill passes
    // without changed. Widths, alignments and header parts that the list does not give stay from
    // before.
    QScopedValueRollback quiet(m_quiet, true);
    Clear();
    if (list.header)
        setHeader(*list.header);
    if (list.headerVisible)
        setHeaderVisible(*list.headerVisible);
    for (auto it = list.columnWidths.cbegin(); it != list.columnWidths.cend(); ++it)
        setColumnWidth(it.key(), it.value());
    for (auto it = list.columnAligns.cbegin(); it != list.columnAligns.cend(); ++it)
        setColumnAlign(it.key(), it.value());
    if (list.rowHeight > 0)
        setRowHeight(list.rowHeight);
    for (const ComboItem &item : list.items)
        AddItem(item);
    setCurrentIndex(list.selected >= 0 && list.selected < count() ? list.selected : -1);
}

// changed depends on fire alone, so it goes out even if the index stays the same. The quiet block
// ends before the signal, so handlers run with the flag back at its former value.
void TxCombo::setListIndex(int index, bool fire)
{
    if (index < -1 || index >= count())
        index = -1;
    {
        QScopedValueRollback quiet(m_quiet, true);
        setCurrentIndex(index);
    }
    if (fire)
        emit changed();
}

// An exact match of the whole row text wins over a trimmed, case-blind match of column 0: with
// items ABC and abc, a search for abc gives 1, not 0.
int TxCombo::FindItem(const QString &text) const
{
    for (int i = 0; i < count(); ++i) {
        if (ItemText(i) == text)
            return i;
    }
    const QString wanted = text.trimmed();
    for (int i = 0; i < count(); ++i) {
        if (ItemColumnText(i, 0).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TxCombo::FindKey(const QString &key) const
{
    for (int i = 0; i < count(); ++i) {
        if (ItemKey(i) == key)
            return i;
    }
    for (int i = 0; i < count(); ++i) {
        if (ItemKey(i).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TxCombo::FindData(qint32 itemData) const
{
    for (int i = 0; i < count(); ++i) {
        if (ItemData(i) == itemData)
            return i;
    }
    return -1;
}

// A text that is not found leaves the current choice alone and sends no signal; the return value
// of -1 is the sign. The key and data variants keep the same rule.
int TxCombo::SelectByText(const QString &text, bool fire)
{
    const int i = FindItem(text);
    if (i >= 0)
        setListIndex(i, fire);
    return i;
}

int TxCombo::SelectByKey(const QString &key, bool fire)
{
    const int i = FindKey(key);
    if (i >= 0)
        setListIndex(i, fire);
    return i;
}

int TxCombo::SelectByData(qint32 itemData, bool fire)
{
    const int i = FindData(itemData);
    if (i >= 0)
        setListIndex(i, fire);
    return i;
}

void TxCombo::setHeader(const QString &format)
{
    m_header = format;
    m_columns = parseComboHeader(format);
    ensureColumns(int(m_columns.size()));
    // ensureColumns returns early if there are enough columns, so the new captions need this call
    // of their own. A shorter format does not remove columns; the surplus ones get empty captions.
    applyColumns();
}

void TxCombo::setHeaderVisible(bool visible)
{
    m_headerVisible = visible;
    m_view->header()->setVisible(headerShown());
}

bool TxCombo::headerShown() const
{
    // A list without captions has no heading to show: the bare header would show its section numbers.
    return m_headerVisible && std::any_of(m_columns.cbegin(), m_columns.cend(),
                                          [](const ComboColumn &c) { return !c.caption.isEmpty(); });
}

int TxCombo::ColumnCount() const
{
    return m_model->columnCount();
}

int TxCombo::ColumnWidth(int column) const
{
    return m_widths.value(column, -1);
}

void TxCombo::setColumnWidth(int column, int width)
{
    if (column < 0)
        return;
    // A negative width counts as 0 and hides the column. Naming column 3 in a list of one column
    // widens the model to four.
    m_widths.insert(column, qMax(0, width));
    ensureColumns(column + 1);
    applyColumns();
}

void TxCombo::setColumnWidths(const QList<int> &widths)
{
    for (int c = 0; c < widths.size(); ++c)
        setColumnWidth(c, widths.at(c));
}

// An alignment set through setColumnAlign outranks the header format, and a column known to
// neither is General.
ComboAlign TxCombo::ColumnAlign(int column) const
{
    if (m_aligns.contains(column))
        return m_aligns.value(column);
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).align : ComboAlign::General;
}

void TxCombo::setColumnAlign(int column, ComboAlign align)
{
    m_aligns.insert(column, align);
    m_view->viewport()->update();
}

void TxCombo::setRowHeight(int pixels)
{
    m_rowHeight = qMax(0, pixels);
    m_view->doItemsLayout();
}

// Columns are added, not removed. Existing rows get real cells in the new columns, since cell()
// would otherwise return null there and fonts or colours set later would skip them: going from 1
// to 3 columns with 2 rows makes 4 cells.
void TxCombo::ensureColumns(int columns)
{
    const int before = m_model->columnCount();
    if (columns <= before)
        return;
    m_model->setColumnCount(columns);
    for (int r = 0; r < m_model->rowCount(); ++r) {
        for (int c = before; c < columns; ++c) {
            auto *empty = new QStandardItem;
            empty->setEditable(false);
            m_model->setItem(r, c, empty);
        }
    }
    applyColumns();
}

void TxCombo::applyColumns()
{
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QString caption = c < m_columns.size() ? m_columns.at(c).caption : QString();
        m_model->setHeaderData(c, Qt::Horizontal, caption);
        // Width 0 hides the column, a positive width is applied, and an unset one leaves the
        // view's present width.
        const int width = m_widths.value(c, -1);
        m_view->setColumnHidden(c, width == 0);
        if (width > 0)
            m_view->setColumnWidth(c, width);
    }
    m_view->header()->setVisible(headerShown());
}

void TxCombo::setMultiSelect(bool on)
{
    if (m_multiSelect == on)
        return;
    m_multiSelect = on;
    for (int i = 0; i < count(); ++i) {
        QStandardItem *first = cell(i, 0);
        if (!first)
            continue;
        // The visible box is rebuilt from CheckedRole on switching on, and an invalid QVariant
        // takes it away on switching off.
        first->setData(on ? QVariant(first->data(CheckedRole).toBool() ? Qt::Checked : Qt::Unchecked) : QVariant(),
                       Qt::CheckStateRole);
    }
    refreshCheckedText();
}

bool TxCombo::ItemChecked(int index) const
{
    const QStandardItem *c = cell(index, 0);
    return c && c->data(CheckedRole).toBool();
}

// Sends no itemTicked, so a handler of that signal can set other ticks without calling itself
// again.
void TxCombo::setItemChecked(int index, bool checked)
{
    QStandardItem *c = cell(index, 0);
    if (!c)
        return;
    c->setData(checked, CheckedRole);
    if (m_multiSelect)
        c->setData(checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    refreshCheckedText();
}

QList<int> TxCombo::CheckedIndexes() const
{
    QList<int> ticked;
    for (int i = 0; i < count(); ++i) {
        if (ItemChecked(i))
            ticked << i;
    }
    return ticked;
}

QString TxCombo::CheckedText() const
{
    QStringList texts;
    for (int i : CheckedIndexes())
        texts << ItemColumnText(i, 0).trimmed();
    return texts.join(QStringLiteral(", "));
}

void TxCombo::refreshCheckedText()
{
    // An editable box shows the ticks in its line edit; otherwise initStyleOption supplies the
    // text and update() brings the repaint.
    if (m_multiSelect && isEditable() && lineEdit())
        lineEdit()->setText(CheckedText());
    update();
}

void TxCombo::toggleTick(int index)
{
    // The new state is stored before the signal, because handlers such as TickCombo's read
    // ItemChecked to learn it.
    setItemChecked(index, !ItemChecked(index));
    emit itemTicked(index);
}

void TxCombo::showPopup()
{
    // Each shown column is as wide as its widest text (and caption), its own width being the least it takes, so
    // the list shows its items whole however narrow the box is; the last shown column takes what the box has
    // to spare.
    int total = 0;
    int last = -1;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (m_view->isColumnHidden(c))
            continue;
        const int own = m_widths.value(c, -1);
        // With a width of 60 and text needing 140 the column gets 140; with no width set and text
        // needing 40 it gets 100. The cast is needed because QTreeView overrides sizeHintForColumn
        // as protected.
        int width = qMax(own > 0 ? own : DefaultColumnWidth,
                         static_cast<QAbstractItemView *>(m_view)->sizeHintForColumn(c));
        if (headerShown())
            width = qMax(width, m_view->header()->sectionSizeHint(c));
        m_view->setColumnWidth(c, width);
        last = c;
        total += width;
    }
    const int frame = m_view->verticalScrollBar()->sizeHint().width() + 2 * m_view->frameWidth();
    // With a box of 300, columns of 200 in total and a frame of 20, the last column grows by 80.
    if (last >= 0 && total + frame < width())
        m_view->setColumnWidth(last, m_view->columnWidth(last) + width() - total - frame);
    m_view->setMinimumWidth(total + frame);
    // The base call marks the current item in the list, so the typed item has to be set after it.
    QComboBox::showPopup();
    // The list opens at the name typed (or completed while typing), whether or not it is chosen yet.
    if (isEditable() && !m_multiSelect) {
        const int at = typedItem(currentText().trimmed());
        if (at >= 0) {
            const QModelIndex index = m_model->index(at, modelColumn());
            m_view->setCurrentIndex(index);
            m_view->scrollTo(index, QAbstractItemView::PositionAtCenter);
        }
    }
}

// Tries the current item, then FindItem, then the first item that begins with the text, so a full
// name beats an earlier longer one: with Anna and Ann, typing ann gives 1.
int TxCombo::typedItem(const QString &typed) const
{
    if (typed.isEmpty())
        return -1;
    // Of two items of the same name, the chosen one.
    if (currentIndex() >= 0 && ItemColumnText(currentIndex(), 0).compare(typed, Qt::CaseInsensitive) == 0)
        return currentIndex();
    const int whole = FindItem(typed);
    if (whole >= 0)
        return whole;
    for (int i = 0; i < count(); ++i) {
        if (ItemColumnText(i, 0).startsWith(typed, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

bool TxCombo::isReturnKey(const QEvent *event) const
{
    if (event->type() != QEvent::KeyPress || !isEditable())
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    // While the list is open, Return belongs to it and picks an item, so the key counts only when
    // the list is closed.
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && !m_view->isVisible();
}

// Children are already added while the constructor runs, the view itself among them, before m_view
// is assigned; the null test skips those.
void TxCombo::childEvent(QChildEvent *event)
{
    // The line edit of setEditable is watched from its birth, so that filters installed on it later by a
    // window still see its keys first.
    if (m_view && event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    QComboBox::childEvent(event);
}

void TxCombo::keyPressEvent(QKeyEvent *event)
{
    // Return runs the line edit's handlers; the base class's selection of a matching item stays quiet.
    QScopedValueRollback quiet(m_quiet, m_quiet || isReturnKey(event));
    QComboBox::keyPressEvent(event);
}

bool TxCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (isReturnKey(event) && watched == lineEdit()) {
        QScopedValueRollback quiet(m_quiet, true);
        // Calling event() directly runs the line edit's handlers inside the quiet scope and does
        // not pass through the event filters again.
        watched->event(event);
        event->accept();   // not passed on to the combo, which would hand it to the line edit again
        return true;
    }
    // Taking the release away from the combo's own filter keeps the list open and the current item
    // unchanged, so several items can be ticked in a row. A click on empty space is swallowed too.
    if (m_multiSelect && watched == m_view->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = m_view->indexAt(mouse->position().toPoint());
        if (index.isValid())
            toggleTick(index.row());
        return true;
    }
    if (m_multiSelect && watched == m_view && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space && m_view->currentIndex().isValid()) {
            toggleTick(m_view->currentIndex().row());
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void TxCombo::initStyleOption(QStyleOptionComboBox *option) const
{
    QComboBox::initStyleOption(option);
    // The closed box would otherwise draw the current item's text and icon, which say nothing
    // about the ticks.
    if (m_multiSelect && !isEditable()) {
        option->currentText = CheckedText();
        option->currentIcon = QIcon();
    }
}

} // namespace grid
