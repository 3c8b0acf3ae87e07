// The receipt window's views: the entry's lines in the item grid and the cashier's edits mapped back, the listed
// receipts in the list grid with their line rows and totals.

#include <gtest/gtest.h>

#include "fees/receiptdocument.h"
#include "fees/receiptentry.h"
#include "fees/thuhocphilist.h"
#include "fees/ui/receiptentryview.h"
#include "fees/ui/receiptlistview.h"
#include "grid/sheetmodel.h"
#include "grid/sheettypes.h"

namespace {

// Decodes a UTF-8 literal, so accented text compares as characters.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Tuition is unpaid and starts ticked; meals carry a paidOn date and start unticked. The tests
// below rely on this difference and on the order: tuition is lines[0], meals lines[1].
fees::ReceiptEntry octoberEntry()
{
    fees::ReceiptEntry entry;
    entry.mahs = QStringLiteral("CNTTK24A0001");
    entry.thang = 10;
    entry.nam = 2024;
    fees::ReceiptLine tuition {QStringLiteral("TO01"), 1500000, 10, 2024, QString(), true, true, u("Học phí")};
    fees::ReceiptLine meals {QStringLiteral("TO02"), 600000, 10, 2024, QString(), false, false, u("Tiền ăn")};
    meals.paidOn = QDate(2024, 10, 7);
    entry.lines = {tuition, meals};
    return entry;
}

// The id is padded to two digits inside both codes, so id 1 gives mahs "CNTTK24A0001" and masv
// "24001". collected is taken as passed and not added up from the lines.
fees::ListedReceipt listed(qint64 id, const char *soct, double collected, const QList<fees::ListedLine> &lines)
{
    fees::ListedReceipt r;
    r.id = id;
    r.mahs = QStringLiteral("CNTTK24A00%1").arg(id, 2, 10, QLatin1Char('0'));
    r.masv = QStringLiteral("240%1").arg(id, 2, 10, QLatin1Char('0'));
    r.creator = QStringLiteral("THUNGAN");
    r.hoten = u("Học sinh");
    r.soct = QString::fromLatin1(soct);
    r.ngayct = QDate(2024, 10, 7);
    r.dot = 10;
    r.nam = 2024;
    r.collected = collected;
    r.lines = lines;
    return r;
}

} // namespace

