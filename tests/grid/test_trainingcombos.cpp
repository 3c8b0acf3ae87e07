/*
 * Checks the lists behind the training combos, the search for the next free code in a sheet, and
 * the student report menu. The first two tests need no database: they work on a sheet in memory
 * and an ini file in a temporary folder. The TrainingCombosDb tests insert their own rows, then
 * read them back through the grid functions, once per engine. Lists are compared as key sequences,
 * so a wrong order fails as surely as a wrong entry.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/database.h"
#include "core/colors.h"
#include "grid/sheetmodel.h"
#include "grid/studentreportmenu.h"
#include "grid/trainingcombos.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;

namespace {

QStringList keysOf(const grid::ComboList &list)
{
    QStringList keys;
    for (const grid::ComboItem &it : list.items)
        keys << it.key;
    return keys;
}

QStringList L(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *t : texts)
        list << QString::fromUtf8(t);
    return list;
}

} // namespace

TEST(TrainingCombos, TermsOperatorsPresetsAndFreeCodes)
{
    const grid::ComboList terms = grid::termList();
    ASSERT_EQ(terms.items.size(), 21);
    EXPECT_EQ(terms.items.first().text(), QString::fromUtf8("Toàn khoá"));
    EXPECT_EQ(terms.items.last().key, QStringLiteral("20"));

    EXPECT_EQ(keysOf(grid::comparisonOperators(QStringLiteral("135"))),
              L({"=", "<>", ">", ">=", "<", "<="}));
    EXPECT_EQ(keysOf(grid::comparisonOperators(QStringLiteral("202"))),
              L({"=", "<>", "begins", "ends", "contains"}));
    EXPECT_EQ(keysOf(grid::comparisonOperators(QStringLiteral("mdp"))), L({"=", "<>", "under"}));

    QTemporaryDir dir;
    core::IniFile ini(dir.filePath(QStringLiteral("t.ini")));
    // Nothing is stored under HocPhi yet, so the preset comes from the date passed in: 14 December
    // 2026 gives term 1 of 2026.
    grid::TermYear preset = grid::presetTermYear(ini, QDate(2026, 12, 14));
    EXPECT_EQ(preset.term, 1);
    EXPECT_EQ(preset.year, 2026);
    ASSERT_TRUE(ini.save(QStringLiteral("HocPhi"), QStringLiteral("HocKy"), QStringLiteral("2")).ok());
    ASSERT_TRUE(ini.save(QStringLiteral("HocPhi"), QStringLiteral("Nam"), QStringLiteral("2024")).ok());
    preset = grid::presetTermYear(ini, QDate(2026, 12, 14));
    EXPECT_EQ(preset.term, 2);
    EXPECT_EQ(preset.year, 2024);

    grid::SheetModel sheet;
    sheet.AddColumn(QStringLiteral("mahs"), QStringLiteral("Mã"));
    // On a sheet without rows the count starts at 1: prefix 101 plus 1 padded to four digits is
    // 1010001.
    EXPECT_EQ(grid::nextFreeCode(sheet, 1, QStringLiteral("101"), 4), QStringLiteral("1010001"));
    for (const char *code : {"1010001", "1010002", "1010004"}) {
        const int row = sheet.AddRow(-1, QString::fromLatin1(code));
        sheet.setCellText(row, 1, QString::fromLatin1(code));
    }
    // The first gap is taken, not the number after the highest: 0001, 0002 and 0004 are held, so
    // the answer ends in 0003 rather than 0005.
    EXPECT_EQ(grid::nextFreeCode(sheet, 1, QStringLiteral("101"), 4), QStringLiteral("1010003"));
    // With the last argument true the width of 2 does not shorten the number; 3 padded to two
    // digits would read 10103.
    EXPECT_EQ(grid::nextFreeCode(sheet, 1, QStringLiteral("101"), 2, true), QStringLiteral("1010003"));
}

TEST(TrainingCombos, FreeCodesPastTheWidthAreNeverHeldOnes)
{
    struct Case
    {
        // Least number of digits, not a limit: 7 at width 2 becomes 07, while 100 keeps its three
        // digits.
        int width;
        int upTo;               // codes AB<1..upTo> padded to width are held
        QStringList extra;      // further held codes
        // AB01 to AB99 push the number to 100, hence AB100; with AB100, AB101 and AB103 also held,
        // the gap at AB102 is next. At width 1, AB1 to AB9 with AB10 and AB11 lead to AB12. AB0100
        // is a longer code that does not disturb the run, so after AB05 comes AB06.
        const char *expected;
    } cases[] = {
        {2, 99, {}, "AB100"},
        {2, 99, {QStringLiteral("AB100")}, "AB101"},
        {2, 99, {QStringLiteral("AB100"), QStringLiteral("AB101"), QStringLiteral("AB103")}, "AB102"},
        {1, 9, {QStringLiteral("AB10"), QStringLiteral("AB11")}, "AB12"},
        {2, 5, {QStringLiteral("AB0100")}, "AB06"},
    };
    for (const Case &c : cases) {
        grid::SheetModel sheet;
        sheet.AddColumn(QStringLiteral("ma"), QStringLiteral("Mã"));
        QStringList held = c.extra;
        for (int n = 1; n <= c.upTo; ++n)
            held << QStringLiteral("AB%1").arg(n, c.width, 10, QLatin1Char('0'));
        for (const QString &code : held)
            sheet.setCellText(sheet.AddRow(), 1, code);
        const QString next = grid::nextFreeCode(sheet, 1, QStringLiteral("AB"), c.width);
        EXPECT_EQ(next, QString::fromLatin1(c.expected)) << c.expected;
        EXPECT_FALSE(held.contains(next)) << c.expected;
    }
}

// Gives each test a database of its own for the engine in the parameter. SetUp checks it with a
// fatal assertion, after which the framework skips the test body.
class TrainingCombosDb : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
    }
    // ASSERT returns from this helper alone, not from the calling test; the printed statement
    // shows which insert went wrong.
    void exec(const QString &sql) { ASSERT_TRUE(t->db().exec(sql).ok()) << sql.toStdString(); }
    std::unique_ptr<TestDatabase> t;
};

TEST_P(TrainingCombosDb, IntakesYearsTermsOfAMajorAndT8Items)
{
    exec(QStringLiteral("INSERT INTO udeNganh (manganh, SoHK) VALUES ('01001', 3)"));
    exec(QStringLiteral("INSERT INTO udeLop (malop, tenlop, Khoa) VALUES ('0100124A11', 'A', 'K24')"));
    exec(QStringLiteral("INSERT INTO udeLop (malop, tenlop, Khoa) VALUES ('0100124B11', 'B', 'K24')"));
    exec(QStringLiteral("INSERT INTO udeLop (malop, tenlop, Khoa) VALUES ('0100123A11', 'C', 'K23')"));
    exec(QStringLiteral("INSERT INTO udeTieuthuc (ma, ten, trongso) VALUES ('T801', 'Bình', 1)"));
    exec(QStringLiteral("INSERT INTO udeTieuthuc (ma, ten, trongso) VALUES ('T802', 'An', 2)"));
    // The one row with an set to 1. It is expected in neither list, though its weight of 1 would
    // fit the second.
    exec(QStringLiteral("INSERT INTO udeTieuthuc (ma, ten, trongso, an) VALUES ('T803', 'Ẩn', 1, 1)"));
    // Vietnamese order puts Đ after D and before E; code-point order puts it after every plain letter.
    exec(QStringLiteral("INSERT INTO udeTieuthuc (ma, ten, trongso) VALUES ('T804', 'Đào', 3)"));
    exec(QStringLiteral("INSERT INTO udeTieuthuc (ma, ten, trongso) VALUES ('T805', 'Em', 3)"));

    // The argument is a class code whose first five characters are the major's code, 01001; that
    // major's SoHK of 3 gives the keys after 0.
    auto terms = grid::majorTermList(t->db(), QStringLiteral("0100124A11"));
    ASSERT_TRUE(terms.ok());
    EXPECT_EQ(keysOf(terms.value()), L({"0", "1", "2", "3"}));
    EXPECT_EQ(terms.value().items.at(3).text(), QString::fromUtf8("Học kỳ 3"));

    // Two classes share K24 yet it is listed once, and K23 comes first although it was inserted
    // last.
    auto intakes = grid::intakeList(t->db());
    ASSERT_TRUE(intakes.ok());
    EXPECT_EQ(keysOf(intakes.value()), L({"all", "", "K23", "K24"}));

    // The key joins a two-digit year and the intake with a bar, and the text writes the year in
    // full: 24|K24 is shown as 2024 - K24.
    auto years = grid::yearIntakeList(t->db());
    ASSERT_TRUE(years.ok());
    EXPECT_EQ(keysOf(years.value()), L({"", "23|K23", "24|K24"}));
    EXPECT_EQ(years.value().items.at(2).text(), QStringLiteral("2024 - K24"));

    // After the leading 0 the order is by name, not by code: An (T802), Bình (T801), Đào (T804),
    // Em (T805).
    auto t8 = grid::t8List(t->db());
    ASSERT_TRUE(t8.ok());
    EXPECT_EQ(keysOf(t8.value()), L({"0", "T802", "T801", "T804", "T805"}));
    auto weighted = grid::t8List(t->db(), 1.0);
    ASSERT_TRUE(weighted.ok());
    EXPECT_EQ(keysOf(weighted.value()), L({"0", "T801"}));
}

// Covers the later parameterised test of this fixture too. The engine name becomes part of the
// test name, which shows on which database a failure happened.
INSTANTIATE_TEST_SUITE_P(Engines, TrainingCombosDb, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

TEST_P(TrainingCombosDb, StudentReportMenuRowsLayoutsAndStoredParameters)
{
    exec(QStringLiteral("INSERT INTO udemauIn (tenthe, loai) VALUES ('Danh sách B', 10)"));
    exec(QStringLiteral("INSERT INTO udemauIn (tenthe, loai) VALUES ('Danh sách A', 10)"));
    exec(QStringLiteral("INSERT INTO udemauIn (tenthe, loai) VALUES ('Hoá đơn', 2)"));
    exec(QStringLiteral("INSERT INTO udemauIn (tenthe, loai) VALUES ('Điểm danh', 10)"));
    exec(QStringLiteral("INSERT INTO udemauIn (tenthe, loai) VALUES ('Em', 10)"));
    QTemporaryDir dir;
    core::IniFile ini(dir.filePath(QStringLiteral("t.ini")));
    ASSERT_TRUE(ini.save(QStringLiteral("IN"), QStringLiteral("dsthi"), QStringLiteral("450")).ok());

    grid::SheetModel menu;
    for (const char *key : {"a", "b", "c", "d", "e"})
        menu.AddColumn(QString::fromLatin1(key), QString());
    menu.AddRow(-1, QStringLiteral("before"));
    grid::FillStudentReportMenu(menu, 2, t->db(), ini);

    // Rows count from 1, so 0 can stand for a key that is not found. The first match wins.
    auto rowOf = [&](const QString &key) {
        for (int r = 1; r <= menu.Rows(); ++r)
            if (menu.RowKey(r) == key)
                return r;
        return 0;
    };
    EXPECT_EQ(menu.Rows(), 1 + 70 + 4); // the layout placeholder row becomes one row per layout
    EXPECT_TRUE(menu.RowCheckBoxes());
    EXPECT_EQ(menu.CellText(1, 3), QString()); // rows already there are left alone

    const int dsthi = rowOf(QStringLiteral("dsthi"));
    ASSERT_GT(dsthi, 0);
    EXPECT_EQ(menu.CellText(dsthi, 2), QString::fromUtf8(" - In danh sách thi (Mẫu 1)"));
    EXPECT_EQ(menu.CellText(dsthi, 4), QString::fromUtf8("Cao dòng"));
    EXPECT_EQ(menu.CellText(dsthi, 3), QStringLiteral("450"));
    EXPECT_EQ(menu.CellText(rowOf(QStringLiteral("thesv")), 3), QStringLiteral("300"));
    EXPECT_EQ(menu.CellLevel(dsthi, 1), 16);
    EXPECT_EQ(menu.RowForeColor(dsthi), core::colors::Blue);
    EXPECT_EQ(menu.RowData(rowOf(QStringLiteral("diemdanh"))), 1);
    EXPECT_FALSE(menu.RowVisible(rowOf(QStringLiteral("dsToanKhoaM3"))));
    EXPECT_FALSE(menu.RowVisible(rowOf(QStringLiteral("CNTNVU"))));

    // The home-made lists follow their group, by name, with the layout id as item data.
    const int own = rowOf(QStringLiteral("dsthitao"));
    ASSERT_GT(own, 0);
    // Positions are relative to the first home-made layout: its heading is one row above, the four
    // layouts fill own to own + 3, and the next group begins at own + 4.
    EXPECT_EQ(menu.CellText(own - 1, 2), QString::fromUtf8("+ In Danh sách tự tạo"));
    EXPECT_EQ(menu.CellLevel(own - 1, 1), 0);
    EXPECT_EQ(menu.CellText(own, 2), QString::fromUtf8(" - Danh sách A"));
    EXPECT_EQ(menu.CellText(own + 1, 2), QString::fromUtf8(" - Danh sách B"));
    EXPECT_EQ(menu.CellText(own + 2, 2), QString::fromUtf8(" - Điểm danh"));
    EXPECT_EQ(menu.CellText(own + 3, 2), QString::fromUtf8(" - Em"));
    EXPECT_GT(menu.CellData(own, 1), 0);
    EXPECT_EQ(menu.CellText(own + 4, 2), QString::fromUtf8("+ Chứng nhận - Đề nghị"));
}
