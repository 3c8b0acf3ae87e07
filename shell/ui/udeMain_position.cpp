#include "shell/ui/udeMain.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>

#include "core/activitylog.h"
#include "core/messages.h"
#include "shell/ui/mainstart.h"
#include "shell/ui/rightpane.h"

namespace shell {

namespace {

const QString kPosition = QStringLiteral("Position");

QString shownText(bool shown)
{
    return shown ? QStringLiteral("0") : QStringLiteral("-1");
}

// A stored number read as the system reads numbers: its leading digits, 0 when there are none.
int leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t.at(end) == QLatin1Char('-') || t.at(end) == QLatin1Char('+')))
        ++end;
    while (end < t.size() && t.at(end).isDigit())
        ++end;
    return t.left(end).toInt();
}

} // namespace

void udeMain::SavePosition(bool save)
{
    if (save) {
        const QRect normal = normalGeometry();
        const QRect g = (isMaximized() || isMinimized()) && normal.isValid() ? normal : geometry();
        const int state = isMinimized() ? 1 : (isMaximized() ? 2 : 0);
        const int leftWidth = leftPaneShown() && m_left->isVisible() && m_left->width() >= leastLeftWidth()
            ? m_left->width()
            : m_leftWidth;
        const QList<QPair<QString, QString>> values {
            {QStringLiteral("top"), QString::number(toTwips(g.y()))},
            {QStringLiteral("left"), QString::number(toTwips(g.x()))},
            {QStringLiteral("width"), QString::number(toTwips(g.width()))},
            {QStringLiteral("height"), QString::number(toTwips(g.height()))},
            {QStringLiteral("state"), QString::number(state)},
            {QStringLiteral("leftpan"), shownText(leftPaneShown())},
            {QStringLiteral("Rightpan"), shownText(!m_right->isHidden())},
            {QStringLiteral("pleft"), QString::number(toTwips(leftWidth))},
            {QStringLiteral("Tuyensinh"), QStringLiteral("0")},
        };
        for (const auto &[key, value] : values)
            (void)m_ini.save(kPosition, key, value);
        return;
    }

    const QString state = m_ini.read(kPosition, QStringLiteral("state"));
    if (state.isEmpty()) {
        // First start on this workstation: use the whole screen (the geometry serves where no window
        // manager maximises).
        if (QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        setWindowState(Qt::WindowMaximized);
    } else {
        const int s = leadingNumber(state);
        if (s == 1) {
            setWindowState(Qt::WindowMinimized);
        } else if (s != 0) {
            setWindowState(Qt::WindowMaximized);
        } else {
            setWindowState(Qt::WindowNoState);
            const int left = toPixels(leadingNumber(m_ini.read(kPosition, QStringLiteral("left"), QStringLiteral("0"))));
            const int top = toPixels(leadingNumber(m_ini.read(kPosition, QStringLiteral("top"), QStringLiteral("0"))));
            const int width
                = toPixels(leadingNumber(m_ini.read(kPosition, QStringLiteral("width"), QStringLiteral("12000"))));
            const int height
                = toPixels(leadingNumber(m_ini.read(kPosition, QStringLiteral("height"), QStringLiteral("9000"))));
            setGeometry(left, top, qMax(width, minimumWidth()), qMax(height, minimumHeight()));
        }
    }
    const int pleft = toPixels(leadingNumber(m_ini.read(kPosition, QStringLiteral("pleft"), QStringLiteral("4275"))));
    // A collapsed width saved by an older run is not restored.
    if (pleft >= leastLeftWidth())
        m_leftWidth = pleft;
    setLeftPaneShown(leadingNumber(m_ini.read(kPosition, QStringLiteral("leftpan"), QStringLiteral("1"))) == 0);
    m_right->setVisible(leadingNumber(m_ini.read(kPosition, QStringLiteral("Rightpan"), QStringLiteral("1"))) == 0);
}

void udeMain::closeEvent(QCloseEvent *event)
{
    // The exit path never cancels the close and runs once, however the close was asked for.
    if (!m_exitDone) {
        m_exitDone = true;
        runExit();
    }
    event->accept();
}

void udeMain::runExit()
{
    const QString section = QStringLiteral("Option");
    // No backup hook, no backup: the setting is passed over rather than answered as if a copy were made.
    const bool automatic
        = m_ini.read(section, QStringLiteral("pathbackupAuto"), QStringLiteral("0")) == QStringLiteral("1");
    if (m_ctx.backup && automatic) {
        const QString folder = m_ini.read(section, QStringLiteral("pathbackup"));
        if (folder.isEmpty()) {
            // The window closes all the same: the remaining steps still run, so the account is not left
            // marked as logged in.
            core::ShowError(QStringLiteral("Phải chọn đường dẫn lưu trữ CSDL trong Tuỳ chọn hệ thống"));
        } else {
            const core::Status saved = m_ctx.backup(folder);
            if (!saved.ok())
                core::ShowError(saved.error().message);
        }
    }
    (void)m_ctx.log.GhiGiamSat(QStringLiteral("Kết thúc chương trình"));
    m_rightPane->saveNote();
    UnloadAllChild();
    SavePosition(true);
    const QString stamp = m_ctx.log.GetServerTime().valueOr(QString());
    (void)m_config.SaveConfigShared(QStringLiteral("BatDau") + m_ctx.user.account, QStringLiteral("0"), stamp);
}

} // namespace shell
