/*
 * Binds a SheetModel to a table view through a proxy, translating between the model's 1-based rows
 * and columns and the view's 0-based indexes. Model signals drive the apply methods, which push
 * widths, order, heights, fonts and caption into the widgets; header drags and selections travel
 * back the other way. Flags mark the updates the code itself makes, so that the two directions do
 * not echo each other. An optional second view, sharing the proxy and the selection model, covers
 * the first column and has to be realigned whenever sizes change. Edits pass through startEdit
 * before an editor opens and through commitEdit when its text is stored.
 */
#include "grid/ui/sheet.h"

#include <algorithm>
#include <map>

#include <QClipboard>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QMetaMethod>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "grid/ui/sheetdelegate.h"
#include "grid/ui/sheetheader.h"
#include "grid/ui/sheetview.h"

namespace grid {

// Members are initialised in declaration order, which the header must keep: the proxy and the
// header need the model, and the header also needs the view.
Sheet::Sheet(QWidget *parent)
    : QWidget(parent)
    , m_model(new SheetModel(this))
    , m_proxy(new SheetProxy(m_model, this))
    , m_view(new SheetView(this, this))
    , m_header(new SheetHeader(m_model, m_view))
    , m_delegate(new SheetDelegate(this, this))
    , m_caption(new QLabel(this))
{
    // The metrics of the font measured last are kept: a column's cells mostly share one font.
    m_model->setTextMeasure([font = QFont(), metrics = QFontMetrics(QFont())](const QString &text,
                                                                             const QFont &of) mutable {
        // Fonts that compare equal but differ in their resolve mask are measured anew too.
        if (!(of == font) || of.resolveMask() != font.resolveMask()) {
            font = of;
            metrics = QFontMetrics(of);
        }
        return metrics.horizontalAdvance(text);
    });

    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setAutoFillBackground(true);
    m_caption->hide();

    m_view->setHorizontalHeader(m_header);
    m_view->setModel(m_proxy);
    m_view->setItemDelegate(m_delegate);
    m_view->verticalHeader()->hide();
    // The style's own minimum would otherwise keep rows from getting as low as the model asks. The
    // column header gets 0 below for the same reason.
    m_view->verticalHeader()->setMinimumSectionSize(1);
    m_view->verticalHeader()->setDefaultSectionSize(m_model->DefaultRowHeight());
    m_header->setMinimumSectionSize(0);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_view->setWordWrap(false);
    m_view->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_caption);
    layout->addWidget(m_view);

    // Refiltering comes first because heights are set per proxy row: applied earlier, they would
    // land on the rows of the old filter.
    connect(m_model, &SheetModel::rowsShownChanged, this, [this] {
        m_proxy->refilter();
        applyRowHeights();
    });
    connect(m_model, &SheetModel::columnsLookChanged, this, &Sheet::applyColumns);
    connect(m_model, &SheetModel::gridLookChanged, this, &Sheet::applyGrid);
    // A reset makes the header rebuild its sections, so widths, hidden columns and order are put
    // back. Being connected after setModel, this runs after the main view's own reset handling.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        applyRowHeights();
    });
    connect(m_model, &SheetModel::redrawChanged, this, [this](bool on) {
        m_view->setUpdatesEnabled(on);
        if (m_frozen)
            m_frozen->setUpdatesEnabled(on);
    });
    connect(m_model, &SheetModel::DuplicateValue, this, &Sheet::DuplicateValue);
    connect(m_model, &SheetModel::cellSelectionChanged, this, &Sheet::onModelSelection);

    connect(m_header, &QHeaderView::sectionClicked, this, [this](int logical) { emit HeaderClick(logical + 1); });
    // The model keeps the first column's width without the extra room. With 24 pixels of extra,
    // dragging it to 74 stores 50, and shownColumnWidth gives 74 again. Sizes set by applyColumns
    // are not stored: hiding a section reports size 0, which would wipe the column's real width.
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (!m_applying)
            m_model->setColumnWidth(logical + 1, size - (logical == 0 ? m_firstColumnExtra : 0));
        syncFrozen();
    });
    connect(m_header, &QHeaderView::sectionMoved, this, [this] {
        if (m_applying)
            return;
        m_applying = true;
        for (int v = 0; v < m_header->count(); ++v)
            m_model->setColumnPosition(m_header->logicalIndex(v) + 1, v + 1);
        m_applying = false;
    });
    connect(m_view, &QAbstractItemView::clicked, this,
        [this](const QModelIndex &index) { emit CellClick(modelRow(index), index.column() + 1); });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this] { emit GridDoubleClick(); });
    // setModel gives the view a new selection model, so these connections must follow it. Setting
    // another model later would leave them on the old one.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, &Sheet::onCurrentChanged);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &Sheet::onSelectionChanged);

    applyColumns();
    applyGrid();
}

