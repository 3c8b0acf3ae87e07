#pragma once

#include <QPixmap>
#include <QRect>

class QFont;
class QPainter;

namespace core {

// The update picture: a round arrow on a disc; boxed, the same picture in a box that asks for attention.
QPixmap updatePicture(int size, bool boxed);

// The start form's background: the frame, the picture margin pixels inside it (a gradient with the emblem, the
// product's name and a receipt with coins) and the white card that holds the log-in controls.
void paintStartBackground(QPainter &p, const QRect &form, int margin, const QRect &card, const QFont &font);

} // namespace core
