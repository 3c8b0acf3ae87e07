#pragma once

#include <memory>

#include <QStringList>

#include "fees/ui/feeswindows.h"

namespace feetest {

// The hooks with each member a test leaves empty given an inert stand-in, as the registration needs every one:
// the status filter with nothing ticked, a basket of its own that stays empty, an add and a statement that do
// nothing.
inline fees::FeeWindowHooks completeHooks(fees::FeeWindowHooks hooks)
{
    if (!hooks.statusChecks)
        hooks.statusChecks = [] { return core::StatusChecks {}; };
    if (!hooks.addClipHS)
        hooks.addClipHS = [](const QString &, bool) {};
    if (!hooks.basket)
        hooks.basket = [codes = std::make_shared<QStringList>()] { return codes.get(); };
    if (!hooks.showStatement)
        hooks.showStatement = [](const QString &) {};
    return hooks;
}

} // namespace feetest
