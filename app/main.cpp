#include <memory>

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include "app/programservices.h"
#include "app/wiring.h"
#include "core/appinfo.h"
#include "core/apppaths.h"
#include "core/database.h"
#include "core/inifile.h"
#include "core/login.h"
#include "core/messages.h"
#include "core/passwords.h"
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

} // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--backup-agent") == 0) {
            QCoreApplication agentApp(argc, argv);
            return runBackupAgent(QString::fromLocal8Bit(argv[i + 1]));
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(core::ProductCode);
    QApplication::setApplicationVersion(core::AppVersion);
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
    const core::StartupChoice choice = core::startupChoice(ini, cipher, core::programFolder());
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
