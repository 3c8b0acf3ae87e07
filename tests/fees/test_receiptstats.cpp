// The receipt statistics: each filter, the book and item lists, the lines, the students and the totals by book,
// cashier, month and item.

#include <QDate>

#include <gtest/gtest.h>

#include "core/database.h"
#include "fees/receiptstats.h"
#include "tests/fixtures/schooltest.h"

using testing_support::u;
namespace school = testing_support::school;

namespace {

const QString anh = school::studentAnh;
const QString dieu = school::classAccounting + QStringLiteral("01");

class ReceiptStats : public testing_support::SchoolTest
{
protected:
    void SetUp() override
    {
        SchoolTest::SetUp();
        if (HasFatalFailure())
            return;
        // Q1/1 with two lines, Q1/2 with one, Q2/1 with three (one item twice), and a row that is no receipt.
        receipt(anh, u("Q1"), 1, 9, 2024, QDate(2024, 9, 5), u("THUNGAN"), u("H101"), 1000000,
                {{u("TO01"), 600000}, {u("TO02"), 400000}});
        receipt(anh, u("Q1"), 2, 10, 2024, QDate(2024, 10, 5), u("ADMIN"), u("H102"), 250000, {{u("TO01"), 250000}});
        receipt(dieu, u("Q2"), 1, 9, 2025, QDate(2025, 9, 10), u("THUNGAN"), u("H101"), 300000,
                {{u("TO01"), 100000}, {u("TO01"), 100000}, {u("TO02"), 100000}});
        // Not a receipt (Thu = 0): never listed, nor its line counted.
        receipt(dieu, u("Q2"), 2, 9, 2025, QDate(2025, 9, 10), u("THUNGAN"), u("H101"), 999, {{u("TO02"), 999}}, 0);
    }

    void receipt(const QString &mahs, const QString &quyen, int so, int dot, int nam, const QDate &day,
                 const QString &cashier, const QString &form, double amount, const QList<std::pair<QString, double>> &lines,
                 int thu = 1)
    {
        auto added = db().insert(u("udeHocPhi"), {{u("mahs"), mahs}, {u("Quyen"), quyen}, {u("So"), so},
                                {u("soct"), QString(quyen + u("/") + QString::number(so))}, {u("dot"), dot}, {u("nam"), nam},
                                {u("ngayCT"), day}, {u("NhanVien"), cashier}, {u("hinhthuc"), form},
                                {u("SoTien"), amount}, {u("Thu"), thu}});
        ASSERT_TRUE(added.ok()) << added.error().message.toStdString();
        const qint64 id = added.value();
        ids << id;
        for (const auto &[khoan, sotien] : lines)
            insert(u("udeChitietHP"), {{u("idPhieu"), id}, {u("MaHS"), mahs}, {u("khoan"), khoan}, {u("sotien"), sotien},
                                       {u("dot"), dot}, {u("nam"), nam}, {u("thu"), 1}});
    }

    fees::ReceiptStatsTotals load(const fees::ReceiptStatsFilter &filter)
    {
        auto loaded = fees::LoadPhieu(db(), filter);
        EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error().message.toStdString());
        stats = loaded.ok() ? loaded.value() : fees::ReceiptStats {};
        return fees::totalsOf(stats);
    }

    // The receipt numbers (Số CT), in the list's order.
    QStringList receipts() const
    {
        QStringList out;
        for (const fees::ReceiptStatsRow &row : stats.receipts)
            out << row.soct;
        return out;
    }

    // The lines read per receipt number, for the receipts with any.
    QMap<QString, int> lines() const
    {
        QMap<QString, int> out;
        for (const fees::ReceiptStatsRow &row : stats.receipts) {
            if (!row.lines.isEmpty())
                out[row.soct] = int(row.lines.size());
        }
        return out;
    }

    const fees::ReceiptStatsStudent *studentOf(int receipt) const
    {
        const int at = stats.receipts.at(size_t(receipt)).student;
        return at < 0 ? nullptr : &stats.students.at(size_t(at));
    }

    fees::ReceiptStats stats;
    QList<qint64> ids;
};

