// The receipt-book statistics (counts, numbers, missing numbers, cashiers, kinds, year) and the fee statistics
// by unit and class (sums, own classes, owed before).

#include <random>
#include <tuple>

#include <QDate>
#include <QMap>

#include <gtest/gtest.h>

#include "core/database.h"
#include "fees/bookstats.h"
#include "fees/feestats.h"
#include "fees/udeHocPhi.h"
#include "tests/fixtures/schooltest.h"

using testing_support::u;
namespace school = testing_support::school;

namespace {

// An empty text that is bound as '' (a null QString is bound as NULL).
const QString kEmpty = QStringLiteral("");

// Four small books with known gaps and cashiers, whose counts, missing numbers and sums can be
// worked out by hand. load() stores its result in stats, and the lookup helpers read from there,
// so a test must load before it looks anything up.
class BookStats : public testing_support::SchoolTest
{
protected:
    void SetUp() override
    {
        SchoolTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failed base SetUp would
        // otherwise carry on into the inserts below.
        if (HasFatalFailure())
            return;
        book(u("B1"), 1, u("HP"), 2024);
        book(u("B2"), 1, u("HP"), 2024);
        book(u("B3"), 1, u("KH"), 2024);
        book(u("B4"), 40000, u("HP"), 2025);
        // The book starts at 1 and its last receipt is 8, so the unwritten numbers are 1, 2, 5 and
        // 6: two before the first receipt and two between receipts.
        for (int so : {3, 4, 7, 8})
            receipt(u("B1"), so, u("THUNGAN"), 2024, 100000);
        for (int so : {5, 6})
            receipt(u("B2"), so, u("THUNGAN"), 2024, 50000);
        // Two cashiers on one book; one account has no staff record.
        for (int so : {1, 2, 5})
            receipt(u("B3"), so, u("THUNGAN"), 2024, 10000);
        // Number 3 fills a gap in the other cashier's 1, 2, 5, which leaves 4 as the one number
        // missing from the whole book.
        receipt(u("B3"), 3, u("GHOST"), 2024, 20000);
        // A book numbered past both 16-bit and 10,000 limits, in another year.
        receipt(u("B4"), 40000, u("ADMIN"), 2025, 1000);
        // The jump from 40000 to 40003 must give exactly 40001 and 40002 as missing, starting from
        // the book's own first number and not from 1.
        receipt(u("B4"), 40003, u("ADMIN"), 2025, 1000);
    }
    // The code is also stored as the note, and the name is built from it, so a test can tell which
    // book a row's descriptive fields came from.
    void book(const QString &ma, int first, const QString &kind, int year)
    {
        insert(u("udeQuyenThu"), {{u("ma"), ma}, {u("ten"), QString(u("Sổ ") + ma)}, {u("SoBatdau"), first},
                                  {u("soPhieu"), 50000}, {u("nam"), year}, {u("loai"), kind}, {u("ghichu"), ma}});
    }
    // The day follows from the number: 1 + so % 20 gives 4 September for number 3 and 7 September
    // for number 6. The date filter test depends on this formula, so changing it changes which
    // receipts fall within its range.
    void receipt(const QString &ma, int so, const QString &cashier, int year, double amount)
    {
        insert(u("udeHocPhi"), {{u("Quyen"), ma}, {u("So"), so}, {u("NhanVien"), cashier}, {u("nam"), year},
                                {u("dot"), 9}, {u("ngayCT"), QDate(year, 9, 1 + so % 20)}, {u("SoTien"), amount},
                                {u("Thu"), 1}, {u("mahs"), school::studentAnh}});
    }
    // The full result is kept in stats for the helpers and only the totals are returned. After a
    // failure stats is emptied, so no later check reads the rows of an earlier load.
    fees::BookStatsTotals load(const fees::BookStatsFilter &filter, bool byBook)
    {
        auto loaded = fees::LoadTKQuyen(db(), filter, byBook);
        EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error().message.toStdString());
        stats = loaded.ok() ? loaded.value() : fees::BookStats {};
        return fees::totalsOf(stats);
    }
    // The book row of a cashier ("" by book): count, first, last, missing, amount.
    QStringList bookRow(const QString &ma, const QString &cashier = {}) const
    {
        // Everything is compared as text. QString::number writes a double with six significant
        // digits, so a sum such as 552000 stays plain, but one of a million or more would turn
        // into exponent form. When no row matches, the empty list returned makes the comparison
        // fail instead of crashing.
        for (const fees::BookStatsGroup &group : stats.groups) {
            for (const fees::BookStatsRow &row : group.books) {
                if (row.book == ma && row.account == cashier)
                    return {QString::number(row.count), QString::number(row.first), QString::number(row.last),
                            row.missing, QString::number(row.amount)};
            }
        }
        return {};
    }
    // The pointer leads into stats, so it must not be used after another load(). For a list by
    // book the answer is null whatever the account.
    const fees::BookStatsGroup *group(const QString &account) const
    {
        for (const fees::BookStatsGroup &g : stats.groups) {
            if (!stats.byBook && g.account == account)
                return &g;
        }
        return nullptr;
    }
    // The books in the list's order.
    QStringList books() const
    {
        // Rows are taken group after group, so in a list by cashier a book shared by two of them
        // appears twice.
        QStringList out;
        for (const fees::BookStatsGroup &g : stats.groups) {
            for (const fees::BookStatsRow &row : g.books)
                out << row.book;
        }
        return out;
    }

