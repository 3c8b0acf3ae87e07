#pragma once

class QWidget;

namespace shell {
class CommandRegistry;
class FormHost;
} // namespace shell

namespace payroll {

// Registers the command keys of the payroll windows. host and mainWindow must outlive the registry's use.
void registerPayrollWindows(shell::CommandRegistry &registry, shell::FormHost &host, QWidget *mainWindow);

} // namespace payroll
