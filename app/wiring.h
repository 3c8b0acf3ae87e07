#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "core/result.h"

namespace core {
class ActivityLog;
class Database;
class ReferenceCache;
class UtilityObject;
struct AppState;
} // namespace core

namespace report {
class clsReport;
} // namespace report

namespace shell {
class CommandRegistry;
class CommandRouter;
class Rights;
class udeMain;
} // namespace shell

namespace app {

// The program's service objects that the main window is wired to. main() owns them; they outlive the window.
struct Services
{
    core::Database &db;
    core::AppState &state;          // the logged-in user, the school, the look
    core::ActivityLog &log;
    core::ReferenceCache &referenceCache;
    core::UtilityObject &utility;   // settings file, progress bar and the desktop shell ("help_help", "help_site")
    report::clsReport &report;
    shell::CommandRegistry &registry;
    shell::CommandRouter &router;
    shell::Rights &rights;
};

// What "help_help" and "help_site" open in the desktop's browser.
QString helpSiteAddress();
QString webSiteAddress();

// Command keys that answer with the not-ready message: their windows are not part of the program yet.
const QStringList &notReadyKeys();

// Keys of the windows that no menu or dispatch key opens; the wiring installs a handler for each.
const QStringList &unlistedWindowKeys();

// UpdateCSDL with the register's own sort key for tenViet; a long step shows its progress on the utility's bar
// (the main window's, once it is built) when one is given.
void runUpgrade(core::Database &db, core::UtilityObject *utility = nullptr);

// Builds the main window for the user of services.state and wires it: the hooks of the window (upgrade, report
// library, look) and every subsystem's command keys and the program's own. The one place that does so: main()
// and the test of the assembled program both build the window here. Fails when a registration refuses its hooks (one left empty).
core::Result<std::unique_ptr<shell::udeMain>> buildMainWindow(Services &services);

} // namespace app
