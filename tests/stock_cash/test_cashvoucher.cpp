// Cash vouchers: numbering in a receipt book, the save's checks in their order, renumbering and authorship,
// deleting, and the list with its filters.


#include <QTemporaryDir>

#include "core/activitylog.h"
#include "core/clock.h"
#include "core/inifile.h"
#include "core/numberformat.h"
#include "core/schema.h"
#include "stock_cash/cashlist.h"
#include "stock_cash/cashvoucher.h"
#include "tests/fixtures/schooltest.h"
#include "tests/shell/failtrigger.h"
#include "tests/stock_cash/stockfixture.h"
#include "tests/support/testdb.h"

using testing_support::u;
namespace school = testing_support::school;
using namespace stock_cash;

namespace {

// Gives each test two ways to create a voucher: saved() writes a row straight into the table and
// so skips the checks of LuuThuChi, while save() sends a filled form through them. Tests start
// from form(), which is complete, and change only the fields they are about. The class is
// parameterised, so every TEST_P here runs once for each database engine.
class CashVouchers : public testing_support::SchoolTest
{
protected:
    // The voucher's stamp as the list reads it.
    core::RowStamp stampOf(qint64 id)
    {
        // Read from the table at each call, so it gives the stamp as it stands now. A form or list
        // that kept an earlier stamp can therefore be told apart from the row after someone else's
        // write.
        return core::currentStamp(db(), QStringLiteral("kvPhieuThuChi"), {{QStringLiteral("ID"), id}}).value();
    }
    // A voucher of the book saved straight into the table.
    void saved(const QString &book, qint64 so, int thu = 1, const QString &creator = school::staffCashier)
    {
        // Both the joined code and its parts are stored: book KH01 with number 7 gives soct
        // "KH01/7", So 7 and Quyen "KH01". Amount and date are fixed because the tests that use
        // this helper look only at numbers.
        insert(QStringLiteral("kvPhieuThuChi"),
               {{QStringLiteral("soct"), QString(book + QLatin1Char('/') + QString::number(so))}, {QStringLiteral("So"), so},
                {QStringLiteral("Quyen"), book}, {QStringLiteral("Thu"), thu}, {QStringLiteral("SoTien"), 1000.0},
                {QStringLiteral("ngayCT"), QDate(2025, 3, 3)}, {QStringLiteral("NhanVien"), creator}});
    }
    // A new voucher that LuuThuChi accepts as it is: no id, no draft key, and a number that counts
    // as typed because proposed is not set. The item follows the kind, TH01 for a receipt and CH01
    // for a payment.
    CashVoucherForm form(CashKind kind = kCashReceiptKind)
    {
        CashVoucherForm f;
        f.kind = kind;
        f.book = QStringLiteral("KH01");
        f.number = QStringLiteral("1");
        f.date = QDate(2025, 3, 5);
        f.personKey = school::studentAnh;
        f.personText = u("Nguyễn Thị Ánh");
        f.itemKey = kind == kCashReceiptKind ? QStringLiteral("TH01") : QStringLiteral("CH01");
        f.amountText = QStringLiteral("1 500 000");
        return f;
    }
    // Separates the two ways a save can fail. A refusal by the checks comes back inside the result
    // for the test to compare, while an error in the call itself fails the test here. Tests that
    // expect such an error, such as a changed voucher or a log line that cannot be written, call
    // LuuThuChi directly.
    CashSaveResult save(const CashVoucherForm &f, const QString &staff = school::staffCashier)
    {
        auto r = LuuThuChi(db(), f, staff);
        EXPECT_TRUE(r.ok()) << r.error().message.toStdString();
        return r.ok() ? r.value() : CashSaveResult {QStringLiteral("<error>")};
    }
};

// The proposal is the highest number of the book plus one, then held against the book's range.
// Only the maximum counts, so numbers 5 and 49 give 50 although 1 to 4 are free.
TEST_P(CashVouchers, NumbersContinueFromTheHighestNumberOfTheBook)
{
    struct Case
    {
        const char *name;
        QString book;
        qint64 first, count;
        QList<qint64> used;   // numbers saved in that book
        QString box;
        bool ok;
        QString info;
    };
    const QString kh = QStringLiteral("KH01");
    // A book with first 1 and count 50 ends at 50, so after 50 the next number, 51, no longer fits
    // and the box shows the full text. In the book starting at 51 the highest number 20 would lead
    // to 21, below the range, so the box stays empty and info names the start. Count 0 sets no
    // upper end, hence 71 after 70.
    const Case cases[] = {
        {"empty book", kh, 1, 50, {}, QStringLiteral("1"), true, {}},
        {"up to 37", kh, 1, 50, {1, 2, 37}, QStringLiteral("38"), true, {}},
        {"a gap is not filled", kh, 1, 50, {5, 49}, QStringLiteral("50"), true, {}},
        {"up to 50", kh, 1, 50, {50}, kBookFullText, false, {}},
        {"book starting at 51", kh, 51, 50, {20}, QString(), false, u("Sổ KH01 bắt đầu từ số: 51")},
        {"no count never fills", kh, 1, 0, {70}, QStringLiteral("71"), true, {}},
        {"no book, no voucher", QString(), 0, 0, {}, QStringLiteral("1"), true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so rows of the case before would raise the maximum. The
        // KH02 row added below would also be refused the second time, as a number may stand only
        // once in a book.
        run(QStringLiteral("DELETE FROM kvPhieuThuChi"));
        for (qint64 so : c.used)
            saved(c.book, so);
        // Another book's numbers never count.
        saved(QStringLiteral("KH02"), 99);
        // KH02/99 is in the table in each case, also in the one without a book, where the expected
        // answer is still 1. A maximum taken over the whole table would give 100 there.
        auto p = stock_cash::GetsoCTuMax(db(), fees::BookRange {c.book, c.first, c.count}, 0);
        ASSERT_TRUE(p.ok());
        EXPECT_EQ(p.value().boxText, c.box);
        EXPECT_EQ(p.value().ok, c.ok);
        EXPECT_EQ(p.value().info, c.info);
    }
}

TEST_P(CashVouchers, EachKindReadsItsOwnBookFromTheSettingsFile)
{
    // The settings file lives in a temporary directory that is removed with this object, so the
    // test neither reads nor changes real settings.
    QTemporaryDir dir;
    core::IniFile ini(dir.filePath(QStringLiteral("Tamivo.ini")));
    ASSERT_TRUE(ini.save(kCashSection, QStringLiteral("Dau_soct1"), QStringLiteral("KC05")).ok());
    ASSERT_TRUE(ini.save(kCashSection, QStringLiteral("HocPhiSobatdau1"), QStringLiteral("101")).ok());
    // The count is stored with a word after it, and reading it must still give the number in
    // front: "50 phiếu" becomes 50.
    ASSERT_TRUE(ini.save(kCashSection, QStringLiteral("HocPhiSoCT1"), QStringLiteral("50 phiếu")).ok());
    const fees::BookRange payments = readCashBook(ini, kCashPaymentKind);
    EXPECT_EQ(payments.book, QStringLiteral("KC05"));
    EXPECT_EQ(payments.first, 101);
    EXPECT_EQ(payments.count, 50);
    // Only the payment keys were written, so a receipt book that picked up any of them would show
    // here. With nothing set the book is empty and the count is 0, which the numbering takes as no
    // upper limit.
    const fees::BookRange receipts = readCashBook(ini, kCashReceiptKind);
    EXPECT_TRUE(receipts.book.isEmpty());
    EXPECT_EQ(receipts.count, 0);

    // The section name ends in the book's code, so the remembered number belongs to that one book
    // and does not carry over when another book is chosen.
    ASSERT_TRUE(rememberProposed(ini, QStringLiteral("KC05"), kCashPaymentKind, QStringLiteral("101")).ok());
    EXPECT_EQ(ini.read(QStringLiteral("thuchikhacKC05"), QStringLiteral("Sau_soct1")), QStringLiteral("101"));
}

// The order of the checks is proved by cases with two mistakes at once, where only the message of
// the earlier check may appear: number before amount, person before date, date before item. Moving
// a check in LuuThuChi changes which message the user sees first and breaks these cases.
TEST_P(CashVouchers, TheSaveChecksInOrderAndWritesNothingWhenRefused)
{
    struct Case
    {
        const char *name;
        std::function<void(CashVoucherForm &)> edit;
        QString refusal;
    };
    // Limits are tried one step past the edge: 226 characters where 225 fit, and 2147483648, one
    // above the largest signed 32-bit number. The full-book case puts the text GetsoCTuMax shows
    // in the box back into the form as its number. It must be answered as a full book, not as a
    // number that cannot be read.
    const Case cases[] = {
        {"no number before no amount", [](CashVoucherForm &f) { f.number.clear(); f.amountText.clear(); },
         u("Thiếu số chứng từ")},
        {"amount 0", [](CashVoucherForm &f) { f.amountText = QStringLiteral("0"); }, u("Thiếu số tiền")},
        {"amount not a number", [](CashVoucherForm &f) { f.amountText = QStringLiteral("abc"); },
         core::readAmount(QStringLiteral("abc")).refusal},
        {"amount with a decimal part", [](CashVoucherForm &f) { f.amountText = QStringLiteral("1.5"); },
         core::readAmount(QStringLiteral("1.5")).refusal},
        {"a NUL in the representative", [](CashVoucherForm &f) { f.representative = QStringLiteral("A") + QChar(0); },
         u("Thông tin <<Đại diện>> có ký tự không hợp lệ (U+0000).")},
        {"a description longer than its column", [](CashVoucherForm &f) { f.description = QString(226, QLatin1Char('x')); },
         u("Thông tin <<Ghi chú>> dài quá 225 ký tự.")},
        {"a lone surrogate in the book", [](CashVoucherForm &f) { f.book = QStringLiteral("KH") + QChar(0xD800); },
         u("Thông tin <<Quyển>> có ký tự không hợp lệ (U+D800).")},
        {"no person on a receipt", [](CashVoucherForm &f) { f.personText.clear(); f.date = QDate(); },
         u("Thiếu: Nhận của:")},
        {"no person on a payment", [](CashVoucherForm &f) { f.kind = kCashPaymentKind; f.personText = QStringLiteral(" "); },
         u("Thiếu: Chi cho:")},
        {"no date", [](CashVoucherForm &f) { f.date = QDate(); f.itemKey.clear(); }, u("Sai giá trị ngày tháng")},
        {"no item by hand", [](CashVoucherForm &f) { f.itemKey.clear(); }, u("Thiếu: Lý do thu:")},
        {"full book", [](CashVoucherForm &f) { f.number = kBookFullText; }, u("Sổ đã đầy")},
        {"number not a number", [](CashVoucherForm &f) { f.number = QStringLiteral("12a"); }, u("Thiếu số chứng từ")},
        {"number past the column", [](CashVoucherForm &f) { f.number = QStringLiteral("2147483648"); },
         u("Thiếu số chứng từ")},
    };
    // Each case edits a fresh form, so a mistake of one case cannot cause the refusal of the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CashVoucherForm f = form();
        c.edit(f);
        EXPECT_EQ(save(f).refusal, c.refusal);
    }
    // Counted once after all cases: a single refused form that had still been stored would show up
    // here.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")), 0);
}

// Saves a payment, loads it back field by field, then saves it again under its id. The negative
// amount is deliberate test data: "-5 000" is stored as -5000, so the amount check turns away 0
// but not values below it.
TEST_P(CashVouchers, ASavedVoucherKeepsEveryFieldAndItsId)
{
    CashVoucherForm f = form(kCashPaymentKind);
    f.personKey = school::staffTeacher;
    // With a picked person the code decides and this text plays no part in the lookup. The loaded
    // name is therefore only expected not to be empty.
    f.personText = QStringLiteral("x");
    f.representative = u("Bà Lan");
    f.description = u("Mua giấy");
    f.amountText = QStringLiteral("-5 000");
    const CashSaveResult first = save(f);
    ASSERT_TRUE(first.saved()) << first.refusal.toStdString();
    ASSERT_GT(first.id, 0);

    auto loaded = LoadThuChi(db(), first.id);
    ASSERT_TRUE(loaded.ok() && loaded.value().has_value());
    const CashVoucher &v = *loaded.value();
    EXPECT_FALSE(v.receipt);
    EXPECT_EQ(v.soct, QStringLiteral("KH01/1"));
    EXPECT_EQ(v.number, QStringLiteral("1"));
    EXPECT_EQ(v.book, QStringLiteral("KH01"));
    EXPECT_EQ(v.date, QDate(2025, 3, 5));
    EXPECT_EQ(v.personKey, school::staffTeacher);
    EXPECT_FALSE(v.personName.isEmpty());
    EXPECT_EQ(v.representative, u("Bà Lan"));
    EXPECT_EQ(v.description, u("Mua giấy"));
    EXPECT_EQ(v.itemKey, QStringLiteral("CH01"));
    EXPECT_DOUBLE_EQ(v.amount, -5000);
    EXPECT_EQ(v.creator, school::staffCashier);
    // Thu is the column that tells the kinds apart: 0 for a payment, 1 for a receipt.
    EXPECT_EQ(count(QStringLiteral("SELECT Thu FROM kvPhieuThuChi")), 0);

    // Id and stamp together make the form a change of the stored voucher. It keeps its number 1,
    // which must not count as a clash with itself, and the row count stays at 1.
    f.id = first.id;
    f.read = first.stamp;
    f.amountText = QStringLiteral("7 000");
    const CashSaveResult again = save(f);
    ASSERT_TRUE(again.saved());
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT SoTien FROM kvPhieuThuChi")), 7000);
}

// A voucher's person is either a code or a name. Without a code the typed text is trimmed and
// stored in TenKH; with a code TenKH stays empty and the name shown on loading is found through
// the code.
TEST_P(CashVouchers, APersonTypedByNameIsTheNameAsTypedAndAPickedOneItsCode)
{
    const struct
    {
        const char *name;
        QString key;
        QString typed;
        QString storedName;   // TenKH
        QString shownName;    // as the voucher and its list show it
        QString refusal;
    } cases[] = {
        {"typed", {}, u("  Cửa hàng Hoa Sen "), u("Cửa hàng Hoa Sen"), u("Cửa hàng Hoa Sen"), {}},
        {"picked", school::studentAnh, u("Nguyễn Thị Ánh"), {}, {}, {}},
        {"too long", {}, QString(226, QLatin1Char('x')), {}, {}, u("Thông tin <<Nhận của>> dài quá 225 ký tự.")},
        {"forbidden", {}, u("Hoa") + QChar(0) + u("Sen"), {}, {}, u("Thông tin <<Nhận của>> có ký tự không hợp lệ (U+0000).")},
    };
    // Each case takes a number of its own, because a repeated one would be refused as already in
    // use before the person could be judged.
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CashVoucherForm f = form();
        f.number = QString::number(++number);
        f.personKey = c.key;
        f.personText = c.typed;
        const CashSaveResult r = save(f);
        EXPECT_EQ(r.refusal, c.refusal);
        if (!r.saved())
            continue;
        // TenKH may be NULL or empty for a picked person, and COALESCE treats both alike. The
        // expected value is turned into a non-null empty string for the same reason: if it were
        // bound as NULL, the comparison would match no row.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi WHERE ID = :id AND COALESCE(TenKH, '') = :name"),
                        {{QStringLiteral(":id"), r.id}, {QStringLiteral(":name"), c.storedName.isEmpty() ? QStringLiteral("") : c.storedName}}),
                  1);
        auto loaded = LoadThuChi(db(), r.id);
        ASSERT_TRUE(loaded.ok() && loaded.value());
        EXPECT_EQ(loaded.value()->personKey, c.key);
        if (c.key.isEmpty()) {
            EXPECT_EQ(loaded.value()->personName, c.shownName);
        } else {
            EXPECT_FALSE(loaded.value()->personName.isEmpty());
        }
    }
    // Of the four cases the typed and the picked person are stored; the name that is too long and
    // the one with a forbidden character leave no row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")), 2);
}

