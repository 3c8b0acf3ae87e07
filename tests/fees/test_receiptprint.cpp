/*
 * Checks how a receipt reaches paper in two stages. decidePrint turns a plain request into a
 * layout and a receipt id, or into a refusal, and is tested without a database. loadReceiptPrint
 * then turns an id into the printed reason, amount, words and rows, and is tested against rows
 * that the fixture inserts straight into the receipt tables. The fixture's settings object goes
 * into those loads, so a test that changes it must do so before it loads.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "core/database.h"
#include "fees/receiptdispatch.h"
#include "fees/receiptprint.h"
#include "fees/receiptsave.h"
#include "tests/fixtures/school.h"
#include "tests/fixtures/schooltest.h"
#include "tests/support/testdb.h"

using fees::PrintDecision;
using fees::ReceiptDesign;
using testing_support::u;
namespace school = testing_support::school;

// The id comes from one of two places: a receipt on screen uses saved and keptId, a list row uses
// rowInList and rowId. Row id 12 and kept id 7 differ on purpose, so taking the wrong one shows up
// in the result.
TEST(ReceiptDispatch, DesignAndReceiptChosen)
{
    using K = PrintDecision::Kind;
    // The texts tell two failures apart: the first asks the user to save before printing, the
    // second says the receipt cannot be determined. Layout 5 joins both into one message.
    const QString save = u("Phải lưu phiếu trước khi in");
    const QString unknown = u("Chưa xác định được phiếu in.");
    const QString designed = u("Không xác định phiếu in. Phải lưu phiếu trước khi in");
    const struct
    {
        // An input of 3 with one item chosen gives design 2, while 1 and 2 keep their own design
        // with or without an item. The design column is therefore not simply a copy of this one.
        int mauIn;
        const char *khoan;
        bool fromList, rowInList;
        qint64 rowId;
        bool saved;
        qint64 keptId;
        K kind;
        int design;
        qint64 id;
        QString message;
    } cases[] = {
        // receipt on screen
        {1, "", false, false, 0, true, 7, K::Fixed, 1, 7, {}},
        {2, "", false, false, 0, true, 7, K::Fixed, 2, 7, {}},
        {3, "", false, false, 0, true, 7, K::Fixed, 3, 7, {}},
        {1, "TO01", false, false, 0, true, 7, K::Fixed, 1, 7, {}},
        {2, "TO01", false, false, 0, true, 7, K::Fixed, 2, 7, {}},
        {3, "TO01", false, false, 0, true, 7, K::Fixed, 2, 7, {}},  // one item of layout 3 prints on C30-BB
        {1, "", false, false, 0, false, 7, K::Refused, 1, 0, save},
        {3, "", false, false, 0, false, 0, K::Refused, 3, 0, save},
        {2, "", false, false, 0, true, 0, K::Refused, 2, 0, unknown},
        // list row
        {1, "", true, true, 12, false, 0, K::Fixed, 1, 12, {}},
        {3, "", true, true, 12, true, 7, K::Fixed, 3, 12, {}},
        {3, "TO02", true, true, 12, true, 7, K::Fixed, 2, 12, {}},
        {1, "", true, true, 0, true, 7, K::Refused, 1, 0, save},
        {2, "", true, true, 0, true, 7, K::Refused, 2, 0, unknown},
        {3, "", true, false, 0, true, 7, K::Nothing, 3, 0, {}},   // total row or no row: nothing
        // designed layout
        {5, "", false, false, 0, true, 7, K::Designed, 5, 7, {}},
        {5, "TO01", true, true, 12, true, 7, K::Designed, 5, 12, {}},
        {5, "", false, false, 0, false, 7, K::Refused, 0, 0, designed},
        {5, "", true, false, 12, true, 7, K::Refused, 0, 0, designed},
        {5, "", true, true, 0, true, 7, K::Refused, 0, 0, designed},
    };
    // Requests are built afresh for each row, so no field set by one case can leak into the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "MauIn " << c.mauIn << " khoan " << c.khoan << " list " << c.fromList
                                        << " row " << c.rowInList << " saved " << c.saved);
        fees::PrintRequest r;
        r.mauIn = c.mauIn;
        r.khoan = QString::fromLatin1(c.khoan);
        r.fromList = c.fromList;
        r.rowInList = c.rowInList;
        r.rowId = c.rowId;
        r.saved = c.saved;
        r.keptId = c.keptId;
        const PrintDecision d = fees::decidePrint(r);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.message, c.message);
        // Design, id and item are compared only when something is to be printed. For Refused and
        // Nothing the table's design and id columns are not tested, and a caller should rely on
        // kind and message there.
        if (c.kind == K::Fixed || c.kind == K::Designed) {
            EXPECT_EQ(d.design, c.design);
            EXPECT_EQ(d.id, c.id);
            EXPECT_EQ(d.khoan, r.khoan);
        }
    }
}

TEST(ReceiptDispatch, DateLineWithoutLeadingZeros)
{
    // Day 5 and month 3 must print as single digits, not 05 and 03. An invalid QDate gives an
    // empty line rather than a sentence with blanks in it.
    EXPECT_EQ(fees::receiptDateLine(QDate(2024, 3, 5)), u("Ngày 5 tháng 3 năm 2024"));
    EXPECT_EQ(fees::receiptDateLine(QDate(2024, 12, 25)), u("Ngày 25 tháng 12 năm 2024"));
    EXPECT_EQ(fees::receiptDateLine(QDate()), QString());
}

// Fixture for the loading tests. receipt() writes a header and its lines independently of each
// other, so a test can give the header more money than the lines hold; load() reads the result
// back through the code under test.
class ReceiptPrintTest : public testing_support::SchoolTest
{
protected:
    // A receipt of month 3/2024 for Ánh with the header amount and lines (item, amount, month).
    qint64 receipt(double amount, const QList<std::tuple<const char *, double, int>> &lines)
    {
        // Numbers are handed out in sequence within a test, so the first receipt is HP01/15 and a
        // second one would be HP01/16.
        const int so = next++;
        // The month is stored twice, as dot and nam and as one running number in hocky: 3 + 12 *
        // 2024 = 24291. The two must agree if the month of the receipt is changed here.
        insert(QStringLiteral("udeHocPhi"),
               {{QStringLiteral("soct"), fees::receiptNumberText(QStringLiteral("HP01"), so)},
                {QStringLiteral("Quyen"), QStringLiteral("HP01")}, {QStringLiteral("So"), so}, {QStringLiteral("Thu"), 1}, {QStringLiteral("NhanVien"), QStringLiteral("THUNGAN")},
                {QStringLiteral("mahs"), school::studentAnh}, {QStringLiteral("ngayct"), QDate(2024, 3, 5)},
                {QStringLiteral("dot"), 3}, {QStringLiteral("nam"), 2024}, {QStringLiteral("hocky"), 3 + 12 * 2024},
                {QStringLiteral("sotien"), amount}, {QStringLiteral("GhiChu"), u("Nộp đủ")}});
        // The new id is read back as the highest one, which holds because the ids ascend and
        // nothing else inserts headers during a test.
        const qint64 id = count(QStringLiteral("select max(id) from udeHocPhi"));
        for (const auto &[khoan, value, dot] : lines)
            insert(QStringLiteral("udeChitietHP"),
                   {{QStringLiteral("idPhieu"), id}, {QStringLiteral("mahs"), school::studentAnh},
                    {QStringLiteral("khoan"), QString::fromLatin1(khoan)}, {QStringLiteral("sotien"), value},
                    {QStringLiteral("dot"), dot}, {QStringLiteral("nam"), 2024}, {QStringLiteral("thu"), 1}});
        return id;
    }
    fees::ReceiptPrintData load(ReceiptDesign design, qint64 id, const QString &khoan = {})
    {
        auto data = fees::loadReceiptPrint(db(), design, id, khoan, settings);
        // EXPECT is used because gtest's ASSERT macros need a function returning void. A failed
        // load is reported and the test goes on with empty data, so later mismatches may just
        // follow from this one.
        EXPECT_TRUE(data.ok()) << (data.ok() ? "" : data.error().message.toStdString());
        return data.ok() ? data.value() : fees::ReceiptPrintData {};
    }
    static double rowsTotal(const fees::ReceiptPrintData &d)
    {
        double total = 0;
        // Adds the numeric value of the rows, not their formatted text such as "600 000". A spacer
        // row has to carry zero for this sum to match the printed amount.
        for (const auto &row : d.items)
            total += row.value;
        return total;
    }
    fees::ReceiptPrintSettings settings;
    // gtest builds a new fixture object for each test, so the count starts again at 15; tests that
    // expect "HP01/15" depend on this.
    int next = 15;
};

TEST_P(ReceiptPrintTest, ReasonAndAmountOfTheFixedForms)
{
    // Meals are inserted before tuition, yet the reason must name tuition first, since TO01 sorts
    // before TO02. The header equals the lines, 600 000 + 1 500 000 = 2 100 000, so no old debt
    // enters the reason.
    const qint64 id = receipt(2100000, {{"TO02", 600000, 3}, {"TO01", 1500000, 3}});
    for (ReceiptDesign design : {ReceiptDesign::Form01TT, ReceiptDesign::FormC30}) {
        fees::ReceiptPrintData d = load(design, id);
        EXPECT_EQ(d.reason, u("Học phí, Tiền ăn bán trú"));  // item-code order
        EXPECT_EQ(d.amount, 2100000);
        EXPECT_EQ(d.amountWords, u("Hai triệu một trăm nghìn đồng"));
        EXPECT_EQ(d.soct, QStringLiteral("HP01/15"));
        EXPECT_EQ(d.quyen, QStringLiteral("HP01"));
        EXPECT_EQ(d.so, QStringLiteral("15"));
        EXPECT_EQ(d.hoten, u("Nguyễn Thị Ánh"));
        EXPECT_FALSE(d.tenlop.isEmpty());
        // One item: that item's name, amount and words.
        d = load(design, id, QStringLiteral("TO02"));
        EXPECT_EQ(d.reason, u("Tiền ăn bán trú"));
        EXPECT_EQ(d.amount, 600000);
        EXPECT_EQ(d.amountWords, u("Sáu trăm nghìn đồng"));
    }
    // A reason text in the settings takes the place of the list of item names.
    settings.lydoThuThem = u("Thu học phí học kỳ II");
    EXPECT_EQ(load(ReceiptDesign::Form01TT, id).reason, u("Thu học phí học kỳ II"));
}

// A receipt that collects old debt beside the month's items names the months of the debt it covers, the oldest
// first, over the printing user's month list.
TEST_P(ReceiptPrintTest, AReceiptCollectingOldDebtSaysWhichMonthsItIsFor)
{
    // Three months are charged 500 000, 600 000 and 700 000, together 1 800 000. The old debt of
    // each case below is laid over them from the oldest on: 300 000 stays within December, 1 100
    // 000 uses up December and January, and 1 800 000 reaches February.
    for (const auto &[month, year, amount] : {std::tuple {12, 2023, 500000.0}, {1, 2024, 600000.0}, {2, 2024, 700000.0}})
        insert(QStringLiteral("udeHocPhiThang"), {{QStringLiteral("MaHS"), school::studentAnh}, {QStringLiteral("Thang"), month},
                                                 {QStringLiteral("Nam"), year}, {QStringLiteral("Loai"), QStringLiteral("TO01")},
                                                 {QStringLiteral("SoTien"), amount}});
    const struct
    {
        const char *name;
        const char *list;
        double oldDebt;
        const char *reason;
    } cases[] = {
        {"the oldest month", "122023,12024,22024,", 300000, "Học phí, nợ cũ tháng 12/2023"},
        {"two months across the year", "122023,12024,22024,", 1100000, "Học phí, nợ cũ tháng 12/2023, 1/2024"},
        {"all three", "122023,12024,22024,", 1800000, "Học phí, nợ cũ tháng 12/2023, 1, 2/2024"},
        {"no month counted", "", 1800000, "Học phí, nợ cũ"},
        {"no old debt", "122023,12024,22024,", 0, "Học phí"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Receipts of the previous case go first, while the monthly charges stay, so the months
        // named depend on this case's receipt alone.
        run(QStringLiteral("DELETE FROM udeChitietHP"));
        run(QStringLiteral("DELETE FROM udeHocPhi"));
        // An entry is the month followed directly by the year and closed by a comma: "12024," is
        // 1/2024 and "122023," is 12/2023.
        settings.monthList = QString::fromLatin1(c.list);
        // Old debt has no line of its own. It exists only as the excess of the header over the
        // lines, here 1 500 000 + oldDebt against one line of 1 500 000.
        const qint64 id = receipt(1500000 + c.oldDebt, {{"TO01", 1500000, 3}});
        for (ReceiptDesign design : {ReceiptDesign::Form01TT, ReceiptDesign::FormC30})
            EXPECT_EQ(load(design, id).reason, u(c.reason));
    }
}

TEST_P(ReceiptPrintTest, MissingReceiptIsRefused)
{
    for (ReceiptDesign design : {ReceiptDesign::Form01TT, ReceiptDesign::FormC30, ReceiptDesign::FormC30Items}) {
        // Zero, meaning no receipt chosen, and an id that no row has must end in the same refusal
        // on the three layouts.
        for (qint64 id : {qint64(0), qint64(987654)}) {
            auto data = fees::loadReceiptPrint(db(), design, id, QString(), settings);
            ASSERT_FALSE(data.ok());
            EXPECT_EQ(data.error().code, fees::kReceiptNotFound);
            EXPECT_EQ(data.error().message, u("Chưa xác định được phiếu in."));
        }
    }
}

TEST_P(ReceiptPrintTest, ReceiptWithoutLines)
{
    // With no lines there are no item names to build a reason from, so the text of the settings is
    // printed and the amount comes from the header. The item layout shows no rows at all, not even
    // one for prior debt.
    settings.lydoThuThem = u("Nộp nợ cũ");
    const qint64 id = receipt(450000, {});
    for (ReceiptDesign design : {ReceiptDesign::Form01TT, ReceiptDesign::FormC30, ReceiptDesign::FormC30Items}) {
        const fees::ReceiptPrintData d = load(design, id);
        EXPECT_EQ(d.reason, u("Nộp nợ cũ"));
        EXPECT_EQ(d.amount, 450000);
        EXPECT_TRUE(d.items.isEmpty());
    }
}

TEST_P(ReceiptPrintTest, ItemRowsOrderSuffixAndPriorDebt)
{
    // Meals of February, tuition of March, a zero line; 300 000 of old debt on top.
    const qint64 id = receipt(2400000.4, {{"TO01", 1500000, 3}, {"TO03", 0, 3}, {"TO02", 600000, 2}});
    // Four rows come out of three lines: the zero line is dropped, and a spacer and the debt row
    // are added. The February line gets its month as a suffix because the receipt is for March.
    // The debt is 2 400 000.4 - 2 100 000 = 300 000.4, printed as 300 000.
    const fees::ReceiptPrintData d = load(ReceiptDesign::FormC30Items, id);
    EXPECT_EQ(d.reason, u("Học phí tháng: 3/2024"));
    ASSERT_EQ(d.items.size(), 4);
    EXPECT_EQ(d.items[0].name, u("Tiền ăn bán trú( Tháng 2)"));
    EXPECT_EQ(d.items[0].amount, u("600 000"));
    EXPECT_EQ(d.items[1].name, u("Học phí"));
    EXPECT_TRUE(d.items[2].name.isEmpty());  // spacer
    EXPECT_EQ(d.items[3].name, u(" **** Học phí nợ trước"));
    EXPECT_EQ(d.items[3].amount, u("300 000"));
    EXPECT_EQ(d.amount, 2400000);
    EXPECT_EQ(d.amountWords, u("Hai triệu bốn trăm nghìn đồng"));

    // One item: its own lines and amount, no prior-debt row.
    const fees::ReceiptPrintData one = load(ReceiptDesign::FormC30Items, id, QStringLiteral("TO01"));
    ASSERT_EQ(one.items.size(), 1);
    EXPECT_EQ(one.amount, 1500000);
    EXPECT_EQ(one.amountWords, u("Một triệu năm trăm nghìn đồng"));
}

TEST_P(ReceiptPrintTest, FractionOfADongIsNoPriorDebt)
{
    // Header and lines carry fractions that must not leave a debt row of a fraction of a dong. The
    // row values are whole as well: 1 500 000 + 600 000 gives exactly the printed 2 100 000.
    const qint64 id = receipt(2100000.3, {{"TO01", 1500000.2, 3}, {"TO02", 600000.1, 3}});
    const fees::ReceiptPrintData d = load(ReceiptDesign::FormC30Items, id);
    EXPECT_EQ(d.items.size(), 2);
    EXPECT_EQ(d.amount, 2100000);
    EXPECT_EQ(rowsTotal(d), d.amount);
}

TEST_P(ReceiptPrintTest, PrintedRowsAlwaysAddUpToTheAmount)
{
    // The table fits in 16 rows. Thirteen lines with debt take 13 + spacer + debt = 15; from
    // fourteen lines on the spacer is given up. When 16 rows are not enough, 15 lines stay and the
    // last row collects the rest: for 16 lines and 50 000 of debt it holds 100 000 + 50 000.
    const struct
    {
        int lines;      // lines of 100 000 each, one per month back from March
        double debt;
        int rows;       // printed rows
        bool spacer;
        const char *last;
    } cases[] = {
        {13, 50000, 15, true, " **** Học phí nợ trước"},
        {14, 50000, 15, false, " **** Học phí nợ trước"},
        {15, 50000, 16, false, " **** Học phí nợ trước"},
        {16, 0, 16, false, "Học phí( Tháng 19)"},
        {16, 50000, 16, false, " **** Các khoản còn lại"},
        {18, 0, 16, false, " **** Các khoản còn lại"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        QList<std::tuple<const char *, double, int>> lines;
        // Months run upward from 4, so none equals the receipt's month 3 and the sixteenth line
        // carries month 19, which is the last name expected for 16 lines without debt.
        for (int i = 0; i < c.lines; ++i)
            lines.append({"TO01", 100000, 4 + i});
        const qint64 id = receipt(100000.0 * c.lines + c.debt, lines);
        const fees::ReceiptPrintData d = load(ReceiptDesign::FormC30Items, id);
        ASSERT_EQ(d.items.size(), c.rows);
        EXPECT_EQ(d.items.last().name, u(c.last));
        // Folding rows together must not lose money. With 18 lines the last row stands for three
        // of them, so 15 * 100 000 + 300 000 still makes 1 800 000.
        EXPECT_EQ(rowsTotal(d), d.amount);
        EXPECT_EQ(d.amount, 100000.0 * c.lines + c.debt);
        // The spacer, when there is one, stands right after the item lines, at index 13 for 13
        // lines. In the longer cases the first row is looked at instead, and it must have a name.
        EXPECT_EQ(d.items[c.lines < 14 ? c.lines : 0].name.isEmpty(), c.spacer);
    }
}

// TEST_P bodies run only once their suite is instantiated. The two plain TESTs at the top need no
// engine and are not affected.
TAMIVO_INSTANTIATE_ENGINES(ReceiptPrintTest);
