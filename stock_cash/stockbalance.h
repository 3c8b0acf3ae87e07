#pragma once

#include <QList>
#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"
#include "stock_cash/period.h"

namespace stock_cash {

// One item of the stock balance. Values are at cost except sales: receipts at their price, issues at GTVON
// (the line's total cost), so the opening value of a period is the closing value of the period before.
struct BalanceRow
{
    QString code;
    QString name;
    QString shortName;
    double openingQty = 0;      // sldk
    double openingValue = 0;    // gtdk
    double receivedQty = 0;     // slntk
    double receivedValue = 0;   // gtntk
    double receiptDiscount = 0; // ckn
    double issuedQty = 0;       // slxtk
    double issuedCost = 0;      // gtxtk (GTVON)
    double sales = 0;           // ds (quantity × sale price)
    double issueDiscount = 0;   // ckx
    double closingQty = 0;      // slck
    double closingValue = 0;    // gtck
    double receiptVat = 0;      // vatn
    double issueVat = 0;        // vatx
    bool hasMovement = false;   // any line up to the end of the period
    double grossProfit() const { return sales - issuedCost - issueDiscount; }
    // The average price of the closing stock; only meaningful when closingQty > 0.
    double averagePrice() const { return closingQty > 0 ? closingValue / closingQty : 0; }
    // A row adds up as printed: opening value + value received - cost issued = closing value. The opening value
    // shows whenever it is not 0, a rounding residue left with no quantity included; the closing value too,
    // except beside a negative quantity, where only a value that is not positive is consistent with it.
    bool openingValueShown() const { return openingValue != 0 || openingQty != 0; }
    bool closingValueShown() const { return closingQty > 0 || (closingValue != 0 && (closingQty == 0 || closingValue < 0)); }
};

// The balance of every stock item (by name) for the period, in one aggregate query with bound dates.
core::Result<QList<BalanceRow>> LapBangCanDoi(core::Database &db, const Period &period);

} // namespace stock_cash
