/*
 * Follows a fee receipt from its proposed number through saving, saving again, rewriting and
 * deleting, against real tables. A ReceiptDraft goes into Savehocphi, which answers with the
 * stored receipt or with an error whose code names the refusal. Two fields carry state from one
 * save to the next: draftKey lets a repeated save find the receipt already stored, and
 * collectAgain hands back the text of a question the cashier has agreed to. ReceiptDocument wraps
 * the same steps for a window, and the last suite runs saves from several connections at once.
 * Most tests compare row counts as well as answers, because a refused save must leave no trace.
 */
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

#include "core/activitylog.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/schema.h"
#include "core/textcheck.h"
#include "fees/receiptdocument.h"
#include "fees/receiptentry.h"
#include "fees/receiptnumber.h"
#include "fees/receiptsave.h"
#include "tests/fixtures/school.h"
#include "tests/fixtures/schooltest.h"
#include "tests/shell/failtrigger.h"
#include "tests/support/cutrelay.h"
#include "tests/support/testdb.h"

using core::Engine;
using fees::BookRange;
using fees::ReceiptRefusal;
using testing_support::u;
namespace school = testing_support::school;

TEST(ReceiptNumber, RangeCheck)
{
    // The range is a first number and a count, so the last number is 101 + 50 - 1 = 150. Numbers
    // 150 and 151 below stand on either side of that end.
    const BookRange book {QStringLiteral("HP01"), 101, 50};
    // An empty book code or a count of 0 switches the range test off, but not the upper limit:
    // 2147483647, the largest 32-bit signed integer, passes and the next number is refused even
    // without a book.
    const struct
    {
        BookRange range;
        qint64 so;
        bool ok;
        const char *info;
    } cases[] = {
        {book, 101, true, ""},
        {book, 150, true, ""},
        {book, 151, false, "Sổ HP01 có số cuối cùng là: 150"},
        {book, 100, false, "Sổ HP01 bắt đầu từ số: 101"},
        {book, 0, false, "Chưa có số chứng từ."},
        {book, -3, false, "Chưa có số chứng từ."},
        {BookRange {QString(), 101, 50}, 7, true, ""},               // no book: nothing tested
        {BookRange {QStringLiteral("HP01"), 1, 0}, 99999, true, ""},  // count 0: nothing tested
        {BookRange {QString(), 1, 0}, 2147483647, true, ""},
        {BookRange {QString(), 1, 0}, 2147483648LL, false, "Số chứng từ không hợp lệ: 2147483648"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.so);
        const fees::NumberCheck check = fees::KtrasoCT(c.range, c.so);
        EXPECT_EQ(check.ok, c.ok);
        EXPECT_EQ(check.info, u(c.info));
    }
}

// Fixture for the save and delete tests. draft() is a complete entry that saves as it stands, and
// tests spoil or change one part of it; saved() plants a numbered receipt without going through
// the save.
class ReceiptsTest : public testing_support::SchoolTest
{
protected:
    // A receipt numbered so in book, as the save would have left it.
    void saved(const QString &book, qint64 so, const QString &cashier = QStringLiteral("THUNGAN"))
    {
        // A header alone, with no lines and no amount, is enough for the number tests, which look
        // at book and number.
        insert(QStringLiteral("udeHocPhi"), {{QStringLiteral("soct"), fees::receiptNumberText(book, so)},
                                             {QStringLiteral("Quyen"), book}, {QStringLiteral("So"), so},
                                             {QStringLiteral("Thu"), 1}, {QStringLiteral("NhanVien"), cashier},
                                             {QStringLiteral("mahs"), school::studentAnh}});
    }
    fees::ReceiptDraft draft() const
    {
        // The lines add up to 1 500 000 + 350 000 = 1 850 000, which is the shownTotal below. A
        // test that changes a line, the debt or the discount has to change shownTotal too, or the
        // save stops at the mismatch instead of the point being tested.
        fees::ReceiptDraft d;
        d.entry.mahs = school::studentAnh;
        d.hoten = u("Nguyễn Thị Ánh");
        d.masv = QStringLiteral("24001");
        d.ngayct = QDate(2024, 10, 7);
        d.entry.thang = 10;
        d.entry.nam = 2024;
        d.hinhthuc = QStringLiteral("H101");
        d.book = BookRange {QStringLiteral("HP01"), 1, 50};
        d.so = 1;
        // Marks the number as the program's own proposal, so the save may move to a later one when
        // it is taken. With false the number counts as typed and a clash is refused.
        d.proposed = true;
        d.entry.lines = {{QStringLiteral("TO01"), 1500000, 10, 2024, QString()},
                   {QStringLiteral("TO02"), 0, 10, 2024, QString()},   // ticked without an amount: no line
                   {QStringLiteral("TO03"), 350000, 9, 2024, QStringLiteral("BV01")}};
        d.shownTotal = 1850000;
        return d;
    }
    core::Result<fees::SavedReceipt> save(const fees::ReceiptDraft &d, const QString &account = QStringLiteral("THUNGAN"))
    {
        // The null log means that these saves write no activity line; tests that count log lines
        // call Savehocphi themselves.
        return fees::Savehocphi(db(), nullptr, account, d);
    }
    // A save whose paid-since question (old debt the fixture does not owe) is answered "Có".
    core::Result<fees::SavedReceipt> saveKnowingly(fees::ReceiptDraft d)
    {
        // Only the PaidSince question is answered, and only once; another error comes back
        // untouched. The draft is taken by value, so the caller's copy does not keep the consent.
        auto r = save(d);
        if (!r.ok() && r.error().code == int(ReceiptRefusal::PaidSince)) {
            d.collectAgain = r.error().message;
            r = save(d);
        }
        return r;
    }
    // SQL cannot bind a table name as a parameter, so it is joined into the text. The names passed
    // are literals in these tests.
    qlonglong rows(const char *table) { return count(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)); }
};

TEST_P(ReceiptsTest, ProposalFollowsTheBook)
{
    const BookRange book {QStringLiteral("HP01"), 1, 50};
    // Ten receipts in HP01 make the next proposal 11. The receipt numbered 40 in HP02 would push
    // it to 41 if the books were not kept apart.
    for (int n = 1; n <= 10; ++n)
        saved(QStringLiteral("HP01"), n);
    saved(QStringLiteral("HP02"), 40);   // another book does not count
    auto p = fees::GetsoCTuMax(db(), book, 0);
    ASSERT_TRUE(p.ok());
    EXPECT_TRUE(p.value().ok);
    EXPECT_EQ(p.value().boxText, QStringLiteral("11"));

    for (int n = 11; n <= 49; ++n)
        saved(QStringLiteral("HP01"), n);
    EXPECT_EQ(fees::GetsoCTuMax(db(), book, 0).value().boxText, QStringLiteral("50"));
    saved(QStringLiteral("HP01"), 50);
    // A full book is an answer, not a failure: the result still holds a value, whose ok is false
    // and whose boxText says that the book is full. Callers must look at both levels.
    p = fees::GetsoCTuMax(db(), book, 0);
    EXPECT_FALSE(p.value().ok);
    EXPECT_EQ(p.value().boxText, u("Sổ đã đầy"));

    // An empty book starting at 101; a book without a range; receipts saved without a book.
    EXPECT_EQ(fees::GetsoCTuMax(db(), BookRange {QStringLiteral("HP09"), 101, 50}, 0).value().boxText, QStringLiteral("101"));
    // HP02 already holds number 40, and a count of 0 gives it no end, so 41 follows.
    EXPECT_EQ(fees::GetsoCTuMax(db(), BookRange {QStringLiteral("HP02"), 1, 0}, 0).value().boxText, QStringLiteral("41"));
    // The first number of a book without a range is a proposal like any other: a save that finds it taken moves on.
    p = fees::GetsoCTuMax(db(), BookRange {QStringLiteral("HP07"), 0, 0}, 0);
    EXPECT_TRUE(p.value().ok);
    EXPECT_EQ(p.value().boxText, QStringLiteral("1"));
    EXPECT_TRUE(fees::GetsoCTuMax(db(), BookRange {}, 0).value().ok);
    // The third argument offers a starting number for a book that holds no receipt. With 0 the
    // same book begins at 1, as tested just above.
    EXPECT_EQ(fees::GetsoCTuMax(db(), BookRange {QStringLiteral("HP07"), 0, 0}, 12).value().boxText, QStringLiteral("12"));
    // Receipts without a book form a sequence of their own: after number 3 comes 4, although HP01
    // is at 50.
    saved(QString(), 3);
    EXPECT_EQ(fees::GetsoCTuMax(db(), BookRange {}, 0).value().boxText, QStringLiteral("4"));
}

