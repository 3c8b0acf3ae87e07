/*
 * Checks that the named colours and their red, green and blue parts convert into each other in
 * both directions, and that numbers, parts and texts outside the valid range are refused, clamped
 * or replaced by a fallback.
 */
#include <gtest/gtest.h>

#include "core/colors.h"

TEST(Colors, SharedTableMatchesItsParts)
{
    struct Case
    {
        int color;
        core::Rgb rgb;
    };
    using namespace core::colors;
    const Case cases[] = {
        { ColorLightOrange, { 255, 224, 192 } },
        { ColorRose, { 240, 158, 159 } },
        { ColorLightGrey, { 224, 224, 224 } },
        { ColorRed, { 255, 0, 0 } },
        { ColorLightGreen, { 128, 255, 128 } },
        { ColorMagenta, { 255, 0, 255 } },
        { ColorLilac, { 216, 171, 224 } },
        { ColorBrown, { 192, 64, 0 } },
        { Yellow, { 255, 255, 0 } },
        { Blue, { 0, 0, 255 } },
        { White, { 255, 255, 255 } },
        { Black, { 0, 0, 0 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.color);
        EXPECT_TRUE(core::isColor(c.color));
        EXPECT_EQ(core::rgbFromColor(c.color), c.rgb);
        EXPECT_EQ(core::colorFromRgb(c.rgb), c.color);
    }
}

TEST(Colors, NoColorAndTexts)
{
    EXPECT_FALSE(core::isColor(core::colors::NoColor));
    // 0x1000000 is one past 0xFFFFFF, the largest number that three parts of eight bits can make.
    EXPECT_FALSE(core::isColor(0x1000000));
    // Each part is clamped on its own: 300 becomes 255, -5 becomes 0, and 128 stays.
    EXPECT_EQ(core::colorFromRgb(300, -5, 128), core::colorFromRgb(255, 0, 128));
    EXPECT_EQ(core::colorFromText(QStringLiteral("16371644")), 16371644);
    EXPECT_EQ(core::colorFromText(QStringLiteral(" 255 ")), 255);
    EXPECT_EQ(core::colorFromText(QStringLiteral(""), 7), 7);
    // Without a second argument the fallback is NoColor.
    EXPECT_EQ(core::colorFromText(QStringLiteral("red")), core::colors::NoColor);
    EXPECT_EQ(core::colorFromText(QStringLiteral("-1"), 3), 3);
}
