#pragma once

class QWidget;

namespace core {

// Moves a window of its own so that it stands centred over the area (a main window's client area, a window), as
// far inside the area's screen as it fits. A null area or window is left alone.
void centreOver(QWidget *window, const QWidget *area);

} // namespace core
