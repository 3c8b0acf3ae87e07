// The annual debt sheet and what both debt sheets share: the month list and its boxes, the view v_CongNo and the
// class debt read from it, the loaded values, the view boxes, the row filter, the month of a column and the
// students a tool takes.

#include <vector>

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/database.h"
#include "core/lookups.h"
#include "fees/debtsheet.h"
#include "fees/debtyear.h"
#include "fees/udeHocPhi.h"
#include "grid/sheethelpers.h"
#include "grid/sheetmodel.h"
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

namespace {

// Four data rows over a paid column and a total row: 0, 100, 200 and an empty cell.
void smallSheet(grid::SheetModel &g)
{
    for (const char *key : {"~tt", "mahs", "Hoten", "ngaysinh", "Noitru", "DT92024"})
        g.AddColumn(QString::fromLatin1(key), QString::fromLatin1(key));
    const char *values[] = {"0", "100", "200", ""};
    for (int i = 0; i < 4; ++i) {
        const int row = g.AddRow(-1, QStringLiteral("S") + QString::number(i + 1));
        g.setCellText(row, 1, QString::number(row));
        g.setCellText(row, 6, QString::fromLatin1(values[i]));
    }
    const int total = g.AddRow(-1, QStringLiteral("xxx"));
    g.setCellText(total, 1, QStringLiteral("T"));
    g.setCellText(total, 6, QStringLiteral("300"));
}

} // namespace

