/*
 * Shows one notice with its installer path and checksum, lets an administrator publish it and
 * other users mark it seen, and runs the update from it. Load() must follow construction: it fills
 * the boxes and shows or hides the controls by role. Publishing and marking seen write to the
 * database, log the button and close the window, or show the error and stay open. The update runs
 * in two steps with a question between them, reporting back through hooks into the log box and a
 * download window. The command registered at the end keeps a single window and brings it forward
 * when called again.
 */
#include "shell/ui/frmthongbao.h"

#include <memory>

#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>

#include "core/activitylog.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/messages.h"
#include "core/ui/windowplace.h"
#include "shell/commandregistry.h"
#include "shell/notices.h"
#include "shell/packageinstall.h"
#include "shell/ui/frmDnLoad.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/udeMain.h"
#include "shell/updatedownload.h"

namespace shell {

// The user is kept as a copy, so the role stays as it was when the window opened. The default quit
// is queued: the windows close from the event loop, after update() has returned, and not while its
// local variables and hooks are still in use.
frmthongbao::frmthongbao(core::Database &db, core::ActivityLog &log, const core::CurrentUser &user, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_db(db)
    , m_log(log)
    , m_user(user)
    , m_launch([](const QString &file) { return QProcess::startDetached(file, {}); })
    , m_quit([] { QMetaObject::invokeMethod(qApp, &QApplication::closeAllWindows, Qt::QueuedConnection); })
{
    setObjectName(QStringLiteral("frmthongbao"));
    setWindowTitle(QStringLiteral("Thông báo"));
    resize(560, 420);
    buildControls();
}

void frmthongbao::setPackageInstallers(std::function<QString(const QString &)> find,
                                       std::function<int(const PackageInstaller &)> run)
{
    // Without this call both functions stay empty, and update() hands them on empty.
    m_findProgram = std::move(find);
    m_runInstaller = std::move(run);
}

void frmthongbao::buildControls()
{
    auto *grid = new QGridLayout(this);
    m_editor = new QTextEdit(this);
    m_editor->setObjectName(QStringLiteral("lblTB"));
    m_editor->setAcceptRichText(false);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("lblnoiDung"));
    m_notice->setWordWrap(true);
    m_notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Markup typed into a notice is shown as typed, not rendered.
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setFrameShape(QFrame::StyledPanel);
    m_notice->setMinimumHeight(160);
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("txtPath"));
    m_sumLabel = new QLabel(QStringLiteral("SHA-256:"), this);
    m_sum = new QLineEdit(this);
    m_sum->setObjectName(QStringLiteral("txtSha"));
    m_sum->setPlaceholderText(QStringLiteral("Để trống với file trên mạng nội bộ: tính từ file"));
    m_logBox = new QPlainTextEdit(this);
    m_logBox->setObjectName(QStringLiteral("Text3"));
    m_logBox->setReadOnly(true);
    m_logBox->setMaximumHeight(110);
    m_logClose = new QPushButton(QStringLiteral("x"), this);
    m_logClose->setObjectName(QStringLiteral("butClose"));
    m_logClose->setFixedSize(20, 20);

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    m_publish = button("bmButton4", QStringLiteral("Gửi thông báo"));
    m_seen = button("bmButton2", QStringLiteral("Đã xem"));
    m_close = button("bmButton3", QStringLiteral("Đóng"));
    m_update = button("bmButton5", QStringLiteral("Nâng cấp"));

    grid->addWidget(m_editor, 0, 0, 1, 3);
    grid->addWidget(m_notice, 0, 0, 1, 3);   // one of the two is shown, by role
    grid->addWidget(new QLabel(QStringLiteral("Bộ cài đặt:"), this), 2, 0);
    grid->addWidget(m_path, 2, 1, 1, 2);
    grid->addWidget(m_sumLabel, 3, 0);
    grid->addWidget(m_sum, 3, 1, 1, 2);
    grid->addWidget(m_logBox, 4, 0, 1, 2);
    grid->addWidget(m_logClose, 4, 2, Qt::AlignTop | Qt::AlignLeft);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_update);
    buttons->addStretch();
    for (QPushButton *b : {m_publish, m_seen, m_close})
        buttons->addWidget(b);
    grid->addLayout(buttons, 5, 0, 1, 3);
    grid->setRowStretch(0, 1);

    connect(m_publish, &QPushButton::clicked, this, &frmthongbao::publish);
    connect(m_seen, &QPushButton::clicked, this, &frmthongbao::seen);
    connect(m_close, &QPushButton::clicked, this, [this] {
        // Logged before close(), as the window may delete itself on closing.
        logButton(m_close);
        close();
    });
    connect(m_update, &QPushButton::clicked, this, &frmthongbao::update);
    connect(m_logClose, &QPushButton::clicked, this, [this] { showLog(false); });
    showLog(false);
}