TEST_P(ReceiptsTest, RefusalsComeInOrder)
{
    // Several cases break more than one rule, and the expected refusal shows which is tested
    // first. The draft without an amount also lacks a month, the one without a month also lacks a
    // year, and the one without a year also lacks a number.
    const struct
    {
        const char *name;
        // A plain function pointer is enough because the lambdas capture nothing; it changes a
        // fresh draft in place.
        void (*spoil)(fees::ReceiptDraft &);
        ReceiptRefusal refusal;
        // The negative cases keep shownTotal in step with the entry, so the sign is what stops
        // them: 1 500 000 + 350 000 - 2 000 000 = -150 000. The mismatch cases do the reverse,
        // such as unticking tuition, which leaves 350 000 against a shown 1 850 000.
        const char *message;
    } cases[] = {
        {"no student", [](fees::ReceiptDraft &d) { d.entry.mahs.clear(); }, ReceiptRefusal::NoStudent, ""},
        {"no amount", [](fees::ReceiptDraft &d) { d.entry.lines.clear(); d.shownTotal = 0; d.entry.thang = 0; }, ReceiptRefusal::NoAmount, "Phải có số tiền nộp"},
        {"no month", [](fees::ReceiptDraft &d) { d.entry.thang = 0; d.entry.nam = 0; }, ReceiptRefusal::NoMonth, "Chọn thang"},
        {"no year", [](fees::ReceiptDraft &d) { d.entry.nam = 0; d.so = 0; }, ReceiptRefusal::NoYear, "Chọn Nam"},
        {"no number", [](fees::ReceiptDraft &d) { d.so = 0; }, ReceiptRefusal::NumberRange, "Chưa có số chứng từ."},
        {"past the book", [](fees::ReceiptDraft &d) { d.so = 51; }, ReceiptRefusal::NumberRange, "Sổ HP01 có số cuối cùng là: 50"},
        {"a negative total", [](fees::ReceiptDraft &d) { d.entry.lines.clear(); d.entry.oldDebt = -1; d.shownTotal = -1; }, ReceiptRefusal::NegativeAmount, "Số tiền nộp không được âm"},
        {"a shown total the entry does not make", [](fees::ReceiptDraft &d) { d.shownTotal += 100000; },
         ReceiptRefusal::TotalMismatch,
         "Tổng tiền thu không khớp với các khoản đã chọn, nên phiếu chưa được lưu. Hãy xem lại số tiền thực thu rồi lưu lại."},
        {"a total shown before an item was unticked", [](fees::ReceiptDraft &d) { d.entry.lines[0].ticked = false; },
         ReceiptRefusal::TotalMismatch,
         "Tổng tiền thu không khớp với các khoản đã chọn, nên phiếu chưa được lưu. Hãy xem lại số tiền thực thu rồi lưu lại."},
        {"a credit beyond the items", [](fees::ReceiptDraft &d) { d.entry.oldDebt = -2000000; d.shownTotal = -150000; },
         ReceiptRefusal::NegativeAmount, "Số tiền nộp không được âm"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fees::ReceiptDraft d = draft();
        c.spoil(d);
        auto r = save(d);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, int(c.refusal));
        EXPECT_EQ(r.error().message, u(c.message));
    }
    // Checked once after the loop, since a single receipt written by any case would still be
    // there.
    EXPECT_EQ(rows("udeHocPhi"), 0);
}

TEST_P(ReceiptsTest, TypedTextsAreCheckedAgainstTheirColumnsBeforeAnythingIsWritten)
{
    // The two odd strings are handed to the spoil functions as arguments, because a lambda that
    // captured them could not become a function pointer.
    const QString nul(QChar(0));
    const QString loneSurrogate(QChar(0xD800));
    const struct
    {
        const char *name;
        // The cases with an altered book code set count to 0, which switches off the range test,
        // so the refusal must come from the text check. A book of 48 characters is within the
        // limit, but with "/100" the number grows to 52 and passes 50.
        void (*spoil)(fees::ReceiptDraft &, const QString &, const QString &);
        const char *message;   // "" when saved
    } cases[] = {
        {"NUL in the note", [](fees::ReceiptDraft &d, const QString &n, const QString &) { d.ghichu = QStringLiteral("a") + n; },
         "Thông tin <<Ghi chú>> có ký tự không hợp lệ (U+0000)."},
        {"a lone surrogate in the papers",
         [](fees::ReceiptDraft &d, const QString &, const QString &s) { d.ctukem = QStringLiteral("HĐ ") + s; },
         "Thông tin <<CTừ theo>> có ký tự không hợp lệ (U+D800)."},
        {"a book code of 51", [](fees::ReceiptDraft &d, const QString &, const QString &) { d.book.book = QString(51, QLatin1Char('Q')); d.book.count = 0; },
         "Thông tin <<Quyển sổ>> dài quá 50 ký tự."},
        {"a book code that makes the number too long",
         [](fees::ReceiptDraft &d, const QString &, const QString &) { d.book.book = QString(48, QLatin1Char('Q')); d.book.count = 0; d.so = 100; },
         "Thông tin <<Số CT>> dài quá 50 ký tự."},
        {"a control character in the book",
         [](fees::ReceiptDraft &d, const QString &, const QString &) { d.book.book = QStringLiteral("HP") + QChar(0x1B) + QStringLiteral("01"); d.book.count = 0; },
         "Thông tin <<Quyển sổ>> có ký tự không hợp lệ (U+001B)."},
        {"a long note", [](fees::ReceiptDraft &d, const QString &, const QString &) { d.ghichu = QString(3001, QLatin1Char('n')); }, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fees::ReceiptDraft d = draft();
        c.spoil(d, nul, loneSurrogate);
        auto r = save(d);
        // An empty message marks the one case that is saved: a note of 3001 characters must be
        // stored whole. It has to stay last in the table, because the refused cases expect both
        // tables to be empty.
        if (*c.message == 0) {
            ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
            EXPECT_EQ(count(QStringLiteral("SELECT length(GhiChu) FROM udeHocPhi")), 3001);
            continue;
        }
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, core::kErrorBadInput);
        EXPECT_EQ(r.error().message, u(c.message));
        EXPECT_EQ(rows("udeHocPhi"), 0);
        EXPECT_EQ(rows("udeChitietHP"), 0);
    }
}

TEST_P(ReceiptsTest, SaveWritesHeaderAndTheTickedLinesWithAmounts)
{
    fees::ReceiptDraft d = draft();
    // Number 7 is given as typed by hand, not proposed. That matters further down, where saving
    // the same draft again must be refused instead of moving on to 8.
    d.so = 7;
    d.proposed = false;
    d.book.book = QStringLiteral("A1");
    auto r = save(d);
    ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
    EXPECT_EQ(r.value().soct, QStringLiteral("A1/7"));   // built from the checked number, never "A1/007"
    EXPECT_EQ(text(QStringLiteral("SELECT soct FROM udeHocPhi WHERE ID = :id"), {{QStringLiteral(":id"), r.value().id}}),
              QStringLiteral("A1/7"));
    // Three lines were ticked, but the one with amount 0 is not stored, so two rows remain.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeChitietHP WHERE idPhieu = :id"), {{QStringLiteral(":id"), r.value().id}}), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(sotien) FROM udeChitietHP")), 1850000);
    // Month and hospital belong to the line, not to the receipt: this item is stored under month 9
    // while the receipt itself is for month 10.
    EXPECT_EQ(text(QStringLiteral("SELECT BenhVien FROM udeChitietHP WHERE khoan = 'TO03'")), QStringLiteral("BV01"));
    EXPECT_EQ(count(QStringLiteral("SELECT dot FROM udeChitietHP WHERE khoan = 'TO03'")), 9);
    // The lines are written together: each keeps its own values.
    EXPECT_EQ(count(QStringLiteral("SELECT sotien FROM udeChitietHP WHERE khoan = 'TO01'")), 1500000);
    EXPECT_EQ(count(QStringLiteral("SELECT dot FROM udeChitietHP WHERE khoan = 'TO01'")), 10);
    // COALESCE turns a NULL into "-", so this expects the hospital of a line without one to be
    // stored as NULL and not as the neighbouring line's BV01.
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(BenhVien, '-') FROM udeChitietHP WHERE khoan = 'TO01'")),
              QStringLiteral("-"));
    // The month as one running number: 10 + 12 * 2024 = 24298.
    EXPECT_EQ(count(QStringLiteral("SELECT hocky FROM udeHocPhi")), 10 + 12 * 2024);

    // The same typed number again is refused; a debt-only receipt has a header and no line.
    auto again = save(d);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().code, int(ReceiptRefusal::NumberTaken));
    EXPECT_EQ(again.error().message, u("Số chứng từ A1/7 đã tồn tại."));
    fees::ReceiptDraft debt = draft();
    debt.entry.lines.clear();
    debt.entry.oldDebt = 200000;
    debt.shownTotal = 200000;
    // The fixture's student owes nothing, so a draft with 200 000 of old debt raises the
    // paid-since question, and the helper answers it.
    auto onlyDebt = saveKnowingly(debt);
    ASSERT_TRUE(onlyDebt.ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeChitietHP WHERE idPhieu = :id"), {{QStringLiteral(":id"), onlyDebt.value().id}}), 0);
}