TEST(ReceiptEntryView, ShowsTheLinesAndTakesTheCashiersEditsBack)
{
    grid::SheetModel grid;
    fees::ReceiptEntryView view(grid);
    // The grid is set up before the entry is shown in it.
    view.setup();
    fees::ReceiptDocument receipt(octoberEntry());
    view.show(receipt.entry());
    ASSERT_EQ(grid.Rows(), 2);
    // Rows count from 1 and are keyed by the item's code.
    EXPECT_EQ(grid.RowKey(1), QStringLiteral("TO01"));
    EXPECT_EQ(grid.CellText(1, fees::itemcol::Name), u("Học phí"));
    EXPECT_EQ(grid.CellValue(1, fees::itemcol::Amount), 1500000);
    // The cells also carry data that is not their text: the month sits behind the name and the
    // year behind the amount.
    EXPECT_EQ(grid.CellData(1, fees::itemcol::Name), 10);
    EXPECT_EQ(grid.CellData(1, fees::itemcol::Amount), 2024);
    EXPECT_EQ(grid.CellText(1, fees::itemcol::Tick), QStringLiteral("1"));
    EXPECT_EQ(grid.CellText(2, fees::itemcol::Tick), QStringLiteral("0"));
    // For the paid line the hospital column shows the day it was paid.
    EXPECT_EQ(grid.CellText(2, fees::itemcol::Hospital), u("Đã thu: 07/10/2024"));
    EXPECT_NE(grid.RowBackColor(2), grid.RowBackColor(1));   // a paid line stands out

    // The rows sorted the other way round still map to their own lines.
    grid.setSortKeys(1, fees::itemcol::Name, grid::Descending);
    // Descending by name puts "Tiền ăn" above "Học phí", so row 1 is now lines[1] and row 2 is
    // lines[0].
    grid.Sort();
    ASSERT_EQ(grid.RowKey(1), QStringLiteral("TO02"));
    // row is the place in the sorted grid, line the index in the entry. The edits run in order on
    // one receipt, so later rows build on earlier ones: tuition stays unticked after the second
    // edit. In the last, 1234567.5 is rounded to 1234568.
    const struct
    {
        const char *name;
        int row;
        int col;
        const char *text;
        int line;
        bool ticked;
        double amount;
    } edits[] = {
        {"the paid line ticked by hand", 1, fees::itemcol::Tick, "1", 1, true, 600000},
        {"tuition unticked", 2, fees::itemcol::Tick, "0", 0, false, 1500000},
        {"tuition's amount typed", 2, fees::itemcol::Amount, "1234567", 0, false, 1234567},
        {"a part đồng typed", 2, fees::itemcol::Amount, "1234567.5", 0, false, 1234568},
    };
    for (const auto &e : edits) {
        SCOPED_TRACE(e.name);
        // The edit goes into the grid first, and takeEdit then carries it from there into the
        // receipt.
        ASSERT_TRUE(grid.UserEdit(e.row, e.col, QString::fromUtf8(e.text)));
        EXPECT_TRUE(view.takeEdit(receipt, e.row, e.col));
        EXPECT_EQ(receipt.entry().lines[e.line].ticked, e.ticked);
        EXPECT_EQ(receipt.entry().lines[e.line].sotien, e.amount);
        // The stored value must also be back in the cell, so the cashier sees the rounded amount
        // and not the typed one.
        EXPECT_EQ(grid.CellValue(e.row, fees::itemcol::Amount), receipt.entry().lines[e.line].sotien);
    }
    // Meals are the one ticked line; tuition's 1234568 is unticked and stays out of the sum.
    EXPECT_EQ(receipt.itemsTotal(), 600000);
    // Row 3 is past the last line and the name is not an editable column, so both are turned down.
    EXPECT_FALSE(view.takeEdit(receipt, 3, fees::itemcol::Tick));
    EXPECT_FALSE(view.takeEdit(receipt, 1, fees::itemcol::Name));

    // Row 2 is still tuition after the sort. The cell keeps the hospital's code as its key, apart
    // from the name passed with it.
    view.setHospital(receipt, 2, QStringLiteral("BV01"), u("Bệnh viện A"));
    EXPECT_EQ(receipt.entry().lines[0].benhvien, QStringLiteral("BV01"));
    EXPECT_EQ(grid.CellKey(2, fees::itemcol::Hospital), QStringLiteral("BV01"));

    // Select all ticks the unpaid tuition and leaves the paid line as the cashier ticked it; again, both go off.
    for (const char *ticks : {"11", "00"}) {
        // toggleAll changes the receipt alone; showTicks brings the grid in line with it. The
        // first character of ticks is row 1 (meals), the second row 2 (tuition).
        receipt.toggleAll();
        view.showTicks(receipt.entry());
        EXPECT_EQ(grid.CellText(1, fees::itemcol::Tick) + grid.CellText(2, fees::itemcol::Tick),
                  QString::fromLatin1(ticks));
        EXPECT_EQ(grid.CellData(2, fees::itemcol::Tick), ticks[1] == '1' ? 1 : 0);
    }
}

