#pragma once

#include <functional>

namespace core {
struct Appearance;
}

namespace shell {

class CommandRegistry;
class udeMain;

// What the program adds to the administration windows beyond what the main window offers.
struct AdminHooks
{
    // The appearance dialog stored a new look for the user: it becomes the program's for the rest of the run
    // (the windows opened later, the ribbon's colour style). The main window itself is repainted with it
    // either way.
    std::function<void(const core::Appearance &look)> appearanceChanged;
};

// Registers the command keys of the administration windows with their handlers:
//   "sys_user"   the user list sysGV (child window, one at a time; the administrator only)
//   "sys_pass"   the password change sysPass (modal)
//   "sys_option" the options dialog udeOption (modal)
//   "sys_gd"     the appearance dialog kivSkin (modal)
//   "sys_gs"     the activity-log viewer udeGiamSat (child window, one at a time)
// The main window must outlive the registry's use of these handlers.
void registerAdminWindows(CommandRegistry &registry, udeMain &main, AdminHooks hooks = {});

} // namespace shell
