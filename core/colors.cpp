/*
 * Converts stored colour numbers, red in the low byte, to and from their parts and decimal text.
 */
#include "core/colors.h"

#include <algorithm>

namespace core {

bool isColor(qint64 value)
{
    return value >= 0 && value <= 0xFFFFFF;
}

Rgb rgbFromColor(qint64 value)
{
    return { int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF) };
}

int colorFromRgb(int red, int green, int blue)
{
    auto clamp = [](int v) { return std::clamp(v, 0, 255); };
    // Unclamped, a red of 256 would spill into green.
    return clamp(red) | (clamp(green) << 8) | (clamp(blue) << 16);
}

int colorFromRgb(const Rgb &rgb)
{
    return colorFromRgb(rgb.red, rgb.green, rgb.blue);
}

int colorFromText(const QString &text, int fallback)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    // The range is checked in 64 bits, before narrowing to int.
    return ok && isColor(value) ? int(value) : fallback;
}

} // namespace core
