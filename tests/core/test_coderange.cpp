/*
 * Checks that a code prefix turns into a range that selects the codes starting with it. The first
 * tests look at the bounds alone; the query tests run the generated condition on each test engine,
 * where the database's own ordering of text could spoil the result.
 */
#include <QStringList>

#include <gtest/gtest.h>

#include "core/coderange.h"
#include "core/database.h"
#include "tests/support/testdb.h"

namespace {

struct RangeCase
{
    const char *prefix;
    const char *lo;
    const char *hi;
};

class CodeRangeBounds : public ::testing::TestWithParam<RangeCase>
{
};

// The upper bound is the prefix with its last character moved to the next code point, whatever
// that is: 9 becomes ":", Z becomes "[", and Đ (U+0110) becomes đ (U+0111). The bound itself lies
// outside the range, so 10101 up to 10102 leaves 10102 out.
TEST_P(CodeRangeBounds, UpperBoundRaisesTheLastCharacter)
{
    const core::CodeRange r = core::codeRange(QString::fromUtf8(GetParam().prefix));
    EXPECT_EQ(r.lo, QString::fromUtf8(GetParam().lo));
    EXPECT_EQ(r.hi, QString::fromUtf8(GetParam().hi));
}

INSTANTIATE_TEST_SUITE_P(Prefixes, CodeRangeBounds,
                         ::testing::Values(RangeCase {"10101", "10101", "10102"},
                                           RangeCase {"1010124A11", "1010124A11", "1010124A12"},
                                           RangeCase {"109", "109", "10:"}, RangeCase {"10Z", "10Z", "10["},
                                           RangeCase {"A", "A", "B"}, RangeCase {"Đ", "Đ", "đ"}));

TEST(CodeRange, EmptyPrefixHoldsEveryCode)
{
    const core::CodeRange r = core::codeRange(QString());
    EXPECT_TRUE(r.lo.isEmpty());
    EXPECT_FALSE(r.lo.isNull());   // bound as text, never NULL
    // With no last character to raise, the bound is the highest code point of Unicode. It takes
    // two QChars in a QString, hence the comparison as UCS-4.
    EXPECT_EQ(r.hi.toUcs4(), QList<uint>({0x10FFFF}));
}

class CodeRangeQuery : public ::testing::TestWithParam<core::Engine>
{
};

// The range holds exactly the codes that start with the prefix, in plain code order: on PostgreSQL the database's
// Vietnamese collation would let a lower-case code ("10101a…") and case variants into the range of "10101A".
TEST_P(CodeRangeQuery, SelectsExactlyTheCodesThatStartWithThePrefix)
{
    testing_support::TestDatabase t(GetParam());
    ASSERT_TRUE(t.ok());
    core::Database &db = t.db();
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE coderange_t (code VARCHAR(20))")).ok());
    // The codes differ from one another by case, by length and by a neighbouring last digit.
    // "10101" selects five: itself, 1010124A1101, 1010124a1102, 10101A and 10101a. "1010" selects
    // all but "2" and the empty code.
    const QStringList codes = {QStringLiteral("10101"), QStringLiteral("1010124A1101"), QStringLiteral("1010124a1102"),
                               QStringLiteral("10102"), QStringLiteral("1010"), QStringLiteral("10101A"),
                               QStringLiteral("10101a"), QStringLiteral("2"), QStringLiteral("")};
    for (const QString &c : codes)
        ASSERT_TRUE(
            db.exec(QStringLiteral("INSERT INTO coderange_t (code) VALUES (:c)"), {{QStringLiteral(":c"), c}}).ok());
    // "1010124A" and "10101A" must each find one row: a comparison that ignores case would find
    // two. The empty prefix finds all nine, the empty code included, because the lower bound
    // belongs to the range.
    const struct
    {
        QString prefix;
        int count;
    } cases[] = {{QStringLiteral("10101"), 5}, {QStringLiteral("1010124A"), 1}, {QStringLiteral("10101A"), 1},
                 {QStringLiteral("1010"), 7}, {QStringLiteral("3"), 0}, {QString(), 9}};
    for (const auto &c : cases) {
        // The condition and its parameters are built by separate calls, so both must be given the
        // same parameter name, here "p".
        auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM coderange_t WHERE ")
                               + core::codeRangeSql(db.dialect(), u"code", u"p"),
                           core::codeRangeParams(u"p", c.prefix));
        ASSERT_TRUE(n.ok()) << n.error().message.toStdString();
        EXPECT_EQ(n.value().toInt(), c.count) << c.prefix.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CodeRangeQuery, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
