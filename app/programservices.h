#pragma once

#include <QString>

#include "app/wiring.h"
#include "core/activitylog.h"
#include "core/lookups.h"
#include "core/startup.h"
#include "core/utility.h"
#include "reportlib/clsReport.h"
#include "shell/commandregistry.h"
#include "shell/commandrouter.h"
#include "shell/rights.h"

namespace app {

// The service objects of one program over its database, made in the order their references need: the log, the
// look-ups and the rights read the database, the router checks rights and writes the log. main() holds one for
// the program's life; a journey's workstation and a benchmark's assembled program hold one each. The database and
// the settings file are the holder's.
struct ProgramServices
{
    ProgramServices(core::Database &db, const QString &settingsFile)
        : utility(settingsFile)
        , log(db)
        , referenceCache(db)
        , rights(db, state.user)
        , router(registry, rights, log)
        , all {db, state, log, referenceCache, utility, report, registry, router, rights}
    {
    }
    ProgramServices(const ProgramServices &) = delete;
    ProgramServices &operator=(const ProgramServices &) = delete;

    core::AppState state;
    report::clsReport report;
    core::UtilityObject utility;
    core::ActivityLog log;
    core::ReferenceCache referenceCache;
    shell::CommandRegistry registry;
    shell::Rights rights;
    shell::CommandRouter router;
    Services all; // what buildMainWindow wires the window to
};

} // namespace app
