// The cash voucher document: begun, edited and saved by itself, reloaded as saved; saved again it stores nothing
// twice, and a draft whose earlier save was stored unheard says what differs and stores the choice made.

#include "core/activitylog.h"
#include "stock_cash/cashvoucherdocument.h"
#include "tests/fixtures/schooltest.h"
#include "tests/support/testdb.h"

using testing_support::u;
namespace school = testing_support::school;
using namespace stock_cash;

namespace {

class CashVoucherDocuments : public testing_support::SchoolTest
{
protected:
    qlonglong vouchers() { return count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")); }

    // A new voucher of the kind numbered in book KH01, typed as the dialog hands it over.
    CashVoucherDocument typed(CashKind kind, bool pickedPerson)
    {
        CashVoucherDocument doc;
        doc.begin(kind, school::staffCashier);
        const fees::BookRange range {QStringLiteral("KH01"), 1, 50};
        auto proposal = stock_cash::GetsoCTuMax(db(), range, 0);
        EXPECT_TRUE(proposal.ok() && proposal.value().ok);
        doc.propose(range, proposal.valueOr(fees::NumberProposal {}));
        doc.setDate(QDate(2025, 3, 5));
        if (pickedPerson)
            doc.setPerson(school::studentAnh, u("Nguyễn Thị Ánh"));
        else
            doc.setPerson(QString(), u("Bà Lan"));
        doc.setRepresentative(u("Ông Nam"));
        doc.setItem(kind == kCashReceiptKind ? QStringLiteral("TH01") : QStringLiteral("CH01"));
        doc.setDescription(u("Tiền giấy in"));
        doc.setAmountText(QStringLiteral("1.500.000"));
        return doc;
    }
    CashSaveResult save(CashVoucherDocument &doc)
    {
        auto saved = doc.save(db(), school::staffCashier);
        EXPECT_TRUE(saved.ok()) << saved.error().message.toStdString();
        return saved.valueOr(CashSaveResult {QStringLiteral("<error>")});
    }
    // The voucher as a document loading it reads it.
    CashVoucherDocument reloaded(qint64 id)
    {
        CashVoucherDocument doc;
        auto loaded = doc.load(db(), id);
        EXPECT_TRUE(loaded.ok() && loaded.value());
        return doc;
    }
    static void expectSame(const CashVoucherDocument &a, const CashVoucherDocument &b)
    {
        EXPECT_EQ(a.id(), b.id());
        EXPECT_EQ(a.kind(), b.kind());
        EXPECT_EQ(a.book(), b.book());
        EXPECT_EQ(a.number(), b.number());
        EXPECT_EQ(a.date(), b.date());
        EXPECT_EQ(a.personKey(), b.personKey());
        EXPECT_EQ(a.personText(), b.personText());
        EXPECT_EQ(a.representative(), b.representative());
        EXPECT_EQ(a.description(), b.description());
        EXPECT_EQ(a.itemKey(), b.itemKey());
        EXPECT_EQ(a.amount(), b.amount());
        EXPECT_EQ(a.stamp().version, b.stamp().version);
    }
};

// Each kind, with a person picked or typed by name: what is saved is what a reload reads, a change of the loaded
// voucher too; a save keeps the stamp it wrote and takes a new key, and saving again changes the same voucher.
TEST_P(CashVoucherDocuments, WhatIsSavedIsWhatAReloadReadsAndSavingAgainStoresNothingTwice)
{
    const struct
    {
        const char *name;
        CashKind kind;
        bool picked;
    } cases[] = {
        {"a receipt from a student", kCashReceiptKind, true},
        {"a payment to a name typed", kCashPaymentKind, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM kvPhieuThuChi")).ok());
        CashVoucherDocument doc = typed(c.kind, c.picked);
        const QString firstKey = doc.draftKey();
        ASSERT_TRUE(save(doc).saved());
        ASSERT_GT(doc.id(), 0);
        EXPECT_EQ(doc.number(), QStringLiteral("1"));
        EXPECT_FALSE(doc.proposed());
        EXPECT_NE(doc.draftKey(), firstKey);
        doc.tidyAmount();
        EXPECT_EQ(doc.amountText(), QStringLiteral("1 500 000"));
        expectSame(reloaded(doc.id()), doc);
        EXPECT_EQ(reloaded(doc.id()).creator(), school::staffCashier);

        // Loaded, edited and saved: the reload reads the edits under the same id.
        CashVoucherDocument loaded = reloaded(doc.id());
        loaded.setAmount(2000000);
        loaded.setDescription(u("Tiền mực in"));
        loaded.setDate(QDate(2025, 3, 6));
        const CashSaveResult changed = save(loaded);
        ASSERT_TRUE(changed.saved()) << changed.refusal.toStdString();
        EXPECT_FALSE(changed.storedBefore);
        EXPECT_EQ(changed.id, doc.id());
        EXPECT_EQ(loaded.stamp().version, changed.stamp.version);
        expectSame(reloaded(doc.id()), loaded);

        // Saved again as it is: the same voucher, one row.
        const CashSaveResult again = save(loaded);
        ASSERT_TRUE(again.saved()) << again.refusal.toStdString();
        EXPECT_EQ(again.id, doc.id());
        EXPECT_EQ(vouchers(), 1);
        // The first document's stamp is old now: its save is refused and writes nothing.
        auto stale = doc.save(db(), school::staffCashier);
        ASSERT_FALSE(stale.ok());
        EXPECT_EQ(stale.error().kind, core::ErrorKind::Changed);
        EXPECT_EQ(reloaded(doc.id()).amount(), 2000000);
    }
}

// The first save's answer was lost (a copy of the document saved it): saving the same draft stores nothing twice;
// the draft changed since says what differs and writes nothing, then the stored voucher is kept or the change saved.
TEST_P(CashVoucherDocuments, ADraftSavedAgainStoresNothingTwiceAndReportsWhatChanged)
{
    const struct
    {
        const char *name;
        bool changeAmount;
        bool takeDifference;
        double stored;
    } cases[] = {
        {"the same draft", false, false, 1500000},
        {"a changed amount, the stored voucher kept", true, false, 1500000},
        {"a changed amount, the difference saved", true, true, 1600000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM kvPhieuThuChi")).ok());
        CashVoucherDocument doc = typed(kCashPaymentKind, true);
        CashVoucherDocument lost = doc;
        const CashSaveResult first = save(lost);
        ASSERT_TRUE(first.saved());
        if (c.changeAmount)
            doc.setAmountText(QStringLiteral("1 600 000"));
        const QString key = doc.draftKey();
        const CashSaveResult again = save(doc);
        ASSERT_TRUE(again.saved()) << again.refusal.toStdString();
        EXPECT_TRUE(again.storedBefore);
        EXPECT_EQ(again.id, first.id);
        EXPECT_EQ(vouchers(), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT SoTien FROM kvPhieuThuChi")), 1500000);
        if (!c.changeAmount) {
            // The document is the stored voucher, under a key of its own.
            EXPECT_FALSE(again.storedDiffers());
            EXPECT_NE(doc.draftKey(), key);
            expectSame(reloaded(first.id), doc);
            continue;
        }
        ASSERT_TRUE(again.storedDiffers());
        ASSERT_EQ(again.differences.size(), 1);
        EXPECT_EQ(again.differences.first().what, u("Số tiền"));
        EXPECT_EQ(again.differences.first().stored, QStringLiteral("1 500 000"));
        EXPECT_EQ(again.differences.first().form, QStringLiteral("1 600 000"));
        // Nothing changed in the document until the choice.
        EXPECT_EQ(doc.id(), 0);
        EXPECT_EQ(doc.draftKey(), key);
        if (c.takeDifference) {
            doc.takeDifference(again, school::staffCashier);
            EXPECT_NE(doc.draftKey(), key);
            const CashSaveResult changed = save(doc);
            ASSERT_TRUE(changed.saved()) << changed.refusal.toStdString();
            EXPECT_FALSE(changed.storedBefore);
            EXPECT_EQ(changed.id, first.id);
        } else {
            auto kept = doc.keepStored(db(), again);
            ASSERT_TRUE(kept.ok() && kept.value());
        }
        EXPECT_EQ(doc.amount(), c.stored);
        EXPECT_EQ(doc.number(), QStringLiteral("1"));
        EXPECT_EQ(vouchers(), 1);
        expectSame(reloaded(first.id), doc);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CashVoucherDocuments, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
