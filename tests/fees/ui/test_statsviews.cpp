// The receipt and book statistics laid out in a grid: detail rows only under receipts of other than one line, the
// running number and keys, the totals, the cashiers' group rows and the caption.

#include <QDate>

#include <gtest/gtest.h>

#include "core/textpool.h"
#include "fees/bookstats.h"
#include "fees/receiptstats.h"
#include "fees/ui/bookstatsview.h"
#include "fees/ui/receiptstatsview.h"
#include "grid/sheetmodel.h"
#include "grid/sheettypes.h"

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

fees::ReceiptStatsRow receipt(qint64 id, int student, const char *soct, double amount, QList<double> lines)
{
    fees::ReceiptStatsRow row;
    row.id = id;
    row.student = student;
    row.mahs = student < 0 ? u("K99") : u("K01");
    row.book = u("Q1");
    row.soct = u(soct);
    row.day = QDate(2024, 9, 5);
    row.month = 9;
    row.year = 2024;
    row.form = u("Tiền mặt");
    row.amount = amount;
    row.cashier = u("THUNGAN");
    for (double line : lines)
        row.lines.append({u("TO01"), u("Học phí"), 9, 2024, line, QString()});
    return row;
}

TEST(ReceiptStatsView, ReceiptRowsDetailRowsAndTheTotal)
{
    namespace col = fees::tkcol;
    fees::ReceiptStats stats;
    stats.students.push_back({u("K01"), QString(), u("Nguyễn Thị Ánh"), QDate(2006, 3, 4), u("Hà Nội"), u("K24A")});
    stats.receipts = {receipt(11, 0, "Q1/1", 1000, {600, 400}), receipt(12, 0, "Q1/2", 250, {250}),
                      receipt(13, -1, "Q1/3", 70, {})};
    grid::SheetModel grid;
    fees::ReceiptStatsView view(grid);
    view.SetupGridPhieu(15, u("Mã SV"));
    view.show(stats);
    // Two detail rows under the receipt of two lines, none under one line or none.
    ASSERT_EQ(grid.Rows(), 6);
    const struct
    {
        int row;
        int level;
        const char *key;
        const char *number;
    } rows[] = {{1, grid::LevelGroup, "11", "1"}, {2, grid::LevelDetail, "11", ""}, {3, grid::LevelDetail, "11", ""},
                {4, grid::LevelGroup, "12", "2"}, {5, grid::LevelGroup, "13", "3"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(grid.CellLevel(r.row, col::TT), r.level);
        EXPECT_EQ(grid.RowKey(r.row), u(r.key));
        EXPECT_EQ(grid.CellText(r.row, col::TT), u(r.number));
        EXPECT_FALSE(grid.RowChanged(r.row));
    }
    EXPECT_EQ(grid.CellKey(1, col::TT), u("K01"));
    EXPECT_EQ(grid.CellKey(1, col::MaSV), u("THUNGAN"));
    // Without a student number the code stands in column 2.
    EXPECT_EQ(grid.CellText(1, col::MaSV), u("K01"));
    EXPECT_EQ(grid.CellText(1, col::HoTen), u("Nguyễn Thị Ánh"));
    EXPECT_EQ(grid.CellText(1, col::Lop), u("K24A"));
    EXPECT_EQ(grid.CellText(1, col::NgaySinh), u("04/03/2006"));
    EXPECT_EQ(grid.CellText(1, col::NgayCT), u("05/09/2024"));
    EXPECT_EQ(grid.CellText(1, col::Thang), u("9/2024"));
    EXPECT_DOUBLE_EQ(grid.CellValue(1, col::SoTien), 1000);
    EXPECT_EQ(grid.CellText(2, col::Khoan), u("Học phí"));
    EXPECT_DOUBLE_EQ(grid.CellValue(2, col::SoTien), 600);
    EXPECT_TRUE(grid.RowFont(2).italic());
    EXPECT_FALSE(grid.RowHasCheckBox(2));
    // A receipt without a student: its code as key, no student texts.
    EXPECT_EQ(grid.CellKey(5, col::TT), u("K99"));
    EXPECT_EQ(grid.CellText(5, col::HoTen), QString());
    // The total: the receipts' amounts, never the lines'.
    EXPECT_EQ(grid.CellText(6, col::HoTen), u("Tổng cộng"));
    EXPECT_DOUBLE_EQ(grid.CellValue(6, col::SoTien), 1320);
    EXPECT_TRUE(grid.RowFont(6).bold());

    // Nothing listed: the total row alone, without amounts.
    view.show({});
    ASSERT_EQ(grid.Rows(), 1);
    EXPECT_EQ(grid.CellText(1, col::HoTen), u("Tổng cộng"));
    EXPECT_EQ(grid.CellText(1, col::SoTien), QString());
}

TEST(ReceiptStatsView, RunningNumberCountsPastSixteenBits)
{
    fees::ReceiptStats stats;
    for (int i = 1; i <= 32770; ++i)
        stats.receipts.push_back(receipt(i, -1, "", 1, {}));
    grid::SheetModel grid;
    fees::ReceiptStatsView view(grid);
    view.SetupGridPhieu(15, u("Mã SV"));
    view.show(stats);
    ASSERT_EQ(grid.Rows(), 32771);
    EXPECT_EQ(grid.CellText(32770, fees::tkcol::TT), u("32770"));
    EXPECT_DOUBLE_EQ(grid.CellValue(32771, fees::tkcol::SoTien), 32770);
}

// A year's list holds each student's texts once, whatever the order of his receipts: the cells of all his receipts
// share them (a copy in every row would cost a year's receipts over again).
TEST(ReceiptStatsView, AStudentsTextsAreSharedByAllHisReceipts)
{
    namespace col = fees::tkcol;
    constexpr int students = 5000;
    fees::ReceiptStats stats;
    // Their texts laid in a pool, as the load lays them.
    core::TextPool pool;
    for (int i = 0; i < students; ++i) {
        const QString code = QStringLiteral("K%1").arg(i, 6, 10, QLatin1Char('0'));
        stats.students.push_back({pool.add(code), pool.add(i % 2 ? QStringLiteral("SV%1").arg(i) : QString()),
                                  pool.add(QStringLiteral("Học sinh %1").arg(i)), QDate(2006, 1, 1).addDays(i),
                                  u("Hà Nội"), u("K24A")});
    }
    // Each student's two receipts far apart, as a year's books list them.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < students; ++i) {
            fees::ReceiptStatsRow row = receipt(round * students + i + 1, i, "", 100, {});
            row.mahs = stats.students[size_t(i)].mahs;
            stats.receipts.push_back(std::move(row));
        }
    }
    grid::SheetModel grid;
    fees::ReceiptStatsView view(grid);
    view.SetupGridPhieu(15, u("Mã SV"));
    view.show(std::move(stats));
    ASSERT_EQ(grid.Rows(), 2 * students + 1);
    int copied = 0;
    for (int i = 0; i < students; ++i) {
        const int first = i + 1;
        const int second = students + i + 1;
        for (const int c : {col::MaSV, col::HoTen, col::NgaySinh}) {
            const QString a = grid.CellText(first, c);
            const QString b = grid.CellText(second, c);
            ASSERT_FALSE(a.isEmpty());
            ASSERT_EQ(a, b);
            copied += a.constData() != b.constData() ? 1 : 0;
        }
    }
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(grid.CellText(2, col::MaSV), u("SV1"));
    EXPECT_EQ(grid.CellText(students + 1, col::MaSV), u("K000000"));
}

