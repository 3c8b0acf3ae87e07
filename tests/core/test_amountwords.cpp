/*
 * Pins down how an amount is read out in Vietnamese words. The table drives the overload that
 * takes a number; the second test covers the overload that takes text, the switch that leaves the
 * unit off, and the UtilityObject entry point, which must give the same words.
 */
#include <gtest/gtest.h>

#include "core/amountwords.h"
#include "core/utility.h"

TEST(AmountWords, ReadingRules)
{
    struct Case
    {
        double amount;
        QString words;
    };
    // The last digit changes its word after a ten: 1 is "một" in 11 but "mốt" in 21, 4 is "bốn" in
    // 14 but "tư" in 24, and 5 is "lăm" in both 15 and 25. A zero ten is read "linh" (105). Below
    // a higher group a missing hundred is spoken, "không trăm" (2010), while a group of three
    // zeros is skipped: 1000000005 goes from "tỷ" straight to "không trăm linh năm". Fractions
    // round, so 1234.6 reads as 1235.
    const Case cases[] = {
        {0, QStringLiteral("Không đồng")},
        {5, QStringLiteral("Năm đồng")},
        {10, QStringLiteral("Mười đồng")},
        {11, QStringLiteral("Mười một đồng")},
        {14, QStringLiteral("Mười bốn đồng")},
        {15, QStringLiteral("Mười lăm đồng")},
        {20, QStringLiteral("Hai mươi đồng")},
        {21, QStringLiteral("Hai mươi mốt đồng")},
        {24, QStringLiteral("Hai mươi tư đồng")},
        {25, QStringLiteral("Hai mươi lăm đồng")},
        {100, QStringLiteral("Một trăm đồng")},
        {105, QStringLiteral("Một trăm linh năm đồng")},
        {110, QStringLiteral("Một trăm mười đồng")},
        {115, QStringLiteral("Một trăm mười lăm đồng")},
        {1000, QStringLiteral("Một nghìn đồng")},
        {2010, QStringLiteral("Hai nghìn không trăm mười đồng")},
        {10500, QStringLiteral("Mười nghìn năm trăm đồng")},
        {125000, QStringLiteral("Một trăm hai mươi lăm nghìn đồng")},
        {1000000, QStringLiteral("Một triệu đồng")},
        {1000005, QStringLiteral("Một triệu không trăm linh năm đồng")},
        {1050000, QStringLiteral("Một triệu không trăm năm mươi nghìn đồng")},
        {3450000, QStringLiteral("Ba triệu bốn trăm năm mươi nghìn đồng")},
        {1000000000, QStringLiteral("Một tỷ đồng")},
        {2500000000.0, QStringLiteral("Hai tỷ năm trăm triệu đồng")},
        {1000000005, QStringLiteral("Một tỷ không trăm linh năm đồng")},
        {12345678901.0, QStringLiteral("Mười hai tỷ ba trăm bốn mươi lăm triệu sáu trăm bảy mươi tám nghìn chín trăm linh một đồng")},
        {1000000000000.0, QStringLiteral("Một nghìn tỷ đồng")},
        {-21000, QStringLiteral("Âm hai mươi mốt nghìn đồng")},
        {1234.6, QStringLiteral("Một nghìn hai trăm ba mươi lăm đồng")},
    };
    for (const Case &c : cases) {
        // The trace names the amount of a failing row, and EXPECT lets the remaining rows run.
        SCOPED_TRACE(std::to_string(c.amount));
        EXPECT_EQ(core::AmountInWords(c.amount), c.words);
    }
}

TEST(AmountWords, FromTextAndWithoutUnit)
{
    EXPECT_EQ(core::AmountInWords(QStringLiteral("125000")), QStringLiteral("Một trăm hai mươi lăm nghìn đồng"));
    // Text in exponent form counts as a number: 1.5E+9 is 1500000000.
    EXPECT_EQ(core::AmountInWords(QStringLiteral("1.5E+9")), QStringLiteral("Một tỷ năm trăm triệu đồng"));
    EXPECT_EQ(core::AmountInWords(QStringLiteral("21"), false), QStringLiteral("Hai mươi mốt"));
    // Text that is no number, and empty text, give an empty string and not the words for zero.
    EXPECT_EQ(core::AmountInWords(QStringLiteral("abc")), QString());
    EXPECT_EQ(core::AmountInWords(QString()), QString());
    EXPECT_EQ(core::UtilityObject::AmountInWords(QStringLiteral("105")), QStringLiteral("Một trăm linh năm đồng"));
}
