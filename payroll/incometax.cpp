/*
 * Finds a staff member's way of being taxed and works out the tax on an amount. taxModeOf and
 * loadTaxBrackets read from the database and pass its errors on. GetTNCN is arithmetic alone, so
 * brackets loaded once serve many calls.
 */
#include "payroll/incometax.h"

#include "core/database.h"
#include "core/money.h"

namespace payroll {

TaxMode taxModeOfWeight(double weight)
{
    // Halves to even, as the catalogue's weights are rounded everywhere: 2.5 is 2, 3.5 is 4.
    const double rounded = core::roundHalfEven(weight);
    if (rounded == 2)
        return TaxMode::Flat10;
    if (rounded == 3)
        return TaxMode::Flat20;
    return TaxMode::Progressive;
}

double GetTNCN(TaxMode mode, double amount, const std::vector<TaxBracket> &brackets)
{
    if (amount <= 0)
        return 0;
    if (mode == TaxMode::Flat10)
        return amount * 10 / 100;
    if (mode == TaxMode::Flat20)
        return amount * 20 / 100;
    double tax = 0;
    double rest = amount;
    for (const TaxBracket &b : brackets) {
        // With widths 5 and 5 at 5 and 10 percent, an amount of 8 fills the first bracket for 0.25
        // and leaves 3 for the second at 0.3, so 0.55 in all. A rest equal to the width ends in
        // that bracket.
        if (rest > b.width) {
            tax += b.width * b.rate / 100;
            rest -= b.width;
            continue;
        }
        return tax + b.rate * rest / 100;
    }
    // Above every bracket: the rest at the top rate.
    if (!brackets.empty())
        tax += brackets.back().rate * rest / 100;
    return tax;
}

core::Result<std::vector<TaxBracket>> loadTaxBrackets(core::Database &db)
{
    auto rows = db.query(QStringLiteral("SELECT thunhap, thuesuat FROM kvTNCN ORDER BY stt, thunhap, ID"));
    if (!rows.ok())
        return rows.error();
    std::vector<TaxBracket> brackets;
    for (int r = 0; r < rows.value().size(); ++r)
        brackets.push_back({rows.value().value(r, QStringLiteral("thunhap")).toDouble(),
                            rows.value().value(r, QStringLiteral("thuesuat")).toDouble()});
    return brackets;
}

core::Result<TaxMode> taxModeOf(core::Database &db, const QString &staffCode)
{
    auto weight = db.scalar(QStringLiteral("SELECT t.trongso FROM udeHosoGV g JOIN udeTieuthuc t ON t.ma = g.LoaiTinhTNCN"
                                           " WHERE g.mahs = :m"),
                            {{QStringLiteral(":m"), staffCode}});
    if (!weight.ok())
        return weight.error();
    // A value that does not convert to a number reads as 0 and so gives Progressive.
    return taxModeOfWeight(weight.value().toDouble());
}

} // namespace payroll
