/*
 * Checks the fee lookups by writing rows straight into the tables and comparing what the lookups
 * read back. The old debt tests charge months, book receipts, save the list of months in the
 * configuration and only then ask for the debt, since charges and receipts are weighed against
 * that saved list. The other tests read a student's name and birth data, a discount, a catalogue
 * weight, the use of a receipt book and the SQL condition built from the month list. Students and
 * catalogue rows not inserted here come from the school fixture. Several results are filled
 * through reference arguments, so the tests also pin down when those arguments stay untouched.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "core/config.h"
#include "core/database.h"
#include "fees/udeHocPhi.h"
#include "tests/fixtures/school.h"
#include "tests/fixtures/schooltest.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;
namespace school = testing_support::school;

using testing_support::u;

class FeeLookupsTest : public testing_support::SchoolTest
{
protected:
    // Adds one due item of a student's month. Each item is a row of its own, so two calls for the
    // same month add up: 1,000,000 for TO01 and 500,000 for TO02 make a September due of
    // 1,500,000.
    void charge(const QString &mahs, int month, int year, const QString &item, double amount)
    {
        insert(QStringLiteral("udeHocPhiThang"), {{QStringLiteral("MaHS"), mahs}, {QStringLiteral("Thang"), month},
                                                  {QStringLiteral("Nam"), year}, {QStringLiteral("Loai"), item},
                                                  {QStringLiteral("SoTien"), amount}});
    }
    // Adds the head row of a receipt only, with no detail lines. The month goes into dot and is
    // independent of the date: unless a date is passed, a receipt of any month is dated 5 October
    // 2024, so a test that filters by date has to pass its own.
    void receipt(const QString &mahs, int month, int year, double amount, const QString &book = {}, int number = 0,
                 const QString &cashier = QStringLiteral("THUNGAN"), const QDate &date = QDate(2024, 10, 5))
    {
        QVariantMap values {{QStringLiteral("mahs"), mahs}, {QStringLiteral("dot"), month},
                            {QStringLiteral("nam"), year}, {QStringLiteral("sotien"), amount},
                            {QStringLiteral("Thu"), 1}, {QStringLiteral("NhanVien"), cashier},
                            {QStringLiteral("ngayCT"), date}, {QStringLiteral("Khoan"), QStringLiteral("TO01")}};
        // Without a book the columns Quyen and So are left out of the insert altogether, and the
        // number argument is ignored.
        if (!book.isEmpty()) {
            values.insert(QStringLiteral("Quyen"), book);
            values.insert(QStringLiteral("So"), number);
        }
        insert(QStringLiteral("udeHocPhi"), values);
    }
    void setMonthList(const QString &list)
    {
        // ASSERT_TRUE leaves only this helper when the save fails; the calling test runs on with
        // the list saved before. The list is saved under the same user that debt() asks with.
        ASSERT_TRUE(core::Config(db(), school::staffCashier).SaveConfig(QStringLiteral("danhsachThang"), list, {}, true).ok());
    }
    // Must return a value, so it cannot use ASSERT_TRUE, which needs a void function. A failed
    // lookup is recorded by EXPECT_TRUE and gives -1, an amount that none of the tests expects, so
    // the caller's comparison fails as well.
    double debt(int month, int year)
    {
        auto r = fees::udeHocPhi(db(), school::staffCashier).GetNoCu(school::studentAnh, month, year);
        EXPECT_TRUE(r.ok()) << r.error().message.toStdString();
        return r.ok() ? r.value() : -1;
    }
};

TEST_P(FeeLookupsTest, OldDebtCountsOnlyListedMonthsBeforeTheChosenOne)
{
    charge(school::studentAnh, 9, 2024, QStringLiteral("TO01"), 1000000);
    charge(school::studentAnh, 9, 2024, QStringLiteral("TO02"), 500000);
    charge(school::studentAnh, 10, 2024, QStringLiteral("TO01"), 1000000);
    // A note row of the month is no charge.
    insert(QStringLiteral("udeHocPhiThang"), {{QStringLiteral("MaHS"), school::studentAnh}, {QStringLiteral("Thang"), 9},
                                              {QStringLiteral("Nam"), 2024}, {QStringLiteral("Loai"), QStringLiteral("GhiChu")},
                                              {QStringLiteral("SoTien"), 777}, {QStringLiteral("GhiChu"), u("nợ cũ")}});
    // September is now 1,500,000 due less 300,000 paid, so 1,200,000 is open; October keeps its
    // whole 1,000,000.
    receipt(school::studentAnh, 9, 2024, 300000);

    // No list: no old debt, whatever is unpaid.
    EXPECT_EQ(debt(11, 2024), 0.0);

    // An entry is the month followed directly by the four-digit year, and each entry ends with a
    // comma: 92024 is September 2024 and 102024 is October 2024.
    setMonthList(QStringLiteral("92024,102024,"));
    EXPECT_EQ(debt(10, 2024), 1200000.0);  // only September
    EXPECT_EQ(debt(9, 2024), 0.0);         // nothing before September
    // January has the smaller month number but the later year, so both listed months lie before
    // it: 1,200,000 + 1,000,000 = 2,200,000.
    EXPECT_EQ(debt(1, 2025), 2200000.0);   // both months, whatever their order in the list

    // A month listed twice counts once; a month not listed never counts.
    setMonthList(QStringLiteral("92024,92024,"));
    // September counted twice would give 2,400,000. October's open 1,000,000 is missing from the
    // sum because the list no longer names it.
    EXPECT_EQ(debt(12, 2024), 1200000.0);
    setMonthList(QStringLiteral("82024,"));
    // September's due never counts; its receipt has no lines, so all of it collected old debt, which counts
    // as paid since September is not listed.
    EXPECT_EQ(debt(12, 2024), -300000.0);
}

TEST_P(FeeLookupsTest, OverpaidMonthsGiveANegativeDebtAndPaymentsCountForTheirMonth)
{
    charge(school::studentAnh, 9, 2024, QStringLiteral("TO01"), 1000000);
    // Pays 200,000 more than September's due of 1,000,000. The surplus is kept as a negative debt,
    // not cut off at 0.
    receipt(school::studentAnh, 9, 2024, 1200000);
    // A receipt of October that also carried September's debt counts for October.
    charge(school::studentAnh, 10, 2024, QStringLiteral("TO01"), 1000000);
    receipt(school::studentAnh, 10, 2024, 500000);
    setMonthList(QStringLiteral("92024,102024,"));
    // October is the chosen month, so its charge and its receipt are both left out and only
    // September's -200,000 remains.
    EXPECT_EQ(debt(10, 2024), -200000.0);
    // October adds 1,000,000 - 500,000 = 500,000, and September's surplus is set against it:
    // 500,000 - 200,000 = 300,000.
    EXPECT_EQ(debt(11, 2024), 300000.0);

    // Another student's months are not this student's.
    charge(school::classRunning + QStringLiteral("02"), 9, 2024, QStringLiteral("TO01"), 999);
    EXPECT_EQ(debt(10, 2024), -200000.0);
}

TEST_P(FeeLookupsTest, ABadMonthListIsAnError)
{
    // The helper asserts that the save succeeds, so a bad entry is accepted into the configuration
    // and turns up as an error only when the debt is looked up.
    setMonthList(QStringLiteral("3002024,"));
    // Calls the lookup directly because debt() expects success and would record a failure of its
    // own here.
    EXPECT_FALSE(fees::udeHocPhi(db(), school::staffCashier).GetNoCu(school::studentAnh, 1, 2025).ok());
}

TEST_P(FeeLookupsTest, NameAndBirthDataOfAStudent)
{
    fees::udeHocPhi hp(db(), QString());
    fees::StudentBirthData data;
    // The name is the return value and the birth data comes back through the second argument. The
    // birthplace is one text of ward, district and city joined by commas, and the date is already
    // formatted as day/month/year.
    EXPECT_EQ(hp.GetHoTenSV(school::studentAnh, data), u("Nguyễn Thị Ánh"));
    EXPECT_EQ(data.ngaySinh, QStringLiteral("14/03/2006"));
    EXPECT_EQ(data.noiSinh, u("Phường Phúc Xá, Quận Ba Đình, Hà Nội"));
    EXPECT_EQ(data.chucVu, QString());

    // Marker values show that an unknown code and an empty code write nothing into the data. A
    // caller that reuses one object for several students has to check the returned name first, or
    // it shows the birth data of the student before.
    fees::StudentBirthData untouched {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    EXPECT_EQ(hp.GetHoTenSV(QStringLiteral("9999999999ZZ"), untouched), QString());
    EXPECT_EQ(hp.GetHoTenSV(QString(), untouched), QString());
    EXPECT_EQ(untouched.ngaySinh, QStringLiteral("a"));
    EXPECT_EQ(untouched.noiSinh, QStringLiteral("b"));
    EXPECT_EQ(untouched.chucVu, QStringLiteral("c"));
}

TEST_P(FeeLookupsTest, DiscountByClassThenByMajor)
{
    fees::udeHocPhi hp(db(), QString());
    QString group = QStringLiteral("unchanged");
    // An 11-character code and a student without a discount row give 0 and leave the group alone.
    EXPECT_EQ(hp.GetMienGiam(school::studentAnh.left(11), 1, group).value(), 0.0);
    EXPECT_EQ(hp.GetMienGiam(school::studentAnh, 1, group).value(), 0.0);
    EXPECT_EQ(group, QStringLiteral("unchanged"));

    // Training system: the tenth character ("1"); cohort: "20" + characters 6-7 ("24").
    auto level = [this](const QString &node, int term, const QString &loai, double amount) {
        // A level is found by node, training system, year, term and discount group together. The
        // node may be a major or a class, which is what the rows below play against each other.
        insert(QStringLiteral("udeMucHP"), {{QStringLiteral("manganh"), node}, {QStringLiteral("mahedt"), 1},
                                            {QStringLiteral("nam"), 2024}, {QStringLiteral("mahocky"), term},
                                            {QStringLiteral("loai"), loai}, {QStringLiteral("sotien"), amount}});
    };
    auto discount = [this](int term, const char *group) {
        insert(QStringLiteral("udemiengiam"), {{QStringLiteral("mahs"), school::studentAnh}, {QStringLiteral("HocKy"), term},
                                               {QStringLiteral("Doituong"), QString::fromLatin1(group)}});
    };
    // Puts the student in a different group for each term, so the group handed back also shows
    // which term's row was read.
    discount(1, "DO01");
    discount(2, "DO02");
    level(school::majorIT, 1, QStringLiteral("DO01"), 100000);      // by major
    level(school::classRunning, 2, QStringLiteral("DO02"), 250000); // by class
    level(school::majorIT, 2, QStringLiteral("DO02"), 999999);      // the class level wins

    // No class level exists for term 1, so the lookup falls back to the major's 100,000.
    EXPECT_EQ(hp.GetMienGiam(school::studentAnh, 1, group).value(), 100000.0);
    EXPECT_EQ(group, QStringLiteral("DO01"));
    // Both keys have a level for term 2. The class's 250,000 is returned alone, neither replaced
    // by the major's 999,999 nor added to it.
    EXPECT_EQ(hp.GetMienGiam(school::studentAnh, 2, group).value(), 250000.0);
    EXPECT_EQ(group, QStringLiteral("DO02"));
    // All terms: the class key finds term 2 only, which is not 0, so the major key is not tried.
    EXPECT_EQ(hp.GetMienGiam(school::studentAnh, 0, group).value(), 250000.0);
    // A term with a group but no level.
    discount(3, "DO01");
    // DO01 has a level for term 1 only, so term 3 gives 0, yet the group is still set. An amount
    // of 0 therefore does not tell whether the student has a discount group; the group argument
    // does.
    EXPECT_EQ(hp.GetMienGiam(school::studentAnh, 3, group).value(), 0.0);
    EXPECT_EQ(group, QStringLiteral("DO01"));
}

TEST_P(FeeLookupsTest, CatalogueWeightByPattern)
{
    fees::udeHocPhi hp(db(), QString());
    // The weight is returned as text, which keeps a stored 0 apart from no weight at all: the
    // pattern LD0% gives "0", while ZZ%, which matches nothing, gives an empty text.
    EXPECT_EQ(hp.GetTrongSoTieuThuc(QStringLiteral("TO01")).value(), QStringLiteral("1500000"));
    EXPECT_EQ(hp.GetTrongSoTieuThuc(QStringLiteral("LD0%")).value(), QStringLiteral("0"));
    EXPECT_EQ(hp.GetTrongSoTieuThuc(QStringLiteral("ZZ%")).value(), QString());
    // Without a % the code has to match as a whole, so TO does not reach TO01.
    EXPECT_EQ(hp.GetTrongSoTieuThuc(QStringLiteral("TO")).value(), QString());  // the kind row has no weight
}

TEST_P(FeeLookupsTest, BookUsage)
{
    // The book starts at number 1 and has 50 forms. The start matters for the missing numbers,
    // which are counted from it and not from the first number used.
    insert(QStringLiteral("udeQuyenThu"), {{QStringLiteral("ma"), QStringLiteral("HP24A")},
                                           {QStringLiteral("SoBatdau"), 1}, {QStringLiteral("soPhieu"), 50},
                                           {QStringLiteral("nam"), 2024}, {QStringLiteral("loai"), QStringLiteral("HP")}});
    const QString other = school::classRunning + QStringLiteral("02");
    // Numbers 3, 4, 7 and 8 are used, which leaves a gap before the first receipt and another
    // between receipts.
    receipt(school::studentAnh, 9, 2024, 100, QStringLiteral("HP24A"), 3);
    receipt(school::studentAnh, 9, 2024, 200, QStringLiteral("HP24A"), 4);
    receipt(other, 10, 2024, 300, QStringLiteral("HP24A"), 7, QStringLiteral("ADMIN"), QDate(2024, 11, 2));
    receipt(other, 10, 2024, 400, QStringLiteral("HP24A"), 8);

    fees::udeHocPhi hp(db(), QString());
    fees::BookUsage all;
    all.amount = 5;  // the amount is added to
    ASSERT_TRUE(hp.ThongKeQuyen(QStringLiteral("HP24A"), {}, all).ok());
    EXPECT_EQ(all.first, 3);
    EXPECT_EQ(all.last, 8);
    EXPECT_EQ(all.count, 4);
    // Runs from the book's start to the last number used, so 9 to 50 are not missing but simply
    // not used yet.
    EXPECT_EQ(all.missing, QStringLiteral("1,2,5,6"));
    // The 5 already there plus 100 + 200 + 300 + 400. A caller that wants the amount of one book
    // alone has to start from 0.
    EXPECT_EQ(all.amount, 1005.0);

    // The cashier narrows count and amount, never the missing numbers.
    fees::BookFilter byCashier;
    byCashier.cashier = QStringLiteral("ADMIN");
    fees::BookUsage one;
    ASSERT_TRUE(hp.ThongKeQuyen(QStringLiteral("HP24A"), byCashier, one).ok());
    EXPECT_EQ(one.count, 1);
    EXPECT_EQ(one.first, 7);
    EXPECT_EQ(one.amount, 300.0);
    // This cashier wrote only number 7. Had the gaps been taken from that receipt alone, 3 and 4
    // would be listed too.
    EXPECT_EQ(one.missing, QStringLiteral("1,2,5,6"));

    // A period without receipts: count 0, no missing numbers, the rest as it was.
    fees::BookFilter empty;
    // No receipt belongs to month 12, neither by its dot nor by its date.
    empty.month = 12;
    fees::BookUsage kept;
    kept.first = 11;
    kept.last = 22;
    kept.amount = 33;
    ASSERT_TRUE(hp.ThongKeQuyen(QStringLiteral("HP24A"), empty, kept).ok());
    // The count is the sign that nothing was found. First, last and amount still hold the caller's
    // 11, 22 and 33, so they mean something only when the count is above 0.
    EXPECT_EQ(kept.count, 0);
    EXPECT_EQ(kept.first, 11);
    EXPECT_EQ(kept.last, 22);
    EXPECT_EQ(kept.amount, 33.0);
    EXPECT_EQ(kept.missing, QString());

    // Dates: only November.
    fees::BookFilter november;
    // Only number 7 is dated in November, although its dot is 10: the range looks at the receipt's
    // date, not at the month it pays for.
    november.from = QDate(2024, 11, 1);
    november.to = QDate(2024, 11, 30);
    fees::BookUsage inNovember;
    ASSERT_TRUE(hp.ThongKeQuyen(QStringLiteral("HP24A"), november, inNovember).ok());
    EXPECT_EQ(inNovember.count, 1);
    EXPECT_EQ(inNovember.last, 7);
}

TEST_P(FeeLookupsTest, ConditionOverTheListedMonths)
{
    setMonthList(QStringLiteral("92024,102024,"));
    fees::udeHocPhi hp(db(), school::staffCashier);
    // The values expected to be bound: 9 + 8096 = 8105 for September and 10 + 8096 = 8106 for
    // October.
    const int sep = 9 + 4 * 2024;
    const int oct = 10 + 4 * 2024;
    const auto before = hp.GetDieuKienThang(10, 2024, false);
    ASSERT_TRUE(before.ok());
    // The text is compared exactly, spaces included. It begins with "and", so it can only follow
    // an existing condition, which is why the query below starts from WHERE 1 = 1.
    EXPECT_EQ(before.value().sql, QStringLiteral(" and ( (thang + nam * 4 = :dkthang0))"));
    EXPECT_EQ(before.value().params.value(QStringLiteral(":dkthang0")).toInt(), sep);
    // The last argument decides whether the chosen month itself is part of the condition. Each
    // month gets its own numbered placeholder, and the colon belongs to the parameter's key.
    const auto with = hp.GetDieuKienThang(10, 2024, true);
    ASSERT_TRUE(with.ok());
    EXPECT_EQ(with.value().sql,
              QStringLiteral(" and ( (thang + nam * 4 = :dkthang0) or (thang + nam * 4 = :dkthang1))"));
    EXPECT_EQ(with.value().params.value(QStringLiteral(":dkthang1")).toInt(), oct);
    // The condition runs as given, with its values bound.
    auto counted = db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeHocPhiThang WHERE 1 = 1") + with.value().sql,
                               with.value().params);
    ASSERT_TRUE(counted.ok()) << counted.error().message.toStdString();
    // No listed month lies before September, so the text is empty. Appended to a query it would
    // set no limit by month, so a caller has to handle this case before running one.
    EXPECT_TRUE(hp.GetDieuKienThang(9, 2024, false).value().sql.isEmpty());
}

// The engine's name becomes the end of each test's name, so a test filter can pick the runs of one
// engine.
INSTANTIATE_TEST_SUITE_P(Engines, FeeLookupsTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
