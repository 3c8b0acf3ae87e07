// The health insurance list: the insurance items, bound dates with both ends included, the unit prefix, the
// hospital, sex and student-number columns, and the order by tenViet.
#include "tests/fixtures/schooltest.h"

#include "core/database.h"
#include "core/displayoptions.h"
#include "fees/bhyt.h"

namespace {

using testing_support::u;
using namespace fees::bhyt;
namespace school = testing_support::school;

// A student's code is the class code plus two digits, so a class code works as a prefix for its
// students. Diệu and Khôi share the accounting class, which the unit filter check below relies on.
const QString kBinh = school::classRunning + QStringLiteral("02");
const QString kDieu = school::classAccounting + QStringLiteral("01");
const QString kKhoi = school::classAccounting + QStringLiteral("02");

// Each test writes its own payment lines with line(), reads them back through load() and compares
// the resulting rows. The item, hospital and student details the rows should show are prepared in
// SetUp.
class BhytTest : public testing_support::SchoolTest
{
protected:
    void SetUp() override
    {
        SchoolTest::SetUp();
        // The three records share one table: the insurance item TO09, the BV entry and the
        // hospital BV01. The tests expect BV01 on a line to come out as the number 01 with the
        // name stored here.
        insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("TO09")}, {QStringLiteral("ten"), u("Bảo hiểm y tế")}});
        insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("BV")}, {QStringLiteral("ten"), u("Bệnh viện")}});
        insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("BV01")}, {QStringLiteral("ten"), u("Bệnh viện Bạch Mai")}});
        run(QStringLiteral("UPDATE udeHoSoSV SET DiaChi = :d, CMND = :c WHERE MaHS = :m"),
            {{QStringLiteral(":d"), u("12 Lê Lợi")}, {QStringLiteral(":c"), QStringLiteral("001206000001")}, {QStringLiteral(":m"), school::studentAnh}});
        // Removing Diệu's sex gives the list a student with none recorded; the first test expects
        // such a row to be marked x, just like a female one.
        run(QStringLiteral("UPDATE udeHoSoSV SET Gioitinh = NULL WHERE MaHS = :m"), {{QStringLiteral(":m"), kDieu}});
    }
    // Display options are set through a free function, not through the fixture, so a test that
    // turns ma58 on would otherwise change the codes shown in the tests after it.
    void TearDown() override { core::setDisplayOptions(core::DisplayOptions {}); }
    // The period columns dot and nam are derived from the day, so a line's date and period agree.
    // The amount is a fixed filler that no test here checks.
    void line(const QString &mahs, const QDate &day, const QString &item, const QString &hospital)
    {
        insert(QStringLiteral("udeChitietHP"), {{QStringLiteral("MaHS"), mahs}, {QStringLiteral("ngayCT"), day}, {QStringLiteral("khoan"), item}, {QStringLiteral("BenhVien"), hospital},
                                                {QStringLiteral("sotien"), 500000.0}, {QStringLiteral("dot"), day.month()}, {QStringLiteral("nam"), day.year()}});
    }
    // The range is fixed at 10 to 20 January 2025, and the lines in the tests are dated around
    // those two ends. A failed load is recorded as a test failure and yields an empty list, so
    // callers must check the size before indexing.
    QList<BhytRow> load(const QString &unit = {})
    {
        auto rows = LoadBHYT(db(), QDate(2025, 1, 10), QDate(2025, 1, 20), unit);
        EXPECT_TRUE(rows.ok()) << (rows.ok() ? std::string() : rows.error().message.toStdString());
        return rows.valueOr({});
    }
};