void frmthongbao::Load()
{
    auto notice = LoadNotice(m_db);
    if (!notice.ok()) {
        core::ShowError(notice.error().message);
        return;
    }
    m_editor->setPlainText(notice.value().text);
    m_notice->setText(notice.value().text);
    m_path->setText(notice.value().path);
    // The published checksum is kept apart from its box: update() uses it for everyone but an
    // administrator who has filled the box.
    m_sha = notice.value().sha256;
    m_sum->setText(m_sha);

    const bool admin = m_user.isAdmin;
    m_editor->setVisible(admin);
    m_publish->setVisible(admin);
    m_sum->setVisible(admin);
    m_sumLabel->setVisible(admin);
    m_notice->setVisible(!admin);
    m_seen->setVisible(!admin);
    m_close->setVisible(!admin);
    m_path->setReadOnly(!admin);
    // A user without an installer path gets neither the path box nor the update button; an
    // administrator keeps both, to be able to enter a path.
    const bool noPath = !admin && m_path->text().isEmpty();
    m_path->setVisible(!noPath);
    m_update->setVisible(!noPath);
}

// Writes "<window title> -> <button caption>" to the activity log. The result is dropped on
// purpose, so a failed log entry does not hold up the button's action.
void frmthongbao::logButton(QPushButton *button)
{
    (void)m_log.GhiGiamSat(windowTitle() + QStringLiteral(" -> ") + core::ActivityLog::caption(button->text()));
}

void frmthongbao::publish()
{
    // On failure the window stays open with the typed text, so publishing can be tried again.
    const auto s = PublishNotice(m_db, m_user, m_editor->toPlainText(), m_path->text(), m_sum->text(),
                                 core::now());
    if (!s.ok()) {
        core::ShowError(s.error().message);
        return;
    }
    logButton(m_publish);
    close();
}

void frmthongbao::seen()
{
    if (const auto s = MarkNoticeSeen(m_db, m_user, core::now()); !s.ok()) {
        core::ShowError(s.error().message);
        return;
    }
    logButton(m_seen);
    close();
}

void frmthongbao::appendLog(const QString &line)
{
    m_logBox->appendPlainText(line);
}

void frmthongbao::showLog(bool shown)
{
    m_logBox->setVisible(shown);
    m_logClose->setVisible(shown);
}

void frmthongbao::update()
{
    // Runs from a hidden log box each time; the box opens below only when there is a path to work
    // on. It is cleared then, so the test at the end sees this run's lines.
    showLog(false);
    const QString path = m_path->text();
    // The administrator may run what is in the boxes; everyone else what was published.
    const QString sum = m_user.isAdmin && !m_sum->text().trimmed().isEmpty() ? m_sum->text() : m_sha;
    if (!path.isEmpty()) {
        m_logBox->clear();
        showLog(true);
    }
    UpdateHooks hooks;
    hooks.log = [this](const QString &line) { appendLog(line); };
    // The hooks below hold this local by reference, so they must not be called after update()
    // returns. It is a QPointer because the user can close the download window, which deletes it,
    // before downloadEnded runs.
    QPointer<frmDnLoad> window;
    hooks.downloadShown = [this, &window](UpdateDownload &download, const QString &url, const QString &file) {
        window = new frmDnLoad(download, url, file, this);
        window->show();
    };
    hooks.downloadEnded = [&window] {
        if (window)
            window->close();
    };
    hooks.launch = m_launch;
    hooks.findProgram = m_findProgram;
    hooks.runInstaller = m_runInstaller;
    hooks.quit = m_quit;
    // Override cursors stack, so each set needs its restore. No branch between here and
    // restoreOverrideCursor() returns early; keep it so.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool started = false;
    // Prepare first, then ask, then start: the question comes up only once the installer is ready,
    // and a No leaves `started` false without an error. Both steps get the same checksum.
    const core::Result<QString> installer = PrepareUpdate(path, sum, hooks);
    if (!installer.ok()) {
        core::ShowError(installer.error().message);
    } else if (core::AskYesNo(updatetext::Question)) {
        const core::Status launched = StartUpdate(installer.value(), sum, hooks);
        if (!launched.ok())
            core::ShowError(launched.error().message);
        started = launched.ok();
    }
    QApplication::restoreOverrideCursor();
    // The log box is hidden again only if nothing started, no update is running and no line was
    // written; otherwise its messages stay readable.
    if (!started && !UpdateRunning() && m_logBox->toPlainText().isEmpty())
        showLog(false);
}

} // namespace shell

namespace shell {

// Calling the command while the window is open does not run Load() again, so text being typed is
// kept.
void registerNoticeWindow(CommandRegistry &registry, udeMain &main)
{
    udeMain *host = &main;
    // Shared by every copy of the handler, so they all see the same window. The QPointer turns
    // null when the window is deleted, and the next call then builds a new one.
    auto window = std::make_shared<QPointer<frmthongbao>>();
    registry.add(QStringLiteral("thongbao"), [host, window](const CommandContext &) -> core::Status {
        const bool opening = !*window;
        if (opening) {
            *window = new frmthongbao(host->database(), host->activityLog(), host->currentUser(), host);
            (*window)->setAttribute(Qt::WA_DeleteOnClose);
            (*window)->Load();
        }
        (*window)->show();
        // Over the client area, once the window has its size.
        if (opening)
            core::centreOver(*window, host->mdiArea());
        (*window)->raise();
        (*window)->activateWindow();
        return {};
    });
}

} // namespace shell
