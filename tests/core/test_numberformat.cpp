#include <gtest/gtest.h>

#include "core/numberformat.h"

namespace {

struct FormatCase
{
    const char *format;
    double value;
    const char *expected;
};

class FormatNumberTest : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatNumberTest, Formats)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(core::formatNumber(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected))
        << c.format << " of " << c.value;
}

INSTANTIATE_TEST_SUITE_P(Amounts, FormatNumberTest,
    ::testing::Values(
        // Thousands grouped by spaces, nothing for zero.
        FormatCase { "### ### ###", 1234567, "1 234 567" }, FormatCase { "### ### ###", 0, "" },
        FormatCase { "### ### ###", 5, "5" }, FormatCase { "### ### ###", 1000, "1 000" },
        FormatCase { "### ### ###", 100000, "100 000" }, FormatCase { "### ### ###", -1500, "-1 500" },
        FormatCase { "### ### ###", -0.4, "" },
        // More digits than places: the leftmost place takes the rest, no group separator is invented.
        FormatCase { "### ### ###", 1234567890, "1234 567 890" },
        FormatCase { "### ### ### ###", 1234567890, "1 234 567 890" },
        // Rounding half away from zero at the last place shown.
        FormatCase { "### ### ###", 1499.5, "1 500" }, FormatCase { "### ### ###", 0.5, "1" },
        FormatCase { "### ### ###", -2.5, "-3" }, FormatCase { "#0.00", 1.005, "1.01" },
        FormatCase { "#0.00", 12.345, "12.35" }, FormatCase { "0.00", 0, "0.00" },
        FormatCase { "### ### ##0.00", 0, "0.00" }, FormatCase { "### ### ##0.00", 1234.5, "1 234.50" },
        // Optional decimals drop trailing zeros and a bare point.
        FormatCase { "### ### ###.#", 12.5, "12.5" }, FormatCase { "### ### ###.#", 12, "12" },
        FormatCase { "### ### ###.#", 1234.04, "1 234" }, FormatCase { "00000", 42, "00042" },
        FormatCase { "#0.00%", 0.125, "12.50%" }, FormatCase { "#,##0 \"đ\"", 5, "5 đ" },
        FormatCase { "#,##0 \"đ\"", 12345, "12,345 đ" },
        // Sections: negative numbers take the second without a sign, zero the third.
        FormatCase { "### ###;(### ###);-", -1234, "(1 234)" }, FormatCase { "### ###;(### ###);-", 0, "-" },
        FormatCase { "", 1234567.5, "1234567.5" }));

TEST(NumberValue, ReadsFormattedAndTypedTexts)
{
    struct Case
    {
        const char *text;
        double value;
        bool whole;
    };
    const Case cases[] = {
        { "1 234 567", 1234567, true },
        { "  -1 500 ", -1500, true },
        { "12.5", 12.5, true },
        { "12abc", 12, false },
        { "", 0, false },
        { "abc", 0, false },
        { "1e3", 1000, true },
        { ".5", 0.5, true },
        { "1,5", 1, false },
        { "1\u00a0234", 1234, true },
        { "-", 0, false },
        { "0", 0, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(core::numberValue(QString::fromUtf8(c.text)), c.value);
        EXPECT_EQ(core::isNumberText(QString::fromUtf8(c.text)), c.whole);
    }
}

TEST(NumberValue, FormattedAmountsReadBack)
{
    for (double v : { 0.0, 1.0, 999.0, 1000.0, 1234567.0, 987654321.0, -45000.0 }) {
        const QString shown = core::formatNumber(v, QStringLiteral("### ### ###"));
        EXPECT_DOUBLE_EQ(core::numberValue(shown), v) << shown.toStdString();
    }
}

TEST(GeneralNumber, PlainDigits)
{
    EXPECT_EQ(core::generalNumber(0), QStringLiteral("0"));
    EXPECT_EQ(core::generalNumber(-0.0), QStringLiteral("0"));
    EXPECT_EQ(core::generalNumber(1234567), QStringLiteral("1234567"));
    EXPECT_EQ(core::generalNumber(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(core::generalNumber(-2.5), QStringLiteral("-2.5"));
    EXPECT_EQ(core::generalNumber(123456789012), QStringLiteral("123456789012"));
}

} // namespace
