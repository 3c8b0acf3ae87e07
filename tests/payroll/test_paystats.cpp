// Yearly pay statistics: the default pay item per staff member and month, totals per person and month.

#include <gtest/gtest.h>

#include "core/database.h"
#include "payroll/paystats.h"
#include "tests/fixtures/schooltest.h"
#include "tests/payroll/payrollseed.h"

namespace {

// Holds the yearly pay query and the staff finder to known figures. SetUp only seeds the school,
// and each test calls fixture() itself, because the last test needs a school where no item is
// marked as default.
class PayStats : public testing_support::SchoolTest
{
protected:
    void SetUp() override
    {
        SchoolTest::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function only, so without this
        // check the seeding would go on after a failed set-up.
        if (HasFatalFailure())
            return;
        const core::Status seeded = payroll_test::seedPayroll(db());
        ASSERT_TRUE(seeded.ok()) << seeded.error().message.toStdString();
    }
    // Stores one paid amount as its own kvLuongThang row. The template code is the same for every
    // row, so only staff, month, year and item tell the rows apart.
    void amount(const char *mahs, int thang, int nam, const char *loai, double value)
    {
        insert(QStringLiteral("kvLuongThang"), {{QStringLiteral("mahs"), QString::fromLatin1(mahs)},
                                                {QStringLiteral("nam"), nam}, {QStringLiteral("thang"), thang},
                                                {QStringLiteral("loai"), QString::fromLatin1(loai)},
                                                {QStringLiteral("maBL"), QStringLiteral("LM01")},
                                                {QStringLiteral("SoTien"), value}});
    }
    void fixture()
    {
        // The item is chosen by this flag; without it the result has an empty item and no month is
        // filled.
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE udeTieuthuc SET Defa = 1 WHERE ma = 'LL11'")).ok());
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE udeHosoGV SET luu = 1 WHERE mahs = '1020001'")).ok());
        // The gap in February is wanted, and the half in March shows that fractions survive the
        // sum: 10000000 + 10500000.5 = 20500000.5.
        amount("2010001", 1, 2025, "LL11", 10000000);
        amount("2010001", 3, 2025, "LL11", 10500000.5);
        amount("2010002", 1, 2025, "LL11", 8000000);
        amount("2010002", 2, 2025, "LL11", 8000000);
        amount("2010002", 12, 2025, "LL11", 9000000);
        // Shares staff and month with an 8000000 row, so a sum that ignored the item would show
        // 8700000 for February.
        amount("2010002", 2, 2025, "LL12", 700000);  // another item
        amount("2010002", 2, 2024, "LL11", 1);       // another year
        amount("1010001", 6, 2025, "LL11", 6000000); // another unit
        amount("1020001", 6, 2025, "LL11", 5000000); // left the school
    }
    // An empty one asks for the whole unit. A failed load is recorded without stopping the test
    // and gives an empty result, so callers check the row count before they index rows.
    payroll::YearlyPay load(const QString &unit, const QString &one = {}, int nam = 2025)
    {
        auto r = payroll::LoadLuongNam(db(), unit, one, nam);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message.toStdString());
        return r.ok() ? r.value() : payroll::YearlyPay {};
    }
};

TEST_P(PayStats, SumsPerStaffAndMonthOfTheDefaultItem)
{
    fixture();
    const payroll::YearlyPay y = load(QStringLiteral("201"));
    EXPECT_EQ(y.item, QStringLiteral("LL11"));
    // Must be fatal, since both rows are indexed right after it.
    ASSERT_EQ(y.rows.size(), 2u);
    const payroll::YearlyPayRow &admin = y.rows[0];
    const payroll::YearlyPayRow &cashier = y.rows[1];
    EXPECT_EQ(admin.mahs, QStringLiteral("2010001"));
    EXPECT_EQ(cashier.mahs, QStringLiteral("2010002"));
    EXPECT_EQ(cashier.taiKhoan, QStringLiteral("0071000123456"));
    EXPECT_EQ(cashier.nganHang, QStringLiteral("Vietcombank"));
    EXPECT_EQ(admin.months[0], 10000000.0);
    // months counts from 0, so index 1 is February. A month without a stored amount has no value,
    // while monthTotals gives a plain 0 for such a month.
    EXPECT_FALSE(admin.months[1].has_value());
    EXPECT_EQ(admin.months[2], 10500000.5);
    EXPECT_DOUBLE_EQ(admin.total, 20500000.5);
    EXPECT_EQ(cashier.months[1], 8000000.0);
    EXPECT_EQ(cashier.months[11], 9000000.0);
    EXPECT_DOUBLE_EQ(cashier.total, 25000000);
    EXPECT_DOUBLE_EQ(y.monthTotals[0], 18000000);
    // June holds amounts only for people of other units, so 0 here proves the unit filter reaches
    // the monthly totals too.
    EXPECT_DOUBLE_EQ(y.monthTotals[5], 0);
    double monthly = 0;
    for (double m : y.monthTotals)
        monthly += m;
    // The grand total must agree both ways: by month 18000000 + 8000000 + 10500000.5 + 9000000, by
    // person 20500000.5 + 25000000, each 45500000.5.
    EXPECT_DOUBLE_EQ(y.total, monthly);
    EXPECT_DOUBLE_EQ(y.total, admin.total + cashier.total);
}