Sheet::~Sheet()
{
    // The model and the proxy go before the views: nothing of theirs may call back into a Sheet half gone.
    disconnect(m_model, nullptr, this, nullptr);
    disconnect(m_proxy, nullptr, this, nullptr);
}

QTableView *Sheet::view() const
{
    return m_view;
}

// Takes 1-based model coordinates and returns an index of the proxy, not of the model.
// Out-of-range input gives an invalid index, which the callers here test for before they touch the
// view.
QModelIndex Sheet::viewIndex(int row, int col) const
{
    if (row < 1 || row > m_model->Rows() || col < 1 || col > m_model->Columns())
        return QModelIndex();
    return m_proxy->mapFromSource(m_model->index(row - 1, col - 1));
}

// The inverse of viewIndex for rows: an index mapping to source row 4 gives 5, and an invalid
// index gives 0, the value for "no row". The index must belong to the proxy.
int Sheet::modelRow(const QModelIndex &index) const
{
    if (!index.isValid())
        return 0;
    return m_proxy->mapToSource(index).row() + 1;
}

// ---- applying the model's looks

// The row check box and the fold button sit in the first column beside its text (the row number): the column's
// width is the text's room and theirs comes on top, so a number of two digits or more is not cut away.
int Sheet::firstColumnExtra() const
{
    // With an indicator 13 pixels wide and a focus margin of 2, the box takes 13 + 2 * 3 = 19
    // pixels. The fold button's room is added once, at the first row found to have details, which
    // also ends the search.
    int extra = 0;
    if (m_model->RowCheckBoxes()) {
        const QStyle *style = m_view->style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
        extra += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_view) + 2 * margin;
    }
    for (int r = 1; r < m_model->Rows(); ++r) {
        if (m_model->RowHasDetails(r))
            return extra + SheetDelegate::FoldButtonSize + 4;
    }
    return extra;
}

int Sheet::shownColumnWidth(int col) const
{
    return m_model->ColumnWidth(col) + (col == 1 ? m_firstColumnExtra : 0);
}

// The extra room is computed before the loop because shownColumnWidth reads it from the member.
// While m_applying is set, the header's resize and move signals are not written back to the model.
void Sheet::applyColumns()
{
    m_applying = true;
    m_firstColumnExtra = firstColumnExtra();
    const int count = m_model->Columns();
    for (int c = 1; c <= count; ++c) {
        m_view->setColumnWidth(c - 1, shownColumnWidth(c));
        m_view->setColumnHidden(c - 1, !m_model->ColumnVisible(c));
    }
    // Positions are settled from left to right, so each move takes a section from further right
    // and leaves the finished ones alone. From A B C to C A B, the first pass moves C from 2 to 0
    // and the others already fit. A position without a column (0) is skipped.
    for (int p = 1; p <= count; ++p) {
        const int c = m_model->ColumnAtPosition(p);
        if (c && m_header->visualIndex(c - 1) != p - 1)
            m_header->moveSection(m_header->visualIndex(c - 1), p - 1);
    }
    m_header->viewport()->update();
    m_applying = false;
    syncFrozen();
}

void Sheet::applyGrid()
{
    const QString caption = m_model->Caption();
    const int captionHeight = m_model->CaptionHeight();
    m_caption->setText(caption);
    m_caption->setFont(m_model->Font());
    // A positive caption height is used as it is, 0 hides the band, and a negative one shows it at
    // its natural height, but only when there is text.
    const bool showCaption = captionHeight > 0 || (captionHeight < 0 && !caption.isEmpty());
    m_caption->setVisible(showCaption);
    if (captionHeight > 0)
        m_caption->setFixedHeight(captionHeight);
    else {
        // setFixedHeight sets both the minimum and the maximum, so both are released here;
        // otherwise an earlier fixed height would stick.
        m_caption->setMinimumHeight(0);
        m_caption->setMaximumHeight(QWIDGETSIZE_MAX);
    }

    m_view->setFont(m_model->Font());
    m_header->setVisible(m_model->HeaderHeight() > 0);
    m_header->setFixedHeight(std::max(0, m_model->HeaderHeight()));
    applyRowHeights();
    syncFrozen();
}

