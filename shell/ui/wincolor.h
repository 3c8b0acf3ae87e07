#pragma once

#include <QColor>

namespace shell {

// Colours are kept as the decimal 0x00BBGGRR numbers the settings and the menu file use.
inline QColor winColor(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace shell
