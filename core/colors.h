#pragma once

#include <QString>

namespace core {

// Colours as the system stores them: a decimal number 0xBBGGRR (blue in the high byte), -1 for
// "no colour". Rules code keeps these numbers; widgets convert them with rgbFromColor.
namespace colors {
constexpr int NoColor = -1;
constexpr int Black = 0;
constexpr int White = 16777215;
constexpr int Yellow = 65535;
constexpr int Green = 65280;
constexpr int Blue = 16711680;
constexpr int Grey = 8421504;
// The shared colour table set at every log-in.
constexpr int ColorLightOrange = 12640511; // 255, 224, 192
constexpr int ColorRose = 10460912; // 240, 158, 159
constexpr int ColorLightGrey = 14737632; // 224, 224, 224
constexpr int ColorRed = 255; // 255, 0, 0
constexpr int ColorLightGreen = 8454016; // 128, 255, 128
constexpr int ColorMagenta = 16711935; // 255, 0, 255
constexpr int ColorLilac = 14724056; // 216, 171, 224
constexpr int ColorBrown = 16576; // 192, 64, 0
} // namespace colors

struct Rgb
{
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

// True for a value that names a colour (0 .. 0xFFFFFF); -1 and anything out of range is "no colour".
bool isColor(qint64 value);

// The red, green and blue parts of a stored colour; only meaningful when isColor(value).
Rgb rgbFromColor(qint64 value);

// The stored number of a colour given by its parts (each clamped to 0 .. 255).
int colorFromRgb(int red, int green, int blue);
int colorFromRgb(const Rgb &rgb);

// A decimal colour text as settings keep it ("16371644"); the fallback when the text is not a colour.
int colorFromText(const QString &text, int fallback = colors::NoColor);

} // namespace core
