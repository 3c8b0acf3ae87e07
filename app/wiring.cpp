#include "app/wiring.h"

#include <QPointer>

#include "core/activitylog.h"
#include "core/database.h"
#include "core/messages.h"
#include "core/startup.h"
#include "core/utility.h"
#include "fees/ui/feeswindows.h"
#include "records/tenviet.h"
#include "records/ui/recordswindows.h"
#include "records/ui/studentwindows.h"
#include "reportlib/clsReport.h"
#include "shell/commandregistry.h"
#include "shell/rights.h"
#include "shell/ui/adminwindows.h"
#include "shell/ui/backupwindows.h"
#include "shell/ui/frmthongbao.h"
#include "shell/ui/udeBkup.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/recordstatusfilter.h"
#include "shell/ui/udeMain.h"
#include "shell/upgradesteps.h"

namespace app {

namespace {

core::Status openAddress(core::UtilityObject &utility, const QString &address)
{
    if (!utility.ShellOpen(address))
        return core::Error {-1, QStringLiteral("Không mở được trang ") + address};
    return {};
}

shell::MainContext mainContext(Services &s)
{
    shell::MainContext context(s.db, s.log, s.registry, s.router, s.rights);
    context.user = s.state.user;
    context.org = s.state.org;
    context.appearance = s.state.appearance;
    context.referenceCache = &s.referenceCache;
    context.reportLibrary = &s.report;
    context.utility = &s.utility;
    report::clsReport *report = &s.report;
    context.reportDateLine = [report](const QString &line) { report->set_CuoiBC(line); };
    context.reportLogo = [report](const QString &path) { report->set_GetLoGo(path); };
    core::Database *db = &s.db;
    context.upgrade = [db] { runUpgrade(*db); };
    context.backup = [db](const QString &folder) -> core::Status {
        auto made = shell::BackupWithProgress(*db, folder, false, nullptr);
        if (!made.ok())
            return made.error();
        return {};
    };
    // No basket or clip-menu hook yet: those windows are not part of the program, and their commands
    // answer with the not-ready message instead of pretending to work.
    return context;
}

void registerProgramKeys(Services &s)
{
    core::UtilityObject *utility = &s.utility;
    s.registry.add(QStringLiteral("help_help"),
                   [utility](const shell::CommandContext &) { return openAddress(*utility, helpSiteAddress()); });
    s.registry.add(QStringLiteral("help_site"),
                   [utility](const shell::CommandContext &) { return openAddress(*utility, webSiteAddress()); });
    for (const QString &key : notReadyKeys()) {
        s.registry.add(key, [](const shell::CommandContext &) {
            core::ShowChuaSanSang();
            return core::Status();
        });
    }
}

} // namespace

QString helpSiteAddress()
{
    return QStringLiteral("https://tamivo.vn/huong-dan");
}

QString webSiteAddress()
{
    return QStringLiteral("https://tamivo.vn");
}

const QStringList &notReadyKeys()
{
    static const QStringList keys {QStringLiteral("ql_hocphan"), QStringLiteral("ql_khung")};
    return keys;
}

void runUpgrade(core::Database &db)
{
    shell::UpgradeSteps steps(db);
    steps.setSortKey([](const QString &name) { return records::TenVietKey(name); });
    (void)steps.UpdateCSDL();
}

std::unique_ptr<shell::udeMain> buildMainWindow(Services &s)
{
    s.log.setAccount(s.state.user.account);
    auto main = std::make_unique<shell::udeMain>(mainContext(s));
    shell::udeMain *window = main.get();

    shell::AdminHooks admin;
    core::AppState *state = &s.state;
    admin.appearanceChanged = [state, target = QPointer<shell::udeMain>(window)](const core::Appearance &look) {
        state->appearance = look;
        if (target)
            target->setAppearance(look);
    };
    shell::registerAdminWindows(s.registry, *window, std::move(admin));
    shell::registerBackupWindows(s.registry, *window);
    shell::registerNoticeWindow(s.registry, *window);
    records::registerRecordsWindows(s.registry, *window, window, window->tree());

    records::StudentWindowHooks studentHooks;
    studentHooks.mainWindow = window;
    studentHooks.statusChecks = [filter = QPointer<shell::RecordStatusFilter>(window->recordFilter())] {
        records::StatusChecks checks;
        if (!filter)
            return checks;
        for (const QString &key : filter->keys())
            checks.items.append({key, filter->isTicked(key)});
        checks.current = filter->currentIndex();
        return checks;
    };
    fees::FeeWindowHooks feeHooks;
    feeHooks.mainWindow = window;
    // The fee sheets read only the user's unit, as the student lists do.
    feeHooks.statusChecks = [checks = studentHooks.statusChecks, window] {
        records::StatusChecks status = checks();
        status.scopeUnit = shell::scopeUnitCode(window->currentUser());
        return status;
    };
    records::registerStudentWindows(s.registry, *window, std::move(studentHooks));
    fees::registerFeeWindows(s.registry, *window, std::move(feeHooks));
    registerProgramKeys(s);
    return main;
}

} // namespace app
