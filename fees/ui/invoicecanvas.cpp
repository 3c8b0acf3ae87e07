/*
 * Draws the invoice page at screen scale and turns mouse drags into new field boxes. Page size,
 * boxes and the selection belong to the InvoiceDesigner and are in twips; the canvas holds only
 * view settings and the drag in progress, and converts to pixels at each paint and hit test. A
 * press records the start, moves write boxes computed from it, and a release ends the drag. Call
 * relayout after the page size changes, as the widget is sized there.
 */
#include "fees/ui/invoicecanvas.h"

#include <QMouseEvent>
#include <QPainter>

#include "fees/invoicedesigner.h"

namespace fees {

namespace {

constexpr int kMargin = 12;      // grey border around the page, pixels
constexpr int kHandle = 7;       // size handle, pixels
const QColor kNotPrinted(192, 0, 0);

// Rounds to the nearest pixel: 100 twips give 6.67, so 7.
int px(double twips)
{
    return qRound(twips / InvoiceCanvas::kTwipsPerPixel);
}

// Stays a fraction so that rulers and grid round each mark by itself and the error does not add up
// across the page.
double pxPerMm()
{
    return kInvoiceTwipsPerMm / InvoiceCanvas::kTwipsPerPixel;
}

} // namespace

InvoiceCanvas::InvoiceCanvas(InvoiceDesigner &designer, QWidget *parent)
    : QWidget(parent)
    , m_designer(designer)
{
    setObjectName(QStringLiteral("Picture4"));
    // Without tracking, moves arrive only while a button is down, and the pointer marks on the
    // rulers would stand still.
    setMouseTracking(true);
    setToolTip(QStringLiteral("cm x cm"));
    relayout();
}

void InvoiceCanvas::setBackground(Background kind)
{
    m_background = kind;
    update();
}

void InvoiceCanvas::relayout()
{
    const QSizeF page = m_designer.pageSize();
    // Ruler and both margins add 21 + 24 = 45 pixels: a page 3000 twips wide is 200 pixels, the
    // widget 245.
    setMinimumSize(kRuler + kMargin * 2 + px(page.width()), kRuler + kMargin * 2 + px(page.height()));
    resize(minimumSize());
    update();
}

QPoint InvoiceCanvas::pageOrigin() const
{
    return QPoint(kRuler + kMargin, kRuler + kMargin);
}

QRect InvoiceCanvas::fieldRect(int field) const
{
    const QRectF &b = m_designer.field(field).box;
    // At least 4 pixels each way, so that a tiny box can still be seen and hit; the designer's box
    // is not changed.
    return QRect(pageOrigin() + QPoint(px(b.left()), px(b.top())), QSize(std::max(px(b.width()), 4), std::max(px(b.height()), 4)));
}

QRect InvoiceCanvas::handleRect(int field) const
{
    const QRect r = fieldRect(field);
    // QRect::right() is the last pixel inside, so the 7-pixel handle reaches 3 pixels to either
    // side of the corner.
    return QRect(r.right() - kHandle / 2, r.bottom() - kHandle / 2, kHandle, kHandle);
}

int InvoiceCanvas::fieldAt(const QPoint &pos) const
{
    // The selected field goes first, so its handle, partly outside the box, can be grabbed even
    // where another field lies over it.
    const int selected = m_designer.selected();
    if (selected >= 0 && (handleRect(selected).contains(pos) || fieldRect(selected).contains(pos)))
        return selected;
    // Runs backwards because paintEvent draws in rising order: the highest index lies on top and
    // should win the click.
    for (int i = kInvoiceFieldCount - 1; i >= 0; --i) {
        if (fieldRect(i).contains(pos))
            return i;
    }
    return -1;
}

void InvoiceCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xA0, 0xA0, 0xA0));
    const QSizeF size = m_designer.pageSize();
    const QRect page(pageOrigin(), QSize(px(size.width()), px(size.height())));
    p.fillRect(page, Qt::white);
    if (!m_pagePicture.isNull())
        p.drawImage(page, m_pagePicture);
    if (m_background == TemplateBackground && !m_template.isNull()) {
        if (m_stretch)
            p.drawImage(page, m_template);
        else
            p.drawImage(page.topLeft(), m_template);
    } else if (m_background == GridBackground) {
        p.setPen(QColor(0xD8, 0xE4, 0xF0));
        for (double x = 0; x < page.width(); x += 5 * pxPerMm())
            p.drawLine(page.left() + qRound(x), page.top(), page.left() + qRound(x), page.bottom());
        for (double y = 0; y < page.height(); y += 5 * pxPerMm())
            p.drawLine(page.left(), page.top() + qRound(y), page.right(), page.top() + qRound(y));
    }
    p.setPen(Qt::black);
    p.drawRect(page.adjusted(0, 0, -1, -1));

    for (int i = 0; i < kInvoiceFieldCount; ++i) {
        const DesignerField &f = m_designer.field(i);
        const QRect r = fieldRect(i);
        p.setPen(QColor(0x60, 0x60, 0x60));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        QFont font(f.fontName);
        // Points to pixels: 12 points are 240 twips, 16 pixels. Qt needs a pixel size above zero,
        // hence the floor of 1.
        font.setPixelSize(std::max(1, qRound(f.fontSize * 20 / kTwipsPerPixel)));
        font.setBold(f.bold);
        font.setItalic(f.italic);
        p.setFont(font);
        p.setPen(f.foreColor == InvoiceDesigner::kNotPrintedColour ? kNotPrinted : QColor(Qt::black));
        Qt::Alignment align = Qt::AlignLeft;
        // Alignment values other than left and centre are drawn to the right.
        if (f.align == kAlignCentre)
            align = Qt::AlignHCenter;
        else if (f.align != kAlignLeft)
            align = Qt::AlignRight;
        p.drawText(r.adjusted(2, 1, -2, -1), int(align | Qt::AlignTop | Qt::TextWordWrap), f.caption);
    }
    const int selected = m_designer.selected();
    if (selected >= 0) {
        const QRect r = fieldRect(selected);
        p.setPen(QPen(QColor(0, 0, 255), 1, Qt::DashLine));
        // drawRect reaches one pixel past the given size, so this outline runs one pixel outside
        // the field's own frame on all four sides.
        p.drawRect(r.adjusted(-1, -1, 0, 0));
        p.fillRect(handleRect(selected), QColor(0, 0, 255));
    }
    // Last, so that the rulers cover whatever was drawn beyond the page.
    paintRulers(p, page);
}

