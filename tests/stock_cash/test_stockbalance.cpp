/*
 * Checks the stock balance per item and the statement of one item's lines against small sets of
 * goods movements whose sums can be worked out by hand. The fixtures store vouchers through the
 * helpers of StockTest, and insert lines directly where a test needs an old kind code, discounts
 * or taxes. The tests then ask LapBangCanDoi or LoadBangKe for a period and compare the rows, so a
 * change to a fixture's movements changes the expected numbers of the tests built on it. One test
 * fills BalanceRow by hand and needs no database.
 */
#include <iterator>

#include <gtest/gtest.h>

#include "core/database.h"
#include "stock_cash/stockbalance.h"
#include "stock_cash/stockstatement.h"
#include "tests/stock_cash/stockfixture.h"

using stock_cash::BalanceRow;
using stock_cash::kGoodsIssue;
using stock_cash::kGoodsReceipt;
using stock_cash::periodOfItem;
using stock_cash::periodOfRange;

using testing_support::u;

namespace {

// VU01 (Áo sơ mi): 10 in on 10 January at 80 000; in February 4 out at 100 000 (cost 80 000 each), 10 in at
// 86 000 on the last day; in March 5 out at 100 000 (cost 83 000 each). VU02 never moves.
class StockBalance : public stock_test::StockTest
{
protected:
    void SetUp() override
    {
        // The base must run first, as save() below needs its database. An ASSERT that fails in
        // there returns only from the base method, so the check after it stops this one from
        // storing vouchers on a broken setup.
        StockTest::SetUp();
        if (HasFatalFailure())
            return;
        save(voucher(kGoodsReceipt, QStringLiteral("N01/1"), QDate(2025, 1, 10), {line(QStringLiteral("VU01"), 10, 80000)}));
        // For an issue the third value is the sale price and the fourth the cost. The cost is
        // given here by hand, so the expected sums don't depend on any costing rule.
        save(voucher(kGoodsIssue, QStringLiteral("X02/1"), QDate(2025, 2, 5), {line(QStringLiteral("VU01"), 4, 100000, 80000)}));
        save(voucher(kGoodsReceipt, QStringLiteral("N02/1"), QDate(2025, 2, 28), {line(QStringLiteral("VU01"), 10, 86000)}));
        save(voucher(kGoodsIssue, QStringLiteral("X03/1"), QDate(2025, 3, 3), {line(QStringLiteral("VU01"), 5, 100000, 83000)}));
    }
    // On a failed query valueOr gives an empty list, so the loop finds nothing and the missing row
    // is reported as well. The caller then gets a default row and goes on, which is why further
    // mismatches can follow a single cause.
    BalanceRow rowOf(const stock_cash::Period &period, const QString &code)
    {
        auto rows = stock_cash::LapBangCanDoi(db(), period);
        EXPECT_TRUE(rows.ok()) << rows.error().message.toStdString();
        for (const BalanceRow &row : rows.valueOr({}))
            if (row.code == code)
                return row;
        ADD_FAILURE() << "no row " << code.toStdString();
        return {};
    }
};

TEST_P(StockBalance, ColumnsOfAMonthAtCost)
{
    const BalanceRow feb = rowOf(periodOfItem(1, 2025), QStringLiteral("VU01"));
    EXPECT_EQ(feb.name, u("Áo sơ mi"));
    EXPECT_EQ(feb.shortName, QStringLiteral("ASM"));
    // The opening holds the receipt of 10 January alone: 10 at 80 000 makes 800 000.
    EXPECT_EQ(feb.openingQty, 10);
    EXPECT_EQ(feb.openingValue, 800000);
    EXPECT_EQ(feb.receivedQty, 10);
    EXPECT_EQ(feb.receivedValue, 860000);
    EXPECT_EQ(feb.issuedQty, 4);
    // The issue of 4 shows twice: at cost, 4 x 80 000 = 320 000, and at its sale price, 4 x 100
    // 000 = 400 000. Only the cost is taken off the stock value.
    EXPECT_EQ(feb.issuedCost, 320000);
    EXPECT_EQ(feb.sales, 400000);
    EXPECT_EQ(feb.closingQty, 16);
    // 800 000 + 860 000 - 320 000 = 1 340 000 for 10 + 10 - 4 = 16 pieces, which gives the average
    // of 83 750. The gross profit is sales less cost, 400 000 - 320 000.
    EXPECT_EQ(feb.closingValue, 1340000);
    EXPECT_EQ(feb.averagePrice(), 83750);
    EXPECT_EQ(feb.grossProfit(), 80000);

    // The item without movements is listed with zeros.
    const BalanceRow still = rowOf(periodOfItem(1, 2025), QStringLiteral("VU02"));
    EXPECT_FALSE(still.hasMovement);
    EXPECT_EQ(still.closingQty, 0);
    EXPECT_EQ(still.name, u("Quần âu"));
}

TEST_P(StockBalance, ListsTheStockItemsAndNoOtherCatalogueCode)
{
    // A Vietnamese order puts "vu03" and "VƯ01" between "VU" and "VV": neither is a stock item, nor is the
    // group's own code "VU".
    for (const QString &code : {QStringLiteral("vu03"), u("VƯ01"), QStringLiteral("VV01")}) {
        // The code serves as the name too, so a code let in by mistake would show up in the list
        // under itself.
        auto added = db().insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), code}, {QStringLiteral("ten"), code}});
        ASSERT_TRUE(added.ok()) << code.toStdString() << ": " << added.error().message.toStdString();
    }
    auto rows = stock_cash::LapBangCanDoi(db(), periodOfItem(1, 2025));
    ASSERT_TRUE(rows.ok()) << rows.error().message.toStdString();
    QStringList codes;
    for (const BalanceRow &row : rows.value())
        codes << row.code;
    // Comparing the whole list checks more than the absence of the added codes: the order, a row
    // listed twice and the loss of VU02, which has no movement, would all fail here.
    EXPECT_EQ(codes, QStringList({QStringLiteral("VU01"), QStringLiteral("VU02")}));
}

