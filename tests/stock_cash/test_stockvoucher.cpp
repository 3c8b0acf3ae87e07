/*
 * Exercises saving, loading and deleting stock vouchers, both goods receipts and goods issues, on
 * each engine the test support supplies. The usual path is to build a voucher in memory, hand it
 * to LuuCT and then check two things: what LuuCT wrote back into the struct (ids, number, flags,
 * stamp) and what it left in the header table kvPhieuNhapXuat and the line table kvCT_NhapXuat.
 * Because LuuCT changes the voucher it is given, a test that needs the form as typed copies it
 * before saving. Refusals are checked by message and by row counts that must not move. The last
 * tests open two connections to one shared database and play two workstations that number vouchers
 * at the same moment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include <QTemporaryDir>

#include "core/activitylog.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/schema.h"
#include "stock_cash/numbering.h"

#include "stock_cash/cashlist.h"
#include "stock_cash/cashvoucher.h"
#include "stock_cash/stockvoucher.h"
#include "tests/shell/failtrigger.h"
#include "tests/stock_cash/stockfixture.h"
#include "tests/support/farclock.h"
#include "tests/support/testdb.h"

using stock_cash::kGoodsIssue;
using stock_cash::kGoodsReceipt;
using stock_cash::LinkedCashAction;
using stock_cash::StockVoucher;
namespace school = testing_support::school;

using testing_support::u;

namespace {

// Fixture for the single-connection tests. The two counters take in the whole table, with no
// filter by voucher, so the expected figures rest on a test starting with no stock vouchers and
// knowing each one it saves.
class StockVoucherSave : public stock_test::StockTest
{
protected:
    qlonglong headers() { return count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat")); }
    qlonglong lines() { return count(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat")); }
    // The header's stamp as the list reads it.
    core::RowStamp headStamp(qint64 id)
    {
        // Reads the stamp as it is at the moment of the call. A test that plays a stale reader has
        // to keep the result before another write touches the row.
        return core::currentStamp(db(), QStringLiteral("kvPhieuNhapXuat"), {{QStringLiteral("ID"), id}}).value();
    }
    // Puts a cash voucher straight into its table without going through LuuThuChi. The tie to the
    // goods voucher is idNX, which holds the header's ID, and Thu = 0 makes it a payment, which is
    // why a refused delete calls it "Phiếu chi C1". The number is C1 on each call, so two rows in
    // one test differ by amount and idNX.
    void cashFor(qint64 stockId, double amount)
    {
        insert(QStringLiteral("kvPhieuThuChi"), {{QStringLiteral("soct"), QStringLiteral("C1")},
                                                 {QStringLiteral("Thu"), 0},
                                                 {QStringLiteral("SoTien"), amount},
                                                 {QStringLiteral("idNX"), stockId}});
    }
};

// The checks run in a fixed order and the first that fails gives the message. Several cases
// therefore carry more than one fault, and the message expected is that of the earlier check.
TEST_P(StockVoucherSave, ChecksRefuseInOrderAndWriteNothing)
{
    // These two vouchers occupy one receipt number and one issue number. Each has one line, which
    // is where the 2 and 2 expected after each refusal come from.
    const qint64 receipt = save(voucher(kGoodsReceipt, QStringLiteral("N03/1"), QDate(2025, 3, 2), {line(QStringLiteral("VU01"), 1, 80000)}));
    save(voucher(kGoodsIssue, QStringLiteral("X03/1"), QDate(2025, 3, 2), {line(QStringLiteral("VU01"), 1, 100000)}));

    struct Case
    {
        const char *name;
        StockVoucher v;
        const char *message;
    };
    // Carries the id of the stored receipt, so it is a change of that voucher and not a new one.
    // The quantity goes from 1 to 2 so that a write slipping past the refusal would show in the
    // stored line.
    StockVoucher renumbered = voucher(kGoodsReceipt, QStringLiteral("X03/1"), QDate(2025, 3, 2), {line(QStringLiteral("VU01"), 2, 80000)});
    renumbered.id = receipt;
    // Read together the cases fix the order: lines present, number present, number unused, date
    // valid. The first lacks lines, number and date and is refused for the lines; the third has a
    // used number and no date and is refused for the number. A number of two blanks counts as
    // missing. A receipt may not take an issue's number nor the reverse, so the two kinds share
    // one set of numbers.
    const Case cases[] = {
        {"no line comes first", voucher(kGoodsReceipt, QString(), QDate(), {}), "Chưa có hàng hóa, không lưu được"},
        {"no number before a bad date", voucher(kGoodsReceipt, QStringLiteral("  "), QDate(), {line(QStringLiteral("VU01"), 1, 1)}),
         "Thiếu số chứng từ nhập kho"},
        {"a receipt's number", voucher(kGoodsIssue, QStringLiteral("N03/1"), QDate(), {line(QStringLiteral("VU01"), 1, 1)}),
         "Số chứng từ này đã có"},
        {"an issue's number", voucher(kGoodsReceipt, QStringLiteral("X03/1"), QDate(2025, 3, 5), {line(QStringLiteral("VU02"), 1, 1)}),
         "Số chứng từ này đã có"},
        {"a saved voucher renumbered to a number in use", renumbered, "Số chứng từ này đã có"},
        {"no date", voucher(kGoodsReceipt, QStringLiteral("N03/2"), QDate(), {line(QStringLiteral("VU01"), 1, 1)}),
         "Nhập sai ngày chứng từ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases are const while LuuCT changes its argument, so a copy is what gets saved.
        StockVoucher v = c.v;
        const core::Status saved = stock_cash::LuuCT(db(), v, school::staffCashier);
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error().code, stock_cash::kStockCheckFailed);
        EXPECT_EQ(saved.error().message, u(c.message));
        EXPECT_EQ(headers(), 2);
        EXPECT_EQ(lines(), 2);
    }
    // The line of the renumbered receipt still has its first quantity, so the refusal came before
    // the lines were touched and not just before the header.
    EXPECT_EQ(count(QStringLiteral("SELECT soluong FROM kvCT_NhapXuat WHERE maphieu = :id"), {{QStringLiteral(":id"), receipt}}), 1);
}

// The first save writes the new ids into v and its lines; the second finds its rows through those
// ids and updates them instead of adding more.
TEST_P(StockVoucherSave, SavingAgainRewritesTheSameRows)
{
    // VU01 stands on two lines with different prices, so an item code cannot identify a line. The
    // ids have to keep the first and third lines apart.
    StockVoucher v = voucher(kGoodsReceipt, QStringLiteral("N03/1"), QDate(2025, 3, 2),
                             {line(QStringLiteral("VU01"), 1, 80000, 80000, u("cỡ M")), line(QStringLiteral("VU02"), 2, 90000, 90000),
                              line(QStringLiteral("VU01"), 3, 81000, 80000)});
    ASSERT_TRUE(stock_cash::LuuCT(db(), v, school::staffCashier).ok());
    ASSERT_GT(v.id, 0);
    QList<qint64> ids;
    for (const auto &l : v.lines)
        ids << l.id;
    // A set drops duplicates, so a size of 3 means each line got an id of its own.
    EXPECT_EQ(QSet<qint64>(ids.cbegin(), ids.cend()).size(), 3);

    v.lines[0].quantity = 5;
    const qint64 firstId = v.id;
    ASSERT_TRUE(stock_cash::LuuCT(db(), v, school::staffAdmin).ok());
    EXPECT_EQ(v.id, firstId);
    EXPECT_EQ(headers(), 1);
    EXPECT_EQ(lines(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(v.lines[i].id, ids[i]) << i;

    // Loading has to give the lines back in the order they were saved, since they are compared
    // with ids by position.
    auto loaded = stock_cash::loadStockVoucher(db(), v.id);
    ASSERT_TRUE(loaded.ok());
    const StockVoucher &back = loaded.value();
    ASSERT_EQ(back.lines.size(), 3);
    // The first quantity is the 5 typed before the second save, while the other two are still
    // those of the first.
    const double qty[] = {5, 2, 3};
    const double price[] = {80000, 90000, 81000};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.lines[i].id, ids[i]);
        EXPECT_EQ(back.lines[i].quantity, qty[i]);
        EXPECT_EQ(back.lines[i].unitPrice, price[i]);
    }
    EXPECT_EQ(back.lines[0].note, u("cỡ M"));
    EXPECT_EQ(back.lines[1].itemName, u("Quần âu"));
    // The last saver becomes the author; the lines carry the header's number, kind and date.
    EXPECT_EQ(text(QStringLiteral("SELECT NhanVien FROM kvPhieuNhapXuat")), school::staffAdmin);
    // The lines are numbered from 1 in tt in their order on the voucher, and a receipt is stored
    // as loai 2. A count of 3 requires the copied fields to be right on each of the three lines.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat WHERE soct = 'N03/1' AND loai = 2 AND tt IN (1, 2, 3)")), 3);
}

// Desks whose clocks differ tell one time: on a server a new stock voucher, its lines and a new cash voucher are
// stamped with the server's time, not this desk's.
TEST_P(StockVoucherSave, NewVouchersOnAServerAreStampedWithTheServersTime)
{
    if (GetParam() != core::Engine::Postgres)
        GTEST_SKIP() << "the file has no clock of its own";
    testing_support::FarDeskClock clock(db());
    ASSERT_TRUE(clock.ok());
    // The queries passed in have no WHERE clause. That works because the test stores one voucher
    // with one line and one cash voucher, so each table read here has a single row.
    const auto when = [&](const QString &sql) {
        return db().scalar(sql).value().toDateTime();
    };
    // Taken before the first save, so both the stock stamps and the later cash stamp can be held
    // against the same earlier server time.
    const QDateTime before = clock.serverNow();
    StockVoucher v = voucher(kGoodsReceipt, QStringLiteral("N03/1"), QDate(2025, 3, 2),
                             {line(QStringLiteral("VU01"), 1, 80000, 80000)});
    ASSERT_TRUE(stock_cash::LuuCT(db(), v, school::staffCashier).ok());
    const QDateTime header = when(QStringLiteral("SELECT ngaysua FROM kvPhieuNhapXuat"));
    const QDateTime line = when(QStringLiteral("SELECT ngaysua FROM kvCT_NhapXuat"));
    EXPECT_TRUE(clock.fromServer(header, before)) << header.toString().toStdString();
    EXPECT_TRUE(clock.fromServer(line, before)) << line.toString().toStdString();

    // The cash voucher goes through its own save, LuuThuChi, so this half checks a second code
    // path for the same rule. The amount is given as typed, with blanks between the thousands.
    stock_cash::CashVoucherForm f;
    f.kind = stock_cash::kCashReceiptKind;
    f.book = QStringLiteral("KH01");
    f.number = QStringLiteral("1");
    f.date = QDate(2025, 3, 5);
    f.personKey = school::studentAnh;
    f.personText = u("Nguyễn Thị Ánh");
    f.itemKey = QStringLiteral("TH01");
    f.amountText = QStringLiteral("1 500 000");
    auto cash = stock_cash::LuuThuChi(db(), f, school::staffCashier);
    ASSERT_TRUE(cash.ok()) << cash.error().message.toStdString();
    const QDateTime cashStamp = when(QStringLiteral("SELECT ngaysua FROM kvPhieuThuChi"));
    EXPECT_TRUE(clock.fromServer(cashStamp, before)) << cashStamp.toString().toStdString();
}

TEST_P(StockVoucherSave, CostIsQuantityTimesTheRoundedUnitCostAndSurvivesAReload)
{
    // Average receipt prices 2.5 and 3.5 round half to even to 2 and 4.
    save(voucher(kGoodsReceipt, QStringLiteral("N01/1"), QDate(2025, 1, 2),
                 {line(QStringLiteral("VU01"), 2, 2), line(QStringLiteral("VU01"), 2, 3), line(QStringLiteral("VU02"), 1, 3.5)}));
    // VU01 came in as 2 at price 2 and 2 at price 3. The quantities are equal, so the mean is 2.5
    // whether or not it is weighted by quantity. The average itself is kept unrounded; rounding
    // happens in unitCostOf.
    auto averages = stock_cash::averageReceiptPrices(db());
    ASSERT_TRUE(averages.ok());
    EXPECT_DOUBLE_EQ(averages.value().value(QStringLiteral("VU01")), 2.5);
    // The 99 is the fallback price and must not appear, as the item has an average. VU01 is the
    // telling case for the rounding: 2.5 gives 2, where rounding half up would give 3.
    EXPECT_EQ(stock_cash::unitCostOf(averages.value(), QStringLiteral("VU01"), 99), 2);
    EXPECT_EQ(stock_cash::unitCostOf(averages.value(), QStringLiteral("VU02"), 99), 4);
    // An item never received takes the picker's price.
    EXPECT_EQ(stock_cash::unitCostOf(averages.value(), QStringLiteral("VU09"), 7.5), 8);

    // The last number of each line is the unit cost, kept apart from the selling price of 10.
    const qint64 issue = save(voucher(kGoodsIssue, QStringLiteral("X01/1"), QDate(2025, 1, 3),
                                      {line(QStringLiteral("VU01"), 1, 10, 2), line(QStringLiteral("VU02"), 3, 10, 4)}));
    const QString gtvon = QStringLiteral("SELECT GTVON FROM kvCT_NhapXuat WHERE maphieu = :id AND tt = :tt");
    // GTVON holds the cost of the whole line and not of one piece: 1 x 2 = 2 on the first line and
    // 3 x 4 = 12 on the second.
    EXPECT_EQ(count(gtvon, {{QStringLiteral(":id"), issue}, {QStringLiteral(":tt"), 1}}), 2);
    EXPECT_EQ(count(gtvon, {{QStringLiteral(":id"), issue}, {QStringLiteral(":tt"), 2}}), 12);

    auto loaded = stock_cash::loadStockVoucher(db(), issue);
    ASSERT_TRUE(loaded.ok());
    StockVoucher v = loaded.value();
    // The load has to return the unit cost 4 and not the stored line cost 12. If 12 came back as
    // the unit cost, the save below would store 3 x 12 = 36, and the cost would grow with each
    // reload and save.
    EXPECT_EQ(v.lines[1].unitCost, 4);
    ASSERT_TRUE(stock_cash::LuuCT(db(), v, school::staffCashier).ok());
    EXPECT_EQ(count(gtvon, {{QStringLiteral(":id"), issue}, {QStringLiteral(":tt"), 2}}), 12);
}

// With quantity 0 the line's cost is 0 x 83000 = 0, so the unit cost cannot be got back by
// dividing the line's cost by its quantity. It has to survive the reload all the same.
TEST_P(StockVoucherSave, ALineSavedWithQuantityZeroKeepsItsUnitCost)
{
    const qint64 issue = save(voucher(kGoodsIssue, QStringLiteral("X01/1"), QDate(2025, 1, 3),
                                      {line(QStringLiteral("VU01"), 0, 100000, 83000)}));
    auto loaded = stock_cash::loadStockVoucher(db(), issue);
    ASSERT_TRUE(loaded.ok());
    StockVoucher v = loaded.value();
    ASSERT_EQ(v.lines.size(), 1);
    EXPECT_EQ(v.lines[0].unitCost, 83000);
    // A quantity typed later must find the old unit cost again: 2 x 83000 = 166000.
    v.lines[0].quantity = 2;
    ASSERT_TRUE(stock_cash::LuuCT(db(), v, school::staffCashier).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT GTVON FROM kvCT_NhapXuat WHERE maphieu = :id"), {{QStringLiteral(":id"), issue}}),
              166000);
}

// The proposed flag decides what happens when a number is already in use. Without it the number is
// taken as the user's own and the save is refused; with it the save moves on to the next free
// number.
TEST_P(StockVoucherSave, AProposedNumberTakenMeanwhileMovesOnATypedOneIsRefused)
{
    save(voucher(kGoodsReceipt, QStringLiteral("N03/1"), QDate(2025, 3, 2), {line(QStringLiteral("VU01"), 1, 80000)}));
    StockVoucher typed = voucher(kGoodsReceipt, QStringLiteral("N03/1"), QDate(2025, 3, 4), {line(QStringLiteral("VU02"), 1, 1)});
    const core::Status refused = stock_cash::LuuCT(db(), typed, school::staffCashier);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, u("Số chứng từ này đã có"));

    // Only the flag differs from the refused voucher, so the different outcome can come from
    // nothing else.
    StockVoucher proposed = typed;
    proposed.proposed = true;
    ASSERT_TRUE(stock_cash::LuuCT(db(), proposed, school::staffCashier).ok());
    // N03/1 is in use, so the next number of the same month's series is taken and written back
    // into the struct.
    EXPECT_EQ(proposed.number, QStringLiteral("N03/2"));
    // Once stored, the number belongs to the voucher. Clearing the flag keeps a later save from
    // treating it as a mere proposal.
    EXPECT_FALSE(proposed.proposed);
    EXPECT_EQ(headers(), 2);
}

// The draft key makes a save repeatable: a second save with the same key and the same content
// reports success and gives back the stored voucher, but writes nothing.
TEST_P(StockVoucherSave, ADraftSavedAgainAfterItsAnswerWasLostIsStoredOnce)
{
    const qint64 edited = save(voucher(kGoodsReceipt, QStringLiteral("N03/1"), QDate(2025, 3, 2),
                                       {line(QStringLiteral("VU01"), 1, 80000)}));
    auto loaded = stock_cash::loadStockVoucher(db(), edited);
    ASSERT_TRUE(loaded.ok());
    // Stands for a window that opened a saved voucher, changed one line and added another. It
    // carries the id and the stamp as read at this point.
    StockVoucher edit = loaded.value();
    edit.lines[0].quantity = 4;
    edit.lines << line(QStringLiteral("VU02"), 2, 90000);
    StockVoucher proposed = voucher(kGoodsReceipt, QStringLiteral("N03/2"), QDate(2025, 3, 3),
                                    {line(QStringLiteral("VU01"), 3, 80000), line(QStringLiteral("VU02"), 1, 90000)});
    proposed.proposed = true;
    const StockVoucher typed = voucher(kGoodsIssue, QStringLiteral("X03/7"), QDate(2025, 3, 4),
                                       {line(QStringLiteral("VU01"), 1, 100000, 80000)});
    const struct
    {
        const char *name;
        StockVoucher v;
        const char *number;
        int lines;
    } cases[] = {
        {"a new voucher under its proposed number", proposed, "N03/2", 2},
        {"a new voucher under a typed number", typed, "X03/7", 1},
        {"a change of a saved voucher", edit, "N03/1", 2},
    };
    core::ActivityLog log(db());
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first save was stored, but the window never heard so and keeps the form as typed, with its key.
        StockVoucher form = c.v;
        // Both saves within a case share the key, and each case has its own, so a repeat is
        // recognised only against the save it repeats.
        form.draftKey = QStringLiteral("draft-%1").arg(++n);
        // Saving a copy leaves form without the ids and stamp of this save, as a window would be
        // that never received the answer.
        StockVoucher first = form;
        ASSERT_TRUE(stock_cash::LuuCT(db(), first, school::staffCashier, &log, QStringLiteral("luu phieu")).ok());
        EXPECT_FALSE(first.storedBefore);
        // Taken between the two saves: headers, lines, log rows and the header's row version. The
        // version would betray an update that leaves the three counts as they were.
        const qlonglong before[] = {headers(), lines(), count(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat")),
                                    count(QStringLiteral("SELECT rowver FROM kvPhieuNhapXuat WHERE ID = :id"),
                                          {{QStringLiteral(":id"), first.id}})};

        // Starts from form again, so a new voucher comes without an id and the edited one with a
        // stamp that the first save has already made stale. The key has to be recognised before
        // that stamp can turn the repeat into a refusal.
        StockVoucher again = form;
        const core::Status saved = stock_cash::LuuCT(db(), again, school::staffCashier, &log, QStringLiteral("luu phieu"));
        ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
        EXPECT_TRUE(again.storedBefore);
        EXPECT_EQ(again.id, first.id);
        EXPECT_EQ(again.number, QString::fromLatin1(c.number));
        EXPECT_EQ(again.lines.size(), c.lines);
        // The repeat hands back the stamp of the stored voucher, so the window holds the same
        // version as if it had heard the first answer.
        EXPECT_EQ(again.stored.stamp.version, first.stored.stamp.version);
        const qlonglong after[] = {headers(), lines(), count(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat")),
                                   count(QStringLiteral("SELECT rowver FROM kvPhieuNhapXuat WHERE ID = :id"),
                                         {{QStringLiteral(":id"), first.id}})};
        // The log count is part of the comparison: a repeated save must not add a second log line
        // either.
        EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(after)));
    }
    EXPECT_EQ(stock_cash::storedStockBeforeText(kGoodsIssue, QStringLiteral("X03/7")),
              u("Phiếu xuất kho này đã được lưu với số X03/7 ở lần lưu trước, nên không lưu thêm lần nữa."));
}

// A draft changed after its first save was stored unheard: the save again writes nothing and says, line by line,
// what the stored voucher holds beside the form; rebased on the stored voucher, the form's difference is saved as a
// change of it, and the voucher then holds exactly the form's lines, once.
TEST_P(StockVoucherSave, ADraftChangedAfterItsLostAnswerWritesNothingAndItsDifferenceIsSavedAsAChange)
{
    // Each case names the first difference expected. It is placed by line number, and each side is
    // written as item, quantity and price; "(không có)" stands on the side that has no such line.
    // The lambdas capture nothing, which lets them convert to the plain function pointer.
    const struct
    {
        const char *name;
        void (*edit)(StockVoucher &);
        const char *what;
        const char *stored;
        const char *typed;
    } cases[] = {
        {"a line added", [](StockVoucher &v) { v.lines << line(QStringLiteral("VU02"), 2, 90000); }, "Dòng 3",
         "(không có)", "Quần âu 2 x 90 000"},
        {"a quantity typed", [](StockVoucher &v) { v.lines[0].quantity = 5; }, "Dòng 1", "Áo sơ mi 3 x 80 000",
         "Áo sơ mi 5 x 80 000"},
        {"a line removed", [](StockVoucher &v) { v.lines.removeLast(); }, "Dòng 2", "Quần âu 1 x 90 000",
         "(không có)"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case saves N03/1 anew and counts whole tables, so the rows of the case before have
        // to go first.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM kvCT_NhapXuat")).ok());
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM kvPhieuNhapXuat")).ok());
        StockVoucher form = voucher(kGoodsReceipt, QStringLiteral("N03/1"), QDate(2025, 3, 3),
                                    {line(QStringLiteral("VU01"), 3, 80000), line(QStringLiteral("VU02"), 1, 90000)});
        form.proposed = true;
        form.draftKey = QStringLiteral("changed-%1").arg(++n);
        StockVoucher first = form;
        ASSERT_TRUE(stock_cash::LuuCT(db(), first, school::staffCashier).ok());
        // Kept so the later check can show that the refused repeat did not even touch the header
        // row.
        const qint64 version = headStamp(first.id).version;

        // The form is changed after its copy was stored. It still has no id, because it never
        // heard of that save, and it keeps the old key.
        c.edit(form);
        StockVoucher again = form;
        const core::Status saved = stock_cash::LuuCT(db(), again, school::staffCashier);
        // The status is ok although nothing was written. A caller has to ask storedDiffers() as
        // well before telling the user that the form is saved.
        ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
        EXPECT_TRUE(again.storedDiffers());
        // The stored voucher's id comes back in storedDraftId while id stays 0, so the form is not
        // mistaken for a saved voucher and its lines stay as typed.
        EXPECT_EQ(again.storedDraftId, first.id);
        EXPECT_EQ(again.id, 0);
        EXPECT_EQ(again.lines.size(), form.lines.size());
        ASSERT_GE(again.differences.size(), 1);
        EXPECT_EQ(again.differences.first().what, u(c.what));
        EXPECT_EQ(again.differences.first().stored, u(c.stored));
        EXPECT_EQ(again.differences.first().form, u(c.typed));
        // The total closes the list because each edit changes it. Stored it is 3 x 80000 + 90000 =
        // 330000; the forms come to 510000 with the added line, 490000 with quantity 5 and 240000
        // with the second line removed.
        EXPECT_EQ(again.differences.last().what, u("Tổng tiền"));
        EXPECT_EQ(headStamp(first.id).version, version);
        EXPECT_EQ(headers(), 1);
        EXPECT_EQ(lines(), 2);

        auto stored = stock_cash::loadStockVoucher(db(), first.id);
        ASSERT_TRUE(stored.ok());
        // Starts from the form as typed. rebaseOnStored ties it to the stored voucher, which is
        // what turns the next save into a change of that voucher instead of a new one.
        StockVoucher change = form;
        stock_cash::rebaseOnStored(change, stored.value());
        // A new key, because this save differs from the one stored under the old key. It must be
        // carried out, and storedBefore must therefore come out false.
        change.draftKey = QStringLiteral("change-%1").arg(n);
        const core::Status changed = stock_cash::LuuCT(db(), change, school::staffCashier);
        ASSERT_TRUE(changed.ok()) << changed.error().message.toStdString();
        EXPECT_FALSE(change.storedBefore);
        EXPECT_EQ(change.id, first.id);
        EXPECT_EQ(headers(), 1);
        auto now = stock_cash::loadStockVoucher(db(), first.id);
        ASSERT_TRUE(now.ok());
        // The form still came with a proposed number, yet the voucher keeps N03/1: its own number
        // does not count as taken by another.
        EXPECT_EQ(now.value().number, QStringLiteral("N03/1"));
        ASSERT_EQ(now.value().lines.size(), form.lines.size());
        // Compared by position against the form, so a line left over from the stored voucher or
        // one written twice would show here or in the size check above.
        for (qsizetype i = 0; i < form.lines.size(); ++i) {
            EXPECT_EQ(now.value().lines.at(i).itemCode, form.lines.at(i).itemCode);
            EXPECT_EQ(now.value().lines.at(i).quantity, form.lines.at(i).quantity);
        }
        EXPECT_DOUBLE_EQ(now.value().total(), form.total());
    }
}

// Text that the database could not hold and amounts outside the allowed range are refused with the
// check's own error code and a message naming the field or line, not with a database error.
TEST_P(StockVoucherSave, TextsAndNumbersAreCheckedBeforeAnythingIsWritten)
{
    struct Case
    {
        const char *name;
        std::function<void(StockVoucher &)> edit;
        QString message;
    };
    // The long note has 256 characters, one over the limit of 255. U+DC00 is half of a surrogate
    // pair and stands for no character on its own. 1e300 is a finite number but far beyond the
    // range accepted, while NaN is no number at all, so the two reach the same message by
    // different ways.
    const Case cases[] = {
        {"a NUL in the note", [](StockVoucher &v) { v.description = QStringLiteral("a") + QChar(0); },
         u("Thông tin <<Ghi chú>> có ký tự không hợp lệ (U+0000).")},
        {"a line note too long", [](StockVoucher &v) { v.lines[0].note = QString(256, QLatin1Char('x')); },
         u("Thông tin <<Ghi chú>> tại dòng: 1 dài quá 255 ký tự.")},
        {"a lone surrogate in the number", [](StockVoucher &v) { v.number = QStringLiteral("N") + QChar(0xDC00); },
         u("Thông tin <<Số CT>> có ký tự không hợp lệ (U+DC00).")},
        // The number is looked up among the saved ones: the text is checked before it reaches the database.
        {"a NUL in the number", [](StockVoucher &v) { v.number = QStringLiteral("N03/") + QChar(0); },
         u("Thông tin <<Số CT>> có ký tự không hợp lệ (U+0000).")},
        {"a quantity beyond any amount", [](StockVoucher &v) { v.lines[0].quantity = 1e300; },
         u("Số lượng hoặc đơn giá tại dòng: 1 không hợp lệ.")},
        {"a price that is no number", [](StockVoucher &v) { v.lines[0].unitPrice = std::nan(""); },
         u("Số lượng hoặc đơn giá tại dòng: 1 không hợp lệ.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Valid before the edit, so the message can only come from the one thing the case breaks.
        StockVoucher v = voucher(kGoodsReceipt, QStringLiteral("N03/1"), QDate(2025, 3, 2), {line(QStringLiteral("VU01"), 1, 1)});
        c.edit(v);
        const core::Status saved = stock_cash::LuuCT(db(), v, school::staffCashier);
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error().code, stock_cash::kStockCheckFailed);
        EXPECT_EQ(saved.error().message, c.message);
    }
    // Counted once after the loop: a write by any of the cases would still be there.
    EXPECT_EQ(headers(), 0);
    EXPECT_EQ(lines(), 0);
}

// A save is one transaction over header, lines and log line. It is broken at two different points,
// and the same struct is then saved again.
TEST_P(StockVoucherSave, AFailureHalfWayLeavesNothingAndARetryWritesOneVoucher)
{
    StockVoucher v = voucher(kGoodsReceipt, QStringLiteral("N03/1"), QDate(2025, 3, 2),
                             {line(QStringLiteral("VU01"), 1, 80000), line(QStringLiteral("VU02"), 1, 90000)});
    // The header goes in, the lines cannot.
    run(QStringLiteral("ALTER TABLE kvCT_NhapXuat RENAME TO kvCT_NhapXuat_away"));
    // The table is missing under its name, so inserting the lines fails after the header was
    // written, and the header has to be rolled back with them.
    EXPECT_FALSE(stock_cash::LuuCT(db(), v, school::staffCashier).ok());
    run(QStringLiteral("ALTER TABLE kvCT_NhapXuat_away RENAME TO kvCT_NhapXuat"));
    EXPECT_EQ(headers(), 0);
    // The ids in the struct must fall back to 0 as well. If v kept the id of the rolled-back
    // header, the retry would be taken for a change of a voucher that does not exist.
    EXPECT_EQ(v.id, 0);
    EXPECT_EQ(v.lines[0].id, 0);

    // Everything is written but the log line.
    core::ActivityLog log(db());
    // The trigger fires just for log texts beginning with "luu ", which the text passed to the
    // next save does, so the failure comes at the log line.
    ASSERT_TRUE(shell_test::addFailingTrigger(db(), QStringLiteral("udeGiamSat"), QStringLiteral("INSERT"),
                                              QStringLiteral("NEW.NoiDung LIKE 'luu %'"))
                    .ok());
    // A voucher whose log line cannot be written is not kept either, since both belong to the same
    // transaction.
    EXPECT_FALSE(stock_cash::LuuCT(db(), v, school::staffCashier, &log, QStringLiteral("luu Phiếu nhập")).ok());
    EXPECT_EQ(headers(), 0);
    EXPECT_EQ(v.id, 0);
    // PostgreSQL ties a trigger name to its table and needs the table in the statement; SQLite
    // takes the name alone. The trigger has to go before the retry, or that would fail as well.
    run(db().engine() == core::Engine::Sqlite ? QStringLiteral("DROP TRIGGER fail_udegiamsat_insert")
                                              : QStringLiteral("DROP TRIGGER fail_udegiamsat_insert ON udeGiamSat"));

    ASSERT_TRUE(stock_cash::LuuCT(db(), v, school::staffCashier, &log, QStringLiteral("luu Phiếu nhập")).ok());
    EXPECT_EQ(headers(), 1);
    EXPECT_EQ(lines(), 2);
    // One log line after two attempts: the failed attempt left no trace in the log.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat WHERE NoiDung LIKE 'luu %'")), 1);
}

TEST_P(StockVoucherSave, RemovedLinesGoWithTheSaveAndTheLastOneTakesTheVoucher)
{
    StockVoucher v = voucher(kGoodsReceipt, QStringLiteral("N03/1"), QDate(2025, 3, 2),
                             {line(QStringLiteral("VU01"), 1, 80000), line(QStringLiteral("VU02"), 1, 90000)});
    ASSERT_TRUE(stock_cash::LuuCT(db(), v, school::staffCashier).ok());
    cashFor(v.id, 170000);

    // Taking a line off the form does not delete its row. The id is noted in removedLineIds, and
    // the next save deletes the rows noted there.
    v.removedLineIds << v.lines.takeFirst().id;
    EXPECT_EQ(lines(), 2) << "nothing goes before the save";
    ASSERT_TRUE(stock_cash::LuuCT(db(), v, school::staffCashier).ok());
    EXPECT_EQ(lines(), 1);
    // The save empties the list, so the following save does not try to delete the same row again.
    EXPECT_TRUE(v.removedLineIds.isEmpty());

    // A new voucher without lines is refused, but a saved one whose last line is removed may be
    // saved: it is then deleted, header included.
    v.removedLineIds << v.lines.takeFirst().id;
    ASSERT_TRUE(stock_cash::LuuCT(db(), v, school::staffCashier).ok());
    // The id returns to 0, so the struct no longer points to the header that has just gone.
    EXPECT_EQ(v.id, 0);
    EXPECT_EQ(headers(), 0);
    EXPECT_EQ(lines(), 0);
    // The cash voucher stays, pointing to no voucher.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi WHERE idNX = 0")), 1);
}

// Plays two workstations that read the same voucher. The stamp read with the header guards the
// whole voucher, so a stale reader is refused even when it changes a line the other one did not
// touch.
TEST_P(StockVoucherSave, ASavedVoucherIsOneRecordOnlyItsChangedLinesAreWrittenAndAChangeSinceItWasReadRefusesTheSave)
{
    // The clock stands still so that the time quoted in the refusal, 09:15:00 04/03/2025, can be
    // written out in full.
    const core::ClockOverride clock(QDateTime(QDate(2025, 3, 4), QTime(9, 15, 0)), core::ClockMode::Stands);
    StockVoucher v = voucher(kGoodsReceipt, QStringLiteral("N03/1"), QDate(2025, 3, 2),
                             {line(QStringLiteral("VU01"), 1, 80000), line(QStringLiteral("VU02"), 1, 90000),
                              line(QStringLiteral("VU01"), 2, 81000)});
    ASSERT_TRUE(stock_cash::LuuCT(db(), v, school::staffCashier).ok());
    auto read = stock_cash::loadStockVoucher(db(), v.id);
    ASSERT_TRUE(read.ok());
    // Two copies of one read carry the same stamp. The save of there makes the stamp in here
    // stale.
    StockVoucher here = read.value();
    StockVoucher there = read.value();
    const core::Params id {{QStringLiteral(":id"), v.id}};

    // One line changed: the header counts the save, the other lines are not written.
    there.lines[0].quantity = 5;
    ASSERT_TRUE(stock_cash::LuuCT(db(), there, school::staffAdmin).ok());
    // A fresh row has version 0, so 1 means the header was written once more. The sum over the
    // three lines is also 1, hence just one of them was written.
    EXPECT_EQ(count(QStringLiteral("SELECT rowver FROM kvPhieuNhapXuat WHERE ID = :id"), id), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(rowver) FROM kvCT_NhapXuat WHERE maphieu = :id"), id), 1);
    // Saved, it saves again; a new number is copied into every line.
    there.number = QStringLiteral("N03/7");
    ASSERT_TRUE(stock_cash::LuuCT(db(), there, school::staffAdmin).ok());
    // Here the number changed and no line did, yet the three lines are written, because each holds
    // a copy of the number.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat WHERE maphieu = :id AND soct = 'N03/7'"), id), 3);

    // The other one read before: another line changed, or a line removed, is refused whole.
    here.lines[1].quantity = 9;
    core::Status refused = stock_cash::LuuCT(db(), here, school::staffCashier);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
    // The message gives the number this workstation read, N03/1, although the stored voucher is
    // N03/7 by now. Who and when come from the last save.
    EXPECT_EQ(refused.error().message, u("Phiếu nhập kho N03/1 đã được Quản Trị Viên (2010001) sửa lúc 09:15:00 04/03/2025 sau"
                                         " khi máy này đọc dữ liệu, nên chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình."));
    // The edits pile up in here from one attempt to the next, as on a screen that keeps what was
    // typed: first a changed line, now a removed one as well.
    here.removedLineIds << here.lines.takeLast().id;
    refused = stock_cash::LuuCT(db(), here, school::staffCashier);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
    // Removing the last lines would delete the voucher. That way out is guarded by the same stamp
    // and has to be refused too.
    here.lines.clear();
    here.removedLineIds = {v.lines[0].id, v.lines[1].id, v.lines[2].id};
    refused = stock_cash::LuuCT(db(), here, school::staffCashier);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat WHERE maphieu = :id AND soluong = 9"), id), 0);
    EXPECT_EQ(lines(), 3);
    // The author is still the one who saved last with success; the three refused attempts did not
    // replace it.
    EXPECT_EQ(text(QStringLiteral("SELECT NhanVien FROM kvPhieuNhapXuat")), school::staffAdmin);

    // Deleted meanwhile: said so, nothing written.
    ASSERT_TRUE(stock_cash::deleteStockVoucher(db(), v.id, headStamp(v.id), LinkedCashAction::Unlink).ok());
    there.lines[0].quantity = 6;
    refused = stock_cash::LuuCT(db(), there, school::staffAdmin);
    ASSERT_FALSE(refused.ok());
    // A vanished voucher gets a sentence of its own, distinct from that for a changed one.
    EXPECT_TRUE(refused.error().message.startsWith(u("Phiếu nhập kho N03/7 đã bị xoá trên máy khác"))) << refused.error().message.toStdString();
    EXPECT_EQ(headers(), 0);
}

// The list deletes a voucher as it read it, and its cash voucher as the question read it: either saved since on
// another workstation keeps both, and the refusal names it, who and when. A cash voucher that goes with its goods
// voucher writes the cash list's log line in the delete's transaction.
TEST_P(StockVoucherSave, ADeleteOfAVoucherOrItsCashVoucherChangedSinceDeletesNothing)
{
    // Fixes the 09:40:00 that both refusals quote.
    const core::ClockOverride clock(QDateTime(QDate(2025, 3, 4), QTime(9, 40, 0)), core::ClockMode::Stands);
    const qint64 id = save(voucher(kGoodsReceipt, QStringLiteral("N03/1"), QDate(2025, 3, 2),
                                   {line(QStringLiteral("VU01"), 1, 80000), line(QStringLiteral("VU02"), 1, 90000)}));
    cashFor(id, 170000);
    core::ActivityLog log(db());
    const QString cashLine = QStringLiteral("SELECT COUNT(*) FROM udeGiamSat WHERE NoiDung = 'xoa chung tu thu chi'");

    // Each case changes one of the two rows, so each stamp is shown to be checked by itself.
    struct Case
    {
        const char *name;
        const char *table;      // the row another workstation saves after the list and the question read them
        const char *refusal;
    };
    const Case cases[] = {
        {"the goods voucher", "kvPhieuNhapXuat",
         "Phiếu nhập kho N03/1 đã được Quản Trị Viên (2010001) sửa lúc 09:40:00 04/03/2025 sau khi máy này đọc dữ liệu,"
         " nên chưa xoá gì."},
        {"its cash voucher", "kvPhieuThuChi",
         "Phiếu chi C1 đã được Quản Trị Viên (2010001) sửa lúc 09:40:00 04/03/2025 sau khi máy này đọc dữ liệu,"
         " nên chưa xoá gì."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both stamps are read again on each pass, before the other workstation's edit. Otherwise
        // the edit of the first pass would still refuse the second, and for the wrong row.
        const core::RowStamp listed = headStamp(id);
        auto cash = stock_cash::linkedCashVoucher(db(), id);
        ASSERT_TRUE(cash.ok());
        ASSERT_GT(cash.value().id, 0);
        const QString table = QString::fromLatin1(c.table);
        const qint64 row = table == QLatin1String("kvPhieuThuChi") ? cash.value().id : id;
        // Plays the other workstation: the update goes through with the row's current stamp, which
        // outdates the one held in listed or cash. Both tables have ID and diengiai, so one
        // statement serves both cases.
        auto edited = core::updateIfUnchanged(db(), table, {{QStringLiteral("ID"), row}},
                                              {{QStringLiteral("diengiai"), u("sửa")}},
                                              core::currentStamp(db(), table, {{QStringLiteral("ID"), row}}).value(),
                                              school::staffAdmin);
        ASSERT_TRUE(edited.ok() && edited.value());
        const core::Status refused =
            stock_cash::deleteStockVoucher(db(), id, listed, LinkedCashAction::Delete, cash.value(), &log);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
        EXPECT_EQ(refused.error().message, u(c.refusal));
        EXPECT_EQ(headers(), 1);
        EXPECT_EQ(lines(), 2);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi WHERE idNX = :id"), {{QStringLiteral(":id"), id}}), 1);
        // The cash list's log line would claim a deletion that did not happen, so it must be
        // missing after a refusal.
        EXPECT_EQ(count(cashLine), 0);
    }

    // Read again: the voucher, its lines and its cash voucher go, with the cash voucher's log line.
    const core::Status done = stock_cash::deleteStockVoucher(db(), id, headStamp(id), LinkedCashAction::Delete,
                                                             stock_cash::linkedCashVoucher(db(), id).value(), &log);
    ASSERT_TRUE(done.ok()) << done.error().message.toStdString();
    EXPECT_EQ(headers(), 0);
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")), 0);
    EXPECT_EQ(count(cashLine), 1);
}

// Three vouchers show the ways a delete treats a linked cash voucher: unlinked for the first,
// deleted with the second, while the third stays as a control.
TEST_P(StockVoucherSave, DeleteTakesLinesAndDealsWithTheCashVoucher)
{
    const qint64 first = save(voucher(kGoodsReceipt, QStringLiteral("N03/1"), QDate(2025, 3, 2),
                                      {line(QStringLiteral("VU01"), 1, 80000), line(QStringLiteral("VU02"), 1, 90000)}));
    const qint64 second = save(voucher(kGoodsReceipt, QStringLiteral("N03/2"), QDate(2025, 3, 2), {line(QStringLiteral("VU01"), 1, 80000)}));
    const qint64 third = save(voucher(kGoodsIssue, QStringLiteral("X03/1"), QDate(2025, 3, 2), {line(QStringLiteral("VU01"), 1, 80000)}));
    cashFor(first, 100);
    cashFor(second, 200);

    ASSERT_TRUE(stock_cash::deleteStockVoucher(db(), first, headStamp(first), LinkedCashAction::Unlink).ok());
    // Deleting the cash voucher too needs it handed over as it was read, since its stamp is
    // checked as well. Unlinking, as above, is called without it.
    ASSERT_TRUE(stock_cash::deleteStockVoucher(db(), second, headStamp(second), LinkedCashAction::Delete,
                                                stock_cash::linkedCashVoucher(db(), second).value()).ok());
    EXPECT_EQ(headers(), 1);
    // Just the third voucher's line may remain, so the lines of both deleted vouchers are gone.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat WHERE maphieu <> :id"), {{QStringLiteral(":id"), third}}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")), 1);
    // The survivor is the one of amount 100, which belonged to the first voucher. Its idNX is set
    // to 0 and no longer holds the deleted ID.
    EXPECT_EQ(count(QStringLiteral("SELECT SoTien FROM kvPhieuThuChi WHERE idNX = 0")), 100);

    auto cash = stock_cash::linkedCashVoucher(db(), third);
    ASSERT_TRUE(cash.ok());
    // Having no linked cash voucher is not an error: the call succeeds and an id of 0 says there
    // is none.
    EXPECT_EQ(cash.value().id, 0);
}

TEST_P(StockVoucherSave, TheStaffChoiceListsStockVoucherCreatorsThenTheCurrentUser)
{
    StockVoucher v = voucher(kGoodsReceipt, QStringLiteral("N03/1"), QDate(2025, 3, 2),
                             {line(QStringLiteral("VU01"), 1, 80000, 80000)});
    ASSERT_TRUE(stock_cash::LuuCT(db(), v, school::staffCashier).ok());
    // A cash voucher's creator is no stock voucher creator.
    insert(QStringLiteral("kvPhieuThuChi"), {{QStringLiteral("soct"), QStringLiteral("C1")},
                                             {QStringLiteral("Thu"), 0},
                                             {QStringLiteral("NhanVien"), school::staffTeacher}});
    // The list holds the one creator. A current user who is already in it is not added again, even
    // when the code differs in case; someone else is added, which makes 2; an empty code adds
    // nobody.
    const struct
    {
        const char *name;
        QString me;
        int size;
    } cases[] = {
        {"creator", school::staffCashier, 1},
        {"creator in other case", school::staffCashier.toLower(), 1},
        {"someone else", school::staffAdmin, 2},
        {"nobody signed in", QString(), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto staff = stock_cash::loadStockStaff(db(), c.me, QStringLiteral("Me"));
        ASSERT_TRUE(staff.ok());
        ASSERT_EQ(staff.value().size(), c.size);
        // The first entry keeps the code as stored, also when the current user's code was given in
        // lower case.
        EXPECT_EQ(staff.value().first().code, school::staffCashier);
        if (c.size == 2) {
            EXPECT_EQ(staff.value().last().code, c.me);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StockVoucherSave, ::testing::ValuesIn(testing_support::testEngines()));

// Storekeepers on several workstations save vouchers of one month, each with the number proposed when the
// window opened. (Four saving at once, and a writer killed mid-save, are tamivo_money_tests' MoneyFourWriters and
// MoneyKilledWriter.)
class StockConcurrency : public ::testing::TestWithParam<core::Engine>
{
};

// A save that finds another workstation numbering a stock voucher waits for it as for any lock: told while it
// waits, given up on at the lock wait's limit with its sentence, nothing written; saved once the other is done.
TEST_P(StockConcurrency, ASaveWaitsForAnotherWorkstationsNumberingAsALockWait)
{
    if (GetParam() != core::Engine::Postgres)
        GTEST_SKIP() << "SQLite's writers wait for the file's one write lock";
    stock_test::SharedDatabase shared;
    ASSERT_TRUE(shared.open(GetParam()));
    // Two connections under different names, opened with the same settings, stand for the two
    // workstations.
    core::Database here(QStringLiteral("stock_here"));
    core::Database there(QStringLiteral("stock_there"));
    ASSERT_TRUE(here.open(shared.settings).ok() && there.open(shared.settings).ok());
    core::TimeLimits limits;
    // Kept short because the test sits through the whole wait: the lock is not released until the
    // block below ends.
    limits.lockWaitMs = 1500;
    here.setTimeLimits(limits);
    QList<bool> told;
    // The listener is called with true when a wait begins and with false when it ends, so told
    // records the waits in order.
    here.setLockWaitListener([&](bool waiting) { told << waiting; });
    StockVoucher mine;
    mine.kind = kGoodsReceipt;
    mine.number = QStringLiteral("N03/1");
    mine.date = QDate(2025, 3, 4);
    mine.lines = {{0, QStringLiteral("VU01"), {}, {}, 2, 80000, 80000, {}}};
    {
        // The lock lasts as long as this transaction, which is never committed and ends with the
        // block. The save below therefore cannot get it before its limit.
        core::Transaction theirs(there);
        ASSERT_TRUE(theirs.started().ok());
        ASSERT_TRUE(stock_cash::lockStockNumbers(there).ok());
        const core::Status refused = stock_cash::LuuCT(here, mine, school::staffCashier);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().message, core::lockWaitMessage());
        // One wait, begun and ended. The closing false matters, because a window showing that it
        // waits relies on it to stop.
        EXPECT_EQ(told, (QList<bool> {true, false}));
        EXPECT_EQ(there.scalar(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat")).value().toInt(), 0);
    }
    // Drops the signals of the first attempt, so the check below judges the second save alone.
    told.clear();
    // The refused save left mine fit to be saved again as it is.
    ASSERT_TRUE(stock_cash::LuuCT(here, mine, school::staffCashier).ok());
    // The server's locks are the database's: a test saving stock vouchers in another schema at the same moment
    // may keep it waiting briefly, and then it is told the wait ended.
    EXPECT_TRUE(told.isEmpty() || told.last() == false) << told.size();
    EXPECT_EQ(there.scalar(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat")).value().toInt(), 1);
    here.close();
    there.close();
}

TEST_P(StockConcurrency, AProposedNumberAnotherWorkstationTookIsToldWithBothNumbers)
{
    stock_test::SharedDatabase shared;
    ASSERT_TRUE(shared.open(GetParam()));
    core::Database here(QStringLiteral("stock_here"));
    core::Database there(QStringLiteral("stock_there"));
    ASSERT_TRUE(here.open(shared.settings).ok() && there.open(shared.settings).ok());
    // Both workstations propose the month's first number; the other one saves first.
    QString prefix;
    // A proposal reserves nothing: it gives the next number for month 3 as things stand, and
    // another workstation can still store a voucher under it.
    auto proposal = stock_cash::GetSoCT(here, stock_cash::VoucherKind::GoodsReceipt, 3, prefix);
    ASSERT_TRUE(proposal.ok());
    ASSERT_EQ(proposal.value(), QStringLiteral("N03/1"));
    StockVoucher mine;
    mine.kind = kGoodsReceipt;
    mine.number = proposal.value();
    mine.proposed = true;
    mine.date = QDate(2025, 3, 4);
    mine.lines = {{0, QStringLiteral("VU01"), {}, {}, 2, 80000, 80000, {}}};
    // Copied before either save, so both vouchers carry the same proposed number with the flag
    // set.
    StockVoucher theirs = mine;
    ASSERT_TRUE(stock_cash::LuuCT(there, theirs, school::staffAdmin).ok());
    EXPECT_EQ(theirs.number, QStringLiteral("N03/1"));
    // Stays empty when the proposed number was still free, so the window has nothing to tell.
    EXPECT_TRUE(theirs.takenNumber.isEmpty());

    ASSERT_TRUE(stock_cash::LuuCT(here, mine, school::staffCashier).ok());
    EXPECT_EQ(mine.number, QStringLiteral("N03/2"));
    // The lost number is kept beside the new one, because the sentence shown to the user names
    // both.
    EXPECT_EQ(mine.takenNumber, QStringLiteral("N03/1"));
    EXPECT_EQ(stock_cash::movedStockNumberText(mine.takenNumber, mine.number),
              u("Số chứng từ N03/1 đã được dùng cho chứng từ khác trong lúc nhập, chứng từ này được lưu với số N03/2."));
    // Saved again under its own number, nothing moves.
    mine.lines[0].quantity = 3;
    // mine now has an id and a settled number. takenNumber has to be emptied by this save, or the
    // window would report the same move a second time.
    ASSERT_TRUE(stock_cash::LuuCT(here, mine, school::staffCashier).ok());
    EXPECT_TRUE(mine.takenNumber.isEmpty());
    here.close();
    there.close();
}

// The name generator puts the engine's name into the test names, where the suite above is left
// with the default numbering.
INSTANTIATE_TEST_SUITE_P(Engines, StockConcurrency, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
