#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include "core/displayoptions.h"
#include "core/utility.h"

class QWidget;

namespace core {

// Fonts between the settings form and Qt.
QFont toQFont(const FontSpec &spec);
FontSpec toFontSpec(const QFont &font);

// "<label>|<patterns>" pairs joined by "|" ("Picture|*.gif;*.bmp;*.jpg") as Qt name filters
// ("Picture (*.gif *.bmp *.jpg)"). A label that already ends in a pattern list in brackets gets the pair's
// patterns there instead.
QStringList QtFileFilters(const QString &filter);

// The open (or, with save, the save) dialog: filters as above with filterIndex counted from 1; initialName is
// a suggested file name or only an extension (".xml"), which then becomes the default suffix. Returns the
// chosen path, "" when the user cancels.
QString ShowFileDialog(QWidget *owner, const QString &title, const QString &filter, int filterIndex,
                       const QString &initialName, const QString &initialFolder, bool save);

// The font dialog preset from the font (size rounded to a whole number). On OK the family, size, bold and
// italic are copied back and the result is true; on cancel the font stays as it was.
bool ShowFontDialog(QWidget *owner, QFont &font);
bool ShowFontDialog(QWidget *owner, FontSpec &font);

// A balloon tip below the target control: title in bold above the text, light yellow background, blue text.
// One tip is shown at a time; it goes when clicked or after a while. An empty text shows nothing and leaves
// a tip already shown as it is.
void ShowBalloonTip(QWidget *target, QWidget *owner, const QString &text, const QString &title);
// The tip now shown, if any (for the windows' tests).
QWidget *currentBalloonTip();

// The clipboard's text without any NUL character; "" when it holds no text.
QString GetClipboardText(QWidget *owner = nullptr);

// Gives the control the keyboard focus and selects its whole text (line edits, editable combo boxes, spin
// boxes, text edits). A null control is left alone.
void SetFocusSelect(QWidget *control);

// True when the platform reports an online network; when it cannot tell, true when a non-loopback interface
// is up with an address.
bool IsInternetConnected();

// Opens web addresses and documents with the desktop, and starts programs given with parameters.
class DesktopShellSink final : public ShellSink
{
public:
    bool shellOpen(const QString &file, const QString &parameters, const QString &directory) override;
};

} // namespace core
