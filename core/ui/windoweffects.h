#pragma once

#include <QObject>
#include <QString>

#include "core/photos.h"

class QLabel;
class QWidget;

namespace core {

class Config;

// ---- Translucent windows ----------------------------------------------------------------------------------

// Sets the window's opacity to alpha / 255. Returns 0 when done, 1 for an alpha outside 0-255 (nothing
// changed), 2 when there is no window to change.
int SetTransparency(QWidget *window, int alpha);
// Load and mouse-down: alpha 200. Activation: fades in from 200 to 250, letting events run between steps.
// Unload and deactivation do nothing.
void TransLoad(QWidget *form);
void TransMouseDown(QWidget *form);
void TransActivate(QWidget *form);
void TransUnload(QWidget *form);
void TransDeactivate(QWidget *form);

// Binds the hooks above to a dialog's own events (show, activation, mouse press). The filter is a child of
// the form and goes with it.
class TranslucentWindow final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TranslucentWindow)

public:
    explicit TranslucentWindow(QWidget *form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_form;
    bool m_fading = false;
};

// With the left button held, lets the window manager move the borderless form with the mouse; other
// buttons do nothing. Returns true when a move was started.
bool DragForm(QWidget *form, Qt::MouseButtons buttons);

// Fades the window out (alpha down by step every delayMs milliseconds, letting events run) and closes it.
void CloseFormFaded(QWidget *form, int step = 10, int delayMs = 5);

// Places a pop-up window just below the anchor control (kept on the anchor's screen), before it is shown.
void ShowPopupAt(QWidget *popup, QWidget *anchor);

// ---- Photos -----------------------------------------------------------------------------------------------

// Shows the picture at path in the label, scaled into it; "" or a file that cannot be read clears it.
// True when a picture was loaded.
bool LoadPicture(QLabel *image, const QString &path);
// The person's photo (12-character code: student, else staff); the label's "tag" property becomes
// path + 12 blanks + code.
bool LoadAnh(QLabel *image, const QString &code, const Config *config, const PhotoLookups &lookups = {});
// The staff photo; the "tag" property becomes the path.
bool LoadAnhGV(QLabel *image, const QString &staffCode, const Config *config);
// The main window's photo frame: clears the picture, loads the person's photo, shows the frame only when a
// picture was loaded, and leaves the image visible and stretched.
bool ShowAnh(QWidget *frame, QLabel *image, const QString &code, const Config *config,
             const PhotoLookups &lookups = {});

} // namespace core
