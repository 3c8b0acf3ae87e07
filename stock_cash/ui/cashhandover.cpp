#include "stock_cash/ui/cashhandover.h"

#include "stock_cash/ui/NB_ThuChi.h"

namespace stock_cash {

void openCashVoucherForStock(shell::FormHost &host, QWidget *owner, qint64 linkedCashId, CashKind cashKind,
                             const CashHandover &handover)
{
    // The dialog checks the cash command's rights itself and refuses when they are missing.
    auto *dialog = new NB_ThuChi(host, owner);
    if (!dialog->SetupPhieu(linkedCashId, cashKind)) {
        delete dialog;
        return;
    }
    dialog->InitThuChi(handover.stockVoucherId, handover.date, handover.description, handover.amount, handover.note,
                       handover.personCode);
    dialog->show();
}

} // namespace stock_cash
