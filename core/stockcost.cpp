/*
 * Loads the average receipt prices into a hash, from which a unit cost is looked up and then
 * multiplied into a line's cost.
 */
#include "core/stockcost.h"

#include "core/database.h"

namespace core {

core::Result<QHash<QString, double>> averageReceiptPrices(Database &db)
{
    auto r = db.query(QStringLiteral("SELECT maloai, GiaBinhQuan FROM v_GiaBinhQuan"));
    if (!r.ok())
        return r.error();
    QHash<QString, double> averages;
    for (int i = 0; i < r.value().size(); ++i) {
        const QString key = r.value().text(i, QStringLiteral("maloai"));
        const QVariant price = r.value().value(i, 1);
        if (key.endsWith(QLatin1Char('2')) && !price.isNull())
            averages.insert(key.chopped(1), price.toDouble());
    }
    return averages;
}

double unitCostOf(const QHash<QString, double> &averages, const QString &itemCode, double fallbackPrice)
{
    const auto it = averages.constFind(itemCode);
    return roundHalfEven(it != averages.cend() ? *it : fallbackPrice);
}

double lineCost(double quantity, double unitCost)
{
    return roundHalfEven(quantity * unitCost);
}

} // namespace core
