#include "records/ui/staffwindows.h"

#include "shell/commandregistry.h"
#include "shell/ui/formhost.h"

namespace records {

void registerStaffWindows(shell::CommandRegistry &registry, shell::FormHost &host, StaffWindowHooks hooks)
{
    registry.add({QStringLiteral("ql_canbo"), QStringLiteral("ql_doitac")},
                 [&host, hooks](const shell::CommandContext &context) -> core::Status {
                     udeListHosoGV::open(host, hooks, context);
                     return {};
                 });
}

} // namespace records
