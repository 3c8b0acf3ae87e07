// The formula evaluator the grid's formula columns and the pay sheet share: references, errors, order and circles.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "core/formulaset.h"

namespace {

// Column 3's formula over columns 1 (value 4) and 2 (value 10); empty error: it computes to the value.
TEST(FormulaSet, AFormulaComputesOrIsRefusedWithItsReason)
{
    const struct
    {
        const char *formula;
        const char *error; // the start of the error, empty when it computes
        double value;
    } cases[] = {
        {"[C1]+[C2]*2", "", 24},
        {"[c1] + [ C2 ]", "", 14},
        {"[C2]/[C1]-0.5", "", 2},
        {"[C1]\t*3", "", 12},
        {"[C9]", "no column 9", 0},
        {"[X1]+1", "unknown reference [X1]", 0},
        {"[C1]+*2", "Unexpected", 0},
        {"[C3]+1", "circular reference", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formula);
        core::FormulaSet set;
        set.compile({QString(), QString(), QString(), QString::fromUtf8(c.formula)});
        const std::optional<double> result = set.evaluate(3, [](int column) { return column == 1 ? 4.0 : 10.0; });
        if (!*c.error) {
            EXPECT_TRUE(set.error(3).isEmpty()) << set.error(3).toStdString();
            ASSERT_TRUE(result.has_value());
            EXPECT_DOUBLE_EQ(*result, c.value);
            EXPECT_EQ(set.order(), std::vector<int>({3}));
            continue;
        }
        EXPECT_TRUE(set.error(3).startsWith(QString::fromUtf8(c.error))) << set.error(3).toStdString();
        EXPECT_FALSE(result.has_value());
        EXPECT_TRUE(set.order().empty());
    }
}

TEST(FormulaSet, FormulasComeAfterTheFormulasTheyReadAndCirclesAreLeftOut)
{
    core::FormulaSet set;
    // 2 reads 3, 3 reads 1; 4 and 5 read each other.
    set.compile({QString(), QString(), QStringLiteral("[C3]+1"), QStringLiteral("[C1]*2"), QStringLiteral("[C5]"),
                 QStringLiteral("[C4]")});
    EXPECT_EQ(set.order(), std::vector<int>({3, 2}));
    EXPECT_EQ(set.error(4), QStringLiteral("circular reference"));
    EXPECT_EQ(set.error(5), QStringLiteral("circular reference"));
    // A division by zero is no number; the caller decides what the cell shows.
    core::FormulaSet division;
    division.compile({QString(), QString(), QStringLiteral("1/[C1]")});
    const std::optional<double> result = division.evaluate(2, [](int) { return 0.0; });
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(std::isfinite(*result));
}

} // namespace