TEST_P(ReceiptsTest, TheStoredAmountIsWhatTheEntryMakes)
{
    // Old debt 250 000, the further amount 50 000 and a discount of 100 000 beside the items of 1 850 000.
    fees::ReceiptDraft d = draft();
    // The header has to come to 1 850 000 + 250 000 + 50 000 - 100 000 = 2 050 000.
    d.entry.oldDebt = 250000;
    d.entry.extra = 50000;
    d.entry.discount = 100000;
    d.shownTotal = 2050000;
    auto r = saveKnowingly(d);
    ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT SoTien FROM udeHocPhi")), 2050000);
    // Debt, further amount and discount stay in the header. The lines keep the sum of the items
    // alone, so header and lines may differ by design.
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(sotien) FROM udeChitietHP")), 1850000);
}

TEST_P(ReceiptsTest, AProposedNumberTakenMeanwhileMovesOnUntilTheBookIsFull)
{
    // Numbers 1 and 2 are taken and the draft proposes 2, so the save must settle on 3 and report
    // it. The caller has to show the returned number, not the one it sent.
    saved(QStringLiteral("HP01"), 1);
    saved(QStringLiteral("HP01"), 2);
    fees::ReceiptDraft d = draft();
    d.so = 2;   // proposed before another workstation saved 2
    auto r = save(d);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().so, 3);
    EXPECT_EQ(r.value().soct, QStringLiteral("HP01/3"));

    // The book now ends at 1 + 4 - 1 = 4. With 4 taken the next step would be 5, so the save ends
    // in the range refusal instead of leaving the book.
    d.book.count = 4;
    saved(QStringLiteral("HP01"), 4);
    d.so = 4;
    auto full = save(d);
    ASSERT_FALSE(full.ok());
    EXPECT_EQ(full.error().code, int(ReceiptRefusal::NumberRange));
    EXPECT_EQ(full.error().message, u("Sổ HP01 có số cuối cùng là: 4"));
}

TEST_P(ReceiptsTest, AFailingLineLeavesNothing)
{
    // The trigger makes the database reject one of the two lines. Header and lines must stand or
    // fall together, so the header and the accepted line have to vanish with it.
    ASSERT_TRUE(shell_test::addFailingTrigger(db(), QStringLiteral("udeChitietHP"), QStringLiteral("INSERT"),
                                              QStringLiteral("NEW.khoan = 'TO03'"))
                    .ok());
    auto r = save(draft());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(rows("udeHocPhi"), 0);
    EXPECT_EQ(rows("udeChitietHP"), 0);
    // The number stays free.
    EXPECT_EQ(fees::GetsoCTuMax(db(), draft().book, 0).value().boxText, QStringLiteral("1"));
}

