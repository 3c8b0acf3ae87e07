#include "stock_cash/ui/cashhandover.h"

#include "core/messages.h"

namespace stock_cash {

void openCashVoucherForStock(shell::FormHost &host, QWidget *owner, qint64 linkedCashId, int cashKind,
                             const CashHandover &handover)
{
    Q_UNUSED(host)
    Q_UNUSED(owner)
    Q_UNUSED(linkedCashId)
    Q_UNUSED(cashKind)
    Q_UNUSED(handover)
    core::ShowChuaSanSang();
}

} // namespace stock_cash
