// The cash book: opening balance, the order of a day's movements, the running balance, the payment form
// filter and the breakdown of tuition by fee item.

#include "stock_cash/cashbook.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include <QHash>
#include <QTemporaryDir>

#include "tests/fixtures/schooltest.h"

using testing_support::u;
namespace school = testing_support::school;
using namespace stock_cash;

namespace {

struct CashBookDay
{
    QDate date;
    double balance = 0;   // the till at the day's start
    bool hasMovements = false;
    QList<CashBookEntry> entries;
};

// The book as its sink was handed it, with every call in the order it came.
struct CashBook : CashBookSink
{
    QList<FeeItem> feeItems;
    double opening = 0;
    qsizetype rowsAhead = -1;
    QList<CashBookDay> days;
    CashBookTotals totals;
    QStringList calls;   // "begin", "day dd/MM", "soct balance", "end"
    int movements = 0;

    void begin(const QList<FeeItem> &items, double openingBalance, qsizetype rows) override
    {
        feeItems = items;
        opening = openingBalance;
        rowsAhead = rows;
        calls << QStringLiteral("begin %1").arg(openingBalance, 0, 'f', 0);
    }
    void day(const QDate &date, double balance, bool hasMovements) override
    {
        days.append(CashBookDay {date, balance, hasMovements, {}});
        calls << QStringLiteral("day %1 %2%3")
                     .arg(date.toString(QStringLiteral("dd/MM")))
                     .arg(balance, 0, 'f', 0)
                     .arg(hasMovements ? QStringLiteral(" +") : QString());
    }
    void movement(const CashBookEntry &entry) override
    {
        if (days.isEmpty()) {
            ADD_FAILURE() << "a movement before its day";
            return;
        }
        days.last().entries.append(entry);
        ++movements;
        calls << entry.soct + QLatin1Char(' ') + QString::number(entry.balance, 'f', 0);
    }
    void end(const CashBookTotals &t) override
    {
        totals = t;
        calls << QStringLiteral("end %1").arg(t.closing, 0, 'f', 0);
    }
};

// The receipts of the days as "soct ITEM=amount ...", their items in code order.
QStringList feeAmountsOf(const CashBook &book, const QList<CashBookDay> &days)
{
    QStringList amounts;
    for (const CashBookDay &day : days) {
        for (const CashBookEntry &entry : day.entries) {
            if (entry.group != CashGroup::Tuition)
                continue;
            QStringList fees;
            for (const FeeAmount &fee : entry.feeAmounts)
                fees << QStringLiteral("%1=%2").arg(book.feeItems.at(fee.item).code).arg(fee.amount, 0, 'f', 0);
            fees.sort();
            amounts << (QStringList {entry.soct} + fees).join(QLatin1Char(' '));
        }
    }
    return amounts;
}

QStringList feeAmountsOfFirstDay(const CashBook &book)
{
    return feeAmountsOf(book, book.days.mid(0, 1));
}

// A book whose sink runs a step once, at the call named (a prefix of CashBook::calls' text), before taking it.
struct InterruptedBook : CashBook
{
    QString at;
    std::function<void()> step;

    void runAt(const QString &call)
    {
        if (step && call.startsWith(at))
            std::exchange(step, nullptr)();
    }
    void begin(const QList<FeeItem> &items, double openingBalance, qsizetype rows) override
    {
        runAt(QStringLiteral("begin"));
        CashBook::begin(items, openingBalance, rows);
    }
    void day(const QDate &date, double balance, bool hasMovements) override
    {
        runAt(QStringLiteral("day ") + date.toString(QStringLiteral("dd/MM")));
        CashBook::day(date, balance, hasMovements);
    }
    void movement(const CashBookEntry &entry) override
    {
        runAt(entry.soct);
        CashBook::movement(entry);
    }
};

QStringList textsOf(const std::vector<const char *> &texts)
{
    QStringList out;
    for (const char *text : texts)
        out << QString::fromUtf8(text);
    return out;
}

class CashBookTest : public testing_support::SchoolTest
{
protected:
    void SetUp() override
    {
        SchoolTest::SetUp();
        // Before March: tuition 1 000 000 cash and 500 000 by transfer, an internal receipt, goods paid and sold.
        tuition("HP01/1", QDate(2025, 2, 20), 1000000, "TM", {});
        tuition("HP01/3", QDate(2025, 2, 21), 500000, "CK", {});
        voucher("KT01/9", QDate(2025, 2, 10), 1, 200000, QVariant(0));
        voucher("KC01/9", QDate(2025, 2, 11), 0, 300000, QVariant(5));
        voucher("KT01/8", QDate(2025, 2, 12), 1, 50000, QVariant(6));
        // 3 March: every kind of movement, entered out of order.
        voucher("KC01/2", QDate(2025, 3, 3), 0, 40000, QVariant(0));
        voucher("KT01/2", QDate(2025, 3, 3), 1, 30000, QVariant());
        voucher("KT01/3", QDate(2025, 3, 3), 1, 120000, QVariant(8));
        voucher("KC01/1", QDate(2025, 3, 3), 0, 250000, QVariant(7));
        voucher("KT01/1", QDate(2025, 3, 3), 1, 10000, QVariant(0));
        // One item paid for two months: both lines belong to the item's column.
        tuition("HP01/2", QDate(2025, 3, 3), 600000, "TM",
                {{"TO01", 400000, 2}, {"TO01", 100000, 3}, {"TO02", 100000, 3}});
        tuition("HP01/10", QDate(2025, 3, 3), 100000, "CK", {{"TO01", 100000, 3}});
        voucher("KT01/4", QDate(2025, 3, 31), 1, 5000, QVariant(0));
        voucher("KC01/3", QDate(2025, 4, 1), 0, 999, QVariant(0));
    }

