/*
 * Draws a column header of several rows in which neighbouring cells can be merged into one area.
 * Qt paints a header one section at a time, so each section walks the header rows, asks the model
 * which area covers it and draws that whole area clipped to itself. Texts, spans, font and height
 * are read from the model at each call, and nothing is cached here.
 */
#include "grid/ui/sheetheader.h"

#include <QPainter>

#include "core/colors.h"
#include "grid/sheetmodel.h"

namespace grid {

SheetHeader::SheetHeader(SheetModel *model, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_model(model)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

QSize SheetHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // The model sets the height, with a negative value taken as 0; the width stays Qt's.
    size.setHeight(std::max(0, m_model->HeaderHeight()));
    return size;
}

int SheetHeader::viewX(int column) const
{
    return sectionViewportPosition(column - 1);
}

void SheetHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    const int column = logicalIndex + 1;
    const int rows = m_model->HeaderRows();
    // The division drops the remainder: 50 pixels over 3 rows give 16 each. The minimum of 1 keeps
    // rows from vanishing in a very low header.
    const int rowHeight = std::max(1, rect.height() / rows);
    const int back = m_model->HeaderBackColor();
    QColor fill = palette().button().color();
    if (core::isColor(back)) {
        const core::Rgb rgb = core::rgbFromColor(back);
        fill = QColor(rgb.red, rgb.green, rgb.blue);
    }
    const QColor line = palette().mid().color();

    painter->save();
    painter->setClipRect(rect);
    painter->setFont(m_model->Font());
    for (int hr = 1; hr <= rows; ++hr) {
        const HeaderSpan span = m_model->HeaderSpanAt(hr, column);
        if (span.row != hr)
            continue; // drawn with the row where its area starts
        // The area's full rectangle; each column draws it clipped to itself, so the pieces join up.
        int left = viewX(span.column);
        int width = 0;
        // For columns 60 and 40 wide starting at 100, both sections compute the area 100 to 199,
        // and the second paints just its part from 160. Hidden sections have size 0 and add
        // nothing.
        for (int c = span.column; c < span.column + span.columnSpan; ++c)
            width += sectionSize(c - 1);
        const int top = (hr - 1) * rowHeight;
        // An area that reaches the last row takes the rest of the height: 50 - 32 = 18 in the
        // example of three rows, so no strip stays unpainted.
        const int height = hr + span.rowSpan - 1 == rows ? rect.height() - top : span.rowSpan * rowHeight;
        const QRect area(left, top, width, height);

        painter->fillRect(area, fill);
        painter->setPen(line);
        painter->drawRect(area.adjusted(0, 0, -1, -1));
        painter->setPen(palette().buttonText().color());

        const QString text = m_model->HeaderText(span.row, span.column);
        const int align = m_model->ColumnAlign(span.column);
        const QRect textArea = area.adjusted(3, 2, -3, -2);
        if (align == HeaderVertical || m_model->VertMode() == 1) {
            painter->save();
            // After moving to the bottom left corner and turning, x runs upwards and y to the
            // right, so the text rectangle swaps width and height.
            painter->translate(textArea.left(), textArea.bottom());
            painter->rotate(-90);
            painter->drawText(
                QRect(0, 0, textArea.height(), textArea.width()), Qt::AlignCenter | Qt::TextWordWrap, text);
            painter->restore();
        } else {
            const Qt::Alignment alignment = span.columnSpan > 1 ? Qt::AlignCenter : alignmentFromHeaderAlign(align);
            painter->drawText(textArea, int(alignment) | Qt::TextWordWrap, text);
        }
    }
    painter->restore();
}

} // namespace grid