TEST_P(ReceiptsTest, RewriteReplacesTheLinesOfItsCreatorOnly)
{
    auto first = save(draft());
    ASSERT_TRUE(first.ok());
    fees::ReceiptDraft d = draft();
    // A non-zero keptId turns the save into a rewrite of that receipt. The id stays the same while
    // number, lines and amount are replaced.
    d.keptId = first.value().id;
    d.so = 5;
    d.entry.lines = {{QStringLiteral("TO01"), 700000, 10, 2024, QString()}};
    d.shownTotal = 700000;

    // Only the account that created a receipt may rewrite it. The refusal must come before the old
    // lines are removed, hence the count of 2 afterwards.
    auto foreign = save(d, QStringLiteral("BICH"));
    ASSERT_FALSE(foreign.ok());
    EXPECT_EQ(foreign.error().code, int(ReceiptRefusal::NotCreator));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeChitietHP")), 2);

    auto own = save(d);
    ASSERT_TRUE(own.ok()) << own.error().message.toStdString();
    // The rewrite keeps the row, so whatever refers to the receipt by id still finds it.
    EXPECT_EQ(own.value().id, first.value().id);
    EXPECT_EQ(rows("udeHocPhi"), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeChitietHP")), 1);   // the unticked item's line is gone
    // The lines carry a copy of the receipt number, and it has to follow when the number changes
    // from HP01/1 to HP01/5.
    EXPECT_EQ(text(QStringLiteral("SELECT soct FROM udeChitietHP")), QStringLiteral("HP01/5"));
}

TEST_P(ReceiptsTest, DeleteIsWholeAndTheCreatorsAlone)
{
    core::ActivityLog log(db());
    // The log is given an account of its own, separate from the account passed to Del1Phieu as the
    // person deleting.
    log.setAccount(QStringLiteral("THUNGAN"));
    auto r = save(draft());
    ASSERT_TRUE(r.ok());
    // The row is what a list would hold: a copy of the receipt's data, creator included, that may
    // have aged by the time it is used.
    fees::ReceiptRow row {r.value().id, QStringLiteral("THUNGAN"), school::studentAnh, QStringLiteral("24001"),
                          u("Nguyễn Thị Ánh"), r.value().soct, QStringLiteral("07/10/2024")};
    QString refusal;

    // Another cashier: refused with the student's name, logged, nothing deleted.
    auto other = fees::Del1Phieu(db(), &log, QStringLiteral("BICH"), row, &refusal);
    ASSERT_TRUE(other.ok());
    // A refusal by ownership is a successful result with the outcome Refused and a text for the
    // user. An error result is kept for a delete that the database could not carry out.
    EXPECT_EQ(other.value(), fees::DeleteOutcome::Refused);
    EXPECT_EQ(refusal, u("Phiếu <<Nguyễn Thị Ánh>> được tạo bơi người dùng khác, bạn không có quyền xoá."));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat WHERE NoiDung LIKE 'Không có quyền xoá%'")), 1);
    // A row whose creator cell is stale still cannot delete another's receipt.
    fees::ReceiptRow stale = row;
    // The row names the deleting account as creator, but the stored receipt says otherwise.
    // Ownership must therefore be decided by the database row, not by the cell.
    stale.creator = QStringLiteral("BICH");
    EXPECT_EQ(fees::Del1Phieu(db(), &log, QStringLiteral("BICH"), stale, &refusal).value(), fees::DeleteOutcome::Refused);
    EXPECT_EQ(rows("udeHocPhi"), 1);
    // An item-line row (no creator) deletes nothing.
    fees::ReceiptRow line = row;
    line.creator.clear();
    EXPECT_EQ(fees::Del1Phieu(db(), &log, QStringLiteral("THUNGAN"), line, &refusal).value(), fees::DeleteOutcome::Skipped);

    // A failing line delete leaves the receipt whole.
    ASSERT_TRUE(shell_test::addFailingTrigger(db(), QStringLiteral("udeChitietHP"), QStringLiteral("DELETE"),
                                              QStringLiteral("OLD.khoan = 'TO03'"))
                    .ok());
    EXPECT_FALSE(fees::Del1Phieu(db(), &log, QStringLiteral("THUNGAN"), row, &refusal).ok());
    EXPECT_EQ(rows("udeHocPhi"), 1);
    EXPECT_EQ(rows("udeChitietHP"), 2);
    // The trigger has to go before the next step, or it would be the cause of that failure too.
    // PostgreSQL needs the table named in DROP TRIGGER, SQLite does not accept it.
    run(db().engine() == Engine::Sqlite ? QStringLiteral("DROP TRIGGER fail_udechitiethp_delete")
                                        : QStringLiteral("DROP TRIGGER fail_udechitiethp_delete ON udeChitietHP"));
    // A delete whose log line cannot be written is not done: the receipt stays whole, and the failure is told.
    ASSERT_TRUE(shell_test::addFailingTrigger(db(), QStringLiteral("udeGiamSat"), QStringLiteral("INSERT"),
                                              QStringLiteral("NEW.NoiDung LIKE 'Xóa chứng từ%'"))
                    .ok());
    EXPECT_FALSE(fees::Del1Phieu(db(), &log, QStringLiteral("THUNGAN"), row, &refusal).ok());
    EXPECT_EQ(rows("udeHocPhi"), 1);
    EXPECT_EQ(rows("udeChitietHP"), 2);
    run(db().engine() == Engine::Sqlite ? QStringLiteral("DROP TRIGGER fail_udegiamsat_insert")
                                        : QStringLiteral("DROP TRIGGER fail_udegiamsat_insert ON udeGiamSat"));

    // The account is written in lower case here and still counts as the creator, so the comparison
    // ignores case.
    auto own = fees::Del1Phieu(db(), &log, QStringLiteral("thungan"), row, &refusal);
    ASSERT_TRUE(own.ok());
    EXPECT_EQ(own.value(), fees::DeleteOutcome::Deleted);
    EXPECT_EQ(rows("udeHocPhi"), 0);
    EXPECT_EQ(rows("udeChitietHP"), 0);
    // Exactly one delete line after three attempts by the creator: the two that failed left none
    // behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat WHERE NoiDung LIKE 'Xóa chứng từ%'")), 1);
}

TEST_P(ReceiptsTest, ADraftSavedAgainReturnsTheStoredReceiptAndWritesNothing)
{
    core::ActivityLog log(db());
    log.setAccount(QStringLiteral("THUNGAN"));
    const QString key = QStringLiteral("0b7c2f4e-5a1d-4c3e-9f8a-2d6b1e0c7a95");
    fees::ReceiptDraft d = draft();
    // The key identifies the draft, not the receipt number. It is stored with the header so that a
    // later save can look it up.
    d.draftKey = key;
    auto first = fees::Savehocphi(db(), &log, QStringLiteral("THUNGAN"), d);
    ASSERT_TRUE(first.ok()) << first.error().message.toStdString();
    EXPECT_FALSE(first.value().alreadyStored);
    EXPECT_EQ(text(QStringLiteral("SELECT DraftKey FROM udeHocPhi")), key);

    // The answer was lost; the window saves the same draft again, its number proposed anew and its items shown
    // unpaid: the stored receipt comes back, nothing else is written.
    d.so = 2;
    // The stored receipt has already collected these items, so marking them unpaid would raise the
    // paid-since question. The key must be looked up before that check for the repeated save to
    // get its receipt back.
    for (fees::ReceiptLine &line : d.entry.lines)
        line.unpaidWhenLoaded = true;
    auto again = fees::Savehocphi(db(), &log, QStringLiteral("THUNGAN"), d);
    ASSERT_TRUE(again.ok()) << again.error().message.toStdString();
    EXPECT_TRUE(again.value().alreadyStored);
    EXPECT_EQ(again.value().id, first.value().id);
    // The answer holds the stored number 1, not the 2 that was proposed with the second try.
    EXPECT_EQ(again.value().so, 1);
    EXPECT_EQ(again.value().soct, QStringLiteral("HP01/1"));
    EXPECT_EQ(rows("udeHocPhi"), 1);
    EXPECT_EQ(rows("udeChitietHP"), 2);
    // The repeated save logs nothing either; one stored receipt has one log line.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat WHERE NoiDung LIKE 'Lưu chứng từ%'")), 1);
    EXPECT_EQ(fees::alreadyStoredText(again.value().soct),
              u("Phiếu thu này đã được lưu với số HP01/1 (lần lưu trước đã xong dù chương trình chưa nhận được "
                "trả lời), nên không lưu thêm."));

    // A rewrite of the kept receipt is not taken for a second save of its draft.
    fees::ReceiptDraft rewrite = draft();
    rewrite.draftKey = key;
    // With keptId set the key no longer short-circuits the save: the same key is sent, yet the
    // receipt is written anew. Without it the change to 700 000 would be answered with the stored
    // receipt.
    rewrite.keptId = first.value().id;
    rewrite.entry.lines = {{QStringLiteral("TO01"), 700000, 10, 2024, QString(), true}};
    rewrite.shownTotal = 700000;
    auto rewritten = save(rewrite);
    ASSERT_TRUE(rewritten.ok()) << rewritten.error().message.toStdString();
    EXPECT_FALSE(rewritten.value().alreadyStored);
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(sotien) FROM udeChitietHP")), 700000);

    // Another draft is another receipt.
    fees::ReceiptDraft next = draft();
    // A new key makes a new receipt, even though the items are the same. These lines are not
    // marked unpaid, so no question about paying twice comes up.
    next.draftKey = QStringLiteral("5e0d9a63-8f27-4b1c-a4d2-7c3e9b16f208");
    next.so = 2;
    auto second = save(next);
    ASSERT_TRUE(second.ok()) << second.error().message.toStdString();
    EXPECT_FALSE(second.value().alreadyStored);
    EXPECT_EQ(rows("udeHocPhi"), 2);
}

// The save's log line carries the time of the save: the program's clock while one is set, else the server's,
// read under the save's locks with what the save looks up.
TEST_P(ReceiptsTest, TheLogLineCarriesTheTimeOfTheSave)
{
    core::ActivityLog log(db());
    log.setAccount(QStringLiteral("THUNGAN"));
    // The server's time is taken before and after a save, and the logged time has to fall between
    // the two. Test and log line then refer to one clock, whatever the clock of the machine
    // running the test says.
    const auto serverNow = [&] {
        auto t = core::GetServerDate(db());
        EXPECT_TRUE(t.ok());
        return t.value();
    };
    // Finds the line by its receipt number and parses the time, which the table keeps as text in
    // whole seconds. The pattern ends in a wildcard, so HP01/1 would also match HP01/10; the test
    // keeps to the numbers 1 and 2.
    const auto loggedAt = [&](const QString &soct) {
        return QDateTime::fromString(text(QStringLiteral("SELECT ngay FROM udeGiamSat WHERE NoiDung LIKE :n"),
                                          {{QStringLiteral(":n"), QString(QStringLiteral("%Số CT:") + soct + QLatin1Char('%'))}}),
                                     QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    };
    const QDateTime standing(QDate(2024, 10, 7), QTime(8, 15, 30));
    for (const bool clockSet : {true, false}) {
        SCOPED_TRACE(clockSet ? "clock set" : "server's clock");
        fees::ReceiptDraft d = draft();
        // A number for each round lets loggedAt tell the two log lines apart.
        d.so = clockSet ? 1 : 2;
        // The optional ties the override to one round: it is filled in the first, destroyed at the
        // end of it, and stays empty in the second, which therefore runs on the server's clock.
        std::optional<core::ClockOverride> clock;
        if (clockSet)
            clock.emplace(standing, core::ClockMode::Stands);
        // Whole seconds, as the line keeps them.
        const QDateTime before = serverNow().addMSecs(-999);
        auto saved = fees::Savehocphi(db(), &log, QStringLiteral("THUNGAN"), d);
        ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
        const QDateTime after = serverNow();
        const QDateTime at = loggedAt(saved.value().soct);
        ASSERT_TRUE(at.isValid());
        if (clockSet) {
            EXPECT_EQ(at, standing);
        } else {
            // The log drops the fraction of a second. A save begun at 30.5 and logged at 30.7
            // reads 30, which is earlier than its start; taking 999 ms off the lower bound, to
            // 29.501, keeps the comparison true.
            EXPECT_LE(before, at);
            EXPECT_LE(at, after);
        }
    }
}

TEST_P(ReceiptsTest, ASaveWhoseCommitAnswerWasLostIsFoundWhenSavedAgain)
{
    // The relay stands between client and server, and SQLite, working on a file in the same
    // process, has no such link to cut.
    if (GetParam() != Engine::Postgres)
        GTEST_SKIP() << "only a server's answer can be lost on the way";
    testing_support::CutRelay relay;
    ASSERT_TRUE(relay.ok());
    // A second connection runs through the relay, while the fixture's own goes straight to the
    // same database. That lets the test look at the tables although the first connection is cut.
    core::Database through(QStringLiteral("receipts_through_relay"));
    ASSERT_TRUE(through.open(relay.route(t->settings())).ok());
    core::ActivityLog log(through);
    log.setAccount(QStringLiteral("THUNGAN"));
    fees::ReceiptDraft d = draft();
    d.draftKey = QStringLiteral("7d41b0c2-93e5-4f6a-b8d1-0a2c5e9f3b64");
    // Marked unpaid, so that the second save could only succeed by finding its key; otherwise the
    // items stored by the first would stop it with a question.
    for (fees::ReceiptLine &line : d.entry.lines)
        line.unpaidWhenLoaded = true;

    // The COMMIT reaches the server, its answer never comes back: stored, yet the cashier cannot be told so.
    relay.cutNextCommit();
    auto lost = fees::Savehocphi(through, &log, QStringLiteral("THUNGAN"), d);
    ASSERT_FALSE(lost.ok());
    EXPECT_TRUE(relay.waitForCut(5000));
    // Either kind is accepted: the client may report that the outcome is unknown or just that the
    // connection was lost. Neither may be read as "not saved".
    EXPECT_TRUE(lost.error().kind == core::ErrorKind::OutcomeUnknown
                || lost.error().kind == core::ErrorKind::ConnectionLost)
        << lost.error().message.toStdString();
    // Counted over the direct connection: the receipt is there although the save reported an
    // error.
    EXPECT_EQ(rows("udeHocPhi"), 1);

    // Saved again as the message asks, once the connection is back: the stored receipt, nothing more.
    QDeadlineTimer patience(30000);
    auto again = fees::Savehocphi(through, &log, QStringLiteral("THUNGAN"), d);
    // The connection may need a moment to return, so the save is repeated every 50 ms for up to 30
    // seconds, and only while the error is a lost connection. Another error ends the loop and
    // fails the test. Repeating is harmless because the key stays the same.
    while (!again.ok() && again.error().kind == core::ErrorKind::ConnectionLost && !patience.hasExpired()) {
        QThread::msleep(50);
        again = fees::Savehocphi(through, &log, QStringLiteral("THUNGAN"), d);
    }
    ASSERT_TRUE(again.ok()) << again.error().message.toStdString();
    EXPECT_TRUE(again.value().alreadyStored);
    EXPECT_EQ(again.value().soct, QStringLiteral("HP01/1"));
    EXPECT_EQ(rows("udeHocPhi"), 1);
    EXPECT_EQ(rows("udeChitietHP"), 2);
    // One log line in total shows that the first save committed its line with the receipt and that
    // the repeats added none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat WHERE NoiDung LIKE 'Lưu chứng từ%'")), 1);
    through.close();
}

TEST_P(ReceiptsTest, AnItemPaidSinceTheFormLoadedItStopsTheSaveWithAQuestionNamingTheReceipt)
{
    // Another cashier collects October's tuition on his own book after this form loaded the student.
    fees::ReceiptDraft other = draft();
    // A book of his own gives the other receipt the number HP02/1, so a clash of numbers cannot be
    // what stops the second save.
    other.book = BookRange {QStringLiteral("HP02"), 1, 50};
    other.entry.lines = {{QStringLiteral("TO01"), 1500000, 10, 2024, QString(), true}};
    other.shownTotal = 1500000;
    auto paid = save(other, QStringLiteral("BICH"));
    ASSERT_TRUE(paid.ok()) << paid.error().message.toStdString();
    // The question names the item with its month, the receipt, the person who made it and the day.
    // Only tuition is listed; the draft's other paid line, for month 9, was not collected by
    // anyone else.
    const QString question = u("Trong lúc lập phiếu này, khoản đánh dấu chưa thu đã được thu ở phiếu khác:\n"
                               "- Học phí tháng 10/2024: phiếu HP02/1 do Trần Thị Bích lập ngày 07/10/2024.\n"
                               "Bạn có muốn thu lại không?");

    // The form as loaded before the other cashier saved: it still believes that its items are
    // unpaid.
    fees::ReceiptDraft mine = draft();
    for (fees::ReceiptLine &line : mine.entry.lines)
        line.unpaidWhenLoaded = true;
    // The three cases must end in the same question. Item codes match regardless of case, and
    // consent counts only when it repeats the question that is due now; a different text is no
    // consent.
    const struct
    {
        const char *name;
        void (*change)(fees::ReceiptDraft &);
    } asked[] = {
        {"shown unpaid, paid since", [](fees::ReceiptDraft &) {}},
        {"the item's code in another case", [](fees::ReceiptDraft &d) { d.entry.lines[0].khoan = QStringLiteral("to01"); }},
        {"another question answered", [](fees::ReceiptDraft &d) { d.collectAgain = QStringLiteral("?"); }},
    };
    for (const auto &c : asked) {
        SCOPED_TRACE(c.name);
        fees::ReceiptDraft d = mine;
        c.change(d);
        auto r = save(d);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, int(ReceiptRefusal::PaidSince));
        EXPECT_EQ(r.error().message, question);
        // Still one receipt with one line, both from the other cashier.
        EXPECT_EQ(rows("udeHocPhi"), 1);
        EXPECT_EQ(rows("udeChitietHP"), 1);
    }

    // Shown paid and ticked, the item is collected again knowingly; another month or student paid says nothing.
    const struct
    {
        const char *name;
        void (*change)(fees::ReceiptDraft &);
    } saved[] = {
        {"shown paid", [](fees::ReceiptDraft &d) { d.entry.lines[0].unpaidWhenLoaded = false; }},
        {"another month", [](fees::ReceiptDraft &d) { d.entry.lines[0].dot = 11; }},
        {"another student", [](fees::ReceiptDraft &d) { d.entry.mahs = school::classRunning + QStringLiteral("02"); }},
    };
    for (const auto &c : saved) {
        SCOPED_TRACE(c.name);
        const qlonglong before = rows("udeHocPhi");
        fees::ReceiptDraft d = mine;
        c.change(d);
        // Each round removes its own receipt at the end, so before is 1 every time and the number
        // is 2.
        d.so = int(before) + 1;
        d.entry.lines.removeAt(2);   // the uniform line stays unpaid for the next case
        d.shownTotal = 1500000;
        auto r = save(d);
        ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
        EXPECT_EQ(rows("udeHocPhi"), before + 1);
        // Deleted by id, so that the other cashier's receipt stays for the steps after the loop.
        run(QStringLiteral("DELETE FROM udeChitietHP WHERE idPhieu = :id"), {{QStringLiteral(":id"), r.value().id}});
        run(QStringLiteral("DELETE FROM udeHocPhi WHERE ID = :id"), {{QStringLiteral(":id"), r.value().id}});
    }

    // The other receipt's rewrite is not stopped by its own line; it moves to the book's next number.
    other.keptId = paid.value().id;
    // The line is still marked unpaid, and the stored line that collected it belongs to this very
    // receipt. A rewrite has to leave its own lines out of the search, or it could never be saved.
    other.entry.lines[0].sotien = 1400000;
    other.shownTotal = 1400000;
    auto rewritten = save(other, QStringLiteral("BICH"));
    ASSERT_TRUE(rewritten.ok()) << rewritten.error().message.toStdString();
    ASSERT_EQ(rewritten.value().soct, QStringLiteral("HP02/2"));

    // "Có" to the question asked before the rewrite is asked again, naming the receipt as it now stands; "Có"
    // to that one saves with both lines.
    fees::ReceiptDraft yes = mine;
    // The consent quotes HP02/1, but the rewrite has made it HP02/2. The text no longer matches,
    // so the cashier is asked again about the facts as they are.
    yes.collectAgain = question;
    auto stale = save(yes);
    ASSERT_FALSE(stale.ok());
    EXPECT_EQ(stale.error().code, int(ReceiptRefusal::PaidSince));
    EXPECT_EQ(stale.error().message, QString(question).replace(QStringLiteral("HP02/1"), QStringLiteral("HP02/2")));
    yes.collectAgain = stale.error().message;
    auto again = save(yes);
    ASSERT_TRUE(again.ok()) << again.error().message.toStdString();
    // Tuition and the month 9 item are stored; the line with amount 0 is again left out.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeChitietHP WHERE idPhieu = :id"),
                    {{QStringLiteral(":id"), again.value().id}}),
              2);
}