TEST_P(StockBalance, EachOpeningIsThePreviousClosing)
{
    // Issues before the period count at cost, not at their sale price.
    const BalanceRow jan = rowOf(periodOfItem(0, 2025), QStringLiteral("VU01"));
    // At the sale price February would close at 1 660 000 - 400 000 = 1 260 000; the right carry
    // into March is 1 340 000.
    const BalanceRow feb = rowOf(periodOfItem(1, 2025), QStringLiteral("VU01"));
    const BalanceRow mar = rowOf(periodOfItem(2, 2025), QStringLiteral("VU01"));
    const BalanceRow q1 = rowOf(periodOfItem(12, 2025), QStringLiteral("VU01"));
    EXPECT_EQ(feb.openingQty, jan.closingQty);
    EXPECT_EQ(feb.openingValue, jan.closingValue);
    EXPECT_EQ(mar.openingQty, feb.closingQty);
    EXPECT_EQ(mar.openingValue, feb.closingValue);
    // 5 pieces at a cost of 83 000 make 415 000, so March closes with 16 - 5 = 11 pieces worth 1
    // 340 000 - 415 000 = 925 000.
    EXPECT_EQ(mar.issuedCost, 415000);
    EXPECT_EQ(mar.closingQty, 11);
    EXPECT_EQ(mar.closingValue, 925000);
    // The quarter ends where March ends.
    EXPECT_EQ(q1.openingQty, 0);
    // The quarter adds up all four vouchers from an opening of zero, while March starts from a
    // carried opening. Both ways must reach the same closing.
    EXPECT_EQ(q1.closingQty, mar.closingQty);
    EXPECT_EQ(q1.closingValue, mar.closingValue);
}

