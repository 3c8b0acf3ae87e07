// The charge sheet's rate tools, daily rate, carry-over, deletion and copy down.

#include <QDateTime>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "fees/muchp.h"
#include "tests/fees/hpthangtest.h"

using namespace hpthang_test;

namespace {

class ChargeSheetRates : public HPThangTest
{
};

TEST_P(ChargeSheetRates, RateGoesToTheStudentsTheItemConcerns)
{
    // Ánh already owes 7 of the boarders' item; Ý already owes exactly the class fund's rate.
    charge(student("01"), 9, 2024, QStringLiteral("TO11"), 7);
    charge(student("04"), 9, 2024, QStringLiteral("TO19"), 50000);
    const QStringList all = {student("01"), student("02"), student("03"), student("04"), student("05")};
    const struct
    {
        const char *column;
        double rate;
        QStringList receive;
    } cases[] = {
        {"TO11", 300000, {student("02")}},                                                    // "1" boarders
        {"TO12", 200000, {student("01"), student("03"), student("04"), student("05")}},       // "2" day students
        {"TO15", 150000, {student("03")}},                                                    // "5" bus
        {"TO19", 50000, {student("01"), student("02"), student("03"), student("05")}},        // other
        {"TO01", 1500000, all},                                                               // empty tenE
        {"TOAN", 31000, all},                                                                 // no tenE
        {"TO02", 0, {}},                                                                      // no level
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        ASSERT_TRUE(load(school::classRunning));
        const int it = item(c.column);
        auto set = fees::putLevels(db(), sheet, it);
        ASSERT_TRUE(set.ok());
        EXPECT_EQ(set.value().size(), size_t(c.receive.size()));
        for (const QString &mahs : all) {
            const fees::ChargeRow &r = sheet.rows[size_t(row(mahs))];
            if (c.receive.contains(mahs)) {
                EXPECT_EQ(amount(mahs, c.column), c.rate) << mahs.toStdString();
                EXPECT_EQ(markOf(mahs, c.column), fees::CellMark::Level);
                EXPECT_TRUE(r.changed);
            } else {
                EXPECT_EQ(markOf(mahs, c.column), fees::CellMark::None) << mahs.toStdString();
            }
        }
        EXPECT_EQ(sheet.itemTotal(it), c.rate * c.receive.size() + (it == item("TO11") ? 7 : 0)
                      + (it == item("TO19") ? 50000 : 0));
        EXPECT_EQ(sheet.rateItems.contains(it), !c.receive.isEmpty());
    }
    // The ones left alone keep their amounts.
    EXPECT_EQ(amount(student("01"), "TO11"), 7);
    EXPECT_EQ(amount(student("04"), "TO19"), 50000);
}

TEST_P(ChargeSheetRates, RatesOfAllColumnsAreKeptByTheNextSave)
{
    ASSERT_TRUE(load(school::classRunning));
    ASSERT_TRUE(fees::putLevels(db(), sheet).ok());
    ASSERT_TRUE(save(21, school::staffAdmin).ok());
    EXPECT_EQ(stored(student("02"), 9, 2024, QStringLiteral("TO11")), 300000);
    EXPECT_EQ(stored(student("02"), 9, 2024, QStringLiteral("TO12")), -1);
    EXPECT_EQ(stored(student("03"), 9, 2024, QStringLiteral("TO15")), 150000);
    EXPECT_EQ(stored(student("05"), 9, 2024, QStringLiteral("TO01")), 1500000);
    EXPECT_EQ(stored(student("05"), 9, 2024, QStringLiteral("TO02")), -1);
    // 5 students x (TO01, TO19, TOAN) + TO11 (1) + TO12 (4) + TO15 (1)
    EXPECT_EQ(rowsOf(9, 2024), 21);
    ASSERT_TRUE(load(school::classRunning));
    EXPECT_EQ(sheet.rows[size_t(row(student("02")))].total(), 1500000 + 300000 + 50000 + 31000);
}

// Rates put into the sheet post the levels it loaded: a level another workstation changed since is named when
// the rate tool or the save meets it, and nothing is posted; read again, the sheet posts the new level. A
// level changed that no rate of the sheet came from does not stop a save.
TEST_P(ChargeSheetRates, RatesOfALevelChangedSinceTheLoadAreNotPosted)
{
    const core::ClockOverride clock(QDateTime(QDate(2024, 9, 3), QTime(7, 45, 0)), core::ClockMode::Stands);
    // Another workstation's levels window over the block's year.
    auto raise = [this](const char *item, const QString &amount) {
        fees::muchp::LevelSheet levels;
        ASSERT_TRUE(fees::muchp::Loaddata(db(), levels, school::majorIT, 2024).ok());
        levels.setAmount(levels.itemOf(QString::fromLatin1(item)), 9, core::numberValue(amount));
        ASSERT_TRUE(fees::muchp::Savedata(db(), levels, school::majorIT, 2024, school::staffCashier).ok());
    };
    const QString raised = u("Định mức tháng 9/2024 của Công nghệ thông tin, khoản Học phí đã được Lý Thị Thu"
                             " (2010002) sửa lúc 07:45:00 03/09/2024 sau khi máy này đọc dữ liệu, nên chưa lưu."
                             " Những gì đã gõ vẫn giữ nguyên trên màn hình.");

    // Changed before the rate tool: the tool names it; the rates it put anyway are refused at the save.
    ASSERT_TRUE(load(school::classRunning));
    raise("TO01", QStringLiteral("1600000"));
    const core::Status tool = fees::checkLevels(db(), sheet, item("TO01"));
    ASSERT_FALSE(tool.ok());
    EXPECT_EQ(tool.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(tool.error().message, raised);
    EXPECT_TRUE(fees::checkLevels(db(), sheet, item("TO19")).ok());
    ASSERT_TRUE(fees::putLevels(db(), sheet).ok());
    const core::Status saved = save(20, school::staffAdmin);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(saved.error().message, raised);
    EXPECT_EQ(rowsOf(9, 2024), 0);
    EXPECT_EQ(amount(student("01"), "TO01"), 1500000);
    EXPECT_TRUE(sheet.hasChanges());

    // Read again: the new level is posted.
    ASSERT_TRUE(load(school::classRunning));
    EXPECT_TRUE(fees::checkLevels(db(), sheet).ok());
    ASSERT_TRUE(fees::putLevels(db(), sheet, item("TO01")).ok());
    ASSERT_TRUE(save(20, school::staffAdmin).ok());
    EXPECT_EQ(stored(student("01"), 9, 2024, QStringLiteral("TO01")), 1600000);

    // The daily rate's level likewise; a typed amount beside a changed level the sheet took nothing from saves.
    ASSERT_TRUE(load(school::classRunning));
    ASSERT_TRUE(fees::putDailyRate(db(), sheet, 20).ok());
    raise("TOAN", QStringLiteral("32000"));
    const core::Status daily = save(20, school::staffAdmin);
    ASSERT_FALSE(daily.ok());
    EXPECT_EQ(daily.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(stored(student("02"), 9, 2024, QStringLiteral("TOAN")), -1);
    ASSERT_TRUE(load(school::classRunning));
    type(student("04"), "TO19", QStringLiteral("45000"));
    raise("TO19", QStringLiteral("55000"));
    ASSERT_TRUE(save(20, school::staffAdmin).ok());
    EXPECT_EQ(stored(student("04"), 9, 2024, QStringLiteral("TO19")), 45000);
}

// The carry-over writes the month's charges over in place: each counts its write, so a sheet that read the month
// before and saves a change of one is refused instead of writing over the carried amount.
TEST_P(ChargeSheetRates, ACarryOverCountsAsAChangeOfEveryChargeItWrites)
{
    charge(student("01"), 8, 2024, QStringLiteral("TO01"), 1400000);
    charge(student("01"), 9, 2024, QStringLiteral("TO01"), 1500000);
    charge(student("02"), 9, 2024, QStringLiteral("TO19"), 50000);
    ASSERT_TRUE(load(school::classRunning));
    type(student("01"), "TO01", QStringLiteral("1450000"));

    fees::ChargeSheet other;
    ASSERT_TRUE(load(other, school::classRunning));
    ASSERT_TRUE(fees::carryOver(db(), other, school::staffCashier).ok());
    EXPECT_EQ(stored(student("01"), 9, 2024, QStringLiteral("TO01")), 1400000);
    EXPECT_EQ(stored(student("02"), 9, 2024, QStringLiteral("TO19")), -1);

    const core::Status saved = save(20, school::staffAdmin);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(stored(student("01"), 9, 2024, QStringLiteral("TO01")), 1400000);
}

TEST_P(ChargeSheetRates, DailyRateChargesBoardersOnlyAndUpdatesTotals)
{
    const struct
    {
        const char *box;
        double amount;
    } cases[] = {{"20", 620000}, {"20.5", 620000}, {"21.5", 682000}, {"", 0}, {"abc", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        ASSERT_TRUE(load(school::classRunning));
        // The window reads its box as every money box is read.
        auto set = fees::putDailyRate(db(), sheet, core::numberValue(QString::fromUtf8(c.box)));
        ASSERT_TRUE(set.ok());
        ASSERT_EQ(set.value().size(), 1u);
        EXPECT_EQ(amount(student("02"), "TOAN"), c.amount);
        EXPECT_EQ(markOf(student("02"), "TOAN"), fees::CellMark::Typed);
        EXPECT_EQ(sheet.rows[size_t(row(student("02")))].total(), c.amount);
        EXPECT_EQ(sheet.itemTotal(item("TOAN")), c.amount);
        EXPECT_EQ(sheet.total(), c.amount);
        for (const char *other : {"01", "03", "04", "05"})
            EXPECT_EQ(markOf(student(other), "TOAN"), fees::CellMark::None) << other;
    }
    ASSERT_TRUE(load(school::classRunning));
    ASSERT_TRUE(fees::putDailyRate(db(), sheet, 20).ok());
    ASSERT_TRUE(save(20, school::staffAdmin).ok());
    EXPECT_EQ(stored(student("02"), 9, 2024, QStringLiteral("TOAN")), 620000);
    EXPECT_EQ(rowsOf(9, 2024), 1);
}

TEST_P(ChargeSheetRates, CarryOverIntoJanuaryTakesDecemberOfTheYearBefore)
{
    const QString otherClass = school::classNullEnd + QStringLiteral("01");
    charge(student("01"), 12, 2024, QStringLiteral("TO01"), 1500000);
    charge(student("01"), 12, 2024, QStringLiteral("TO03"), 200000);   // an = 1: never carried
    charge(student("01"), 12, 2024, QStringLiteral("TO19"), 50000.5);
    charge(student("01"), 12, 2024, QStringLiteral("GhiChu"), 0, u("Ghi chú tháng 12"));
    charge(student("02"), 12, 2024, QStringLiteral("TO01"), 1400000);
    charge(student("02"), 12, 2023, QStringLiteral("TO12"), 1);        // December of another year
    charge(student("01"), 1, 2025, QStringLiteral("TO12"), 5);          // replaced
    charge(student("01"), 1, 2025, QStringLiteral("TO03"), 9);          // an item of the month: goes too
    charge(student("01"), 1, 2025, QStringLiteral("GhiChu"), 0, u("Ghi chú tháng 1"));
    charge(student("03"), 1, 2025, QStringLiteral("TO01"), 8);          // nothing in December: ends empty
    charge(otherClass, 12, 2024, QStringLiteral("TO01"), 999);
    charge(otherClass, 1, 2025, QStringLiteral("TO01"), 77);            // not on the sheet
    ASSERT_TRUE(load(school::classRunning, 1, 2025));
    ASSERT_TRUE(fees::carryOver(db(), sheet, school::staffAdmin).ok());

    EXPECT_EQ(stored(student("01"), 1, 2025, QStringLiteral("TO01")), 1500000);
    EXPECT_EQ(stored(student("01"), 1, 2025, QStringLiteral("TO19")), 50000.5);
    EXPECT_EQ(stored(student("01"), 1, 2025, QStringLiteral("TO03")), -1);
    EXPECT_EQ(stored(student("01"), 1, 2025, QStringLiteral("TO12")), -1);
    EXPECT_EQ(stored(student("02"), 1, 2025, QStringLiteral("TO01")), 1400000);
    EXPECT_EQ(stored(student("02"), 1, 2025, QStringLiteral("TO12")), -1);
    EXPECT_EQ(stored(student("03"), 1, 2025, QStringLiteral("TO01")), -1);
    EXPECT_EQ(stored(otherClass, 1, 2025, QStringLiteral("TO01")), 77);
    // The month's note stays, and no empty note row appears.
    EXPECT_EQ(text(QStringLiteral("SELECT GhiChu FROM udeHocPhiThang WHERE MaHS = :m AND Thang = 1 AND Loai = 'GhiChu'"),
                   {{QStringLiteral(":m"), student("01")}}),
              u("Ghi chú tháng 1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhiThang WHERE Thang = 1 AND Loai = 'GhiChu'")), 1);
    EXPECT_EQ(rowsOf(1, 2025), 5);
    EXPECT_EQ(rowsOf(12, 2024), 6);
}

TEST_P(ChargeSheetRates, CarryOverOnOneStudentRewritesThatStudentAlone)
{
    charge(student("01"), 8, 2024, QStringLiteral("TO01"), 10);
    charge(student("02"), 8, 2024, QStringLiteral("TO01"), 20);
    charge(student("01"), 9, 2024, QStringLiteral("TO19"), 30);
    charge(student("02"), 9, 2024, QStringLiteral("TO19"), 40);
    ASSERT_TRUE(load(school::classRunning, 9, 2024, student("02")));
    ASSERT_TRUE(fees::carryOver(db(), sheet, school::staffAdmin).ok());
    EXPECT_EQ(stored(student("02"), 9, 2024, QStringLiteral("TO01")), 20);
    EXPECT_EQ(stored(student("02"), 9, 2024, QStringLiteral("TO19")), -1);
    EXPECT_EQ(stored(student("01"), 9, 2024, QStringLiteral("TO01")), -1);
    EXPECT_EQ(stored(student("01"), 9, 2024, QStringLiteral("TO19")), 30);
}

TEST_P(ChargeSheetRates, FailedCarryOverLeavesTheMonthAsItWas)
{
    refuseCharges(QStringLiteral("TO19"), 1);
    charge(student("01"), 12, 2024, QStringLiteral("TO01"), 100);
    charge(student("04"), 12, 2024, QStringLiteral("TO19"), 200);   // cannot be written into January
    charge(student("01"), 1, 2025, QStringLiteral("TO12"), 5);
    charge(student("02"), 1, 2025, QStringLiteral("TO12"), 6);
    ASSERT_TRUE(load(school::classRunning, 1, 2025));
    EXPECT_FALSE(fees::carryOver(db(), sheet, school::staffAdmin).ok());
    EXPECT_EQ(rowsOf(1, 2025), 2);
    EXPECT_EQ(stored(student("01"), 1, 2025, QStringLiteral("TO12")), 5);
    EXPECT_EQ(stored(student("01"), 1, 2025, QStringLiteral("TO01")), -1);
}

TEST_P(ChargeSheetRates, DeleteTakesTheLoadedNodesMonthOnly)
{
    const QString otherClass = school::classNullEnd + QStringLiteral("01");
    // Nothing loaded: nothing deleted.
    charge(student("01"), 9, 2024, QStringLiteral("TO01"), 1);
    ASSERT_TRUE(fees::deleteChargeMonth(db(), sheet).ok());
    EXPECT_EQ(rowsOf(9, 2024), 1);
    charge(student("01"), 9, 2024, QStringLiteral("GhiChu"), 0, u("x"));
    charge(student("05"), 9, 2024, QStringLiteral("TO01"), 1);   // not on the screen, still of the class
    charge(student("01"), 10, 2024, QStringLiteral("TO01"), 2);
    charge(otherClass, 9, 2024, QStringLiteral("TO01"), 3);
    ASSERT_TRUE(load(school::classRunning, 9, 2024, student("02")));
    ASSERT_TRUE(fees::deleteChargeMonth(db(), sheet).ok());
    EXPECT_EQ(rowsOf(9, 2024), 1);
    EXPECT_EQ(stored(otherClass, 9, 2024, QStringLiteral("TO01")), 3);
    EXPECT_EQ(rowsOf(10, 2024), 1);
}

// The month's delete takes the charges and notes as the sheet read them: one another workstation saved since,
// changed or added, keeps the whole month, and the refusal names it, who and when. Read again (rows of items the
// sheet shows no column for included), the delete goes through.
TEST_P(ChargeSheetRates, AMonthChangedSinceTheSheetReadItIsNotDeleted)
{
    const core::ClockOverride clock(QDateTime(QDate(2024, 9, 20), QTime(8, 30, 0)), core::ClockMode::Stands);
    charge(student("01"), 9, 2024, QStringLiteral("TO01"), 1500000);
    charge(student("02"), 9, 2024, QStringLiteral("TO01"), 1500000);
    charge(student("02"), 9, 2024, QStringLiteral("TOZZ"), 7);   // an item no column shows
    fees::ChargeSheet other;
    struct Case
    {
        const char *name;
        const char *student;
        const char *key;
        const char *typed;
        const char *what;
    };
    const Case cases[] = {
        {"a charge changed", "01", "TO01", "1450000", "Học phí tháng 9/2024 của Nguyễn Thị Ánh, khoản "},
        {"a charge added", "04", "TO19", "50000", "Học phí tháng 9/2024 của "},
        {"a note added", "03", "GhiChu", "Nộp chậm", "Ghi chú tháng 9/2024 của "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(load(school::classRunning));
        ASSERT_TRUE(load(other, school::classRunning));
        typeInto(other, student(c.student), c.key, u(c.typed));
        ASSERT_TRUE(save(other, 20, school::staffCashier).ok());
        const qlonglong saved = rowsOf(9, 2024);

        const core::Status refused = fees::deleteChargeMonth(db(), sheet);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
        EXPECT_TRUE(refused.error().message.startsWith(u(c.what))) << refused.error().message.toStdString();
        EXPECT_TRUE(refused.error().message.endsWith(
            u(" đã được Lý Thị Thu (2010002) sửa lúc 08:30:00 20/09/2024 sau khi máy này đọc dữ liệu, nên chưa xoá gì.")))
            << refused.error().message.toStdString();
        EXPECT_EQ(rowsOf(9, 2024), saved);
    }
    ASSERT_TRUE(load(school::classRunning));
    ASSERT_TRUE(fees::deleteChargeMonth(db(), sheet).ok());
    EXPECT_EQ(rowsOf(9, 2024), 0);
}

TEST_P(ChargeSheetRates, CopyDownFillsTheFollowingStudentsOfAnItem)
{
    ASSERT_TRUE(load(school::classRunning));
    type(student("02"), "TO19", QStringLiteral("1234.5"));
    const int r = row(student("02"));
    auto set = fees::putCopyDown(db(), sheet, r, item("TO19"));
    ASSERT_TRUE(set.ok());
    EXPECT_EQ(set.value().size(), 3u);
    EXPECT_EQ(amount(student("01"), "TO19"), 0);
    EXPECT_EQ(markOf(student("01"), "TO19"), fees::CellMark::None);
    for (const char *n : {"03", "04", "05"}) {
        EXPECT_EQ(amount(student(n), "TO19"), 1234.5) << n;
        EXPECT_EQ(markOf(student(n), "TO19"), fees::CellMark::Typed) << n;
        EXPECT_EQ(sheet.rows[size_t(row(student(n)))].total(), 1234.5) << n;
    }
    EXPECT_EQ(sheet.itemTotal(item("TO19")), 4 * 1234.5);
    // The last row copies to nobody.
    auto last = fees::putCopyDown(db(), sheet, int(sheet.rows.size()) - 1, item("TO19"));
    ASSERT_TRUE(last.ok());
    EXPECT_TRUE(last.value().empty());

    const struct
    {
        const char *name;
        int row;
        int item;
    } refused[] = {
        {"no item", r, -1},
        {"past the items", r, int(sheet.items.size())},
        {"no row", -1, item("TO19")},
        {"past the rows", int(sheet.rows.size()), item("TO19")},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        auto s = fees::putCopyDown(db(), sheet, c.row, c.item);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error().message, u("xác định ô (cell) để Copy"));
    }
}

TAMIVO_INSTANTIATE_ENGINES(ChargeSheetRates);

} // namespace
