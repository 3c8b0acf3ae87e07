#include <memory>

#include <sys/stat.h>

#include <QApplication>
#include <QDir>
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
#include "shell/backupagent.h"
#include "shell/ui/udeMain.h"

namespace {

void showStartupError(const core::Error &e, const QString &routine)
{
    core::ShowErrorInfo(routine, e.message, e.code);
}

// "--backup-agent <folder>": one round of the server's backup agent, run by a timer; no window, no log-in.
int runBackupAgent(const QString &folder)
{
    core::IniFile ini(core::settingsFilePath());
    core::PasswordCipher cipher;
    core::ServerSettings server;
    if (core::Status st = core::loadServerSettings(ini, cipher, core::programFolder(), &server); !st.ok()) {
        qCritical("%s", qPrintable(st.error().message));
        return 2;
    }
    core::Database db(QStringLiteral("backupagent"));
    if (core::Status st = db.open(server.connection); !st.ok()) {
        qCritical("%s", qPrintable(st.error().message));
        return 2;
    }
    shell::BackupAgent agent(db, folder);
    auto ran = agent.runOnce();
    if (!ran.ok()) {
        qCritical("%s", qPrintable(ran.error().message));
        return 2;
    }
    if (!agent.lastError().isEmpty()) {
        qCritical("%s", qPrintable(agent.lastError()));
        return 1;
    }
    return 0;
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
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--backup-agent") == 0) {
            QCoreApplication agentApp(argc, argv);
            keepFilesPrivateWhenInstalled();
            return runBackupAgent(QString::fromLocal8Bit(argv[i + 1]));
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(core::ProductCode);
    QApplication::setApplicationVersion(core::AppVersion);
    // The desktop entry the package installs: the desktop shows its name and icon for the program's windows.
    QGuiApplication::setDesktopFileName(QStringLiteral("vn.tamivo.Tamivo"));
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