    struct Line
    {
        const char *khoan;
        double amount;
        int dot;
    };
    // A receipt with its lines; given an ID above 0, it takes that ID.
    void tuition(const char *soct, const QDate &day, double amount, const char *form, const QList<Line> &lines,
                 qint64 givenId = 0, const QString &student = school::studentAnh)
    {
        QVariantMap values {{QStringLiteral("soct"), QString::fromLatin1(soct)}, {QStringLiteral("ngayCT"), day},
                            {QStringLiteral("mahs"), student}, {QStringLiteral("SoTien"), amount},
                            {QStringLiteral("hinhthuc"), QString::fromLatin1(form)}};
        if (givenId > 0)
            values.insert(QStringLiteral("ID"), givenId);
        auto id = db().insert(QStringLiteral("udeHocPhi"), values);
        ASSERT_TRUE(id.ok()) << id.error().message.toStdString();
        for (const Line &l : lines)
            insert(QStringLiteral("udeChitietHP"),
                   {{QStringLiteral("idPhieu"), id.value()}, {QStringLiteral("ngayCT"), day},
                    {QStringLiteral("MaHS"), school::studentAnh}, {QStringLiteral("khoan"), QString::fromLatin1(l.khoan)},
                    {QStringLiteral("sotien"), l.amount}, {QStringLiteral("dot"), l.dot}, {QStringLiteral("nam"), 2025}});
    }
    void voucher(const char *soct, const QDate &day, int thu, double amount, const QVariant &idNX)
    {
        QVariantMap values {{QStringLiteral("soct"), QString::fromLatin1(soct)}, {QStringLiteral("ngayCT"), day},
                            {QStringLiteral("Thu"), thu}, {QStringLiteral("SoTien"), amount},
                            {QStringLiteral("maKH"), school::staffTeacher},
                            {QStringLiteral("Khoan"), thu == 1 ? QStringLiteral("TH01") : QStringLiteral("CH01")},
                            {QStringLiteral("diengiai"), thu == 1 ? QString() : u("Mua hàng")}};
        if (!idNX.isNull())
            values.insert(QStringLiteral("idNX"), idNX);
        insert(QStringLiteral("kvPhieuThuChi"), values);
        if (idNX.isNull())
            run(QStringLiteral("UPDATE kvPhieuThuChi SET idNX = NULL WHERE soct = :s"),
                {{QStringLiteral(":s"), QString::fromLatin1(soct)}});
    }
    CashBook load(const Period &period, const QString &form = QStringLiteral("0"), bool breakdown = true)
    {
        CashBook book;
        auto totals = LoadSoQuy(db(), period, form, breakdown, book);
        EXPECT_TRUE(totals.ok()) << (totals.ok() ? "" : totals.error().message.toStdString());
        if (totals.ok()) {
            EXPECT_DOUBLE_EQ(totals.value().closing, book.totals.closing);
            EXPECT_EQ(book.calls.last(), QStringLiteral("end %1").arg(book.totals.closing, 0, 'f', 0));
            EXPECT_GE(book.rowsAhead, book.days.size() + book.movements);
        }
        return book;
    }
};

TEST_P(CashBookTest, OpeningBalanceCountsEverythingBeforeTheFirstDayOnce)
{
    struct Case
    {
        QDate first;
        const char *form;
        double opening;
    };
    const Case cases[] = {
        {QDate(2025, 2, 1), "0", 0},
        // A voucher of the first day is the period's.
        {QDate(2025, 2, 10), "0", 0},
        {QDate(2025, 2, 11), "0", 200000},
        {QDate(2025, 3, 1), "0", 1450000},
        {QDate(2025, 3, 1), "", 1450000},
        // One payment form filters the tuition receipts only.
        {QDate(2025, 3, 1), "TM", 950000},
        {QDate(2025, 3, 1), "CK", 450000},
        // A form no receipt was paid in: the vouchers alone.
        {QDate(2025, 3, 1), "H9", -50000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first.toString().toStdString() + " " + c.form);
        auto opening = GetTonDauKy(db(), c.first, QString::fromLatin1(c.form));
        ASSERT_TRUE(opening.ok());
        EXPECT_DOUBLE_EQ(opening.value(), c.opening);
    }
}

// The opening balance reads earlier months from their sums: receipts and vouchers written, moved, changed and
// deleted in earlier months and years, and a save rolled back, leave it equal to the sum of every movement before
// the first day, for every payment form.
TEST_P(CashBookTest, OpeningBalanceFollowsMovementsWrittenChangedAndDeletedInEarlierMonths)
{
    tuition("HP00/1", QDate(2023, 9, 5), 300000, "TM", {});
    tuition("HP00/2", QDate(2024, 1, 31), 200000, "CK", {});
    insert(QStringLiteral("udeHocPhi"), {{QStringLiteral("soct"), QStringLiteral("HP00/3")},
                                         {QStringLiteral("ngayCT"), QDate(2024, 3, 1)},
                                         {QStringLiteral("mahs"), school::studentAnh},
                                         {QStringLiteral("SoTien"), 40000.0}});   // no payment form
    voucher("KT00/1", QDate(2024, 6, 15), 1, 70000, QVariant(0));
    voucher("KC00/1", QDate(2024, 12, 31), 0, 20000, QVariant(0));
    run(QStringLiteral("UPDATE kvPhieuThuChi SET Thu = 2 WHERE soct = 'KC00/1'"));   // neither in nor out
    // Moved to an earlier year, changed amount and form, deleted, turned from in to out.
    run(QStringLiteral("UPDATE udeHocPhi SET ngayCT = :d WHERE soct = 'HP01/1'"), {{QStringLiteral(":d"), QDate(2024, 11, 30)}});
    run(QStringLiteral("UPDATE udeHocPhi SET SoTien = 650000 WHERE soct = 'HP01/3'"));
    run(QStringLiteral("UPDATE udeHocPhi SET hinhthuc = 'TM' WHERE soct = 'HP00/2'"));
    run(QStringLiteral("DELETE FROM kvPhieuThuChi WHERE soct = 'KC01/9'"));
    run(QStringLiteral("UPDATE kvPhieuThuChi SET Thu = 0 WHERE soct = 'KT00/1'"));
    {
        // A save that does not commit counts nowhere.
        core::Transaction lost(db());
        ASSERT_TRUE(lost.started().ok());
        tuition("HP00/9", QDate(2024, 2, 2), 5000000, "TM", {});
    }

    // Every movement before the first day, summed row by row.
    const auto summed = [this](const QDate &first, const QString &form) {
        const bool oneForm = !form.isEmpty() && form != QLatin1String("0");
        auto r = db().scalar(QStringLiteral("SELECT (SELECT COALESCE(SUM(sotien), 0) FROM udeHocPhi WHERE ngayCT < :f")
                                 + (oneForm ? QStringLiteral(" AND hinhthuc = :ht") : QString())
                                 + QStringLiteral(") + (SELECT COALESCE(SUM(CASE WHEN Thu = 1 THEN SoTien ELSE -SoTien END), 0)"
                                                  " FROM kvPhieuThuChi WHERE ngayCT < :f AND Thu IN (0, 1))"),
                             {{QStringLiteral(":f"), first}, {QStringLiteral(":ht"), form}});
        EXPECT_TRUE(r.ok());
        return r.ok() ? r.value().toDouble() : -1.0;
    };
    const QDate firsts[] = {QDate(2023, 9, 5),  QDate(2023, 9, 6),  QDate(2024, 2, 1),  QDate(2024, 3, 1),
                            QDate(2024, 12, 31), QDate(2025, 1, 1), QDate(2025, 2, 15), QDate(2025, 3, 1),
                            QDate(2025, 3, 4),  QDate(2025, 4, 2)};
    for (const QDate &first : firsts) {
        for (const char *form : {"0", "TM", "CK", "H9"}) {
            SCOPED_TRACE(first.toString(Qt::ISODate).toStdString() + " " + form);
            auto opening = GetTonDauKy(db(), first, QString::fromLatin1(form));
            ASSERT_TRUE(opening.ok()) << opening.error().message.toStdString();
            EXPECT_DOUBLE_EQ(opening.value(), summed(first, QString::fromLatin1(form)));
        }
    }
}

TEST_P(CashBookTest, ADayListsTuitionThenGoodsPaidSoldInternalReceiptsAndPaymentsWithTheRunningBalance)
{
    const CashBook book = load(periodOfItem(2, 2025));
    ASSERT_EQ(book.days.size(), 31);
    EXPECT_DOUBLE_EQ(book.opening, 1450000);
    EXPECT_EQ(book.days.first().date, QDate(2025, 3, 1));
    EXPECT_TRUE(book.days.first().entries.isEmpty());
    EXPECT_EQ(book.days.last().date, QDate(2025, 3, 31));
    ASSERT_EQ(book.days.last().entries.size(), 1);

    const QList<CashBookEntry> &day = book.days[2].entries;
    struct Expected
    {
        const char *soct;
        CashGroup group;
        double balance;
    };
    const Expected expected[] = {
        {"HP01/10", CashGroup::Tuition, 1550000},   {"HP01/2", CashGroup::Tuition, 2150000},
        {"KC01/1", CashGroup::GoodsPaid, 1900000},  {"KT01/3", CashGroup::GoodsSold, 2020000},
        {"KT01/1", CashGroup::InternalIn, 2030000}, {"KT01/2", CashGroup::InternalIn, 2060000},
        {"KC01/2", CashGroup::InternalOut, 2020000},
    };
    ASSERT_EQ(day.size(), int(std::size(expected)));
    for (int i = 0; i < day.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(day[i].soct, QString::fromLatin1(expected[i].soct));
        EXPECT_EQ(day[i].group, expected[i].group);
        EXPECT_DOUBLE_EQ(day[i].balance, expected[i].balance);
    }
    EXPECT_EQ(day[1].kindText, u("Thu học phí"));
    EXPECT_EQ(day[1].description, u("Nguyễn Thị Ánh"));
    EXPECT_EQ(day[2].kindText, u("Chi văn phòng phẩm"));
    EXPECT_TRUE(day[2].description.endsWith(u("; - Mua hàng")));
    EXPECT_FALSE(day[3].description.contains(QStringLiteral("; - ")));

    // The closing balance is the opening plus receipts minus payments, column by column.
    const double *t = book.totals.groups;
    EXPECT_DOUBLE_EQ(t[int(CashGroup::Tuition)], 700000);
    EXPECT_DOUBLE_EQ(t[int(CashGroup::GoodsPaid)], 250000);
    EXPECT_DOUBLE_EQ(t[int(CashGroup::GoodsSold)], 120000);
    EXPECT_DOUBLE_EQ(t[int(CashGroup::InternalIn)], 45000);
    EXPECT_DOUBLE_EQ(t[int(CashGroup::InternalOut)], 40000);
    EXPECT_DOUBLE_EQ(book.totals.closing, 1450000 + 700000 - 250000 + 120000 + 45000 - 40000);
    EXPECT_DOUBLE_EQ(book.totals.closing, book.days.last().entries.last().balance);

    // The next period opens with this closing balance.
    EXPECT_DOUBLE_EQ(load(periodOfItem(3, 2025)).opening, book.totals.closing);
}

// A voucher's line names its payer, else the representative who came for it, then its description; one that
// names nobody reads its description alone.
TEST_P(CashBookTest, AVoucherNamesItsPayerElseItsRepresentativeBeforeItsDescription)
{
    struct Case
    {
        const char *soct;
        QString person, typed, representative, note;
        QString description;
    };
    const QString teacher
        = text(QStringLiteral("SELECT HoTen FROM udeHosoGV WHERE mahs = :m"), {{QStringLiteral(":m"), school::staffTeacher}});
    ASSERT_FALSE(teacher.isEmpty());
    const Case cases[] = {
        {"KT05/1", school::staffTeacher, {}, u("Lê Văn Bình"), u("Sửa chữa"), teacher + u("; - Sửa chữa")},
        {"KT05/2", {}, u("Công ty Hoa Mai"), u("Lê Văn Bình"), u("Sửa chữa"), u("Công ty Hoa Mai; - Sửa chữa")},
        {"KT05/3", {}, {}, u("Lê Văn Bình"), u("Sửa chữa máy in"), u("Lê Văn Bình; - Sửa chữa máy in")},
        {"KT05/4", {}, {}, {}, u("Sửa chữa máy in"), u("Sửa chữa máy in")},
        {"KT05/5", {}, {}, u("Lê Văn Bình"), {}, u("Lê Văn Bình")},
    };
    for (const Case &c : cases)
        insert(QStringLiteral("kvPhieuThuChi"),
               {{QStringLiteral("soct"), QString::fromLatin1(c.soct)}, {QStringLiteral("ngayCT"), QDate(2025, 3, 20)},
                {QStringLiteral("Thu"), 1}, {QStringLiteral("SoTien"), 1000}, {QStringLiteral("maKH"), c.person},
                {QStringLiteral("TenKH"), c.typed}, {QStringLiteral("nguoi"), c.representative},
                {QStringLiteral("Khoan"), QStringLiteral("TH01")}, {QStringLiteral("diengiai"), c.note},
                {QStringLiteral("idNX"), 0}});
    const CashBook book = load(periodOfItem(2, 2025));
    QHash<QString, QString> described;
    for (const CashBookDay &day : book.days)
        for (const CashBookEntry &entry : day.entries)
            described.insert(entry.soct, entry.description);
    for (const Case &c : cases)
        EXPECT_EQ(described.value(QString::fromLatin1(c.soct)), c.description) << c.soct;
}

// The sink is handed the book in its order as it is read: the opening, every day of the period with the till at its
// start (empty days too), each day's receipts by number before its vouchers, the balance running on across days,
// and the closing last.
TEST_P(CashBookTest, TheRowsComeToTheSinkInTheBooksOrderWithTheBalanceRunningAcrossDays)
{
    tuition("HP02/5", QDate(2025, 4, 1), 70000, "CK", {});
    tuition("HP02/4", QDate(2025, 4, 1), 30000, "TM", {});
    struct Case
    {
        const char *form;
        std::vector<const char *> calls;
    };
    const Case cases[] = {
        {"0",
         {"begin 2020000", "day 30/03 2020000", "day 31/03 2020000 +", "KT01/4 2025000", "day 01/04 2025000 +",
          "HP02/4 2055000", "HP02/5 2125000", "KC01/3 2124001", "day 02/04 2124001", "end 2124001"}},
        // One payment form: the transfers leave the opening and the day.
        {"TM",
         {"begin 1420000", "day 30/03 1420000", "day 31/03 1420000 +", "KT01/4 1425000", "day 01/04 1425000 +",
          "HP02/4 1455000", "KC01/3 1454001", "day 02/04 1454001", "end 1454001"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        const CashBook book = load(periodOfRange(QDate(2025, 3, 30), QDate(2025, 4, 2)), QString::fromLatin1(c.form));
        QStringList expected;
        for (const char *call : c.calls)
            expected << QString::fromLatin1(call);
        EXPECT_EQ(book.calls, expected);
    }
    // A period that names no day (an item out of range) hands the opening and the closing alone, as the window shows.
    EXPECT_EQ(load(periodOfItem(19, 2025)).calls, (QStringList {QStringLiteral("begin 0"), QStringLiteral("end 0")}));
    // A month of days without one movement still hands every day, each with the opening till.
    const CashBook quiet = load(periodOfItem(5, 2025));
    ASSERT_EQ(quiet.days.size(), 30);
    for (const CashBookDay &day : quiet.days) {
        EXPECT_FALSE(day.hasMovements);
        EXPECT_DOUBLE_EQ(day.balance, quiet.opening);
    }
}

TEST_P(CashBookTest, TheFeeBreakdownCountsEveryLineAndAddsUpToTheTuition)
{
    const CashBook book = load(periodOfItem(2, 2025));
    QStringList codes;
    for (const FeeItem &item : book.feeItems)
        codes << item.code;
    EXPECT_EQ(codes, (QStringList {QStringLiteral("TO01"), QStringLiteral("TO02"), QStringLiteral("TO03"),
                                   QStringLiteral("TOAN")}));
    // Each fee item's code with its money on the receipt, by code.
    const auto amounts = [&](const CashBookEntry &entry) {
        QList<std::pair<QString, double>> out;
        for (const FeeAmount &fee : entry.feeAmounts)
            out.append({codes.value(fee.item), fee.amount});
        std::sort(out.begin(), out.end());
        return out;
    };
    const QList<std::pair<QString, double>> twoMonths {{QStringLiteral("TO01"), 500000},
                                                       {QStringLiteral("TO02"), 100000}};
    EXPECT_EQ(amounts(book.days[2].entries[1]), twoMonths);
    EXPECT_EQ(amounts(book.days[2].entries[0]), (QList<std::pair<QString, double>> {{QStringLiteral("TO01"), 100000}}));
    EXPECT_EQ(book.totals.fees, (QList<double> {600000, 100000, 0, 0}));
    EXPECT_DOUBLE_EQ(book.totals.fees[0] + book.totals.fees[1], book.totals.groups[int(CashGroup::Tuition)]);

    const CashBook plain = load(periodOfItem(2, 2025), QStringLiteral("0"), false);
    EXPECT_TRUE(plain.days[2].entries[1].feeAmounts.isEmpty());
    EXPECT_DOUBLE_EQ(plain.totals.closing, book.totals.closing);
    EXPECT_EQ(plain.totals.fees, (QList<double> {0, 0, 0, 0}));
}

// A receipt's fee amounts are its own whatever its neighbours: receipts sharing a number, one with no line or with
// lines of other items only between receipts with lines (a code matches an item's exactly, case included), the
// day's last receipt, which no other follows, and receipts whose IDs lie far apart.
TEST_P(CashBookTest, EachReceiptKeepsItsOwnFeeAmountsBesideItsNeighbours)
{
    struct Receipt
    {
        const char *soct;
        QList<Line> lines;
        qint64 id = 0;   // the next one when 0
        int later = 0;   // days after the book's day
        const char *form = "TM";
    };
    struct Case
    {
        const char *what;
        std::vector<Receipt> receipts;       // entered in this order, each of 100 000
        std::vector<const char *> amounts;   // per movement in the book's order: "soct TO01=… TO02=…"
        QList<double> fees;                  // the items' totals
        const char *form = "0";              // the book's payment form
    };
    const Case cases[] = {
        {"one number on two receipts",
         {{"HP05/1", {{"TO01", 60000, 3}, {"TO02", 40000, 3}}}, {"HP05/1", {{"TO01", 100000, 4}}}},
         {"HP05/1 TO01=60000 TO02=40000", "HP05/1 TO01=100000"},
         {160000, 40000, 0, 0}},
        {"a receipt without lines between two",
         {{"HP05/1", {{"TO02", 100000, 3}}}, {"HP05/2", {}}, {"HP05/3", {{"TO01", 70000, 3}, {"TO01", 30000, 4}}}},
         {"HP05/1 TO02=100000", "HP05/2", "HP05/3 TO01=100000"},
         {100000, 100000, 0, 0}},
        {"lines of other items only, last of the day",
         {{"HP05/1", {{"TO03", 100000, 3}}}, {"HP05/2", {{"XX01", 100000, 3}}}},
         {"HP05/1 TO03=100000", "HP05/2"},
         {0, 0, 100000, 0}},
        {"a line whose code differs from an item's in case only",
         {{"HP05/1", {{"to01", 100000, 3}, {"TO02", 50000, 3}}}},
         {"HP05/1 TO02=50000"},
         {0, 50000, 0, 0}},
        {"IDs far apart",
         {{"HP05/1", {{"TO01", 100000, 3}}}, {"HP05/2", {{"TO02", 100000, 3}}, 900000}},
         {"HP05/1 TO01=100000", "HP05/2 TO02=100000"},
         {100000, 100000, 0, 0}},
        // Receipts of another day or payment form among the book's: their lines are not the book's.
        {"a receipt of the next day between two",
         {{"HP05/1", {{"TO01", 100000, 3}}}, {"HP05/2", {{"TO01", 50000, 3}, {"TO02", 50000, 3}}, 0, 1},
          {"HP05/3", {{"TO02", 100000, 3}}}},
         {"HP05/1 TO01=100000", "HP05/3 TO02=100000"},
         {100000, 100000, 0, 0}},
        {"a receipt of the day before after two",
         {{"HP05/1", {{"TO01", 100000, 3}}}, {"HP05/2", {{"TO02", 100000, 3}}}, {"HP05/0", {{"TO03", 100000, 3}}, 0, -1}},
         {"HP05/1 TO01=100000", "HP05/2 TO02=100000"},
         {100000, 100000, 0, 0}},
        {"a transfer between two in cash, the book of cash",
         {{"HP05/1", {{"TO01", 100000, 3}}}, {"HP05/2", {{"TO03", 100000, 3}}, 0, 0, "CK"}, {"HP05/3", {{"TO02", 100000, 3}}}},
         {"HP05/1 TO01=100000", "HP05/3 TO02=100000"},
         {100000, 100000, 0, 0},
         "TM"},
        {"a transfer between two in cash, the book of every form",
         {{"HP05/1", {{"TO01", 100000, 3}}}, {"HP05/2", {{"TO03", 100000, 3}}, 0, 0, "CK"}, {"HP05/3", {{"TO02", 100000, 3}}}},
         {"HP05/1 TO01=100000", "HP05/2 TO03=100000", "HP05/3 TO02=100000"},
         {100000, 100000, 100000, 0}},
    };
    QDate day(2025, 5, 5);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        day = day.addDays(3);
        for (const Receipt &r : c.receipts)
            tuition(r.soct, day.addDays(r.later), 100000, r.form, r.lines, r.id);
        const CashBook book = load(periodOfRange(day, day), QString::fromLatin1(c.form));
        ASSERT_EQ(book.days.size(), 1);
        EXPECT_EQ(feeAmountsOfFirstDay(book), textsOf(c.amounts));
        EXPECT_EQ(book.totals.fees, c.fees);
    }
}

// Each receipt names its student, whether the day holds fewer receipts than the school has students (the payers are
// found among the receipts) or as many (every student's name is read); a code without a record names no one, and a
// code whose letters take more bytes than a student's usual twelve names its student too.
TEST_P(CashBookTest, EachReceiptNamesItsStudentWhateverTheReceiptsOfThePeriod)
{
    const QString nobody = QStringLiteral("1010124A1199");
    const QString lettered = u("ĐẶNGĐỨC01Ơ02");
    ASSERT_GT(lettered.toUtf8().size(), 16);
    insert(QStringLiteral("udeHosoSV"), {{QStringLiteral("MaHS"), lettered}, {QStringLiteral("HoTen"), u("Đặng Đức")}});
    struct Case
    {
        const char *what;
        int receipts;   // of the day, the students below in turn
    };
    const Case cases[] = {
        {"fewer receipts than students", 4},
        {"as many receipts as students", school::studentCount + 1},
        {"more receipts than students", school::studentCount + 5},
    };
    const QString payers[] = {school::studentAnh, school::studentArchived, nobody, lettered};
    const QString names[] = {u("Nguyễn Thị Ánh"), u("Võ Thị Ơn"), QString(), u("Đặng Đức")};
    QDate day(2025, 6, 2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        day = day.addDays(1);
        for (int i = 0; i < c.receipts; ++i)
            tuition(QStringLiteral("HP06/%1").arg(i + 10).toLatin1().constData(), day, 1000, "TM", {}, 0,
                    payers[i % 4]);
        const CashBook book = load(periodOfRange(day, day));
        ASSERT_EQ(book.days.size(), 1);
        const QList<CashBookEntry> &entries = book.days[0].entries;
        ASSERT_EQ(entries.size(), c.receipts);
        std::map<int, int> placeOf;   // a payer of the list above -> his name's place among the book's payers
        for (int i = 0; i < c.receipts; ++i) {
            SCOPED_TRACE(entries[i].soct.toStdString());
            const int payer = (entries[i].soct.mid(5).toInt() - 10) % 4;
            EXPECT_EQ(entries[i].description, names[payer]);
            if (names[payer].isNull()) {
                EXPECT_EQ(entries[i].payer, -1);
                continue;
            }
            EXPECT_GE(entries[i].payer, 0);
            EXPECT_EQ(placeOf.try_emplace(payer, entries[i].payer).first->second, entries[i].payer);
        }
        std::set<int> places;
        for (const auto &[payer, place] : placeOf)
            places.insert(place);
        EXPECT_EQ(places.size(), placeOf.size()) << "two payers share a place";
    }
}

// The receipts entered between a period's receipts (of a day before it, of another payment form) keep their fee
// lines to themselves: each receipt of the period shows its own lines, and the items' totals count the shown ones.
TEST_P(CashBookTest, ReceiptsEnteredBetweenThePeriodsKeepTheirLinesOutOfIt)
{
    const QDate day(2025, 6, 10);
    tuition("HP06/1", day, 100000, "TM", {{"TO01", 100000, 3}});
    tuition("HP06/2", day.addDays(-1), 7, "TM", {{"TO01", 7, 3}});
    tuition("HP06/3", day, 9, "CK", {{"TO02", 9, 3}});
    tuition("HP06/4", day, 200000, "TM", {{"TO02", 150000, 3}, {"TO01", 50000, 3}});
    tuition("HP06/5", day.addDays(1), 11, "TM", {{"TO03", 11, 3}});
    const struct
    {
        const char *form;
        std::vector<const char *> amounts;   // per receipt in the book's order: "soct TO01=… TO02=…"
        QList<double> fees;
    } cases[] = {
        {"TM", {"HP06/1 TO01=100000", "HP06/4 TO01=50000 TO02=150000"}, {150000, 150000, 0, 0}},
        {"0", {"HP06/1 TO01=100000", "HP06/3 TO02=9", "HP06/4 TO01=50000 TO02=150000"}, {150000, 150009, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        const CashBook book = load(periodOfRange(day, day), QString::fromLatin1(c.form));
        ASSERT_EQ(book.days.size(), 1);
        EXPECT_EQ(feeAmountsOfFirstDay(book), textsOf(c.amounts));
        EXPECT_EQ(book.totals.fees, c.fees);
    }
}

// Another workstation saves a receipt of the period, with its fee lines, while the book is being read: between the
// reads of the count, the lines and the names and that of the receipts, and amid the receipts. The book shows the
// data of one moment, the one before the save, and the next load shows the receipt with its lines.
TEST_P(CashBookTest, AReceiptSavedWhileTheBookIsReadIsWhollyOutOfItAndInTheNext)
{
    // Two connections to one database: the test's SQLite is a private in-memory one, copied to a file.
    QTemporaryDir dir;
    std::optional<core::Database> ownReader;
    core::Database writer(QStringLiteral("cashbook_writer"));
    core::ConnectionSettings settings = t->settings();
    if (GetParam() == core::Engine::Sqlite) {
        ASSERT_TRUE(dir.isValid());
        settings.sqliteFile = dir.filePath(QStringLiteral("school.db"));
        run(QStringLiteral("VACUUM INTO :f"), {{QStringLiteral(":f"), settings.sqliteFile}});
        ownReader.emplace(QStringLiteral("cashbook_reader"));
        ASSERT_TRUE(ownReader->open(settings).ok());
    }
    core::Database &reader = ownReader ? *ownReader : db();
    ASSERT_TRUE(writer.open(settings).ok());

    const Period march = periodOfItem(2, 2025);
    const auto read = [&](CashBook &book) {
        auto totals = LoadSoQuy(reader, march, QStringLiteral("0"), true, book);
        EXPECT_TRUE(totals.ok()) << (totals.ok() ? "" : totals.error().message.toStdString());
        EXPECT_FALSE(reader.inTransaction());
    };
    // A receipt of 3 March on one form and one of 31 March on the other, whose number comes before the day's.
    int saved = 0;
    const auto save = [&] {
        core::Transaction tx(writer);
        ASSERT_TRUE(tx.started().ok());
        for (const auto &[soct, day, form] : {std::tuple {"HP09/%1", 3, "TM"}, std::tuple {"HP00/%1", 31, "CK"}}) {
            ++saved;
            const QString number = QString::fromLatin1(soct).arg(saved);
            auto id = writer.insert(QStringLiteral("udeHocPhi"),
                                    {{QStringLiteral("soct"), number}, {QStringLiteral("ngayCT"), QDate(2025, 3, day)},
                                     {QStringLiteral("mahs"), school::studentAnh}, {QStringLiteral("SoTien"), 300000},
                                     {QStringLiteral("hinhthuc"), QString::fromLatin1(form)}});
            ASSERT_TRUE(id.ok()) << id.error().message.toStdString();
            for (const auto &[khoan, amount] : {std::pair {"TO01", 200000}, std::pair {"TO02", 100000}}) {
                auto line = writer.insert(QStringLiteral("udeChitietHP"),
                                          {{QStringLiteral("idPhieu"), id.value()},
                                           {QStringLiteral("ngayCT"), QDate(2025, 3, day)},
                                           {QStringLiteral("MaHS"), school::studentAnh},
                                           {QStringLiteral("khoan"), QString::fromLatin1(khoan)},
                                           {QStringLiteral("sotien"), amount}, {QStringLiteral("dot"), 3},
                                           {QStringLiteral("nam"), 2025}});
                ASSERT_TRUE(line.ok()) << line.error().message.toStdString();
            }
        }
        ASSERT_TRUE(tx.commit().ok());
    };

    const char *const moments[] = {"begin", "day 01/03", "day 03/03", "HP01/2", "day 31/03"};
    for (const char *moment : moments) {
        SCOPED_TRACE(moment);
        CashBook before;
        read(before);
        InterruptedBook during;
        during.at = QString::fromLatin1(moment);
        during.step = save;
        read(during);
        EXPECT_FALSE(during.step) << "the save did not run";
        EXPECT_EQ(during.calls, before.calls);
        EXPECT_EQ(feeAmountsOf(during, during.days), feeAmountsOf(before, before.days));
        EXPECT_EQ(during.totals.fees, before.totals.fees);
        EXPECT_EQ(during.rowsAhead, before.rowsAhead);

        CashBook after;
        read(after);
        const QStringList shown = feeAmountsOf(after, after.days);
        for (int receipt = saved - 1; receipt <= saved; ++receipt) {
            const QString number = (receipt % 2 ? QStringLiteral("HP09/") : QStringLiteral("HP00/")) + QString::number(receipt);
            EXPECT_TRUE(shown.contains(number + QStringLiteral(" TO01=200000 TO02=100000"))) << number.toStdString();
        }
        EXPECT_DOUBLE_EQ(after.totals.fees[0], before.totals.fees[0] + 400000);
        EXPECT_DOUBLE_EQ(after.totals.closing, before.totals.closing + 600000);
    }
}

TEST_P(CashBookTest, APaymentFormFiltersTuitionInTheDaysAsInTheOpening)
{
    const CashBook cash = load(periodOfItem(2, 2025), QStringLiteral("TM"));
    EXPECT_DOUBLE_EQ(cash.opening, 950000);
    EXPECT_DOUBLE_EQ(cash.totals.groups[int(CashGroup::Tuition)], 600000);
    EXPECT_EQ(cash.days[2].entries.size(), 6);
    // Vouchers always count.
    EXPECT_DOUBLE_EQ(cash.totals.closing, 950000 + 600000 - 250000 + 120000 + 45000 - 40000);
}

TEST_P(CashBookTest, ARangeIncludesItsLastDayAndMatchesTheMonth)
{
    const CashBook range = load(periodOfRange(QDate(2025, 3, 1), QDate(2025, 3, 31)));
    const CashBook month = load(periodOfItem(2, 2025));
    ASSERT_EQ(range.days.size(), month.days.size());
    EXPECT_EQ(range.days.last().entries.size(), 1);
    EXPECT_DOUBLE_EQ(range.totals.closing, month.totals.closing);

    const CashBook empty = load(periodOfItem(0, 2024));
    EXPECT_EQ(empty.days.size(), 31);
    EXPECT_DOUBLE_EQ(empty.opening, 0);
    EXPECT_DOUBLE_EQ(empty.totals.closing, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, CashBookTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