TEST(ReceiptListView, ReceiptRowsTheirLinesAndTheTotals)
{
    grid::SheetModel grid;
    fees::ReceiptListView view(grid);
    view.setup(15, QStringLiteral("Mã SV"));
    // collected differs from the sum of the lines on purpose of the checks: receipt 1 has 2000000
    // against a line of 1500000, so totals added up from the lines would show. The second line of
    // receipt 2 has 500000 and a reduction of 100000.
    const QList<fees::ListedReceipt> receipts {
        listed(1, "HP01/1", 2000000, {{10, 2024, u("Học phí"), 1500000, 0, QString()}}),
        listed(2, "HP01/2", 2100000,
               {{10, 2024, u("Học phí"), 1500000, 0, QString()}, {10, 2024, u("Tiền ăn"), 500000, 100000, QString()}}),
        listed(3, "HP01/3", 300000, {}),
    };
    // Without oneItem there are 6 rows: three receipts, two line rows under receipt 2, and the
    // total. A receipt with a single line or none gets no line rows. With oneItem the line rows
    // go, leaving 4.
    for (const bool oneItem : {false, true}) {
        SCOPED_TRACE(oneItem);
        view.show(receipts, oneItem, oneItem);
        ASSERT_EQ(grid.Rows(), oneItem ? 4 : 6);
        const int total = grid.Rows();
        EXPECT_TRUE(grid.IsTotalRow(total));
        EXPECT_EQ(grid.CellText(total, fees::listcol::HoTen), u("Tổng cộng"));
        // ConLai adds up collected, 2000000 + 2100000 + 300000 = 4400000. SoTien is that plus the
        // reduction: 4400000 + 100000 = 4500000.
        EXPECT_EQ(grid.CellValue(total, fees::listcol::ConLai), 4400000);
        EXPECT_EQ(grid.CellValue(total, fees::listcol::MienGiam), 100000);
        EXPECT_EQ(grid.CellValue(total, fees::listcol::SoTien), 4500000);
        EXPECT_EQ(grid.CellText(1, fees::listcol::Khoan), u("Học phí"));
        EXPECT_EQ(grid.CellText(1, fees::listcol::Thang), QStringLiteral("10/2024"));
        EXPECT_EQ(grid.CellText(1, fees::listcol::NgayCT), QStringLiteral("07/10/2024"));
        // The code cell keeps the creator as its key, whichever student code it shows: masv when
        // both flags are set, mahs otherwise.
        EXPECT_EQ(grid.CellKey(1, fees::listcol::MaSV), QStringLiteral("THUNGAN"));
        EXPECT_EQ(grid.CellText(1, fees::listcol::MaSV), oneItem ? QStringLiteral("24001") : receipts[0].mahs);
        // Receipt rows are keyed by the receipt's id.
        const int second = grid.FindRow(QStringLiteral("2"));
        EXPECT_EQ(grid.CellValue(second, fees::listcol::ConLai), 2100000);
        EXPECT_EQ(grid.CellValue(second, fees::listcol::MienGiam), 100000);
        EXPECT_EQ(view.receiptOf(second), 2);
        if (!oneItem) {
            // A folded receipt still has its line rows in the grid, and they lead back to the same
            // receipt.
            EXPECT_TRUE(grid.RowFolded(second));
            for (int k = 1; k <= 2; ++k) {
                EXPECT_EQ(grid.CellLevel(second + k, fees::listcol::TT), grid::LevelDetail);
                EXPECT_EQ(view.receiptOf(second + k), 2);
            }
            // The second line's amount before reduction: 500000 + 100000.
            EXPECT_EQ(grid.CellValue(second + 2, fees::listcol::SoTien), 600000);
        }
        // The total row belongs to no receipt, which is told by 0.
        EXPECT_EQ(view.receiptOf(total), 0);
    }

    // A receipt taken out goes with its line rows; the totals are those of the receipts left.
    view.show(receipts, false, false);
    view.remove(2);
    QList<fees::ListedReceipt> left {receipts[0], receipts[2]};
    // The totals are worked out by the caller from the receipts left: 2000000 + 300000 = 2300000.
    view.showTotals(fees::listTotals(left));
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.CellValue(3, fees::listcol::ConLai), 2300000);
    // The argument is a receipt's id and not a row, so removing 3 still finds its receipt after
    // the rows have moved up.
    view.remove(1);
    view.remove(3);
    view.showTotals(fees::listTotals({}));
    ASSERT_EQ(grid.Rows(), 1);
    // With no receipts the total row stays, but its amount is blank and not "0".
    EXPECT_EQ(grid.CellText(1, fees::listcol::ConLai).trimmed(), QString());
}