TEST_P(StockBalance, ARangeToTheLastDayCountsThatDay)
{
    // The receipt N02/1 is dated 28 February, the last day of this range. The second range stops
    // one day earlier and must lose it, which shows that the day is neither dropped nor counted
    // too early.
    const BalanceRow byRange = rowOf(periodOfRange(QDate(2025, 2, 1), QDate(2025, 2, 28)), QStringLiteral("VU01"));
    EXPECT_EQ(byRange.receivedQty, 10);
    EXPECT_EQ(byRange.closingValue, 1340000);
    const BalanceRow before = rowOf(periodOfRange(QDate(2025, 2, 1), QDate(2025, 2, 27)), QStringLiteral("VU01"));
    EXPECT_EQ(before.receivedQty, 0);
}

TEST_P(StockBalance, ItemStatementListsTheItemsLinesOfThePeriod)
{
    // A line of an old kind code shows as an issue; a line of another item is not listed.
    save(voucher(kGoodsReceipt, QStringLiteral("N02/2"), QDate(2025, 2, 28), {line(QStringLiteral("VU02"), 1, 1)}));
    // Written directly, with maphieu 0 and kind 0, which is neither the receipt nor the issue kind
    // that the other lines carry.
    run(QStringLiteral("INSERT INTO kvCT_NhapXuat (maphieu, mavt, soluong, dongia, loai, ngayct, soct)"
                       " VALUES (0, 'VU01', 1, 50, 0, :d, 'OLD')"),
        {{QStringLiteral(":d"), QDate(2025, 2, 28)}});
    auto byMonth = stock_cash::LoadBangKe(db(), QStringLiteral("VU01"), periodOfItem(1, 2025));
    auto byRange = stock_cash::LoadBangKe(db(), QStringLiteral("VU01"), periodOfRange(QDate(2025, 2, 1), QDate(2025, 2, 28)));
    ASSERT_TRUE(byMonth.ok());
    ASSERT_TRUE(byRange.ok());
    // X02/1, N02/1 and OLD make three. N02/2 has the same date but belongs to VU02. The month and
    // the range over the same days must agree.
    ASSERT_EQ(byMonth.value().size(), 3);
    EXPECT_EQ(byRange.value().size(), 3);
    const auto &l = byMonth.value();
    EXPECT_EQ(l[0].number, QStringLiteral("X02/1"));
    EXPECT_FALSE(l[0].receipt);
    // The statement's amount is quantity times sale price, 4 x 100 000, not the cost of 320 000
    // that the balance takes off.
    EXPECT_EQ(l[0].amount(), 400000);
    // N02/1 and OLD share 28 February, so their places here also fix the order of lines within one
    // day.
    EXPECT_EQ(l[1].number, QStringLiteral("N02/1"));
    EXPECT_TRUE(l[1].receipt);
    EXPECT_EQ(l[1].date, QDate(2025, 2, 28));
    EXPECT_EQ(l[2].number, QStringLiteral("OLD"));
    EXPECT_FALSE(l[2].receipt);

    // VU02 has a line in February only. A period without lines is a successful, empty result and
    // not an error.
    auto none = stock_cash::LoadBangKe(db(), QStringLiteral("VU02"), periodOfItem(0, 2025));
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none.value().isEmpty());
}