TEST(DebtFilter, OperatorsHideRowsAndRenumberTheShownOnes)
{
    struct Case
    {
        const char *op;
        double value;
        QList<int> shown;
    } const cases[] = {
        {"=", 100, {2}},          {">", 100, {3}},          {">=", 100, {2, 3}}, {"<", 100, {1, 4}},
        {"<=", 100, {1, 2, 4}},   {"<>", 0, {2, 3}},        {"", 0, {1, 2, 3, 4}}, {"~", 0, {1, 2, 3, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.op);
        grid::SheetModel g;
        smallSheet(g);
        fees::filterRows(g, 6, QString::fromLatin1(c.op), c.value);
        int n = 0;
        for (int row = 1; row <= 4; ++row) {
            EXPECT_EQ(g.RowVisible(row), c.shown.contains(row)) << "row " << row;
            if (g.RowVisible(row)) {
                EXPECT_EQ(g.CellText(row, 1), QString::number(++n));
            }
        }
        EXPECT_TRUE(g.RowVisible(5));
        EXPECT_EQ(g.CellText(5, 1), QStringLiteral("T"));
        fees::showAllRows(g);
        for (int row = 1; row <= 4; ++row) {
            EXPECT_TRUE(g.RowVisible(row));
            EXPECT_EQ(g.CellText(row, 1), QString::number(row));
        }
    }
}

TEST(DebtAmounts, TextsAndTotalsAsTheGridWritesAndSumsThem)
{
    // Amounts whose shown text rounds them (0.1 + 0.2, eighteen digits) and whose sum depends on the order.
    const double amounts[][3] = {{0.1 + 0.2, 1e16, 123456789012345678.0},
                                 {-0.0, 0.1, 5},
                                 {1500000, 1e-20, -123456789012346000.0},
                                 {0.7, 1, 0.30000000000000004},
                                 {1.0 / 3, -1e16, 3}};
    grid::SheetModel filled;
    grid::SheetModel expected;
    for (grid::SheetModel *g : {&filled, &expected}) {
        for (const char *key : {"a", "b", "c", "d"})
            g->AddColumn(QString::fromLatin1(key), QString::fromLatin1(key));
    }
    fees::AmountFill fill(filled, 2, 4);
    for (const auto &row : amounts) {
        const int r = filled.AddRow();
        expected.AddRow();
        for (int c = 0; c < 3; ++c) {
            // Column 2 is left empty on the third row: an empty cell counts 0.
            if (r == 3 && c == 0)
                continue;
            EXPECT_EQ(fill.put(r, c + 2, row[c]), expected.setCellValue(r, c + 2, row[c]) ? expected.CellValue(r, c + 2) : -1);
        }
        fill.put(r, 1, 9);   // outside the summed block
    }
    const int total = filled.AddRow();
    expected.AddRow();
    fill.writeTotals(total);
    for (int c = 2; c <= 4; ++c)
        grid::SumCol(expected, c, 0, 1);
    for (int r = 1; r <= total; ++r) {
        for (int c = 2; c <= 4; ++c)
            EXPECT_EQ(filled.CellText(r, c), expected.CellText(r, c)) << r << " " << c;
    }
    EXPECT_EQ(filled.CellText(total, 1), QString());
}

TEST(DebtCodes, TheStudentsEachToolTakes)
{
    grid::SheetModel g;
    smallSheet(g);
    g.setRowChecked(2, true);
    g.setRowChecked(3, true);
    g.setRowVisible(3, false);
    g.setRowVisible(4, false);
    EXPECT_EQ(fees::tickedCodes(g, true, 1), QStringList {QStringLiteral("S2")});
    EXPECT_EQ(fees::tickedCodes(g, false, 1), (QStringList {QStringLiteral("S2"), QStringLiteral("S3")}));
    EXPECT_EQ(fees::allCodes(g, true), (QStringList {QStringLiteral("S1"), QStringLiteral("S2")}));
    EXPECT_EQ(fees::allCodes(g, false).size(), 4);
    EXPECT_EQ(fees::basketCodes(g, false), (QStringList {QStringLiteral("S2"), QStringLiteral("S3")}));
    // The total row never reaches a notice or the basket.
    EXPECT_FALSE(fees::basketCodes(g, true).contains(QStringLiteral("xxx")));
    EXPECT_EQ(fees::basketCodes(g, true).size(), 4);
    // Nothing ticked: the current row, a data row only.
    g.setRowChecked(2, false);
    g.setRowChecked(3, false);
    EXPECT_EQ(fees::tickedCodes(g, true, 4), QStringList {QStringLiteral("S4")});
    EXPECT_TRUE(fees::tickedCodes(g, true, 5).isEmpty());
    EXPECT_TRUE(fees::tickedCodes(g, true, 0).isEmpty());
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
    grid::SheetModel g;

    fees::CongNoNam load(const QString &node)
    {
        fees::CongNoNam sheet(db(), g);
        fees::DebtSheetRequest request;
        request.node = node;
        request.nodeName = u("Công nghệ thông tin");
        auto loaded = sheet.LoadCongNoNam(request, boxes, 2024);
        EXPECT_TRUE(loaded.ok() && loaded.value()) << (loaded.ok() ? "" : loaded.error().message.toStdString());
        return sheet;
    }
    double cell(const QString &mahs, const QString &key)
    {
        const int row = g.FindRow(mahs);
        EXPECT_GT(row, 0) << mahs.toStdString();
        return g.CellValue(row, key);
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

    fees::CongNoNam sheet = load(school::majorIT);
    const fees::CongNoNamColumns &cols = sheet.columns();
    EXPECT_EQ(cols.lastMonth - cols.firstMonth + 1, 10);
    EXPECT_EQ(g.ColumnKey(cols.firstMonth), QStringLiteral("T92024"));
    EXPECT_EQ(g.ColumnHeader(cols.firstMonth), u("T9/2024 (Phải nộp)"));
    EXPECT_EQ(g.ColumnKey(cols.firstMonth + 1), QStringLiteral("DT92024"));
    EXPECT_EQ(g.ColumnHeader(cols.firstMonth + 1), u("T9/2024 (Đã nộp)"));
    EXPECT_EQ(g.ColumnKey(cols.lastMonth), QStringLiteral("DT12025"));

    // Six students of the running and the unended class, the finished class left out, then the total row.
    ASSERT_EQ(g.Rows(), 7);
    EXPECT_LT(g.FindRow(student(school::classFinished, "01")), 1);
    EXPECT_EQ(g.CaptionText(), u("Công nghệ thông tin"));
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
    EXPECT_EQ(g.CellText(g.FindRow(anh), QStringLiteral("DT112024")), QString());
    EXPECT_EQ(g.CellText(g.FindRow(anh), 2), u("CNTT K24A"));   // the class name for a major

    const int total = g.Rows();
    EXPECT_EQ(g.RowKey(total), QString());
    EXPECT_EQ(g.CellText(total, 3), u("Tổng cộng"));
    EXPECT_DOUBLE_EQ(g.CellValue(total, QStringLiteral("Noitru")), 1);   // the boarders loaded
    EXPECT_DOUBLE_EQ(g.CellValue(total, QStringLiteral("T92024")), 1700000);
    EXPECT_DOUBLE_EQ(g.CellValue(total, QStringLiteral("sotien")), 2700000);
    EXPECT_DOUBLE_EQ(g.CellValue(total, QStringLiteral("danop")), 1300000);
    EXPECT_DOUBLE_EQ(g.CellValue(total, QStringLiteral("conno")), 1400000);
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
    fees::CongNoNam sheet(db(), g);
    fees::DebtSheetRequest request;
    request.node = school::classRunning;
    auto loaded = sheet.LoadCongNoNam(request, ticked({8, 10}), 2024);
    ASSERT_TRUE(loaded.ok() && loaded.value());
    EXPECT_EQ(g.ColumnIndex(QStringLiteral("T102024")), 0);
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
        EXPECT_DOUBLE_EQ(g.CellValue(g.Rows(), QString::fromLatin1(c.key)), c.value);
    }
}

// The ticked months read across the turn of the calendar year and at the edges of the two rows of boxes; a month
// next to a ticked one, or the same month of another year, counts nowhere.
TEST_P(AnnualDebtTest, TickedMonthsAcrossTheTurnOfTheYearAndAtItsEdges)
{
    const QString anh = school::studentAnh;
    struct Month
    {
        int month;
        int year;
        double due;
        double paid;
    } const months[] = {
        {8, 2023, 1, 3},       {12, 2023, 10, 30},     {1, 2024, 100, 300},     {6, 2024, 1000, 3000},
        {8, 2024, 1e4, 3e4},   {9, 2024, 1e5, 3e5},    {12, 2024, 1e6, 3e6},    {1, 2025, 2e6, 5e6},
        {6, 2025, 2e7, 5e7},   {8, 2025, 2e8, 5e8},    {9, 2025, 2e9, 5e9},     {12, 2025, 4e9, 7e9},
        {1, 2026, 4e10, 7e10},
    };
    for (const Month &m : months) {
        charge(anh, m.month, m.year, "TO01", m.due);
        receipt(anh, m.month, m.year, m.paid);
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
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fees::MonthBoxes boxes {};
        for (int b : c.boxes)
            boxes[b] = true;
        fees::CongNoNam sheet(db(), g);
        fees::DebtSheetRequest request;
        request.node = school::classRunning;
        auto loaded = sheet.LoadCongNoNam(request, boxes, 2024);
        ASSERT_TRUE(loaded.ok() && loaded.value());
        double due = 0, paid = 0;
        for (const Month &m : months) {
            const QString key = QString::number(m.month) + QString::number(m.year);
            bool shown = false;
            for (int b : c.boxes)
                shown = shown || (fees::boxMonth(b) == m.month && fees::boxYear(b, 2024) == m.year);
            SCOPED_TRACE(key.toStdString());
            EXPECT_EQ(g.ColumnIndex(QStringLiteral("T") + key) > 0, shown);
            if (!shown)
                continue;
            EXPECT_DOUBLE_EQ(cell(anh, QStringLiteral("T") + key), m.due);
            EXPECT_DOUBLE_EQ(cell(anh, QStringLiteral("DT") + key), m.paid);
            due += m.due;
            paid += m.paid;
        }
        EXPECT_DOUBLE_EQ(cell(anh, QStringLiteral("sotien")), due);
        EXPECT_DOUBLE_EQ(cell(anh, QStringLiteral("danop")), paid);
        EXPECT_DOUBLE_EQ(g.CellValue(g.Rows(), QStringLiteral("conno")), due - paid);
    }
}

TEST_P(AnnualDebtTest, NothingTickedLeavesTheFixedAndTotalColumns)
{
    charge(school::studentAnh, 9, 2024, "TO01", 1000000);
    fees::CongNoNam sheet(db(), g);
    fees::DebtSheetRequest request;
    request.node = school::classRunning;
    auto loaded = sheet.LoadCongNoNam(request, fees::MonthBoxes {}, 2024);
    ASSERT_TRUE(loaded.ok() && loaded.value());
    EXPECT_EQ(g.Columns(), 9);
    EXPECT_LT(sheet.columns().lastMonth, sheet.columns().firstMonth);
    EXPECT_DOUBLE_EQ(g.CellValue(g.Rows(), QStringLiteral("conno")), 0);
    EXPECT_EQ(g.CellText(1, 2), QStringLiteral("24001"));   // the student number for a class

    // A node of four characters or fewer only says so, and no year loads nothing.
    request.node = QStringLiteral("1010");
    auto refused = sheet.LoadCongNoNam(request, boxes, 2024);
    ASSERT_TRUE(refused.ok());
    EXPECT_FALSE(refused.value());
    EXPECT_EQ(g.CaptionText(), u("Chọn Ngành/Lớp"));
    EXPECT_EQ(g.Rows(), 6);
    request.node = school::classRunning;
    auto noYear = sheet.LoadCongNoNam(request, boxes, 0);
    ASSERT_TRUE(noYear.ok());
    EXPECT_FALSE(noYear.value());
    EXPECT_EQ(g.Columns(), 9);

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

TEST_P(AnnualDebtTest, ViewBoxesShowAndCutTheMonthCaptions)
{
    fees::CongNoNam sheet = load(school::classRunning);
    const int t9 = g.ColumnIndex(QStringLiteral("T92024"));
    const int dt9 = g.ColumnIndex(QStringLiteral("DT92024"));
    const int t10 = g.ColumnIndex(QStringLiteral("T102024"));
    struct Case
    {
        bool due;
        bool paid;
        const char *t9Caption;
        const char *t10Caption;
    } const cases[] = {
        {true, true, "T9/2024 (Phải nộp)", "T10/2024 (Phải nộp)"},
        {true, false, "T9/2024 ", "T10/2024"},
        {false, true, "T9/2024 ", "T10/2024"},
        {false, false, "T9/2024 (Phải nộp)", "T10/2024 (Phải nộp)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.due) + std::to_string(c.paid));
        sheet.HienCotThang(c.due, c.paid);
        EXPECT_EQ(g.ColumnVisible(t9), c.due);
        EXPECT_EQ(g.ColumnVisible(t10), c.due);
        EXPECT_EQ(g.ColumnVisible(dt9), c.paid);
        EXPECT_EQ(g.ColumnHeader(t9), u(c.t9Caption));
        EXPECT_EQ(g.ColumnHeader(t10), u(c.t10Caption));
        EXPECT_TRUE(g.ColumnVisible(QStringLiteral("conno")));
    }
}

TAMIVO_INSTANTIATE_ENGINES(AnnualDebtTest);
