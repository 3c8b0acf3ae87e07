#include "fees/ui/feeswindows.h"

#include "fees/ui/TXe_Thang.h"
#include "shell/commandregistry.h"
#include "shell/ui/formhost.h"

namespace fees {

void registerFeeWindows(shell::CommandRegistry &registry, shell::FormHost &host, FeeWindowHooks hooks)
{
    registry.add({QStringLiteral("ql_xe"), QStringLiteral("ql_an"), QStringLiteral("ql_dplop")},
                 [&host, hooks](const shell::CommandContext &context) -> core::Status {
                     TXe_Thang::open(host, hooks, context);
                     return {};
                 });
}

} // namespace fees