// The clash check covers new vouchers and renumbered ones alike. These numbers are typed, so a
// clash is refused and not moved on to the next free number.
TEST_P(CashVouchers, ANumberInUseIsRefusedForNewAndRenumberedVouchers)
{
    ASSERT_TRUE(save(form()).saved());
    CashVoucherForm second = form();
    EXPECT_EQ(save(second).refusal, u("Số chứng từ đã tồn tại"));
    second.number = QStringLiteral("2");
    const CashSaveResult two = save(second);
    ASSERT_TRUE(two.saved());
    // Renumbering the second voucher to the first one's number is refused; to a free number it is saved.
    second.id = two.id;
    // This stamp serves both attempts below. The refused one writes nothing, so the stamp is still
    // current when number 3 is saved.
    second.read = two.stamp;
    second.number = QStringLiteral("1");
    EXPECT_EQ(save(second).refusal, u("Số chứng từ đã tồn tại"));
    second.number = QStringLiteral("3");
    EXPECT_TRUE(save(second).saved());
    EXPECT_EQ(text(QStringLiteral("SELECT soct FROM kvPhieuThuChi WHERE ID = :id"), {{QStringLiteral(":id"), two.id}}),
              QStringLiteral("KH01/3"));
}

TEST_P(CashVouchers, EveryWayOfTypingAnAmountStoresTheAmountShown)
{
    int number = 0;
    // Dots, commas and spaces between groups of three digits, and blanks around the whole, all
    // lead to 1500000. A dot is not dropped blindly, though: "1.5" is refused in the test of the
    // checks.
    for (const char *typed : {"1.500.000", "1,500,000", "1 500 000", "1500000", " 1.500.000 "}) {
        SCOPED_TRACE(typed);
        CashVoucherForm f = form();
        f.number = QString::number(++number);
        f.amountText = QString::fromLatin1(typed);
        const CashSaveResult r = save(f);
        ASSERT_TRUE(r.saved()) << r.refusal.toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT SoTien FROM kvPhieuThuChi WHERE ID = :id"), {{QStringLiteral(":id"), r.id}}),
                  1500000);
    }
}