// Tells when a row shows its opening and closing value. A zero value with no quantity is hidden,
// but a residue of 3 with no quantity is shown, as otherwise the printed row would not add up.
// With a closing quantity of -2 a value of 40 000 is hidden while -86 000 is shown.
TEST(StockBalanceRow, ARowAddsUpAsPrinted)
{
    struct Case
    {
        const char *name;
        double openingQty, openingValue, closingQty, closingValue;
        bool openingShown, closingShown;
    };
    const Case cases[] = {
        {"stock left", 2, 160000, 3, 249000, true, true},
        {"an opening residue with no quantity", 0, 3, 0, 3, true, true},
        {"nothing left, nothing owed", 0, 0, 0, 0, false, false},
        {"a negative closing quantity with a positive value", 1, 80000, -2, 40000, true, false},
        {"a negative closing quantity with a negative value", 1, 80000, -2, -86000, true, true},
        {"a negative opening quantity", -1, -80000, 4, 320000, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BalanceRow row;
        // Only these four fields are set; the opening and the closing are judged side by side in
        // each case, so one may be shown while the other is hidden.
        row.openingQty = c.openingQty;
        row.openingValue = c.openingValue;
        row.closingQty = c.closingQty;
        row.closingValue = c.closingValue;
        EXPECT_EQ(row.openingValueShown(), c.openingShown);
        EXPECT_EQ(row.closingValueShown(), c.closingShown);
    }
}

// Every sum of April 2025 per item, with lines on both edges of the period: VU01 comes in on the last day before
// April, goes out on its first day, comes in on its last day and goes out on the first day after; VU02 moves
// within April only, with discounts and taxes; "Cà vạt" never moves, "Khăn" only after April, "Tất" only before.
class StockBalanceEdges : public stock_test::StockTest
{
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (HasFatalFailure())
            return;
        // The item names hold Vietnamese letters and go through u(), while the codes are plain
        // ASCII, for which fromLatin1 is enough.
        for (const auto &[code, name] : {std::pair {"VU03", "Cà vạt"}, std::pair {"VU04", "Khăn"}, std::pair {"VU05", "Tất"}}) {
            auto added = db().insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QString::fromLatin1(code)},
                                                                     {QStringLiteral("ten"), u(name)}});
            ASSERT_TRUE(added.ok()) << added.error().message.toStdString();
        }
        // 31 March and 1 April lie on either side of the period's start, 30 April and 1 May on
        // either side of its end. A comparison wrong by one day moves a whole voucher into another
        // column and changes the sums of VU01.
        save(voucher(kGoodsReceipt, QStringLiteral("N03/1"), QDate(2025, 3, 31), {line(QStringLiteral("VU01"), 10, 80000)}));
        save(voucher(kGoodsIssue, QStringLiteral("X04/1"), QDate(2025, 4, 1), {line(QStringLiteral("VU01"), 3, 100000, 80000)}));
        save(voucher(kGoodsReceipt, QStringLiteral("N04/1"), QDate(2025, 4, 30), {line(QStringLiteral("VU01"), 5, 86000)}));
        save(voucher(kGoodsIssue, QStringLiteral("X05/1"), QDate(2025, 5, 1), {line(QStringLiteral("VU01"), 2, 100000, 82000)}));
        save(voucher(kGoodsReceipt, QStringLiteral("N05/1"), QDate(2025, 5, 2), {line(QStringLiteral("VU04"), 6, 30000)}));
        save(voucher(kGoodsReceipt, QStringLiteral("N01/1"), QDate(2025, 1, 15), {line(QStringLiteral("VU05"), 2, 50000)}));
        // Discounts and taxes are written by the receipt and sale screens of the fee side: as stored lines here.
        const char *lines[][9] = {
            // mavt, loai, ngayct, soluong, dongia, GTVON, GTCK, GTVat, soct
            {"VU02", "2", "2025-04-15", "4", "90000", "0", "10000", "36000", "N04/2"},
            {"VU02", "3", "2025-04-20", "1", "120000", "90000", "5000", "12000", "X04/2"},
        };
        // The table holds text only, so each value is converted to the type of its column before
        // it is bound; the date is read as ISO year-month-day. The columns are taken by position,
        // so a new one must keep the order given above the rows.
        for (const auto &l : lines)
            run(QStringLiteral("INSERT INTO kvCT_NhapXuat (maphieu, mavt, loai, ngayct, soluong, dongia, GTVON, GTCK, GTVat, soct)"
                               " VALUES (0, :m, :k, :d, :q, :p, :v, :ck, :vat, :n)"),
                {{QStringLiteral(":m"), QString::fromLatin1(l[0])},
                 {QStringLiteral(":k"), QString::fromLatin1(l[1]).toInt()},
                 {QStringLiteral(":d"), QDate::fromString(QString::fromLatin1(l[2]), Qt::ISODate)},
                 {QStringLiteral(":q"), QString::fromLatin1(l[3]).toDouble()},
                 {QStringLiteral(":p"), QString::fromLatin1(l[4]).toDouble()},
                 {QStringLiteral(":v"), QString::fromLatin1(l[5]).toDouble()},
                 {QStringLiteral(":ck"), QString::fromLatin1(l[6]).toDouble()},
                 {QStringLiteral(":vat"), QString::fromLatin1(l[7]).toDouble()},
                 {QStringLiteral(":n"), QString::fromLatin1(l[8])}});
    }
};

