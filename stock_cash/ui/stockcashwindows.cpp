#include "stock_cash/ui/stockcashwindows.h"

#include "shell/commandregistry.h"
#include "shell/ui/formhost.h"

namespace stock_cash {

void registerStockCashWindows(shell::CommandRegistry &registry, shell::FormHost &host, QWidget *mainWindow)
{
    Q_UNUSED(registry)
    Q_UNUSED(host)
    Q_UNUSED(mainWindow)
}

} // namespace stock_cash
