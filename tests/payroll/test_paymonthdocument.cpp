// The month pay sheet as a document: loaded, typed, saved by itself and read back; a draft saved again is stored
// once, and a cell typed after a save whose answer was lost is named as a difference before it is stored.

#include <optional>

#include <gtest/gtest.h>

#include "core/changes.h"
#include "core/database.h"
#include "payroll/paymonthdocument.h"
#include "payroll/paysheet.h"
#include "tests/fixtures/schooltest.h"
#include "tests/payroll/payrollseed.h"

using testing_support::u;

namespace {

const QString kAdmin = QStringLiteral("2010001");
const QString kCashier = QStringLiteral("2010002");
using Amount = std::optional<double>;

payroll::PaySheetRequest march()
{
    payroll::PaySheetRequest r;
    r.unit = QStringLiteral("201");
    r.unitName = u("Phòng Tài vụ");
    r.thang = 3;
    r.nam = 2025;
    r.editable = true;
    return r;
}

class PayMonthDocument : public testing_support::SchoolTest
{
protected:
    void SetUp() override
    {
        SchoolTest::SetUp();
        if (HasFatalFailure())
            return;
        const core::Status seeded = payroll_test::seedPayroll(db());
        ASSERT_TRUE(seeded.ok()) << seeded.error().message.toStdString();
        document = std::make_unique<payroll::PayMonthDocument>(db());
        document->setUser(kAdmin);
        ASSERT_TRUE(load(*document));
    }
    void TearDown() override
    {
        db().setChangeListener({});
        SchoolTest::TearDown();
    }
    static bool load(payroll::PayMonthDocument &d)
    {
        return d.useTemplate(QStringLiteral("LM01")).ok() && d.load(march()).valueOr(false);
    }
    static Amount shown(const payroll::PayMonthDocument &d, const QString &mahs, const char *key)
    {
        const payroll::PaySheet &s = d.sheet();
        return s.rows[size_t(s.rowOf(mahs))].amounts[size_t(s.itemOf(QString::fromLatin1(key)))];
    }
    void type(const QString &mahs, const char *key, Amount amount)
    {
        const payroll::PaySheet &s = document->sheet();
        ASSERT_TRUE(document->setAmount(s.rowOf(mahs), s.itemOf(QString::fromLatin1(key)), amount));
    }
    // The month's rows and how often they were written.
    qlonglong writes() { return count(QStringLiteral("SELECT COUNT(*) * 1000 + COALESCE(SUM(rowver), 0) FROM kvLuongThang")); }
    double stored(const QString &mahs, const char *loai)
    {
        auto r = db().scalar(QStringLiteral("SELECT SoTien FROM kvLuongThang WHERE mahs = :m AND thang = 3 AND nam = 2025"
                                            " AND loai = :l"),
                             {{QStringLiteral(":m"), mahs}, {QStringLiteral(":l"), QString::fromLatin1(loai)}});
        return r.ok() && !r.value().isNull() ? r.value().toDouble() : -1;
    }
    // What the saves announce to the windows listening.
    void listen()
    {
        heard.clear();
        db().setChangeListener([this](const core::Changes &changes) { heard << changes; });
    }

