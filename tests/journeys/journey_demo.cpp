// A newcomer on the demo school as the demo start makes it: the letterhead names the school, the month pay
// sheet of today's month computes its template for the finance office, and the payslip mail lists the staff
// with their addresses.

#include <QDate>

#include "grid/ui/sheet.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/headerband.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

class DemoStart : public JourneyTest
{
protected:
    QDateTime schoolMoment() const override { return {}; }   // the real today, as the demo start has it

    // The generator's own defaults: today's school year, receipts and pay up to today.
    demo::DemoOptions schoolOptions() const override
    {
        demo::DemoOptions options;
        options.students = 120;
        return options;
    }

    // The column whose header reads caption; 0 when none.
    static int columnOf(grid::Sheet *sheet, const QString &caption)
    {
        for (int c = 1; c <= sheet->Columns(); ++c)
            if (sheet->ColumnHeader(c) == caption)
                return c;
        return 0;
    }
};

TEST_P(DemoStart, TodaysPaySheetComputesAndTheStaffHaveAddresses)
{
    EXPECT_FALSE(mainWindow().header()->schoolName().isEmpty());

    clickNode(QStringLiteral("gv201"));
    clickRibbon(QStringLiteral("luong_thang"));
    ASSERT_TRUE(waitFor([this] { return activeSheet() != nullptr; })) << messageLog();
    clickFormTool(QStringLiteral("Đọc dữ liệu"));
    grid::Sheet *sheet = activeSheet();
    // The guide row, the three staff of the finance office and the total row.
    ASSERT_TRUE(waitFor([sheet] { return sheet->Rows() == 5; })) << sheet->Rows() << messageLog();
    const int base = columnOf(sheet, QStringLiteral("Lương cơ bản"));
    const int allowance = columnOf(sheet, QStringLiteral("Phụ cấp"));
    const int insurance = columnOf(sheet, QStringLiteral("Bảo hiểm xã hội"));
    const int net = columnOf(sheet, QStringLiteral("Thực lĩnh"));
    ASSERT_TRUE(base && allowance && insurance && net);
    for (int row = 2; row <= 4; ++row) {
        EXPECT_GT(sheet->CellValue(row, base), 0) << row;
        EXPECT_DOUBLE_EQ(sheet->CellValue(row, net),
                         sheet->CellValue(row, base) + sheet->CellValue(row, allowance) - sheet->CellValue(row, insurance))
            << row;
    }
    // The staff's names, accounts and banks show whole.
    const int bank = columnOf(sheet, QStringLiteral("Tại ngân hàng"));
    ASSERT_GT(bank, 0);
    ASSERT_FALSE(sheet->CellText(2, bank).isEmpty());
    EXPECT_EQ(cutTexts(*sheet, {columnOf(sheet, QStringLiteral("Họ và tên")), columnOf(sheet, QStringLiteral("Số tài khoản")),
                                bank}, 280),
              "");
    snap(QStringLiteral("demo_luong_thang"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();

    clickRibbon(QStringLiteral("luong_email"));
    ASSERT_TRUE(waitFor([this, sheet] { return activeSheet() != nullptr && activeSheet() != sheet; })) << messageLog();
    grid::Sheet *staff = activeSheet();
    ASSERT_TRUE(waitFor([staff] { return staff->Rows() >= 3; })) << messageLog();
    const int mail = columnOf(staff, QStringLiteral("Email"));
    ASSERT_GT(mail, 0);
    for (int row = 1; row <= 3; ++row)
        EXPECT_TRUE(staff->CellText(row, mail).endsWith(QStringLiteral("@example.org"))) << staff->CellText(row, mail).toStdString();
    snap(QStringLiteral("demo_luong_email"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DemoStart, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
