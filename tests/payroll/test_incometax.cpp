/*
 * Checks the income tax on an amount, the choice of tax mode from a weight, and the reading of
 * brackets and modes from the database. The first two tests pass literal values to the functions
 * and need no database. The fixture opens a test database for the engine it is given, and the last
 * test runs once for each engine the test support lists.
 */
#include <gtest/gtest.h>

#include "core/database.h"
#include "payroll/incometax.h"
#include "tests/support/testdb.h"

using payroll::TaxBracket;
using payroll::TaxMode;

namespace {

// 5M at 5 %, 5M at 10 %, 8M at 15 %.
const std::vector<TaxBracket> kSchedule {{5'000'000, 5}, {5'000'000, 10}, {8'000'000, 15}};

} // namespace

TEST(IncomeTax, FlatAndProgressiveModes)
{
    // Each slice of the amount is taxed at its own bracket's rate. 12 000 000 gives 250 000 + 500
    // 000 for the two full brackets and 2 000 000 at 15 % = 300 000, together 1 050 000. 20 000
    // 000 gives 1 950 000 for the whole schedule and another 300 000 at the top rate.
    const struct
    {
        TaxMode mode;
        double amount;
        double tax;
    } cases[] = {
        {TaxMode::Flat10, 1'000'000, 100'000},
        {TaxMode::Flat20, 1'000'000, 200'000},
        {TaxMode::Progressive, 0, 0},
        {TaxMode::Progressive, -3'000'000, 0},            // no negative tax
        {TaxMode::Flat10, -3'000'000, 0},
        {TaxMode::Progressive, 4'000'000, 200'000},       // inside the first bracket
        {TaxMode::Progressive, 5'000'000, 250'000},       // exactly on the first edge
        {TaxMode::Progressive, 10'000'000, 750'000},      // exactly on the second edge
        {TaxMode::Progressive, 12'000'000, 1'050'000},
        {TaxMode::Progressive, 18'000'000, 1'950'000},    // the whole schedule
        {TaxMode::Progressive, 20'000'000, 2'250'000},    // above it: the top rate goes on
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_DOUBLE_EQ(payroll::GetTNCN(c.mode, c.amount, kSchedule), c.tax);
    }
    // An empty schedule means no progressive tax, whatever the amount.
    EXPECT_DOUBLE_EQ(payroll::GetTNCN(TaxMode::Progressive, 12'000'000, {}), 0);
}

TEST(IncomeTax, TheWeightChoosesTheModeRoundedHalfToEven)
{
    // After rounding, 2 and 3 stand for the flat modes, and the other weights tried give the
    // progressive one. 2.5 is the telling case: rounding halves up would make it 3 and choose
    // Flat20.
    const struct
    {
        double weight;
        TaxMode mode;
    } cases[] = {
        {2, TaxMode::Flat10},        {2.4, TaxMode::Flat10},      {1.6, TaxMode::Flat10},
        {2.5, TaxMode::Flat10},      // a half goes to the even 2
        {1.5, TaxMode::Flat10},      // and 1.5 to 2 as well
        {3, TaxMode::Flat20},        {3.4, TaxMode::Flat20},      {2.6, TaxMode::Flat20},
        {3.5, TaxMode::Progressive}, // 4
        {0, TaxMode::Progressive},   {0.5, TaxMode::Progressive}, {1, TaxMode::Progressive},
        {4, TaxMode::Progressive},   {255, TaxMode::Progressive},
    };
    for (const auto &c : cases)
        EXPECT_EQ(payroll::taxModeOfWeight(c.weight), c.mode) << c.weight;
}

class IncomeTaxDb : public ::testing::TestWithParam<core::Engine>
{
protected:
    void SetUp() override
    {
        t = std::make_unique<testing_support::TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
    }
    // A failed ASSERT leaves this helper but not the test that called it, so the SQL text is
    // printed to show which statement broke.
    void exec(const QString &sql) { ASSERT_TRUE(t->db().exec(sql).ok()) << sql.toStdString(); }
    std::unique_ptr<testing_support::TestDatabase> t;
};

TEST_P(IncomeTaxDb, BracketsInTheirStatedOrderAndModesFromTheStaffRecord)
{
    // Stated order, not width order: the wider bracket comes first here.
    exec(QStringLiteral("INSERT INTO kvTNCN (stt, thunhap, thuesuat) VALUES (2, 5000000, 10)"));
    // Inserted second but numbered first, so neither insertion order nor ascending width would
    // give the expected result.
    exec(QStringLiteral("INSERT INTO kvTNCN (stt, thunhap, thuesuat) VALUES (1, 8000000, 5)"));
    auto brackets = payroll::loadTaxBrackets(t->db());
    ASSERT_TRUE(brackets.ok());
    ASSERT_EQ(brackets.value().size(), 2u);
    EXPECT_DOUBLE_EQ(brackets.value().at(0).width, 8'000'000);
    EXPECT_DOUBLE_EQ(brackets.value().at(1).rate, 10);

    exec(QStringLiteral("INSERT INTO udeTieuthuc (ma, ten, trongso) VALUES ('TK02', 'Ngắn hạn', 2)"));
    exec(QStringLiteral("INSERT INTO udeTieuthuc (ma, ten, trongso) VALUES ('TK03', 'Không cư trú', 3)"));
    exec(QStringLiteral("INSERT INTO udeHosoGV (mahs, HoTen, LoaiTinhTNCN) VALUES ('1010001', 'A', 'TK02')"));
    exec(QStringLiteral("INSERT INTO udeHosoGV (mahs, HoTen, LoaiTinhTNCN) VALUES ('1010002', 'B', 'TK03')"));
    exec(QStringLiteral("INSERT INTO udeHosoGV (mahs, HoTen, LoaiTinhTNCN) VALUES ('1010003', 'C', 'TK99')"));
    exec(QStringLiteral("INSERT INTO udeHosoGV (mahs, HoTen) VALUES ('1010004', 'D')"));
    // The mode is found from the staff record's LoaiTinhTNCN, through the item with that code, to
    // its weight. The last three cases break that chain at different points: TK99 has no item,
    // 1010004 has no tax type and xxx has no staff record. Each must give the progressive mode as
    // an ordinary result, not an error.
    const struct
    {
        const char *code;
        TaxMode mode;
    } staff[] = {{"1010001", TaxMode::Flat10}, {"1010002", TaxMode::Flat20}, {"1010003", TaxMode::Progressive},
                 {"1010004", TaxMode::Progressive}, {"xxx", TaxMode::Progressive}};
    for (const auto &s : staff) {
        auto mode = payroll::taxModeOf(t->db(), QString::fromLatin1(s.code));
        ASSERT_TRUE(mode.ok());
        EXPECT_EQ(mode.value(), s.mode) << s.code;
    }
}

// Puts the engine's name in the test name, so a failure shows which database it came from.
INSTANTIATE_TEST_SUITE_P(Engines, IncomeTaxDb, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