// The receipt as a document: loaded, ticked, saved; a copy of it as it stood before a save whose answer was
// lost, edited and saved again, finds the stored receipt holding other money and stores nothing; kept, it shows
// the stored receipt; its difference is a new draft that collects only what the stored receipt did not.
TEST_P(ReceiptsTest, TheReceiptDocumentSavedAgainAfterALostAnswerKeepsOrAddsOnlyWhatIsNotStored)
{
    // October is charged 1 500 000 and 600 000, so a freshly loaded document with both items
    // ticked comes to 2 100 000.
    for (const auto &[item, amount] : {std::pair {"TO01", 1500000.0}, {"TO02", 600000.0}})
        insert(QStringLiteral("udeHocPhiThang"), {{QStringLiteral("MaHS"), school::studentAnh}, {QStringLiteral("Thang"), 10},
                                                 {QStringLiteral("Nam"), 2024}, {QStringLiteral("Loai"), QString::fromLatin1(item)},
                                                 {QStringLiteral("SoTien"), amount}});
    fees::ReceiptHeader header;
    header.hoten = u("Nguyễn Thị Ánh");
    header.ngayct = QDate(2024, 10, 7);
    header.book = BookRange {QStringLiteral("HP01"), 1, 50};
    header.so = 1;
    header.proposed = true;
    // The first case traced: the lost save stored 1 500 000, the form then asks for 2 100 000, and
    // the difference of 600 000 becomes a second receipt, 2 100 000 in sum. When the stored
    // receipt is kept, the document ends up showing its amount and no second receipt appears.
    const struct
    {
        const char *name;
        bool firstTicked;     // the second item ticked when the lost save was sent
        bool secondAfter;     // ... and when saved again
        bool keep;            // "Không": the stored receipt kept
        double shown;         // what the document shows at the end
        int receipts;
        double stored;        // the student's receipts' sum
    } cases[] = {
        {"an item ticked after, its difference saved", false, true, false, 600000, 2, 2100000},
        {"an item ticked after, the stored receipt kept", false, true, true, 1500000, 1, 1500000},
        {"an item unticked after, the stored receipt kept", true, false, true, 2100000, 1, 2100000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("DELETE FROM udeChitietHP"));
        run(QStringLiteral("DELETE FROM udeHocPhi"));
        fees::ReceiptDocument receipt;
        // The last argument brings the items in ticked, as the total checked below confirms.
        ASSERT_TRUE(receipt.load(db(), school::staffCashier, school::studentAnh, 10, 2024, true).ok());
        ASSERT_EQ(receipt.entry().lines.size(), 2);
        ASSERT_EQ(receipt.total(), 2100000);
        // Index 1 is the second item, worth 600 000.
        receipt.tick(1, c.firstTicked);
        // The save is stored; its answer is lost: the window goes on with the document as it was.
        const fees::ReceiptDocument unanswered = receipt;
        // This save plays the part of the one whose answer was lost. Its result is used only to
        // know that it was stored; the test goes on with the copy, which still has the same draft
        // key.
        ASSERT_TRUE(receipt.save(db(), nullptr, QStringLiteral("THUNGAN"), header, receipt.total()).ok());
        fees::ReceiptDocument form = unanswered;
        form.tick(1, c.secondAfter);
        auto found = form.save(db(), nullptr, QStringLiteral("THUNGAN"), header, form.total());
        ASSERT_TRUE(found.ok()) << found.error().message.toStdString();
        // The key was found, but the stored receipt holds other money than the form. The save
        // reports this and leaves the choice to the caller.
        EXPECT_TRUE(found.value().differs);
        // Finding the stored receipt does not yet adopt it: keptId stays 0 until keepStored is
        // called, so the form is not turned into a rewrite unasked.
        EXPECT_EQ(form.keptId(), 0);
        EXPECT_EQ(rows("udeHocPhi"), 1);
        if (c.keep) {
            ASSERT_TRUE(form.keepStored(db(), school::staffCashier, found.value()).ok());
            EXPECT_EQ(form.keptId(), found.value().id);
        } else {
            // The answer has two levels: ok() says that the stored receipt and the dues could be
            // read, the value says whether anything is left to collect.
            auto more = form.takeDifference(db(), school::staffCashier, found.value());
            ASSERT_TRUE(more.ok() && more.value());
            // The difference needs a key of its own. Under the old one its save would just find
            // the first receipt again.
            EXPECT_NE(form.draftKey(), unanswered.draftKey());
            fees::ReceiptHeader next = header;
            next.so = 2;
            auto saved = form.save(db(), nullptr, QStringLiteral("THUNGAN"), next, form.total());
            ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
            EXPECT_FALSE(saved.value().alreadyStored);
        }
        EXPECT_EQ(form.total(), c.shown);
        EXPECT_EQ(rows("udeHocPhi"), c.receipts);
        EXPECT_EQ(count(QStringLiteral("SELECT SUM(SoTien) FROM udeHocPhi")), c.stored);
        // Counts the items that appear on more than one stored line. Zero means that the
        // difference did not collect an item a second time.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT khoan FROM udeChitietHP GROUP BY khoan"
                                       " HAVING COUNT(*) > 1) x")),
                  0);
    }
    // The form unticked an item the stored receipt holds: nothing is left for a new receipt.
    run(QStringLiteral("DELETE FROM udeChitietHP"));
    run(QStringLiteral("DELETE FROM udeHocPhi"));
    fees::ReceiptDocument receipt;
    ASSERT_TRUE(receipt.load(db(), school::staffCashier, school::studentAnh, 10, 2024, true).ok());
    const fees::ReceiptDocument unanswered = receipt;
    ASSERT_TRUE(receipt.save(db(), nullptr, QStringLiteral("THUNGAN"), header, receipt.total()).ok());
    fees::ReceiptDocument form = unanswered;
    // The form drops the first item, which the stored receipt has collected, and keeps the second,
    // worth 600 000. The form's remaining item is also on the stored receipt, so the difference is
    // empty.
    form.tick(0, false);
    auto found = form.save(db(), nullptr, QStringLiteral("THUNGAN"), header, form.total());
    ASSERT_TRUE(found.ok() && found.value().differs);
    auto more = form.takeDifference(db(), school::staffCashier, found.value());
    ASSERT_TRUE(more.ok());
    // False with a good result means nothing to save, and the form is left as it was, still at 600
    // 000.
    EXPECT_FALSE(more.value());
    EXPECT_EQ(form.total(), 600000);
}

