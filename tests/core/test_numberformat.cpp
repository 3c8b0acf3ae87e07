/*
 * Checks how numbers become text and how typed text becomes numbers again. formatNumber follows a
 * format string, while moneyText and generalNumber have fixed forms. In the other direction
 * numberValue takes whatever number a text starts with, and readAmount refuses anything unclear
 * and explains why. Several tests feed shown text back into a reader, so a change to one side must
 * keep the other in step.
 */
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

// Two results are easy to break. -0.4 under ### ### ### rounds to zero and so shows nothing, not
// even a sign. 1.005 is stored slightly below that value, yet 1.01 is expected, so rounding must
// follow the decimal digits and not the binary remainder.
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
        // Whether the whole text is a number, as isNumberText reports it; numberValue may still
        // return a leading number when this is false.
        bool whole;
    };
    // Reading stops at the first character that does not fit: 12abc gives 12 and 1,5 gives 1, both
    // marked as not whole. Blanks and no-break spaces between digits are skipped, and a text
    // without digits gives 0.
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
    // Zero is shown as an empty text under this format, and the empty text reads back as 0.
    for (double v : { 0.0, 1.0, 999.0, 1000.0, 1234567.0, 987654321.0, -45000.0 }) {
        const QString shown = core::formatNumber(v, QStringLiteral("### ### ###"));
        EXPECT_DOUBLE_EQ(core::numberValue(shown), v) << shown.toStdString();
    }
}

TEST(MoneyText, GroupsOfThreeZeroAndReadBack)
{
    struct Case
    {
        double value;
        const char *shown;
    };
    // Unlike the ### ### ### format, moneyText shows zero as 0 and goes on grouping beyond nine
    // digits.
    const Case cases[] = {{0, "0"},           {500, "500"},         {1913000, "1 913 000"}, {95054000, "95 054 000"},
                          {-45000, "-45 000"}, {1234567890123.0, "1 234 567 890 123"}};
    for (const Case &c : cases) {
        EXPECT_EQ(core::moneyText(c.value), QString::fromUtf8(c.shown));
        EXPECT_DOUBLE_EQ(core::numberValue(core::moneyText(c.value)), c.value) << c.shown;
    }
}

TEST(GeneralNumber, PlainDigits)
{
    EXPECT_EQ(core::generalNumber(0), QStringLiteral("0"));
    EXPECT_EQ(core::generalNumber(-0.0), QStringLiteral("0"));
    EXPECT_EQ(core::generalNumber(1234567), QStringLiteral("1234567"));
    // The sum is 0.30000000000000004 as a double; limiting the text to 15 significant digits gives
    // 0.3.
    EXPECT_EQ(core::generalNumber(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(core::generalNumber(-2.5), QStringLiteral("-2.5"));
    EXPECT_EQ(core::generalNumber(123456789012), QStringLiteral("123456789012"));
    EXPECT_EQ(core::generalNumber(-1500000), QStringLiteral("-1500000"));
    EXPECT_EQ(core::generalNumber(999999999999999.0), QStringLiteral("999999999999999"));
    // The largest 15-digit whole number above is still written in full; one more needs 16 digits
    // and switches to the exponent form.
    EXPECT_EQ(core::generalNumber(1e15), QStringLiteral("1e+15"));
    EXPECT_EQ(core::generalNumber(1234567.5), QStringLiteral("1234567.5"));
}

struct AmountCase
{
    const char *typed;
    bool ok;
    // Compared only when ok is true; the refused cases just carry a 0 here.
    double value;
};

class ReadAmountTest : public ::testing::TestWithParam<AmountCase>
{
};

TEST_P(ReadAmountTest, ReadsGroupMarksOrRefuses)
{
    const AmountCase &c = GetParam();
    const core::AmountText read = core::readAmount(QString::fromUtf8(c.typed));
    EXPECT_EQ(read.ok, c.ok) << c.typed;
    if (c.ok) {
        EXPECT_DOUBLE_EQ(read.value, c.value) << c.typed;
        EXPECT_TRUE(read.refusal.isEmpty());
    } else {
        // The refusal quotes what was typed, cut to 30 characters. It is checked only up to there,
        // so the explanation after it may change freely.
        EXPECT_TRUE(read.refusal.startsWith(QStringLiteral("Số \"") + QString::fromUtf8(c.typed).left(30))) << c.typed;
    }
}

// A point or comma is a group mark only with exactly three digits after it, so 1.500 is 1500 while
// 1.5 is refused and not guessed at. One amount may use one kind of mark. Only with spaces may the
// first group exceed three digits: 1234 567 890 is read, 1234.567 is not. Fifteen digits are the
// limit, and an empty text counts as 0.
INSTANTIATE_TEST_SUITE_P(Cashier, ReadAmountTest,
    ::testing::Values(
        // One amount, four ways of typing it.
        AmountCase { "1.500.000", true, 1500000 }, AmountCase { "1,500,000", true, 1500000 },
        AmountCase { "1 500 000", true, 1500000 }, AmountCase { "1500000", true, 1500000 },
        AmountCase { "1\u00a0500\u00a0000", true, 1500000 }, AmountCase { "  1.500.000 ", true, 1500000 },
        AmountCase { "1.500", true, 1500 }, AmountCase { "1,500", true, 1500 }, AmountCase { "999", true, 999 },
        AmountCase { "-1.500", true, -1500 }, AmountCase { "-0", true, 0 }, AmountCase { "0", true, 0 },
        AmountCase { "", true, 0 }, AmountCase { "   ", true, 0 }, AmountCase { "007", true, 7 },
        // The program's own "### ### ###" of an amount wider than the format.
        AmountCase { "1234 567 890", true, 1234567890 },
        AmountCase { "999999999999999", true, 999999999999999.0 },
        // Not a clean amount: a decimal part, mixed or misplaced marks, other characters.
        AmountCase { "1.5", false, 0 }, AmountCase { "1,50", false, 0 }, AmountCase { "12.5000", false, 0 },
        AmountCase { "1.500,5", false, 0 }, AmountCase { "1.500 000", false, 0 }, AmountCase { "1,500.000", false, 0 },
        AmountCase { "1234.567", false, 0 }, AmountCase { "1234,567", false, 0 }, AmountCase { ".500", false, 0 },
        AmountCase { "1..500", false, 0 }, AmountCase { "1.500.", false, 0 }, AmountCase { "1.50.000", false, 0 },
        AmountCase { "1  500", false, 0 }, AmountCase { "-", false, 0 }, AmountCase { "--5", false, 0 },
        AmountCase { "+5", false, 0 }, AmountCase { "1e6", false, 0 }, AmountCase { "15k", false, 0 },
        AmountCase { "1.500.000đ", false, 0 }, AmountCase { "abc", false, 0 }, AmountCase { "1\t500", false, 0 },
        AmountCase { "1000000000000000", false, 0 }));

TEST(ReadAmount, ReadsWhatFormatNumberShows)
{
    // 1234567890 is shown as 1234 567 890 because the format has nine places, which is why
    // readAmount must accept a wide first group before a space.
    for (double v : { 1.0, 1000.0, 1500000.0, 987654321.0, 1234567890.0, -45000.0 }) {
        const QString shown = core::formatNumber(v, QStringLiteral("### ### ###"));
        const core::AmountText read = core::readAmount(shown);
        EXPECT_TRUE(read.ok) << shown.toStdString();
        EXPECT_DOUBLE_EQ(read.value, v) << shown.toStdString();
    }
}

} // namespace
