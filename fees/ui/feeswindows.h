#pragma once

#include <functional>

#include <QStringList>

#include "core/recordfilter.h"

class QWidget;

namespace shell {
class CommandRegistry;
class FormHost;
} // namespace shell

namespace fees {

// What the fee windows need from the main window beyond the child-form protocol.
struct FeeWindowHooks
{
    std::function<core::StatusChecks()> statusChecks;    // the status filter of the record lists
    std::function<void(const QString &, bool)> addClipHS;   // AddClipHS(code, refresh)
    std::function<QStringList *()> basket;                  // the student basket's codes
    std::function<void(const QString &)> showStatement;     // the personal fee statement of a student
    QWidget *mainWindow = nullptr;
};

// Adds the codes to the student basket, rebuilding its grid once after the last; without a basket hook the
// not-ready message.
void addToBasket(const FeeWindowHooks &hooks, const QStringList &codes);

// Registers the command keys of the fee windows. host and the hooks' targets must outlive the registry's use.
void registerFeeWindows(shell::CommandRegistry &registry, shell::FormHost &host, FeeWindowHooks hooks);

} // namespace fees