    std::unique_ptr<payroll::PayMonthDocument> document;
    QList<core::Changes> heard;
};

TEST_P(PayMonthDocument, WhatASaveStoredIsReadBackAndASecondSaveStoresNothing)
{
    type(kAdmin, "LL11", 7000000);
    type(kAdmin, "LL12", 1500000);
    type(kCashier, "LL11", 6000000);
    ASSERT_TRUE(document->setNote(document->sheet().rowOf(kCashier), u("Chuyển khoản")));
    EXPECT_EQ(shown(*document, kAdmin, "LL13"), Amount(8500000));
    const QString key = document->draftKey();
    listen();

    auto saved = document->save();
    ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    EXPECT_EQ(saved.value().staff, QStringList({kAdmin, kCashier}));
    EXPECT_FALSE(saved.value().storedBefore);
    EXPECT_FALSE(document->hasChanges());
    EXPECT_NE(document->draftKey(), key);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeDraftSave WHERE DraftKey = :k"), {{QStringLiteral(":k"), key}}), 1);
    // The table's kind is told once, after the commit.
    EXPECT_EQ(heard, QList<core::Changes>({{core::Change {core::ChangeKind::PaySheet, 0}}}));
    EXPECT_DOUBLE_EQ(stored(kAdmin, "LL14"), 600000);

    // Read back by another document: every amount and note as the saved one holds them.
    payroll::PayMonthDocument again(db());
    ASSERT_TRUE(load(again));
    const payroll::PaySheet &mine = document->sheet();
    const payroll::PaySheet &read = again.sheet();
    ASSERT_EQ(read.rows.size(), mine.rows.size());
    for (size_t r = 0; r < mine.rows.size(); ++r) {
        EXPECT_EQ(read.rows[r].mahs, mine.rows[r].mahs);
        EXPECT_EQ(read.rows[r].note, mine.rows[r].note);
        for (size_t i = 0; i < mine.items.size(); ++i)
            EXPECT_EQ(read.rows[r].amount(int(i)), mine.rows[r].amount(int(i))) << mine.rows[r].mahs.toStdString()
                                                                                 << " " << mine.items[i].code.toStdString();
    }
    EXPECT_EQ(read.rows[size_t(read.rowOf(kCashier))].note, u("Chuyển khoản"));

    // Saved again with nothing typed since: no row written, nothing told.
    const qlonglong before = writes();
    listen();
    saved = document->save();
    ASSERT_TRUE(saved.ok());
    EXPECT_TRUE(saved.value().staff.isEmpty());
    EXPECT_EQ(writes(), before);
    EXPECT_TRUE(heard.isEmpty());
}

// The first save was stored but its answer lost: the document still holds its typing, stamps and key (the save is
// made by a sheet of the same typing under the document's key).
TEST_P(PayMonthDocument, ACellTypedAfterALostAnswerIsADifferenceAndTheDraftIsStoredOnce)
{
    type(kAdmin, "LL11", 7000000);
    const QString key = document->draftKey();
    payroll::LuongThang lost(db());
    lost.setUser(kAdmin);
    ASSERT_TRUE(lost.useTemplate(QStringLiteral("LM01")).ok() && lost.LoadLuongThang(march()).valueOr(false));
    ASSERT_TRUE(lost.setAmount(lost.sheet().rowOf(kAdmin), lost.sheet().itemOf(QStringLiteral("LL11")), 7000000.0));
    ASSERT_TRUE(lost.SaveLuongThang(nullptr, key).ok());
    const qlonglong before = writes();

    // Saved again, twice: nothing written, nothing differs, the key kept for the caller's reading again.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        auto saved = document->save();
        ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
        EXPECT_TRUE(saved.value().storedBefore);
        EXPECT_FALSE(saved.value().differs());
        EXPECT_TRUE(saved.value().staff.isEmpty());
        EXPECT_EQ(writes(), before);
        EXPECT_EQ(document->draftKey(), key);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeDraftSave")), 1);

    // A cell typed since: named with the stored amount beside the typed one, nothing written, a new key.
    type(kCashier, "LL11", 6000000);
    auto saved = document->save();
    ASSERT_TRUE(saved.ok());
    ASSERT_TRUE(saved.value().differs());
    ASSERT_EQ(saved.value().differences.size(), 1);
    EXPECT_TRUE(saved.value().differences[0].what.endsWith(u(", Lương cơ bản")))
        << saved.value().differences[0].what.toStdString();
    EXPECT_NE(saved.value().differences[0].stored, saved.value().differences[0].form);
    EXPECT_EQ(saved.value().differences[0].form, QStringLiteral("6 000 000"));
    EXPECT_EQ(writes(), before);
    EXPECT_DOUBLE_EQ(stored(kCashier, "LL11"), -1);
    const QString chosen = document->draftKey();
    EXPECT_NE(chosen, key);

    // Taken as the difference: the typed cell stored under the new key, the admin's row left as stored.
    saved = document->takeDifference();
    ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    EXPECT_FALSE(saved.value().storedBefore);
    EXPECT_EQ(saved.value().staff, QStringList({kAdmin, kCashier}));
    EXPECT_DOUBLE_EQ(stored(kCashier, "LL11"), 6000000);
    EXPECT_DOUBLE_EQ(stored(kAdmin, "LL11"), 7000000);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeDraftSave")), 2);
    EXPECT_NE(document->draftKey(), chosen);
    EXPECT_FALSE(document->hasChanges());
}

// A refused save keeps the typing and the key, so the same draft saved later is still recognised.
TEST_P(PayMonthDocument, ARefusedSaveKeepsTheTypingAndTheKey)
{
    type(kAdmin, "LL11", 7000000);
    const QString key = document->draftKey();
    ASSERT_TRUE(payroll::setPayMonthLocked(db(), 3, 2025, true).ok());
    auto saved = document->save();
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().message, payroll::payLockedText(3, 2025));
    EXPECT_EQ(document->draftKey(), key);
    EXPECT_TRUE(document->hasChanges());
    EXPECT_EQ(shown(*document, kAdmin, "LL11"), Amount(7000000));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvLuongThang")), 0);
}

TAMIVO_INSTANTIATE_ENGINES(PayMonthDocument);

} // namespace
