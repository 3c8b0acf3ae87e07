#pragma once

#include <memory>

#include <QStringList>

#include "records/ui/cardwindows.h"
#include "records/ui/udeListHosoGV.h"
#include "records/ui/udeListHosoSV.h"

namespace recordtest {

// The hooks with each member a test leaves empty given an inert stand-in, as the registrations need every one:
// the status filter with nothing ticked, a basket of its own that stays empty, adds that do nothing.
inline records::StudentWindowHooks completeHooks(records::StudentWindowHooks hooks)
{
    if (!hooks.statusChecks)
        hooks.statusChecks = [] { return core::StatusChecks {}; };
    if (!hooks.addClipHS)
        hooks.addClipHS = [](const QString &, bool) {};
    if (!hooks.basket)
        hooks.basket = [codes = std::make_shared<QStringList>()] { return codes.get(); };
    if (!hooks.showBasket)
        hooks.showBasket = [] {};
    return hooks;
}

inline records::StaffWindowHooks completeHooks(records::StaffWindowHooks hooks)
{
    if (!hooks.statusChecks)
        hooks.statusChecks = [] { return core::StatusChecks {}; };
    if (!hooks.addClipGV)
        hooks.addClipGV = [](const QString &, bool) {};
    if (!hooks.basket)
        hooks.basket = [codes = std::make_shared<QStringList>()] { return codes.get(); };
    return hooks;
}

inline records::CardWindowHooks completeHooks(records::CardWindowHooks hooks)
{
    hooks.students = completeHooks(std::move(hooks.students));
    if (!hooks.dateLine)
        hooks.dateLine = [] { return QString(); };
    return hooks;
}

} // namespace recordtest