// Whether a clash is refused or moved on depends on the proposed flag alone, since both forms
// carry the same number and the same range. A number the user typed is never replaced silently.
TEST_P(CashVouchers, AProposedNumberTakenMeanwhileMovesOnATypedOneIsRefused)
{
    // First 1 and count 3, so the book ends at 3 and can be filled within this test.
    const fees::BookRange range {QStringLiteral("KH01"), 1, 3};
    saved(QStringLiteral("KH01"), 1);
    CashVoucherForm typed = form();
    typed.range = range;
    EXPECT_EQ(save(typed).refusal, u("Số chứng từ đã tồn tại"));

    CashVoucherForm proposed = form();
    proposed.proposed = true;
    proposed.range = range;
    const CashSaveResult moved = save(proposed);
    ASSERT_TRUE(moved.saved()) << moved.refusal.toStdString();
    // Number 1 is taken, so the voucher is stored as 2. The result reports both numbers, because
    // the user has to learn that the number on the screen is not the one that was saved.
    EXPECT_EQ(moved.number, 2);
    EXPECT_EQ(text(QStringLiteral("SELECT soct FROM kvPhieuThuChi WHERE ID = :id"), {{QStringLiteral(":id"), moved.id}}),
              QStringLiteral("KH01/2"));
    EXPECT_EQ(moved.taken, 1);
    EXPECT_EQ(movedNumberText(QStringLiteral("KH01"), moved.taken, moved.number),
              u("Số chứng từ KH01/1 đã được dùng cho chứng từ khác trong lúc nhập, chứng từ này được lưu với số KH01/2."));
    // The form still proposes 1 and has no draft key, so this counts as another new voucher and
    // not as a repeat. With 1 and 2 in use it gets 3.
    EXPECT_EQ(save(proposed).number, 3);
    // The book holds 1 to 3: the next proposal that clashes finds it full and writes nothing.
    EXPECT_EQ(save(proposed).refusal, kBookFullText);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")), 3);
}

