// The old debt as the receipt window shows it (GetNoCu less what the chosen month's receipts collected), through
// real saves; and a save followed by its deletion leaving every derived figure as it was.

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/database.h"
#include "fees/feenotices_data.h"
#include "fees/quyenthu.h"
#include "fees/receiptsave.h"
#include "fees/udeHocPhi.h"
#include "tests/fixtures/school.h"
#include "tests/fixtures/schooltest.h"
#include "tests/support/testdb.h"

using testing_support::u;
namespace school = testing_support::school;

namespace {

const QString item = QStringLiteral("TO01");
constexpr double fee = 1000000;

} // namespace

class OldDebtTest : public testing_support::SchoolTest
{
protected:
    void SetUp() override
    {
        SchoolTest::SetUp();
        if (HasFatalFailure())
            return;
        for (int month : {9, 10, 11, 12})
            insert(QStringLiteral("udeHocPhiThang"), {{QStringLiteral("MaHS"), school::studentAnh},
                                                      {QStringLiteral("Thang"), month},
                                                      {QStringLiteral("Nam"), 2024},
                                                      {QStringLiteral("Loai"), item},
                                                      {QStringLiteral("SoTien"), fee}});
    }
    void setMonthList(const char *list)
    {
        ASSERT_TRUE(core::Config(db(), school::staffCashier)
                        .SaveConfig(QStringLiteral("danhsachThang"), QString::fromLatin1(list), {}, true)
                        .ok());
    }
    fees::udeHocPhi hp() { return fees::udeHocPhi(db(), school::staffCashier); }
    // The old debt still to collect on a receipt of that month.
    double toCollect(int month, qint64 keptId = 0)
    {
        auto before = hp().GetNoCu(school::studentAnh, month, 2024);
        auto collected = hp().GetNoCuDaThu(school::studentAnh, month, 2024, keptId);
        EXPECT_TRUE(before.ok() && collected.ok());
        return before.ok() && collected.ok() ? before.value() - collected.value() : -1;
    }
    // A receipt of that month collecting oldDebt beside the month's own charge; knowingly: more old debt than is
    // owed, the cashier having answered "Có" to the question about it.
    fees::SavedReceipt collect(int month, double oldDebt, bool withCharge = true, bool knowingly = false)
    {
        fees::ReceiptDraft d;
        d.entry.mahs = school::studentAnh;
        d.hoten = u("Nguyễn Thị Ánh");
        d.ngayct = QDate(2024, month, 5);
        d.entry.thang = month;
        d.entry.nam = 2024;
        d.book = fees::BookRange {QStringLiteral("HP01"), 1, 50};
        d.proposed = true;
        auto top = fees::highestNumber(db(), d.book.book);
        d.so = (top.ok() ? top.value() : 0) + 1;
        if (withCharge)
            d.entry.lines = {{item, fee, month, 2024, QString()}};
        d.entry.oldDebt = oldDebt;
        // The old debt counted over the cashier's month list, as the window loads it.
        d.entry.monthList = core::Config(db(), school::staffCashier)
                                .GetConfig(QStringLiteral("danhsachThang"), QString(), true)
                                .value();
        d.shownTotal = oldDebt + (withCharge ? fee : 0);
        auto saved = fees::Savehocphi(db(), nullptr, QStringLiteral("THUNGAN"), d);
        if (knowingly && !saved.ok() && saved.error().code == int(fees::ReceiptRefusal::PaidSince)) {
            d.collectAgain = saved.error().message;
            saved = fees::Savehocphi(db(), nullptr, QStringLiteral("THUNGAN"), d);
        }
        EXPECT_TRUE(saved.ok()) << saved.error().message.toStdString();
        return saved.ok() ? saved.value() : fees::SavedReceipt {};
    }
};

TEST_P(OldDebtTest, CollectedOldDebtIsNotCollectedAgain)
{
    setMonthList("92024,");
    EXPECT_EQ(toCollect(10), fee);
    const fees::SavedReceipt first = collect(10, fee);

    // The next receipt of the same month; the kept receipt rewritten still sees the debt it collects.
    EXPECT_EQ(toCollect(10), 0.0);
    EXPECT_EQ(toCollect(10, first.id), fee);
    // A later month: October is not listed, its receipt's collection still counts as paid.
    EXPECT_EQ(toCollect(11), 0.0);
    EXPECT_EQ(toCollect(12), 0.0);

    // October listed: its balance (charge 1 000 000, paid 2 000 000) offsets September, counted once.
    setMonthList("92024,102024,");
    EXPECT_EQ(toCollect(11), 0.0);
    // Listed twice, a month still counts once.
    setMonthList("92024,92024,102024,102024,");
    EXPECT_EQ(toCollect(11), 0.0);
    EXPECT_EQ(toCollect(10), 0.0);
}

