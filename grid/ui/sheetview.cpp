#include "grid/ui/sheetview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "grid/sheetmodel.h"
#include "grid/ui/sheet.h"

namespace grid {

SheetProxy::SheetProxy(SheetModel *model, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_model(model)
{
    setDynamicSortFilter(false);
    setSourceModel(model);
}

void SheetProxy::refilter()
{
    invalidateRowsFilter();
}

bool SheetProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    return m_model->RowShown(sourceRow + 1);
}

int systemKeyCode(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 65 + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 48 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
}

int systemShift(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
        | (modifiers & Qt::AltModifier ? 4 : 0);
}

SheetView::SheetView(Sheet *sheet, QWidget *parent)
    : QTableView(parent)
    , m_sheet(sheet)
{
}

void SheetView::openEditor(const QModelIndex &index)
{
    QTableView::edit(index, AllEditTriggers, nullptr);
}

bool SheetView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{

    // The view asks for an edit on many events (every click on the current cell, every key); the Sheet
    // decides which editor, if any, opens.
    if (trigger == NoEditTriggers || !index.isValid() || state() == EditingState)
        return QTableView::edit(index, trigger, event);
    if (trigger != AllEditTriggers && !(editTriggers() & trigger))
        return QTableView::edit(index, trigger, event);
    QWidget *focusBefore = QApplication::focusWidget();
    if (!m_sheet->startEdit(index)) {
        // A typed key that opened the window's own editor (a date box, a list) is the first key typed into it.
        QWidget *popup = QApplication::activePopupWidget();
        QWidget *editor = popup && popup->focusWidget() ? popup->focusWidget() : QApplication::focusWidget();
        const auto *key = event && event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
        if (trigger == AnyKeyPressed && key && !key->text().isEmpty() && key->text().at(0).isPrint() && editor
            && editor != focusBefore && editor != this && editor != viewport()) {
            QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(editor, &again);
            // The key is the editor's: the view must not also search its rows for it (and move off the cell).
            return true;
        }
        // A row box ticks with the space bar in a cell that takes no typing as in one that does.
        if (key && key->key() == Qt::Key_Space && index.data(RowCheckRole).isValid())
            return QTableView::edit(index, NoEditTriggers, event);
        return false;
    }
    return QTableView::edit(index, trigger, event);
}

void SheetView::keyPressEvent(QKeyEvent *event)
{
    if (state() != EditingState) {
        if (const int code = systemKeyCode(event->key()))
            emit m_sheet->KeyDown(code, systemShift(event->modifiers()));
        if (!event->text().isEmpty() && event->text().at(0).isPrint())
            emit m_sheet->KeyPress(event->text().at(0).unicode());
        if (event->matches(QKeySequence::Copy)) {
            m_sheet->CopyToClipboard();
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void SheetView::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    const int button = event->button() == Qt::LeftButton ? 1
        : event->button() == Qt::RightButton             ? 2
        : event->button() == Qt::MiddleButton            ? 4
                                                         : 0;
    const QPoint at = viewport()->mapTo(m_sheet, event->position().toPoint());
    emit m_sheet->GridMouseUp(button, systemShift(event->modifiers()), at.x(), at.y());
}

void SheetView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    const QString &text = m_sheet->emptyText();
    // The frozen columns' view lies over the main one: only the main one writes the text.
    if (text.isEmpty() || this != m_sheet->view() || (model() && model()->rowCount() > 0))
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const QRect room = viewport()->rect().adjusted(12, 12, -12, -12);
    painter.drawText(room, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

void SheetView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    emit m_sheet->Scrolled();
}

} // namespace grid
