#include "core/money.h"

#include <cfenv>
#include <cmath>

namespace core {

double roundHalfEven(double value)
{
    // nearbyint follows the current rounding mode; halves to even is the default one, set here for the call alone.
    const int mode = std::fegetround();
    if (mode == FE_TONEAREST)
        return std::nearbyint(value);
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(mode);
    return rounded;
}

bool sameMoney(double a, double b)
{
    return roundHalfEven(a) == roundHalfEven(b);
}

} // namespace core
