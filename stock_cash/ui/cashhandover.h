#pragma once

#include <QDate>
#include <QString>

#include "stock_cash/voucherkinds.h"

class QWidget;

namespace shell {
class FormHost;
}

namespace stock_cash {

// What a stock voucher hands to the cash voucher dialog: the link, date, reason, amount, note and person.
struct CashHandover
{
    qint64 stockVoucherId = 0;
    QDate date;
    QString description;
    double amount = 0;
    QString note;
    QString personCode;
};

// Opens the cash voucher dialog for a stock voucher (SetupPhieu then InitThuChi), modeless, owned by owner:
// cashKind a payment for goods received, a receipt for goods issued (cashKindFor); linkedCashId is the cash voucher
// whose idNX is the stock voucher, 0 for a new one.
void openCashVoucherForStock(shell::FormHost &host, QWidget *owner, qint64 linkedCashId, CashKind cashKind,
                             const CashHandover &handover);

} // namespace stock_cash
