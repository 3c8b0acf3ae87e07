// The annual debt sheet and what both debt sheets share: the month list and its boxes, the view v_CongNo and the
// class debt read from it, the loaded values and their totals, the month of a column.

#include <vector>

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/database.h"
#include "core/lookups.h"
#include "fees/debtsheet.h"
#include "fees/debtyear.h"
#include "fees/udeHocPhi.h"
#include "tests/fees/debtfixture.h"

using testing_support::u;
namespace school = testing_support::school;

namespace {

QString student(const QString &cls, const char *number)
{
    return cls + QLatin1String(number);
}

fees::MonthBoxes ticked(std::initializer_list<int> boxes)
{
    fees::MonthBoxes out {};
    for (int b : boxes)
        out[b] = true;
    return out;
}

} // namespace

TEST(DebtMonthList, FromTheBoxesAndBack)
{
    // Boxes 8..11 are September..December of the first year, 12..16 January..May of the second.
    const fees::MonthBoxes example = ticked({8, 9, 10, 11, 12, 13, 14, 15, 16});
    const QString exampleList = QStringLiteral("92023,102023,112023,122023,12024,22024,32024,42024,52024,");
    struct Case
    {
        const char *name;
        fees::MonthBoxes boxes;
        int firstYear;
        QString list;
    } const cases[] = {
        {"school year 2023 - 2024", example, 2023, exampleList},
        {"nothing ticked", fees::MonthBoxes {}, 2023, QString()},
        {"box order, first row first", ticked({23, 0}), 2024, QStringLiteral("12024,122025,")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fees::monthListFromBoxes(c.boxes, c.firstYear), c.list);
        EXPECT_EQ(fees::boxesFromMonthList(c.list, c.firstYear), c.boxes);
    }
    // Changing to 2024 - 2025 keeps only the months of 2024 that the list holds: T1 to T5 of the first row.
    const fees::MonthBoxes next = fees::boxesFromMonthList(exampleList, 2024);
    EXPECT_EQ(next, ticked({0, 1, 2, 3, 4}));
    EXPECT_EQ(fees::monthListFromBoxes(next, 2024), QStringLiteral("12024,22024,32024,42024,52024,"));
    // "12024" must not tick box 11 of 2024 through ",112024,"-like overlaps, nor "2023" match "12023".
    EXPECT_EQ(fees::boxesFromMonthList(QStringLiteral("112024,"), 2024), ticked({10}));
}

