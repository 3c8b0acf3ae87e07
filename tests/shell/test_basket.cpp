// The baskets of chosen codes, the card-print code list, the basket grid's rows and saved lists.

#include <gtest/gtest.h>

#include "core/database.h"
#include "core/lookups.h"
#include "shell/basket.h"
#include "tests/fixtures/schooltest.h"

namespace {

using namespace testing_support;

// The rows are applied in turn to one basket, so each expected text depends on the rows above it.
// Inserting or moving a row means working out the later ones again.
TEST(CodeBasket, KeepsOrderAndRefusesDuplicates)
{
    struct Step
    {
        char op;   // '+' add, '-' remove, '0' clear
        const char *code;
        bool changed;
        const char *after;
    };
    const Step steps[] = {
        {'+', "A1", true, "A1"},
        {'+', "B2", true, "A1,B2"},
        {'+', "A1", false, "A1,B2"},   // already there: unchanged
        {'+', "a1", true, "A1,B2,a1"}, // codes compare exactly, case included
        {'-', "ZZ", false, "A1,B2,a1"}, // not in the basket: nothing changes
        {'-', "A1", true, "B2,a1"},    // later codes move up
        {'+', "A1", true, "B2,a1,A1"}, // a removed code comes back at the end
        {'0', "", true, ""},
    };
    shell::CodeBasket basket;
    for (const Step &step : steps) {
        SCOPED_TRACE(std::string(1, step.op) + step.code);
        const QString code = QString::fromLatin1(step.code);
        // clear() gives no result here, so this starting value is what the '0' row is compared
        // with; that row must therefore say true.
        bool changed = true;
        if (step.op == '+')
            changed = basket.add(code);
        else if (step.op == '-')
            changed = basket.remove(code);
        else
            basket.clear();
        EXPECT_EQ(changed, step.changed);
        EXPECT_EQ(basket.codes().join(QLatin1Char(',')), QString::fromLatin1(step.after));
    }
}

// Adds nothing to SchoolTest but its own suite name, which ties the TEST_P cases below to the
// instantiation at the end of the file.
class BasketData : public SchoolTest
{
};

TEST_P(BasketData, GetMaHSListModes)
{
    const QString anh = school::studentAnh;
    const QString staff = school::staffTeacher;
    // Mode 4 must keep two of these five codes and in this order. Among those dropped,
    // "1010124A110" is one character too short at 11, and the student code with "9" added is one
    // too long at 13.
    const QStringList basket {school::studentArchived, staff, anh, QStringLiteral("1010124A110"), anh + u("9")};
    const shell::StudentCondition none;
    // A condition is a piece of SQL ending in "AND ", so that more of the WHERE clause can follow
    // it. The NULL test is needed because luu = 0 is not true for a row where luu is NULL.
    const shell::StudentCondition studying {QStringLiteral("(luu = 0 OR luu IS NULL) AND "), {}};
    // The value travels beside the text under its placeholder name. This condition leaves out just
    // the one student, so the expected list starts at "02" yet still holds the archived one.
    const shell::StudentCondition bound {QStringLiteral("mahs <> :dk_skip AND "),
                                         {{QStringLiteral(":dk_skip"), anh}}};
    const QString running = school::classRunning;
    struct Case
    {
        const char *name;
        int mode;
        QString codes;
        QStringList basket;
        shell::StudentCondition condition;
        QString unit;
        QString expected;
    };
    const Case cases[] = {
        {"mode 2 hands the codes back", 2, u("x,y,"), basket, none, running, u("x,y,")},
        {"mode 4: 12-character codes in basket order", 4, {}, basket, none, running,
         school::studentArchived + u(",") + anh},
        {"mode 4, empty basket", 4, {}, {}, none, running, u("")},
        {"mode 1: the class in stt order", 1, {}, {}, none, running,
         QStringList {anh, running + u("02"), running + u("03"), running + u("04"), school::studentArchived}
             .join(u(","))},
        {"mode 1 under the condition", 1, {}, {}, studying, running,
         QStringList {anh, running + u("02"), running + u("03"), running + u("04")}.join(u(","))},
        {"mode 1 with bound values", 1, {}, {}, bound, running,
         QStringList {running + u("02"), running + u("03"), running + u("04"), school::studentArchived}.join(u(","))},
        {"mode 1: a major", 1, {}, {}, none, school::majorAccounting,
         school::classAccounting + u("01,") + school::classAccounting + u("02")},
        {"mode 1: no students", 1, {}, {}, none, u("999"), u("")},
        {"mode 1: a quote in the unit is data", 1, {}, {}, none, u("10' OR '1'='1"), u("")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto list = shell::GetMaHSList(db(), c.mode, c.codes, c.basket, c.condition, c.unit);
        // value() is read only after this check, and a failed ASSERT leaves the whole test, so
        // later cases are not run.
        ASSERT_TRUE(list.ok()) << list.error().message.toStdString();
        EXPECT_EQ(list.value(), c.expected);
    }
}

TEST_P(BasketData, RowsComeInBasketOrderWithMissingCodesReported)
{
    // The row has both a masv and a sohs, so the number shown tells which of the two was used. No
    // birth date is given, which must come out as empty text.
    run(u("INSERT INTO udeHosoSV (MaHS, masv, sohs, HoTen) VALUES ('201012401101', 'X9', 42, 'Hà Văn Tư')"));
    const QString missing = u("1010124A1199");
    // Five codes go in: three are students and must come back as rows in this order, while the
    // other two must be reported as missing.
    const QStringList codes {school::studentArchived, missing, u("201012401101"), school::studentAnh,
                             school::staffTeacher};
    core::Lookups lookups(db());
    auto read = shell::readBasketRows(db(), lookups, codes);
    ASSERT_TRUE(read.ok()) << read.error().message.toStdString();
    const auto &rows = read.value().rows;
    // The staff code exists as a constant of the school data but gives no student row, so it
    // counts as missing. Missing codes keep the order of the input too.
    EXPECT_EQ(read.value().missing, (QStringList {missing, school::staffTeacher}));
    // The rows are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].code, school::studentArchived);
    EXPECT_TRUE(rows[0].archived);
    EXPECT_EQ(rows[0].name, u("Võ Thị Ơn"));
    EXPECT_EQ(rows[0].number, u("24005"));
    EXPECT_EQ(rows[0].birthDate, u("09/09/2006"));
    EXPECT_EQ(rows[0].className, u("CNTT K24A"));
    // A code beginning "2" shows its file number, five digits.
    EXPECT_EQ(rows[1].code, u("201012401101"));
    // 42 is padded to "00042", and the masv 'X9' is not used.
    EXPECT_EQ(rows[1].number, u("00042"));
    EXPECT_EQ(rows[1].birthDate, u(""));
    EXPECT_EQ(rows[2].code, school::studentAnh);
    EXPECT_FALSE(rows[2].archived);
}

TEST_P(BasketData, ThousandsOfCodesReadInOneGo)
{
    // Each filler is "9" and eleven padded digits, so 7 gives "900000000007", which has the usual
    // 12 characters but belongs to no student.
    QStringList codes;
    for (int i = 0; i < 2500; ++i)
        codes << QStringLiteral("9%1").arg(i, 11, 10, QLatin1Char('0'));
    // The one real code has 1200 fillers before it and 1300 after, so it is found only if the
    // middle of a long list is read. Of 2501 codes, one gives a row and 2500 are missing.
    codes.insert(1200, school::studentAnh);
    core::Lookups lookups(db());
    auto read = shell::readBasketRows(db(), lookups, codes);
    ASSERT_TRUE(read.ok()) << read.error().message.toStdString();
    ASSERT_EQ(read.value().rows.size(), 1);
    EXPECT_EQ(read.value().missing.size(), 2500);
}

TEST_P(BasketData, SavedListHoldsEveryCodeFollowedByAComma)
{
    // The quotes in the title must be stored as they are, not end an SQL string.
    ASSERT_TRUE(shell::saveBasketList(db(), u("Lớp 'A' tháng 9"), {school::studentAnh, school::studentArchived}).ok());
    auto rows = db().query(u("SELECT Tieude, NoiDung, loai FROM udeBaocao"));
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows.value().size(), 1);
    EXPECT_EQ(rows.value().text(0, u("Tieude")), u("Lớp 'A' tháng 9"));
    EXPECT_EQ(rows.value().text(0, u("NoiDung")), school::studentAnh + u(",") + school::studentArchived + u(","));
    EXPECT_EQ(rows.value().value(0, u("loai")).toInt(), 1);

    // An empty basket is refused before anything is written: the count below is still the 1 row
    // saved above.
    const core::Status empty = shell::saveBasketList(db(), u("Trống"), {});
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error().message, u("Không có nội dung báo cáo"));
    EXPECT_EQ(count(u("SELECT COUNT(*) FROM udeBaocao")), 1);
}

TEST(BasketNameKey, IgnoresExtraSpacesAndSortsVietnamese)
{
    EXPECT_EQ(shell::basketNameKey(u("Trần   Văn  Bình")), shell::basketNameKey(u("Trần Văn Bình")));
    EXPECT_LT(shell::basketNameKey(u("Đặng Văn A")), shell::basketNameKey(u("Đỗ Văn A")));
    // The second letters alone would put Đặng before Dương, so this holds only when Đ sorts as a
    // letter of its own after D.
    EXPECT_LT(shell::basketNameKey(u("Dương Văn A")), shell::basketNameKey(u("Đặng Văn A")));
}

// TEST_P bodies run only for the parameters an instantiation supplies; the plain TEST cases above
// do not need this line.
TAMIVO_INSTANTIATE_ENGINES(BasketData);

} // namespace
