#pragma once

#include <vector>

#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"

namespace payroll {

// A bracket of the progressive schedule: its width (not its upper bound) and its rate in percent.
struct TaxBracket
{
    double width = 0;
    double rate = 0;
};

// The staff member's tax mode follows the catalogue weight of his "TK" code: 2 flat 10 %, 3 flat 20 %,
// anything else (no code, an unknown code) the progressive brackets.
enum class TaxMode
{
    Progressive,
    Flat10,
    Flat20
};

TaxMode taxModeOfWeight(double weight);

// GetTNCN: the month's tax of a taxable amount, not rounded. Brackets apply in the order given; an amount
// above all of them is taxed at the last rate; an amount of 0 or below gives 0; no brackets give 0.
double GetTNCN(TaxMode mode, double amount, const std::vector<TaxBracket> &brackets);

// The brackets of kvTNCN in their stated order (stt, then width).
core::Result<std::vector<TaxBracket>> loadTaxBrackets(core::Database &db);
// The tax mode of a staff member (udeHosoGV.LoaiTinhTNCN and its catalogue weight).
core::Result<TaxMode> taxModeOf(core::Database &db, const QString &staffCode);

} // namespace payroll
