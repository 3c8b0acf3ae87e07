#include <memory>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QTimer>

#include "core/appinfo.h"
#include "core/apppaths.h"
#include "core/database.h"
#include "core/inifile.h"
#include "core/login.h"
#include "core/messages.h"
#include "core/passwords.h"
#include "core/startup.h"
#include "core/ui/adminpassworddialog.h"
#include "core/ui/messagebox.h"
#include "core/ui/udeStart.h"
#include "reportlib/clsReport.h"
#include "reportlib/loginhandover.h"

namespace {

// Stands in for the main window until it lands: the program's title, an empty MDI area and a way out.
std::unique_ptr<QMainWindow> makeMainWindow()
{
    auto main = std::make_unique<QMainWindow>();
    main->setObjectName(QStringLiteral("udeMain"));
    main->setWindowTitle(core::AppTitle());
    main->setCentralWidget(new QMdiArea(main.get()));
    QAction *exit = main->menuBar()->addAction(QStringLiteral("Thoát"));
    QObject::connect(exit, &QAction::triggered, main.get(), &QMainWindow::close);
    main->resize(1100, 720);
    return main;
}

void showStartupError(const core::Error &e, const QString &routine)
{
    core::ShowError(e.message + QStringLiteral(" (") + QString::number(e.code) + QStringLiteral(")-") + routine);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(core::ProductCode);
    QApplication::setApplicationVersion(core::AppVersion);

    core::WidgetMessageSink sink;
    core::setMessageSink(&sink);

    // The service objects live until the program ends.
    core::IniFile ini(core::settingsFilePath());
    core::PasswordCipher cipher;
    core::Database db;
    core::AppState state;
    report::clsReport report;
    std::unique_ptr<QMainWindow> mainWindow;

    // First run: no database named yet, so the embedded one is made in the program folder.
    bool firstRun = false;
    if (!core::hasServerSettings(ini)) {
        core::ServerSettings embedded;
        core::Status made = core::prepareEmbeddedDefault(ini, cipher, core::programFolder(), db, &embedded);
        if (made.ok())
            firstRun = true;
        else
            showStartupError(made.error(), QStringLiteral("InitApp"));
    }

    core::udeStart start(db, ini, cipher, state);
    start.setMainWindowFactory([&mainWindow] {
        mainWindow = makeMainWindow();
        return mainWindow.get();
    });
    start.setReportHandOver([&report](const core::ReportHandOver &values) { report::handOverLogin(report, values); });
    start.show();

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
