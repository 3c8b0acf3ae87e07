#include "records/ui/studentwindows.h"

#include "shell/commandregistry.h"
#include "shell/rights.h"
#include "shell/ui/formhost.h"

namespace records {

core::Status registerStudentWindows(shell::CommandRegistry &registry, shell::FormHost &host, StudentWindowHooks hooks)
{
    const core::Status complete = shell::requireHooks("StudentWindowHooks", hooks.missing());
    if (!complete.ok())
        return complete;
    // Every student list reads the status filter through this hook; the user's unit scope rides with it.
    hooks.statusChecks = [&host, statusChecks = std::move(hooks.statusChecks)] {
        core::StatusChecks checks = statusChecks();
        checks.scopeUnit = shell::scopeUnitCode(host.currentUser());
        return checks;
    };
    registry.add({QStringLiteral("ql_sv"), QStringLiteral("xt_hs")},
                 [&host, hooks](const shell::CommandContext &context) -> core::Status {
                     udeListHosoSV::open(host, hooks, context);
                     return {};
                 });
    return {};
}

} // namespace records
