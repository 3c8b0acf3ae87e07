#pragma once

#include <functional>

#include <QStringList>

#include "core/result.h"

namespace core {
struct Appearance;
}

namespace shell {

class CommandRegistry;
class udeMain;

// What the program adds to the administration windows beyond what the main window offers. Every member is
// given: the registration refuses hooks with an empty one.
struct AdminHooks
{
    // The appearance dialog stored a new look for the user: it becomes the program's for the rest of the run
    // (the windows opened later, the ribbon's colour style). The main window itself is repainted with it
    // either way.
    std::function<void(const core::Appearance &look)> appearanceChanged;

    // The names of the empty members.
    QStringList missing() const;
};

// Registers the command keys of the administration windows with their handlers:
//   "sys_user"   the user list sysGV (child window, one at a time; the administrator only)
//   "sys_pass"   the password change sysPass (modal)
//   "sys_option" the options dialog udeOption (modal)
//   "sys_gd"     the appearance dialog kivSkin (modal)
//   "sys_gs"     the activity-log viewer udeGiamSat (child window, one at a time)
// Refuses (and registers nothing) when a hook is missing. The main window must outlive the registry's use of these
// handlers.
core::Status registerAdminWindows(CommandRegistry &registry, udeMain &main, AdminHooks hooks);

} // namespace shell
