#pragma once

#include <memory>

#include "app/wiring.h"
#include "core/activitylog.h"
#include "core/database.h"
#include "core/inifile.h"
#include "core/lookups.h"
#include "core/passwords.h"
#include "core/startup.h"
#include "core/ui/udeStart.h"
#include "core/utility.h"
#include "reportlib/clsReport.h"
#include "shell/commandregistry.h"
#include "shell/commandrouter.h"
#include "shell/rights.h"
#include "shell/ui/udeMain.h"

namespace journey {

// One program of a journey, as main() assembles it: its settings file, a connection of its own to the school's
// database, the services, and the start form and main window once it is logged in.
struct Program
{
    Program(const QString &iniPath, const QString &connection)
        : ini(iniPath)
        , db(connection)
        , utility(iniPath)
        , log(db)
        , referenceCache(db)
        , rights(db, state.user)
        , router(registry, rights, log)
        , services {db, state, log, referenceCache, utility, report, registry, router, rights}
    {
    }
    core::IniFile ini;
    core::PasswordCipher cipher;
    core::Database db;
    core::AppState state;
    report::clsReport report;
    core::UtilityObject utility;
    core::ActivityLog log;
    core::ReferenceCache referenceCache;
    shell::CommandRegistry registry;
    shell::Rights rights;
    shell::CommandRouter router;
    app::Services services;
    std::unique_ptr<shell::udeMain> window;
    std::unique_ptr<core::udeStart> start;
};

} // namespace journey
