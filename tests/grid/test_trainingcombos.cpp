#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/database.h"
#include "grid/sheetmodel.h"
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
    EXPECT_EQ(grid::nextFreeCode(sheet, 1, QStringLiteral("101"), 4), QStringLiteral("1010001"));
    for (const char *code : {"1010001", "1010002", "1010004"}) {
        const int row = sheet.AddRow(-1, QString::fromLatin1(code));
        sheet.setCellText(row, 1, QString::fromLatin1(code));
    }
    EXPECT_EQ(grid::nextFreeCode(sheet, 1, QStringLiteral("101"), 4), QStringLiteral("1010003"));
    EXPECT_EQ(grid::nextFreeCode(sheet, 1, QStringLiteral("101"), 2, true), QStringLiteral("1010003"));
}

class TrainingCombosDb : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
    }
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
    exec(QStringLiteral("INSERT INTO udeTieuthuc (ma, ten, trongso, an) VALUES ('T803', 'Ẩn', 1, 1)"));

    auto terms = grid::majorTermList(t->db(), QStringLiteral("0100124A11"));
    ASSERT_TRUE(terms.ok());
    EXPECT_EQ(keysOf(terms.value()), L({"0", "1", "2", "3"}));
    EXPECT_EQ(terms.value().items.at(3).text(), QString::fromUtf8("Học kỳ 3"));

    auto intakes = grid::intakeList(t->db());
    ASSERT_TRUE(intakes.ok());
    EXPECT_EQ(keysOf(intakes.value()), L({"all", "", "K23", "K24"}));

    auto years = grid::yearIntakeList(t->db());
    ASSERT_TRUE(years.ok());
    EXPECT_EQ(keysOf(years.value()), L({"", "23|K23", "24|K24"}));
    EXPECT_EQ(years.value().items.at(2).text(), QStringLiteral("2024 - K24"));

    auto t8 = grid::t8List(t->db());
    ASSERT_TRUE(t8.ok());
    EXPECT_EQ(keysOf(t8.value()), L({"0", "T802", "T801"}));
    auto weighted = grid::t8List(t->db(), 1.0);
    ASSERT_TRUE(weighted.ok());
    EXPECT_EQ(keysOf(weighted.value()), L({"0", "T801"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, TrainingCombosDb, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