void Sheet::applyRowHeights()
{
    // Most grids give every row the default height, which the one default size of the sections serves: the
    // rows are gone through one by one only while some row has a height of its own, or had one (its section
    // keeps that size until it is set back). Then only rows whose section differs are resized.
    const int standard = m_model->DefaultRowHeight();
    const bool own = m_model->hasOwnRowHeights();
    // When the last own height goes away, own is false but m_rowsSized is still true, so one more
    // walk sets the old sections back. The next call then skips the walk.
    const bool walk = own || m_rowsSized;
    m_rowsSized = own;
    // Both views need the same row heights, or the frozen cells would drift away from the rows
    // they belong to.
    for (QTableView *view : { static_cast<QTableView *>(m_view), static_cast<QTableView *>(m_frozen) }) {
        if (!view)
            continue;
        QHeaderView *rows = view->verticalHeader();
        if (rows->defaultSectionSize() != standard)
            rows->setDefaultSectionSize(standard); // this resizes every row
        if (!walk)
            continue;
        const int count = m_proxy->rowCount();
        for (int i = 0; i < count; ++i) {
            // i counts proxy rows, while RowHeight wants the 1-based model row, hence the mapping.
            const int height = m_model->RowHeight(modelRow(m_proxy->index(i, 0)));
            if (rows->sectionSize(i) != height)
                rows->resizeSection(i, height);
        }
    }
}

// The first column stays in place while the rest scrolls: a second view over the same rows, laid on top of
// the first column, scrolling up and down with the main view.
void Sheet::syncFrozen()
{
    const bool want = m_model->FrozenColumns() > 0 && m_model->Columns() > 0;
    if (!want) {
        // The pointer must be cleared with the deletion: the redraw handler and applyRowHeights
        // test it to learn whether the second view exists.
        delete m_frozen;
        m_frozen = nullptr;
        return;
    }
    if (!m_frozen) {
        m_frozen = new SheetView(this, m_view);
        m_frozen->setHorizontalHeader(new SheetHeader(m_model, m_frozen));
        m_frozen->setModel(m_proxy);
        // With one shared selection model, both views show the same current cell and selection,
        // and the handlers connected in the constructor cover both. It has to follow setModel,
        // which installs a selection model of its own.
        m_frozen->setSelectionModel(m_view->selectionModel());
        m_frozen->setItemDelegate(m_delegate);
        m_frozen->setFocusPolicy(Qt::NoFocus);
        m_frozen->verticalHeader()->hide();
        m_frozen->verticalHeader()->setMinimumSectionSize(1);
        m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setEditTriggers(m_view->editTriggers());
        m_frozen->setFrameShape(QFrame::NoFrame);
        m_view->viewport()->stackUnder(m_frozen);
        // The two scroll bars drive each other. This does not loop, because setValue emits
        // valueChanged only when the value really changes.
        connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, m_view->verticalScrollBar(),
            &QAbstractSlider::setValue);
        connect(m_view->verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
        // Clicks on the covering view do not reach the main view beneath it, so its cell and
        // header clicks are raised as the same signals from here.
        connect(m_frozen, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { emit CellClick(modelRow(index), index.column() + 1); });
        connect(m_frozen->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int logical) { emit HeaderClick(logical + 1); });
        m_frozen->show();
        // The new view's sections start at the default size and need the model's heights at once.
        applyRowHeights();
    }
    for (int c = 1; c <= m_model->Columns(); ++c) {
        m_frozen->setColumnHidden(c - 1, c != 1);
        m_frozen->setColumnWidth(c - 1, shownColumnWidth(c));
    }
    m_frozen->setFont(m_model->Font());
    m_frozen->horizontalHeader()->setFixedHeight(std::max(0, m_model->HeaderHeight()));
    m_frozen->horizontalHeader()->setVisible(m_model->HeaderHeight() > 0);
    const int frame = m_view->frameWidth();
    // The frozen view starts inside the main view's frame and spans header and cells, but not a
    // horizontal scroll bar: a 24 pixel header over a 300 pixel viewport gives 324. A hidden first
    // column gives width 0, since the loop above leaves section 0 shown.
    m_frozen->setGeometry(frame, frame, m_model->ColumnVisible(1) ? shownColumnWidth(1) : 0,
        m_view->viewport()->height() + m_header->height());
}

