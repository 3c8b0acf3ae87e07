#pragma once

#include <QHash>
#include <QString>

#include "core/money.h"
#include "core/result.h"

namespace core {

class Database;

// Cost of uniform stock: every stock line's GTVON holds the line's total cost, quantity × the item's average
// receipt price, in whole money.

// Average receipt price per item code (v_GiaBinhQuan); items never received are absent.
core::Result<QHash<QString, double>> averageReceiptPrices(Database &db);

// The cost per unit a new line of the item takes: the average receipt price, or fallbackPrice when the item was
// never received; rounded half to even.
double unitCostOf(const QHash<QString, double> &averages, const QString &itemCode, double fallbackPrice);

// GTVON of a line: quantity × unit cost, rounded half to even.
double lineCost(double quantity, double unitCost);

} // namespace core