// The draft key is what marks a second save as a repeat of the first. Without it the proposed
// number would move on and store a second voucher, the typed number would be refused as in use,
// and the edit would fail on its outdated stamp.
TEST_P(CashVouchers, ADraftSavedAgainAfterItsAnswerWasLostIsStoredOnce)
{
    // The first save of each draft was stored, but the dialog never heard so and keeps the form and its key.
    const CashSaveResult edited = save(form(kCashPaymentKind));
    ASSERT_TRUE(edited.saved());
    struct Case
    {
        const char *name;
        CashVoucherForm form;
        qint64 number;
    };
    CashVoucherForm proposed = form();
    proposed.number = QStringLiteral("2");
    proposed.proposed = true;
    proposed.range = {QStringLiteral("KH01"), 1, 50};
    CashVoucherForm typed = form();
    typed.number = QStringLiteral("3");
    CashVoucherForm edit = form(kCashPaymentKind);
    edit.id = edited.id;
    edit.read = edited.stamp;
    edit.amountText = QStringLiteral("2 000 000");
    const Case cases[] = {
        {"a new voucher under its proposed number", proposed, 2},
        {"a new voucher under a typed number", typed, 3},
        {"a change of a saved voucher", edit, 1},
    };
    core::ActivityLog log(db());
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CashVoucherForm f = c.form;
        // The key belongs to one draft, so each case needs its own. With a shared key the second
        // case would look like a repeat of the first.
        f.draftKey = QStringLiteral("draft-%1").arg(++n);
        auto first = LuuThuChi(db(), f, school::staffCashier, &log);
        ASSERT_TRUE(first.ok() && first.value().saved());
        EXPECT_FALSE(first.value().storedBefore);
        const qlonglong vouchers = count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi"));
        // The activity log is counted as well as the vouchers: a repeated save must not add a
        // second line for something that was done once.
        const qlonglong lines = count(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat"));

        // The form is sent unchanged, for the edit even with the stamp from before its own first
        // save. The answer must carry the id, number and version of the stored voucher, so that
        // the dialog can go on from there.
        auto again = LuuThuChi(db(), f, school::staffCashier, &log);
        ASSERT_TRUE(again.ok()) << again.error().message.toStdString();
        ASSERT_TRUE(again.value().saved()) << again.value().refusal.toStdString();
        EXPECT_TRUE(again.value().storedBefore);
        EXPECT_EQ(again.value().id, first.value().id);
        EXPECT_EQ(again.value().number, c.number);
        EXPECT_EQ(again.value().stamp.version, first.value().stamp.version);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")), vouchers);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat")), lines);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT SoTien FROM kvPhieuThuChi WHERE ID = :id"), {{QStringLiteral(":id"), edited.id}}),
              2000000);
    EXPECT_EQ(storedBeforeText(kCashPaymentKind, QStringLiteral("KH01"), 1),
              u("Phiếu chi này đã được lưu với số KH01/1 ở lần lưu trước, nên không lưu thêm lần nữa."));
    // Without a book the text names the number alone, with no slash before it.
    EXPECT_EQ(storedBeforeText(kCashReceiptKind, QString(), 4),
              u("Phiếu thu này đã được lưu với số 4 ở lần lưu trước, nên không lưu thêm lần nữa."));
}

