#include "fees/ui/feeswindows.h"

#include "fees/ui/HP_Thang.h"
#include "shell/commandregistry.h"
#include "shell/ui/formhost.h"

namespace fees {

void registerFeeWindows(shell::CommandRegistry &registry, shell::FormHost &host, FeeWindowHooks hooks)
{
    registry.add(QStringLiteral("ql_thang"), [&host, hooks](const shell::CommandContext &context) -> core::Status {
        HP_Thang::open(host, hooks, context);
        return {};
    });
}

} // namespace fees