TEST_P(BhytTest, PaymentsOfInsuranceItemsBetweenTheDates)
{
    line(school::studentAnh, QDate(2025, 1, 10), QStringLiteral("TO09"), QStringLiteral("BV01"));  // first day
    line(kBinh, QDate(2025, 1, 20), QStringLiteral("TO09"), QStringLiteral(""));                   // last day, no hospital
    line(kDieu, QDate(2025, 1, 21), QStringLiteral("TO09"), QStringLiteral("BV01"));               // a day after
    line(kKhoi, QDate(2025, 1, 9), QStringLiteral("TO09"), QStringLiteral("BV01"));                // a day before
    line(kKhoi, QDate(2025, 1, 15), QStringLiteral("TO01"), QString());                            // not insurance
    line(kDieu, QDate(2025, 1, 15), QStringLiteral("TO09"), QStringLiteral("BV01"));

    // Order by tenViet (given name first): Ánh, Bình, Diệu.
    const QList<BhytRow> rows = load();
    // TO09 is the one item with hospital lines here; the TO01 line has none, so the view holds a
    // single insurance item.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM v_tieuthuc")), 1);
    // Of the six lines, just the one of 9 January falls before the bound date. The count of 5
    // shows that the engine compares dates correctly, the first day included, before the list
    // itself is judged.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeChitietHP WHERE NgayCT >= :a"), {{QStringLiteral(":a"), QDate(2025, 1, 10)}}), 5);
    QStringList codes;
    for (const BhytRow &r : rows)
        codes << r.mahs;
    // Diệu appears once, for 15 January, since the line of the 21st is out of range. Khôi drops
    // out altogether: one line is too early and the other is for TO01.
    EXPECT_EQ(codes, QStringList({school::studentAnh, kBinh, kDieu}));
    ASSERT_EQ(rows.size(), 3);

    struct Case
    {
        int row;
        QString ngayCT, nu, benhvien, ten, lop;
    };
    const Case cases[] = {
        {0, QStringLiteral("10/01/2025"), QStringLiteral("x"), QStringLiteral("01"), u("Bệnh viện Bạch Mai"), u("CNTT K24A")},  // female
        {1, QStringLiteral("20/01/2025"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), u("CNTT K24A")},                          // male, no hospital
        {2, QStringLiteral("15/01/2025"), QStringLiteral("x"), QStringLiteral("01"), u("Bệnh viện Bạch Mai"), u("Kế toán K24A")},  // sex not recorded
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        const BhytRow &r = rows.at(c.row);
        EXPECT_EQ(r.ngayCT, c.ngayCT);
        EXPECT_EQ(r.nu, c.nu);
        EXPECT_EQ(r.benhvien, c.benhvien);
        EXPECT_EQ(r.tenBenhVien, c.ten);
        EXPECT_EQ(r.lop, c.lop);
        EXPECT_EQ(r.lydothu, u("Bảo hiểm y tế"));
        // With ma58 at its default, the code shown is the student's own.
        EXPECT_EQ(r.shownCode, r.mahs);
    }
    EXPECT_EQ(rows.at(0).diaChi, u("12 Lê Lợi"));
    EXPECT_EQ(rows.at(0).cmnd, QStringLiteral("001206000001"));
    EXPECT_EQ(rows.at(0).ngaysinh, QStringLiteral("14/03/2006"));

    // The unit's code is a bound prefix.
    EXPECT_EQ(load(school::classAccounting).size(), 1);
    // Bound as a value, the quotes are ordinary characters that no class code begins with, so
    // nothing matches. Joined into the SQL text, they would change the condition and return rows.
    EXPECT_EQ(load(QStringLiteral("1' OR '1'='1")).size(), 0);
}

TEST_P(BhytTest, StudentNumbersAndTheRowsValues)
{
    line(school::studentAnh, QDate(2025, 1, 12), QStringLiteral("TO09"), QStringLiteral("BV01"));
    core::DisplayOptions options;
    // This option switches shownCode to the student number, while mahs must keep the key that
    // other code looks the student up by.
    options.ma58 = true;
    core::setDisplayOptions(options);
    const QList<BhytRow> rows = load();
    ASSERT_EQ(rows.size(), 1);
    const BhytRow &row = rows.at(0);
    EXPECT_EQ(row.shownCode, QStringLiteral("24001"));
    // The student's own code stays beside the shown number, for the basket tools.
    EXPECT_EQ(row.mahs, school::studentAnh);
    EXPECT_EQ(row.ngayCT, QStringLiteral("12/01/2025"));
    EXPECT_EQ(row.lydothu, u("Bảo hiểm y tế"));
    EXPECT_EQ(row.benhvien, QStringLiteral("01"));
    EXPECT_EQ(row.tenBenhVien, u("Bệnh viện Bạch Mai"));
    EXPECT_EQ(row.diaChi, u("12 Lê Lợi"));
    EXPECT_EQ(row.cmnd, QStringLiteral("001206000001"));
    EXPECT_EQ(captionOf(QDate(2025, 1, 10), QDate(2025, 1, 20)), u("Từ ngày 10/01/2025 đến ngày 20/01/2025"));
}

TEST_P(BhytTest, NoInsuranceItemListsNothing)
{
    // Lines without a hospital make no item an insurance item, so nothing is listed, with no error.
    line(school::studentAnh, QDate(2025, 1, 12), QStringLiteral("TO09"), QString());
    // TO01 does get a hospital text here, yet the view is still expected to stay empty.
    line(kBinh, QDate(2025, 1, 12), QStringLiteral("TO01"), QStringLiteral("B"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM v_tieuthuc")), 0);
    EXPECT_TRUE(load().isEmpty());
}

// TEST_P bodies run only when their suite is instantiated with parameters; a new fixture in this
// style needs its own line like this.
TAMIVO_INSTANTIATE_ENGINES(BhytTest);

} // namespace
