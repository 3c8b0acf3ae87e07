#include "core/ui/windowplace.h"

#include <algorithm>

#include <QScreen>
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
        frame.moveLeft(std::max(room.left(), std::min(frame.left(), room.right() + 1 - frame.width())));
        frame.moveTop(std::max(room.top(), std::min(frame.top(), room.bottom() + 1 - frame.height())));
    }
    window->move(frame.topLeft());
}

} // namespace core