TEST(BookStatsView, GroupsNumberTheirBooksAndCarryTheirSums)
{
    namespace col = fees::tkqcol;
    fees::BookStats stats;
    stats.groups = {{u("THUNGAN"), u("Lê Thu Ngân"),
                     {{u("THUNGAN"), u("B1"), u("Sổ 1"), 2024, u("ghi"), 4, 3, 8, u("1,2,5,6"), 400000},
                      {u("THUNGAN"), u("B2"), u("Sổ 2"), 0, QString(), 2, 5, 6, QString(), 100000}}},
                    {u("GHOST"), u("GHOST"), {{u("GHOST"), u("B1"), u("Sổ 1"), 2024, QString(), 1, 9, 9, u("1"), 20000}}}};
    grid::SheetModel grid;
    fees::BookStatsView view(grid);
    view.SetupGridTKQuyen();
    view.show(stats, fees::dateRangeCaption(QDate(2024, 9, 4), QDate(2024, 9, 7)));
    EXPECT_EQ(grid.CaptionText(), u("Từ ngày 04/09/2024 đến ngày 07/09/2024"));
    ASSERT_EQ(grid.Rows(), 6);
    EXPECT_EQ(grid.CellLevel(1, col::TT), grid::LevelGroup);
    EXPECT_EQ(grid.RowKey(1), u("THUNGAN"));
    EXPECT_EQ(grid.CellText(1, col::Ma), u("Lê Thu Ngân"));
    EXPECT_DOUBLE_EQ(grid.CellValue(1, col::Tong), 6);
    EXPECT_DOUBLE_EQ(grid.CellValue(1, col::TongTien), 500000);
    EXPECT_TRUE(grid.RowFont(1).bold());
    const QStringList numbers {grid.CellText(2, col::TT), grid.CellText(3, col::TT), grid.CellText(5, col::TT)};
    EXPECT_EQ(numbers, (QStringList {u("1"), u("2"), u("1")}));
    EXPECT_EQ(grid.CellKey(5, col::TT), u("GHOST"));
    EXPECT_EQ(grid.CellText(2, col::Nam), u("2024"));
    EXPECT_EQ(grid.CellText(3, col::Nam), QString());
    const QStringList b1 {grid.CellText(2, col::Ma), grid.CellText(2, col::Tong), grid.CellText(2, col::TuSo),
                          grid.CellText(2, col::DenSo), grid.CellText(2, col::Xoa)};
    EXPECT_EQ(b1, (QStringList {u("B1"), u("4"), u("3"), u("8"), u("1,2,5,6")}));
    EXPECT_DOUBLE_EQ(grid.CellValue(2, col::TongTien), 400000);
    EXPECT_EQ(grid.CellText(6, col::Ten), u("Tổng cộng"));
    EXPECT_EQ(grid.CellText(6, col::Tong), u("7"));
    EXPECT_DOUBLE_EQ(grid.CellValue(6, col::TongTien), 520000);
    for (int row = 1; row <= grid.Rows(); ++row)
        EXPECT_FALSE(grid.RowChanged(row)) << row;

    // By book: the books alone, then the total; no caption without both dates.
    stats.byBook = true;
    stats.groups = {{QString(), QString(), stats.groups.front().books}};
    view.show(stats, fees::dateRangeCaption(QDate(2024, 9, 4), QDate()));
    EXPECT_EQ(grid.CaptionText(), QString());
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.CellLevel(1, col::TT), grid::LevelDetail);
    EXPECT_EQ(grid.CellText(3, col::Tong), u("6"));
}

} // namespace
