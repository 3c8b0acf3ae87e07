/*
 * Grabs a widget as a pixmap and hands it to the application's clipboard; a null widget or picture
 * changes nothing there.
 */
#include "grid/ui/clipboardpicture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPixmap>
#include <QWidget>

namespace grid {

void CopyPicToClipboard(QWidget *widget)
{
    if (!widget || widget->width() <= 0 || widget->height() <= 0)
        return;
    const QPixmap picture = widget->grab();
    if (picture.isNull())
        return;
    QGuiApplication::clipboard()->setPixmap(picture);
}

} // namespace grid
