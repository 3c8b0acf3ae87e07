#pragma once

namespace shell {
class CommandRegistry;
class FormHost;
} // namespace shell

namespace stock_cash {

// Registers the command keys of the stock and cash windows. host must outlive the registry's use.
void registerStockCashWindows(shell::CommandRegistry &registry, shell::FormHost &host);

} // namespace stock_cash