TEST_P(StockBalanceEdges, SumsEachItemsLinesOnBothEdgesOfThePeriod)
{
    // The fields are filled by position from the table below, so their order and that of the
    // numbers must change together.
    struct Expected
    {
        const char *code;
        // True as soon as the item has a line before the period's end, even if none falls inside
        // it: VU05 moved only in January and still counts as moved. VU04, whose first line is in
        // May, does not.
        bool moves;
        double openingQty, openingValue;
        double receivedQty, receivedValue, receiptDiscount, receiptVat;
        double issuedQty, issuedCost, sales, issueDiscount, issueVat;
        // Closing is opening plus received less issued at cost. For VU01 that is 800 000 + 430 000
        // - 240 000 = 990 000 with 10 + 5 - 3 = 12 pieces. For VU02 it is 360 000 - 90 000 = 270
        // 000: discounts and taxes have columns of their own and leave the stock value alone.
        double closingQty, closingValue;
    };
    // In the list's order of names: Áo sơ mi, Cà vạt, Khăn, Quần âu, Tất.
    const Expected expected[] = {
        {"VU01", true, 10, 800000, 5, 430000, 0, 0, 3, 240000, 300000, 0, 0, 12, 990000},
        {"VU03", false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"VU04", false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"VU02", true, 0, 0, 4, 360000, 10000, 36000, 1, 90000, 120000, 5000, 12000, 3, 270000},
        {"VU05", true, 2, 100000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 100000},
    };
    // Items count from 0, so 3 is April.
    auto rows = stock_cash::LapBangCanDoi(db(), periodOfItem(3, 2025));
    ASSERT_TRUE(rows.ok()) << rows.error().message.toStdString();
    // This must be an ASSERT: the loop indexes expected by the row number, and a longer result
    // would read past the end of the array.
    ASSERT_EQ(rows.value().size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < rows.value().size(); ++i) {
        const BalanceRow &row = rows.value().at(i);
        const Expected &e = expected[i];
        SCOPED_TRACE(e.code);
        EXPECT_EQ(row.code, QString::fromLatin1(e.code));
        EXPECT_EQ(row.hasMovement, e.moves);
        EXPECT_EQ(row.openingQty, e.openingQty);
        EXPECT_EQ(row.openingValue, e.openingValue);
        EXPECT_EQ(row.receivedQty, e.receivedQty);
        EXPECT_EQ(row.receivedValue, e.receivedValue);
        EXPECT_EQ(row.receiptDiscount, e.receiptDiscount);
        EXPECT_EQ(row.receiptVat, e.receiptVat);
        EXPECT_EQ(row.issuedQty, e.issuedQty);
        EXPECT_EQ(row.issuedCost, e.issuedCost);
        EXPECT_EQ(row.sales, e.sales);
        EXPECT_EQ(row.issueDiscount, e.issueDiscount);
        EXPECT_EQ(row.issueVat, e.issueVat);
        EXPECT_EQ(row.closingQty, e.closingQty);
        EXPECT_EQ(row.closingValue, e.closingValue);
    }
}

