/*
 * Ties four command keys to the openers of the pay windows and settles which organisation unit
 * such a window reads. Each handler holds the host by reference and hands it, with the command's
 * context, to openSingle.
 */
#include "payroll/ui/payrollwindows.h"

#include "payroll/ui/Luong_GuiThu.h"
#include "payroll/ui/Luong_Thang.h"
#include "payroll/ui/Luong_ThongKe.h"
#include "payroll/ui/Luong_congthuc.h"
#include "shell/commandregistry.h"
#include "shell/ui/formhost.h"
#include "shell/ui/unitselection.h"

namespace payroll {

void registerPayrollWindows(shell::CommandRegistry &registry, shell::FormHost &host)
{
    registry.add(QStringLiteral("luong_congthuc"), [&host](const shell::CommandContext &context) -> core::Status {
        Luong_congthuc::openSingle(host, context);
        return {};
    });
    registry.add(QStringLiteral("luong_thang"), [&host](const shell::CommandContext &context) -> core::Status {
        Luong_Thang::openSingle(host, context);
        return {};
    });
    registry.add(QStringLiteral("luong_email"), [&host](const shell::CommandContext &context) -> core::Status {
        Luong_GuiThu::openSingle(host, context);
        return {};
    });
    registry.add(QStringLiteral("luong_tk"), [&host](const shell::CommandContext &context) -> core::Status {
        Luong_ThongKe::openSingle(host, context);
        return {};
    });
}

PayUnit chosenUnit(shell::FormHost &host, const QString &openingCode, const QString &openingName)
{
    PayUnit unit {openingCode, openingName};
    // Code and name are replaced together, so both come from one source; with nothing chosen in
    // the tree the opening pair stays.
    if (const shell::UnitSelection &tree = host.selectedUnit(); !tree.code.isEmpty())
        unit = {tree.code, tree.name};
    // Tested after the choice, so a root from either source ends as the empty code: {"1", name}
    // becomes {"", name}.
    if (unit.code == QLatin1String("1"))
        unit.code.clear();
    return unit;
}

} // namespace payroll
