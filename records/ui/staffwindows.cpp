/*
 * Ties the two staff menu keys to the staff register window, after checking that the hooks are
 * complete.
 */
#include "records/ui/staffwindows.h"

#include "shell/commandregistry.h"
#include "shell/ui/formhost.h"

namespace records {

core::Status registerStaffWindows(shell::CommandRegistry &registry, shell::FormHost &host, StaffWindowHooks hooks)
{
    const core::Status complete = shell::requireHooks("StaffWindowHooks", hooks.missing());
    if (!complete.ok())
        return complete;
    // Both keys share one handler, which keeps its own copy of the hooks but only a reference to
    // host.
    registry.add({QStringLiteral("ql_canbo"), QStringLiteral("ql_doitac")},
                 [&host, hooks](const shell::CommandContext &context) -> core::Status {
                     udeListHosoGV::open(host, hooks, context);
                     return {};
                 });
    return {};
}

} // namespace records