TEST_P(PayStats, WhoIsListed)
{
    fixture();
    // The whole school adds up to 20500000.5 + 25000000 + 6000000 = 51500000.5; the 5000000 of
    // 1020001 would show if people who left were counted.
    const struct
    {
        const char *unit;
        const char *one;
        std::vector<const char *> staff;
        double total;
    } cases[] = {
        {"", "", {"2010001", "1010001", "2010002"}, 51500000.5}, // whole school by stt; 1020001 left
        {"101", "", {"1010001"}, 6000000},
        {"201", "2010002", {"2010002"}, 25000000},
        {"102", "", {}, 0},
    };
    for (const auto &c : cases) {
        const payroll::YearlyPay y = load(QString::fromLatin1(c.unit), QString::fromLatin1(c.one));
        std::vector<QString> staff;
        for (const auto &r : y.rows)
            staff.push_back(r.mahs);
        std::vector<QString> want;
        for (const char *m : c.staff)
            want.push_back(QString::fromLatin1(m));
        // Both sides are sorted, so this test checks who is listed and not in which order.
        std::sort(staff.begin(), staff.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(staff, want) << c.unit << "/" << c.one;
        EXPECT_DOUBLE_EQ(y.total, c.total) << c.unit << "/" << c.one;
    }
}

TEST_P(PayStats, StaffFinderListsTheUnitsActiveStaffInOrder)
{
    fixture();
    // The order follows stt before the code.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE udeHosoGV SET stt = 3 WHERE mahs = '1010001'")).ok());
    // By code 1010001 would come first; its stt of 3 puts it last. A unit without active staff
    // gives a successful, empty list, not an error.
    const struct
    {
        const char *unit;
        std::vector<const char *> staff; // in the listed order
    } cases[] = {
        {"", {"2010001", "2010002", "1010001"}}, // 1020001 left the school
        {"201", {"2010001", "2010002"}},
        {"102", {}},
        {"9", {}},
    };
    for (const auto &c : cases) {
        auto r = payroll::activeStaff(db(), QString::fromLatin1(c.unit));
        ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
        std::vector<QString> staff;
        for (const payroll::StaffEntry &e : r.value()) {
            staff.push_back(e.mahs);
            EXPECT_FALSE(e.hoTen.isEmpty()) << e.mahs.toStdString();
        }
        std::vector<QString> want;
        for (const char *m : c.staff)
            want.push_back(QString::fromLatin1(m));
        // Compared unsorted, unlike in WhoIsListed, because the order is the point here.
        EXPECT_EQ(staff, want) << c.unit;
    }
}

TEST_P(PayStats, WithoutADefaultItemEveryMonthStaysEmpty)
{
    // An amount is stored but fixture() is not called, so no item is the default. Both people must
    // still be listed, with totals of 0.
    amount("2010001", 1, 2025, "LL11", 10000000);
    const payroll::YearlyPay y = load(QStringLiteral("201"));
    EXPECT_TRUE(y.item.isEmpty());
    ASSERT_EQ(y.rows.size(), 2u);
    for (const auto &r : y.rows) {
        EXPECT_DOUBLE_EQ(r.total, 0);
        for (const auto &m : r.months)
            EXPECT_FALSE(m.has_value());
    }
}

TAMIVO_INSTANTIATE_ENGINES(PayStats);

} // namespace