TEST(DebtColumnMonth, MonthAndYearOfAColumnKey)
{
    struct Case
    {
        const char *key;
        int month;
        int year;
    } const cases[] = {
        {"T92023", 9, 2023}, {"DT92023", 9, 2023}, {"T122024", 12, 2024}, {"DT12025", 1, 2025},
        {"Hoten", 0, 0},     {"~tt", 0, 0},        {"sotien", 0, 0},      {"GhiChu", 0, 0},
        {"T2023", 0, 2023},  {"", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        int year = -1;
        EXPECT_EQ(fees::monthOfColumnKey(QString::fromLatin1(c.key), year), c.month);
        if (c.month != 0) {
            EXPECT_EQ(year, c.year);
        }
    }
}

class DebtViewTest : public testing_support::DebtTest
{
};

TEST_P(DebtViewTest, OneRowPerStudentAndMonthWithChargesOrReceipts)
{
    const QString anh = school::studentAnh;
    const QString binh = student(school::classRunning, "02");
    charge(anh, 9, 2024, "TO01", 1000000);
    charge(anh, 9, 2024, "TO02", 500000);
    charge(anh, 9, 2024, "GhiChu", 0, "hẹn nộp");
    receipt(anh, 9, 2024, 600000);
    charge(anh, 10, 2024, "TO01", 1000000);
    receipt(anh, 11, 2024, 200000);   // receipts only
    charge(binh, 9, 2024, "TO01", 300000);
    receipt(binh, 9, 2024, 300000);
    charge(student(school::classAccounting, "01"), 9, 2024, "TO01", 999);

    auto rows = db().query(QStringLiteral("SELECT maThangnam, thangnam, Danop, conno FROM v_CongNo"
                                          " WHERE substr(maThangnam, 1, 10) = :c ORDER BY thangnam, maThangnam"),
                           {{QStringLiteral(":c"), school::classRunning}});
    ASSERT_TRUE(rows.ok()) << rows.error().message.toStdString();
    QStringList got;
    for (const QVariantList &r : rows.value().rows())
        got << QStringList {r[0].toString(), r[1].toString(), QString::number(r[2].toDouble(), 'f', 0),
                            QString::number(r[3].toDouble(), 'f', 0)}
                   .join(QLatin1Char('|'));
    const QStringList expected {
        anh + QStringLiteral("92024|24297|600000|900000"),
        binh + QStringLiteral("92024|24297|300000|0"),
        anh + QStringLiteral("102024|24298|0|1000000"),
        anh + QStringLiteral("112024|24299|200000|-200000"),
    };
    EXPECT_EQ(got, expected);

    core::Lookups look(db());
    struct Case
    {
        const QString cls;
        int month;
        int year;
        double debt;
    } const cases[] = {
        {school::classRunning, 9, 2024, 0},        {school::classRunning, 10, 2024, 900000},
        {school::classRunning, 12, 2024, 1700000}, {school::classRunning, 1, 2025, 1700000},
        {school::classAccounting, 10, 2024, 999},  {school::classNullEnd, 1, 2025, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cls.toStdString() + " " + std::to_string(c.month) + "/" + std::to_string(c.year));
        const core::Result<double> debt = look.GetCongNoLop(c.cls, c.month, c.year);
        ASSERT_TRUE(debt.ok()) << debt.error().message.toStdString();
        EXPECT_DOUBLE_EQ(debt.value(), c.debt);
    }
}

TAMIVO_INSTANTIATE_ENGINES(DebtViewTest);

class AnnualDebtTest : public testing_support::DebtTest
{
protected:
    // September 2024 to January 2025 ticked.
    const fees::MonthBoxes boxes = ticked({8, 9, 10, 11, 12});
    fees::AnnualDebt sheet;

    const fees::AnnualDebt &load(const QString &node, const fees::MonthBoxes &ticks)
    {
        fees::DebtSheetRequest request;
        request.node = node;
        request.nodeName = u("Công nghệ thông tin");
        auto loaded = fees::loadAnnualDebt(db(), request, ticks, 2024);
        EXPECT_TRUE(loaded.ok() && loaded.value()) << (loaded.ok() ? "" : loaded.error().message.toStdString());
        sheet = loaded.ok() && loaded.value() ? *loaded.value() : fees::AnnualDebt {};
        return sheet;
    }
    const fees::AnnualDebt &load(const QString &node) { return load(node, boxes); }
    const fees::AnnualDebtRow *row(const QString &mahs) const
    {
        for (const fees::AnnualDebtRow &r : sheet.rows) {
            if (r.student.mahs == mahs)
                return &r;
        }
        return nullptr;
    }
    // The place of a month column's key ("T92024" or "DT92024") among the ticked months; -1 when not ticked.
    int monthOf(const QString &key, bool &paid) const
    {
        paid = key.startsWith(QLatin1Char('D'));
        for (size_t m = 0; m < sheet.months.size(); ++m) {
            if (fees::annualMonthKey(sheet.months[m], paid) == key)
                return int(m);
        }
        return -1;
    }
    // What the sheet holds under a column key for a student ("T92024", "DT92024", "sotien", "danop", "conno");
    // nothing where the month has no amount.
    fees::DebtAmount amount(const QString &mahs, const QString &key) const
    {
        const fees::AnnualDebtRow *r = row(mahs);
        if (!r) {
            ADD_FAILURE() << "no row " << mahs.toStdString();
            return {};
        }
        if (key == QLatin1String("sotien"))
            return r->totalDue;
        if (key == QLatin1String("danop"))
            return r->totalPaid;
        if (key == QLatin1String("conno"))
            return r->owed();
        bool paid = false;
        const int m = monthOf(key, paid);
        if (m < 0) {
            ADD_FAILURE() << "no month " << key.toStdString();
            return {};
        }
        return paid ? r->paid[size_t(m)] : r->due[size_t(m)];
    }
    double cell(const QString &mahs, const QString &key) const { return amount(mahs, key).value_or(0.0); }
    double total(const QString &key) const
    {
        const fees::AnnualDebtTotals &t = sheet.totals;
        if (key == QLatin1String("sotien"))
            return t.totalDue;
        if (key == QLatin1String("danop"))
            return t.totalPaid;
        if (key == QLatin1String("conno"))
            return t.owed;
        bool paid = false;
        const int m = monthOf(key, paid);
        EXPECT_GE(m, 0) << key.toStdString();
        return m < 0 ? 0 : (paid ? t.paid[size_t(m)] : t.due[size_t(m)]);
    }
};

TEST_P(AnnualDebtTest, DueAndPaidPerTickedMonthWithTotals)
{
    const QString anh = school::studentAnh;
    const QString binh = student(school::classRunning, "02");
    charge(anh, 9, 2024, "TO01", 1000000);
    charge(anh, 9, 2024, "TO02", 500000);
    charge(anh, 9, 2024, "GhiChu", 0, "ghi chú");
    receipt(anh, 10, 2024, 800000);           // paid in October for September: October's column
    charge(anh, 1, 2025, "TO01", 1000000);    // second row of boxes
    charge(anh, 2, 2025, "TO01", 7777);       // not ticked
    charge(anh, 12, 2023, "TO01", 5555);      // another school year
    receipt(anh, 11, 2024, 0);                // sums of 0 show nothing
    charge(binh, 9, 2024, "TO01", 200000);
    receipt(binh, 9, 2024, 500000);           // paid above the charge
    charge(student(school::classFinished, "01"), 9, 2024, "TO01", 400000);

    load(school::majorIT);
    ASSERT_EQ(sheet.months.size(), 5u);
    EXPECT_EQ(fees::annualMonthKey(sheet.months.front(), false), QStringLiteral("T92024"));
    EXPECT_EQ(fees::annualMonthCaption(sheet.months.front(), false), u("T9/2024 (Phải nộp)"));
    EXPECT_EQ(fees::annualMonthKey(sheet.months.front(), true), QStringLiteral("DT92024"));
    EXPECT_EQ(fees::annualMonthCaption(sheet.months.front(), true), u("T9/2024 (Đã nộp)"));
    EXPECT_EQ(fees::annualMonthKey(sheet.months.back(), true), QStringLiteral("DT12025"));

    // Six students of the running and the unended class, the finished class left out.
    ASSERT_EQ(sheet.rows.size(), 6u);
    EXPECT_EQ(row(student(school::classFinished, "01")), nullptr);
    EXPECT_EQ(sheet.head.caption, u("Công nghệ thông tin"));
    EXPECT_FALSE(sheet.head.isClass);
    struct Case
    {
        QString mahs;
        const char *key;
        double value;
    } const cases[] = {
        {anh, "T92024", 1500000},  {anh, "DT92024", 0},     {anh, "DT102024", 800000}, {anh, "T12025", 1000000},
        {anh, "DT112024", 0},      {anh, "sotien", 2500000}, {anh, "danop", 800000},   {anh, "conno", 1700000},
        {binh, "T92024", 200000},  {binh, "DT92024", 500000}, {binh, "conno", -300000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mahs.toStdString() + " " + c.key);
        EXPECT_DOUBLE_EQ(cell(c.mahs, QString::fromLatin1(c.key)), c.value);
    }
    EXPECT_FALSE(amount(anh, QStringLiteral("DT112024")));
    EXPECT_FALSE(amount(anh, QStringLiteral("DT92024")));
    EXPECT_EQ(fees::shownCode(row(anh)->student, sheet.head.isClass), u("CNTT K24A"));   // the class name for a major

    EXPECT_DOUBLE_EQ(sheet.totals.boarders, 1);   // the boarders loaded
    EXPECT_DOUBLE_EQ(total(QStringLiteral("T92024")), 1700000);
    EXPECT_DOUBLE_EQ(total(QStringLiteral("sotien")), 2700000);
    EXPECT_DOUBLE_EQ(total(QStringLiteral("danop")), 1300000);
    EXPECT_DOUBLE_EQ(total(QStringLiteral("conno")), 1400000);
}

// A month between two ticked ones that is not ticked counts nowhere: not in a column, not in the totals.
TEST_P(AnnualDebtTest, AMonthBetweenTickedOnesThatIsNotTickedCountsNowhere)
{
    const QString anh = school::studentAnh;
    charge(anh, 9, 2024, "TO01", 100000);
    charge(anh, 10, 2024, "TO01", 20000);   // not ticked
    charge(anh, 11, 2024, "TO01", 3000);
    receipt(anh, 9, 2024, 400);
    receipt(anh, 10, 2024, 50);             // not ticked
    receipt(anh, 11, 2024, 6);
    load(school::classRunning, ticked({8, 10}));
    bool paid = false;
    EXPECT_LT(monthOf(QStringLiteral("T102024"), paid), 0);
    struct Case
    {
        const char *key;
        double value;
    } const cases[] = {
        {"T92024", 100000}, {"DT92024", 400}, {"T112024", 3000}, {"DT112024", 6},
        {"sotien", 103000}, {"danop", 406},   {"conno", 102594},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_DOUBLE_EQ(cell(anh, QString::fromLatin1(c.key)), c.value);
        EXPECT_DOUBLE_EQ(total(QString::fromLatin1(c.key)), c.value);
    }
}

// The ticked months read across the turn of the calendar year and at the edges of the two rows of boxes; a month
// next to a ticked one, or the same month of another year, counts nowhere. A student who entered in February of the
// second year has rows of that year only: the months before are empty, the ticked ones after hold his amounts.
TEST_P(AnnualDebtTest, TickedMonthsAcrossTheTurnOfTheYearAndAtItsEdges)
{
    const QString anh = school::studentAnh;
    const QString late = student(school::classRunning, "03");
    struct Month
    {
        QString mahs;
        int month;
        int year;
        double due;
        double paid;
    } const months[] = {
        {anh, 8, 2023, 1, 3},        {anh, 12, 2023, 10, 30},    {anh, 1, 2024, 100, 300},   {anh, 6, 2024, 1000, 3000},
        {anh, 8, 2024, 1e4, 3e4},    {anh, 9, 2024, 1e5, 3e5},   {anh, 12, 2024, 1e6, 3e6},  {anh, 1, 2025, 2e6, 5e6},
        {anh, 6, 2025, 2e7, 5e7},    {anh, 8, 2025, 2e8, 5e8},   {anh, 9, 2025, 2e9, 5e9},   {anh, 12, 2025, 4e9, 7e9},
        {anh, 1, 2026, 4e10, 7e10},  {late, 2, 2025, 7, 11},     {late, 8, 2025, 70, 110},
        {late, 12, 2025, 700, 1100}, {late, 1, 2026, 7000, 11000},
    };
    for (const Month &m : months) {
        charge(m.mahs, m.month, m.year, "TO01", m.due);
        receipt(m.mahs, m.month, m.year, m.paid);
    }
    std::vector<int> schoolYear;
    for (int box = 8; box < 20; ++box)
        schoolYear.push_back(box);
    struct Case
    {
        const char *name;
        std::vector<int> boxes;
    } const cases[] = {
        {"the school year, September to August", schoolYear},
        {"the first box and the last", {0, 23}},
        {"December and the January after it", {11, 12}},
        {"the second row alone", {12, 13, 22, 23}},
        {"the first row alone", {0, 7, 8, 11}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fees::MonthBoxes ticks {};
        for (int b : c.boxes)
            ticks[b] = true;
        load(school::classRunning, ticks);
        double allDue = 0, allPaid = 0;
        for (const QString &mahs : {anh, late}) {
            SCOPED_TRACE(mahs.toStdString());
            double due = 0, paid = 0;
            for (int b : c.boxes) {
                const QString key = QString::number(fees::boxMonth(b)) + QString::number(fees::boxYear(b, 2024));
                SCOPED_TRACE(key.toStdString());
                bool isPaid = false;
                EXPECT_GE(monthOf(QStringLiteral("T") + key, isPaid), 0);
                const Month *held = nullptr;
                for (const Month &m : months) {
                    if (m.mahs == mahs && m.month == fees::boxMonth(b) && m.year == fees::boxYear(b, 2024))
                        held = &m;
                }
                const fees::DebtAmount dueThen = held ? fees::DebtAmount(held->due) : fees::DebtAmount();
                const fees::DebtAmount paidThen = held ? fees::DebtAmount(held->paid) : fees::DebtAmount();
                EXPECT_EQ(amount(mahs, QStringLiteral("T") + key), dueThen);
                EXPECT_EQ(amount(mahs, QStringLiteral("DT") + key), paidThen);
                due += held ? held->due : 0;
                paid += held ? held->paid : 0;
            }
            for (const Month &m : months) {
                bool isPaid = false;
                const QString key = QString::number(m.month) + QString::number(m.year);
                bool shown = false;
                for (int b : c.boxes)
                    shown = shown || (fees::boxMonth(b) == m.month && fees::boxYear(b, 2024) == m.year);
                EXPECT_EQ(monthOf(QStringLiteral("T") + key, isPaid) >= 0, shown) << key.toStdString();
            }
            EXPECT_DOUBLE_EQ(cell(mahs, QStringLiteral("sotien")), due);
            EXPECT_DOUBLE_EQ(cell(mahs, QStringLiteral("danop")), paid);
            allDue += due;
            allPaid += paid;
        }
        EXPECT_DOUBLE_EQ(total(QStringLiteral("sotien")), allDue);
        EXPECT_DOUBLE_EQ(total(QStringLiteral("conno")), allDue - allPaid);
    }
}

// The rows at the edges of the school year and of what a month shows, the school year ticked: the year's last month
// counts and the months either side of the year do not; a note row counts nowhere even with an amount, a charge
// without an amount shows its month as nothing owed; a month's receipts show where they sum above nothing.
TEST_P(AnnualDebtTest, RowsAtTheEdgesOfTheYearAndOfAMonthShowAsTheirMonths)
{
    const QString anh = school::studentAnh;
    charge(anh, 8, 2025, "TO01", 123);        // the year's last month
    receipt(anh, 8, 2025, 23);
    receipt(anh, 8, 2024, 999);               // the month before the year
    charge(anh, 8, 2024, "TO01", 888);
    charge(anh, 9, 2025, "TO01", 777);        // the month after it
    receipt(anh, 9, 2025, 666);
    charge(anh, 10, 2024, "GhiChu", 5000, "ghi chú");
    insert(QStringLiteral("udeHocPhiThang"), {{QStringLiteral("MaHS"), anh}, {QStringLiteral("Thang"), 11},
                                              {QStringLiteral("Nam"), 2024}, {QStringLiteral("Loai"), QStringLiteral("TO01")},
                                              {QStringLiteral("SoTien"), QVariant()}});
    receipt(anh, 12, 2024, 50);
    receipt(anh, 12, 2024, -80);              // a refund above the month's payment
    receipt(anh, 1, 2025, 100);
    receipt(anh, 1, 2025, -40);
    fees::MonthBoxes schoolYear {};
    for (int box = 8; box < 20; ++box)
        schoolYear[box] = true;
    load(school::majorIT, schoolYear);
    ASSERT_EQ(sheet.months.size(), 12u);
    struct Case
    {
        const char *key;
        fees::DebtAmount value;
    } const cases[] = {
        {"T82025", 123},           {"DT82025", 23},  {"T92024", std::nullopt}, {"DT92024", std::nullopt},
        {"T102024", std::nullopt}, {"T112024", 0.0}, {"DT122024", std::nullopt}, {"DT12025", 60},
        {"sotien", 123},           {"danop", 83},    {"conno", 40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(amount(anh, QString::fromLatin1(c.key)), c.value);
    }
    EXPECT_DOUBLE_EQ(total(QStringLiteral("sotien")), 123);
    EXPECT_DOUBLE_EQ(total(QStringLiteral("DT12025")), 60);
    EXPECT_DOUBLE_EQ(total(QStringLiteral("DT122024")), 0);
}

TEST_P(AnnualDebtTest, NothingTickedLeavesOnlyTheTotals)
{
    charge(school::studentAnh, 9, 2024, "TO01", 1000000);
    load(school::classRunning, fees::MonthBoxes {});
    EXPECT_TRUE(sheet.months.empty());
    EXPECT_TRUE(sheet.head.isClass);
    EXPECT_DOUBLE_EQ(sheet.totals.owed, 0);
    ASSERT_FALSE(sheet.rows.empty());
    EXPECT_EQ(fees::shownCode(sheet.rows.front().student, true), QStringLiteral("24001"));   // the student number

    // A node of four characters or fewer, or no year, loads nothing.
    fees::DebtSheetRequest request;
    request.node = QStringLiteral("1010");
    EXPECT_FALSE(fees::debtNodeChosen(request.node));
    auto refused = fees::loadAnnualDebt(db(), request, boxes, 2024);
    ASSERT_TRUE(refused.ok());
    EXPECT_FALSE(refused.value());
    request.node = school::classRunning;
    auto noYear = fees::loadAnnualDebt(db(), request, boxes, 0);
    ASSERT_TRUE(noYear.ok());
    EXPECT_FALSE(noYear.value());

    // The list saved from no box: the old debt then counts no month.
    ASSERT_TRUE(fees::LuuDSThang(db(), school::staffCashier, fees::MonthBoxes {}, 2024).ok());
    EXPECT_EQ(core::Config(db(), school::staffCashier).GetConfig(QStringLiteral("danhsachThang"), QStringLiteral("x"), true).value(),
              QString());
    auto debt = fees::udeHocPhi(db(), school::staffCashier).GetNoCu(school::studentAnh, 12, 2024);
    ASSERT_TRUE(debt.ok());
    EXPECT_EQ(debt.value(), 0.0);
    ASSERT_TRUE(fees::LuuDSThang(db(), school::staffCashier, boxes, 2024).ok());
    auto back = fees::DocDSThang(db(), school::staffCashier, 2024);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), boxes);
}

// A major's totals are its classes' totals added up, month by month.
TEST_P(AnnualDebtTest, AMajorsTotalsAreItsClassesTotals)
{
    charge(school::studentAnh, 9, 2024, "TO01", 1000000);
    charge(student(school::classRunning, "02"), 10, 2024, "TO01", 30000);
    receipt(school::studentAnh, 10, 2024, 400000);
    charge(student(school::classNullEnd, "01"), 9, 2024, "TO02", 5000);
    receipt(student(school::classNullEnd, "01"), 12, 2024, 70);
    const fees::AnnualDebtTotals major = load(school::majorIT).totals;
    const size_t majorRows = sheet.rows.size();
    fees::AnnualDebtTotals classes;
    classes.due.assign(major.due.size(), 0.0);
    classes.paid.assign(major.paid.size(), 0.0);
    size_t classRows = 0;
    for (const QString &cls : {school::classRunning, school::classNullEnd}) {
        const fees::AnnualDebtTotals t = load(cls).totals;
        classRows += sheet.rows.size();
        for (size_t m = 0; m < t.due.size(); ++m) {
            classes.due[m] += t.due[m];
            classes.paid[m] += t.paid[m];
        }
        classes.owed += t.owed;
        classes.boarders += t.boarders;
    }
    EXPECT_EQ(classRows, majorRows);
    EXPECT_EQ(classes.due, major.due);
    EXPECT_EQ(classes.paid, major.paid);
    EXPECT_DOUBLE_EQ(classes.owed, major.owed);
    EXPECT_DOUBLE_EQ(classes.owed, 1035000 - 400070);
    EXPECT_DOUBLE_EQ(classes.boarders, major.boarders);
}

// The annual debt reads without parallel workers and with room to sum in memory for its own transaction only: the
// connection's settings are as they were after it, read alone or inside a longer transaction, and the figures are
// the same.
TEST_P(AnnualDebtTest, TheReadLeavesTheConnectionsSettingsAsTheyWere)
{
    if (db().engine() != core::Engine::Postgres)
        GTEST_SKIP() << "PostgreSQL settings";
    const QString anh = school::studentAnh;
    charge(anh, 9, 2024, "TO01", 1000000);
    receipt(anh, 10, 2024, 800000);
    const auto settings = [this] { return serverSettings({"max_parallel_workers_per_gather", "work_mem"}); };
    const QString before = settings();
    ASSERT_FALSE(before.startsWith(u("0/")));
    load(school::classRunning);
    const double owed = cell(anh, u("conno"));
    EXPECT_DOUBLE_EQ(owed, 200000);
    EXPECT_EQ(settings(), before);
    {
        core::Transaction outer(db());
        load(school::classRunning);
        EXPECT_DOUBLE_EQ(cell(anh, u("conno")), owed);
        ASSERT_TRUE(outer.commit().ok());
    }
    EXPECT_EQ(settings(), before);
}

TAMIVO_INSTANTIATE_ENGINES(AnnualDebtTest);
