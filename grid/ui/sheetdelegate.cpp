#include "grid/ui/sheetdelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

#include "core/numberformat.h"
#include "grid/sheetmodel.h"
#include "grid/ui/sheet.h"

namespace grid {

namespace {

// A format that shows whole numbers ("### ### ###", "#,##0"): the column holds amounts in đồng. A format
// ending in a decimal part ("0.00", "#,##0.0") or no format holds numbers with decimals.
bool wholeAmountFormat(const QString &format)
{
    static const QRegularExpression decimals(QStringLiteral("[.,][0#]{1,2}\\s*$"));
    return !format.trimmed().isEmpty() && !decimals.match(format).hasMatch();
}

} // namespace

SheetDelegate::SheetDelegate(Sheet *sheet, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_sheet(sheet)
{
}

bool SheetDelegate::isCellCheck(const QModelIndex &index) const
{
    return isCheckType(index.data(EditTypeRole).toInt()) && !index.data(RowCheckRole).isValid();
}

int SheetDelegate::indent(const QModelIndex &index) const
{
    if (index.column() != 0)
        return 0;
    const int level = std::clamp(index.data(LevelRole).toInt(), 0, 64);
    return level + (index.data(HasDetailsRole).toBool() ? FoldButtonSize + 4 : 0);
}

QRect SheetDelegate::foldRect(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() != 0 || !index.data(HasDetailsRole).toBool())
        return QRect();
    const int level = std::clamp(index.data(LevelRole).toInt(), 0, 64);
    return QRect(
        option.rect.left() + level + 2, option.rect.center().y() - FoldButtonSize / 2, FoldButtonSize, FoldButtonSize);
}

void SheetDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QString sub = index.data(SubTextRole).toString();
    if (!sub.isEmpty()) {
        option->text += QChar(QChar::LineSeparator) + sub;
        option->features |= QStyleOptionViewItem::WrapText;
    }
}

QSize SheetDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.rwidth() += indent(index);
    return size;
}

void SheetDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.canConvert<QColor>() && background.value<QColor>().isValid())
        painter->fillRect(option.rect, background.value<QColor>());

    if (isCellCheck(index)) {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        item.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        item.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        QStyleOptionViewItem box = option;
        const int size = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
        box.rect = QRect(option.rect.center().x() - size / 2, option.rect.center().y() - size / 2, size, size);
        box.state = option.state | QStyle::State_Enabled;
        box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
        return;
    }

    const int shift = indent(index);
    QStyleOptionViewItem moved = option;
    moved.rect.setLeft(option.rect.left() + shift);
    if (index.data(RowCheckRole).isValid()) {
        // The row's tick box, then its text (the row number) in the rest of the cell. The style would lay a
        // right-aligned text beside a tick box out at its rounded width and cut "10" away whole.
        QStyleOptionViewItem item = moved;
        initStyleOption(&item, index);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, widget);
        const QString text = item.text;
        item.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        item.text = text;
        item.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        item.state &= ~QStyle::State_HasFocus;
        item.rect.setLeft(box.right() + 1);
        item.backgroundBrush = Qt::NoBrush;
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    } else {
        QStyledItemDelegate::paint(painter, moved, index);
    }

    const QRect fold = foldRect(option, index);
    if (fold.isValid()) {
        painter->save();
        painter->setPen(option.palette.text().color());
        painter->setBrush(option.palette.base());
        painter->drawRect(fold.adjusted(0, 0, -1, -1));
        const int mid = fold.center().y();
        painter->drawLine(fold.left() + 2, mid, fold.right() - 2, mid);
        if (index.data(FoldedRole).toBool())
            painter->drawLine(fold.center().x(), fold.top() + 2, fold.center().x(), fold.bottom() - 2);
        painter->restore();
    }
}

bool SheetDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const int row = m_sheet->modelRow(index);
    const int col = index.column() + 1;
    const auto type = event->type();
    const bool mouse
        = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
    if (mouse) {
        const auto *me = static_cast<QMouseEvent *>(event);
        const QRect fold = foldRect(option, index);
        if (fold.isValid() && fold.adjusted(-2, -2, 2, 2).contains(me->position().toPoint())) {
            if (type == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton)
                m_sheet->setRowFolded(row, !m_sheet->RowFolded(row));
            return true;
        }
    }
    if (isCellCheck(index)) {
        bool toggle = false;
        if (type == QEvent::MouseButtonRelease)
            toggle = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        else if (type == QEvent::KeyPress)
            toggle = static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
        else if (type == QEvent::MouseButtonDblClick)
            return true;
        if (toggle && m_sheet->CellEditable(row, col)) {
            bool cancel = false;
            const QString text = m_sheet->CellText(row, col);
            emit m_sheet->BeforeEdit(row, col, cancel, text);
            if (!cancel)
                m_sheet->commitEdit(row, col, text == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1"));
            return true;
        }
        return false;
    }
    QStyleOptionViewItem moved = option;
    moved.rect.setLeft(option.rect.left() + indent(index));
    return QStyledItemDelegate::editorEvent(event, model, moved, index);
}

QWidget *SheetDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    const int col = index.column() + 1;
    if (const int length = m_sheet->ColumnMaxLength(col); length > 0)
        editor->setMaxLength(length);
    if (isNumberType(m_sheet->ColumnType(col))) {
        // Digits with the marks a cashier groups them by; what they mean is read when the edit is committed.
        static const QRegularExpression number(QStringLiteral("[-+]?[0-9 .,\\x{00A0}]*"));
        editor->setValidator(new QRegularExpressionValidator(number, editor));
        editor->setAlignment(Qt::AlignRight);
    }
    return editor;
}

void SheetDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setText(index.data(Qt::EditRole).toString());
}

void SheetDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line)
        return;
    const int col = index.column() + 1;
    QString text = line->text();
    if (isNumberType(m_sheet->ColumnType(col)) && !text.trimmed().isEmpty()) {
        // An amount column reads "." and "," as digit groups; another number column takes one decimal point,
        // or a grouped whole number. A text that is neither is refused with its reason, never stored changed.
        const bool amount = wholeAmountFormat(m_sheet->ColumnFormat(col));
        if (amount || !core::isNumberText(text)) {
            bool cancel = false;
            core::validateAmountCell(text, cancel);
            if (cancel)
                return;
        }
    }
    m_sheet->commitEdit(m_sheet->modelRow(index), col, text);
}

} // namespace grid
