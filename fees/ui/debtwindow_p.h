#pragma once

#include <QCheckBox>
#include <QStringList>

#include "core/config.h"
#include "core/displayoptions.h"
#include "core/messages.h"
#include "core/recordfilter.h"
#include "core/ui/controlstates.h"
#include "fees/debtsheet.h"
#include "fees/ui/checkstate.h"
#include "fees/ui/feenotices.h"
#include "fees/ui/feeswindows.h"
#include "shell/rights.h"
#include "shell/ui/formhost.h"
#include "shell/ui/unitselection.h"

namespace fees::debtwindow {

// Restores a box only when a state was saved for it, so a box ticked in the design stays ticked until the user
// unticks it once.
inline void restoreCheck(const core::Config &config, const QString &context, QCheckBox &box, bool shared)
{
    CheckBoxState state(box);
    auto saved = config.Exists(core::SavedStateKey(config, context, box.objectName(), shared));
    if (saved.ok() && saved.value())
        core::LoadCheckState(config, context, state, shared);
}

inline void saveCheck(core::Config &config, const QString &context, QCheckBox &box, bool shared)
{
    CheckBoxState state(box);
    (void)core::SaveCheckState(config, context, state, shared);
}

// The tree's node (the node the window opened on when the tree has none), the rights and the status condition.
inline DebtSheetRequest request(shell::FormHost &host, const FeeWindowHooks &hooks, const QString &openingCode,
                                const QString &openingName, int rights, bool isAdmin)
{
    DebtSheetRequest r;
    r.node = openingCode;
    r.nodeName = openingName;
    if (const shell::UnitSelection &unit = host.selectedUnit(); !unit.code.isEmpty()) {
        r.node = unit.code;
        r.nodeName = unit.name;
    }
    r.editable = shell::toolAllowed(rights, shell::RightBit::Edit, isAdmin);
    r.copyable = shell::toolAllowed(rights, shell::RightBit::Print, isAdmin);
    const core::RecordCondition condition = core::GetDieuKienHoSoSV(hooks.statusChecks(), QString());
    r.condition = condition.sql;
    r.conditionParams = condition.params;
    return r;
}

// The notices of the students, codes joined by commas; a failure is shown. No student, no preview.
inline void printNotices(shell::FormHost &host, const QStringList &codes, int year, int month)
{
    if (codes.isEmpty())
        return;
    const core::Status printed = InThongBao(host, codes.join(QLatin1Char(',')), year, month);
    if (!printed.ok())
        core::ShowError(printed.error().message);
}

// The basket's codes, in basket order.
inline QStringList basket(const FeeWindowHooks &hooks)
{
    return *hooks.basket();
}

} // namespace fees::debtwindow
