#include <memory>

#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMainWindow>
#include <QTimer>

#include "app/programservices.h"
#include "app/wiring.h"
#include "core/appinfo.h"
#include "core/apppaths.h"
#include "core/database.h"
#include "core/hugepages.h"
#include "core/inifile.h"
#include "core/login.h"
#include "core/messages.h"
#include "core/oldbuild.h"
#include "core/passwords.h"
#include "core/programlog.h"
#include "core/serversettings.h"
#include "core/startup.h"
#include "core/ui/adminpassworddialog.h"
#include "core/ui/messagebox.h"
#include "core/ui/dialogs.h"
#include "core/ui/udeStart.h"
#include "core/ui/vietnamese.h"
#include "core/utility.h"
#include "reportlib/loginhandover.h"
#include "shell/agentsettings.h"
#include "shell/backupagent.h"
#include "shell/ui/udeMain.h"

namespace {

void showStartupError(const core::Error &e, const QString &routine)
{
    core::ShowErrorInfo(routine, e.message, e.code);
}

// One line to the journal (the agent's standard error).
void agentSays(const QString &text)
{
    qCritical("%s", qPrintable(text));
}

// "--backup-agent <folder> [--connection <file>]": one round of the server's backup agent, run by a timer; no
// window, no log-in. The connection comes from the file the package installs for the agent, or without one from
// the settings of the account that runs it.
int runBackupAgent(const QString &folder, const QString &connectionFile)
{
    core::ConnectionSettings connection;
    if (!connectionFile.isEmpty()) {
        auto read = shell::ReadAgentConnection(connectionFile);
        if (!read.ok()) {
            agentSays(read.error().message);
            return 2;
        }
        connection = read.value();
    } else {
        core::IniFile ini(core::settingsFilePath());
        core::PasswordCipher cipher;
        core::ServerSettings server;
        if (core::Status st = core::loadServerSettings(ini, cipher, core::programFolder(), &server); !st.ok()) {
            agentSays(st.error().message);
            return 2;
        }
        if (!core::CheckServerInfo(server)) {
            agentSays(QStringLiteral("Bộ sao lưu chưa được thiết lập: %1 không ghi cơ sở dữ liệu nào.").arg(ini.path()));
            return 2;
        }
        connection = server.connection;
    }
    if (core::Status st = shell::CheckAgentFolder(folder); !st.ok()) {
        agentSays(st.error().message);
        return 2;
    }
    core::Database db(QStringLiteral("backupagent"));
    if (core::Status st = db.open(connection); !st.ok()) {
        agentSays(QStringLiteral("Bộ sao lưu không kết nối được cơ sở dữ liệu %1: %2")
                      .arg(connection.describe(), st.error().message));
        return 2;
    }
    if (core::Status st = shell::CheckAgentDatabase(db, connectionFile.isEmpty() ? core::settingsFilePath()
                                                                                  : connectionFile);
        !st.ok()) {
        agentSays(st.error().message);
        return 2;
    }
    shell::BackupAgent agent(db, folder);
    auto ran = agent.runOnce();
    if (!ran.ok()) {
        agentSays(ran.error().message);
        return 2;
    }
    if (!agent.lastError().isEmpty()) {
        agentSays(agent.lastError());
        return 1;
    }
    if (ran.value())
        agentSays(QStringLiteral("Đã sao lưu dữ liệu vào %1.").arg(folder));
    return 0;
}

// The icon of the desktop entry (Icon=tamivo) in the sizes the package installs.
QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/tamivo-%1.png").arg(size), QSize(size, size));
    return icon;
}

// An installed program keeps what it writes (database, settings, layouts, log) to its user: folders 0700,
// files 0600.
void keepFilesPrivateWhenInstalled()
{
    if (core::runsInstalled())
        umask(S_IRWXG | S_IRWXO);
}

} // namespace