bool Sheet::eventFilter(QObject *watched, QEvent *event)
{
    // The frozen view is in no layout, so its height must be refitted by hand when the viewport
    // changes size. The event is passed on, not consumed.
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        syncFrozen();
    return QWidget::eventFilter(watched, event);
}

// ---- current cell and selection

int Sheet::Row() const
{
    return modelRow(m_view->currentIndex());
}

int Sheet::Col() const
{
    const QModelIndex index = m_view->currentIndex();
    return index.isValid() ? index.column() + 1 : 0;
}

void Sheet::setRow(int row)
{
    // The current column is kept; without a current cell, column 1 is used. A row that has no
    // valid index leaves the cursor where it is.
    const QModelIndex index = viewIndex(row, std::max(1, Col()));
    if (index.isValid())
        m_view->setCurrentIndex(index);
}

void Sheet::setCol(int col)
{
    const QModelIndex index = viewIndex(std::max(1, Row()), col);
    if (index.isValid())
        m_view->setCurrentIndex(index);
}

void Sheet::onCurrentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The cursor has already moved when this runs, so a refusal moves it back. That raises
    // currentChanged again, and the flag stops the handlers from being asked about the way back.
    // CellEnter follows only an accepted move.
    if (m_revertingCurrent || !current.isValid())
        return;
    const int row = modelRow(current);
    const int col = current.column() + 1;
    bool cancel = false;
    emit BeforeCellChange(row, col, modelRow(previous), previous.isValid() ? previous.column() + 1 : 0, cancel);
    if (cancel) {
        m_revertingCurrent = true;
        m_view->selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
        m_revertingCurrent = false;
        return;
    }
    emit CellEnter(row, col);
}

void Sheet::onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (m_syncingSelection)
        return;
    // Writing to the model can raise cellSelectionChanged, which leads to onModelSelection; the
    // flag keeps that from selecting in the view again. The same flag guards the opposite
    // direction.
    m_syncingSelection = true;
    for (const QModelIndex &index : deselected.indexes())
        m_model->setCellSelected(modelRow(index), index.column() + 1, false);
    for (const QModelIndex &index : selected.indexes())
        m_model->setCellSelected(modelRow(index), index.column() + 1, true);
    m_syncingSelection = false;
}

