/*
 * Gives the windows their desktop services: file and font dialogs, a balloon tip, clipboard text,
 * focus handling, a connectivity test and a way to open files and addresses. The helpers are
 * largely independent of each other. The FontSpec form of ShowFontDialog converts to QFont, runs
 * the QFont form and converts back. The balloon functions share one guarded pointer, which is how
 * a new tip finds and closes the previous one.
 */
#include "core/ui/dialogs.h"

#include <cmath>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

namespace core {

namespace {

// The balloon: a frameless tip window that closes when clicked.
class BalloonTip final : public QLabel
{
public:
    explicit BalloonTip(QWidget *parent)
        : QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint)
    {
        // Closing also deletes the tip, whether by click, by timer or by a newer tip, and that is
        // what clears the pointer kept by balloon().
        setAttribute(Qt::WA_DeleteOnClose);
        setTextFormat(Qt::RichText);
        setWordWrap(true);
        setMaximumWidth(360);
        setMargin(6);
        // 0xC0FFFF and 0xFF0000 in blue-green-red order.
        setStyleSheet(QStringLiteral("QLabel { background-color: #FFFFC0; color: #0000FF; "
                                     "border: 1px solid #808080; }"));
        // One shot of 15000 ms, so a tip nobody clicks closes after 15 seconds. The countdown
        // starts with restart(), not with construction.
        m_timer.setSingleShot(true);
        m_timer.setInterval(15000);
        QObject::connect(&m_timer, &QTimer::timeout, this, &QWidget::close);
    }
    void restart() { m_timer.start(); }

protected:
    void mousePressEvent(QMouseEvent *) override { close(); }

private:
    QTimer m_timer;
};

// Holds the one current tip. A QPointer turns null when its widget is destroyed, so a tip that
// closed itself or went down with its parent window leaves no dangling pointer. It is returned by
// reference so that ShowBalloonTip can replace it.
QPointer<BalloonTip> &balloon()
{
    static QPointer<BalloonTip> tip;
    return tip;
}

QString htmlLines(const QString &text)
{
    // Escaping has to come before the line breaks are put in; the other way round the <br> tags
    // would be escaped and shown as text.
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

bool anyInterfaceUp()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        // Loopback is left out because it is normally up even on a machine without a network.
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack) && !iface.addressEntries().isEmpty())
            return true;
    }
    return false;
}

} // namespace

QFont toQFont(const FontSpec &spec)
{
    QFont font(spec.family);
    // Qt accepts only point sizes above zero, so a spec without one keeps the default size.
    if (spec.size > 0)
        font.setPointSizeF(spec.size);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    return font;
}

FontSpec toFontSpec(const QFont &font)
{
    // pointSizeF is -1 for a font sized in pixels; 9 then stands in, so the spec gets a usable
    // size.
    return {font.family(), font.pointSizeF() > 0 ? font.pointSizeF() : 9, font.bold(), font.italic()};
}

// Walks the parts two at a time, label then patterns. "Text (*.txt)|*.txt; *.log" gives the label
// "Text (*.txt)" and the patterns "*.txt" and "*.log"; the bracket is cut from the label and the
// result is "Text (*.txt *.log)". A label with no patterns after it gets "*", and a pair with both
// halves empty is dropped.
QStringList QtFileFilters(const QString &filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString label = parts.at(i).trimmed();
        QStringList patterns = i + 1 < parts.size() ? parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)
                                                    : QStringList();
        for (QString &p : patterns)
            p = p.trimmed();
        patterns.removeAll(QString());
        if (label.isEmpty() && patterns.isEmpty())
            continue;
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        // Qt takes the patterns from the brackets at the end of a name filter, so a list already
        // in the label has to go before the real one is added.
        const qsizetype open = label.lastIndexOf(QLatin1Char('('));
        if (label.endsWith(QLatin1Char(')')) && open >= 0)
            label = label.left(open).trimmed();
        out << (label.isEmpty() ? QString() : label + QLatin1Char(' ')) + QLatin1Char('(')
                + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

