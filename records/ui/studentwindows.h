#pragma once

#include "core/result.h"
#include "records/ui/udeListHosoSV.h"

namespace shell {
class CommandRegistry;
class FormHost;
} // namespace shell

namespace records {

// Registers "ql_sv" and "xt_hs": the student register of the selected tree node, a new window per command, with the
// rights of that command. The personal fee statement opens from the register (udeHoso::show). Refuses (and
// registers nothing) when a hook is missing. host and the hooks' targets must outlive the registry's use.
core::Status registerStudentWindows(shell::CommandRegistry &registry, shell::FormHost &host, StudentWindowHooks hooks);

} // namespace records
