// The monthly debt balance: prior debt, the month's charges and payments, what remains, and the prior debt of a
// whole node read at once, equal to GetNoCu student by student on a generated school.

#include <gtest/gtest.h>

#include "core/database.h"

#include "fees/debtmonth.h"
#include "fees/udeHocPhi.h"
#include "tests/fees/debtfixture.h"
#include "tools/demoschool.h"

using testing_support::u;
namespace school = testing_support::school;

namespace {

// A student code is the class code followed by a two-digit number, so "02" is the second student
// of cls.
QString student(const QString &cls, const char *number)
{
    return cls + QLatin1String(number);
}

} // namespace

// Each test writes charges and receipts through the base fixture, calls load(), then looks cells
// up by student code and column key in the sheet that load() left behind.
class DebtBalanceTest : public testing_support::DebtTest
{
protected:
    // The balance of the latest load(). row(), itemOf() and cell() all read it, so a new load
    // changes what they answer and ends the life of any row pointer taken before.
    fees::DebtBalance sheet;

    // Reads October 2024 for the node, with list naming the months whose charges may count as
    // prior debt. The reference returned is to the member sheet, so a caller who needs the figures
    // after another load must copy them.
    const fees::DebtBalance &load(const QString &node, const QString &list)
    {
        fees::DebtSheetRequest request;
        request.node = node;
        request.nodeName = u("CNTT K24A");
        auto loaded = fees::loadDebtBalance(db(), request, 10, 2024, list);
        // A load can fail, or succeed and hold nothing; both count as failures here. EXPECT is
        // used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(loaded.ok() && loaded.value()) << (loaded.ok() ? "" : loaded.error().message.toStdString());
        // A failed load leaves an empty sheet, so later lookups cannot pass on the rows of an
        // earlier load.
        sheet = loaded.ok() && loaded.value() ? *loaded.value() : fees::DebtBalance {};
        return sheet;
    }
    const fees::DebtBalanceRow *row(const QString &mahs) const
    {
        for (const fees::DebtBalanceRow &r : sheet.rows) {
            if (r.student.mahs == mahs)
                return &r;
        }
        return nullptr;
    }
    // The column's index in sheet.items, which is also its index in a row's items and in the
    // totals. An unknown key gives -1, which cell() checks before the cast to size_t, where it
    // would become a huge index.
    int itemOf(const QString &key) const
    {
        for (size_t i = 0; i < sheet.items.size(); ++i) {
            if (sheet.items[i].key == key)
                return int(i);
        }
        return -1;
    }
    // What the balance holds under a column key for a student ("notruoc", an item, "sotien", "danop", "conno"),
    // 0 for an item without a charge.
    double cell(const QString &mahs, const char *key) const
    {
        const fees::DebtBalanceRow *r = row(mahs);
        if (!r) {
            // The failure is recorded here because the 0 returned would otherwise satisfy a case
            // that expects 0.
            ADD_FAILURE() << "no row " << mahs.toStdString();
            return 0;
        }
        const QString k = QString::fromLatin1(key);
        if (k == QLatin1String("notruoc"))
            return r->oldDebt;
        if (k == QLatin1String("sotien"))
            return r->due;
        if (k == QLatin1String("danop"))
            return r->paid;
        if (k == QLatin1String("conno"))
            return r->owed();
        const int item = itemOf(k);
        // A key that names no column is reported, so a misspelt one is not taken for an item
        // without a charge.
        EXPECT_GE(item, 0) << key;
        return item < 0 ? 0 : r->items[size_t(item)].value_or(0.0);
    }
    // September: 700 000 due, 500 000 paid (200 000 owed); October: 500 000 due, 300 000 paid.
    void anhsMonths()
    {
        charge(school::studentAnh, 9, 2024, "TO01", 700000);
        receipt(school::studentAnh, 9, 2024, 500000);
        charge(school::studentAnh, 10, 2024, "TO01", 300000);
        charge(school::studentAnh, 10, 2024, "TO02", 200000);
        // A note is stored as a charge row of type GhiChu. Its text becomes the row's note, and
        // with amount 0 it leaves October's due at 300 000 + 200 000 = 500 000.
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
    // A list entry is the month without a leading zero, then the year, then a comma: "92024," is
    // September 2024.
    load(school::classRunning, QStringLiteral("92024,"));

    // Anh owes 200 000 + 500 000 - 300 000 = 400 000. The second student has no receipt at all, so
    // he owes 100 000 + 50 000 - 0 = 150 000.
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
    EXPECT_EQ(row(school::studentAnh)->note, u("hẹn nộp cuối tháng"));
    // Read directly, not through cell(), which turns an empty item into 0 and would hide the
    // difference between no charge and a charge of 0.
    EXPECT_FALSE(row(school::studentAnh)->items[size_t(itemOf(QStringLiteral("TO03")))]);
    EXPECT_EQ(sheet.month, 10);
    EXPECT_EQ(sheet.year, 2024);
    EXPECT_EQ(sheet.head.caption, u("CNTT K24A"));
    EXPECT_TRUE(sheet.head.isClass);

    // The totals: "Còn nợ" holds the prior debts.
    EXPECT_DOUBLE_EQ(sheet.totals.due, 550000);
    EXPECT_DOUBLE_EQ(sheet.totals.paid, 300000);
    // 300 000 of prior debt + 550 000 due - 300 000 paid. It equals the due total only because the
    // prior debts and the payments happen to be the same here.
    EXPECT_DOUBLE_EQ(sheet.totals.owed, 550000);
    EXPECT_DOUBLE_EQ(sheet.totals.items[size_t(itemOf(QStringLiteral("TO01")))], 300000);
    EXPECT_DOUBLE_EQ(sheet.totals.items[size_t(itemOf(QStringLiteral("TO03")))], 50000);
}

TEST_P(DebtBalanceTest, WithoutListedMonthsThereIsNoPriorDebt)
{
    anhsMonths();
    // With an empty list September's receipt is left out along with its charge. Were the receipt
    // still deducted, the prior debt would be -500 000 instead of 0, and the 200 000 below is
    // October alone: 500 000 - 300 000.
    load(school::classRunning, QString());
    EXPECT_DOUBLE_EQ(cell(school::studentAnh, "notruoc"), 0);
    EXPECT_DOUBLE_EQ(cell(school::studentAnh, "conno"), 200000);
}

TEST_P(DebtBalanceTest, FinishedClassesCountAndNoMonthLoadsNothing)
{
    anhsMonths();
    load(school::majorIT, QStringLiteral("92024,"));
    // Five + one + the finished class's student.
    EXPECT_EQ(sheet.rows.size(), 7u);
    // The balance keeps students of finished classes, unlike the annual sheet, which drops them.
    EXPECT_NE(row(student(school::classFinished, "01")), nullptr);
    EXPECT_FALSE(sheet.head.isClass);
    EXPECT_DOUBLE_EQ(cell(school::studentAnh, "sotien"), 500000);
    EXPECT_DOUBLE_EQ(cell(school::studentAnh, "conno"), 400000);

    // No month, no year or no major or class: nothing loads.
    fees::DebtSheetRequest request;
    // The node is a valid class, so only the month or the year can be the reason that nothing
    // loads in the loop.
    request.node = school::classRunning;
    for (const auto &[month, year] : {std::pair {0, 2024}, std::pair {13, 2024}, std::pair {10, 0}}) {
        auto loaded = fees::loadDebtBalance(db(), request, month, year, QString());
        // Refused input is not an error: the result is ok and holds no balance. A caller has to
        // test both before reading it.
        ASSERT_TRUE(loaded.ok());
        EXPECT_FALSE(loaded.value());
    }
    request.node = QStringLiteral("101");
    auto refused = fees::loadDebtBalance(db(), request, 10, 2024, QString());
    ASSERT_TRUE(refused.ok());
    EXPECT_FALSE(refused.value());
}

// The old debt carries from every listed month before the chosen one, less what was paid before it; a major's
// totals are its classes' totals added up.
TEST_P(DebtBalanceTest, OldDebtCarriedAndAMajorsTotalsAreItsClasses)
{
    anhsMonths();
    const QString other = student(school::classNullEnd, "01");
    charge(other, 8, 2024, "TO02", 90000);
    charge(other, 9, 2024, "TO02", 10000);
    receipt(other, 9, 2024, 25000);
    charge(other, 10, 2024, "TO01", 4000);
    // The list selects charges only; receipts before October are deducted whatever it names. For
    // the second student, September alone gives 10 000 - 25 000 = -15 000, with August 90 000 + 10
    // 000 - 25 000 = 75 000, and August alone 90 000 - 25 000 = 65 000. A negative prior debt is a
    // credit.
    struct Case
    {
        const char *list;
        double anh;
        double other;
    } const cases[] = {
        {"92024,", 200000, -15000},          // September charged, every earlier receipt paid
        {"82024,92024,", 200000, 75000},     // August too
        {"82024,", -500000, 65000},          // September left out: its receipts still paid
        {"102024,", -500000, -25000},        // the chosen month is no old debt
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        // The totals are copied because the class loads below overwrite sheet. The cell() checks
        // must also come before those loads, while sheet still holds the major.
        const fees::DebtBalanceTotals major = load(school::majorIT, QString::fromLatin1(c.list)).totals;
        EXPECT_DOUBLE_EQ(cell(school::studentAnh, "notruoc"), c.anh);
        EXPECT_DOUBLE_EQ(cell(other, "notruoc"), c.other);
        EXPECT_DOUBLE_EQ(cell(other, "conno"), c.other + 4000);
        fees::DebtBalanceTotals classes;
        // The sums need their slots before the loop adds into them by index. This relies on a
        // class sheet having no more items than the major's, in the same order.
        classes.items.assign(major.items.size(), 0.0);
        for (const QString &cls : {school::classRunning, school::classNullEnd, school::classFinished}) {
            const fees::DebtBalanceTotals t = load(cls, QString::fromLatin1(c.list)).totals;
            for (size_t i = 0; i < t.items.size(); ++i)
                classes.items[i] += t.items[i];
            classes.due += t.due;
            classes.paid += t.paid;
            classes.owed += t.owed;
        }
        // Exact comparison holds because the amounts are whole numbers, which a double adds
        // without rounding at this size.
        EXPECT_EQ(classes.items, major.items);
        EXPECT_DOUBLE_EQ(classes.due, major.due);
        EXPECT_DOUBLE_EQ(classes.paid, major.paid);
        EXPECT_DOUBLE_EQ(classes.owed, major.owed);
        // The two prior debts plus October: 500 000 - 300 000 for Anh and 4 000 unpaid for the
        // other. With "92024," that is 200 000 - 15 000 + 204 000 = 389 000.
        EXPECT_DOUBLE_EQ(major.owed, c.anh + c.other + 200000 + 4000);
    }
}

TEST_P(DebtBalanceTest, AListedMonthThatIsNotANumberIsAnError)
{
    // One unreadable entry fails the whole read. Skipping it would drop that month's charges while
    // its receipts still counted, and so understate the debt.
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
    // A lambda, so that each call asks the server again for the values in force at that moment.
    const auto workers = [this] { return serverSettings({"max_parallel_workers_per_gather", "jit"}); };
    const QString before = workers();
    // If the server already ran with 0 workers, a setting left at 0 by the read would go
    // unnoticed, so the test needs another starting value.
    ASSERT_FALSE(before.startsWith(u("0/")));
    auto alone = fees::oldDebtsOfNode(db(), school::classRunning, 10, 2024, QStringLiteral("92024,"));
    ASSERT_TRUE(alone.ok()) << alone.error().message.toStdString();
    EXPECT_DOUBLE_EQ(alone.value().value(school::studentAnh), 200000);
    EXPECT_EQ(workers(), before);
    {
        // Here the read runs inside a transaction that is already open, so the end of the read is
        // not the end of the transaction.
        core::Transaction outer(db());
        auto inside = fees::oldDebtsOfNode(db(), school::classRunning, 10, 2024, QStringLiteral("92024,"));
        ASSERT_TRUE(inside.ok()) << inside.error().message.toStdString();
        EXPECT_EQ(inside.value(), alone.value());
        ASSERT_TRUE(outer.commit().ok());
    }
    // Taken after the outer commit, so it shows what the connection keeps: in PostgreSQL a SET
    // LOCAL ends with the transaction, while a plain SET would outlast it.
    EXPECT_EQ(workers(), before);
}

// A TEST_P body does not run until its suite is instantiated with parameters.
TAMIVO_INSTANTIATE_ENGINES(DebtBalanceTest);

// Takes only the engine and builds its own database in the test, so the generated school is not
// mixed with the fixture's students.
class DemoOldDebtTest : public ::testing::TestWithParam<core::Engine>
{
};

TEST_P(DemoOldDebtTest, TheWholeNodeReadEqualsGetNoCuPerStudent)
{
    testing_support::TestDatabase t(GetParam());
    ASSERT_TRUE(t.ok());
    demo::DemoOptions options;
    options.students = 120;
    // A fixed seed keeps the generated school the same from run to run, which the minimum counts
    // at the end depend on.
    options.seed = 7;
    options.firstYear = 2024;
    auto built = demo::buildDemoSchool(t.db(), options);
    ASSERT_TRUE(built.ok()) << built.error().message.toStdString();
    auto majors = t.db().query(QStringLiteral("SELECT DISTINCT substr(MaHS, 1, 5) FROM udeHosoSV ORDER BY 1"));
    ASSERT_TRUE(majors.ok());
    // Without a major the loops would compare nothing.
    ASSERT_FALSE(majors.value().isEmpty());
    // Lists with gaps and repeats; months before, inside and after the listed ones.
    const QStringList lists {QStringLiteral("92024,102024,112024,122024,12025,22025,"),
                             QStringLiteral("102024,12025,12025,32025,"), QStringLiteral("122024")};
    // No listed month comes before September 2024, while September 2025 lies after all of them;
    // the other two fall within or at the edge of the lists.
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
                    // A student absent from the node's map counts as owing 0, so the read may
                    // leave out those without old debt.
                    EXPECT_DOUBLE_EQ(debts.value().value(mahs, 0.0), one.value())
                        << mahs.toStdString() << " " << month << "/" << year << " " << list.toStdString();
                    ++compared;
                    // Credits count as well as debts, since any figure other than 0 makes the
                    // comparison meaningful.
                    owing += one.value() != 0 ? 1 : 0;
                }
            }
        }
    }
    // Each student is compared 3 lists x 4 months = 12 times, so passing 800 takes at least 67
    // students.
    EXPECT_GT(compared, 8 * 100);
    EXPECT_GT(owing, 20);   // the generated habits leave old debts and credits to compare
}

TAMIVO_INSTANTIATE_ENGINES(DemoOldDebtTest);
