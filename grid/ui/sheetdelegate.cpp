/*
 * Draws a sheet's cells, opens and reads their editors, and answers clicks and keys on check boxes
 * and fold buttons. Painting reads a cell's roles in one call, fills its background and takes one
 * of three ways: a centred check box, a direct text layout for plain cells, or the style's own
 * drawing; the last two then put the fold button on top. Drawing and hit testing share the same
 * indent and button rectangle, so a change to one moves both. Edits go back through the Sheet,
 * whose columns count from 1 while the view's count from 0. The margin and font kept between cells
 * change inside const methods.
 */
#include "grid/ui/sheetdelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QTextLayout>

#include "core/numberformat.h"
#include "core/ui/amountcell.h"
#include "grid/sheetmodel.h"
#include "grid/ui/sheet.h"

namespace grid {

namespace {

// A format that shows whole numbers ("### ### ###", "#,##0"): the column holds amounts in đồng. A format
// ending in a decimal part ("0.00", "#,##0.0") or no format holds numbers with decimals.
bool wholeAmountFormat(const QString &format)
{
    // One or two digit signs after the last mark make a decimal part, three make a digit group:
    // "0.00" matches, "#,##0" does not.
    static const QRegularExpression decimals(QStringLiteral("[.,][0#]{1,2}\\s*$"));
    return !format.trimmed().isEmpty() && !decimals.match(format).hasMatch();
}

// The roles a cell's painting reads, in one pass over the model.
enum PaintRole : int
{
    PaintDisplay,
    PaintFont,
    PaintAlignment,
    PaintFore,
    PaintCheck,
    PaintDecoration,
    PaintBack,
    PaintEditType,
    PaintRowCheck,
    PaintSubText,
    PaintRoleCount
};

// The order must be that of PaintRole, because paint() looks a value up by its enum position. A
// new role needs an entry in both and one more in the array that paint() builds.
constexpr int kPaintRoles[PaintRoleCount] = {Qt::DisplayRole, Qt::FontRole, Qt::TextAlignmentRole,
    Qt::ForegroundRole, Qt::CheckStateRole, Qt::DecorationRole, Qt::BackgroundRole, EditTypeRole, RowCheckRole,
    SubTextRole};

bool holds(const QVariant &value)
{
    // A variant can be valid and still null; both cases count as no value, so that callers fall
    // back to the view's own font or alignment.
    return value.isValid() && !value.isNull();
}

bool commonStyle(const QStyle *style)
{
    // The exact class name is compared, so a style derived from one of these under its own name is
    // refused: it may draw cells differently.
    const QByteArray name(style->metaObject()->className());
    return name == "QFusionStyle" || name == "QWindowsStyle";
}

// Whether the style lays a cell out and draws its text as Qt's common style does: Fusion and Windows, or a style
// sheet over one of them with no rule for the view's items ("::item", "::indicator"), which hands their drawing on.
bool commonItemStyle(const QStyle *style, const QWidget *widget)
{
    if (commonStyle(style))
        return true;
    if (qstrcmp(style->metaObject()->className(), "QStyleSheetStyle") != 0 || !commonStyle(QApplication::style()))
        return false;
    // The sheet is not parsed: any "::" counts, even in a rule for another widget. A needless
    // match costs speed, not correctness, as the cell is then drawn by the style.
    const auto itemRules = [](const QString &sheet) { return sheet.contains(QLatin1String("::")); };
    if (const auto *app = qobject_cast<const QApplication *>(QCoreApplication::instance());
        app && itemRules(app->styleSheet()))
        return false;
    // A widget is also styled by the sheets of its parents, so the whole chain up to the window is
    // searched.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (itemRules(w->styleSheet()))
            return false;
    }
    return true;
}

} // namespace

