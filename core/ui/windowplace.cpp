/*
 * Positions windows in global screen coordinates. fitOver settles the size first, leaving room for
 * the frame, then calls centreOver. That step reads the frame again, centres it and pulls it back
 * inside the screen's available area.
 */
#include "core/ui/windowplace.h"

#include <algorithm>

#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace core {

void centreOver(QWidget *window, const QWidget *area)
{
    if (!window || !area)
        return;
    const QRect target(area->mapToGlobal(QPoint(0, 0)), area->size());
    QRect frame = window->frameGeometry();
    frame.moveCenter(target.center());
    if (const QScreen *screen = area->screen()) {
        const QRect room = screen->availableGeometry();
        // The outer max wins, so a frame wider than the room starts at its left edge. With a room
        // 1920 wide from 0 and a frame of 300, left stays within 0 to 1620.
        frame.moveLeft(std::max(room.left(), std::min(frame.left(), room.right() + 1 - frame.width())));
        frame.moveTop(std::max(room.top(), std::min(frame.top(), room.bottom() + 1 - frame.height())));
    }
    window->move(frame.topLeft());
}

void fitOver(QWidget *window, const QWidget *area, const QSize &wanted)
{
    if (!window || !area)
        return;
    QSize frame = (window->frameGeometry().size() - window->geometry().size()).expandedTo(QSize(0, 0));
    if (frame.isNull()) {
        const int border = 2 * std::max(4, window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
        frame = QSize(border, border + std::max(24, window->style()->pixelMetric(QStyle::PM_TitleBarHeight)));
    }
    // The part of the area its screen shows: a main window larger than its screen shows only so much.
    QRect room(area->mapToGlobal(QPoint(0, 0)), area->size());
    if (const QScreen *screen = area->screen(); screen && room.intersects(screen->availableGeometry()))
        room &= screen->availableGeometry();
    // The minimum size hint is applied last, so it wins when the room is smaller.
    window->resize(wanted.boundedTo(room.size() - frame).expandedTo(window->minimumSizeHint()));
    centreOver(window, area);
}

} // namespace core