TEST_P(ReceiptStats, EachFilterNarrowsTheList)
{
    struct Case
    {
        const char *name;
        fees::ReceiptStatsFilter filter;
        QStringList expected;
    };
    const auto with = [](auto change) {
        fees::ReceiptStatsFilter f;
        change(f);
        return f;
    };
    const QList<Case> cases {
        {"none", {}, {u("Q1/1"), u("Q1/2"), u("Q2/1")}},
        {"unit", with([](auto &f) { f.unitCode = school::unitEconomy; }), {u("Q2/1")}},
        {"class", with([](auto &f) { f.unitCode = school::classRunning; }), {u("Q1/1"), u("Q1/2")}},
        {"year", with([](auto &f) { f.year = 2025; }), {u("Q2/1")}},
        {"year and month", with([](auto &f) { f.year = 2024; f.month = 10; }), {u("Q1/2")}},
        {"unit and year", with([](auto &f) { f.unitCode = school::unitEconomy; f.year = 2025; }), {u("Q2/1")}},
        {"class and year", with([](auto &f) { f.unitCode = school::classRunning; f.year = 2024; }),
         {u("Q1/1"), u("Q1/2")}},
        {"class and another year", with([](auto &f) { f.unitCode = school::classRunning; f.year = 2025; }), {}},
        {"month", with([](auto &f) { f.month = 9; }), {u("Q1/1"), u("Q2/1")}},
        {"dates", with([](auto &f) { f.from = QDate(2024, 10, 1); f.to = QDate(2024, 12, 31); }), {u("Q1/2")}},
        {"one date only", with([](auto &f) { f.from = QDate(2024, 10, 1); }), {u("Q1/1"), u("Q1/2"), u("Q2/1")}},
        {"cashier in another case", with([](auto &f) { f.cashier = u("thungan"); }), {u("Q1/1"), u("Q2/1")}},
        {"payment form", with([](auto &f) { f.hinhthuc = u("H102"); }), {u("Q1/2")}},
        {"payment form all", with([](auto &f) { f.hinhthuc = u("0"); }), {u("Q1/1"), u("Q1/2"), u("Q2/1")}},
        {"one book", with([](auto &f) { f.books = u(",Q2,"); }), {u("Q2/1")}},
        {"two books", with([](auto &f) { f.books = u(",Q1,Q2,"); }), {u("Q1/1"), u("Q1/2"), u("Q2/1")}},
        {"book and month", with([](auto &f) { f.books = u(",Q1,"); f.month = 10; }), {u("Q1/2")}},
        {"a quote in a book", with([](auto &f) { f.books = u(",Q1' OR '1'='1,"); }), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fees::ReceiptStatsTotals totals = load(c.filter);
        EXPECT_EQ(receipts(), c.expected);
        EXPECT_EQ(totals.receipts, c.expected.size());
    }
}

TEST_P(ReceiptStats, ReceiptRowsCarryStudentCashierAndAmount)
{
    fees::ReceiptStatsFilter f;
    f.unitCode = school::classRunning;
    const fees::ReceiptStatsTotals totals = load(f);
    ASSERT_EQ(stats.receipts.size(), 2u);
    const fees::ReceiptStatsRow &first = stats.receipts.front();
    EXPECT_EQ(first.id, ids.at(0));
    EXPECT_EQ(first.mahs, anh);
    EXPECT_EQ(first.book, u("Q1"));
    EXPECT_EQ(first.cashier, u("THUNGAN"));
    EXPECT_EQ(first.day, QDate(2024, 9, 5));
    EXPECT_EQ(first.month, 9);
    EXPECT_EQ(first.year, 2024);
    EXPECT_DOUBLE_EQ(first.amount, 1000000);
    const fees::ReceiptStatsStudent *student = studentOf(0);
    ASSERT_NE(student, nullptr);
    EXPECT_EQ(student->masv, u("24001"));
    EXPECT_EQ(student->name, u("Nguyễn Thị Ánh"));
    EXPECT_EQ(student->className, u("CNTT K24A"));
    EXPECT_EQ(stats.receipts.at(1).cashier, u("ADMIN"));
    // The total: receipts only.
    EXPECT_DOUBLE_EQ(totals.amount, 1250000);
    EXPECT_EQ(totals.receipts, 2);
}

// Each receipt carries its own note (none when it has none, whether stored as nothing or as an empty text), and
// the fee month and year it pays, whether the filter names them or not.
TEST_P(ReceiptStats, ARowCarriesItsNoteMonthAndYearWhateverTheFilterNames)
{
    const struct
    {
        int receipt;    // in the fixture's order
        QVariant note;  // as stored
    } notes[] = {{0, u("Nộp thay em")}, {1, QVariant(QMetaType(QMetaType::QString))}, {2, u("")}};
    for (const auto &n : notes) {
        ASSERT_TRUE(db().exec(u("UPDATE udeHocPhi SET GhiChu = :note WHERE ID = :id"),
                              {{u(":note"), n.note}, {u(":id"), ids.at(n.receipt)}})
                        .ok());
    }
    struct Row
    {
        QString soct;
        QString note;
        int month;
        int year;
    };
    struct Case
    {
        const char *name;
        int year;
        int month;
        QList<Row> expected;
    };
    const QList<Case> cases {
        {"every year", 0, 0,
         {{u("Q1/1"), u("Nộp thay em"), 9, 2024}, {u("Q1/2"), u(""), 10, 2024}, {u("Q2/1"), u(""), 9, 2025}}},
        {"a year", 2024, 0, {{u("Q1/1"), u("Nộp thay em"), 9, 2024}, {u("Q1/2"), u(""), 10, 2024}}},
        {"a month", 0, 9, {{u("Q1/1"), u("Nộp thay em"), 9, 2024}, {u("Q2/1"), u(""), 9, 2025}}},
        {"a year and month", 2025, 9, {{u("Q2/1"), u(""), 9, 2025}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fees::ReceiptStatsFilter f;
        f.year = c.year;
        f.month = c.month;
        load(f);
        ASSERT_EQ(stats.receipts.size(), size_t(c.expected.size()));
        for (qsizetype i = 0; i < c.expected.size(); ++i) {
            const fees::ReceiptStatsRow &row = stats.receipts.at(size_t(i));
            const Row &want = c.expected.at(i);
            EXPECT_EQ(row.soct, want.soct);
            EXPECT_EQ(row.note, want.note) << row.soct.toStdString();
            EXPECT_EQ(row.month, want.month) << row.soct.toStdString();
            EXPECT_EQ(row.year, want.year) << row.soct.toStdString();
        }
    }
}

// The students are read apart from their receipts (those with a receipt listed, or for a long list every student
// of the node): each student once, shared by all his receipts, and a receipt whose code has no record has no
// student and keeps its code.
TEST_P(ReceiptStats, StudentsOnceForAllTheirReceiptsAndNoneWithoutARecord)
{
    const QString stranger = school::classRunning + QStringLiteral("99");
    receipt(stranger, u("Q0"), 1, 9, 2024, QDate(2024, 9, 6), u("THUNGAN"), u("H101"), 5000, {});
    fees::ReceiptStatsFilter f;
    f.year = 2024;
    for (const int strangers : {1, 4001}) {
        SCOPED_TRACE(strangers);
        if (strangers > 1)
            run(u("INSERT INTO udeHocPhi (mahs, Quyen, So, dot, nam, SoTien, Thu) "
                  "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < :last) "
                  "SELECT :mahs, 'Q0', i, 9, 2024, 1, 1 FROM n"),
                {{u(":mahs"), stranger}, {u(":last"), strangers}});
        const fees::ReceiptStatsTotals totals = load(f);
        ASSERT_EQ(totals.receipts, strangers + 2);
        const int first = strangers;   // Q1/1, then Q1/2
        EXPECT_EQ(stats.receipts.at(size_t(first)).soct, u("Q1/1"));
        for (int row : {0, strangers - 1}) {
            EXPECT_EQ(stats.receipts.at(size_t(row)).mahs, stranger);
            EXPECT_EQ(studentOf(row), nullptr);
        }
        const fees::ReceiptStatsStudent *student = studentOf(first);
        ASSERT_NE(student, nullptr);
        EXPECT_EQ(studentOf(first + 1), student);
        EXPECT_EQ(student->name, u("Nguyễn Thị Ánh"));
        EXPECT_EQ(student->className, u("CNTT K24A"));
        EXPECT_TRUE(student->born.isValid());
        EXPECT_EQ(stats.receipts.at(size_t(first + 1)).mahs, anh);
    }
}

// Over a school's worth of students, each receipt finds its own student: codes that differ in one character or by
// case, listed in another order than their receipts, and a code one character shorter than a student's that has none.
TEST_P(ReceiptStats, EveryReceiptFindsItsOwnStudentAmongMany)
{
    constexpr int students = 3000;
    const QString prefix = u("ZZ90124X"); // a class of its own
    run(u("INSERT INTO udeHosoSV (MaHS, HoTen) "
          "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < :last) "
          "SELECT :prefix || CAST(i AS VARCHAR(10)), 'HS ' || CAST(i AS VARCHAR(10)) FROM n"),
        {{u(":prefix"), prefix}, {u(":last"), 1000 + students - 1}});
    run(u("INSERT INTO udeHosoSV (MaHS, HoTen) VALUES (:code, 'HS chữ thường')"), {{u(":code"), QString(prefix.toLower() + u("1000"))}});
    // Receipts in the opposite order of the students, one number per student, and one of a code without a record.
    run(u("INSERT INTO udeHocPhi (mahs, Quyen, So, soct, dot, nam, SoTien, Thu) "
          "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < :last) "
          "SELECT :prefix || CAST(i AS VARCHAR(10)), 'QS', 5000 - i, 'QS', 1, 2032, 1, 1 FROM n"),
        {{u(":prefix"), prefix}, {u(":last"), 1000 + students - 1}});
    run(u("INSERT INTO udeHocPhi (mahs, Quyen, So, soct, dot, nam, SoTien, Thu) VALUES (:code, 'QS', 5001, 'QS', 1, 2032, 1, 1)"),
        {{u(":code"), QString(prefix.toLower() + u("1000"))}});
    run(u("INSERT INTO udeHocPhi (mahs, Quyen, So, soct, dot, nam, SoTien, Thu) VALUES (:code, 'QS', 5002, 'QS', 1, 2032, 1, 1)"),
        {{u(":code"), QString(prefix + u("999"))}});
    // A code of more than twelve bytes as stored (a letter of two).
    const QString longCode = prefix + u("Đ100");
    run(u("INSERT INTO udeHosoSV (MaHS, HoTen) VALUES (:code, 'HS mã dài')"), {{u(":code"), longCode}});
    run(u("INSERT INTO udeHocPhi (mahs, Quyen, So, soct, dot, nam, SoTien, Thu) VALUES (:code, 'QS', 5003, 'QS', 1, 2032, 1, 1)"),
        {{u(":code"), longCode}});
    fees::ReceiptStatsFilter f;
    f.year = 2032;
    ASSERT_EQ(load(f).receipts, students + 3);
    int found = 0;
    for (size_t i = 0; i < stats.receipts.size(); ++i) {
        const fees::ReceiptStatsRow &row = stats.receipts.at(i);
        const fees::ReceiptStatsStudent *student = studentOf(int(i));
        if (row.mahs == prefix + u("999")) {
            EXPECT_EQ(student, nullptr);
            continue;
        }
        ASSERT_NE(student, nullptr) << row.mahs.toStdString();
        EXPECT_EQ(student->mahs, row.mahs);
        if (row.mahs == longCode)
            EXPECT_EQ(student->name, u("HS mã dài"));
        else
            EXPECT_EQ(student->name, row.mahs.startsWith(prefix) ? u("HS ") + row.mahs.mid(8) : u("HS chữ thường"));
        // The cells of a student's receipts share his texts' characters.
        EXPECT_FALSE(student->name.isDetached());
        ++found;
    }
    EXPECT_EQ(found, students + 2);
}

TEST_P(ReceiptStats, LinesFollowTheItemFilter)
{
    using Items = fees::ReceiptStatsFilter::Items;
    struct Case
    {
        const char *name;
        bool details;
        Items mode;
        QString items;
        QMap<QString, int> expected;
    };
    const QList<Case> cases {
        {"details off", false, Items::All, {}, {}},
        {"every line", true, Items::All, {}, {{u("Q1/1"), 2}, {u("Q1/2"), 1}, {u("Q2/1"), 3}}},
        {"one item chosen", true, Items::One, {}, {}},
        {"several, one of them", true, Items::Several, u(",TO02,"), {{u("Q1/1"), 1}, {u("Q2/1"), 1}}},
        {"several, twice on a receipt", true, Items::Several, u(",TO01,"), {{u("Q1/1"), 1}, {u("Q1/2"), 1}, {u("Q2/1"), 2}}},
        {"several with nothing ticked", true, Items::Several, u(","), {{u("Q1/1"), 2}, {u("Q1/2"), 1}, {u("Q2/1"), 3}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fees::ReceiptStatsFilter f;
        f.details = c.details;
        f.itemMode = c.mode;
        f.items = c.items;
        const fees::ReceiptStatsTotals totals = load(f);
        EXPECT_EQ(lines(), c.expected);
        // Lines never enter the totals, and every receipt stays listed.
        EXPECT_EQ(receipts().size(), 3);
        EXPECT_DOUBLE_EQ(totals.amount, 1550000);
    }
    fees::ReceiptStatsFilter f;
    f.details = true;
    load(f);
    const fees::ReceiptStatsLine &line = stats.receipts.front().lines.front();
    EXPECT_EQ(line.item, u("TO01"));
    EXPECT_EQ(line.itemName, u("Học phí"));
    EXPECT_DOUBLE_EQ(line.amount, 600000);
    EXPECT_EQ(line.month, 9);
    EXPECT_EQ(line.year, 2024);
}

// The sums by book, cashier, fee month and item over the listed receipts: a row that is no receipt (Thu = 0) and
// its line count nowhere, and a filter narrows every sum.
TEST_P(ReceiptStats, TotalsByBookCashierMonthAndItem)
{
    fees::ReceiptStatsFilter f;
    f.details = true;
    load(f);
    EXPECT_EQ(fees::amountsByBook(stats), (QMap<QString, double> {{u("Q1"), 1250000}, {u("Q2"), 300000}}));
    EXPECT_EQ(fees::amountsByCashier(stats), (QMap<QString, double> {{u("ADMIN"), 250000}, {u("THUNGAN"), 1300000}}));
    EXPECT_EQ(fees::amountsByMonth(stats),
              (QMap<int, double> {{202409, 1000000}, {202410, 250000}, {202509, 300000}}));
    EXPECT_EQ(fees::amountsByItem(stats), (QMap<QString, double> {{u("TO01"), 1050000}, {u("TO02"), 500000}}));
    f.cashier = u("thungan");
    load(f);
    EXPECT_EQ(fees::amountsByBook(stats), (QMap<QString, double> {{u("Q1"), 1000000}, {u("Q2"), 300000}}));
    EXPECT_EQ(fees::amountsByItem(stats), (QMap<QString, double> {{u("TO01"), 800000}, {u("TO02"), 500000}}));
    // Without details no line is read: nothing by item.
    f.details = false;
    load(f);
    EXPECT_TRUE(fees::amountsByItem(stats).isEmpty());
    EXPECT_DOUBLE_EQ(fees::totalsOf(stats).amount, 1300000);
}

TEST_P(ReceiptStats, ABookPastSixteenBitsListsEveryReceipt)
{
    run(u("INSERT INTO udeHocPhi (mahs, Quyen, So, dot, nam, SoTien, Thu) "
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 32770) "
          "SELECT :mahs, 'BIG', i, 1, 2030, 1, 1 FROM n"),
        {{u(":mahs"), anh}});
    fees::ReceiptStatsFilter f;
    f.books = u(",BIG,");
    const fees::ReceiptStatsTotals totals = load(f);
    EXPECT_EQ(totals.receipts, 32770);
    EXPECT_DOUBLE_EQ(totals.amount, 32770);
    EXPECT_EQ(fees::amountsByBook(stats), (QMap<QString, double> {{u("BIG"), 32770}}));
}

TEST_P(ReceiptStats, YearOfManyBooksListsEveryReceiptOnceInCodeOrder)
{
    // Books of a thousand and more receipts, books whose codes differ by case only, and receipts of no book: the
    // list is read a few books at a time and shows every receipt once, by book code as it stands (capitals before
    // small letters on both engines), then number.
    const struct
    {
        const char *book;
        int count;
    } books[] = {{"a", 2000}, {"B", 3000}, {"C", 10}};
    int expected = 0;
    for (const auto &b : books) {
        run(u("INSERT INTO udeHocPhi (mahs, Quyen, So, soct, dot, nam, SoTien, Thu) "
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :count) "
              "SELECT :mahs, :book, i, :book || '/' || CAST(i AS VARCHAR(10)), 1, 2031, 2, 1 FROM n"),
            {{u(":mahs"), anh}, {u(":book"), QString::fromLatin1(b.book)}, {u(":count"), b.count}});
        expected += b.count;
    }
    run(u("INSERT INTO udeHocPhi (mahs, Quyen, So, soct, dot, nam, SoTien, Thu) VALUES (:mahs, NULL, 7, '/7', 1, 2031, 5, 1)"),
        {{u(":mahs"), dieu}});
    fees::ReceiptStatsFilter f;
    f.year = 2031;
    const fees::ReceiptStatsTotals totals = load(f);
    EXPECT_EQ(totals.receipts, expected + 1);
    EXPECT_DOUBLE_EQ(totals.amount, 2.0 * expected + 5);
    QStringList inBooks = receipts();
    ASSERT_EQ(inBooks.size(), expected + 1);
    // The receipt of no book comes first on SQLite and last on PostgreSQL, as each orders a missing value.
    const int unbooked = GetParam() == core::Engine::Sqlite ? 0 : expected;
    EXPECT_EQ(inBooks.takeAt(unbooked), u("/7"));
    QStringList want;
    for (const char *book : {"B", "C", "a"}) {
        for (const auto &b : books) {
            if (qstrcmp(b.book, book) == 0)
                for (int i = 1; i <= b.count; ++i)
                    want << QString::fromLatin1(book) + u("/") + QString::number(i);
        }
    }
    EXPECT_EQ(inBooks, want);
}

// What the sink is handed as the driver reads: begin once, before any receipt, with the number of receipts and lines
// that follow and the students they point at; then each receipt in the list's order (book, number) with its lines
// in month order. A row that is no receipt (Thu = 0) never comes; nothing listed still begins.
TEST_P(ReceiptStats, TheSinkReceivesReceiptsInListOrderWithTheirLines)
{
    // A receipt of Anh in Q1 whose lines were saved November first: they come October first.
    auto added = db().insert(u("udeHocPhi"), {{u("mahs"), anh}, {u("Quyen"), u("Q1")}, {u("So"), 3}, {u("soct"), u("Q1/3")},
                                              {u("dot"), 10}, {u("nam"), 2024}, {u("SoTien"), 70000}, {u("Thu"), 1}});
    ASSERT_TRUE(added.ok());
    const qint64 late = added.value();
    for (int dot : {11, 10})
        insert(u("udeChitietHP"), {{u("idPhieu"), late}, {u("MaHS"), anh}, {u("khoan"), u("TO02")},
                                   {u("sotien"), 35000}, {u("dot"), dot}, {u("nam"), 2024}, {u("thu"), 1}});

    class Record final : public fees::ReceiptStatsSink
    {
    public:
        void begin(int receipts, qsizetype lines, const std::vector<fees::ReceiptStatsStudent> &students) override
        {
            events << u("begin %1 %2").arg(receipts).arg(lines);
            m_students = &students;
        }
        void receipt(fees::ReceiptStatsRow &&row) override
        {
            QString text = row.soct + u(" ")
                + (row.student < 0 || !m_students ? u("-") : m_students->at(size_t(row.student)).name);
            for (const fees::ReceiptStatsLine &line : row.lines)
                text += u(" ") + line.item + u("@") + QString::number(line.month);
            events << text;
        }
        QStringList events;

    private:
        const std::vector<fees::ReceiptStatsStudent> *m_students = nullptr;
    };
    using Items = fees::ReceiptStatsFilter::Items;
    const QString anhName = u("Nguyễn Thị Ánh");
    struct Case
    {
        const char *name;
        fees::ReceiptStatsFilter filter;
        QStringList expected;
    };
    const auto with = [](auto change) {
        fees::ReceiptStatsFilter f;
        change(f);
        return f;
    };
    const QList<Case> cases {
        {"no details", {},
         {u("begin 4 0"), u("Q1/1 ") + anhName, u("Q1/2 ") + anhName, u("Q1/3 ") + anhName, u("Q2/1 Bùi Thị Diệu")}},
        {"every line", with([](auto &f) { f.details = true; }),
         {u("begin 4 8"), u("Q1/1 ") + anhName + u(" TO01@9 TO02@9"), u("Q1/2 ") + anhName + u(" TO01@10"),
          u("Q1/3 ") + anhName + u(" TO02@10 TO02@11"), u("Q2/1 Bùi Thị Diệu TO01@9 TO01@9 TO02@9")}},
        {"several items", with([](auto &f) { f.details = true; f.itemMode = Items::Several; f.items = u(",TO02,"); }),
         {u("begin 4 4"), u("Q1/1 ") + anhName + u(" TO02@9"), u("Q1/2 ") + anhName,
          u("Q1/3 ") + anhName + u(" TO02@10 TO02@11"), u("Q2/1 Bùi Thị Diệu TO02@9")}},
        {"one unit", with([](auto &f) { f.unitCode = school::unitEconomy; f.details = true; }),
         {u("begin 1 3"), u("Q2/1 Bùi Thị Diệu TO01@9 TO01@9 TO02@9")}},
        {"nothing listed", with([](auto &f) { f.year = 2031; }), {u("begin 0 0")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Record sink;
        const core::Status read = fees::LoadPhieu(db(), c.filter, sink);
        ASSERT_TRUE(read.ok()) << read.error().message.toStdString();
        EXPECT_EQ(sink.events.join(u("\n")).toStdString(), c.expected.join(u("\n")).toStdString());
    }
}

TAMIVO_INSTANTIATE_ENGINES(ReceiptStats);

fees::ComboPick pick(const QList<fees::ComboPick::Item> &items, int selected, bool multi = false)
{
    return {items, selected, multi};
}

TEST(ReceiptStatsLists, GetlistKhoanFollowsTheItemCombo)
{
    const QList<fees::ComboPick::Item> flat {{u(""), 0, false}, {u("TO01"), 0, false}, {u("TO02"), 0, true},
                                             {u("TO03"), 0, true}, {u("TO04"), 0, false}, {u("TO05"), 0, false},
                                             {u("TO06"), 0, false}};
    const QList<fees::ComboPick::Item> grouped {{u(""), 0, false}, {u(""), 0, false}, {u("TO11"), 8, false},
                                                {u("TO12"), 8, false}, {u("TO20"), 0, false}};
    struct Case
    {
        const char *name;
        fees::ComboPick combo;
        QString expected;
    };
    const QList<Case> cases {
        {"all", pick(flat, 0), u(",TO01,TO02,TO03,TO04,TO05,TO06,")},
        {"one item", pick(flat, 2), u(",TO02,")},
        {"an item past the fifth", pick(flat, 6), u(",TO06,")},
        {"nothing chosen", pick(flat, -1), u(",")},
        {"ticked items", pick(flat, 1, true), u(",TO02,TO03,")},
        {"nothing ticked", pick(grouped, 0, true), u(",")},
        {"a heading", pick(grouped, 1), u(",TO11,TO12,")},
        {"a member", pick(grouped, 3), u(",TO12,")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fees::GetlistKhoan(c.combo), c.expected);
    }
}

TEST(ReceiptStatsLists, BookListFollowsTheBookCombo)
{
    // "Tất cả", then the year rows of FillComboQuyenThu with their books.
    QList<fees::ComboPick::Item> books {{u(""), 0, false},     {u("2025"), 0, false}, {u("A25"), 8, false},
                                        {u("B25"), 8, false},  {u("2024"), 0, false}, {u("A24"), 8, false}};
    struct Case
    {
        const char *name;
        fees::ComboPick combo;
        QString expected;
    };
    QList<fees::ComboPick::Item> ticked = books;
    ticked[3].checked = true;
    ticked[4].checked = true;
    QList<fees::ComboPick::Item> allTicked = books;
    for (auto &item : allTicked)
        item.checked = true;
    const QList<Case> cases {
        {"all books", pick(books, 0), {}},
        {"nothing chosen", pick(books, -1), {}},
        {"a year row", pick(books, 1), u(",A25,B25,")},
        {"the last year row", pick(books, 4), u(",A24,")},
        {"a book", pick(books, 3), u(",B25,")},
        {"ticked book and year", pick(ticked, 0, true), u(",B25,A24,")},
        {"everything ticked, each book once", pick(allTicked, 0, true), u(",A25,B25,A24,")},
        {"nothing ticked", pick(books, 2, true), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fees::bookList(c.combo), c.expected);
    }
    EXPECT_EQ(fees::listKeys(u(",A25,,B25,")), (QStringList {u("A25"), u("B25")}));
}

} // namespace