void InvoiceCanvas::paintRulers(QPainter &p, const QRect &page)
{
    const QRect top(page.left(), 0, page.width(), kRuler);
    const QRect left(0, page.top(), kRuler, page.height());
    p.fillRect(QRect(0, 0, width(), kRuler), QColor(0xF0, 0xF0, 0xF0));
    p.fillRect(QRect(0, 0, kRuler, height()), QColor(0xF0, 0xF0, 0xF0));
    p.fillRect(top, QColor(0xFF, 0xFF, 0xF4));
    p.fillRect(left, QColor(0xFF, 0xFF, 0xF4));
    QFont font = p.font();
    font.setFamily(QStringLiteral("Arial"));
    font.setPixelSize(9);
    font.setBold(false);
    font.setItalic(false);
    p.setFont(font);
    p.setPen(QColor(0x40, 0x40, 0x40));
    const int widthMm = int(page.width() / pxPerMm());
    for (int mm = 0; mm <= widthMm; ++mm) {
        const int x = page.left() + qRound(mm * pxPerMm());
        // Tick lengths: 20 mm gives 10 pixels, 25 mm 6, 27 mm 3. Labels are in centimetres and
        // skip zero.
        const int len = mm % 10 == 0 ? 10 : (mm % 5 == 0 ? 6 : 3);
        p.drawLine(x, kRuler - len, x, kRuler - 1);
        if (mm % 10 == 0 && mm > 0)
            p.drawText(QRect(x - 15, 0, 30, 11), Qt::AlignCenter, QString::number(mm / 10));
    }
    const int heightMm = int(page.height() / pxPerMm());
    for (int mm = 0; mm <= heightMm; ++mm) {
        const int y = page.top() + qRound(mm * pxPerMm());
        const int len = mm % 10 == 0 ? 10 : (mm % 5 == 0 ? 6 : 3);
        p.drawLine(kRuler - len, y, kRuler - 1, y);
        if (mm % 10 == 0 && mm > 0)
            p.drawText(QRect(0, y - 6, 11, 12), Qt::AlignCenter, QString::number(mm / 10));
    }
    // m_pointer starts at -1, so no marks appear before the first mouse move.
    if (m_pointer.x() >= 0) {
        p.setPen(QColor(0, 0, 255));
        p.drawLine(m_pointer.x(), 0, m_pointer.x(), kRuler - 1);
        p.drawLine(0, m_pointer.y(), kRuler - 1, m_pointer.y());
    }
}

void InvoiceCanvas::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int field = fieldAt(pos);
    // A press beside the fields selects -1, which clears the selection; the signal goes out in
    // that case too.
    m_designer.select(field);
    emit selectionChanged(field);
    update();
    if (field < 0)
        return;
    // The field is already selected when the popup is asked for, and returning here keeps a right
    // click from starting a drag.
    if (event->button() == Qt::RightButton) {
        emit popupRequested(field, event->globalPosition().toPoint());
        return;
    }
    m_pressPos = pos;
    m_pressBox = m_designer.field(field).box;
    // The corner of a field that was not selected before also starts sizing, since the handle is
    // tested after the selection.
    m_drag = handleRect(field).contains(pos) ? Drag::Size : Drag::Move;
}

void InvoiceCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    m_pointer = pos;
    const int field = m_designer.selected();
    if (m_drag != Drag::None && field >= 0) {
        // Measured from the press, not from the last move, so steps do not pile up rounding: 10
        // pixels are 150 twips.
        const QPointF delta = QPointF(pos - m_pressPos) * kTwipsPerPixel;
        QRectF box = m_pressBox;
        // Sizing stops at 60 twips, the same 4 pixels that fieldRect keeps as its smallest side.
        if (m_drag == Drag::Move)
            box.translate(delta);
        else
            box.setSize(QSizeF(std::max(box.width() + delta.x(), 60.0), std::max(box.height() + delta.y(), 60.0)));
        m_designer.setFieldBox(field, box);
    }
    // Also needed without a drag, to move the pointer marks.
    update();
}

void InvoiceCanvas::mouseReleaseEvent(QMouseEvent *)
{
    m_drag = Drag::None;
}

} // namespace fees
