/*
 * Provides opacity fades, dragging, popup placement and picture loading for forms.
 * TranslucentWindow turns a form's events into the Trans calls: shown at alpha 200, it rises to
 * 250 on activation and drops back to 200 on a mouse press. Both fades let events run between
 * steps, so they hold the form in a QPointer and stop once it is gone. The picture functions pass
 * through LoadPicture, which empties the label first, so a failed load leaves no earlier picture
 * standing.
 */
#include "core/ui/windoweffects.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include "core/utility.h"

namespace core {

namespace {

// On the scale of 0 to 255, 200 is about 78 percent opacity and 250 about 98, so a form faded in
// stays just short of opaque.
constexpr int kTranslucent = 200;
constexpr int kFadedIn = 250;

} // namespace

// Returns 0 when set, 1 for an alpha out of range and 2 for no window; the range is tested first.
// Opacity belongs to top-level windows, so a child widget changes the window it sits in.
int SetTransparency(QWidget *window, int alpha)
{
    if (alpha < 0 || alpha > 255)
        return 1;
    if (!window)
        return 2;
    window->window()->setWindowOpacity(alpha / 255.0);
    return 0;
}

void TransLoad(QWidget *form)
{
    SetTransparency(form, kTranslucent);
}

void TransMouseDown(QWidget *form)
{
    SetTransparency(form, kTranslucent);
}

// Takes 51 steps from 200 to 250 and pauses at the multiples of 5, eleven times in all. It returns
// only when the fade is done or the form is gone.
void TransActivate(QWidget *form)
{
    QPointer<QWidget> guard(form);
    for (int alpha = kTranslucent; alpha <= kFadedIn; ++alpha) {
        QCoreApplication::processEvents();
        if (alpha % 5 == 0)
            UtilityObject::Pause(1);
        // The form may have been closed while events ran.
        if (!guard)
            return;
        SetTransparency(guard, alpha);
    }
}

void TransUnload(QWidget *)
{
}

void TransDeactivate(QWidget *)
{
}

// The form becomes the parent and so deletes this object with itself; it must not be null.
TranslucentWindow::TranslucentWindow(QWidget *form)
    : QObject(form)
    , m_form(form)
{
    form->installEventFilter(this);
}

bool TranslucentWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form) {
        switch (event->type()) {
        case QEvent::Show:
            TransLoad(m_form);
            break;
        case QEvent::WindowActivate:
            // The fade lets events run; a second activation meanwhile does not start another.
            if (!m_fading) {
                m_fading = true;
                TransActivate(m_form);
                m_fading = false;
            }
            break;
        case QEvent::MouseButtonPress:
            TransMouseDown(m_form);
            break;
        case QEvent::WindowDeactivate:
            TransDeactivate(m_form);
            break;
        case QEvent::Close:
            TransUnload(m_form);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// True only when the window manager has taken over the move; on false the caller has to move the
// form. The left button must be down alone, and a form without a native window yet gives false.
bool DragForm(QWidget *form, Qt::MouseButtons buttons)
{
    if (!form || !(buttons & Qt::LeftButton) || (buttons & ~Qt::MouseButtons(Qt::LeftButton)))
        return false;
    QWindow *handle = form->window()->windowHandle();
    return handle && handle->startSystemMove();
}

void CloseFormFaded(QWidget *form, int step, int delayMs)
{
    QPointer<QWidget> guard(form);
    if (!guard)
        return;
    // A step of 0 or less would never bring alpha down to the end of the loop, so at least 1 is
    // used.
    const int by = qMax(step, 1);
    // Starts from the current opacity to avoid a jump: from 255 with a step of 10 it runs 245, 235
    // and so on to 5, then the form closes.
    for (int alpha = int(guard->window()->windowOpacity() * 255) - by; alpha > 0; alpha -= by) {
        SetTransparency(guard, alpha);
        QDeadlineTimer wait(qMax(delayMs, 0));
        while (!wait.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            // Keeps the wait from using a whole processor when no events arrive.
            QThread::msleep(1);
        }
        if (!guard)
            return;
    }
    guard->window()->close();
}

// Sizes and places the popup but does not show it; that is left to the caller.
void ShowPopupAt(QWidget *popup, QWidget *anchor)
{
    if (!popup || !anchor)
        return;
    popup->adjustSize();
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
    if (const QScreen *screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // Flips the popup above the anchor when it would pass the bottom: with the area ending at
        // 1079, an anchor at 1000 of height 30 and a popup of 200, 1030 + 200 is too low, so it
        // goes to 800.
        if (at.y() + popup->height() > area.bottom())
            at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - popup->height());
        // The inner qMax keeps the upper bound from falling below the lower one when the popup is
        // wider than the screen; it then starts at the left edge.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - popup->width())));
        at.setY(qMax(at.y(), area.top()));
    }
    popup->move(at);
}

bool LoadPicture(QLabel *image, const QString &path)
{
    if (!image)
        return false;
    image->clear();
    if (path.isEmpty())
        return false;
    QImageReader reader(path);
    // Applies the orientation stored in the image file, so a photo taken with the camera turned
    // appears upright.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        return false;
    image->setPixmap(QPixmap::fromImage(picture));
    image->setScaledContents(true);
    return true;
}

bool LoadAnh(QLabel *image, const QString &code, const Config *config, const PhotoLookups &lookups)
{
    if (!image)
        return false;
    const PhotoSource source = LoadAnhSource(config, code, lookups);
    // The tag is set before loading and stays even when the picture cannot be read.
    image->setProperty("tag", source.tag);
    return LoadPicture(image, source.path);
}

bool LoadAnhGV(QLabel *image, const QString &staffCode, const Config *config)
{
    if (!image)
        return false;
    const PhotoSource source = LoadAnhGVSource(config, staffCode);
    image->setProperty("tag", source.tag);
    return LoadPicture(image, source.path);
}

bool ShowAnh(QWidget *frame, QLabel *image, const QString &code, const Config *config,
             const PhotoLookups &lookups)
{
    if (!image)
        return false;
    image->clear();
    const bool loaded = LoadAnh(image, code, config, lookups);
    // The frame follows the result, while the label is made visible either way.
    if (frame)
        frame->setVisible(loaded);
    image->setScaledContents(true);
    image->setVisible(true);
    return loaded;
}

} // namespace core
