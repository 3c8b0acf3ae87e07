// The monthly debt balance: prior debt, the month's charges and payments, what remains, and the prior debt of a
// whole node read at once, equal to GetNoCu student by student on a generated school.

#include <gtest/gtest.h>

#include "core/database.h"

#include "fees/debtmonth.h"
#include "fees/udeHocPhi.h"
#include "grid/sheetmodel.h"
#include "tests/fees/debtfixture.h"
#include "tools/demoschool.h"

using testing_support::u;
namespace school = testing_support::school;

namespace {

QString student(const QString &cls, const char *number)
{
    return cls + QLatin1String(number);
}

} // namespace

class DebtBalanceTest : public testing_support::DebtTest
{
protected:
    grid::SheetModel g;

    void load(const QString &node, const QString &list, bool showItems = true)
    {
        fees::CanDoi sheet(db(), g);
        fees::DebtSheetRequest request;
        request.node = node;
        request.nodeName = u("CNTT K24A");
        auto loaded = sheet.LoadCanDoi(request, 10, 2024, showItems, list);
        ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
        ASSERT_TRUE(loaded.value());
    }
    double cell(const QString &mahs, const char *key)
    {
        const int row = g.FindRow(mahs);
        EXPECT_GT(row, 0) << mahs.toStdString();
        return g.CellValue(row, QString::fromLatin1(key));
    }
    // September: 700 000 due, 500 000 paid (200 000 owed); October: 500 000 due, 300 000 paid.
    void anhsMonths()
    {
        charge(school::studentAnh, 9, 2024, "TO01", 700000);
        receipt(school::studentAnh, 9, 2024, 500000);
        charge(school::studentAnh, 10, 2024, "TO01", 300000);
        charge(school::studentAnh, 10, 2024, "TO02", 200000);
        charge(school::studentAnh, 10, 2024, "GhiChu", 0, "hẹn nộp cuối tháng");
        receipt(school::studentAnh, 10, 2024, 300000);
    }
};

TEST_P(DebtBalanceTest, PriorDebtPlusTheMonthLessWhatWasPaid)
{
    anhsMonths();
    const QString binh = student(school::classRunning, "02");
    charge(binh, 9, 2024, "TO01", 100000);
    charge(binh, 10, 2024, "TO03", 50000);
    load(school::classRunning, QStringLiteral("92024,"));

    struct Case
    {
        QString mahs;
        const char *key;
        double value;
    } const cases[] = {
        {school::studentAnh, "notruoc", 200000}, {school::studentAnh, "TO01", 300000},
        {school::studentAnh, "TO02", 200000},    {school::studentAnh, "sotien", 500000},
        {school::studentAnh, "danop", 300000},   {school::studentAnh, "conno", 400000},
        {binh, "notruoc", 100000},               {binh, "TO03", 50000},
        {binh, "danop", 0},                      {binh, "conno", 150000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mahs.toStdString() + " " + c.key);
        EXPECT_DOUBLE_EQ(cell(c.mahs, c.key), c.value);
    }
    EXPECT_EQ(g.CellText(g.FindRow(school::studentAnh), QStringLiteral("GhiChu")), u("hẹn nộp cuối tháng"));
    EXPECT_EQ(g.ColumnHeader(QStringLiteral("sotien")), u("Tổng tiền Phải nộp (Tháng 10)"));
    EXPECT_EQ(g.ColumnHeader(QStringLiteral("danop")), u("Tổng tiền đã nộp (Tháng 10)"));
    EXPECT_EQ(g.ColumnIndex(QStringLiteral("notruoc")), 6);
    EXPECT_EQ(g.ColumnIndex(QStringLiteral("TO01")), 7);

    // The total row: no sum under "Nợ trước", while "Còn nợ" holds the prior debts.
    const int total = g.Rows();
    EXPECT_EQ(g.RowKey(total), QStringLiteral("xxx"));
    EXPECT_EQ(g.CellText(total, 3), u("Tổng cộng"));
    EXPECT_EQ(g.CellText(total, QStringLiteral("notruoc")), QString());
    EXPECT_DOUBLE_EQ(g.CellValue(total, QStringLiteral("sotien")), 550000);
    EXPECT_DOUBLE_EQ(g.CellValue(total, QStringLiteral("conno")), 550000);
}

TEST_P(DebtBalanceTest, WithoutListedMonthsThereIsNoPriorDebt)
{
    anhsMonths();
    load(school::classRunning, QString());
    EXPECT_DOUBLE_EQ(cell(school::studentAnh, "notruoc"), 0);
    EXPECT_DOUBLE_EQ(cell(school::studentAnh, "conno"), 200000);
}