// A draft changed after its first save was stored unheard: the save again writes nothing and says what the stored
// voucher holds beside what the form holds; the form's difference is then saved as a change of that voucher.
TEST_P(CashVouchers, ADraftChangedAfterItsLostAnswerWritesNothingAndSaysWhatDiffers)
{
    // Each case changes one thing only, so exactly one difference may be reported. Differences are
    // worded as the user reads them: the amount typed as "1.600.000" appears as "1 600 000", dates
    // appear as day/month/year, and the number includes its book.
    const struct
    {
        const char *name;
        void (*edit)(CashVoucherForm &);
        const char *what;
        const char *stored;
        const char *typed;
    } cases[] = {
        {"the amount", [](CashVoucherForm &f) { f.amountText = QStringLiteral("1.600.000"); }, "Số tiền", "1 500 000",
         "1 600 000"},
        {"the payer typed by name", [](CashVoucherForm &f) { f.personKey.clear(); f.personText = QStringLiteral("Ba Lan"); },
         "Nhận của", "Nguyễn Thị Ánh", "Ba Lan"},
        {"the date", [](CashVoucherForm &f) { f.date = QDate(2025, 3, 6); }, "Ngày", "05/03/2025", "06/03/2025"},
        {"the representative", [](CashVoucherForm &f) { f.representative = QStringLiteral("Ong Nam"); }, "Đại diện", "",
         "Ong Nam"},
        {"a typed number", [](CashVoucherForm &f) { f.number = QStringLiteral("9"); }, "Số chứng từ", "KH01/1", "KH01/9"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case saves KH01/1 under a new key, so the voucher of the case before has to go
        // first or its number would be refused as in use.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM kvPhieuThuChi")).ok());
        CashVoucherForm f = form();
        f.draftKey = QStringLiteral("changed-%1").arg(++n);
        const CashSaveResult first = save(f);
        ASSERT_TRUE(first.saved());
        // The key stays the same while the content changes, so the save finds the stored voucher
        // and compares it with the form. The result counts as saved and not as refused, and
        // storedDiffers() tells it from a plain repeat.
        c.edit(f);
        const CashSaveResult again = save(f);
        ASSERT_TRUE(again.saved()) << again.refusal.toStdString();
        EXPECT_TRUE(again.storedDiffers());
        EXPECT_EQ(again.id, first.id);
        ASSERT_EQ(again.differences.size(), 1);
        EXPECT_EQ(again.differences.first().what, u(c.what));
        EXPECT_EQ(again.differences.first().stored, u(c.stored));
        EXPECT_EQ(again.differences.first().form, u(c.typed));
        EXPECT_EQ(stampOf(first.id).version, first.stamp.version);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")), 1);

        // Saved as a change of the stored voucher, under its stamp and a key of its own.
        f.id = again.id;
        f.read = again.stamp;
        // A new key is needed here. Under the old one the save would again be taken for the first
        // draft and would only report the difference.
        f.draftKey = QStringLiteral("change-%1").arg(n);
        const CashSaveResult changed = save(f);
        ASSERT_TRUE(changed.saved()) << changed.refusal.toStdString();
        EXPECT_FALSE(changed.storedBefore);
        EXPECT_EQ(changed.id, first.id);
        auto stored = LoadThuChi(db(), first.id);
        ASSERT_TRUE(stored.ok() && stored.value());
        EXPECT_EQ(stored.value()->amount, core::readAmount(f.amountText).value);
        EXPECT_EQ(stored.value()->personName, f.personText);
        EXPECT_EQ(stored.value()->date, f.date);
        EXPECT_EQ(stored.value()->number, f.number);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")), 1);
        // The same change saved again, its answer lost too: nothing differs, nothing written.
        const CashSaveResult same = save(f);
        // The form still carries the stamp from before the change, so the stamp alone would make
        // this save fail. The key is recognised and the repeat is answered as already stored.
        EXPECT_TRUE(same.storedBefore);
        EXPECT_FALSE(same.storedDiffers());
        EXPECT_EQ(stampOf(first.id).version, changed.stamp.version);
    }
}

// Follows one voucher through the writes a waiting form has to notice: a save on another
// workstation, the unlinking of its stock voucher, and its deletion. Each gives an error of kind
// Changed, not a refusal, so these calls go past the save() helper.
TEST_P(CashVouchers, AVoucherChangedOrDeletedSinceItWasLoadedIsNotWritten)
{
    // The clock stands still for the whole test, because the message compared below contains the
    // time of the other save, 14:02:09.
    const core::ClockOverride clock(QDateTime(QDate(2025, 3, 6), QTime(14, 2, 9)), core::ClockMode::Stands);
    const CashSaveResult first = save(form());
    ASSERT_TRUE(first.saved());
    auto loaded = LoadThuChi(db(), first.id);
    ASSERT_TRUE(loaded.ok() && loaded.value().has_value());
    EXPECT_EQ(loaded.value()->stamp.version, first.stamp.version);
    CashVoucherForm here = form();
    here.id = first.id;
    here.read = loaded.value()->stamp;
    // Two workstations that loaded the same state: both forms hold one stamp, so whichever saves
    // second is out of date.
    CashVoucherForm there = here;

    there.amountText = QStringLiteral("2 000 000");
    const CashSaveResult saved = save(there);
    ASSERT_TRUE(saved.saved());
    here.amountText = QStringLiteral("3 000 000");
    auto refused = LuuThuChi(db(), here, school::staffCashier);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(refused.error().message, u("Phiếu thu KH01/1 đã được Lý Thị Thu (2010002) sửa lúc 14:02:09 06/03/2025 sau khi máy"
                                         " này đọc dữ liệu, nên chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình."));
    EXPECT_EQ(count(QStringLiteral("SELECT SoTien FROM kvPhieuThuChi")), 2000000);
    // Saved, a form takes the new stamp and saves again.
    there.read = saved.stamp;
    there.amountText = QStringLiteral("2 500 000");
    there.stockVoucherId = 42;
    const CashSaveResult linked = save(there);
    ASSERT_TRUE(linked.saved());

    // The delete of its stock voucher unlinks it: a write the form notices too.
    ASSERT_TRUE(stock_cash::deleteStockVoucher(db(), 42, {}, stock_cash::LinkedCashAction::Unlink).ok());
    // The stamp of the last save, already overtaken by the unlinking. Were the unlinking not to
    // change the row's version, this form would save and put the link to voucher 42 back.
    there.read = linked.stamp;
    auto unlinked = LuuThuChi(db(), there, school::staffCashier);
    ASSERT_FALSE(unlinked.ok());
    EXPECT_EQ(unlinked.error().kind, core::ErrorKind::Changed);

    // Deleted meanwhile: said so, nothing written.
    ASSERT_EQ(deleteCashVoucher(db(), first.id, stampOf(first.id), school::staffCashier).value(), CashDeleteOutcome::Deleted);
    auto gone = LuuThuChi(db(), there, school::staffCashier);
    ASSERT_FALSE(gone.ok());
    EXPECT_EQ(gone.error().kind, core::ErrorKind::Changed);
    EXPECT_TRUE(gone.error().message.startsWith(u("Phiếu thu KH01/1 đã bị xoá trên máy khác"))) << gone.error().message.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")), 0);
}

// The list deletes a voucher as it read it: saved since on another workstation, it stays and the refusal names it.
TEST_P(CashVouchers, AVoucherChangedSinceTheListReadItIsNotDeleted)
{
    const core::ClockOverride clock(QDateTime(QDate(2025, 3, 6), QTime(15, 30, 0)), core::ClockMode::Stands);
    const CashSaveResult first = save(form());
    ASSERT_TRUE(first.saved());
    // Taken before the other save, as a list left open on the screen would hold it.
    const core::RowStamp listed = stampOf(first.id);
    CashVoucherForm there = form();
    there.id = first.id;
    there.read = first.stamp;
    there.amountText = QStringLiteral("2 000 000");
    ASSERT_TRUE(save(there).saved());

    core::ActivityLog log(db());
    auto refused = deleteCashVoucher(db(), first.id, listed, school::staffCashier, &log);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(refused.error().message, u("Phiếu thu KH01/1 đã được Lý Thị Thu (2010002) sửa lúc 15:30:00 06/03/2025 sau khi máy"
                                         " này đọc dữ liệu, nên chưa xoá gì."));
    EXPECT_EQ(count(QStringLiteral("SELECT SoTien FROM kvPhieuThuChi")), 2000000);
    // A refused delete must not leave a log line that claims the voucher was deleted.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat WHERE NoiDung = 'xoa chung tu thu chi'")), 0);

    // The same call with the current stamp goes through, so the stale stamp was the only thing in
    // the way.
    auto gone = deleteCashVoucher(db(), first.id, stampOf(first.id), school::staffCashier, &log);
    ASSERT_TRUE(gone.ok());
    EXPECT_EQ(gone.value(), CashDeleteOutcome::Deleted);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")), 0);
}

TEST_P(CashVouchers, TheSchemaRefusesANumberTwiceInABookAlsoWithoutABook)
{
    for (const QString &book : {QStringLiteral("KH01"), QString()}) {
        SCOPED_TRACE(book.toStdString());
        saved(book, 7);
        // The soct 'x' differs from the one already stored, so what is refused is the pair of
        // number and book and not a repeated code.
        auto again = db().exec(QStringLiteral("INSERT INTO kvPhieuThuChi (soct, So, Quyen) VALUES ('x', 7, :q)"),
                               {{QStringLiteral(":q"), book}});
        EXPECT_FALSE(again.ok());
    }
    // A voucher of an empty book and one of no book (NULL) share the empty code.
    auto nullBook = db().exec(QStringLiteral("INSERT INTO kvPhieuThuChi (soct, So, Quyen) VALUES ('y', 7, NULL)"));
    EXPECT_FALSE(nullBook.ok());
}

// Voucher and log line stand or fall together: when the log insert fails, the voucher must be gone
// too, and LuuThuChi returns an error.
TEST_P(CashVouchers, ASaveWhoseLogLineCannotBeWrittenWritesNothing)
{
    core::ActivityLog log(db());
    // The pattern matches the log texts of both kinds, so one trigger serves the receipt and the
    // payment in the loop.
    ASSERT_TRUE(shell_test::addFailingTrigger(db(), QStringLiteral("udeGiamSat"), QStringLiteral("INSERT"),
                                              QStringLiteral("NEW.NoiDung LIKE 'luu phieu%'"))
                    .ok());
    for (CashKind kind : {kCashReceiptKind, kCashPaymentKind}) {
        SCOPED_TRACE(kindNumber(kind));
        EXPECT_FALSE(LuuThuChi(db(), form(kind), school::staffCashier, &log).ok());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")), 0);
    }
    // SQLite drops a trigger by its name alone, while the other engine also wants the table it
    // belongs to.
    ASSERT_TRUE(db().exec(db().engine() == core::Engine::Sqlite
                              ? QStringLiteral("DROP TRIGGER fail_udegiamsat_insert")
                              : QStringLiteral("DROP TRIGGER fail_udegiamsat_insert ON udeGiamSat"))
                    .ok());
    // The same form now saves under number 1, which shows that the failed attempts left nothing
    // behind that holds the number.
    auto saved = LuuThuChi(db(), form(kCashPaymentKind), school::staffCashier, &log);
    ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat WHERE NoiDung = 'luu phieu chi'")), 1);
}

TEST_P(CashVouchers, OnlyTheCreatorSavesOrDeletesAVoucher)
{
    const CashSaveResult mine = save(form());
    ASSERT_TRUE(mine.saved());
    CashVoucherForm edit = form();
    edit.id = mine.id;
    edit.read = mine.stamp;
    edit.amountText = QStringLiteral("9");
    // The refusal writes nothing, so the same form with the same stamp can be used by the creator
    // right after it.
    EXPECT_EQ(save(edit, school::staffTeacher).refusal, core::NoRightText());
    // The creator's code compares without case.
    EXPECT_TRUE(save(edit, school::staffCashier.toLower()).saved());

    // A wrong user is an outcome of the delete and not an error: the call succeeds and reports
    // NotCreator. The stamp passed is current, so it cannot be the cause.
    auto other = deleteCashVoucher(db(), mine.id, stampOf(mine.id), school::staffTeacher);
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(other.value(), CashDeleteOutcome::NotCreator);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")), 1);
    // A delete whose log line cannot be written is not done, and the failure is told.
    core::ActivityLog log(db());
    ASSERT_TRUE(shell_test::addFailingTrigger(db(), QStringLiteral("udeGiamSat"), QStringLiteral("INSERT"),
                                              QStringLiteral("NEW.NoiDung LIKE 'xoa chung tu%'"))
                    .ok());
    EXPECT_FALSE(deleteCashVoucher(db(), mine.id, stampOf(mine.id), school::staffCashier, &log).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")), 1);
    ASSERT_TRUE(db().exec(db().engine() == core::Engine::Sqlite
                              ? QStringLiteral("DROP TRIGGER fail_udegiamsat_insert")
                              : QStringLiteral("DROP TRIGGER fail_udegiamsat_insert ON udeGiamSat"))
                    .ok());
    auto gone = deleteCashVoucher(db(), mine.id, stampOf(mine.id), school::staffCashier, &log);
    ASSERT_TRUE(gone.ok());
    EXPECT_EQ(gone.value(), CashDeleteOutcome::Deleted);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat WHERE NoiDung = 'xoa chung tu thu chi'")), 1);
    // Deleting a voucher that is already gone reports NotFound, where saving such a voucher gives
    // a Changed error.
    auto again = deleteCashVoucher(db(), mine.id, stampOf(mine.id), school::staffCashier);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), CashDeleteOutcome::NotFound);
}

