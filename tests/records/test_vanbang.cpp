// Diplomas: the built-in template and the data filled from stored register rows.
#include "tests/records/recordstest.h"

#include <QDate>

#include "records/vanbang.h"

namespace records_test {
namespace {

using namespace records::vanbang;
namespace school = testing_support::school;

using VanBangTest = RecordsTest;

TEST(VanBangMonths, TwoDigitsForJanuaryAndFebruaryOnly)
{
    const std::pair<int, const char *> cases[] = {{1, "01"}, {2, "02"}, {3, "3"}, {9, "9"}, {12, "12"}};
    for (const auto &[month, text] : cases)
        EXPECT_EQ(monthText(month), QString::fromLatin1(text));
}

TEST_P(VanBangTest, TheBuiltInTemplateIsStored)
{
    const int id = int(count(QStringLiteral("SELECT MAX(id) FROM udemauIn WHERE loai = 3")));
    auto t = loadTemplate(db(), id);
    ASSERT_TRUE(t.ok());
    EXPECT_NEAR(t.value().pageWidth, 297 * kTwipsPerMm, 0.01);
    EXPECT_FALSE(t.value().portrait);
    ASSERT_FALSE(t.value().items.isEmpty());
    for (int i = 1; i < t.value().items.size(); ++i)
        EXPECT_LT(t.value().items.at(i - 1).index, t.value().items.at(i).index);
    EXPECT_FALSE(loadTemplate(db(), id + 100).ok());
}

TEST_P(VanBangTest, SlotsFromTheRegisterTheStudentAndTheClass)
{
    insert(QStringLiteral("udeVanBang"), {{"MaHS", school::studentAnh}, {"xepLoai", u("Khá")}, {"XeploaiE", "Good"},
                                          {"NamTN", "2027"}, {"SoQD", "15/QĐ"}, {"ngaycap", QDate(2027, 2, 9)},
                                          {"NgayVaoSo", QDate(2027, 3, 1)}, {"SoHieu", "A0001"}, {"SovaoSo", "12"},
                                          {"NguoiKy1", u("Trần Văn Hiệu")}, {"NguoiKy2", u("Lê Phó")},
                                          {"danhHieu", "DO01"}, {"lancap", 2}});
    auto filled = diplomaSlots(db(), school::studentAnh, u("Hà Nội, ngày ... tháng ... năm 2027"));
    ASSERT_TRUE(filled.ok());
    const QStringList &s = filled.value();
    ASSERT_EQ(s.size(), kSlotCount);
    const std::pair<int, QString> expected[] = {
        {0, "2027"}, {10, "09"}, {16, "02"}, {4, u("Công nghệ thông tin")}, {5, u("Khá")}, {33, "Good"},
        {6, "2027"}, {30, "2027"}, {7, u("Nguyễn Thị Ánh")}, {8, "14/3/2006"}, {11, u("Hà Nội")}, {12, "A0001"},
        {13, "12"}, {35, "12"}, {14, u("Lê Phó")}, {15, u("Trần Văn Hiệu")}, {17, u("Nữ")},
        {19, u("Con thương binh")}, {20, u("Bản sao")}, {24, "Nguyen Thi Anh"}, {27, "Ms"}, {32, u("15/QĐ")},
        {34, u("HIỆU TRƯỞNG")}, {37, "09 February 2027, Hanoi"}, {38, "05"}, {39, "9"}, {40, "2024"},
        {41, ""}, {44, "01"}, {45, "3"}, {46, "2027"}, {1, ""}, {23, ""},
    };
    for (const auto &[slot, text] : expected)
        EXPECT_EQ(s.at(slot), text) << "slot " << slot;
}

TEST_P(VanBangTest, AStudentWithoutARegisterRowHasStudentAndClassSlotsOnly)
{
    auto filled = diplomaSlots(db(), school::classRunning + "02", QString(), true);
    ASSERT_TRUE(filled.ok());
    const QStringList &s = filled.value();
    EXPECT_EQ(s.at(7), u("Trần Văn Bình"));
    EXPECT_EQ(s.at(17), u("Nam"));
    EXPECT_EQ(s.at(24), QStringLiteral("Mr Tran Van Binh"));  // item 27 printed: the title moves into 24
    EXPECT_EQ(s.at(27), QString());
    EXPECT_EQ(s.at(38), QStringLiteral("05"));
    for (int slot : {0, 5, 6, 10, 12, 13, 16, 20, 37, 44})
        EXPECT_EQ(s.at(slot), QString()) << "slot " << slot;
}

RECORDS_INSTANTIATE(VanBangTest);

} // namespace
} // namespace records_test