TEST_P(OldDebtTest, AMonthListedTwiceCountsOnce)
{
    setMonthList("92024,92024,");
    EXPECT_EQ(toCollect(10), fee);
    collect(10, fee);
    EXPECT_EQ(toCollect(10), 0.0);
    EXPECT_EQ(toCollect(11), 0.0);
}

TEST_P(OldDebtTest, ACreditUsedIsNotUsedAgain)
{
    setMonthList("92024,");
    // September overpaid by 200 000 (asked, as nothing is owed before it): a credit.
    collect(9, 200000, true, true);
    EXPECT_EQ(toCollect(10), -200000.0);
    // October's receipt uses the credit: it collects the charge less 200 000.
    collect(10, -200000);
    EXPECT_EQ(toCollect(10), 0.0);
    EXPECT_EQ(toCollect(11), 0.0);
}

TEST_P(OldDebtTest, ADebtOnlyReceiptAndPartialCollections)
{
    setMonthList("92024,102024,");
    EXPECT_EQ(toCollect(11), 2 * fee);
    collect(11, 500000, false);   // old debt only, no line
    EXPECT_EQ(toCollect(11), 1500000.0);
    collect(11, 1500000);
    EXPECT_EQ(toCollect(11), 0.0);
    // November not listed: December sees every collection.
    EXPECT_EQ(toCollect(12), 0.0);
}

TEST_P(OldDebtTest, CodesNearTheStudentsKeepTheirOwnDebt)
{
    // Codes that differ from the student's in case or accent only, and its first eleven characters: January of
    // the last one ("1010124A110" + "1" + "2024") begins with the student's code.
    const QStringList near = {QStringLiteral("1010124a1101"), u("1010124Á1101"), QStringLiteral("1010124A110")};
    for (const QString &code : near) {
        for (int month : {1, 9})
            insert(QStringLiteral("udeHocPhiThang"), {{QStringLiteral("MaHS"), code},
                                                      {QStringLiteral("Thang"), month},
                                                      {QStringLiteral("Nam"), 2024},
                                                      {QStringLiteral("Loai"), item},
                                                      {QStringLiteral("SoTien"), 700000}});
        insert(QStringLiteral("udeHocPhi"), {{QStringLiteral("mahs"), code},
                                             {QStringLiteral("dot"), 9},
                                             {QStringLiteral("nam"), 2024},
                                             {QStringLiteral("Thu"), 1},
                                             {QStringLiteral("SoTien"), 300000}});
    }
    setMonthList("12024,92024,102024,");
    const QStringList codes = QStringList {school::studentAnh} + near;
    auto notices = fees::loadFeeNotices(db(), school::staffCashier, codes.join(QLatin1Char(',')), 2024, 11);
    ASSERT_TRUE(notices.ok()) << notices.error().message.toStdString();
    ASSERT_EQ(notices.value().size(), codes.size());
    for (int i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(codes[i].toStdString());
        const double expected = i == 0 ? 2 * fee : 2 * 700000 - 300000;
        auto debt = hp().GetNoCu(codes[i], 11, 2024);
        ASSERT_TRUE(debt.ok());
        EXPECT_EQ(debt.value(), expected);
        EXPECT_EQ(notices.value()[i].mahs, codes[i]);
        EXPECT_EQ(notices.value()[i].priorDebt, expected);
    }
}

TAMIVO_INSTANTIATE_ENGINES(OldDebtTest);

// Everything a receipt changes, read back for comparison.
struct Figures
{
    QList<double> debts;
    QStringList paid;       // V_Danop rows
    QStringList marks;      // receipt lines: item, month, year, amount
    QStringList books;      // book list: code, in use, full, count, first, last, missing, amount
    QList<int> flags;       // isDay

    bool operator==(const Figures &) const = default;
};