// A draft saved again under its key after other ticks or amounts stores nothing: it finds the stored receipt,
// says it holds other money and shows both; the same money again is the stored receipt as before.
TEST_P(ReceiptsTest, ADraftSavedAgainWithOtherMoneyStoresNothingAndShowsBoth)
{
    fees::ReceiptDraft stored = draft();
    stored.draftKey = QStringLiteral("3f0c6e21-7b84-4d59-a1e2-9c5d8b0f4a37");
    // The item names are set because the question lists them. The middle line has amount 0 and
    // needs none, since it does not appear in the text.
    stored.entry.lines[0].ten = u("Học phí");
    stored.entry.lines[2].ten = u("Đồng phục");
    ASSERT_TRUE(save(stored).ok());
    // What counts as different is the content: items, amounts, hospital and old debt. A new number
    // or another order of lines does not. A changed hospital counts although the money is equal,
    // so both halves of that question read the same.
    const struct
    {
        const char *name;
        void (*change)(fees::ReceiptDraft &);
        bool differs;
        const char *form;
    } cases[] = {
        {"the same money, another number", [](fees::ReceiptDraft &d) { d.so = 2; }, false, ""},
        {"the lines in another order", [](fees::ReceiptDraft &d) { std::swap(d.entry.lines[0], d.entry.lines[2]); },
         false, ""},
        {"an item ticked after the message",
         [](fees::ReceiptDraft &d) {
             // 1 850 000 + 50 000 = 1 900 000. The total moves with the line, as it would in the
             // form.
             d.entry.lines.append({QStringLiteral("TO05"), 50000, 10, 2024, QString()});
             d.entry.lines.last().ten = u("Phí gửi xe");
             d.shownTotal = 1900000;
         },
         true, "1 900 000 đ: Học phí 1 500 000, Đồng phục 350 000, Phí gửi xe 50 000"},
        {"an item unticked after the message",
         [](fees::ReceiptDraft &d) {
             d.entry.lines[2].ticked = false;
             d.shownTotal = 1500000;
         },
         true, "1 500 000 đ: Học phí 1 500 000"},
        {"an amount typed over",
         [](fees::ReceiptDraft &d) {
             // 1 400 000 + 350 000 = 1 750 000: the same items, but with another amount on one of
             // them.
             d.entry.lines[0].sotien = 1400000;
             d.shownTotal = 1750000;
         },
         true, "1 750 000 đ: Học phí 1 400 000, Đồng phục 350 000"},
        {"another hospital", [](fees::ReceiptDraft &d) { d.entry.lines[2].benhvien = QStringLiteral("BV02"); }, true,
         "1 850 000 đ: Học phí 1 500 000, Đồng phục 350 000"},
        {"old debt beside the items",
         [](fees::ReceiptDraft &d) {
             // Old debt has no line, so it can be noticed only through the total; the text names
             // it after the items.
             d.entry.oldDebt = 100000;
             d.shownTotal = 1950000;
         },
         true, "1 950 000 đ: Học phí 1 500 000, Đồng phục 350 000, nợ cũ 100 000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fees::ReceiptDraft d = stored;
        c.change(d);
        auto again = save(d);
        ASSERT_TRUE(again.ok()) << again.error().message.toStdString();
        // A differing draft is still reported as already stored, so a caller must test differs as
        // well before it tells the cashier that the receipt is done.
        EXPECT_TRUE(again.value().alreadyStored);
        EXPECT_EQ(again.value().differs, c.differs);
        EXPECT_EQ(again.value().soct, QStringLiteral("HP01/1"));
        EXPECT_EQ(rows("udeHocPhi"), 1);
        EXPECT_EQ(rows("udeChitietHP"), 2);
        // The stored amount stays at 1 850 000 whatever the draft now says.
        EXPECT_EQ(count(QStringLiteral("SELECT SoTien FROM udeHocPhi")), 1850000);
        // With the same content there is nothing to choose between, so no question is built.
        if (!c.differs)
            continue;
        EXPECT_EQ(fees::storedDiffersQuestion(again.value()),
                  u("Phiếu thu này đã được lưu với số HP01/1 (lần lưu trước đã xong dù chương trình chưa nhận được trả "
                    "lời), nhưng khác với phiếu đang lập:\n- Đã lưu: 1 850 000 đ: Học phí 1 500 000, Đồng phục 350 000\n"
                    "- Đang lập: ")
                      + u(c.form)
                      + u("\nChọn \"Có\" để lưu những khoản phiếu đã lưu chưa thu thành phiếu mới với số mới; chọn "
                          "\"Không\" để giữ phiếu đã lưu như trên."));
    }
}

// What the form held beyond the stored receipt: the ticked items it did not collect and the old debt it left,
// at most what is still due; the stored receipt as the form shows it.
TEST(ReceiptDifference, TheFormsItemsNotCollectedAndTheStoredReceiptAsShown)
{
    // Builds a line for October 2024 with both flags given outright; the tests below turn on what
    // is ticked and what is still unpaid.
    auto line = [](const char *khoan, double amount, bool ticked, bool unpaid) {
        fees::ReceiptLine l {QString::fromLatin1(khoan), amount, 10, 2024, QString()};
        l.ticked = ticked;
        l.unpaidWhenLoaded = unpaid;
        return l;
    };
    // The receipt's 1 300 000 with one line of 1 000 000 implies 300 000 of old debt. The form
    // wanted 500 000, so 200 000 of it was left uncollected.
    fees::ReceiptContent stored {school::studentAnh, 10, 2024, 1300000, {line("TO01", 1000000, true, true)}};
    fees::ReceiptEntry form;
    form.thang = 10;
    form.nam = 2024;
    form.oldDebt = 500000;
    form.lines = {line("TO01", 1000000, true, true), line("TO05", 50000, true, true), line("TO06", 70000, false, true)};
    // Old debt in the difference is the smaller of what the form has left, 500 000 - 300 000 = 200
    // 000, and what is still due: 200 000 in the first case, 100 000 in the second, nothing in the
    // third. To this comes TO05 with 50 000, unless it has been paid elsewhere.
    const struct
    {
        const char *name;
        double dueNow;           // the old debt still due, read again after the stored receipt
        bool toFivePaidSince;    // TO05 collected meanwhile on another receipt
        double total;
    } cases[] = {
        {"the item ticked after and the old debt the stored one left", 200000, false, 50000 + 200000},
        {"old debt due now below the form's rest", 100000, false, 50000 + 100000},
        {"the item paid meanwhile elsewhere", 0, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Stands for the student read again after the stored receipt: nothing is ticked, TO01 is
        // paid by now, and in the last case TO05 as well. The amounts and order of the lines stay
        // those of the form.
        fees::ReceiptEntry reloaded = form;
        reloaded.oldDebt = c.dueNow;
        for (fees::ReceiptLine &l : reloaded.lines) {
            l.ticked = false;
            l.unpaidWhenLoaded = l.khoan != QLatin1String("TO01") && !(c.toFivePaidSince && l.khoan == QLatin1String("TO05"));
        }
        const fees::ReceiptEntry diff = fees::differenceEntry(reloaded, form, stored);
        EXPECT_EQ(fees::receiptTotal(diff), c.total);
        // TO01 has been collected and TO06 was never ticked in the form. Being unpaid alone does
        // not bring an item into the difference.
        EXPECT_FALSE(diff.lines[0].ticked);
        EXPECT_FALSE(diff.lines[2].ticked);
    }
    // The opposite direction: the form's lines are kept, but shown as the stored receipt has them,
    // one collected line and a total of 1 300 000 with the debt included.
    const fees::ReceiptEntry shown = fees::entryOfStored(form, stored);
    EXPECT_EQ(fees::receiptTotal(shown), 1300000);
    EXPECT_EQ(fees::collectedLines(shown).size(), 1);
}

// Two forms read one student's old debt; the first saves it; the second is asked, naming that receipt, the
// staff person who made it and the day, and stores nothing until the cashier says "Có". A debt partly collected
// meanwhile is asked about too; old debt still owed is collected without a question.
TEST_P(ReceiptsTest, OldDebtCollectedSinceTheFormReadItIsAskedAndNotCollectedTwiceUnasked)
{
    // One month before the receipt's own, charged and not paid, is the whole old debt of this
    // test.
    insert(QStringLiteral("udeHocPhiThang"), {{QStringLiteral("MaHS"), school::studentAnh}, {QStringLiteral("Thang"), 9},
                                             {QStringLiteral("Nam"), 2024}, {QStringLiteral("Loai"), QStringLiteral("TO01")},
                                             {QStringLiteral("SoTien"), 1000000}});
    // Old debt is counted over the months in the cashier's setting, "92024," being September 2024.
    // The entry must be loaded for the same staff code, or the charge would not show as debt.
    ASSERT_TRUE(core::Config(db(), school::staffCashier)
                    .SaveConfig(QStringLiteral("danhsachThang"), QStringLiteral("92024,"), {}, true)
                    .ok());
    auto read = [&] {
        auto loaded = fees::loadReceiptEntry(db(), school::staffCashier, school::studentAnh, 10, 2024, 0, false);
        EXPECT_TRUE(loaded.ok());
        return loaded.ok() ? loaded.value() : fees::ReceiptEntry();
    };
    // Turns a loaded entry into a draft that collects the given debt. The total is computed from
    // the entry, so the save cannot stop at a mismatch, and the number is the next one in HP01.
    auto debtDraft = [&](const fees::ReceiptEntry &entry, double oldDebt) {
        fees::ReceiptDraft d = draft();
        d.entry = entry;
        d.entry.oldDebt = oldDebt;
        d.shownTotal = fees::receiptTotal(d.entry);
        auto top = fees::highestNumber(db(), d.book.book);
        d.so = (top.ok() ? top.value() : 0) + 1;
        return d;
    };
    const struct
    {
        const char *name;
        double collectedFirst;
        const char *left;   // empty: no question
    } cases[] = {
        {"collected whole by the other desk", 1000000, "0"},
        {"collected in part", 400000, "600 000"},
        {"nothing collected meanwhile", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("DELETE FROM udeHocPhi"));
        // Read before the other desk saves; from here on this entry is out of date, which is the
        // point of the test.
        const fees::ReceiptEntry mine = read();
        ASSERT_EQ(mine.oldDebt, 1000000);
        ASSERT_EQ(fees::debtMonthsText(mine.debtMonths), QStringLiteral("9/2024"));
        if (c.collectedFirst > 0) {
            fees::ReceiptDraft other = debtDraft(read(), c.collectedFirst);
            // Changed after the number was worked out. The receipts were just cleared, so that
            // number is 1 and the other receipt becomes HP02/1, as the question below expects.
            other.book = BookRange {QStringLiteral("HP02"), 1, 50};
            auto r = save(other, QStringLiteral("BICH"));
            ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
        }
        const qlonglong before = rows("udeHocPhi");
        // Collects the 1 000 000 read at first, whatever the other desk has taken since.
        fees::ReceiptDraft d = debtDraft(mine, mine.oldDebt);
        auto r = save(d);
        // No text for the remainder means that nothing was collected meanwhile, and debt still
        // owed in full must be saved without a question.
        if (QString::fromUtf8(c.left).isEmpty()) {
            ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
            EXPECT_EQ(rows("udeHocPhi"), before + 1);
            continue;
        }
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, int(ReceiptRefusal::PaidSince));
        // Besides naming the other receipt, the question gives the debt the form shows and what is
        // left of it: 1 000 000 - 400 000 = 600 000 in the partial case.
        EXPECT_EQ(r.error().message,
                  u("Trong lúc lập phiếu này, khoản đánh dấu chưa thu đã được thu ở phiếu khác:\n"
                    "- Nợ cũ tháng 9/2024 trên phiếu là 1 000 000, nay chỉ còn ")
                      + u(c.left)
                      + u(".\n- Đã thu ở phiếu HP02/1 do Trần Thị Bích lập ngày 07/10/2024.\nBạn có muốn thu lại không?"));
        EXPECT_EQ(rows("udeHocPhi"), before);
        // "Có" collects it knowingly.
        d.collectAgain = r.error().message;
        auto yes = save(d);
        ASSERT_TRUE(yes.ok()) << yes.error().message.toStdString();
        EXPECT_EQ(rows("udeHocPhi"), before + 1);
    }
}

// The receipt carries the months of old debt it collects: as loaded, and as its save derives them again under the
// student's lock, so a month charged since the load is named with the debt it now covers first.
TEST_P(ReceiptsTest, TheReceiptDocumentNamesTheMonthsOfOldDebtItCollectsAsTheSaveDerivesThem)
{
    const auto charge = [this](int thang, double amount) {
        insert(QStringLiteral("udeHocPhiThang"), {{QStringLiteral("MaHS"), school::studentAnh}, {QStringLiteral("Thang"), thang},
                                                 {QStringLiteral("Nam"), 2024}, {QStringLiteral("Loai"), QStringLiteral("TO01")},
                                                 {QStringLiteral("SoTien"), amount}});
    };
    charge(9, 1000000);
    // August is on the list from the start although nothing is charged for it yet, so a charge
    // added later counts as old debt without touching the setting.
    ASSERT_TRUE(core::Config(db(), school::staffCashier)
                    .SaveConfig(QStringLiteral("danhsachThang"), QStringLiteral("82024,92024,"), {}, true)
                    .ok());
    fees::ReceiptHeader header;
    header.hoten = u("Nguyễn Thị Ánh");
    header.ngayct = QDate(2024, 10, 7);
    header.book = BookRange {QStringLiteral("HP01"), 1, 50};
    header.so = 1;
    header.proposed = true;
    // In the second case August's 500 000 arrives after the load. The 1 000 000 collected then
    // covers August first and half of September, which gives "8, 9/2024" where the form had said
    // "9/2024".
    const struct
    {
        const char *name;
        double chargedSince;   // August's charge added after the load, 0 none
        const char *saved;     // the months named after the save
    } cases[] = {
        {"nothing charged since", 0, "9/2024"},
        {"an older month charged since", 500000, "8, 9/2024"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("DELETE FROM udeChitietHP"));
        run(QStringLiteral("DELETE FROM udeHocPhi"));
        // Takes away the August charge a previous case may have added, so each load begins with
        // September alone.
        run(QStringLiteral("DELETE FROM udeHocPhiThang WHERE Thang = 8"));
        fees::ReceiptDocument receipt;
        ASSERT_TRUE(receipt.load(db(), school::staffCashier, school::studentAnh, 10, 2024, true).ok());
        EXPECT_EQ(fees::debtMonthsText(receipt.debtMonths()), QStringLiteral("9/2024"));
        EXPECT_EQ(receipt.oldDebtShown().text, u("1 000 000 (tháng 9/2024)"));
        if (c.chargedSince > 0)
            charge(8, c.chargedSince);
        // The document is saved with the total it had at loading; a charge added since changes the
        // months named, not the money taken.
        auto saved = receipt.save(db(), nullptr, QStringLiteral("THUNGAN"), header, receipt.total());
        ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
        // The months are optional in the answer, so their presence is asserted before they are
        // read.
        ASSERT_TRUE(saved.value().debtMonths.has_value());
        EXPECT_EQ(fees::debtMonthsText(*saved.value().debtMonths), QString::fromLatin1(c.saved));
        // The document takes over the months from the save, so what it shows afterwards agrees
        // with the answer.
        EXPECT_EQ(fees::debtMonthsText(receipt.debtMonths()), QString::fromLatin1(c.saved));
        // The amount stays 1 000 000 even though 1 500 000 is due once August has been added.
        EXPECT_EQ(count(QStringLiteral("SELECT SUM(SoTien) FROM udeHocPhi")), 1000000);
    }
}

// The receipt window's old-debt line: the amount with its months, the months counted when nothing is owed, and
// that no month is counted when the month list names none before the receipt's month.
TEST(ReceiptOldDebtShown, SaysTheMonthsOrThatNoneIsCounted)
{
    // The text names the months that owe, the tip names the months that are counted. In the
    // two-year case 9/2024 is on the list but owes nothing, so it appears in the tip alone. Months
    // come out in order of time, whatever their order in the list.
    const struct
    {
        const char *name;
        // For a receipt of 10/2024 the entry "112024," lies after its month and does not count, so
        // that list is treated like an empty one.
        const char *list;
        double debt;
        QList<fees::DueMonth> months;
        const char *text;
        const char *tip;
    } cases[] = {
        {"no list", "", 0, {}, "Chưa chọn tháng tính công nợ", "Chọn các tháng tính công nợ ở \"Công nợ năm\""},
        {"only later months", "112024,", 0, {}, "Chưa chọn tháng tính công nợ",
         "Chọn các tháng tính công nợ ở \"Công nợ năm\""},
        {"debt of two years", "122023,92024,12024,", 1500000, {{12, 2023, 500000}, {1, 2024, 1000000}},
         "1 500 000 (tháng 12/2023, 1/2024)", "Tính công nợ các tháng 12/2023, 1, 9/2024"},
        {"nothing owed", "92024,82024,", 0, {}, "0 (tính các tháng 8, 9/2024)", "Tính công nợ các tháng 8, 9/2024"},
        {"a credit", "92024,", -200000, {}, "-200 000", "Tính công nợ các tháng 9/2024"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The entry is filled by hand and no database is read: oldDebtShown works from the entry
        // alone. A credit shows its amount without months, since no month owes anything.
        fees::ReceiptEntry entry;
        entry.thang = 10;
        entry.nam = 2024;
        entry.monthList = QString::fromLatin1(c.list);
        entry.oldDebt = c.debt;
        entry.debtMonths = c.months;
        const fees::OldDebtShown shown = fees::oldDebtShown(entry);
        EXPECT_EQ(shown.text, u(c.text));
        EXPECT_EQ(shown.tip, u(c.tip));
    }
}

// Runs the suite once for each engine the test setup offers and puts the engine's name into the
// test name, so a failure tells which database it came from.
INSTANTIATE_TEST_SUITE_P(Engines, ReceiptsTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

// Several workstations save one student's month at once. (Their numbers in one book, and a writer killed
// mid-save, are tamivo_money_tests' MoneyFourWriters and MoneyKilledWriter.)
class ReceiptConcurrency : public ::testing::TestWithParam<Engine>
{
};

// One database that several connections of a test share: a migrated file (SQLite) or a schema of its own
// (PostgreSQL). The SQLite file stays open on `setup` until the test closes it.
struct SharedDatabase
{
    // Only the connection's name is fixed here; nothing is opened until open() is called.
    explicit SharedDatabase(const QString &setupName) : setup(setupName) {}

    // Leaves the way to connect in settings, from which the workers open their own connections.
    // For SQLite the file is created and migrated here; for PostgreSQL the TestDatabase prepares
    // it and setup is never opened. False means that settings must not be used.
    bool open(Engine engine)
    {
        if (engine == Engine::Sqlite) {
            settings.engine = Engine::Sqlite;
            settings.sqliteFile = dir.filePath(QStringLiteral("shared.db"));
            return setup.open(settings).ok() && core::applyMigrations(setup).ok();
        }
        pg = std::make_unique<testing_support::TestDatabase>(Engine::Postgres);
        if (!pg->ok())
            return false;
        settings = pg->settings();
        return true;
    }

    // Members are destroyed in reverse order of declaration, so setup goes before the directory
    // that holds its file. Moving dir below setup would have the file removed while the connection
    // may still be open.
    QTemporaryDir dir;
    core::ConnectionSettings settings;
    std::unique_ptr<testing_support::TestDatabase> pg;
    core::Database setup;
};

TEST_P(ReceiptConcurrency, OneMonthSavedFromSeveralConnectionsAtOnceIsOneReceipt)
{
    // Each save goes through a book of its own, so that only the student and the draft's key tie them.
    const struct
    {
        const char *name;
        bool oneDraft;   // a save whose answer was lost, tried again while the first may still be running
    } cases[] = {{"one draft tried again", true}, {"one month at several counters", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new database for each case, so the counts at the end need no clearing in between.
        SharedDatabase shared(QStringLiteral("draft_setup"));
        ASSERT_TRUE(shared.open(GetParam()));
        const core::ConnectionSettings &settings = shared.settings;
        core::Database &setup = shared.setup;
        constexpr int workers = 4;
        // Starts out filled with errors, so a worker that cannot open its connection leaves a
        // failure behind and not an empty success. The size is fixed before the threads start and
        // each writes its own element, so no lock is needed.
        std::vector<core::Result<fees::SavedReceipt>> results(workers, core::Error());
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w) {
            // The worker's index is captured by value because the loop goes on changing it. The
            // rest is captured by reference, which holds since the threads are joined before these
            // variables go out of scope.
            threads.emplace_back([&, w] {
                core::Database db(QStringLiteral("draft_%1").arg(w));
                if (!db.open(settings).ok())
                    return;
                fees::ReceiptDraft d;
                d.entry.mahs = school::studentAnh;
                d.hoten = QStringLiteral("A");
                d.ngayct = QDate(2024, 10, 1);
                d.entry.thang = 10;
                d.entry.nam = 2024;
                d.shownTotal = 300;
                // Books HQ0 to HQ3 leave number 1 free for each worker, so no save has to wait for
                // or move past another's number.
                d.book = BookRange {QStringLiteral("HQ%1").arg(w), 1, 50};
                d.so = 1;
                d.proposed = true;
                // The amounts make 100 + 200 = 300, the shownTotal above. The lines are given as
                // unpaid when loaded, which is what makes a later save ask about items collected
                // meanwhile.
                d.entry.lines = {{QStringLiteral("TO01"), 100, 10, 2024, {}, true},
                           {QStringLiteral("TO02"), 200, 10, 2024, {}, true}};
                // Either the four share one key, as repeated tries of one draft do, or the last
                // digit is the worker's index and they are four separate drafts of the same month.
                d.draftKey = c.oneDraft ? QStringLiteral("c9a3e1f0-7b52-4d86-8e14-3f0a6d2b9c71")
                                        : QStringLiteral("c9a3e1f0-7b52-4d86-8e14-3f0a6d2b9c7%1").arg(w);
                results[w] = fees::Savehocphi(db, nullptr, QStringLiteral("THUNGAN"), d);
                db.close();
            });
        }
        // The results may be read only after the join, which also makes the workers' writes
        // visible here.
        for (auto &t : threads)
            t.join();

        // One stored; every other try gets it back (one draft) or is asked before collecting the month again.
        int stored = 0;
        for (int w = 0; w < workers; ++w) {
            SCOPED_TRACE(w);
            // With separate drafts, the ones that come too late must be stopped by the paid-since
            // question. A worker that never got its connection has another code and fails here.
            if (!c.oneDraft && !results[w].ok()) {
                EXPECT_EQ(results[w].error().code, int(ReceiptRefusal::PaidSince));
                continue;
            }
            ASSERT_TRUE(results[w].ok()) << results[w].error().message.toStdString();
            // Counts the saves that really wrote. With one draft the others succeed as well, but
            // say that the receipt was already stored.
            stored += results[w].value().alreadyStored ? 0 : 1;
            if (c.oneDraft) {
                // The tries of one draft must be answered with the same receipt, whichever of them
                // came first.
                EXPECT_EQ(results[w].value().id, results[0].value().id);
            }
        }
        // One and not zero: the saves may not block each other so that none gets through, nor may
        // two of them write.
        EXPECT_EQ(stored, 1);
        // A fresh connection looks at what was committed, independently of the workers'
        // connections. It expects one header with its two lines.
        core::Database check(QStringLiteral("draft_check"));
        ASSERT_TRUE(check.open(settings).ok());
        EXPECT_EQ(check.scalar(QStringLiteral("SELECT COUNT(*) FROM udeHocPhi")).value().toInt(), 1);
        EXPECT_EQ(check.scalar(QStringLiteral("SELECT COUNT(*) FROM udeChitietHP")).value().toInt(), 2);
        check.close();
        // The setup connection is closed before the shared database goes out of scope and the
        // SQLite file's directory is removed.
        setup.close();
    }
}

// This suite has its own fixture class and so needs its own instantiation; without it the TEST_P
// above would not run.
INSTANTIATE_TEST_SUITE_P(Engines, ReceiptConcurrency, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
