#pragma once

namespace core {

// Money is a double of whole đồng. Every amount the program rounds (a line's cost, a share of a fee, a computed pay
// cell) is rounded here, to the nearest whole đồng with halves to even (2.5 → 2, 3.5 → 4, -2.5 → -2), whatever
// the floating-point rounding mode of the caller.
double roundHalfEven(double value);

// Whether two amounts are the same money: equal once rounded to whole đồng.
bool sameMoney(double a, double b);

} // namespace core