class ExactDeletionTest : public OldDebtTest
{
protected:
    Figures figures()
    {
        Figures f;
        for (int month : {9, 10, 11, 12, 13}) {
            const int m = month > 12 ? 1 : month;
            const int y = month > 12 ? 2025 : 2024;
            auto before = hp().GetNoCu(school::studentAnh, m, y);
            auto collected = hp().GetNoCuDaThu(school::studentAnh, m, y);
            f.debts << (before.ok() ? before.value() : -1) << (collected.ok() ? collected.value() : -1);
        }
        auto paid = db().query(QStringLiteral("SELECT MaThangNam, Danop, ThangNam FROM V_Danop ORDER BY ThangNam"));
        for (const QVariantList &row : paid.value().rows())
            f.paid << row[0].toString() + QLatin1Char('|') + QString::number(row[1].toDouble()) + QLatin1Char('|')
                    + row[2].toString();
        auto lines = db().query(QStringLiteral("SELECT khoan, dot, nam, sotien FROM udeChitietHP WHERE MaHS = :m"
                                               " ORDER BY dot, khoan"),
                                {{QStringLiteral(":m"), school::studentAnh}});
        for (const QVariantList &row : lines.value().rows())
            f.marks << row[0].toString() + QLatin1Char('|') + row[1].toString() + QLatin1Char('|') + row[2].toString()
                    + QLatin1Char('|') + QString::number(row[3].toDouble());
        auto books = fees::quyenthu::LoadQuyen(db(), 2024, fees::quyenthu::kindTuition, false);
        EXPECT_TRUE(books.ok());
        for (const fees::quyenthu::Book &b : books.value())
            f.books << QStringList {b.ma, QString::number(b.inUse), QString::number(b.full),
                                    QString::number(b.usage.count), QString::number(b.usage.first),
                                    QString::number(b.usage.last), b.usage.missing,
                                    QString::number(b.usage.amount)}
                           .join(QLatin1Char('|'));
        auto flags = db().query(QStringLiteral("SELECT COALESCE(isDay, -1) FROM udeQuyenThu ORDER BY ID"));
        for (const QVariantList &row : flags.value().rows())
            f.flags << row[0].toInt();
        return f;
    }
    void deleteReceipt(qint64 id)
    {
        fees::ReceiptRow row;
        row.id = id;
        row.creator = QStringLiteral("THUNGAN");
        row.mahs = school::studentAnh;
        auto deleted = fees::Del1Phieu(db(), nullptr, QStringLiteral("THUNGAN"), row, nullptr);
        ASSERT_TRUE(deleted.ok()) << deleted.error().message.toStdString();
        EXPECT_EQ(deleted.value(), fees::DeleteOutcome::Deleted);
    }
};

TEST_P(ExactDeletionTest, SaveThenDeleteLeavesEveryFigureAsItWas)
{
    insert(QStringLiteral("udeQuyenThu"), {{QStringLiteral("ma"), QStringLiteral("HP01")},
                                           {QStringLiteral("SoBatdau"), 1}, {QStringLiteral("soPhieu"), 4},
                                           {QStringLiteral("nam"), 2024}, {QStringLiteral("loai"), QStringLiteral("HP")}});
    setMonthList("92024,102024,");
    const struct
    {
        const char *name;
        int month;
        double oldDebt;
        bool withCharge;
    } steps[] = {
        {"first receipt of an unused book", 9, 0, true},
        {"old debt with the month's charge", 11, 1000000, true},
        {"old debt only", 12, 400000, false},
        {"the receipt that fills the book", 12, 0, true},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        const Figures before = figures();
        const fees::SavedReceipt saved = collect(step.month, step.oldDebt, step.withCharge, true);
        ASSERT_GT(saved.id, 0);
        EXPECT_FALSE(figures() == before);
        deleteReceipt(saved.id);
        const Figures after = figures();
        EXPECT_EQ(after.debts, before.debts);
        EXPECT_EQ(after.paid, before.paid);
        EXPECT_EQ(after.marks, before.marks);
        EXPECT_EQ(after.books, before.books);
        EXPECT_EQ(after.flags, before.flags);
        // Keep it for the next step, so that each step starts from more receipts.
        collect(step.month, step.oldDebt, step.withCharge, true);
    }
}

TAMIVO_INSTANTIATE_ENGINES(ExactDeletionTest);
