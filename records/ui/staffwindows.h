#pragma once

#include "records/ui/udeListHosoGV.h"

namespace shell {
class CommandRegistry;
class FormHost;
} // namespace shell

namespace records {

// Registers "ql_canbo" and "ql_doitac" (menus and the tree pop-ups "gv", "dt", "qkhung"): each opens a new
// staff register of the selected unit. host must outlive the registry's use.
void registerStaffWindows(shell::CommandRegistry &registry, shell::FormHost &host, StaffWindowHooks hooks);

} // namespace records
