#include "fees/ui/feeswindows.h"

#include "shell/commandregistry.h"
#include "shell/ui/formhost.h"

namespace fees {

void registerFeeWindows(shell::CommandRegistry &registry, shell::FormHost &host, FeeWindowHooks hooks)
{
    (void)registry;
    (void)host;
    (void)hooks;
}

} // namespace fees