TEST_P(DebtBalanceTest, FinishedClassesCountAndItemColumnsFollowTheBox)
{
    anhsMonths();
    load(school::majorIT, QStringLiteral("92024,"), false);
    // Five + one + the finished class's student, then the total row.
    EXPECT_EQ(g.Rows(), 8);
    EXPECT_GT(g.FindRow(student(school::classFinished, "01")), 0);
    EXPECT_FALSE(g.ColumnVisible(QStringLiteral("TO01")));
    EXPECT_FALSE(g.ColumnVisible(QStringLiteral("TOAN")));
    EXPECT_DOUBLE_EQ(cell(school::studentAnh, "sotien"), 500000);
    EXPECT_DOUBLE_EQ(cell(school::studentAnh, "conno"), 400000);

    // No month: nothing loads, the rows stay.
    fees::CanDoi sheet(db(), g);
    fees::DebtSheetRequest request;
    request.node = school::classRunning;
    for (const auto &[month, year] : {std::pair {0, 2024}, std::pair {10, 0}}) {
        auto loaded = sheet.LoadCanDoi(request, month, year, true, QString());
        ASSERT_TRUE(loaded.ok());
        EXPECT_FALSE(loaded.value());
        EXPECT_EQ(g.Rows(), 8);
    }
}

TEST_P(DebtBalanceTest, AListedMonthThatIsNotANumberIsAnError)
{
    auto debts = fees::oldDebtsOfNode(db(), school::classRunning, 10, 2024, QStringLiteral("x92024,"));
    EXPECT_FALSE(debts.ok());
}

// The old debt read turns the server's parallel workers off for its own transaction only: the connection's
// setting is as it was after it, read alone or inside a longer transaction, and the figures are the same.
TEST_P(DebtBalanceTest, TheOldDebtReadLeavesTheConnectionsSettingsAsTheyWere)
{
    if (db().engine() != core::Engine::Postgres)
        GTEST_SKIP() << "a PostgreSQL setting";
    anhsMonths();
    const auto workers = [this] { return db().scalar(u("SHOW max_parallel_workers_per_gather")).value().toString(); };
    const QString before = workers();
    ASSERT_NE(before, u("0"));
    auto alone = fees::oldDebtsOfNode(db(), school::classRunning, 10, 2024, QStringLiteral("92024,"));
    ASSERT_TRUE(alone.ok()) << alone.error().message.toStdString();
    EXPECT_DOUBLE_EQ(alone.value().value(school::studentAnh), 200000);
    EXPECT_EQ(workers(), before);
    {
        core::Transaction outer(db());
        auto inside = fees::oldDebtsOfNode(db(), school::classRunning, 10, 2024, QStringLiteral("92024,"));
        ASSERT_TRUE(inside.ok()) << inside.error().message.toStdString();
        EXPECT_EQ(inside.value(), alone.value());
        ASSERT_TRUE(outer.commit().ok());
    }
    EXPECT_EQ(workers(), before);
}

TAMIVO_INSTANTIATE_ENGINES(DebtBalanceTest);

class DemoOldDebtTest : public ::testing::TestWithParam<core::Engine>
{
};

TEST_P(DemoOldDebtTest, TheWholeNodeReadEqualsGetNoCuPerStudent)
{
    testing_support::TestDatabase t(GetParam());
    ASSERT_TRUE(t.ok());
    demo::DemoOptions options;
    options.students = 120;
    options.seed = 7;
    options.firstYear = 2024;
    auto built = demo::buildDemoSchool(t.db(), options);
    ASSERT_TRUE(built.ok()) << built.error().message.toStdString();
    auto majors = t.db().query(QStringLiteral("SELECT DISTINCT substr(MaHS, 1, 5) FROM udeHosoSV ORDER BY 1"));
    ASSERT_TRUE(majors.ok());
    ASSERT_FALSE(majors.value().isEmpty());
    // Lists with gaps and repeats; months before, inside and after the listed ones.
    const QStringList lists {QStringLiteral("92024,102024,112024,122024,12025,22025,"),
                             QStringLiteral("102024,12025,12025,32025,"), QStringLiteral("122024")};
    const std::pair<int, int> months[] = {{9, 2024}, {12, 2024}, {3, 2025}, {9, 2025}};
    fees::udeHocPhi hp(t.db(), QString());
    int compared = 0;
    int owing = 0;
    for (const QVariantList &row : majors.value().rows()) {
        const QString node = row[0].toString();
        auto students = t.db().query(QStringLiteral("SELECT MaHS FROM udeHosoSV WHERE substr(MaHS, 1, 5) = :n"),
                                     {{QStringLiteral(":n"), node}});
        ASSERT_TRUE(students.ok());
        for (const QString &list : lists) {
            for (const auto &[month, year] : months) {
                auto debts = fees::oldDebtsOfNode(t.db(), node, month, year, list);
                ASSERT_TRUE(debts.ok()) << debts.error().message.toStdString();
                for (const QVariantList &s : students.value().rows()) {
                    const QString mahs = s[0].toString();
                    auto one = hp.GetNoCu(mahs, month, year, list);
                    ASSERT_TRUE(one.ok());
                    EXPECT_DOUBLE_EQ(debts.value().value(mahs, 0.0), one.value())
                        << mahs.toStdString() << " " << month << "/" << year << " " << list.toStdString();
                    ++compared;
                    owing += one.value() != 0 ? 1 : 0;
                }
            }
        }
    }
    EXPECT_GT(compared, 8 * 100);
    EXPECT_GT(owing, 20);   // the generated habits leave old debts and credits to compare
}

TAMIVO_INSTANTIATE_ENGINES(DemoOldDebtTest);
