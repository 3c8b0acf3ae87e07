/*
 * Paints the start form's artwork and the update symbol in code, without loading image files.
 * paintStartBackground works from back to front: frame, gradient, pale discs, receipt and coins,
 * emblem, titles and finally the card, so a step moved earlier may be painted over. drawReceipts
 * saves and restores the painter, while drawEmblem leaves its own pen and brush set, so whatever
 * follows it has to choose its own. updatePicture is separate and paints into a pixmap of its own.
 */
#include "core/ui/startpictures.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include "core/appinfo.h"

namespace core {

namespace {

const QColor kNavy(0x0b, 0x2a, 0x43);
const QColor kBlue(0x0f, 0x4c, 0x75);
const QColor kTeal(0x1b, 0x7a, 0x6e);
const QColor kGold(0xf2, 0xb1, 0x34);

// Draws two pale discs with a cap on top. The cap is measured from w, 36% of the width: a square
// of 76 gives about 27, so the board is about 55 wide. The small offsets of 2 and 4 are fixed and
// don't grow with the square.
void drawEmblem(QPainter &p, const QRectF &r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 36));
    p.drawEllipse(r);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(r.adjusted(6, 6, -6, -6));
    // A graduation cap.
    const QPointF c = r.center();
    const qreal w = r.width() * 0.36;
    QPainterPath board;
    board.moveTo(c.x() - w, c.y() - 4);
    board.lineTo(c.x(), c.y() - w * 0.55 - 4);
    board.lineTo(c.x() + w, c.y() - 4);
    board.lineTo(c.x(), c.y() + w * 0.55 - 4);
    board.closeSubpath();
    QPainterPath crown;
    crown.moveTo(c.x() - w * 0.55, c.y() + 2);
    crown.lineTo(c.x() - w * 0.55, c.y() + w * 0.50);
    crown.quadTo(c.x(), c.y() + w * 0.85, c.x() + w * 0.55, c.y() + w * 0.50);
    crown.lineTo(c.x() + w * 0.55, c.y() + 2);
    crown.quadTo(c.x(), c.y() + w * 0.40, c.x() - w * 0.55, c.y() + 2);
    p.setBrush(Qt::white);
    // The crown goes first so that the board covers its upper edge.
    p.drawPath(crown);
    p.drawPath(board);
    p.setPen(QPen(kGold, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() + w * 0.8, c.y() - 2), QPointF(c.x() + w * 0.8, c.y() + w * 0.6));
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    // The tassel's knob, centred 2 below the end of the cord.
    p.drawEllipse(QPointF(c.x() + w * 0.8, c.y() + w * 0.6 + 2), 3, 3);
}

// A faint receipt and a stack of coins: what the program is about.
void drawReceipts(QPainter &p, const QPointF &origin)
{
    p.save();
    // Moving before turning makes the slip rotate about its own top left corner; in the other
    // order the offset itself would be rotated.
    p.translate(origin);
    p.rotate(-7);
    const QColor line(255, 255, 255, 70);
    const QColor fill(255, 255, 255, 22);
    QPainterPath slip;
    const qreal w = 150, h = 120;
    slip.moveTo(0, 0);
    slip.lineTo(w, 0);
    slip.lineTo(w, h);
    // Goes along the bottom from right to left in ten steps of 15, each point in the middle of its
    // step: x 142.5 at y 126, then 127.5 at 120, and so on to 7.5. The outline arrives here at the
    // bottom right corner, so the direction matters.
    for (int i = 0; i < 10; ++i)   // torn edge
        slip.lineTo(w - (i + 0.5) * w / 10, h + (i % 2 == 0 ? 6 : 0));
    slip.lineTo(0, h);
    slip.closeSubpath();
    p.setPen(QPen(line, 1.2));
    p.setBrush(fill);
    p.drawPath(slip);
    p.setPen(QPen(QColor(255, 255, 255, 90), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 20), QPointF(90, 20));
    p.setPen(QPen(line, 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        // Four rows at y 42, 58, 74 and 90, each with a long stroke and a short one to its right.
        const qreal y = 42 + i * 16;
        p.drawLine(QPointF(16, y), QPointF(86, y));
        p.drawLine(QPointF(104, y), QPointF(134, y));
    }
    p.restore();

    // Coins.
    p.save();
    // The restore above undid the rotation, so the coins stand upright. 172 puts them to the right
    // of the slip, which is 150 wide.
    p.translate(origin + QPointF(172, 66));
    for (int i = 0; i < 4; ++i) {
        // Stacked from the bottom up, with y 40, 29, 18 and 7. The faces are 24 high but only 11
        // apart, so each coin has to be drawn after the one it lies on.
        const QRectF top(0, 40 - i * 11, 74, 24);
        QPainterPath side;   // the coin's edge below its face
        side.moveTo(top.left(), top.center().y());
        side.lineTo(top.left(), top.center().y() + 7);
        // Qt's angles run counter-clockwise from three o'clock, so 180 degrees from 180 follows
        // the lower half from left to right.
        side.arcTo(top.translated(0, 7), 180, 180);
        side.lineTo(top.right(), top.center().y());
        side.closeSubpath();
        p.setPen(QPen(QColor(242, 177, 52, 150), 1.2));
        p.setBrush(QColor(190, 130, 30, 120));
        p.drawPath(side);
        p.setBrush(QColor(242, 177, 52, 150));
        p.drawEllipse(top);
    }
    p.setPen(QColor(255, 255, 255, 220));
    QFont f = p.font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.1);
    p.setFont(f);
    // The same rectangle as the last coin's face, at y 7, so the sign sits on the top coin.
    p.drawText(QRectF(0, 40 - 3 * 11, 74, 24), Qt::AlignCenter, QStringLiteral("₫"));
    p.restore();
}

} // namespace