// The item is required only for vouchers entered by hand. One that carries a stock voucher's id is
// accepted without it, and the id is stored in idNX.
TEST_P(CashVouchers, AVoucherForAStockVoucherNeedsNoItem)
{
    CashVoucherForm f = form(kCashPaymentKind);
    f.itemKey.clear();
    f.stockVoucherId = 42;
    const CashSaveResult r = save(f);
    ASSERT_TRUE(r.saved()) << r.refusal.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT idNX FROM kvPhieuThuChi")), 42);
}

TEST_P(CashVouchers, TheListFiltersByKindPeriodItemCreatorAndPerson)
{
    // The ASSERT inside leaves only this lambda, not the test. A voucher that could not be saved
    // is reported here, and the comparisons below then fail as well.
    auto add = [&](const char *number, CashKind kind, const QDate &day, const char *item, const QString &person,
                   const QString &creator, qint64 link = 0) {
        CashVoucherForm f = form(kind);
        f.number = QString::fromLatin1(number);
        f.date = day;
        f.itemKey = QString::fromLatin1(item);
        f.personKey = person;
        f.stockVoucherId = link;
        ASSERT_TRUE(save(f, creator).saved());
    };
    // Each voucher tests one border: 1 and 2 lie on the last and first day of March, 3 falls one
    // day after it, 4 is a payment, and 5 has another creator. Voucher 2 may go without an item
    // because it is linked to stock voucher 7.
    add("1", kCashReceiptKind, QDate(2025, 3, 31), "TH01", school::studentAnh, school::staffCashier);
    add("2", kCashReceiptKind, QDate(2025, 3, 1), "", school::staffTeacher, school::staffCashier, 7);
    add("3", kCashReceiptKind, QDate(2025, 4, 1), "TH01", school::studentAnh, school::staffCashier);
    add("4", kCashPaymentKind, QDate(2025, 3, 2), "CH01", school::studentAnh, school::staffCashier);
    add("5", kCashReceiptKind, QDate(2025, 3, 9), "TH01", school::staffTeacher, school::staffTeacher);

    CashListFilter filter;
    // Item 2 of the period choices stands for March 2025 here: 1 and 31 March are inside, 1 April
    // is not. The kind is left at its default, which lists receipts and leaves out payment 4.
    filter.period = periodOfItem(2, 2025);
    auto all = loadCashList(db(), filter);
    ASSERT_TRUE(all.ok());
    QStringList numbers;
    for (const CashListRow &row : all.value())
        numbers << row.soct;
    // The order follows the date and not the number: 1 March, 9 March, 31 March.
    EXPECT_EQ(numbers, (QStringList {QStringLiteral("KH01/2"), QStringLiteral("KH01/5"), QStringLiteral("KH01/1")}));
    const CashListRow &student = all.value().last();
    EXPECT_EQ(student.personName, u("Nguyễn Thị Ánh"));
    EXPECT_FALSE(student.className.isEmpty());
    EXPECT_FALSE(student.itemName.isEmpty());
    EXPECT_FALSE(student.creatorName.isEmpty());
    // The first row is voucher 2, whose person is a staff member, so it has no class to show.
    EXPECT_TRUE(all.value().first().className.isEmpty());

    // Filters apply on top of the period and kind set above. Item TH01 finds vouchers 1 and 5,
    // since 3 is in April. The student is found once, because of the three vouchers in that name
    // one is in April and one is a payment.
    const struct
    {
        const char *name;
        QString item, staff, person;
        int rows;
    } cases[] = {
        {"item", QStringLiteral("TH01"), {}, {}, 2},
        {"creator", {}, school::staffTeacher, {}, 1},
        {"person", {}, {}, school::studentAnh, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // All three fields are set each time, so the filter of the case before is cleared and does
        // not narrow this one.
        filter.itemKey = c.item;
        filter.staffKey = c.staff;
        filter.personKey = c.person;
        auto rows = loadCashList(db(), filter);
        ASSERT_TRUE(rows.ok());
        EXPECT_EQ(rows.value().size(), c.rows);
    }

    auto staff = loadCashStaff(db(), school::staffAdmin, QStringLiteral("Admin"));
    ASSERT_TRUE(staff.ok());
    // Two people created vouchers, the cashier and the teacher. The current user, who created
    // none, is added at the end, which makes three.
    ASSERT_EQ(staff.value().size(), 3);
    EXPECT_EQ(staff.value().last().code, school::staffAdmin);
    // The cashier is already among the creators. The code is compared without case, so the
    // lower-case form adds no second entry and the list stays at two.
    auto own = loadCashStaff(db(), school::staffCashier.toLower(), QString());
    ASSERT_TRUE(own.ok());
    EXPECT_EQ(own.value().size(), 2);
}

// Runs the whole suite once per engine that testEngines() returns and puts the engine's name into
// the test name, so a failure shows which database it came from.
INSTANTIATE_TEST_SUITE_P(Engines, CashVouchers, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