// The sums come by item, kind and side of the period's start and are put together per item: an item named like
// another keeps its own row beside it, with each of its kinds on both sides summed in, and a line of an old kind
// code makes its item moved without adding to a sum.
TEST_P(StockBalanceEdges, PutsEachItemsSumsTogetherInOneRow)
{
    // VU06 gets the same name as VU01, so rows put together by name instead of by code would merge
    // the two.
    auto added = db().insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("VU06")},
                                                             {QStringLiteral("ten"), u("Áo sơ mi")}});
    ASSERT_TRUE(added.ok()) << added.error().message.toStdString();
    // One receipt and one issue before April, then one of each inside it, so all four sums of the
    // item are filled. The opening is 8 x 50 000 - 2 x 50 000 = 300 000 for 6 pieces.
    save(voucher(kGoodsReceipt, QStringLiteral("N02/6"), QDate(2025, 2, 3), {line(QStringLiteral("VU06"), 8, 50000)}));
    save(voucher(kGoodsIssue, QStringLiteral("X03/6"), QDate(2025, 3, 30), {line(QStringLiteral("VU06"), 2, 70000, 50000)}));
    save(voucher(kGoodsReceipt, QStringLiteral("N04/6"), QDate(2025, 4, 2), {line(QStringLiteral("VU06"), 4, 55000)}));
    // The issue of 5 costs 5 x 52 000 = 260 000 and sells for 5 x 70 000 = 350 000. With 4 x 55
    // 000 = 220 000 received, the item closes at 300 000 + 220 000 - 260 000 = 260 000 for 6 + 4 -
    // 5 = 5 pieces.
    save(voucher(kGoodsIssue, QStringLiteral("X04/6"), QDate(2025, 4, 29), {line(QStringLiteral("VU06"), 5, 70000, 52000)}));
    // One piece at 50 under kind 0: if it were taken as a receipt or an issue, a 1 or a 50 would
    // appear in the zeros expected for VU03.
    run(QStringLiteral("INSERT INTO kvCT_NhapXuat (maphieu, mavt, soluong, dongia, loai, ngayct, soct)"
                       " VALUES (0, 'VU03', 1, 50, 0, :d, 'OLD')"),
        {{QStringLiteral(":d"), QDate(2025, 4, 10)}});
    struct Expected
    {
        const char *code;
        bool moves;
        double openingQty, openingValue, receivedQty, receivedValue, issuedQty, issuedCost, sales, closingQty, closingValue;
    };
    // VU01 and VU06 share a name and stand next to each other, the lower code first. Compared with
    // the test before, VU03 now counts as moved though its sums stay zero.
    const Expected expected[] = {
        {"VU01", true, 10, 800000, 5, 430000, 3, 240000, 300000, 12, 990000},
        {"VU06", true, 6, 300000, 4, 220000, 5, 260000, 350000, 5, 260000},
        {"VU03", true, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"VU04", false, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"VU02", true, 0, 0, 4, 360000, 1, 90000, 120000, 3, 270000},
        {"VU05", true, 2, 100000, 0, 0, 0, 0, 0, 2, 100000},
    };
    auto rows = stock_cash::LapBangCanDoi(db(), periodOfItem(3, 2025));
    ASSERT_TRUE(rows.ok()) << rows.error().message.toStdString();
    // Stops the test before the loop if a row is missing or an item was split into several rows,
    // as expected[i] would then no longer match.
    ASSERT_EQ(rows.value().size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < rows.value().size(); ++i) {
        const BalanceRow &row = rows.value().at(i);
        const Expected &e = expected[i];
        SCOPED_TRACE(e.code);
        EXPECT_EQ(row.code, QString::fromLatin1(e.code));
        EXPECT_EQ(row.hasMovement, e.moves);
        EXPECT_EQ(row.openingQty, e.openingQty);
        EXPECT_EQ(row.openingValue, e.openingValue);
        EXPECT_EQ(row.receivedQty, e.receivedQty);
        EXPECT_EQ(row.receivedValue, e.receivedValue);
        EXPECT_EQ(row.issuedQty, e.issuedQty);
        EXPECT_EQ(row.issuedCost, e.issuedCost);
        EXPECT_EQ(row.sales, e.sales);
        // Checked apart from the sums above, since a row can have the right receipts and issues
        // and still carry a wrong closing.
        EXPECT_EQ(row.closingQty, e.closingQty);
        EXPECT_EQ(row.closingValue, e.closingValue);
    }
}

// Each fixture class with TEST_P tests needs an instantiation of its own, also when both come from
// the same base; without it its tests would not run on any engine. The plain TEST on BalanceRow is
// not part of this and runs once.
INSTANTIATE_TEST_SUITE_P(Engines, StockBalance, ::testing::ValuesIn(testing_support::testEngines()));
INSTANTIATE_TEST_SUITE_P(Engines, StockBalanceEdges, ::testing::ValuesIn(testing_support::testEngines()));

} // namespace
