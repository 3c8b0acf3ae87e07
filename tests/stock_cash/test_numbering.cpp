/*
 * Checks voucher numbering, and the lookup of people by unit or class code, against a database
 * that each test opens for itself through SetUp. The helpers write bare voucher rows straight into
 * the stock and cash tables, so a test controls exactly which numbers, kinds and dates exist
 * before it asks for the next number. Expected values depend on the order of those inserts,
 * because the same question is asked again after each group of rows. The whole suite runs once for
 * each engine that testEngines() returns.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "core/database.h"
#include "stock_cash/numbering.h"
#include "stock_cash/people.h"
#include "tests/support/testdb.h"

using core::Engine;
using stock_cash::VoucherKind;
using testing_support::TestDatabase;

class Numbering : public ::testing::TestWithParam<Engine>
{
protected:
    // A failed ASSERT here is a fatal failure, so googletest skips the test body and db() is never
    // reached without an open database.
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
    }
    core::Database &db() { return t->db(); }

    // ASSERT_TRUE returns from this helper only; after a failed insert the calling test is marked
    // failed but runs on.
    void stockVoucher(const QString &number, int loai, const QDate &day)
    {
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO kvPhieuNhapXuat (soct, ngayCT, loai) VALUES (:s, :d, :l)"),
                              {{QStringLiteral(":s"), number}, {QStringLiteral(":d"), day}, {QStringLiteral(":l"), loai}})
                        .ok());
    }
    void cashVoucher(const QString &number, bool receipt, const QDate &day)
    {
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO kvPhieuThuChi (soct, ngayCT, Thu) VALUES (:s, :d, :t)"),
                              {{QStringLiteral(":s"), number}, {QStringLiteral(":d"), day}, {QStringLiteral(":t"), receipt ? 1 : 0}})
                        .ok());
    }
    // The function returns a value, so ASSERT_TRUE cannot be used here. On an error it returns a
    // null string, which fails the caller's comparison instead of reading a missing value. The
    // prefix that GetSoCT fills in is dropped.
    QString next(VoucherKind kind, int month)
    {
        QString prefix;
        auto number = stock_cash::GetSoCT(db(), kind, month, prefix);
        EXPECT_TRUE(number.ok());
        return number.ok() ? number.value() : QString();
    }

    std::unique_ptr<TestDatabase> t;
};

// Two vouchers of March 2023 lead to N03/3 although no year is passed. Once N03/3 is taken by a
// voucher of May, the answer moves on to N03/4.
TEST_P(Numbering, CountsTheMonthOfAnyYearAndSkipsNumbersInUse)
{
    EXPECT_EQ(next(VoucherKind::GoodsReceipt, 3), QStringLiteral("N03/1"));
    stockVoucher(QStringLiteral("N03/1"), 2, QDate(2023, 3, 4));
    stockVoucher(QStringLiteral("N03/2"), 2, QDate(2023, 3, 9));
    EXPECT_EQ(next(VoucherKind::GoodsReceipt, 3), QStringLiteral("N03/3"));
    // A number typed by hand in another month is still skipped.
    stockVoucher(QStringLiteral("N03/3"), 2, QDate(2024, 5, 2));
    EXPECT_EQ(next(VoucherKind::GoodsReceipt, 3), QStringLiteral("N03/4"));
    // Issues are counted apart; the months 9 and 10 keep two digits.
    EXPECT_EQ(next(VoucherKind::GoodsIssue, 9), QStringLiteral("X09/1"));
    EXPECT_EQ(next(VoucherKind::GoodsIssue, 10), QStringLiteral("X10/1"));

    // Receipts and payments share one table and differ by the Thu flag: one receipt in January
    // gives T01/2, two payments give C01/3.
    cashVoucher(QStringLiteral("T01/1"), true, QDate(2025, 1, 3));
    cashVoucher(QStringLiteral("C01/1"), false, QDate(2025, 1, 3));
    cashVoucher(QStringLiteral("C01/2"), false, QDate(2025, 1, 4));
    EXPECT_EQ(next(VoucherKind::CashReceipt, 1), QStringLiteral("T01/2"));
    EXPECT_EQ(next(VoucherKind::CashPayment, 1), QStringLiteral("C01/3"));

    QString prefix;
    ASSERT_TRUE(stock_cash::GetSoCT(db(), VoucherKind::GoodsIssue, 7, prefix).ok());
    EXPECT_EQ(prefix, QStringLiteral("X07/"));
}

TEST_P(Numbering, ANumberIsFreeUnlessAnotherVoucherHoldsIt)
{
    stockVoucher(QStringLiteral("N03/1"), 2, QDate(2025, 3, 4));
    // A typed number reaches the query as a value, quotes included.
    for (const QString &free : {QStringLiteral("N03/2"), QStringLiteral("x' OR '1'='1")})
        EXPECT_TRUE(stock_cash::KiemTraSoCT(db(), free).value()) << free.toStdString();
    EXPECT_FALSE(stock_cash::KiemTraSoCT(db(), QStringLiteral("N03/1")).value());
    // Given the voucher's own ID, its number counts as free, so a stored voucher can keep its
    // number when it is checked again.
    auto id = db().scalar(QStringLiteral("SELECT ID FROM kvPhieuNhapXuat WHERE soct = 'N03/1'"));
    ASSERT_TRUE(id.ok());
    EXPECT_TRUE(stock_cash::KiemTraSoCT(db(), QStringLiteral("N03/1"), id.value().toLongLong()).value());
}

TEST_P(Numbering, PartnerPeopleOfAUnitOrAClass)
{
    auto exec = [&](const QString &sql) { ASSERT_TRUE(db().exec(sql).ok()) << sql.toStdString(); };
    // The rows go in with 1010002 before 1010001, so the expected order cannot come from insertion
    // order. The unit code 101 begins the first two codes but not 1020001, which must stay out.
    exec(QStringLiteral("INSERT INTO udeHosoGV (mahs, HoTen, tenViet) VALUES ('1010002', 'Trần Thị Bình', 'binh')"));
    exec(QStringLiteral("INSERT INTO udeHosoGV (mahs, HoTen, tenViet) VALUES ('1010001', 'Lê Văn An', 'an')"));
    exec(QStringLiteral("INSERT INTO udeHosoGV (mahs, HoTen, tenViet) VALUES ('1020001', 'Phạm Cường', 'cuong')"));
    exec(QStringLiteral("INSERT INTO udeLop (malop, tenlop) VALUES ('0100124001', '10A1')"));
    exec(QStringLiteral("INSERT INTO udeHosoSV (MaHS, HoTen, tenViet) VALUES ('010012400101', 'Ngô Minh', 'minh')"));

    auto staff = stock_cash::loadPartnerPeople(db(), QStringLiteral("101"));
    ASSERT_TRUE(staff.ok());
    ASSERT_EQ(staff.value().size(), 2);
    EXPECT_EQ(staff.value().at(0).code, QStringLiteral("1010001"));
    EXPECT_TRUE(staff.value().at(0).className.isEmpty());

    // A class code selects pupils instead of staff, and their className is filled from udeLop; for
    // staff it stays empty. An empty code gives an empty list.
    auto pupils = stock_cash::loadPartnerPeople(db(), QStringLiteral("0100124001"));
    ASSERT_TRUE(pupils.ok());
    ASSERT_EQ(pupils.value().size(), 1);
    EXPECT_EQ(pupils.value().at(0).className, QStringLiteral("10A1"));
    EXPECT_TRUE(stock_cash::loadPartnerPeople(db(), QString()).value().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, Numbering, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
