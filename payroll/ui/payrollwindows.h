#pragma once

#include <QString>

namespace shell {
class CommandRegistry;
class FormHost;
} // namespace shell

namespace payroll {

// Registers the command keys of the payroll windows. host must outlive the registry's use.
void registerPayrollWindows(shell::CommandRegistry &registry, shell::FormHost &host);

struct PayUnit
{
    QString code; // empty: the whole school
    QString name;
};

// The unit a pay window reads: the one chosen in the organisation tree, else the one it was opened on; the root
// ("1") stands for the whole school.
PayUnit chosenUnit(shell::FormHost &host, const QString &openingCode, const QString &openingName);

} // namespace payroll
