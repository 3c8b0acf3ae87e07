#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "core/result.h"

#include "records/ui/udeListHosoSV.h"

namespace shell {
class CommandRegistry;
class FormHost;
} // namespace shell

namespace records {

// Every member is given: the registration refuses hooks with an empty one.
struct CardWindowHooks
{
    StudentWindowHooks students;              // status filter, basket and AddClipHS
    std::function<QString()> dateLine;        // the reports' place-and-date line

    // The names of the empty members ("students.basket" for one of the students' hooks).
    QStringList missing() const;
};

// Registers "ql_uutien" (the discount list), "ql_the" (cards of the selected unit's students) and "clip_the"
// (cards of the basket's 12-character codes); refuses (and registers nothing) when a hook is missing. host and
// the hooks' targets must outlive the registry's use.
core::Status registerCardWindows(shell::CommandRegistry &registry, shell::FormHost &host, CardWindowHooks hooks);

} // namespace records
