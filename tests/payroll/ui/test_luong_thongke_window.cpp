// The yearly pay statistics window: the unit's staff with the default item month by month, totals, one person
// from the staff box.

#include <QDate>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "payroll/ui/Luong_ThongKe.h"
#include "tests/payroll/ui/payrollwindowtest.h"

using namespace payroll_ui_test;
using payroll::Luong_ThongKe;

namespace {

// Fills a year of LL11 amounts straight into the pay table and checks what the statistics grid
// makes of them, first for the whole unit and then for one person. The data must be in place
// before the refresh, because choosing a year loads nothing. Months occupy columns 7 to 18, so
// month m is column 6 + m, and column 19 holds the year's sum. A last row with the key "xxx" adds
// up the staff above it.
const QString kAdmin = QStringLiteral("2010001");
const QString kCashier = QStringLiteral("2010002");
const int kYear = testing_support::school::schoolDay.year();   // the year of the day the windows open on

class PayStatsWindow : public ::testing::TestWithParam<core::Engine>
{
protected:
    // Writes the item LL11 only, which the test first marks as the default one, so these rows are
    // what the window sums.
    void amount(PayrollWindows &s, const QString &mahs, int thang, double value)
    {
        ASSERT_TRUE(s.env.db().insert(QStringLiteral("kvLuongThang"),
                                      {{QStringLiteral("mahs"), mahs}, {QStringLiteral("nam"), kYear},
                                       {QStringLiteral("thang"), thang}, {QStringLiteral("loai"), QStringLiteral("LL11")},
                                       {QStringLiteral("maBL"), QStringLiteral("LM01")}, {QStringLiteral("SoTien"), value}})
                        .ok());
    }
};

TEST_P(PayStatsWindow, MonthsTotalsAndOnePerson)
{
    PayrollWindows s(GetParam());
    ASSERT_TRUE(s.env.ok());
    // Set before the window opens, so that it starts with LL11 as its item.
    ASSERT_TRUE(s.env.db().exec(QStringLiteral("UPDATE udeTieuthuc SET Defa = 1 WHERE ma = 'LL11'")).ok());
    // Each month gets a different amount, so a value in the wrong column would be noticed. The
    // year comes to 12 x 10,000,000 plus 78 x 100,000, which is 127,800,000.
    for (int m = 1; m <= 12; ++m)
        amount(s, kAdmin, m, 10000000 + m * 100000);
    amount(s, kCashier, 1, 6000000);
    amount(s, kCashier, 7, 6500000);
    Luong_ThongKe *w = s.open<Luong_ThongKe>(QStringLiteral("luong_tk"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Thống kê lương"));
    EXPECT_EQ(w->grid().Columns(), 19);
    EXPECT_EQ(w->grid().ColumnHeader(7), u("Tháng 1"));
    EXPECT_EQ(w->grid().ColumnKey(19), QStringLiteral("Tong"));
    w->yearCombo().SelectByText(QString::number(kYear), true);
    EXPECT_EQ(w->grid().Rows(), 0); // the year change alone loads nothing
    ASSERT_TRUE(w->RunToolBar(QStringLiteral("refresh"), false, QString()).ok());
    // Two staff rows and the total row.
    ASSERT_EQ(w->grid().Rows(), 3);
    const int admin = w->grid().FindRow(kAdmin);
    const int cashier = w->grid().FindRow(kCashier);
    const int total = w->grid().FindRow(QStringLiteral("xxx"));
    EXPECT_EQ(total, 3);
    EXPECT_EQ(w->grid().CellText(total, 3), u("Tổng cộng"));
    EXPECT_EQ(w->grid().CellFormattedText(cashier, 7), QStringLiteral("6 000 000"));
    // A month without a stored amount is blank, not zero.
    EXPECT_EQ(w->grid().CellText(cashier, 8), QString());
    EXPECT_DOUBLE_EQ(w->grid().CellValue(cashier, 19), 12500000);
    EXPECT_DOUBLE_EQ(w->grid().CellValue(admin, 19), 127800000);
    // January for both: 10,100,000 plus 6,000,000.
    EXPECT_DOUBLE_EQ(w->grid().CellValue(total, 7), 16100000);
    // The sum of both year totals: 127,800,000 plus 12,500,000.
    EXPECT_DOUBLE_EQ(w->grid().CellValue(total, 19), 140300000);
    // Compared as text, since reading it as a number would drop the leading zeros.
    EXPECT_EQ(w->grid().CellText(cashier, 5), QStringLiteral("0071000123456"));
    // The first resize of the offscreen window lands a turn later: size it before the picture.
    s.main->resize(1600, 800);
    QCoreApplication::processEvents();
    s.screenshot(QStringLiteral("luong_thongke.png"), w);
    // Scrolled to the right end: the last months and the year's totals.
    s.screenshot(QStringLiteral("luong_thongke_tong.png"), w, [w] {
        QScrollBar *bar = w->grid().view()->horizontalScrollBar();
        bar->setValue(bar->maximum());
    });

    // Loads directly for one person, with no refresh. The total row remains, now row 2, and equals
    // that person's 6,000,000 plus 6,500,000.
    w->LoadLuongNam(kCashier);
    ASSERT_EQ(w->grid().Rows(), 2);
    EXPECT_EQ(w->grid().RowKey(1), kCashier);
    EXPECT_DOUBLE_EQ(w->grid().CellValue(2, 19), 12500000);
}

INSTANTIATE_TEST_SUITE_P(Engines, PayStatsWindow, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
