#pragma once

#include "core/result.h"
#include "records/ui/udeListHosoGV.h"

namespace shell {
class CommandRegistry;
class FormHost;
} // namespace shell

namespace records {

// Registers "ql_canbo" and "ql_doitac" (menus and the tree pop-ups "gv", "dt", "qkhung"): each opens a new
// staff register of the selected unit. Refuses (and registers nothing) when a hook is missing. host and the
// hooks' targets must outlive the registry's use.
core::Status registerStaffWindows(shell::CommandRegistry &registry, shell::FormHost &host, StaffWindowHooks hooks);

} // namespace records
