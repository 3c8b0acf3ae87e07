#pragma once

#include <functional>

#include <QWidget>

#include <QString>

#include "core/activitylog.h"
#include "core/databasefwd.h"
#include "core/identity.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

namespace shell {

struct PackageInstaller;

// "thongbao": the administrator writes the notice and publishes the installer's path and SHA-256; every
// other user reads the notice, marks it seen, and may start the update.
class frmthongbao : public QWidget
{
    Q_OBJECT
public:
    frmthongbao(core::Database &db, core::ActivityLog &log, const core::CurrentUser &user, QWidget *parent);

    // How the checked installer is started (detached by default) and how the program then ends.
    void setLauncher(std::function<bool(const QString &)> launch) { m_launch = std::move(launch); }
    void setQuit(std::function<void()> quit) { m_quit = std::move(quit); }
    // How a checked Debian package finds and runs the system's installers (the machine's own by default).
    void setPackageInstallers(std::function<QString(const QString &)> find,
                              std::function<int(const PackageInstaller &)> run);

    void Load();

private:
    void buildControls();
    void logButton(QPushButton *button);
    void publish();
    void seen();
    void update();
    void appendLog(const QString &line);
    void showLog(bool shown);

    core::Database &m_db;
    core::ActivityLog &m_log;
    core::CurrentUser m_user;
    std::function<bool(const QString &)> m_launch;
    std::function<void()> m_quit;
    std::function<QString(const QString &)> m_findProgram;
    std::function<int(const PackageInstaller &)> m_runInstaller;
    QString m_sha;

    QTextEdit *m_editor = nullptr;
    QLabel *m_notice = nullptr;
    QLineEdit *m_path = nullptr;
    QLineEdit *m_sum = nullptr;
    QLabel *m_sumLabel = nullptr;
    QPushButton *m_publish = nullptr;
    QPushButton *m_seen = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_update = nullptr;
    QPlainTextEdit *m_logBox = nullptr;
    QPushButton *m_logClose = nullptr;
};

} // namespace shell

namespace shell {

class CommandRegistry;
class udeMain;

// "thongbao": one notices window at a time, owned by the main window.
void registerNoticeWindow(CommandRegistry &registry, udeMain &main);

} // namespace shell
