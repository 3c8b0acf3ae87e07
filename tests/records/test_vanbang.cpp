// Diplomas: the built-in template and the data filled from stored register rows.
#include "core/database.h"
#include "tests/records/recordstest.h"

#include <QDate>

#include "records/vanbang.h"

namespace records_test {
namespace {

using namespace records::vanbang;
namespace school = testing_support::school;

using VanBangTest = RecordsTest;

// Checks the data behind a printed diploma: how a month is written, how the stored built-in
// template loads, and how one student's numbered slots are filled. The two slot tests form a pair.
// The first inserts a register row and expects its values beside those of the student and the
// class; the second inserts none and expects the register's slots to stay empty while the others
// are still filled.
TEST(VanBangMonths, TwoDigitsForJanuaryAndFebruaryOnly)
{
    const std::pair<int, const char *> cases[] = {{1, "01"}, {2, "02"}, {3, "3"}, {9, "9"}, {12, "12"}};
    for (const auto &[month, text] : cases)
        EXPECT_EQ(monthText(month), QString::fromLatin1(text));
}

TEST_P(VanBangTest, TheBuiltInTemplateIsStored)
{
    // The template's id is read from the database rather than assumed; the last check relies on id
    // + 100 belonging to no template.
    const int id = int(count(QStringLiteral("SELECT MAX(id) FROM udemauIn WHERE loai = 3")));
    auto t = loadTemplate(db(), id);
    ASSERT_TRUE(t.ok());
    EXPECT_NEAR(t.value().pageWidth, 297 * kTwipsPerMm, 0.01);
    EXPECT_FALSE(t.value().portrait);
    // Fatal, because the loop below would pass without comparing anything on an empty list.
    ASSERT_FALSE(t.value().items.isEmpty());
    // Strictly increasing, so items out of order and two items sharing an index both fail.
    for (int i = 1; i < t.value().items.size(); ++i)
        EXPECT_LT(t.value().items.at(i - 1).index, t.value().items.at(i).index);
    EXPECT_FALSE(loadTemplate(db(), id + 100).ok());
}

TEST_P(VanBangTest, SlotsFromTheRegisterTheStudentAndTheClass)
{
    // The two dates differ so that their slots can be told apart: 9 February gives "09" and "02"
    // in slots 10 and 16, while 1 March gives "01" and an unpadded "3" in slots 44 and 45.
    insert(QStringLiteral("udeVanBang"), {{QStringLiteral("MaHS"), school::studentAnh}, {QStringLiteral("xepLoai"), u("Khá")}, {QStringLiteral("XeploaiE"), QStringLiteral("Good")},
                                          {QStringLiteral("NamTN"), QStringLiteral("2027")}, {QStringLiteral("SoQD"), QStringLiteral("15/QĐ")}, {QStringLiteral("ngaycap"), QDate(2027, 2, 9)},
                                          {QStringLiteral("NgayVaoSo"), QDate(2027, 3, 1)}, {QStringLiteral("SoHieu"), QStringLiteral("A0001")}, {QStringLiteral("SovaoSo"), QStringLiteral("12")},
                                          {QStringLiteral("NguoiKy1"), u("Trần Văn Hiệu")}, {QStringLiteral("NguoiKy2"), u("Lê Phó")},
                                          {QStringLiteral("danhHieu"), QStringLiteral("DO01")}, {QStringLiteral("lancap"), 2}});
    auto filled = diplomaSlots(db(), school::studentAnh, u("Hà Nội, ngày ... tháng ... năm 2027"));
    ASSERT_TRUE(filled.ok());
    const QStringList &s = filled.value();
    // Must stop the test here: the loop below indexes the list by slot number, and QStringList::at
    // needs an index in range.
    ASSERT_EQ(s.size(), kSlotCount);
    const std::pair<int, QString> expected[] = {
        {0, QStringLiteral("2027")}, {10, QStringLiteral("09")}, {16, QStringLiteral("02")}, {4, u("Công nghệ thông tin")}, {5, u("Khá")}, {33, QStringLiteral("Good")},
        {6, QStringLiteral("2027")}, {30, QStringLiteral("2027")}, {7, u("Nguyễn Thị Ánh")}, {8, QStringLiteral("14/3/2006")}, {11, u("Hà Nội")}, {12, QStringLiteral("A0001")},
        {13, QStringLiteral("12")}, {35, QStringLiteral("12")}, {14, u("Lê Phó")}, {15, u("Trần Văn Hiệu")}, {17, u("Nữ")},
        {19, u("Con thương binh")}, {20, u("Bản sao")}, {24, QStringLiteral("Nguyen Thi Anh")}, {27, QStringLiteral("Ms")}, {32, u("15/QĐ")},
        {34, u("HIỆU TRƯỞNG")}, {37, QStringLiteral("09 February 2027, Hanoi")}, {38, QStringLiteral("05")}, {39, QStringLiteral("9")}, {40, QStringLiteral("2024")},
        {41, QStringLiteral("")}, {44, QStringLiteral("01")}, {45, QStringLiteral("3")}, {46, QStringLiteral("2027")}, {1, QStringLiteral("")}, {23, QStringLiteral("")},
    };
    for (const auto &[slot, text] : expected)
        EXPECT_EQ(s.at(slot), text) << "slot " << slot;
}

TEST_P(VanBangTest, AStudentWithoutARegisterRowHasStudentAndClassSlotsOnly)
{
    auto filled = diplomaSlots(db(), school::classRunning + QStringLiteral("02"), QString(), true);
    ASSERT_TRUE(filled.ok());
    const QStringList &s = filled.value();
    EXPECT_EQ(s.at(7), u("Trần Văn Bình"));
    EXPECT_EQ(s.at(17), u("Nam"));
    EXPECT_EQ(s.at(24), QStringLiteral("Mr Tran Van Binh"));  // item 27 printed: the title moves into 24
    EXPECT_EQ(s.at(27), QString());
    EXPECT_EQ(s.at(38), QStringLiteral("05"));
    // The register test expects text in each of these slots, so here they show that a missing row
    // gives empty slots and not a failure.
    for (int slot : {0, 5, 6, 10, 12, 13, 16, 20, 37, 44})
        EXPECT_EQ(s.at(slot), QString()) << "slot " << slot;
}

RECORDS_INSTANTIATE(VanBangTest);

} // namespace
} // namespace records_test
