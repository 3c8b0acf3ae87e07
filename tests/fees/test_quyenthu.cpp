/*
 * Runs the receipt book functions against a real database: listing books with their usage, saving
 * edited rows, deleting, and proposing numbers for the next book. The fixture writes books,
 * receipts and cash vouchers straight into their tables, where a book and its documents are joined
 * by the book code alone. Listing also writes: it stores in isDay whether a book is full, and a
 * later listing that hides full books relies on that flag, so the order of loads matters inside a
 * test. The last test needs no database and checks which ini keys receive the chosen book.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/activitylog.h"
#include "core/database.h"
#include "core/inifile.h"
#include "fees/quyenthu.h"
#include "fees/receiptsave.h"
#include "tests/fixtures/school.h"
#include "tests/fixtures/schooltest.h"
#include "tests/shell/failtrigger.h"
#include "tests/support/testdb.h"

using testing_support::u;
namespace school = testing_support::school;
namespace qt = fees::quyenthu;

// The helpers bypass the save functions under test, so a test can set up states directly, such as
// a book without a start number or a receipt numbered 5 with no 3 or 4 before it.
class ReceiptBooksTest : public testing_support::SchoolTest
{
protected:
    // Leaves isDay out of the insert, so a difference in that flag between two books later comes
    // from a load. A failed insert is recorded as a failure and gives id 0; a fatal ASSERT cannot
    // be used in a function that returns a value.
    qint64 book(const QString &ma, qint64 first, qint64 count, int nam = 2024, const QString &loai = qt::kindTuition)
    {
        auto id = db().insert(QStringLiteral("udeQuyenThu"), {{QStringLiteral("ma"), ma},
                                                              {QStringLiteral("ten"), QString(u("Sổ ") + ma)},
                                                              {QStringLiteral("SoBatdau"), first},
                                                              {QStringLiteral("soPhieu"), count},
                                                              {QStringLiteral("nam"), nam},
                                                              {QStringLiteral("loai"), loai}});
        EXPECT_TRUE(id.ok());
        return id.ok() ? id.value() : 0;
    }
    // Writes the receipt row without any receipt lines. Quyen must equal the book's ma, as that is
    // what ties the receipt to its book, and soct is built from the same code and number so that
    // the three agree.
    void receipt(const QString &ma, qint64 so, double amount = 100)
    {
        insert(QStringLiteral("udeHocPhi"), {{QStringLiteral("soct"), fees::receiptNumberText(ma, so)},
                                             {QStringLiteral("Quyen"), ma}, {QStringLiteral("So"), so},
                                             {QStringLiteral("Thu"), 1}, {QStringLiteral("SoTien"), amount},
                                             {QStringLiteral("NhanVien"), QStringLiteral("THUNGAN")},
                                             {QStringLiteral("mahs"), school::studentAnh}});
    }
    // The pointer leads into the list passed in, so that list must outlive it. Null means the book
    // is not listed, which the tests on hidden books rely on. The comparison is case-sensitive.
    const qt::Book *find(const QList<qt::Book> &books, const QString &ma)
    {
        for (const qt::Book &b : books) {
            if (b.ma == ma)
                return &b;
        }
        return nullptr;
    }
    // Reads the stored flag rather than Book::full, to see what a load wrote back. A NULL shows as
    // -1 and so cannot pass for 0.
    int isDay(qint64 id)
    {
        return int(count(QStringLiteral("SELECT COALESCE(isDay, -1) FROM udeQuyenThu WHERE ID = :id"),
                         {{QStringLiteral(":id"), id}}));
    }
};

TEST_P(ReceiptBooksTest, MarksAndStatisticsOfTheList)
{
    // Numbers 1 to 5, of which 3 and 4 are never used. The book still counts as full with three
    // receipts, because its last number, 1 + 5 - 1 = 5, is taken: fullness follows the highest
    // number, not the count.
    const qint64 full = book(QStringLiteral("HP01"), 1, 5);
    for (int n : {1, 2, 5})
        receipt(QStringLiteral("HP01"), n);
    const qint64 open = book(QStringLiteral("HP02"), 6, 50);
    receipt(QStringLiteral("HP02"), 6);
    const qint64 unused = book(QStringLiteral("HP03"), 56, 50);
    // Both the count (2 of 2) and the highest number (2, past 0 + 2 - 1 = 1) would make this book
    // full if its start of 0 were taken as a real number.
    const qint64 noStart = book(QStringLiteral("HP04"), 0, 2);
    receipt(QStringLiteral("HP04"), 1);
    receipt(QStringLiteral("HP04"), 2);
    // Numbered beyond 16 bits and past 10 000: counted, first, last and missing as they are.
    const qint64 high = book(QStringLiteral("HP05"), 40001, 5);
    // 40005 is the last number of the book (40001 + 5 - 1), so it is full with 40003 and 40004
    // missing.
    for (int n : {40001, 40002, 40005})
        receipt(QStringLiteral("HP05"), n);
    book(QStringLiteral("KH01"), 1, 5, 2024, qt::kindOther);   // another kind
    book(QStringLiteral("HP99"), 1, 5, 2023);                  // another year

    auto loaded = qt::LoadQuyen(db(), 2024, qt::kindTuition, false);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    const QList<qt::Book> &books = loaded.value();
    ASSERT_EQ(books.size(), 5);
    EXPECT_EQ(books.first().ma, QStringLiteral("HP01"));   // id order

    const struct
    {
        const char *ma;
        bool inUse;
        bool full;
        qint32 count;
        qint64 first;
        qint64 last;
        const char *missing;
    } cases[] = {
        {"HP01", true, true, 3, 1, 5, "3,4"},
        {"HP02", true, false, 1, 6, 6, ""},
        {"HP03", false, false, 0, 0, 0, ""},
        {"HP04", true, false, 2, 1, 2, ""},   // no start number: never full
        {"HP05", true, true, 3, 40001, 40005, "40003,40004"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ma);
        const qt::Book *b = find(books, QString::fromLatin1(c.ma));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->inUse, c.inUse);
        EXPECT_EQ(b->full, c.full);
        EXPECT_EQ(b->usage.count, c.count);
        EXPECT_EQ(b->usage.first, c.first);
        EXPECT_EQ(b->usage.last, c.last);
        EXPECT_EQ(b->usage.missing, QString::fromLatin1(c.missing));
    }
    // These flags are checked after the load because the load is what sets them from the usage it
    // has just computed.
    EXPECT_EQ(isDay(full), 1);
    EXPECT_EQ(isDay(high), 1);
    EXPECT_EQ(isDay(open), 0);
    EXPECT_EQ(isDay(unused), 0);
    EXPECT_EQ(isDay(noStart), 0);

    // Hiding full books: the flagged ones are not read; a book found full by the load is hidden and flagged.
    receipt(QStringLiteral("HP02"), 55);
    // Number 55 is the last of HP02 (6 + 50 - 1), but its flag is still 0 from the first load. It
    // is therefore read, found full and dropped by this load, while HP01 and HP05 are already
    // flagged. HP03 and HP04 remain.
    auto hidden = qt::LoadQuyen(db(), 2024, qt::kindTuition, true);
    ASSERT_TRUE(hidden.ok());
    EXPECT_EQ(hidden.value().size(), 2);
    EXPECT_EQ(find(hidden.value(), QStringLiteral("HP02")), nullptr);
    EXPECT_EQ(isDay(open), 1);
    // Unticked, every book shows again; a book no longer full loses its flag.
    run(QStringLiteral("DELETE FROM udeHocPhi WHERE Quyen = 'HP01' AND So = 5"));
    // With receipt 5 gone the highest number of HP01 is 2, yet its flag still says full. A load
    // that hides full books would not read it, so it takes a load with false to correct the flag.
    auto all = qt::LoadQuyen(db(), 2024, qt::kindTuition, false);
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all.value().size(), 5);
    EXPECT_FALSE(find(all.value(), QStringLiteral("HP01"))->full);
    EXPECT_EQ(isDay(full), 0);
}

// A cash book numbers cash vouchers: they are its usage, and fill it as receipts fill a tuition book.
TEST_P(ReceiptBooksTest, CashBooksCountTheirVouchers)
{
    const qint64 full = book(QStringLiteral("PT01"), 1, 3, 2024, qt::kindOther);
    const qint64 open = book(QStringLiteral("PC01"), 1, 50, 2024, qt::kindOther);
    const qint64 unused = book(QStringLiteral("PT02"), 4, 50, 2024, qt::kindOther);
    // Vouchers live in kvPhieuThuChi, not with the receipts in udeHocPhi, so this usage is found
    // only if the load looks there for books of this kind.
    const auto voucher = [this](const QString &ma, qint64 so, int thu) {
        insert(QStringLiteral("kvPhieuThuChi"), {{QStringLiteral("soct"), fees::receiptNumberText(ma, so)},
                                                 {QStringLiteral("Quyen"), ma}, {QStringLiteral("So"), so},
                                                 {QStringLiteral("Thu"), thu}, {QStringLiteral("SoTien"), 250000},
                                                 {QStringLiteral("NhanVien"), QStringLiteral("KETOAN")},
                                                 {QStringLiteral("maKH"), school::studentAnh}});
    };
    for (int n : {1, 2, 3})
        voucher(QStringLiteral("PT01"), n, 1);
    for (int n : {1, 4})
        voucher(QStringLiteral("PC01"), n, 0);
    auto loaded = qt::LoadQuyen(db(), 2024, qt::kindOther, false);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    ASSERT_EQ(loaded.value().size(), 3);
    // The amount is a plain sum whatever the value of Thu: three vouchers of 250 000 give 750 000,
    // and the two written with Thu 0 give 500 000, not a negative figure.
    const struct
    {
        const char *ma;
        bool inUse;
        bool full;
        qint32 count;
        qint64 first;
        qint64 last;
        const char *missing;
        double amount;
    } cases[] = {
        {"PT01", true, true, 3, 1, 3, "", 750000},
        {"PC01", true, false, 2, 1, 4, "2,3", 500000},   // payments number their book alike
        {"PT02", false, false, 0, 0, 0, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ma);
        const qt::Book *b = find(loaded.value(), QString::fromLatin1(c.ma));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->inUse, c.inUse);
        EXPECT_EQ(b->full, c.full);
        EXPECT_EQ(b->usage.count, c.count);
        EXPECT_EQ(b->usage.first, c.first);
        EXPECT_EQ(b->usage.last, c.last);
        EXPECT_EQ(b->usage.missing, QString::fromLatin1(c.missing));
        EXPECT_DOUBLE_EQ(b->usage.amount, c.amount);
    }
    EXPECT_EQ(isDay(full), 1);
    EXPECT_EQ(isDay(open), 0);
    EXPECT_EQ(isDay(unused), 0);
    // PT01 was flagged by the load above, which leaves PC01 and PT02.
    auto hidden = qt::LoadQuyen(db(), 2024, qt::kindOther, true);
    ASSERT_TRUE(hidden.ok());
    EXPECT_EQ(find(hidden.value(), QStringLiteral("PT01")), nullptr);
    EXPECT_EQ(hidden.value().size(), 2);
}

TEST_P(ReceiptBooksTest, SaveRefusesUsedCodesAndInUseRecodes)
{
    const qint64 used = book(QStringLiteral("HP01"), 1, 50);
    receipt(QStringLiteral("HP01"), 1);
    const qint64 free = book(QStringLiteral("HP02"), 51, 50);
    book(QStringLiteral("KH07"), 1, 50, 2022, qt::kindOther);   // any year, any kind

    // Id 0 stands for a new row; any other id names the stored book to change. The fields after it
    // are code, name, first number, number of receipts and note.
    const QList<qt::BookEdit> rows {
        {0, QStringLiteral("KH07"), u("trùng mã ở năm khác"), 1, 50, {}},
        {0, QStringLiteral("hp02"), u("trùng mã khác hoa thường"), 1, 50, {}},
        {0, QString(), u("không mã"), 1, 50, {}},
        {0, QStringLiteral("HP03"), u("Sổ mới"), 101, 50, u("ghi chú")},
        {free, QStringLiteral("HP01"), u("mã của sổ khác"), 51, 50, {}},
        {used, QStringLiteral("HP01X"), u("đổi mã sổ đã dùng"), 1, 50, {}},
        {used, QStringLiteral("HP01"), u("Sổ đã dùng"), 1, 50, u("ghi chú được sửa")},
    };
    // The year and kind given here go to the new book, while the code check also covers the books
    // of 2024 and 2022. A refused row does not stop the ones after it, and outcomes come back in
    // the order of the rows.
    auto saved = qt::SaveQuyen(db(), 2025, qt::kindTuition, rows);
    ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    ASSERT_EQ(saved.value().size(), rows.size());
    // The last three turn on the code. HP01 belongs to another book, so it is a duplicate; HP01X
    // is free, but receipt 1 already carries HP01, so the recode is refused; the same used book
    // with its code unchanged may still have its name and note edited.
    const qt::SaveOutcome expected[] = {qt::SaveOutcome::Duplicate, qt::SaveOutcome::Duplicate, qt::SaveOutcome::Skipped,
                                        qt::SaveOutcome::Saved,     qt::SaveOutcome::Duplicate, qt::SaveOutcome::InUse,
                                        qt::SaveOutcome::Saved};
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].ten.toStdString());
        EXPECT_EQ(saved.value()[i].outcome, expected[i]);
    }
    EXPECT_GT(saved.value()[3].id, 0);
    // A refused recode reports the code the table still holds, here HP02 although HP01 was asked
    // for.
    EXPECT_EQ(saved.value()[4].storedCode, QStringLiteral("HP02"));
    EXPECT_EQ(saved.value()[5].storedCode, QStringLiteral("HP01"));

    // Three books were there before and only HP03 was added.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeQuyenThu")), 4);
    EXPECT_EQ(text(QStringLiteral("SELECT ma FROM udeQuyenThu WHERE ID = :id"), {{QStringLiteral(":id"), free}}),
              QStringLiteral("HP02"));
    EXPECT_EQ(text(QStringLiteral("SELECT ghichu FROM udeQuyenThu WHERE ID = :id"), {{QStringLiteral(":id"), used}}),
              u("ghi chú được sửa"));
    EXPECT_EQ(count(QStringLiteral("SELECT nam FROM udeQuyenThu WHERE ma = 'HP03'")), 2025);
    EXPECT_EQ(text(QStringLiteral("SELECT loai FROM udeQuyenThu WHERE ma = 'HP03'")), QStringLiteral("HP"));
    EXPECT_EQ(count(QStringLiteral("SELECT SoBatdau FROM udeQuyenThu WHERE ma = 'HP03'")), 101);

    // A book not yet used may change its code; one whose book was deleted meanwhile is written anew.
    run(QStringLiteral("DELETE FROM udeQuyenThu WHERE ma = 'HP03'"));
    // The second row carries the id HP03 had before the delete. Updating that id would match no
    // row, so the count of 2 below shows that the book was really inserted again.
    auto again = qt::SaveQuyen(db(), 2025, qt::kindTuition,
                               {{free, QStringLiteral("HP02B"), {}, 51, 50, {}},
                                {saved.value()[3].id, QStringLiteral("HP03"), {}, 101, 50, {}}});
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value()[0].outcome, qt::SaveOutcome::Saved);
    EXPECT_EQ(again.value()[1].outcome, qt::SaveOutcome::Saved);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeQuyenThu WHERE ma IN ('HP02B', 'HP03')")), 2);
}

TEST_P(ReceiptBooksTest, DeleteKeepsBooksInUseByReceiptsOrCashVouchers)
{
    const qint64 receipts = book(QStringLiteral("HP01"), 1, 50);
    receipt(QStringLiteral("HP01"), 3);
    const qint64 vouchers = book(QStringLiteral("KH01"), 1, 50, 2024, qt::kindOther);
    // This voucher has no So and no Thu: its Quyen alone is enough to keep the book from being
    // deleted.
    insert(QStringLiteral("kvPhieuThuChi"), {{QStringLiteral("soct"), QStringLiteral("KH01/1")},
                                             {QStringLiteral("Quyen"), QStringLiteral("KH01")},
                                             {QStringLiteral("SoTien"), 5000}});
    const qint64 empty = book(QStringLiteral("HP02"), 51, 50);

    // The order matters: the last case repeats the id that the case before it has just deleted, so
    // it must report NotFound rather than an error.
    const struct
    {
        qint64 id;
        qt::DeleteOutcome outcome;
    } cases[] = {
        {receipts, qt::DeleteOutcome::InUse},
        {vouchers, qt::DeleteOutcome::InUse},
        {empty, qt::DeleteOutcome::Deleted},
        {empty, qt::DeleteOutcome::NotFound},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        auto deleted = qt::DeleteQuyen(db(), c.id);
        ASSERT_TRUE(deleted.ok()) << deleted.error().message.toStdString();
        EXPECT_EQ(deleted.value(), c.outcome);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeQuyenThu")), 2);
    EXPECT_TRUE(qt::bookInUse(db(), QStringLiteral("KH01")).value());

    // A delete whose log line cannot be written is not done, and the failure is told.
    const qint64 spare = book(QStringLiteral("HP03"), 101, 50);
    core::ActivityLog log(db());
    // The trigger makes a log insert fail when its text begins with these words, so the text
    // passed to DeleteQuyen must begin the same way or the delete would succeed.
    ASSERT_TRUE(shell_test::addFailingTrigger(db(), QStringLiteral("udeGiamSat"), QStringLiteral("INSERT"),
                                              QStringLiteral("NEW.NoiDung LIKE 'Xoá được sổ%'"))
                    .ok());
    EXPECT_FALSE(qt::DeleteQuyen(db(), spare, &log, QStringLiteral("Xoá được sổ; Mã sổ: HP03")).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeQuyenThu WHERE ma = 'HP03'")), 1);
    // The question is asked by code, so it has an answer even for HP02, whose book was deleted
    // above.
    EXPECT_FALSE(qt::bookInUse(db(), QStringLiteral("HP02")).value());
}

TAMIVO_INSTANTIATE_ENGINES(ReceiptBooksTest);

TEST(ReceiptBooks, DefaultNumbersContinueThePreviousBook)
{
    // A 0 in start or count means nothing was typed. The start then becomes the previous start
    // plus its count, 1 + 50 = 51, and the count is taken over from the previous book. With no
    // previous book both stay 0.
    const struct
    {
        qint64 prevStart, prevCount, start, count;
        qint64 wantStart, wantCount;
    } cases[] = {
        {1, 50, 0, 0, 51, 50},
        {1, 50, 200, 0, 200, 50},   // typed numbers stay
        {1, 50, 0, 25, 51, 25},
        {0, 0, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        const qt::DefaultNumbers d = qt::defaultNumbers(c.prevStart, c.prevCount, c.start, c.count);
        EXPECT_EQ(d.soBatdau, c.wantStart);
        EXPECT_EQ(d.soPhieu, c.wantCount);
    }
}

TEST(ReceiptBooks, TheChosenBookGoesToTheCallersKeys)
{
    // Declared before ini so that it is destroyed after it; the directory and the file in it are
    // removed when the test ends.
    QTemporaryDir dir;
    core::IniFile ini(dir.filePath(QStringLiteral("Tamivo.ini")));
    const QString hp = QStringLiteral("HocPhi");
    const QString other = QStringLiteral("thuchikhac");

    // Tuition with an empty receipt kind: the plain keys.
    ASSERT_TRUE(ini.save(hp, QStringLiteral("LoaiThu"), QString()).ok());
    // LoaiThu must be in the file before this call, since the key names depend on it. Code, first
    // number and count go to three separate keys and are read back as text.
    ASSERT_TRUE(qt::writeChosenBook(ini, qt::kTuitionCaller, QStringLiteral("HP01"), 51, 50).ok());
    EXPECT_EQ(ini.read(hp, QStringLiteral("Dau_soct")), QStringLiteral("HP01"));
    EXPECT_EQ(ini.read(hp, QStringLiteral("HocPhiSobatdau")), QStringLiteral("51"));
    EXPECT_EQ(ini.read(hp, QStringLiteral("HocPhiSoCT")), QStringLiteral("50"));

    // A receipt kind suffix follows the keys.
    ASSERT_TRUE(ini.save(hp, QStringLiteral("LoaiThu"), QStringLiteral("B")).ok());
    ASSERT_TRUE(qt::writeChosenBook(ini, qt::kTuitionCaller, QStringLiteral("HP02"), 101, 25).ok());
    EXPECT_EQ(ini.read(hp, QStringLiteral("Dau_soctB")), QStringLiteral("HP02"));
    EXPECT_EQ(ini.read(hp, QStringLiteral("HocPhiSoCTB")), QStringLiteral("25"));
    // The book chosen for kind B leaves the one under the plain keys alone, so each receipt kind
    // remembers its own book.
    EXPECT_EQ(ini.read(hp, QStringLiteral("Dau_soct")), QStringLiteral("HP01"));

    // Cash voucher kind 1: section thuchikhac, keys followed by the digit 1.
    ASSERT_TRUE(qt::writeChosenBook(ini, 1, QStringLiteral("KH01"), 1, 100).ok());
    EXPECT_EQ(ini.read(other, QStringLiteral("Dau_soct1")), QStringLiteral("KH01"));
    EXPECT_EQ(ini.read(other, QStringLiteral("HocPhiSobatdau1")), QStringLiteral("1"));
    EXPECT_EQ(ini.read(other, QStringLiteral("HocPhiSoCT1")), QStringLiteral("100"));
    EXPECT_FALSE(ini.contains(other, QStringLiteral("Dau_soct")));
    EXPECT_EQ(qt::kindFor(qt::kTuitionCaller), QStringLiteral("HP"));
    EXPECT_EQ(qt::kindFor(1), QStringLiteral("KH"));
}
