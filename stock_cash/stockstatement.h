#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"
#include "stock_cash/period.h"

namespace stock_cash {

// One line of the item statement: a receipt (loai 2) or, for any other kind, an issue.
struct StatementLine
{
    QString number;
    QDate date;
    QString itemName;
    QString shortName;
    double quantity = 0;
    double unitPrice = 0;
    bool receipt = false;
    QString note;
    double amount() const { return quantity * unitPrice; }
};

// LoadBangKe: the receipt and issue lines of the item inside the period, by date and then voucher number.
core::Result<QList<StatementLine>> LoadBangKe(core::Database &db, const QString &itemCode, const Period &period);

} // namespace stock_cash