QPixmap updatePicture(int size, bool boxed)
{
    const qreal dpr = qApp->devicePixelRatio();
    // Allocated in device pixels but painted in logical ones: size 32 at a ratio of 2 gives 64 by
    // 64 pixels, while the code below still works in 32. The ratio has to be set before the
    // painter is opened.
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    // A new pixmap starts with undefined contents, so it has to be cleared before anything partly
    // transparent is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF r(1, 1, size - 2, size - 2);
    if (boxed) {
        p.setPen(QPen(kGold.darker(130), 1.5));
        p.setBrush(kGold);
        p.drawRoundedRect(r, 5, 5);
        // Shrinks the disc so that the box shows as a border around it.
        r.adjust(4, 4, -4, -4);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(boxed ? QColor(Qt::white) : kTeal);
    p.drawEllipse(r);
    const QColor arrow = boxed ? kNavy : QColor(Qt::white);
    const QRectF arc = r.adjusted(r.width() * 0.25, r.height() * 0.25, -r.width() * 0.25, -r.height() * 0.25);
    p.setPen(QPen(arrow, qMax(1.5, size / 12.0), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree: from twelve o'clock, 270 degrees counter-clockwise
    // round to three o'clock. The gap is the upper right quarter.
    p.drawArc(arc, 90 * 16, 270 * 16);
    QPainterPath head;
    const QPointF tip(arc.center().x(), arc.top());
    // The head sits at the arc's start at the top and points right into the gap, which makes the
    // arrow read as clockwise.
    head.moveTo(tip + QPointF(arc.width() * 0.38, 0));
    head.lineTo(tip + QPointF(-arc.width() * 0.02, -arc.height() * 0.34));
    head.lineTo(tip + QPointF(-arc.width() * 0.02, arc.height() * 0.34));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(arrow);
    p.drawPath(head);
    return pm;
}

void paintStartBackground(QPainter &p, const QRect &form, int margin, const QRect &card, const QFont &font)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(form, kNavy);

    // Image1: the background picture, inside the frame.
    const QRect image = form.adjusted(margin, margin, -margin, -margin);
    QLinearGradient sky(image.topLeft(), image.bottomRight());
    sky.setColorAt(0, kBlue);
    sky.setColorAt(0.65, QColor(0x16, 0x63, 0x74));
    sky.setColorAt(1, kTeal);
    p.fillRect(image, sky);
    p.save();
    // The discs reach past the picture's edges, and the clip keeps them off the frame.
    p.setClipRect(image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawEllipse(QPointF(image.left() + 80, image.bottom() + 40), 230, 230);
    p.drawEllipse(QPointF(image.left() + 430, image.top() - 60), 170, 170);
    p.setBrush(QColor(255, 255, 255, 9));
    p.drawEllipse(QPointF(image.left() + 360, image.bottom() - 20), 120, 120);
    p.restore();
    drawReceipts(p, QPointF(image.left() + 40, image.top() + 150));

    // The emblem, titles and gold line use fixed painter coordinates, so they don't follow a
    // change of form or margin as the picture and the receipt do.
    drawEmblem(p, QRectF(38, 42, 76, 76));
    p.setPen(Qt::white);
    QFont big = font;
    big.setPointSizeF(font.pointSizeF() * 2.6);
    big.setBold(true);
    big.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(big);
    p.drawText(QRect(128, 44, 330, 46), Qt::AlignLeft | Qt::AlignVCenter, ProductCode.toUpper());
    QFont sub = font;
    sub.setPointSizeF(font.pointSizeF() * 1.1);
    p.setFont(sub);
    p.setPen(QColor(0xe3, 0xef, 0xf5));
    p.drawText(QRect(130, 90, 340, 24), Qt::AlignLeft | Qt::AlignVCenter, AppTitleNormal());
    p.setPen(QPen(kGold, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(132, 126), QPointF(220, 126));

    // The log-in card.
    p.setPen(Qt::NoPen);
    // A translucent copy of the card, 3 pixels lower, serves as its shadow and has to be drawn
    // before it.
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(QRectF(card).translated(0, 3), 10, 10);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(card), 10, 10);
    p.setBrush(kGold);
    // Placed relative to the card, so this line moves along with it.
    p.drawRoundedRect(QRectF(card.left() + 24, card.top() + 62, 46, 3), 1.5, 1.5);
}

} // namespace core