QString ShowFileDialog(QWidget *owner, const QString &title, const QString &filter, int filterIndex,
                       const QString &initialName, const QString &initialFolder, bool save)
{
    QFileDialog dialog(owner, title, initialFolder);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = QtFileFilters(filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The index counts from 1 and is clamped: with three filters, 0 selects the first and 9
        // the third.
        dialog.selectNameFilter(filters.at(qBound(1, filterIndex, int(filters.size())) - 1));
    }
    // ".xml" suggests no name and only sets the suffix "xml", which the dialog adds to a name
    // typed without one.
    if (initialName.startsWith(QLatin1Char('.'))) {
        dialog.setDefaultSuffix(initialName.mid(1));
    } else if (!initialName.isEmpty()) {
        dialog.selectFile(initialName);
        // A full name such as "report.xml" is preselected and also supplies the default suffix.
        const QString suffix = QFileInfo(initialName).suffix();
        if (!suffix.isEmpty())
            dialog.setDefaultSuffix(suffix);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

bool ShowFontDialog(QWidget *owner, QFont &font)
{
    QFont initial(font.family());
    // Rounds to a whole size of at least 1, so 9.75 opens as 10. The dialog works on this copy,
    // which is why a cancel leaves the caller's font untouched.
    initial.setPointSize(qMax(1, int(std::lround(font.pointSizeF() > 0 ? font.pointSizeF() : 9))));
    initial.setBold(font.bold());
    initial.setItalic(font.italic());
    QFontDialog dialog(initial, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QFont chosen = dialog.selectedFont();
    font.setFamily(chosen.family());
    if (chosen.pointSizeF() > 0)
        font.setPointSizeF(chosen.pointSizeF());
    font.setBold(chosen.bold());
    font.setItalic(chosen.italic());
    return true;
}

bool ShowFontDialog(QWidget *owner, FontSpec &font)
{
    QFont f = toQFont(font);
    if (!ShowFontDialog(owner, f))
        return false;
    font = toFontSpec(f);
    return true;
}

void ShowBalloonTip(QWidget *target, QWidget *owner, const QString &text, const QString &title)
{
    if (text.isEmpty())
        return;
    // A reference, so the assignment below updates the shared pointer. The old tip is closed first
    // and deletes itself, which keeps two tips from being shown together.
    QPointer<BalloonTip> &tip = balloon();
    if (tip)
        tip->close();
    QWidget *parent = owner ? owner->window() : (target ? target->window() : nullptr);
    tip = new BalloonTip(parent);
    QString html;
    if (!title.isEmpty())
        html = QStringLiteral("<b>") + htmlLines(title) + QStringLiteral("</b><br>");
    tip->setText(html + htmlLines(text));
    // The size has to be settled before the position, because the clamping below uses the tip's
    // width and height.
    tip->adjustSize();
    // Starts a quarter of the way along the target's bottom edge; without a target, at the top
    // left corner of the parent window.
    QPoint at = target ? target->mapToGlobal(QPoint(target->width() / 4, target->height()))
                       : (parent ? parent->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0));
    if (const QScreen *screen = target ? target->screen() : nullptr) {
        const QRect area = screen->availableGeometry();
        // Keeps the tip on the target's screen: with an area from 0 to 1919 and a tip 360 wide, x
        // is at most 1559. The inner qMax stops the upper limit from falling below the lower one
        // when the tip is larger than the area.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - tip->width())));
        at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - tip->height())));
    }
    tip->move(at);
    tip->show();
    tip->restart();
}

QWidget *currentBalloonTip()
{
    return balloon().data();
}

QString GetClipboardText(QWidget *)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return {};
    QString text = clipboard->text();
    text.remove(QChar(0));
    return text;
}

void SetFocusSelect(QWidget *control)
{
    if (!control)
        return;
    control->setFocus(Qt::OtherFocusReason);
    // Only the text is selected by type; a control of another kind, or a combo box without a line
    // edit, just gets the focus.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->selectAll();
    else if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(control))
        spin->selectAll();
    else if (auto *text = qobject_cast<QTextEdit *>(control))
        text->selectAll();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        plain->selectAll();
}

bool IsInternetConnected()
{
    // Only a clear Online or Disconnected settles the question. A missing backend, or an answer
    // such as Local, Site or Unknown, falls through to the interface check.
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        if (const QNetworkInformation *info = QNetworkInformation::instance()) {
            switch (info->reachability()) {
            case QNetworkInformation::Reachability::Online:
                return true;
            case QNetworkInformation::Reachability::Disconnected:
                return false;
            default:
                break;
            }
        }
    }
    return anyInterfaceUp();
}

// Tries the kinds in order: text that looks like a web or mail address, then an existing program,
// then any other existing path. The address test comes first because such text would fail the
// exists() check. The parameters are used only when a program is started.
bool DesktopShellSink::shellOpen(const QString &file, const QString &parameters, const QString &directory)
{
    if (file.isEmpty())
        return false;
    if (file.contains(QStringLiteral("://")) || file.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive)
        || file.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
        return QDesktopServices::openUrl(QUrl::fromUserInput(file));
    // The directory matters only for a relative name; absoluteFilePath returns an absolute one
    // unchanged.
    const QFileInfo info(directory.isEmpty() ? file : QDir(directory).absoluteFilePath(file));
    if (!info.exists())
        return false;
    // isFile is needed because folders can count as executable too. A program started without a
    // directory runs in its own folder.
    if (info.isFile() && info.isExecutable())
        return QProcess::startDetached(info.absoluteFilePath(), QProcess::splitCommand(parameters),
                                       directory.isEmpty() ? info.absolutePath() : directory);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

} // namespace core
