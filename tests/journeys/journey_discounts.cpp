// The office reads the discount list of a major of the demo school: every discounted student of the term shows
// the amount the student's own look-up gives (a class's level before the major's), and the total row sums them.

#include "core/database.h"
#include "fees/udeHocPhi.h"
#include "grid/ui/sheet.h"
#include "records/ui/UdeListUuTien.h"
#include "records/ui/discountlistview.h"
#include "records/uutien.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

class DiscountList : public JourneyTest
{
protected:
    // Two cohorts in the first majors.
    demo::DemoOptions schoolOptions() const override
    {
        demo::DemoOptions options = JourneyTest::schoolOptions();
        options.students = 700;
        return options;
    }

    // The first class has a level of its own for the poor households of the first term.
    void prepare(core::Database &db) override
    {
        const QString cls = db.scalar(QStringLiteral("SELECT MIN(malop) FROM udeLop")).valueOr({}).toString();
        ASSERT_EQ(cls.size(), 10);
        ASSERT_TRUE(db.insert(QStringLiteral("udeMucHP"), {{QStringLiteral("manganh"), cls},
                                                           {QStringLiteral("mahedt"), cls.mid(9, 1).toInt()},
                                                           {QStringLiteral("nam"), 2000 + cls.mid(5, 2).toInt()},
                                                           {QStringLiteral("mahocky"), 1},
                                                           {QStringLiteral("loai"), QStringLiteral("DO02")},
                                                           {QStringLiteral("sotien"), kClassLevel}})
                        .ok());
    }

    static constexpr double kClassLevel = 1234000;
};

TEST_P(DiscountList, AMajorsDiscountedStudentsArePricedAndTotalled)
{
    const QString major = scalar(QStringLiteral("SELECT MIN(manganh) FROM udeNganh")).toString();
    const int students = count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE substr(MaHS, 1, 5) = :m"),
                               {{QStringLiteral(":m"), major}});
    ASSERT_GT(students, 50);   // more than one class
    clickNode(QStringLiteral("ko") + major);
    clickRibbon(QStringLiteral("ql_uutien"));
    ASSERT_TRUE(waited("the discount list", [this] { return activeFormAs<records::UdeListUuTien>() != nullptr; }))
        << messageLog();
    clickFormTool(QStringLiteral("Đọc lại dữ liệu"));
    grid::Sheet *sheet = activeSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(waited("the students and the total row", [&] { return sheet->Rows() == students + 1; }))
        << sheet->Rows() << messageLog();

    const int amount = records::uutien::DiscountListView(sheet->model()).amountColumn();
    fees::udeHocPhi lookUp(db(), QString());
    int discounted = 0;
    int byClass = 0;
    double total = 0;
    for (int row = 1; row <= students; ++row) {
        const QString code = sheet->RowKey(row);
        QString group;
        auto single = lookUp.GetMienGiam(code, 1, group);
        ASSERT_TRUE(single.ok());
        const bool has = count(QStringLiteral("SELECT COUNT(*) FROM udemiengiam WHERE mahs = :c AND HocKy = 1"),
                               {{QStringLiteral(":c"), code}})
            > 0;
        if (!has) {
            EXPECT_EQ(sheet->CellText(row, amount), QString()) << code.toStdString();
            continue;
        }
        ++discounted;
        byClass += single.value() == kClassLevel ? 1 : 0;
        EXPECT_GT(single.value(), 0) << code.toStdString();
        EXPECT_EQ(sheet->CellValue(row, amount), single.value()) << code.toStdString();
        total += single.value();
    }
    EXPECT_GT(discounted, 5);
    EXPECT_GT(byClass, 0);
    EXPECT_EQ(sheet->CellText(students + 1, records::uutien::ColHoten), QStringLiteral("Tổng cộng"));
    EXPECT_EQ(sheet->CellValue(students + 1, amount), total);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    // Every amount, the total's too, shows whole.
    EXPECT_EQ(cutTexts(*sheet, {amount}), "");
    // The students' classes and the notes too, up to the widest a text column grows.
    EXPECT_EQ(cutTexts(*sheet, {sheet->ColumnIndex(QStringLiteral("mahs")), sheet->ColumnIndex(QStringLiteral("GhiChu"))},
                       280),
              "");
    snapAtSizes(QStringLiteral("discount_list_major"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DiscountList, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
