#pragma once

class QSize;
class QWidget;

namespace core {

// Moves a window of its own so that it stands centred over the area (a main window's client area, a window), as
// far inside the area's screen as it fits. A null area or window is left alone.
void centreOver(QWidget *window, const QWidget *area);

// Gives a window of its own the wanted size, no larger than the part of the area its screen shows, the window's
// frame included (a title bar and borders are counted before the window has one), nor smaller than its least
// size, and centres it over the area.
void fitOver(QWidget *window, const QWidget *area, const QSize &wanted);

} // namespace core