SheetDelegate::SheetDelegate(Sheet *sheet, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_sheet(sheet)
{
}

bool SheetDelegate::isCellCheck(const QModelIndex &index) const
{
    // With a valid RowCheckRole the box belongs to the row and stands beside the cell's text, so
    // the cell is not a lone centred box. paint() makes the same test on the roles it has already
    // read; keep the two alike.
    return isCheckType(index.data(EditTypeRole).toInt()) && !index.data(RowCheckRole).isValid();
}

int SheetDelegate::indent(const QModelIndex &index) const
{
    if (index.column() != 0)
        return 0;
    const int level = std::clamp(index.data(LevelRole).toInt(), 0, 64);
    // The level is used directly as pixels. At level 20 with details the content starts at 20 + 11
    // + 4 = 35; foldRect() puts the button at 22 to 32, which leaves two pixels free on each side.
    return level + (index.data(HasDetailsRole).toBool() ? FoldButtonSize + 4 : 0);
}

QRect SheetDelegate::foldRect(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() != 0 || !index.data(HasDetailsRole).toBool())
        return QRect();
    // The level must be limited as in indent(), or the button would slide under the text.
    const int level = std::clamp(index.data(LevelRole).toInt(), 0, 64);
    return QRect(
        option.rect.left() + level + 2, option.rect.center().y() - FoldButtonSize / 2, FoldButtonSize, FoldButtonSize);
}

void SheetDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QString sub = index.data(SubTextRole).toString();
    if (!sub.isEmpty()) {
        // The separator starts a second line within the same text, so the style measures and draws
        // both together. paintPlain() does not come through here and has to look for the sub-text
        // itself.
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

int SheetDelegate::plainTextMargin(const QStyle *style, const QWidget *widget) const
{
    // Both pointers turn null when their object is destroyed, so a new style or widget at the same
    // address is not taken for the old one.
    if (m_style != style || m_styleWidget != widget) {
        m_style = style;
        m_styleWidget = widget;
        // This is the margin Qt's common style leaves on each side of an item's text; a frame
        // margin of 2 gives 3. The -1 is remembered too, so a style that does not qualify is
        // examined once and not for every cell.
        m_styleMargin = commonItemStyle(style, widget)
            ? style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1
            : -1;
    }
    return m_styleMargin;
}

const QFont &SheetDelegate::resolvedFont(const QVariant &cellFont, const QFont &viewFont) const
{
    if (!holds(cellFont))
        return viewFont;
    const QFont font = qvariant_cast<QFont>(cellFont);
    // The flag forces the first resolve, when the kept fonts are still default ones that could
    // happen to equal the fonts asked for.
    if (!m_fontKept || !(font == m_cellFont) || !(viewFont == m_viewFont)) {
        m_cellFont = font;
        m_viewFont = viewFont;
        // Attributes the cell's font leaves unset come from the view: a font with just bold set
        // takes the view's family and size.
        m_resolvedFont = font.resolve(viewFont);
        m_fontKept = true;
    }
    // The reference points at the kept font, so a later call with other fonts changes what it
    // refers to. Use it before resolving another cell.
    return m_resolvedFont;
}

bool SheetDelegate::paintPlain(
    QPainter *painter, const QStyleOptionViewItem &option, const QRect &rect, const QModelRoleData *roles) const
{
    // The style adds a highlight, a focus frame or a hover effect in these states, which a bare
    // text layout would lose.
    constexpr QStyle::State drawnApart = QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Editing
        | QStyle::State_MouseOver;
    if ((option.state & drawnApart) || option.direction != Qt::LeftToRight
        || option.backgroundBrush.style() != Qt::NoBrush || (option.features & QStyleOptionViewItem::WrapText)
        || !option.icon.isNull() || holds(roles[PaintCheck].data()) || holds(roles[PaintDecoration].data()))
        return false;
    const QVariant &display = roles[PaintDisplay].data();
    // Numbers and dates are turned into text by the base class according to the locale, so just
    // strings can be drawn as they are.
    if (holds(display) && display.metaType().id() != QMetaType::QString)
        return false;
    if (!roles[PaintSubText].data().toString().isEmpty())
        return false;
    const QVariant &background = roles[PaintBack].data();
    // The style's way fills the background a second time after paint(). An opaque colour looks the
    // same either way, but a translucent one would come out weaker here, so it is left to the
    // style.
    if (holds(background)
        && (background.metaType().id() != QMetaType::QColor || background.value<QColor>().alpha() != 255))
        return false;
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const int margin = plainTextMargin(style, widget);
    if (margin < 0)
        return false;

    // The background was filled by paint(); an empty cell has nothing more.
    const QString text = holds(display) ? display.toString() : QString();
    // True means the cell is finished, so paint() goes on to the fold button and does not call the
    // style.
    if (text.isEmpty())
        return true;
    if (text.contains(QLatin1Char('\n')) || text.contains(QChar(0x9c)))
        return false;

    const QFont &font = resolvedFont(roles[PaintFont].data(), option.font);
    const QVariant &alignmentValue = roles[PaintAlignment].data();
    const Qt::Alignment alignment
        = holds(alignmentValue) ? Qt::Alignment(alignmentValue.toInt()) : option.displayAlignment;
    const QRect textRect = rect.adjusted(margin, 0, -margin, 0);
    QTextOption textOption;
    // Lines break just at separators inside the text, not at the cell's width, so text that is too
    // wide stays on one line and can be elided.
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(Qt::LeftToRight);
    textOption.setAlignment(QStyle::visualAlignment(Qt::LeftToRight, alignment));

    QTextLayout layout(text, font);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(textRect.width());
        line.setPosition(QPointF(0, 0));
    }
    // A second valid line means the text holds a separator. The test comes before anything is
    // drawn, because a false result makes paint() draw the cell again through the style.
    const bool oneLine = line.isValid() && !layout.createLine().isValid();
    layout.endLayout();
    if (!oneLine)
        return false;
    // The text is placed by the line's height, whole or elided; a line above the cell shows nothing.
    const QRect placed
        = QStyle::alignedRect(Qt::LayoutDirectionAuto, alignment, layout.boundingRect().size().toSize(), textRect);
    if (line.height() + placed.top() <= textRect.top())
        return false;

    // Disabled wins over the window's activity; an enabled cell in an inactive window takes the
    // Inactive colours.
    QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const QVariant &fore = roles[PaintFore].data();
    const QColor pen
        = fore.canConvert<QBrush>() ? qvariant_cast<QBrush>(fore).color() : option.palette.color(group, QPalette::Text);

    painter->save();
    // Intersecting keeps the clip the view has already set; replacing it could let text spill
    // outside the area being repainted.
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->setPen(pen);
    // Just the top comes from the aligned rectangle. The layout already aligns the text within the
    // full line width, so starting at placed.left() would shift right-aligned text twice.
    const QPointF at(textRect.x(), placed.top());
    if (line.naturalTextWidth() > textRect.width()) {
        // The first layout holds the full text, so the shortened text needs a layout of its own,
        // with the same options and origin.
        const QString elided = QFontMetrics(font).elidedText(text, option.textElideMode, textRect.width());
        QTextLayout shown(elided, font);
        shown.setTextOption(textOption);
        shown.beginLayout();
        for (QTextLine part = shown.createLine(); part.isValid(); part = shown.createLine()) {
            part.setLineWidth(textRect.width());
            part.setPosition(QPointF(0, 0));
        }
        shown.endLayout();
        shown.draw(painter, at);
    } else {
        layout.draw(painter, at);
    }
    painter->restore();
    return true;
}

void SheetDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // QModelRoleData has no default constructor, so each element is built from its role by hand.
    QModelRoleData roles[PaintRoleCount] = {QModelRoleData(kPaintRoles[0]), QModelRoleData(kPaintRoles[1]),
        QModelRoleData(kPaintRoles[2]), QModelRoleData(kPaintRoles[3]), QModelRoleData(kPaintRoles[4]),
        QModelRoleData(kPaintRoles[5]), QModelRoleData(kPaintRoles[6]), QModelRoleData(kPaintRoles[7]),
        QModelRoleData(kPaintRoles[8]), QModelRoleData(kPaintRoles[9])};
    index.multiData(QModelRoleDataSpan(roles, PaintRoleCount));

    const QVariant &background = roles[PaintBack].data();
    // The fill covers the whole cell, including the indent strip, which the style does not reach
    // because it gets the shifted rectangle.
    if (background.canConvert<QColor>() && background.value<QColor>().isValid())
        painter->fillRect(option.rect, background.value<QColor>());

    const bool rowCheck = roles[PaintRowCheck].data().isValid();
    if (isCheckType(roles[PaintEditType].data().toInt()) && !rowCheck) {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        // Without its indicator and text the style draws just the cell's panel, such as selection
        // and background; the box is then drawn separately in the middle.
        item.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        item.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        QStyleOptionViewItem box = option;
        const int size = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
        // The indicator's width serves for both sides, so the box is square: with a centre at x 50
        // and a size of 13 it starts at 50 - 6 = 44.
        box.rect = QRect(option.rect.center().x() - size / 2, option.rect.center().y() - size / 2, size, size);
        box.state = option.state | QStyle::State_Enabled;
        box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
        return;
    }

    const int shift = indent(index);
    if (!rowCheck && paintPlain(painter, option, option.rect.adjusted(shift, 0, 0, 0), roles)) {
        paintFold(painter, option, index);
        return;
    }
    QStyleOptionViewItem moved = option;
    // Moving the left edge keeps the right one, so the cell gets narrower instead of sliding into
    // its neighbour.
    moved.rect.setLeft(option.rect.left() + shift);
    if (rowCheck) {
        // The row's tick box, then its text (the row number) in the rest of the cell. The style would lay a
        // right-aligned text beside a tick box out at its rounded width and cut "10" away whole.
        QStyleOptionViewItem item = moved;
        initStyleOption(&item, index);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        // The box must be located while the item still has its text and indicator, since the
        // style's layout depends on both.
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, widget);
        const QString text = item.text;
        item.text.clear();
        // The first pass draws the panel, the tick box and any focus frame; the second adds the
        // text alone, hence the indicator, focus and background brush are taken off in between.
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
    // The unshifted option is passed, because foldRect() adds the level to the cell's own left
    // edge.
    paintFold(painter, option, index);
}

