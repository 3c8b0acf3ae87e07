#pragma once

#include <functional>

#include <QString>

#include "records/ui/udeListHosoSV.h"

namespace shell {
class CommandRegistry;
class FormHost;
} // namespace shell

namespace records {

struct CardWindowHooks
{
    StudentWindowHooks students;              // status filter, basket and AddClipHS
    std::function<QString()> dateLine;        // the reports' place-and-date line
};

// Registers "ql_uutien" (the discount list), "ql_the" (cards of the selected unit's students) and "clip_the"
// (cards of the basket's 12-character codes). host and the hooks' targets must outlive the registry's use.
void registerCardWindows(shell::CommandRegistry &registry, shell::FormHost &host, CardWindowHooks hooks);

} // namespace records
