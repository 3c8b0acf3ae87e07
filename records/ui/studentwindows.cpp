#include "records/ui/studentwindows.h"

#include "shell/commandregistry.h"
#include "shell/ui/formhost.h"

namespace records {

void registerStudentWindows(shell::CommandRegistry &registry, shell::FormHost &host, StudentWindowHooks hooks)
{
    registry.add({QStringLiteral("ql_sv"), QStringLiteral("xt_hs")},
                 [&host, hooks](const shell::CommandContext &context) -> core::Status {
                     udeListHosoSV::open(host, hooks, context);
                     return {};
                 });
}

} // namespace records