void SheetDelegate::paintFold(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect fold = foldRect(option, index);
    if (fold.isValid()) {
        painter->save();
        painter->setPen(option.palette.text().color());
        painter->setBrush(option.palette.base());
        // A one-pixel outline reaches one pixel beyond the rectangle's size, so it is shrunk to
        // stay within the 11 pixels.
        painter->drawRect(fold.adjusted(0, 0, -1, -1));
        const int mid = fold.center().y();
        painter->drawLine(fold.left() + 2, mid, fold.right() - 2, mid);
        // An open row shows a minus; the upright stroke makes it a plus when the row is folded.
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
        // The target is two pixels larger on each side, 15 by 15. Presses and double clicks there
        // are consumed as well, so they reach neither the check box nor the base class; the fold
        // changes on the left button's release.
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
            // The listener answers through cancel, so it has to run before emit returns; a queued
            // connection would be too late to stop the change.
            emit m_sheet->BeforeEdit(row, col, cancel, text);
            // Any text other than "1", an empty one included, counts as unticked and becomes "1".
            if (!cancel)
                m_sheet->commitEdit(row, col, text == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1"));
            return true;
        }
        return false;
    }
    QStyleOptionViewItem moved = option;
    // The base class finds a row's tick box from this rectangle, so it needs the same shift as in
    // paint() for clicks to hit the drawn box.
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
        // The pattern limits the characters, not their arrangement: "1.2,3" can be typed and is
        // judged in setModelData(). It also matches nothing at all, so a cell can be emptied. The
        // editor owns the validator.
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
    // Blank text skips the check, so a number cell can be cleared.
    if (isNumberType(m_sheet->ColumnType(col)) && !text.trimmed().isEmpty()) {
        // An amount column reads "." and "," as digit groups; another number column takes one decimal point,
        // or a grouped whole number. A text that is neither is refused with its reason, never stored changed.
        const bool amount = wholeAmountFormat(m_sheet->ColumnFormat(col));
        // Amount columns go through the amount check every time; other number columns do so just
        // when the text is not a plain number.
        if (amount || !core::isNumberText(text)) {
            bool cancel = false;
            core::validateAmountCell(text, cancel);
            if (cancel)
                return;
        }
    }
    // The text is passed on as typed, through the Sheet and not through the model argument.
    m_sheet->commitEdit(m_sheet->modelRow(index), col, text);
}

} // namespace grid
