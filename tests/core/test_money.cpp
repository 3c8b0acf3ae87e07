// Money rounding: whole đồng, halves to even, whatever rounding mode the caller left set; and the question a
// draft saved again asks when the stored document differs.

#include <cfenv>

#include <gtest/gtest.h>

#include "core/draftcheck.h"
#include "core/money.h"

namespace {

TEST(Money, RoundsToWholeDongWithHalvesToEvenInEveryRoundingMode)
{
    const struct
    {
        double value;
        double rounded;
    } cases[] = {
        {2.5, 2},       {3.5, 4},        {-2.5, -2},         {-3.5, -4},     {0.5, 0},
        {1.4999, 1},    {1.5001, 2},     {1234567.5, 1234568}, {1234566.5, 1234566},
        {-0.4, -0.0},   {0, 0},          {999999999999.5, 1000000000000},
    };
    for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        // fesetround returns 0 on success; if the mode were not set, the pass would prove nothing
        // about it.
        ASSERT_EQ(std::fesetround(mode), 0);
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << c.value);
            // Exact comparison is fine because whole numbers of this size are exact in a double.
            // Since -0.0 equals 0, the sign of a zero result is not checked.
            EXPECT_EQ(core::roundHalfEven(c.value), c.rounded);
        }
        // The caller's mode is left as it was.
        EXPECT_EQ(std::fegetround(), mode);
    }
    // The loop ends in FE_TOWARDZERO, which would otherwise leak into later tests.
    std::fesetround(FE_TONEAREST);
    // Both sides are rounded before they are compared: 1500000.4 becomes 1500000 and matches,
    // 1500000.6 becomes 1500001 and does not, and 2.5 goes to the even 2.
    EXPECT_TRUE(core::sameMoney(1500000, 1500000.4));
    EXPECT_FALSE(core::sameMoney(1500000, 1500000.6));
    EXPECT_TRUE(core::sameMoney(2.5, 2));
}

TEST(DraftCheck, TheQuestionShowsEachDifferenceWithBothSidesAndTheTwoAnswers)
{
    core::DraftDifferences differences;
    // Equal sides add nothing, so three calls leave two entries.
    core::noteDifference(differences, QStringLiteral("Ngày"), QStringLiteral("05/03/2025"), QStringLiteral("05/03/2025"));
    core::noteDifference(differences, QStringLiteral("Số tiền"), QStringLiteral("1 500 000"), QStringLiteral("2 000 000"));
    // An empty side must still be readable in the question, where it appears as (trống).
    core::noteDifference(differences, QStringLiteral("Đại diện"), QString(), QStringLiteral("Bà Lan"));
    ASSERT_EQ(differences.size(), 2);
    EXPECT_EQ(core::draftDifferenceQuestion(QStringLiteral("Phiếu chi KC01/1"), differences),
              QStringLiteral("Phiếu chi KC01/1 đã được lưu ở lần lưu trước, nhưng khác với những gì đang nhập:\n"
                             "- Số tiền: đã lưu 1 500 000, đang nhập 2 000 000\n"
                             "- Đại diện: đã lưu (trống), đang nhập Bà Lan\n"
                             "Có: lưu những thay đổi đang nhập vào Phiếu chi KC01/1.\n"
                             "Không: giữ Phiếu chi KC01/1 như đã lưu và hiện lại."));
}

} // namespace
