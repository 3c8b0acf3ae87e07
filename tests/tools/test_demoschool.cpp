/*
 * Builds generated schools in fresh databases and checks the rows against the rules the rest of
 * the program relies on. The same checks run on each engine that testEngines() returns. The
 * DemoSchool fixture gives a test an empty migrated database. Its two subclasses also build a
 * school before the test body starts, one of two full years and one stopped in mid-December, and
 * keep the options and the returned summary for comparison with the tables. Two checks of
 * repeatability turn tables into normalised text, while most others count rows that break a rule
 * and expect none. The later tests also feed the generated rows to the program's own lookups,
 * stock balance, pay sheet and save functions, so generator and program have to agree.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QCryptographicHash>
#include <QDate>
#include <QSet>

#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/passwords.h"
#include "core/tenviet.h"
#include "core/startup.h"
#include "fees/monthlist.h"
#include "fees/udeHocPhi.h"
#include "payroll/paysheet.h"
#include "shell/upgradesteps.h"
#include "stock_cash/cashvoucher.h"
#include "stock_cash/numbering.h"
#include "stock_cash/period.h"
#include "stock_cash/stockbalance.h"
#include "stock_cash/stockvoucher.h"
#include "tests/support/testdb.h"
#include "tools/demoschool.h"
#include "tools/demoschool_p.h"

using core::Engine;
using testing_support::TestDatabase;

namespace {

// The rows of one query, with values written out the same way on both engines.
QStringList rowTexts(core::Database &db, const QString &sql, const core::Params &params = {})
{
    // A failed query marks the test as failed but does not stop it, because EXPECT only records.
    // The caller then gets an empty list, so a comparison of two failed reads would find them
    // equal, and only the recorded failure shows the trouble.
    QStringList out;
    auto r = db.query(sql, params);
    EXPECT_TRUE(r.ok()) << sql.toStdString() << ": " << (r.ok() ? "" : r.error().message.toStdString());
    if (!r.ok())
        return out;
    // Each row becomes one line with a bar after every cell, for example "N09/1|2025-09-03|2|".
    // The tests compare these lines as plain text, so any difference in how the engines hand back
    // a value has to be evened out here.
    for (const QVariantList &row : r.value().rows()) {
        QString line;
        for (const QVariant &v : row) {
            // The order of the cases matters. NULL is caught first so that it stays apart from an
            // empty string, then dates are cut to the day, and floating values get two decimals.
            // What is left is taken as the driver's own text and evened out below.
            QString text;
            if (v.isNull())
                text = QStringLiteral("<null>");
            else if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime)
                text = v.toDate().toString(Qt::ISODate);
            else if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
                text = QString::number(v.toDouble(), 'f', 2);
            else
                text = v.toString();
            // Dates come back as text from SQLite.
            if (text.size() > 10 && text[4] == QLatin1Char('-') && text[10] == QLatin1Char('T'))
                text = text.left(10);
            // A decimal may also arrive as text with its own number of places. Text that parses as
            // a number and has a point is written again with two decimals, so "1500.5" and
            // "1500.500" both become "1500.50". Without a point it stays as it is, which keeps
            // codes such as "0101" and whole numbers unchanged.
            bool number = false;
            const double d = text.toDouble(&number);
            if (number && text.contains(QLatin1Char('.')))
                text = QString::number(d, 'f', 2);
            // The bar follows the last cell too, so an empty cell still leaves its mark and two
            // neighbouring cells cannot run together into the same text.
            line += text + QLatin1Char('|');
        }
        // One list entry per row, so a comparison can name the first row that differs.
        out << line;
    }
    return out;
}

// A digest of every generated row, read in a fixed order.
QStringList rowTexts(core::Database &db)
{
    // Each query sorts by columns meant to fix the row order, since SQL promises none without
    // ORDER BY. The stored password columns pass and matkhau, the row versions and the pay table
    // kvLuongThang are not read, so equality of two digests says nothing about them. A new
    // generated table has to be added here to be covered.
    const char *const queries[] = {
        "SELECT madv, tendv, IsDaotao FROM udeDonvi ORDER BY madv",
        "SELECT malop, tenlop FROM udeLop ORDER BY malop",
        "SELECT MaHS, masv, HoTen, tenViet, NgaySinh, Noitru, ThueXe, Doituong FROM udeHosoSV ORDER BY MaHS",
        "SELECT mahs, HoTen, account FROM udeHosoGV ORDER BY mahs",
        "SELECT ma, ten, tenE, trongso, an FROM udeTieuthuc ORDER BY ma",
        "SELECT manganh, mahedt, nam, mahocky, loai, sotien FROM udeMucHP ORDER BY manganh, mahedt, nam, mahocky, loai",
        "SELECT mahs, HocKy, Doituong, Ghichu FROM udemiengiam ORDER BY mahs, HocKy",
        "SELECT MaHS, Thang, Nam, Loai, SoTien, GhiChu FROM udeHocPhiThang ORDER BY MaHS, Nam, Thang, Loai",
        "SELECT MaHS, Thang, Nam, Loai, SoLuong, DonGia FROM kivThueXeThang ORDER BY MaHS, Nam, Thang, Loai",
        "SELECT ID, soct, ngayCT, mahs, SoTien, So, Quyen, NhanVien, hinhthuc FROM udeHocPhi ORDER BY ID",
        "SELECT idPhieu, khoan, dot, nam, sotien FROM udeChitietHP ORDER BY idPhieu, nam, dot, khoan",
        "SELECT ma, ten, SoBatdau, soPhieu, nam, loai FROM udeQuyenThu ORDER BY ma",
        "SELECT ID, soct, ngayCT, diengiai, NhanVien, MaKh, loai FROM kvPhieuNhapXuat ORDER BY ID",
        "SELECT ID, maphieu, mavt, soluong, dongia, ghichu, tt, loai, ngayct, MaKh, GTVON, GiaVon, soct"
        " FROM kvCT_NhapXuat ORDER BY ID",
        "SELECT ID, soct, So, Quyen, ngayCT, maKH, nguoi, diengiai, SoTien, NhanVien, Thu, Khoan, idNX"
        " FROM kvPhieuThuChi ORDER BY ID",
    };
    QStringList out;
    // The results are strung together in the order of the array, so a row number in a failure
    // message counts through all the queries and not within one table.
    for (const char *sql : queries)
        out << rowTexts(db, QString::fromLatin1(sql));
    return out;
}

QByteArray digest(core::Database &db)
{
    // The lines are joined with line breaks before hashing, so both the rows and their order
    // count. Two schools can then be compared by 64 hexadecimal characters, though a mismatch does
    // not tell which row differs.
    return QCryptographicHash::hash(rowTexts(db).join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex();
}

// Base fixture for the tests that run once per engine. It only prepares the database. Building a
// school is left to the test or to a subclass, because the options differ.
class DemoSchool : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        // The database is made here and not in a constructor because ASSERT needs a function that
        // returns void. A fatal failure in SetUp also makes GoogleTest skip the test body, so the
        // body does not meet a database that could not be made.
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
    }
    core::Database &db() { return t->db(); }
    qlonglong count(const QByteArray &sql)
    {
        // Runs a query that gives one number. On failure it returns -1, which no row count can be,
        // so a check for zero bad rows fails as well and does not pass by accident.
        auto r = db().scalar(QString::fromLatin1(sql));
        EXPECT_TRUE(r.ok()) << sql.constData();
        return r.ok() ? r.value().toLongLong() : -1;
    }
    // Owned by the fixture, and GoogleTest makes a new fixture object for each test, so rows
    // written by one test are not seen by the next.
    std::unique_ptr<TestDatabase> t;
};

} // namespace

TEST_P(DemoSchool, SameOptionsGiveTheSameRows)
{
    demo::DemoOptions options;
    // 130 students at about fifty a class need three classes, since two would hold only about a
    // hundred.
    options.students = 130;
    options.seed = 7;
    auto made = demo::buildDemoSchool(db(), options);
    ASSERT_TRUE(made.ok()) << made.error().message.toStdString();
    EXPECT_EQ(made.value().students, 130);
    EXPECT_EQ(made.value().classes, 3);   // about fifty a class
    const QByteArray first = digest(db());

    // The second build needs a database of its own, because a database that already holds a school
    // refuses another. Only the options are shared between the two builds, so equal digests show
    // that the rows follow from them.
    TestDatabase again(GetParam());
    ASSERT_TRUE(again.ok());
    ASSERT_TRUE(demo::buildDemoSchool(again.db(), options).ok());
    EXPECT_EQ(digest(again.db()), first);

    // Another seed gives another school; a second run into the same database is refused.
    TestDatabase other(GetParam());
    options.seed = 8;
    ASSERT_TRUE(demo::buildDemoSchool(other.db(), options).ok());
    // Only the seed changed from 7 to 8, so a difference here shows that the seed really reaches
    // the generated rows. Equal digests above would also come from a generator that ignored it.
    EXPECT_NE(digest(other.db()), first);
    EXPECT_FALSE(demo::buildDemoSchool(other.db(), options).ok());
}

TEST(DemoSchoolEngines, BothEnginesHoldTheSameSchool)
{
    // Comparing engines needs both at once, so this is a plain test without the engine parameter,
    // and it skips itself when there is no server.
    if (!testing_support::postgresAvailable())
        GTEST_SKIP() << "no PostgreSQL test server";
    // A school in its first year to today, and one that has worked two years and cohorts of every class year.
    const struct
    {
        int students;
        int firstYear;
        QDate until;
        // The first entry takes its first year and last day from the options' defaults, so its
        // contents move with the day the test is run. The second has fixed dates and gives the
        // same school on any day.
        int years;
    } schools[] = {{60, demo::DemoOptions().firstYear, core::today(), 1}, {700, 2024, QDate(2026, 8, 31), 2}};
    for (const auto &school : schools) {
        // Names the school by its number of years, 1 or 2, in failure messages, since the row
        // numbers below are alike for both.
        SCOPED_TRACE(school.years);
        demo::DemoOptions options;
        options.students = school.students;
        options.firstYear = school.firstYear;
        options.until = school.until;
        options.years = school.years;
        TestDatabase lite(Engine::Sqlite);
        TestDatabase pg(Engine::Postgres);
        // Both databases are checked before either is used, because db() hands out a reference
        // without looking whether there is a database behind it.
        ASSERT_TRUE(lite.ok() && pg.ok());
        ASSERT_TRUE(demo::buildDemoSchool(lite.db(), options).ok());
        ASSERT_TRUE(demo::buildDemoSchool(pg.db(), options).ok());
        const QStringList a = rowTexts(lite.db());
        const QStringList b = rowTexts(pg.db());
        // Equal lengths have to be settled first, since the loop indexes b with positions of a.
        ASSERT_EQ(a.size(), b.size());
        // ASSERT stops at the first differing row. One missing row would otherwise shift those
        // after it and bury the real difference under a long list of failures.
        for (int i = 0; i < a.size(); ++i)
            ASSERT_EQ(a[i].toStdString(), b[i].toStdString()) << "row " << i;
    }
    demo::DemoOptions options;
    options.students = 60;
    TestDatabase pg(Engine::Postgres);
    ASSERT_TRUE(pg.ok());
    ASSERT_TRUE(demo::buildDemoSchool(pg.db(), options).ok());
    // Receipts made later by the program get ids after the generated ones.
    auto next = pg.db().insert(QStringLiteral("udeHocPhi"), {{QStringLiteral("soct"), QStringLiteral("X/1")}});
    // The insert leaves the id to the database. If generated rows carried their own ids without
    // moving the id sequence on, this insert would collide with them or fall among them.
    ASSERT_TRUE(next.ok()) << next.error().message.toStdString();
    // The new receipt has no lines in udeChitietHP, so MAX(idPhieu) still stands at a generated
    // receipt and is not raised by the insert being tested.
    EXPECT_GT(next.value(), pg.db().scalar(QStringLiteral("SELECT MAX(idPhieu) FROM udeChitietHP")).value().toLongLong());
}

TEST_P(DemoSchool, ReceiptsMatchTheirLinesAndTheHabits)
{
    demo::DemoOptions options;
    // A hundred students are enough for each paying habit checked below to turn up at least once.
    options.students = 100;
    options.firstYear = 2024;
    ASSERT_TRUE(demo::buildDemoSchool(db(), options).ok());

    // Every receipt's amount is the sum of its lines; numbers are unique in their book and inside its range.
    EXPECT_EQ(count("SELECT COUNT(*) FROM udeHocPhi h WHERE ABS(h.SoTien - (SELECT SUM(c.sotien) FROM udeChitietHP c"
                    " WHERE c.idPhieu = h.ID)) > 0.001"),
              0);
    // The pair of book and number has to be unique, not the number alone, because two books may
    // both hold a number 1.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT Quyen, So FROM udeHocPhi GROUP BY Quyen, So HAVING COUNT(*) > 1) d"), 0);
    // A book covers the numbers from SoBatdau up to but not including SoBatdau + soPhieu. With a
    // start of 1 and 50 numbers, 50 is the last good one and 51 is counted as an error.
    EXPECT_EQ(count("SELECT COUNT(*) FROM udeHocPhi h INNER JOIN udeQuyenThu q ON q.ma = h.Quyen"
                    " WHERE h.So < q.SoBatdau OR h.So >= q.SoBatdau + q.soPhieu"),
              0);

    // Paid, part-paid, unpaid, overpaid and old-debt-only students all exist.
    const qlonglong owedAll = count("SELECT COUNT(*) FROM (SELECT MaHS FROM udeHocPhiThang WHERE Loai <> 'GhiChu'"
                                    " GROUP BY MaHS) s");
    // The inner query groups by student, so this counts students and not charges. One hundred
    // means that every generated student has at least one charge.
    EXPECT_EQ(owedAll, 100);
    // The text stops after WHERE so that the four checks below can each add their own condition.
    // COALESCE turns the missing sum of a student without payments into 0, as a comparison with
    // NULL would drop that student from the count.
    const char *balance = "SELECT COUNT(*) FROM (SELECT t.MaHS, SUM(t.SoTien) AS owed,"
                          " COALESCE((SELECT SUM(c.sotien) FROM udeChitietHP c WHERE c.MaHS = t.MaHS), 0) AS paid"
                          " FROM udeHocPhiThang t WHERE t.Loai <> 'GhiChu' GROUP BY t.MaHS) b WHERE ";
    // Amounts are compared within 0.001 because sums of floating values need not meet exactly. The
    // QByteArray around the prefix is needed, since two plain character pointers cannot be added.
    EXPECT_GT(count(QByteArray(balance) + "ABS(paid - owed) < 0.001"), 0);
    EXPECT_GT(count(QByteArray(balance) + "paid > owed + 0.001"), 0);
    EXPECT_GT(count(QByteArray(balance) + "paid = 0"), 0);
    // Starts above zero and ends below the charge by more than the tolerance, so this group does
    // not overlap with the unpaid or the fully paid students.
    EXPECT_GT(count(QByteArray(balance) + "paid > 0 AND paid < owed - 0.001"), 0);
    // Old debt only: owes the first three months, paid the others.
    EXPECT_GT(count("SELECT COUNT(*) FROM (SELECT MaHS FROM udeChitietHP GROUP BY MaHS"
                    " HAVING MIN(hocky) = (SELECT MIN(hocky) FROM udeChitietHP) + 3) d"),
              0);

    // Services: bus users, boarders' meals and the newest cohort's uniforms of September.
    EXPECT_GT(count("SELECT COUNT(*) FROM kivThueXeThang WHERE Loai LIKE 'TX%'"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM kivThueXeThang WHERE Loai = 'AN01'"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM kivThueXeThang WHERE Loai = 'VU01' AND Thang = 9"), 0);
    // September's health insurance payments name a hospital, so the insurance list has them.
    EXPECT_EQ(count("SELECT COUNT(*) FROM v_tieuthuc WHERE ma = 'TO08'"), 1);
    // Counts the insurance lines without a hospital and expects none. The next check asks for a
    // line with a hospital, because zero bad lines would also be true if there were no insurance
    // lines at all.
    EXPECT_EQ(count("SELECT COUNT(*) FROM udeChitietHP WHERE khoan = 'TO08' AND BenhVien IS NULL"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM udeChitietHP WHERE khoan = 'TO08' AND BenhVien = 'BV02'"), 0);
    // The pay statistics total the net pay.
    EXPECT_EQ(count("SELECT COUNT(*) FROM udeTieuthuc WHERE Defa = 1 AND ma LIKE 'LL%'"), 1);
    // Cashiers cannot log in until the administrator gives them a password.
    EXPECT_EQ(count("SELECT COUNT(*) FROM udeHosoGV WHERE account <> '' AND matkhau <> '!'"), 0);
}

// A school of 100 000 students has 55 classes a major and cohort: their codes stay ten characters and apart.
TEST(DemoSchoolYear, ClassCodesStayApartPastTwentySixClasses)
{
    // The code is the five-character major, two digits of the cohort year, a letter and a
    // two-digit number. Rounds 0 to 25 run from A11 to Z11, and round 26 starts again at A with
    // the number raised to 12.
    EXPECT_EQ(demo::detail::classCode(QStringLiteral("10101"), 2026, 0), QStringLiteral("1010126A11"));
    EXPECT_EQ(demo::detail::classCode(QStringLiteral("10101"), 2026, 25), QStringLiteral("1010126Z11"));
    EXPECT_EQ(demo::detail::classCode(QStringLiteral("10101"), 2026, 26), QStringLiteral("1010126A12"));
    QSet<QString> codes;
    // Three turns through the alphabet make 78 codes. The width has to hold in each turn, since a
    // letter pair or a longer number would make the code eleven characters.
    for (int round = 0; round < 26 * 3; ++round) {
        const QString code = demo::detail::classCode(QStringLiteral("10101"), 2026, round);
        EXPECT_EQ(code.size(), 10) << code.toStdString();
        codes.insert(code);
    }
    // A set keeps equal codes once, so its size reaches 78 only when no code came up twice.
    EXPECT_EQ(codes.size(), 26 * 3);
}

TEST(DemoSchoolYear, TheSchoolYearOfADay)
{
    const struct
    {
        // The cases sit on both sides of the change: 31 August 2026 still belongs to the school
        // year 2025, and 1 September 2026 opens the year 2026. January 2027 stays in 2026, because
        // the year is named by its September.
        QDate day;
        int firstYear;
    } cases[] = {
        {QDate(2026, 12, 14), 2026}, {QDate(2026, 9, 1), 2026}, {QDate(2026, 8, 31), 2025},
        {QDate(2027, 1, 1), 2026},   {QDate(2024, 2, 29), 2023},
    };
    for (const auto &c : cases)
        EXPECT_EQ(demo::schoolYearOf(c.day), c.firstYear) << c.day.toString(Qt::ISODate).toStdString();
    // Options left alone name today's school year and reach today.
    const demo::DemoOptions options;
    // Holds for options nobody has touched. Tests that need the same dates on any day have to set
    // firstYear and until themselves.
    EXPECT_EQ(options.firstYear, demo::schoolYearOf(core::today()));
    EXPECT_EQ(options.until, core::today());
}

TEST(DemoSchoolYear, TheMonthsOfASchoolOfTwoYears)
{
    demo::DemoOptions options;
    options.firstYear = 2024;
    options.years = 2;
    const struct
    {
        // Month numbers start at 0 for September of the first year and run on without a break.
        // Number 3 is December 2024, 4 is January 2025, 12 is the second September, and 16 is
        // January 2026, where the calendar year moves on again.
        int n;
        int month;
        int year;
    } cases[] = {{0, 9, 2024}, {3, 12, 2024}, {4, 1, 2025}, {11, 8, 2025},
                 {12, 9, 2025}, {15, 12, 2025}, {16, 1, 2026}, {23, 8, 2026}};
    for (const auto &c : cases) {
        EXPECT_EQ(demo::demoMonth(c.n), c.month) << c.n;
        EXPECT_EQ(demo::demoYear(options, c.n), c.year) << c.n;
    }
    // Two school years of twelve months give 24. The last school year is named by its own
    // September, 2024 + 2 - 1 = 2025, and not by the calendar year in which it ends.
    EXPECT_EQ(demo::demoMonths(options), 24);
    EXPECT_EQ(demo::lastSchoolYear(options), 2025);
    // Untouched options stand for a single school year.
    EXPECT_EQ(demo::demoMonths(demo::DemoOptions()), 12);
}

TEST(DemoSchoolYear, FinanceAccountsCountTheSchoolYearUpToLastMonth)
{
    const struct
    {
        // The expected lists write month and year together without padding, with a comma after
        // each entry. "122026," is December 2026 and "12027," is January 2027.
        int firstYear;
        int years;
        // The list ends with the month before this day. On 18 November 2026 it holds September and
        // October, and in the first September it is empty. On 1 December 2027 it still stops at
        // August 2027, since the school's only year ended there.
        QDate until;
        const char *list;
    } cases[] = {
        {2026, 1, QDate(2026, 11, 18), "92026,102026,"},
        {2026, 1, QDate(2026, 9, 30), ""},                     // the first month: nothing before it
        {2026, 1, QDate(2027, 2, 1), "92026,102026,112026,122026,12027,"},
        {2026, 1, QDate(2027, 12, 1), "92026,102026,112026,122026,12027,22027,32027,42027,52027,62027,72027,82027,"},
        {2024, 2, QDate(2025, 10, 5), "92025,"},               // the second year's: one school year only
        {2024, 2, QDate(2025, 9, 5), "92024,102024,112024,122024,12025,22025,32025,42025,52025,62025,72025,82025,"},
    };
    for (const auto &c : cases) {
        // Cases that share a first year are told apart by their last day, so that is what a
        // failure message shows.
        SCOPED_TRACE(c.until.toString(Qt::ISODate).toStdString());
        demo::DemoOptions options;
        options.firstYear = c.firstYear;
        options.years = c.years;
        options.until = c.until;
        // In the two-year cases the list belongs to one school year only. On 5 September 2025 the
        // last finished month is August, so the twelve months of the first year are listed, while
        // on 5 October the list starts afresh with September 2025.
        EXPECT_EQ(demo::financeMonthList(options), QString::fromLatin1(c.list));
    }
}

// A school that has worked two school years, September 2024 to 31 August 2026: its cohorts of 2025 and 2024 (the
// 2024 one since its first year).
class DemoSchoolTwoYears : public DemoSchool
{
protected:
    void SetUp() override
    {
        // The base has to run first, since it makes the database that buildDemoSchool fills.
        DemoSchool::SetUp();
        // A failed ASSERT leaves only the function it stands in, so control comes back here even
        // when the base gave up. Without this check the build would go on with a database that
        // could not be made.
        if (HasFatalFailure())
            return;
        options.students = 700;
        options.firstYear = 2024;
        options.years = 2;
        // The last day of the second school year, so all 24 months are over and each can be
        // expected to hold its documents.
        options.until = QDate(2026, 8, 31);
        auto made = demo::buildDemoSchool(db(), options);
        ASSERT_TRUE(made.ok()) << made.error().message.toStdString();
        // Kept so that tests can compare what the generator reports with what the tables hold.
        summary = made.value();
    }
    demo::DemoOptions options;
    demo::DemoSummary summary;
};

TEST_P(DemoSchoolTwoYears, EveryMonthOfBothYearsHoldsItsDocuments)
{
    // Two ways of placing a document in a month are mixed here. Some queries use the month and
    // year it is booked for (:m and :y), others the day it was written (:from and :to). A receipt
    // is checked both ways, because it may be paid on a day outside the month it is for.
    const char *const monthly[] = {
        "SELECT COUNT(*) FROM udeHocPhiThang WHERE Thang = :m AND Nam = :y",
        "SELECT COUNT(*) FROM kivThueXeThang WHERE Thang = :m AND Nam = :y",
        "SELECT COUNT(*) FROM udeHocPhi WHERE dot = :m AND nam = :y",
        "SELECT COUNT(*) FROM udeHocPhi WHERE ngayCT >= :from AND ngayCT < :to",
        "SELECT COUNT(*) FROM kvLuongThang WHERE thang = :m AND nam = :y",
        "SELECT COUNT(*) FROM kvPhieuThuChi WHERE ngayCT >= :from AND ngayCT < :to AND Thu = 0",
        "SELECT COUNT(*) FROM kvPhieuThuChi WHERE ngayCT >= :from AND ngayCT < :to AND Thu = 1",
    };
    // Walks 24 first days of a month, from 1 September 2024 to 1 August 2026.
    for (QDate month(2024, 9, 1); month < QDate(2026, 9, 1); month = month.addMonths(1)) {
        // One set of four values serves all the queries, though each query uses only two of them.
        // The range leaves out its end, so a document of 1 October counts for October and not for
        // September as well.
        const core::Params params {{QStringLiteral(":m"), month.month()}, {QStringLiteral(":y"), month.year()},
                                   {QStringLiteral(":from"), month}, {QStringLiteral(":to"), month.addMonths(1)}};
        for (const char *sql : monthly) {
            auto n = db().scalar(QString::fromLatin1(sql), params);
            ASSERT_TRUE(n.ok()) << sql;
            EXPECT_GT(n.value().toLongLong(), 0) << sql << " " << month.toString(Qt::ISODate).toStdString();
        }
    }
    // Uniforms go out to each year's newest cohort in its September; stock moves from September to June.
    EXPECT_GT(count("SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE loai = 3 AND MaKh IS NULL AND ngayCT < '2024-10-01'"
                    " AND diengiai LIKE '%K24%'"),
              0);
    EXPECT_GT(count("SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE loai = 3 AND MaKh IS NULL AND ngayCT >= '2025-09-01'"
                    " AND ngayCT < '2025-10-01' AND diengiai LIKE '%K25%'"),
              0);
    // The reverse of the check above: from September 2025 on, no class issue may name any cohort
    // but K25. A generator that gave the older cohort uniforms a second time would be caught here.
    EXPECT_EQ(count("SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE loai = 3 AND MaKh IS NULL AND ngayCT >= '2025-09-01'"
                    " AND diengiai NOT LIKE '%K25%'"),
              0);
    // Each year six deliveries from the supplier and issues beside them.
    for (const char *stock : {"SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE ngayCT >= '2024-09-01' AND ngayCT < '2025-07-01'",
                              "SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE ngayCT >= '2025-09-01' AND ngayCT < '2026-07-01'"})
        EXPECT_GT(count(stock), 6 + 2) << stock;
    // Nothing after the day; receipts, cash and stock books stay numbered apart over both years.
    for (const char *dated : {"SELECT COUNT(*) FROM udeHocPhi WHERE ngayCT > '2026-08-31'",
                              "SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE ngayCT > '2026-08-31'",
                              "SELECT COUNT(*) FROM kvPhieuThuChi WHERE ngayCT > '2026-08-31'",
                              "SELECT COUNT(*) FROM kvLuongThang WHERE nam * 100 + thang > 202608",
                              "SELECT COUNT(*) FROM (SELECT Quyen, So FROM udeHocPhi GROUP BY Quyen, So HAVING COUNT(*) > 1) d",
                              "SELECT COUNT(*) FROM (SELECT Quyen, So FROM kvPhieuThuChi GROUP BY Quyen, So HAVING COUNT(*) > 1) d",
                              "SELECT COUNT(*) FROM (SELECT soct FROM kvPhieuNhapXuat GROUP BY soct HAVING COUNT(*) > 1) d"})
        EXPECT_EQ(count(dated), 0) << dated;
    // The summary is counted by the generator, the right-hand side by the database. They part when
    // a document is reported but not stored, or stored but not counted.
    EXPECT_EQ(summary.receipts, count("SELECT COUNT(*) FROM udeHocPhi"));
    EXPECT_EQ(summary.stockVouchers, count("SELECT COUNT(*) FROM kvPhieuNhapXuat"));
    EXPECT_EQ(summary.cashVouchers, count("SELECT COUNT(*) FROM kvPhieuThuChi"));
    // The next stock number the program proposes for September follows both Septembers' vouchers.
    QString prefix;
    // The voucher number holds a month but no year, so both Septembers share the series X09/. The
    // second September has to carry on where the first ended, or two vouchers would have the same
    // number.
    auto next = stock_cash::GetSoCT(db(), stock_cash::VoucherKind::GoodsIssue, 9, prefix);
    ASSERT_TRUE(next.ok());
    // The count plus one equals the next number only while the series runs from 1 without gaps.
    // With 14 such vouchers the proposal must be X09/15.
    EXPECT_EQ(next.value(), QStringLiteral("X09/%1").arg(count("SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE loai = 3"
                                                                " AND soct LIKE 'X09/%'") + 1));
}

TEST_P(DemoSchoolTwoYears, TheNewestCohortComesInTheSecondYearAndClassesMoveUp)
{
    // The cohort of 2025 has nothing before its September; the one of 2024 has both years.
    const struct
    {
        // Characters 6 and 7 of a student's code are the cohort year. Year * 12 + month makes
        // months comparable across a new year: September 2025 is 24309 and August 2025 is 24308,
        // so "before" is a plain less-than.
        const char *sql;
        qlonglong expected;   // -1: more than none
    } cases[] = {
        {"SELECT COUNT(*) FROM udeHocPhiThang WHERE substr(MaHS, 6, 2) = '25' AND Nam * 12 + Thang < 2025 * 12 + 9", 0},
        {"SELECT COUNT(*) FROM kivThueXeThang WHERE substr(MaHS, 6, 2) = '25' AND Nam * 12 + Thang < 2025 * 12 + 9", 0},
        {"SELECT COUNT(*) FROM udeHocPhi WHERE substr(mahs, 6, 2) = '25' AND ngayCT < '2025-09-01'", 0},
        {"SELECT COUNT(*) FROM udeHocPhiThang WHERE substr(MaHS, 6, 2) = '25' AND Nam = 2025 AND Thang = 9", -1},
        {"SELECT COUNT(*) FROM udeHocPhiThang WHERE substr(MaHS, 6, 2) = '24' AND Nam = 2024 AND Thang = 9", -1},
        {"SELECT COUNT(*) FROM udeHocPhiThang WHERE substr(MaHS, 6, 2) = '24' AND Nam = 2026 AND Thang = 8", -1},
        // Each cohort's September in school pays the insurance; the newest's uniforms are charged in its October.
        {"SELECT COUNT(*) FROM udeHocPhiThang WHERE Loai = 'TO08' AND NOT (Thang = 9 AND (Nam = 2024 OR Nam = 2025))", 0},
        {"SELECT COUNT(*) FROM udeHocPhiThang WHERE Loai = 'TO08' AND Nam = 2025", 700},
        {"SELECT COUNT(*) FROM udeHocPhiThang WHERE Loai = 'TO03' AND NOT (Thang = 10 AND Nam = 2024"
         " AND substr(MaHS, 6, 2) = '24') AND NOT (Thang = 10 AND Nam = 2025 AND substr(MaHS, 6, 2) = '25')", 0},
        // The levels and school days cover both years.
        {"SELECT COUNT(DISTINCT nam * 100 + mahocky) FROM udeMucHP WHERE loai = 'TO01'", 24},
        {"SELECT COUNT(*) FROM udeSoNgay", 6},
    };
    // Expectations of 0 find rows that should not exist, and the -1 cases show that the same
    // tables do hold rows for the cohort. Without the latter an empty table would pass.
    for (const auto &c : cases) {
        if (c.expected < 0)
            EXPECT_GT(count(c.sql), 0) << c.sql;
        else
            EXPECT_EQ(count(c.sql), c.expected) << c.sql;
    }
    // Old debt only: the habit skips its first three months in school, whichever year that begins.
    EXPECT_GT(count("SELECT COUNT(*) FROM (SELECT MaHS FROM udeChitietHP WHERE substr(MaHS, 6, 2) = '25' GROUP BY MaHS"
                    " HAVING MIN(nam * 12 + dot) = 2025 * 12 + 12) d"),
              0);
    // 2024 * 12 + 12 is December 2024. A first payment for that month means September, October and
    // November were left out, and for this cohort those lie a year earlier than for the one above.
    EXPECT_GT(count("SELECT COUNT(*) FROM (SELECT MaHS FROM udeChitietHP WHERE substr(MaHS, 6, 2) = '24' GROUP BY MaHS"
                    " HAVING MIN(nam * 12 + dot) = 2024 * 12 + 12) d"),
              0);
}

TEST_P(DemoSchoolTwoYears, WhatTheFirstYearLeftUnpaidIsOwedInTheSecond)
{
    // The first school year's months as the debt windows list them.
    QList<fees::ListedMonth> firstYear;
    // Lists September 2024 to August 2025, twelve months, in the order in which they fall.
    for (QDate month(2024, 9, 1); month < QDate(2025, 9, 1); month = month.addMonths(1))
        firstYear.append({month.month(), month.year()});
    const QString list = fees::monthListText(firstYear);
    // No staff member is named, so there is no personal month list to lean on. The list is handed
    // to each GetNoCu call below instead.
    fees::udeHocPhi lookups(db(), QString());
    // Per student of the 2024 cohort: what its first year charged less what it paid.
    auto owed = db().query(QStringLiteral(
        "SELECT t.MaHS, SUM(t.SoTien) - COALESCE((SELECT SUM(h.SoTien) FROM udeHocPhi h WHERE h.mahs = t.MaHS"
        " AND h.nam * 12 + h.dot < 2025 * 12 + 9), 0) AS debt FROM udeHocPhiThang t WHERE substr(t.MaHS, 6, 2) = '24'"
        " AND t.Loai <> 'GhiChu' AND t.Nam * 12 + t.Thang < 2025 * 12 + 9 GROUP BY t.MaHS ORDER BY t.MaHS"));
    ASSERT_TRUE(owed.ok());
    // One row per student of the older cohort. The receipts are summed in a subquery of their own,
    // since joining them to the charges would count each receipt once per charge.
    ASSERT_EQ(owed.value().size(), 100);
    int inDebt = 0;
    int settled = 0;
    for (int i = 0; i < owed.value().size(); ++i) {
        const QString mahs = owed.value().text(i, 0);
        const double debt = owed.value().value(i, 1).toDouble();
        // Asks for the debt as it stands in September 2025 over the listed months. It is computed
        // by the program's own lookup and has to match the plain SQL sum.
        auto carried = lookups.GetNoCu(mahs, 9, 2025, list);
        ASSERT_TRUE(carried.ok());
        EXPECT_NEAR(carried.value(), debt, 0.001) << mahs.toStdString();
        // Debts and cleared accounts are counted apart. A student who paid too much has a negative
        // balance and falls into neither count, so the two need not add up to 100.
        inDebt += debt > 0.001 ? 1 : 0;
        settled += std::abs(debt) < 0.001 ? 1 : 0;
    }
    // Those who pay nothing or half the tuition carry a debt into the second year; most start it clear.
    EXPECT_GE(inDebt, 100 * 5 / 20);
    // At least 50 of the 100 students have to be clear, and the line above asks for at least 25 in
    // debt (100 * 5 / 20).
    EXPECT_GE(settled, 100 / 2);
    // And still owe it: the second year's receipts pay the second year's months only.
    EXPECT_EQ(count("SELECT COUNT(*) FROM udeChitietHP WHERE ngayCT >= '2025-09-01' AND nam * 12 + dot < 2025 * 12 + 9"),
              0);
}

TEST_P(DemoSchoolTwoYears, UniformStockNeverRunsShortOverBothYears)
{
    // Only issues take goods out, so stock can reach a new low only on a day with an issue.
    // Checking those days covers two years with far fewer balance runs than one for each day.
    auto days = db().query(QStringLiteral("SELECT DISTINCT ngayCT FROM kvPhieuNhapXuat WHERE loai = 3 ORDER BY ngayCT"));
    ASSERT_TRUE(days.ok());
    // Makes sure that the loop has something to check, since with no issue days it would pass
    // without a single comparison.
    ASSERT_GT(days.value().size(), 20);
    for (int i = 0; i < days.value().size(); ++i) {
        const QDate day = stock_cash::dateOf(days.value().value(i, 0));
        // The period always begins on the school's first day and grows to the day in question, so
        // the closing quantity takes in the movements up to then.
        auto rows = stock_cash::LapBangCanDoi(db(), stock_cash::periodOfRange(QDate(2024, 9, 1), day));
        ASSERT_TRUE(rows.ok()) << rows.error().message.toStdString();
        for (const stock_cash::BalanceRow &row : rows.value())
            EXPECT_GE(row.closingQty, 0) << row.code.toStdString() << " " << day.toString(Qt::ISODate).toStdString();
    }
}

// A school generated on 14 December 2025, in the middle of its school year.
class DemoSchoolMidYear : public DemoSchool
{
protected:
    void SetUp() override
    {
        DemoSchool::SetUp();
        // As in the two-year fixture, a fatal failure in the base does not end this function by
        // itself.
        if (HasFatalFailure())
            return;
        options.students = 700;
        options.firstYear = 2025;
        // The school year is under way here: September to November are finished, December has
        // begun, and January to August lie ahead. Several tests below depend on just this split.
        options.until = QDate(2025, 12, 14);
        auto made = demo::buildDemoSchool(db(), options);
        ASSERT_TRUE(made.ok()) << made.error().message.toStdString();
        summary = made.value();
    }
    demo::DemoOptions options;
    demo::DemoSummary summary;
};

TEST_P(DemoSchoolMidYear, ReceiptsReachTheDayAndEveryCashierHasABookWithRoom)
{
    // The month of the day is charged and collected; nothing is collected after the day.
    EXPECT_GT(count("SELECT COUNT(*) FROM udeHocPhiThang WHERE Thang = 12 AND Nam = 2025"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM udeHocPhi WHERE dot = 12 AND nam = 2025"), 0);
    // Year * 100 + month gives 202512 for December 2025, so receipts for January 2026 or later
    // would be found.
    EXPECT_EQ(count("SELECT COUNT(*) FROM udeHocPhi WHERE nam * 100 + dot > 202512"), 0);
    // The bound is the start of the 15th and not "after the 14th", so a receipt that carries a
    // time of day on the 14th is still accepted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM udeHocPhi WHERE dot = 12 AND nam = 2025 AND ngayCT >= '2025-12-15'"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM udeHocPhiThang WHERE Thang = 8 AND Nam = 2026"), 0);   // charged ahead

    // Both cashiers have a book of the year with numbers left.
    const char *roomLeft = "SELECT COUNT(*) FROM udeQuyenThu q WHERE q.nam = 2025 AND COALESCE((SELECT MAX(h.So)"
                           " FROM udeHocPhi h WHERE h.Quyen = q.ma), 0) < q.SoBatdau + q.soPhieu - 1";
    // A book's last number is SoBatdau + soPhieu - 1, and there is room while the highest number
    // used lies below it. A book from 1 with 50 numbers has room at 49 but not at 50. An unused
    // book has no highest number and counts as 0.
    EXPECT_GE(count(roomLeft), 2);
    EXPECT_GT(count("SELECT COUNT(*) FROM udeQuyenThu"), 2);
    // The table also holds books of kind KH, which the cash vouchers use, so the comparison with
    // the summary is narrowed to kind HP.
    EXPECT_EQ(summary.books, count("SELECT COUNT(*) FROM udeQuyenThu WHERE loai = 'HP'"));
}

TEST_P(DemoSchoolMidYear, GroupStudentsHaveTheirDiscountInEveryTermBegunAndItIsPriced)
{
    // About one student in eight, each with the group of the record, in every term begun by the day: the newest
    // cohort is in its first term in December, the one before in its third.
    const qlonglong grouped = count("SELECT COUNT(*) FROM udeHosoSV WHERE Doituong IS NOT NULL");
    // With 700 students, whole-number division gives bounds of 58 and 116. One in eight would be
    // about 87, so the seed has room to vary without failing the test.
    EXPECT_GE(grouped, options.students / 12);
    EXPECT_LE(grouped, options.students / 6);
    EXPECT_EQ(summary.discounts, count("SELECT COUNT(*) FROM udemiengiam"));
    // Finds discounts whose group differs from the student's record. The IS NULL part is needed
    // because a comparison with NULL is never true, and a discount for a student without a group
    // would slip through.
    EXPECT_EQ(count("SELECT COUNT(*) FROM udemiengiam m JOIN udeHosoSV s ON s.MaHS = m.mahs"
                    " WHERE s.Doituong IS NULL OR s.Doituong <> m.Doituong"),
              0);
    const struct
    {
        const char *yy;
        // Terms begun by 14 December 2025, counted from the cohort's own start: one for the cohort
        // of 2025, and three for that of 2024, which has two terms of its first year behind it.
        int terms;
    } cohorts[] = {{"25", 1}, {"24", 3}};
    for (const auto &c : cohorts) {
        SCOPED_TRACE(c.yy);
        const core::Params yy {{QStringLiteral(":yy"), QString::fromLatin1(c.yy)}};
        auto grouped = db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE Doituong IS NOT NULL"
                                                  " AND substr(MaHS, 6, 2) = :yy"), yy);
        auto rows = db().scalar(QStringLiteral("SELECT COUNT(*) FROM udemiengiam WHERE substr(mahs, 6, 2) = :yy"), yy);
        auto last =
            db().scalar(QStringLiteral("SELECT MAX(HocKy) FROM udemiengiam WHERE substr(mahs, 6, 2) = :yy"), yy);
        ASSERT_TRUE(grouped.ok() && rows.ok() && last.ok());
        EXPECT_GT(grouped.value().toLongLong(), 0);
        // Each student with a group needs one row per term begun, so ten such students of the 2024
        // cohort would have 30 rows. The highest term is checked next, since the right number of
        // rows could also come from wrong terms.
        EXPECT_EQ(rows.value().toLongLong(), grouped.value().toLongLong() * c.terms);
        EXPECT_EQ(last.value().toInt(), c.terms);
    }

    // A veteran's child is let off half a term's tuition (five months), a poor household the whole of it.
    const struct
    {
        const char *group;
        // Counted in months of tuition. A term has five months, so the half is 2.5 and the whole
        // is 5.
        double share;
    } groups[] = {{"DO01", 2.5}, {"DO02", 5}};
    fees::udeHocPhi lookups(db(), QString());
    for (const auto &g : groups) {
        SCOPED_TRACE(g.group);
        // The first five characters of the student's code are the major, which leads to its
        // tuition level TO01 of September 2025. The monthly amount comes along in the second
        // column.
        auto student = db().query(QStringLiteral("SELECT s.MaHS, t.sotien FROM udeHosoSV s JOIN udeMucHP t"
                                                 " ON t.manganh = substr(s.MaHS, 1, 5) AND t.loai = 'TO01'"
                                                 " AND t.nam = 2025 AND t.mahocky = 9"
                                                 " WHERE s.Doituong = :g ORDER BY s.MaHS"),
                                  {{QStringLiteral(":g"), QString::fromLatin1(g.group)}});
        ASSERT_TRUE(student.ok());
        // Row 0 is read below, so there has to be at least one student in the group.
        ASSERT_FALSE(student.value().isEmpty());
        QString group;
        // Returns the amount and fills group through the argument. At a monthly level of 1,000,000
        // the expected discounts are 2,500,000 for DO01 and 5,000,000 for DO02.
        auto amount = lookups.GetMienGiam(student.value().text(0, 0), 1, group);
        ASSERT_TRUE(amount.ok());
        EXPECT_EQ(group, QString::fromLatin1(g.group));
        EXPECT_DOUBLE_EQ(amount.value(), student.value().value(0, 1).toDouble() * g.share);
    }
}

TEST_P(DemoSchoolMidYear, EveryFinanceAccountCountsTheOldDebtOfTheYearSoFar)
{
    // The administrator's account is made by the first start, not here: its list is the journeys' to show.
    for (const char *account : {"THUNGAN1", "THUNGAN2", "KETOAN"}) {
        SCOPED_TRACE(account);
        const QString staff = db().scalar(QStringLiteral("SELECT mahs FROM udeHosoGV WHERE upper(account) = :a"),
                                          {{QStringLiteral(":a"), QString::fromLatin1(account)}})
                                  .valueOr(QVariant())
                                  .toString();
        // A missing account and a failed query both end up as an empty string through valueOr, so
        // this one check covers both before the settings are read for that person.
        ASSERT_FALSE(staff.isEmpty());
        auto list = core::Config(db(), staff).GetConfig(fees::monthListKey(), QString(), true);
        ASSERT_TRUE(list.ok());
        // Three finished months, with December left out because it has only begun. This is the
        // form that financeMonthList gives for a day in December.
        EXPECT_EQ(list.value(), QStringLiteral("92025,102025,112025,"));
    }
    // A teacher's list stays empty, and so does the shared row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM udeConfig WHERE VarName LIKE '%danhsachThang'"), 3);
    // A student who paid nothing since September owes those months before December.
    auto owing = db().scalar(QStringLiteral("SELECT MIN(s.MaHS) FROM udeHosoSV s WHERE NOT EXISTS"
                                            " (SELECT 1 FROM udeHocPhi h WHERE h.mahs = s.MaHS)"));
    // MIN picks the same student on each run. NOT EXISTS asks for no receipts at all, so the debt
    // must equal the full charges with nothing to subtract.
    ASSERT_TRUE(owing.ok());
    const QString mahs = owing.value().toString();
    ASSERT_FALSE(mahs.isEmpty());
    // Adds up the months of the stored list, September to November 2025. The charges for December
    // and the months ahead exist too, but must not count as old debt yet.
    const double charged = db().scalar(QStringLiteral("SELECT SUM(SoTien) FROM udeHocPhiThang WHERE MaHS = :m"
                                                      " AND Loai <> 'GhiChu' AND Nam = 2025 AND Thang >= 9 AND Thang <= 11"),
                                       {{QStringLiteral(":m"), mahs}})
                               .valueOr(QVariant())
                               .toDouble();
    EXPECT_GT(charged, 0);
    const QString cashier = db().scalar(QStringLiteral("SELECT mahs FROM udeHosoGV WHERE account = 'THUNGAN1'"))
                                .valueOr(QVariant())
                                .toString();
    // No month list is passed here, unlike in the two-year test. The lookup is made for the
    // cashier, so the list stored for that account, checked above, has to be the one that decides.
    auto debt = fees::udeHocPhi(db(), cashier).GetNoCu(mahs, 12, 2025);
    ASSERT_TRUE(debt.ok());
    EXPECT_NEAR(debt.value(), charged, 0.001);
}

TEST_P(DemoSchoolMidYear, TheSchoolIsNamedAndItsStaffHaveExampleAddresses)
{
    auto org = core::loadOrgIdentity(db());
    ASSERT_TRUE(org.ok());
    EXPECT_FALSE(org.value().orgName.isEmpty());
    EXPECT_FALSE(org.value().schoolName().isEmpty());
    EXPECT_FALSE(org.value().address.isEmpty());
    EXPECT_FALSE(org.value().phone.isEmpty());
    EXPECT_FALSE(core::Config(db(), QString()).GetConfigShared(QStringLiteral("tengoitruong"), QString()).valueOr(QString()).isEmpty());
    // Three addresses apart from the units and three for each unit. The pay sheet test finds the
    // same three people in unit 101.
    EXPECT_EQ(count("SELECT COUNT(*) FROM udeHosoGV WHERE email LIKE '%@example.org'"), 3 + 3 * summary.units);
    // COALESCE keeps staff without an account in the check, as a NULL account would make the
    // comparison unknown and leave them out. The email needs its own IS NULL for the same reason.
    EXPECT_EQ(count("SELECT COUNT(*) FROM udeHosoGV WHERE upper(COALESCE(account, '')) <> 'ADMIN'"
                    " AND (email IS NULL OR email NOT LIKE '%@example.org')"),
              0);
}

// The program's start finds nothing to do: each student has his name's sort key and the default password, stored
// as a hash, and the upgrade's one-time steps are done.
TEST_P(DemoSchoolMidYear, EveryStudentHasHisSortKeyAndTheDefaultPasswordAndTheStartRunsNoStep)
{
    // Read before the start runs, because the same sum is compared afterwards. A start that wrote
    // to student rows would show up as a changed total.
    const qlonglong versions = count("SELECT SUM(rowver) FROM udeHosoSV");
    const shell::UpgradeSteps::Outcome start = shell::UpgradeSteps(db()).UpdateCSDL();
    EXPECT_TRUE(start.ok()) << start.errorText().toStdString();
    // The names of the steps that did run are printed on failure, which points to the part the
    // generator left undone.
    EXPECT_TRUE(start.stepsRun.isEmpty()) << start.stepsRun.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(count("SELECT SUM(rowver) FROM udeHosoSV"), versions);

    auto students = db().query(QStringLiteral("SELECT HoTen, tenViet, pass FROM udeHosoSV"));
    ASSERT_TRUE(students.ok());
    ASSERT_EQ(students.value().size(), 700);
    QSet<QString> hashes;
    for (int r = 0; r < students.value().size(); ++r) {
        const core::QueryResult &s = students.value();
        // Computes the sort key again from the full name and compares it with the stored one, so a
        // change to TenVietKey has to reach the generator too.
        EXPECT_EQ(s.text(r, 1), core::TenVietKey(s.text(r, 0)));
        hashes << s.text(r, 2);
    }
    // All 700 students share one stored value, so checking one hash checks them all. ASSERT is
    // needed here, since the lines below read the first element and an empty set has none.
    ASSERT_EQ(hashes.size(), 1);   // hashed once
    EXPECT_TRUE(core::verifyPassword(*hashes.cbegin(), core::defaultStudentPassword()));
    // A wrong password must fail, or a check that accepted anything would pass the line above as
    // well.
    EXPECT_FALSE(core::verifyPassword(*hashes.cbegin(), QStringLiteral("000000")));
}

TEST_P(DemoSchoolMidYear, ThePaySheetComputesItsTemplate)
{
    // Pay exists up to the month of the day and not beyond. The next line asks for September, so
    // an empty pay table does not pass.
    EXPECT_EQ(count("SELECT COUNT(*) FROM kvLuongThang WHERE nam * 100 + thang > 202512"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM kvLuongThang WHERE nam = 2025 AND thang = 9"), 0);
    EXPECT_EQ(summary.payAmounts, count("SELECT COUNT(*) FROM kvLuongThang"));

    payroll::LuongThang sheet(db());
    // The template is chosen before the load, because it decides which columns the sheet has.
    ASSERT_TRUE(sheet.useTemplate(QStringLiteral("LM01")).ok());
    payroll::PaySheetRequest request;
    request.unit = QStringLiteral("101");
    request.thang = 12;
    request.nam = 2025;
    auto loaded = sheet.LoadLuongThang(request);
    // Two things can go wrong: the call itself may fail, or it may succeed and return false. The
    // rows are used only when both are right.
    ASSERT_TRUE(loaded.ok() && loaded.value());
    const QStringList staff = sheet.loadedStaff();
    ASSERT_EQ(staff.size(), 3);
    const payroll::PaySheet &pay = sheet.sheet();
    EXPECT_TRUE(sheet.columnFaults().empty()) << sheet.columnFaultsText().toStdString();
    for (const char *computed : {"LL03", "LL04", "LL05"}) {
        const int item = pay.itemOf(QString::fromLatin1(computed));
        // itemOf gives a position in items. A negative one would turn into a huge index in the
        // cast below, so the test stops first.
        ASSERT_GE(item, 0) << computed;
        EXPECT_FALSE(pay.items[size_t(item)].formula.isEmpty()) << computed;
    }
    const int ll01 = pay.itemOf(QStringLiteral("LL01"));
    const int ll02 = pay.itemOf(QStringLiteral("LL02"));
    const int ll05 = pay.itemOf(QStringLiteral("LL05"));
    for (const payroll::PayRow &row : pay.rows) {
        const double base = row.amount(ll01);
        const double allowance = row.amount(ll02);
        EXPECT_GT(base, 0);
        // Net pay is base plus allowance less 10.5 percent of the base alone. With a base of
        // 10,000,000 and an allowance of 1,000,000 it is 11,000,000 - 1,050,000 = 9,950,000.
        EXPECT_DOUBLE_EQ(row.amount(ll05), base + allowance - base * 0.105) << row.mahs.toStdString();
        auto stored = db().scalar(QStringLiteral("SELECT SoTien FROM kvLuongThang WHERE mahs = :m AND nam = 2025"
                                                 " AND thang = 12 AND loai = 'LL05'"),
                                  {{QStringLiteral(":m"), row.mahs}});
        ASSERT_TRUE(stored.ok());
        // The sheet works out its formula columns, while the table holds what the generator wrote.
        // They have to agree, or the amounts would change when someone opened the sheet.
        EXPECT_DOUBLE_EQ(stored.value().toDouble(), row.amount(ll05));
    }
}

TEST_P(DemoSchoolMidYear, UniformStockNeverRunsShortAndNothingIsDatedAfterTheDay)
{
    EXPECT_EQ(summary.stockVouchers, count("SELECT COUNT(*) FROM kvPhieuNhapXuat"));
    // Goods receipts are vouchers of kind 2, issues those of kind 3. At least three deliveries are
    // expected by mid-December.
    EXPECT_GT(count("SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE loai = 2"), 2);
    // The new students' uniforms go out in September and October, a voucher per class and day.
    EXPECT_GE(count("SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE loai = 3 AND ngayCT < '2025-11-01' AND MaKh IS NULL"),
              summary.classes / 3);
    // From November on there are issues to a named partner. A NULL partner also fails the test for
    // a non-empty one, so issues to whole classes do not count here.
    EXPECT_GT(count("SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE loai = 3 AND ngayCT >= '2025-11-01' AND MaKh <> ''"), 0);
    for (const char *dated : {"SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE ngayCT > '2025-12-14'",
                              "SELECT COUNT(*) FROM kvCT_NhapXuat WHERE ngayct > '2025-12-14'",
                              "SELECT COUNT(*) FROM kvPhieuThuChi WHERE ngayCT > '2025-12-14'"})
        EXPECT_EQ(count(dated), 0) << dated;

    // No item's stock goes below zero on any day, by the stock balance of that day.
    int moved = 0;
    // Steps through each day, with or without movement. The period is that single day, so the
    // received and issued quantities are the day's own.
    for (QDate day(2025, 9, 1); day <= options.until; day = day.addDays(1)) {
        auto rows = stock_cash::LapBangCanDoi(db(), stock_cash::periodOfRange(day, day));
        ASSERT_TRUE(rows.ok()) << rows.error().message.toStdString();
        // Two items are expected on each day, also on days when nothing moves. An item missing
        // from the balance would otherwise escape the check for negative stock.
        ASSERT_EQ(rows.value().size(), 2);
        for (const stock_cash::BalanceRow &row : rows.value()) {
            EXPECT_GE(row.closingQty, 0) << row.code.toStdString() << " " << day.toString(Qt::ISODate).toStdString();
            // Counts an item once for each day on which it moved. More than ten such cases are
            // required below, so the loop cannot pass on stock that stands still.
            moved += row.receivedQty + row.issuedQty > 0 ? 1 : 0;
        }
    }
    EXPECT_GT(moved, 10);
}

TEST_P(DemoSchoolMidYear, StockVouchersAreNumberedInDateOrderAndAgreeWithTheirLines)
{
    // "N<MM>/<n>" receipts and "X<MM>/<n>" issues, counted per kind and month in the order of their dates.
    auto vouchers = db().query(QStringLiteral("SELECT soct, ngayCT, loai FROM kvPhieuNhapXuat ORDER BY ID"));
    ASSERT_TRUE(vouchers.ok());
    // Holds the last number seen for each prefix, with a missing prefix starting from 0.
    QHash<QString, int> counted;
    // An invalid date sorts before any real one, so the first voucher passes the order check
    // without a special case.
    QDate previous;
    for (const QVariantList &v : vouchers.value().rows()) {
        const QDate date = stock_cash::dateOf(v.at(1));
        // The vouchers are read by ID, so this asks that ids and dates rise together. Equal dates
        // are fine.
        EXPECT_GE(date, previous);
        previous = date;
        // The year is not part of the prefix. That does no harm here, because this school reaches
        // only from September to December 2025 and no month comes twice.
        const QString prefix = (v.at(2).toInt() == 2 ? QStringLiteral("N") : QStringLiteral("X"))
            + date.toString(QStringLiteral("MM")) + QLatin1Char('/');
        // The counter is raised before it is compared: the first receipt of September must be
        // N09/1 and the next N09/2. A gap, a repeat or a wrong order within the month fails at
        // that voucher.
        EXPECT_EQ(v.at(0).toString(), prefix + QString::number(++counted[prefix]));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT soct FROM kvPhieuNhapXuat GROUP BY soct HAVING COUNT(*) > 1) d"), 0);
    // The next number the program proposes follows on.
    QString prefix;
    auto next = stock_cash::GetSoCT(db(), stock_cash::VoucherKind::GoodsIssue, 12, prefix);
    ASSERT_TRUE(next.ok());
    // If December had no issue yet, the counter would give 0 and the proposal would have to be
    // X12/1.
    EXPECT_EQ(next.value(), QStringLiteral("X12/%1").arg(counted.value(QStringLiteral("X12/")) + 1));

    // Lines carry their voucher's number, date, kind and partner; every voucher has lines; a line's cost is its
    // quantity at its unit cost.
    EXPECT_EQ(count("SELECT COUNT(*) FROM kvCT_NhapXuat l LEFT JOIN kvPhieuNhapXuat p ON p.ID = l.maphieu"
                    " WHERE p.ID IS NULL OR l.soct <> p.soct OR l.ngayct <> p.ngayCT OR l.loai <> p.loai"
                    " OR COALESCE(l.MaKh, '') <> COALESCE(p.MaKh, '')"),
              0);
    // The other direction of the check above, which looks for lines without a voucher. This one
    // looks for vouchers without lines.
    EXPECT_EQ(count("SELECT COUNT(*) FROM kvPhieuNhapXuat p WHERE NOT EXISTS"
                    " (SELECT 1 FROM kvCT_NhapXuat l WHERE l.maphieu = p.ID)"),
              0);
    // Three pieces at a unit cost of 85,000 must carry a cost of 255,000. Lines without a unit
    // cost are counted as errors by the IS NULL part, since the arithmetic on NULL would not find
    // them.
    EXPECT_EQ(count("SELECT COUNT(*) FROM kvCT_NhapXuat WHERE GiaVon IS NULL OR ABS(GTVON - soluong * GiaVon) > 0.001"), 0);
    // Issues are costed at the average receipt price.
    EXPECT_EQ(count("SELECT COUNT(*) FROM kvCT_NhapXuat WHERE loai = 3 AND (GiaVon < 80000 OR GiaVon > 95000)"), 0);
}

TEST_P(DemoSchoolMidYear, CashVouchersAreNumberedInTheirBooksAndNameCatalogueItems)
{
    EXPECT_EQ(summary.cashVouchers, count("SELECT COUNT(*) FROM kvPhieuThuChi"));
    // A handful each whole month, receipts and payments.
    for (int month : {9, 10, 11}) {
        // Thu is 1 for money received and 0 for money paid out, and each kind has to reach its own
        // minimum.
        for (int thu : {0, 1}) {
            // For month 9 the range runs from '2025-09-01' up to but not including '2025-10-01'.
            // The month is padded to two digits because a date text such as '2025-9-01' would not
            // compare correctly. December is left out of the loop, being only half over.
            const qlonglong n = count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi WHERE Thu = %1 AND ngayCT >= '2025-%2-01'"
                                                     " AND ngayCT < '%3'")
                                          .arg(thu)
                                          .arg(month, 2, 10, QLatin1Char('0'))
                                          .arg(QStringLiteral("2025-%1-01").arg(month + 1, 2, 10, QLatin1Char('0')))
                                          .toLatin1());
            EXPECT_GE(n, 2) << month << " " << thu;
            EXPECT_LE(n, 15) << month << " " << thu;
        }
    }
    // Numbers: unique in their book of the cash kind, inside its range, in date order, printed "<book>/<n>".
    EXPECT_EQ(count("SELECT COUNT(*) FROM kvPhieuThuChi v LEFT JOIN udeQuyenThu q ON q.ma = v.Quyen"
                    " WHERE q.ID IS NULL OR q.loai <> 'KH' OR v.So < q.SoBatdau OR v.So >= q.SoBatdau + q.soPhieu"
                    " OR v.soct <> v.Quyen || '/' || CAST(v.So AS VARCHAR(20))"),
              0);
    // Pairs each voucher with the later numbers of its book. A higher number must not have an
    // earlier date, and a book must not mix receipts with payments.
    EXPECT_EQ(count("SELECT COUNT(*) FROM kvPhieuThuChi a JOIN kvPhieuThuChi b ON a.Quyen = b.Quyen AND a.So < b.So"
                    " WHERE a.ngayCT > b.ngayCT OR a.Thu <> b.Thu"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT Quyen, So FROM kvPhieuThuChi GROUP BY Quyen, So HAVING COUNT(*) > 1) d"), 0);
    // A voucher of its own names a cash item of its kind; one of a stock voucher pays or takes its total.
    EXPECT_EQ(count("SELECT COUNT(*) FROM kvPhieuThuChi v LEFT JOIN udeTieuthuc t ON t.ma = v.Khoan WHERE v.idNX = 0"
                    " AND (t.ma IS NULL OR substr(t.ma, 1, 2) <> CASE WHEN v.Thu = 1 THEN 'TH' ELSE 'CH' END)"),
              0);
    EXPECT_GT(count("SELECT COUNT(*) FROM kvPhieuThuChi WHERE idNX > 0 AND Thu = 0"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM kvPhieuThuChi WHERE idNX > 0 AND Thu = 1"), 0);
    // A goods receipt (kind 2) has to be a payment and any other stock voucher money received,
    // with the amount of the stock voucher's total. The left join also finds a link to a stock
    // voucher that does not exist.
    EXPECT_EQ(count("SELECT COUNT(*) FROM kvPhieuThuChi v LEFT JOIN v_nhapXuat s ON s.ID = v.idNX WHERE v.idNX > 0"
                    " AND (s.ID IS NULL OR ABS(s.SoTien - v.SoTien) > 0.001 OR v.Thu <> CASE WHEN s.loai = 2 THEN 0 ELSE 1 END)"),
              0);
    // Amounts are positive and whole. The save test below relies on this, as it hands the amount
    // over as text without decimals.
    EXPECT_EQ(count("SELECT COUNT(*) FROM kvPhieuThuChi WHERE SoTien <= 0 OR SoTien <> ROUND(SoTien)"), 0);
}

// A generated voucher deleted and saved again through the program's own save comes back as the same rows.
TEST_P(DemoSchoolMidYear, VouchersAreTheRowsTheProgramsSaveWrites)
{
    // The ID is left out of the columns, because a voucher saved again may get a new one. The rest
    // of the selected columns must come back unchanged.
    const QString stockHeader = QStringLiteral("SELECT soct, ngayCT, diengiai, NhanVien, MaKh, loai, MaKetXuat"
                                               " FROM kvPhieuNhapXuat WHERE soct = :s");
    const QString stockLines = QStringLiteral("SELECT l.mavt, l.soluong, l.dongia, l.ghichu, l.tt, l.loai, l.ngayct, l.MaKh,"
                                              " l.GTVON, l.GiaVon, l.soct, l.GTVat, l.GTCK FROM kvCT_NhapXuat l"
                                              " WHERE l.soct = :s ORDER BY l.tt");
    // One goods receipt and three issues. The later issues come from different months, so both the
    // uniforms for classes and the later issues to a named partner can be among them.
    for (const char *number : {"N09/1", "X09/1", "X10/1", "X11/1"}) {
        SCOPED_TRACE(number);
        const core::Params which {{QStringLiteral(":s"), QString::fromLatin1(number)}};
        // Reads the header first and then the lines by their position, so one string stands for
        // the whole voucher. It is called before the deletion and again after the save.
        auto rows = [&] {
            return (rowTexts(db(), stockHeader, which) + rowTexts(db(), stockLines, which)).join(QLatin1Char('\n')).toStdString();
        };
        const std::string before = rows();
        // At least one line break means a header and at least one line. Two empty readings would
        // be equal too and prove nothing.
        ASSERT_GE(std::count(before.begin(), before.end(), '\n'), 1);
        auto id = db().scalar(QStringLiteral("SELECT ID FROM kvPhieuNhapXuat WHERE soct = :s"), which);
        // The creator is read before the voucher goes, because LuuCT takes it as an argument of
        // its own.
        auto staff = db().scalar(QStringLiteral("SELECT NhanVien FROM kvPhieuNhapXuat WHERE soct = :s"), which);
        ASSERT_TRUE(id.ok() && staff.ok());
        auto loaded = stock_cash::loadStockVoucher(db(), id.value().toLongLong());
        ASSERT_TRUE(loaded.ok());
        stock_cash::StockVoucher v = loaded.value();
        // The lines go before the header, so at no point are there lines whose voucher is gone.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM kvCT_NhapXuat WHERE maphieu = :id"), {{QStringLiteral(":id"), v.id}}).ok());
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM kvPhieuNhapXuat WHERE ID = :id"), {{QStringLiteral(":id"), v.id}}).ok());
        // The old ids belong to deleted rows. With the ids of voucher and lines set to 0, the save
        // has to write them as new.
        v.id = 0;
        for (stock_cash::StockLine &line : v.lines)
            line.id = 0;
        const core::Status saved = stock_cash::LuuCT(db(), v, staff.value().toString());
        ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
        // Shows that LuuCT derives the same number, costs and copied header fields as the
        // generator wrote directly. A rule changed in only one of the two places fails here.
        EXPECT_EQ(rows(), before);
    }

    const QString cashRow = QStringLiteral("SELECT soct, So, Quyen, ngayCT, maKH, nguoi, diengiai, SoTien, NhanVien, Thu,"
                                           " Khoan, idNX, GhiChu FROM kvPhieuThuChi WHERE soct = :s");
    // Groups by receipt or payment and by with or without a stock voucher, and takes the oldest
    // voucher of each group. That gives the four kinds checked on the next lines.
    auto picked = db().query(QStringLiteral("SELECT MIN(ID) FROM kvPhieuThuChi GROUP BY Thu, CASE WHEN idNX > 0 THEN 1 ELSE 0 END"));
    ASSERT_TRUE(picked.ok());
    ASSERT_EQ(picked.value().size(), 4);
    for (const QVariantList &p : picked.value().rows()) {
        auto loaded = stock_cash::LoadThuChi(db(), p.at(0).toLongLong());
        // A successful load may still find no voucher, so the optional has to be checked before it
        // is opened.
        ASSERT_TRUE(loaded.ok() && loaded.value().has_value());
        const stock_cash::CashVoucher &v = *loaded.value();
        SCOPED_TRACE(v.soct.toStdString());
        const core::Params which {{QStringLiteral(":s"), v.soct}};
        const QStringList before = rowTexts(db(), cashRow, which);
        ASSERT_EQ(before.size(), 1);
        // The voucher has to go before it is saved again, since its number must be free in the
        // book for the form to use it.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM kvPhieuThuChi WHERE ID = :id"), {{QStringLiteral(":id"), v.id}}).ok());
        // The form is filled as a user would leave it, with no id of the old voucher, so the save
        // treats it as a new one.
        stock_cash::CashVoucherForm form;
        form.kind = v.receipt ? stock_cash::kCashReceiptKind : stock_cash::kCashPaymentKind;
        form.book = v.book;
        form.number = v.number;
        form.date = v.date;
        form.personKey = v.personKey;
        // The text field takes the partner's name, or the representative when the voucher has no
        // partner name.
        form.personText = v.personName.isEmpty() ? v.representative : v.personName;
        form.representative = v.representative;
        form.description = v.description;
        form.itemKey = v.itemKey;
        // Written without decimals or an exponent, such as "1250000". This loses nothing because
        // generated amounts are whole.
        form.amountText = QString::number(v.amount, 'f', 0);
        form.stockVoucherId = v.stockVoucherId;
        auto saved = stock_cash::LuuThuChi(db(), form, v.creator);
        // The save can fail in the database or turn the form down with a reason. Both are checked,
        // and the message prints whichever applies.
        ASSERT_TRUE(saved.ok() && saved.value().saved())
            << (saved.ok() ? saved.value().refusal.toStdString() : saved.error().message.toStdString());
        // Compares the cash row with its first reading, number and book included, so a save that
        // picked another free number would fail.
        EXPECT_EQ(rowTexts(db(), cashRow, which).join(QLatin1Char('\n')).toStdString(), before.join(QLatin1Char('\n')).toStdString());
    }
}

// Each parameterised fixture needs its own instantiation, also when it derives from DemoSchool.
// The last argument turns the engine into the ending of the test name, so a failure shows on which
// engine it happened.
INSTANTIATE_TEST_SUITE_P(Engines, DemoSchoolTwoYears, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

INSTANTIATE_TEST_SUITE_P(Engines, DemoSchoolMidYear, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

INSTANTIATE_TEST_SUITE_P(Engines, DemoSchool, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
