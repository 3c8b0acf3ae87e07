// The personal fee statement's rules: a person's receipts with their lines, newest first, and the totals.

#include <QDate>

#include "core/database.h"
#include "core/lookups.h"
#include "records/feestatement.h"
#include "tests/records/recordstest.h"

using namespace records_test;
namespace school = testing_support::school;
namespace feestatement = records::feestatement;

namespace {

// Writes receipts and their lines straight into the tables, so each test controls exactly what the
// statement has to read.
class FeeStatementTest : public RecordsTest
{
protected:
    // Every receipt belongs to the same student. thu decides whether it counts: the test below
    // expects those with 1 and leaves out the one with 2. Returns the new id for attaching lines,
    // or 0 after recording a failure; fatal assertions are not possible here because the function
    // returns a value.
    qint64 receipt(const char *soct, QDate day, int thu, double amount, int dot, int nam)
    {
        auto id = db().insert(QStringLiteral("udeHocPhi"),
                              {{QStringLiteral("soct"), QString::fromUtf8(soct)}, {QStringLiteral("ngayCT"), day},
                               {QStringLiteral("mahs"), school::studentAnh}, {QStringLiteral("Thu"), thu},
                               {QStringLiteral("SoTien"), amount}, {QStringLiteral("dot"), dot},
                               {QStringLiteral("nam"), nam}, {QStringLiteral("NhanVien"), QStringLiteral("THUNGAN")}});
        EXPECT_TRUE(id.ok());
        return id.ok() ? id.value() : 0;
    }
    // idPhieu ties the line to its receipt, so the receipt has to be inserted first.
    void line(qint64 receiptId, const char *khoan, double amount, double discount)
    {
        EXPECT_TRUE(db().insert(QStringLiteral("udeChitietHP"),
                                {{QStringLiteral("idPhieu"), receiptId}, {QStringLiteral("khoan"), QString::fromLatin1(khoan)},
                                 {QStringLiteral("sotien"), amount}, {QStringLiteral("miengiam"), discount}})
                        .ok());
    }
};

TEST_P(FeeStatementTest, ListsTheReceiptsNewestFirstWithTheirLinesAndTotals)
{
    const qint64 old = receipt("Q1/1", QDate(2015, 9, 1), 1, 100000, 9, 2015);
    // Q1/3 and Q1/2 share a date, which tests the order within one day: Q1/2 is expected first
    // although it is inserted second.
    receipt("Q1/3", QDate(2016, 1, 5), 1, 50000, 1, 2016);
    receipt("Q1/2", QDate(2016, 1, 5), 1, 70000, 1, 2016);
    const qint64 payment = receipt("C1/1", QDate(2016, 2, 1), 2, 999999, 2, 2016);
    line(old, "DO01", 100000, 5000);
    line(old, "DO02", 20000, 0);
    line(payment, "DO01", 999999, 7);   // a line of a payment is no line of the statement

    core::Lookups lookups(db());
    auto loaded = feestatement::LoadCT(db(), lookups, school::studentAnh);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    const feestatement::Statement &st = loaded.value();
    ASSERT_EQ(st.receipts.size(), 3);
    EXPECT_EQ(st.receipts.at(0).soct, QStringLiteral("Q1/2"));
    EXPECT_EQ(st.receipts.at(1).soct, QStringLiteral("Q1/3"));
    const feestatement::Receipt &first = st.receipts.at(2);
    EXPECT_EQ(first.soct, QStringLiteral("Q1/1"));
    EXPECT_EQ(first.id, old);
    EXPECT_EQ(first.ngayct, QDate(2015, 9, 1));
    EXPECT_EQ(first.dot, 9);
    EXPECT_EQ(first.nam, 2015);
    // The receipt's own amount is reported, not the sum of its lines, which would be 120000.
    EXPECT_EQ(first.amount, 100000.0);
    EXPECT_EQ(first.cashier, QStringLiteral("THUNGAN"));
    ASSERT_EQ(first.lines.size(), 2);
    EXPECT_EQ(first.lines.at(0).khoan, QStringLiteral("DO01"));
    // Only the code DO01 was stored with the line; its name is filled in while loading.
    EXPECT_EQ(first.lines.at(0).khoanName, u("Con thương binh"));
    EXPECT_EQ(first.lines.at(0).amount, 100000.0);
    EXPECT_EQ(first.lines.at(0).discount, 5000.0);
    EXPECT_EQ(first.lines.at(1).khoan, QStringLiteral("DO02"));
    // A receipt without lines is still listed.
    EXPECT_TRUE(st.receipts.at(0).lines.isEmpty());
    // 100000 + 50000 + 70000; the payment of 999999 is left out, as is the 7 on its line from the
    // discounts.
    EXPECT_EQ(st.total(), 220000.0);
    EXPECT_EQ(st.discounts(), 5000.0);
}

TEST_P(FeeStatementTest, APersonWithoutReceiptsHasAnEmptyStatement)
{
    // Someone else's receipt is present, so the empty result shows that the statement is filtered
    // by person.
    receipt("Q1/1", QDate(2015, 9, 1), 1, 100000, 9, 2015);
    core::Lookups lookups(db());
    auto loaded = feestatement::LoadCT(db(), lookups, school::staffCashier);
    ASSERT_TRUE(loaded.ok());
    EXPECT_TRUE(loaded.value().receipts.isEmpty());
    EXPECT_EQ(loaded.value().total(), 0.0);
}

} // namespace

RECORDS_INSTANTIATE(FeeStatementTest);