int main(int argc, char *argv[])
{
    core::startWithHugePageHeap(argv);
    QString agentFolder;
    QString agentConnection;
    bool agent = false;
    // A folder left empty (an unset variable in the timer's unit) still runs the agent, which says what is missing.
    for (int i = 1; i < argc; ++i) {
        const bool valued = i + 1 < argc;
        if (qstrcmp(argv[i], "--backup-agent") == 0) {
            agent = true;
            agentFolder = valued ? QString::fromLocal8Bit(argv[++i]) : QString();
        } else if (qstrcmp(argv[i], "--connection") == 0 && valued) {
            agentConnection = QString::fromLocal8Bit(argv[++i]);
        }
    }
    if (agent) {
        QCoreApplication agentApp(argc, argv);
        keepFilesPrivateWhenInstalled();
        return runBackupAgent(agentFolder, agentConnection);
    }
    QApplication app(argc, argv);
    // The name is the windows' class on X11 ("Tamivo"), which the desktop entry names as its StartupWMClass.
    QApplication::setApplicationName(core::ProductCode);
    QApplication::setApplicationVersion(core::AppVersion);
    // The desktop entry the package installs (Wayland's app id): the desktop shows its name and icon for the
    // program's windows; the windows carry the same icon themselves.
    QGuiApplication::setDesktopFileName(QStringLiteral("vn.tamivo.Tamivo"));
    QApplication::setWindowIcon(programIcon());
    keepFilesPrivateWhenInstalled();
    core::useVietnamese();

    core::WidgetMessageSink sink;
    core::setMessageSink(&sink);

    // The service objects live until the program ends.
    core::IniFile ini(core::settingsFilePath());
    core::PasswordCipher cipher;
    core::Database db;
    core::DesktopShellSink shellSink;
    app::ProgramServices services(db, core::settingsFilePath());
    services.utility.setShellSink(&shellSink);
    std::unique_ptr<QMainWindow> mainWindow;

    // First run: only a program folder with neither settings nor database gets the embedded database. Settings
    // that name no database, or one that cannot be found, send the user to the connection dialog instead.
    bool firstRun = false;
    core::StartupChoice choice = core::startupChoice(ini, cipher, core::programFolder());
    // The installed program's first start keeps the database of a build it replaces where it is.
    QString oldBuild;
    if (choice == core::StartupChoice::NewEmbedded && core::runsInstalled()) {
        oldBuild = core::findOldBuildFolder(QDir::homePath());
        if (!oldBuild.isEmpty()) {
            if (core::Status st = core::adoptOldBuild(ini, cipher, oldBuild, core::programFolder()); st.ok()) {
                core::logLine(QStringLiteral("start"), QStringLiteral("settings taken from ") + oldBuild);
                choice = core::startupChoice(ini, cipher, core::programFolder());
            } else {
                showStartupError(st.error(), QStringLiteral("InitApp"));
                oldBuild.clear();
            }
        }
    }
    if (choice == core::StartupChoice::NewEmbedded) {
        core::ServerSettings embedded;
        core::Status made = core::prepareEmbeddedDefault(ini, cipher, core::programFolder(), db, &embedded);
        if (made.ok())
            firstRun = true;
        else
            showStartupError(made.error(), QStringLiteral("InitApp"));
    }

    core::udeStart start(db, ini, cipher, services.state);
    start.setUpgradeHook([&db] { app::runUpgrade(db); });
    start.setMainWindowFactory([&]() -> QWidget * {
        auto built = app::buildMainWindow(services.all);
        if (!built.ok()) {
            showStartupError(built.error(), QStringLiteral("buildMainWindow"));
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
            return nullptr;
        }
        mainWindow = std::move(built).value();
        return mainWindow.get();
    });
    start.setReportHandOver(
        [&services](const core::ReportHandOver &values) { report::handOverLogin(services.report, values); });
    start.show();
    core::logLine(QStringLiteral("start"), QStringLiteral("log-in window shown; program folder ") + core::programFolder()
                                               + QStringLiteral(", settings ") + ini.path());
    if (!oldBuild.isEmpty()) {
        QTimer::singleShot(0, &start, [oldBuild] {
            core::ShowInfo(QStringLiteral("Chương trình dùng tiếp dữ liệu và thiết lập của bản cũ trong thư mục %1; "
                                          "dữ liệu không bị sao chép.")
                               .arg(QDir::toNativeSeparators(oldBuild)));
        });
    }

    if (choice == core::StartupChoice::ChooseDatabase) {
        QTimer::singleShot(0, &start, [&start] {
            core::ShowError(QStringLiteral("Cần chọn cơ sở dữ liệu"));
            start.ShowServer();
        });
    }
    if (firstRun) {
        QTimer::singleShot(0, &start, [&start, &db] {
            if (!core::adminNeedsPassword(db).valueOr(false))
                return;
            const std::optional<QString> chosen = core::AdminPasswordDialog::ask(&start);
            if (!chosen)
                return;
            core::Status st = core::setAdminPassword(db, *chosen);
            if (!st.ok())
                core::ShowError(st.error().message);
        });
    }
    return QApplication::exec();
}