    fees::BookStats stats;
};

TEST_P(BookStats, ByBookCountsNumbersAndMissingOnes)
{
    const fees::BookStatsTotals totals = load({}, true);
    struct Case
    {
        const char *book;
        QStringList expected;
    };
    // Expected values are in the order bookRow() returns them: count, first number, last number,
    // missing numbers, amount.
    const QList<Case> cases {
        {"B1", {u("4"), u("3"), u("8"), u("1,2,5,6"), u("400000")}},
        {"B2", {u("2"), u("5"), u("6"), u("1,2,3,4"), u("100000")}},
        {"B3", {u("4"), u("1"), u("5"), u("4"), u("50000")}},
        {"B4", {u("2"), u("40000"), u("40003"), u("40001,40002"), u("2000")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.book);
        EXPECT_EQ(bookRow(u(c.book)), c.expected);
    }
    // The books hold 4 + 2 + 4 + 2 receipts, worth 400000 + 100000 + 50000 + 2000.
    EXPECT_EQ(totals.receipts, 12);
    EXPECT_DOUBLE_EQ(totals.amount, 552000);
    // By book: one group of every book, no cashier.
    ASSERT_EQ(stats.groups.size(), 1);
    EXPECT_EQ(stats.groups.front().account, QString());
    EXPECT_EQ(group(u("THUNGAN")), nullptr);
    // The book's own fields.
    const fees::BookStatsRow &b4 = stats.groups.front().books.last();
    // B4 can be taken as the last row because the books come in the order of their names.
    EXPECT_EQ(b4.book, u("B4"));
    EXPECT_EQ(b4.name, u("Sổ B4"));
    EXPECT_EQ(b4.year, 2025);
    EXPECT_EQ(b4.note, u("B4"));
}

TEST_P(BookStats, PerCashierGroupsEveryAccountAndSharesTheMissingNumbers)
{
    const fees::BookStatsTotals totals = load({}, false);
    // The book shared by two cashiers: own counts and numbers, the book's missing numbers in both rows.
    EXPECT_EQ(bookRow(u("B3"), u("THUNGAN")), (QStringList {u("3"), u("1"), u("5"), u("4"), u("30000")}));
    // GHOST wrote number 3 alone, so first and last are both 3. The missing number is still 4,
    // worked out over the whole book; 1, 2 and 5 are not missing, as the other cashier wrote them.
    EXPECT_EQ(bookRow(u("B3"), u("GHOST")), (QStringList {u("1"), u("3"), u("3"), u("4"), u("20000")}));
    // An account without a staff record is listed under its account.
    const fees::BookStatsGroup *ghost = group(u("GHOST"));
    ASSERT_NE(ghost, nullptr);
    // With no staff record to supply a name, the account stands in for it.
    EXPECT_EQ(ghost->name, u("GHOST"));
    const fees::BookStatsGroup *cashier = group(u("THUNGAN"));
    ASSERT_NE(cashier, nullptr);
    // THUNGAN does have a staff record, so the name must be something other than the account, and
    // not blank.
    EXPECT_NE(cashier->name, u("THUNGAN"));
    EXPECT_FALSE(cashier->name.isEmpty());
    // Group sums of count and amount; every receipt counted once overall.
    EXPECT_EQ(fees::totalsOf(*cashier).receipts, 9);
    // THUNGAN has 4 receipts in B1, 2 in B2 and 3 in B3, which makes 9, worth 400000 + 100000 +
    // 30000. GHOST's 20000 in B3 must stay out of this sum.
    EXPECT_DOUBLE_EQ(fees::totalsOf(*cashier).amount, 530000);
    EXPECT_EQ(totals.receipts, 12);
    EXPECT_DOUBLE_EQ(totals.amount, 552000);
}

TEST_P(BookStats, KindYearAndDatesNarrowTheBooks)
{
    struct Case
    {
        const char *name;
        fees::BookStatsFilter filter;
        QStringList books;
        qint64 receipts;
    };
    // A filter field left at its default does not narrow anything, so each of these filters tests
    // one condition alone.
    fees::BookStatsFilter kindHP;
    kindHP.kind = u("HP");
    fees::BookStatsFilter kindKH;
    kindKH.kind = u("KH");
    fees::BookStatsFilter y2025;
    y2025.year = 2025;
    fees::BookStatsFilter y2024;
    y2024.year = 2024;
    fees::BookStatsFilter days;
    // By the day formula in receipt(), 4 to 7 September takes numbers 3 to 6: two receipts from
    // B1, two from B2, and numbers 3 and 5 from B3, six in all. B4 is dated 2025 and drops out.
    days.from = QDate(2024, 9, 4);
    days.to = QDate(2024, 9, 7);
    // The dates case has to stay last, because the check after the loop reads the rows that the
    // final load left in stats. The receipt counts add up by book: 4 + 2 + 2 for the tuition
    // books, 4 + 2 + 4 for 2024.
    const QList<Case> cases {
        {"tuition books", kindHP, {u("B1"), u("B2"), u("B4")}, 8},
        {"other books", kindKH, {u("B3")}, 4},
        {"year 2025", y2025, {u("B4")}, 2},
        {"year 2024", y2024, {u("B1"), u("B2"), u("B3")}, 10},
        {"dates", days, {u("B1"), u("B2"), u("B3")}, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fees::BookStatsTotals totals = load(c.filter, true);
        EXPECT_EQ(books(), c.books);
        EXPECT_EQ(totals.receipts, c.receipts);
    }
    // Within the dates: B1 has 3 and 4 only (numbers after them are not missing), B2 has 5 and 6.
    EXPECT_EQ(bookRow(u("B1")), (QStringList {u("2"), u("3"), u("4"), u("1,2"), u("200000")}));
}

TEST_P(BookStats, ByBookTakesAReceiptWithoutAnAccountOnce)
{
    // Two staff records without an account must not multiply the amount of a receipt without one.
    for (const char *mahs : {"2090001", "2090002"})
        insert(u("udeHosoGV"), {{u("mahs"), u(mahs)}, {u("HoTen"), u("Không tài khoản")}, {u("account"), kEmpty}});
    // Number 9 becomes the last of B2, so 7 and 8 join 1 to 4 as missing, and the amount grows
    // from 100000 to 107000. Were the receipt matched to both staff records, the count and the
    // amounts would come out too high.
    receipt(u("B2"), 9, kEmpty, 2024, 7000);
    const fees::BookStatsTotals totals = load({}, true);
    EXPECT_EQ(bookRow(u("B2")), (QStringList {u("3"), u("5"), u("9"), u("1,2,3,4,7,8"), u("107000")}));
    EXPECT_EQ(totals.receipts, 13);
    EXPECT_DOUBLE_EQ(totals.amount, 559000);
}

// Books named and coded with numbers come in the order of those numbers, by book and within a cashier: "Sổ 2"
// before "Sổ 10", and of two books of one name the code "Q9" before "Q10".
TEST_P(BookStats, BooksComeInTheOrderOfTheNumbersInTheirNames)
{
    // The books are inserted out of the expected order, so a list in insertion order cannot pass.
    // Plain text order fails as well: it puts "Sổ 10" before "Sổ 2" and Q11 before Q9.
    const struct
    {
        const char *ma;
        const char *ten;
    } books[] = {{"Q10", "Sổ 10"}, {"Q2", "Sổ 2"}, {"Q1", "Sổ 1"}, {"Q11", "Sổ 1"}, {"Q9", "Sổ 1"}};
    for (const auto &b : books) {
        insert(u("udeQuyenThu"), {{u("ma"), u(b.ma)}, {u("ten"), u(b.ten)}, {u("SoBatdau"), 1}, {u("soPhieu"), 50},
                                  {u("nam"), 2026}, {u("loai"), u("HP")}});
        receipt(u(b.ma), 1, u("THUNGAN"), 2026, 1000);
    }
    fees::BookStatsFilter year;
    // The year 2026 keeps out B1 to B4, which belong to 2024 and 2025.
    year.year = 2026;
    for (bool byBook : {true, false}) {
        SCOPED_TRACE(byBook ? "by book" : "by cashier");
        load(year, byBook);
        // The local array books hides the member function of the same name, hence the explicit
        // this.
        EXPECT_EQ(this->books(), (QStringList {u("Q1"), u("Q9"), u("Q11"), u("Q2"), u("Q10")}));
    }
}

TAMIVO_INSTANTIATE_ENGINES(BookStats);

// A generated school: books of both kinds over two years (one numbered past 32 767, some whose first numbers
// were never written), receipts of several cashiers (one without a staff record, some without an account),
// paid or not, of two items, over four months; a share of them deleted afterwards, and a few without a number.
class GeneratedBooks : public testing_support::SchoolTest
{
protected:
    // Three passes build the data: books with a run of receipts each, random deletions that open
    // gaps, then receipts numbered 0. The deletions come before the last pass and touch only
    // numbers from a book's first one up, so the zero-numbered receipts remain.
    void SetUp() override
    {
        SchoolTest::SetUp();
        if (HasFatalFailure())
            return;
        // The seed is fixed and the mt19937 sequence is set by the C++ standard, so every run gets
        // the same school. Adding, removing or moving a draw shifts all the data generated after
        // it.
        std::mt19937 random(2024);
        // Gives 0 to n - 1. Taking the remainder, not a standard distribution, keeps the values
        // equal across standard libraries, whose distributions may differ.
        const auto below = [&random](int n) { return int(random() % unsigned(n)); };
        struct Book
        {
            const char *ma;
            const char *kind;
            int year;
            int first;
            int count;
        };
        // G4 starts at 32760 and has 30 receipts, so its numbers run across 32767, the largest
        // 16-bit signed value.
        const Book books[] = {{"G1", "HP", 2024, 1, 60},    {"G2", "HP", 2024, 101, 40}, {"G3", "KH", 2024, 1, 50},
                              {"G4", "HP", 2025, 32760, 30}, {"G5", "KH", 2025, 5, 20}};
        // An account left empty, or none at all (NULL).
        const QString cashiers[] = {u("THUNGAN"), u("ADMIN"), u("GHOST"), kEmpty, QString()};
        const QString items[] = {u("HP01"), u("HP02")};
        for (const Book &b : books) {
            insert(u("udeQuyenThu"), {{u("ma"), u(b.ma)}, {u("ten"), QString(u("Sổ ") + u(b.ma))},
                                      {u("SoBatdau"), b.first}, {u("soPhieu"), 1000}, {u("nam"), b.year},
                                      {u("loai"), u(b.kind)}, {u("ghichu"), u(b.ma)}});
            // Writing starts 0 to 2 numbers after the book's first, which leaves up to two leading
            // numbers missing.
            const int from = b.first + below(3);
            for (int so = from; so < from + b.count; ++so) {
                const int month = 9 + below(4);
                // Months run from 9 to 12 and days from 1 to 28, so every date is valid. Thu
                // becomes 0 for about one receipt in six, which gives the statistics unpaid
                // receipts to leave out.
                insert(u("udeHocPhi"), {{u("Quyen"), u(b.ma)}, {u("So"), so}, {u("NhanVien"), cashiers[below(5)]},
                                        {u("nam"), b.year}, {u("dot"), month},
                                        {u("ngayCT"), QDate(b.year, month, 1 + below(28))},
                                        {u("SoTien"), 1000.0 * (1 + below(50))}, {u("Thu"), below(6) == 0 ? 0 : 1},
                                        {u("Khoan"), items[below(2)]}, {u("mahs"), school::studentAnh}});
                if (HasFatalFailure())
                    return;
            }
        }
        for (const Book &b : books) {
            // The bound reaches the highest number that can exist: a start of first + 2 with count
            // receipts ends at first + count + 1. Deleting a number that was never written does
            // nothing, but its draw is still made.
            for (int so = b.first; so < b.first + b.count + 2; ++so) {
                if (below(7) == 0)
                    run(u("DELETE FROM udeHocPhi WHERE Quyen = :ma AND So = :so"),
                        {{u(":ma"), u(b.ma)}, {u(":so"), so}});
            }
        }
        // Receipts without a number (0), two of one cashier among them.
        for (const auto &[ma, cashier, year] : {std::tuple {"G5", 0, 2025}, std::tuple {"G5", 0, 2025},
                                                std::tuple {"G3", 1, 2024}, std::tuple {"G3", 3, 2024},
                                                std::tuple {"G5", 2, 2025}}) {
            // These carry the second item, so the filters for HP02 meet them too.
            insert(u("udeHocPhi"), {{u("Quyen"), u(ma)}, {u("So"), 0}, {u("NhanVien"), cashiers[cashier]},
                                    {u("nam"), year}, {u("dot"), 10}, {u("ngayCT"), QDate(year, 10, 15)},
                                    {u("SoTien"), 500.0}, {u("Thu"), 1}, {u("Khoan"), items[1]},
                                    {u("mahs"), school::studentAnh}});
        }
    }

    // A row's count, first and last number, missing numbers and amount, keyed by account ("" by book) and book.
    using Rows = QMap<std::pair<QString, QString>, QStringList>;

    // The statistics book by book: the rows the period's paid receipts make, their amount summed here, and the
    // rest from ThongKeQuyen for each.
    Rows expected(const fees::BookStatsFilter &f, bool byBook)
    {
        // Raw receipts are read without conditions and filtered in C++, so the expected rows do
        // not depend on the filtering inside LoadTKQuyen. The left join keeps a receipt even if
        // its book has no record.
        auto receipts = db().query(u("SELECT h.NhanVien, h.Quyen, h.Thu, h.SoTien, h.nam, h.dot, h.ngayCT, q.loai"
                                     " FROM udeHocPhi h LEFT JOIN udeQuyenThu q ON q.ma = h.Quyen"));
        EXPECT_TRUE(receipts.ok());
        QMap<std::pair<QString, QString>, double> amounts;
        for (const QVariantList &r : receipts.value().rows()) {
            const QString cashier = r.at(0).toString();
            const QDate day = r.at(6).toDate();
            // A zero year or month and an empty kind mean no restriction. By cashier, receipts
            // without an account are skipped, whether empty or NULL, since both read as an empty
            // text. The item is not tested here: it is only passed to ThongKeQuyen below, so an
            // item filter leaves the set of rows and their amounts unchanged.
            if (r.at(2).toInt() != 1 || (!byBook && cashier.isEmpty()) || (f.year != 0 && r.at(4).toInt() != f.year)
                || (f.month != 0 && r.at(5).toInt() != f.month) || (!f.kind.isEmpty() && r.at(7).toString() != f.kind)
                || (f.from.isValid() && (day < f.from || day > f.to)))
                continue;
            // By book the account part of the key is blank, so receipts of all cashiers fall into
            // one sum for the book.
            amounts[{byBook ? QString() : cashier, r.at(1).toString()}] += r.at(3).toDouble();
        }
        Rows rows;
        fees::udeHocPhi hp(db(), QString());
        // Each key is counted by its own ThongKeQuyen call, one book and at most one cashier at a
        // time. This slow path is the reference for the single call that loaded() makes.
        for (auto it = amounts.cbegin(); it != amounts.cend(); ++it) {
            fees::BookFilter one;
            one.item = f.item;
            one.cashier = it.key().first;
            one.from = f.from;
            one.to = f.to;
            one.month = f.month;
            one.year = f.year;
            fees::BookUsage usage;
            EXPECT_TRUE(hp.ThongKeQuyen(it.key().second, one, usage).ok());
            // The texts must be built in the same order and with the same number formatting as in
            // loaded(), because the two maps are compared as they are.
            rows[it.key()] = {QString::number(usage.count), QString::number(usage.first), QString::number(usage.last),
                              usage.missing, QString::number(it.value())};
        }
        return rows;
    }

    Rows loaded(const fees::BookStatsFilter &f, bool byBook)
    {
        auto stats = fees::LoadTKQuyen(db(), f, byBook);
        EXPECT_TRUE(stats.ok()) << (stats.ok() ? "" : stats.error().message.toStdString());
        Rows rows;
        // The empty map cannot pass for a match, since the test requires the expected one to have
        // rows.
        if (!stats.ok())
            return rows;
        // The rows are counted again here so that totalsOf() is checked for each filter as well,
        // not just the rows.
        qint64 counted = 0;
        for (const fees::BookStatsGroup &group : stats.value().groups) {
            for (const fees::BookStatsRow &row : group.books) {
                rows[{row.account, row.book}] = {QString::number(row.count), QString::number(row.first),
                                                 QString::number(row.last), row.missing, QString::number(row.amount)};
                counted += row.count;
            }
        }
        EXPECT_EQ(fees::totalsOf(stats.value()).receipts, counted);
        return rows;
    }
};

TEST_P(GeneratedBooks, EveryFilterGivesWhatEachBookCountedAloneGives)
{
    struct Case
    {
        const char *name;
        fees::BookStatsFilter filter;
    };
    // One filter object is reused, and some cases build on the one before: the month is added to
    // the year 2024, and the last case adds kind and year to the item. The resets to {} in between
    // start a fresh filter.
    QList<Case> cases {{"everything", {}}};
    fees::BookStatsFilter f;
    f.year = 2024;
    cases.append({"one year", f});
    f.month = 10;
    cases.append({"one month of a year", f});
    f = {};
    f.kind = u("KH");
    cases.append({"other books", f});
    f = {};
    f.from = QDate(2024, 9, 10);
    f.to = QDate(2024, 10, 20);
    cases.append({"dates", f});
    f = {};
    f.item = u("HP02");
    cases.append({"one item", f});
    f.kind = u("HP");
    f.year = 2025;
    cases.append({"one item of the tuition books of a year", f});
    for (const Case &c : cases) {
        for (bool byBook : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (byBook ? " by book" : " by cashier"));
            const Rows want = expected(c.filter, byBook);
            // Without this, a filter that selects nothing would let two empty maps compare equal
            // and prove nothing.
            EXPECT_FALSE(want.isEmpty());
            EXPECT_EQ(loaded(c.filter, byBook), want);
        }
    }
}

TEST_P(GeneratedBooks, TheUsagesOfSeveralBooksAreEachBooksOwn)
{
    // KHONG has no receipts. It must be absent from the result, not present with zero counts,
    // which is why six books asked for give five usages.
    const QStringList books {u("G1"), u("G2"), u("G3"), u("G4"), u("G5"), u("KHONG")};
    const auto usages = fees::bookUsages(db(), books);
    ASSERT_TRUE(usages.ok()) << usages.error().message.toStdString();
    EXPECT_EQ(usages.value().size(), 5);
    EXPECT_FALSE(usages.value().contains(u("KHONG")));
    fees::udeHocPhi hp(db(), QString());
    for (const QString &book : books.mid(0, 5)) {
        SCOPED_TRACE(book.toStdString());
        fees::BookUsage alone;
        // The default filter counts the whole book, without a period, cashier or item, which is
        // what bookUsages() has to match.
        ASSERT_TRUE(hp.ThongKeQuyen(book, {}, alone).ok());
        const fees::BookUsage together = usages.value().value(book);
        EXPECT_EQ(together.count, alone.count);
        EXPECT_EQ(together.first, alone.first);
        EXPECT_EQ(together.last, alone.last);
        EXPECT_EQ(together.missing, alone.missing);
        EXPECT_DOUBLE_EQ(together.amount, alone.amount);
    }
}

TAMIVO_INSTANTIATE_ENGINES(GeneratedBooks);

// Charges in udeHocPhiThang and payments in udeHocPhi, spread over August to October 2024, for
// students of several classes. The tests load one month and compare the unit, class and total rows
// with sums worked out by hand.
class FeeStats : public testing_support::SchoolTest
{
protected:
    void SetUp() override
    {
        SchoolTest::SetUp();
        if (HasFatalFailure())
            return;
        // A second-major class of unit 101: its own class although its code does not begin with "101" + "01".
        insert(u("udeLop"), {{u("malop"), u("1010224A11")}, {u("tenlop"), u("Mạng K24A")}, {u("ketthuc"), 0}});
        const QString a1 = school::classRunning + u("01");
        const QString a2 = school::classRunning + u("02");
        const QString b1 = school::classNullEnd + u("01");
        const QString n1 = u("1010224A1101");
        const QString k1 = school::classAccounting + u("01");
        const QString old = school::classFinished + u("01");
        // The first student owes 200000 from August (500000 charged, 300000 paid) and pays 700000
        // in September against a charge of 600000, so the debt carried over can be told apart from
        // the month's own amounts.
        charge(a1, 8, 500000);
        charge(a1, 9, 600000);
        charge(a2, 9, 400000);
        charge(b1, 9, 300000);
        charge(n1, 9, 50000);
        // This student's class is finished, so the 70000 must appear in neither a class row nor
        // the total.
        charge(old, 9, 70000);
        // A line of kind GhiChu is not a charge: if it were added, the September due of the class
        // would be 1000999 instead of 1000000.
        insert(u("udeHocPhiThang"), {{u("MaHS"), a1}, {u("Thang"), 9}, {u("Nam"), 2024}, {u("Loai"), u("GhiChu")},
                                     {u("SoTien"), 999}});
        pay(a1, 8, 300000);
        pay(a1, 9, 700000);
        // Paid with nothing charged, which makes the amount still owed negative: -100000 for the
        // class and its unit.
        pay(k1, 9, 100000);
        pay(a2, 10, 400000);
    }
    void charge(const QString &mahs, int month, double amount)
    {
        insert(u("udeHocPhiThang"), {{u("MaHS"), mahs}, {u("Thang"), month}, {u("Nam"), 2024}, {u("Loai"), u("TO01")},
                                     {u("SoTien"), amount}});
    }
    void pay(const QString &mahs, int month, double amount)
    {
        insert(u("udeHocPhi"), {{u("mahs"), mahs}, {u("dot"), month}, {u("nam"), 2024}, {u("SoTien"), amount},
                                {u("Thu"), 1}});
    }
    // This returns void because ASSERT_TRUE needs it. The assertion ends only this function, so
    // callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test too.
    void load(int month)
    {
        auto loaded = fees::loadFeeStats(db(), month, 2024);
        ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
        rows = loaded.value();
    }
    // The pointer leads into rows and is valid until the next load(), so a test that loads several
    // months has to look the row up again each time.
    const fees::FeeStatsRow *rowOf(const QString &code) const
    {
        for (const fees::FeeStatsRow &row : rows) {
            if (row.code == code)
                return &row;
        }
        return nullptr;
    }
    // Owed before, due, paid, still owed; -1 where the statistics show no amount.
    static QList<double> amounts(const fees::FeeStatsRow &row)
    {
        return {row.owedBefore.value_or(-1), row.due.value_or(-1), row.paid.value_or(-1), row.owed.value_or(-1)};
    }

    QList<fees::FeeStatsRow> rows;
};

TEST_P(FeeStats, UnitsCarryTheirOwnOpenClassesAndTheSums)
{
    ASSERT_NO_FATAL_FAILURE(load(9));

    // Rows: unit 101 with three open classes, unit 102 with one, the total. No staff unit, no finished class.
    ASSERT_FALSE(rows.isEmpty());
    QStringList keys;
    // The last row is the total and is checked separately. Writing i + 1 < size() stops the loop
    // before it. The keys also fix the order: a unit comes first, followed by its classes.
    for (qsizetype i = 0; i + 1 < rows.size(); ++i)
        keys << rows.at(i).code;
    EXPECT_EQ(keys, (QStringList {school::unitIT, school::classRunning, school::classNullEnd, u("1010224A11"),
                                  school::unitEconomy, school::classAccounting}));
    using Kind = fees::FeeStatsRow::Kind;
    struct Case
    {
        QString key;
        Kind kind;
        QList<double> expected;   // owed before, due, paid, still owed (-1: no amount shown)
    };
    // For the running class, 200000 owed before + 1000000 due - 700000 paid leaves 500000. Unit
    // 101 adds up its three classes: 1000000 + 300000 + 50000 is 1350000 due, and 850000 is still
    // owed. In unit 102 the class shows 0 owed before while its unit shows no amount there.
    const QList<Case> cases {
        {school::classRunning, Kind::Class, {200000, 1000000, 700000, 500000}},
        {school::classNullEnd, Kind::Class, {0, 300000, -1, 300000}},
        {u("1010224A11"), Kind::Class, {0, 50000, -1, 50000}},
        {school::unitIT, Kind::Unit, {200000, 1350000, 700000, 850000}},
        {school::classAccounting, Kind::Class, {0, -1, 100000, -100000}},
        {school::unitEconomy, Kind::Unit, {-1, -1, 100000, -100000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const fees::FeeStatsRow *row = rowOf(c.key);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->kind, c.kind);
        EXPECT_EQ(amounts(*row), c.expected);
    }
    const fees::FeeStatsRow &total = rows.last();
    EXPECT_EQ(total.kind, Kind::Total);
    EXPECT_EQ(total.name, u("Tổng cộng"));
    // The two units together: 700000 + 100000 paid, and 850000 - 100000 still owed.
    EXPECT_EQ(amounts(total), (QList<double> {200000, 1350000, 800000, 750000}));
}

TEST_P(FeeStats, OwedBeforeFollowsTheChosenMonth)
{
    // The same class is read for two other months, so amounts that were due or paid in the chosen
    // month in one case become part of the earlier debt in another.
    struct Case
    {
        int month;
        QList<double> running;   // class 1010124A11
    };
    // August: nothing before it. October: August 200 000 + September 300 000, the October receipt paid.
    const QList<Case> cases {
        {8, {0, 500000, 300000, 200000}},
        {10, {500000, -1, 400000, 100000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.month);
        ASSERT_NO_FATAL_FAILURE(load(c.month));
        const fees::FeeStatsRow *row = rowOf(school::classRunning);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(amounts(*row), c.running);
    }
}

TAMIVO_INSTANTIATE_ENGINES(FeeStats);

} // namespace
