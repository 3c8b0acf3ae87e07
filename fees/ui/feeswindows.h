#pragma once

#include <functional>

#include <QStringList>

#include "core/recordfilter.h"
#include "core/result.h"

namespace shell {
class CommandRegistry;
class FormHost;
} // namespace shell

namespace fees {

// What the fee windows need from the main window beyond the child-form protocol. Every member is given: the
// registration refuses hooks with an empty one.
struct FeeWindowHooks
{
    std::function<core::StatusChecks()> statusChecks;    // the status filter of the record lists
    std::function<void(const QString &, bool)> addClipHS;   // AddClipHS(code, refresh)
    std::function<QStringList *()> basket;                  // the student basket's codes (never null)
    std::function<void(const QString &)> showStatement;     // the personal fee statement of a student

    // The names of the empty members.
    QStringList missing() const;
};

// Adds the codes to the student basket, rebuilding its grid once after the last.
void addToBasket(const FeeWindowHooks &hooks, const QStringList &codes);

// Registers the command keys of the fee windows; refuses (and registers nothing) when a hook is missing. host and
// the hooks' targets must outlive the registry's use.
core::Status registerFeeWindows(shell::CommandRegistry &registry, shell::FormHost &host, FeeWindowHooks hooks);

} // namespace fees