void Sheet::onModelSelection(int row, int col, bool selected)
{
    if (m_syncingSelection)
        return;
    const QModelIndex index = viewIndex(row, col);
    if (!index.isValid())
        return;
    m_syncingSelection = true;
    // Select and Deselect without Clear touch this one cell and leave the rest of the selection
    // standing.
    m_view->selectionModel()->select(index, selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    m_syncingSelection = false;
}

// ---- editing

bool Sheet::startEdit(const QModelIndex &index)
{
    // True means only that an in-cell editor should be opened now. False covers a refusal as well
    // as a tick cell or a cell handed to EditorRequest, so callers cannot read it as "not
    // editable".
    const int row = modelRow(index);
    const int col = index.column() + 1;
    if (!m_model->CellEditable(row, col))
        return false;
    const int type = m_model->ColumnType(col);
    if (isCheckType(type))
        return false; // the delegate ticks it
    bool cancel = false;
    emit BeforeEdit(row, col, cancel, m_model->CellText(row, col));
    if (cancel)
        return false;
    // Date cells go to the window only if something is connected to EditorRequest. List and
    // long-text cells go there regardless, so without a listener no editor opens for them.
    const bool windowEditor = type == EditList || type == EditLongText
        || (type == EditDate && isSignalConnected(QMetaMethod::fromSignal(&Sheet::EditorRequest)));
    if (windowEditor) {
        const QRect rect = CellRect(row, col);
        emit EditorRequest(row, col, rect.x(), rect.y());
        return false;
    }
    return true;
}

bool Sheet::commitEdit(int row, int col, const QString &typed)
{
    // A copy is needed because ValidateText handlers may rewrite the text; what they leave in it
    // is what UserEdit receives.
    QString text = typed;
    bool cancel = false;
    emit ValidateText(row, col, text, cancel);
    if (cancel)
        return false;
    const QString before = m_model->CellText(row, col);
    if (!m_model->UserEdit(row, col, text))
        return false;
    const QString after = m_model->CellText(row, col);
    // The stored texts are compared, not the typed one. An edit that leaves the cell as it was
    // counts as success but raises neither AfterEditText nor AfterEdit.
    if (after == before)
        return true;
    emit AfterEditText(row, col, after);
    emit AfterEdit(row, col);
    return true;
}

void Sheet::EditCell(int row, int col)
{
    const QModelIndex index = viewIndex(row, col);
    if (!index.isValid())
        return;
    // Scrolling comes before startEdit because that may send the cell's rectangle with
    // EditorRequest, and the rectangle depends on the scroll position.
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
    m_view->setFocus();
    if (startEdit(index))
        m_view->openEditor(index);
}

// ---- geometry and clipboard

QRect Sheet::CellRect(int row, int col) const
{
    const QModelIndex index = viewIndex(row, col);
    if (!index.isValid() || m_view->isColumnHidden(col - 1))
        return QRect();
    const QRect rect = m_view->visualRect(index);
    if (!rect.isValid())
        return QRect();
    // visualRect is relative to the viewport, which lies below the caption and the header. Under a
    // 20 pixel caption and a 24 pixel header, a cell at y 0 ends up at y 44, frames aside.
    return rect.translated(m_view->viewport()->mapTo(this, QPoint(0, 0)));
}

double Sheet::twipsPerPixelX() const
{
    // There are 1440 twips to an inch, so 96 dpi gives 15 per pixel. The lower bound of 1 avoids a
    // division by zero.
    return 1440.0 / std::max(1, logicalDpiX());
}

double Sheet::twipsPerPixelY() const
{
    return 1440.0 / std::max(1, logicalDpiY());
}

QRect Sheet::GetCellRect(int row, int col) const
{
    const QRect px = CellRect(row, col);
    if (px.isNull())
        return QRect();
    const double tx = twipsPerPixelX();
    const double ty = twipsPerPixelY();
    // At 15 twips per pixel, a cell at (10, 20) sized 80 x 22 becomes (150, 300) sized 1200 x 330.
    // Position and size are rounded separately.
    return QRect(qRound(px.x() * tx), qRound(px.y() * ty), qRound(px.width() * tx), qRound(px.height() * ty));
}

void Sheet::setEmptyText(const QString &text)
{
    m_emptyText = text;
    m_view->viewport()->update();
}

void Sheet::CopyToClipboard()
{
    if (!m_model->EnableCopy() || !m_copyRight)
        return;
    const QItemSelectionModel *selection = m_view->selectionModel();
    const QModelIndexList selected = selection->selectedIndexes();
    // A header click (which also opens the grid menu) selects its whole column: that is no choice of cells.
    const bool wholeColumns = std::all_of(selected.cbegin(), selected.cend(), [selection](const QModelIndex &index) {
        return selection->isColumnSelected(index.column(), QModelIndex());
    });
    // A single cell or whole columns copy the model's own ClipboardText instead of the selection.
    if (selected.size() <= 1 || wholeColumns) {
        QGuiApplication::clipboard()->setText(m_model->ClipboardText());
        return;
    }
    // Several cells chosen: only those, one line per row, in row and column order.
    std::map<int, std::map<int, QString>> cells;
    // The maps sort by model row and then by column position, whatever order the cells were picked
    // in. Choosing row 5, then row 2 at positions 3 and 1, writes row 2 with 1 before 3, then row
    // 5.
    for (const QModelIndex &index : selected)
        cells[modelRow(index)][m_model->ColumnPosition(index.column() + 1)]
            = m_model->CellFormattedText(modelRow(index), index.column() + 1);
    QString text;
    for (const auto &[row, columns] : cells) {
        QStringList line;
        // A tab separates the fields, so one inside a value becomes a space; otherwise it would
        // push the following cells one column to the right when pasted.
        for (const auto &[position, value] : columns)
            line << QString(value).replace(QLatin1Char('\t'), QLatin1Char(' '));
        text += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    QGuiApplication::clipboard()->setText(text);
}

void Sheet::RefreshCell(int row, int col)
{
    const QModelIndex index = viewIndex(row, col);
    if (index.isValid())
        m_view->update(index);
}

} // namespace grid
