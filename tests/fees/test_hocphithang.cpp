// The month charge sheet's rules over its values: items, loading, typed amounts, saving and the month lock.

#include <functional>

#include <QDateTime>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/coderange.h"
#include "core/database.h"
#include "core/numberformat.h"
#include "core/recordfilter.h"
#include "fees/monthlock.h"
#include "fees/schooldays.h"
#include "tests/fees/hpthangtest.h"

using namespace hpthang_test;

namespace {

// The fixture adds nothing of its own to HPThangTest; it only gives these tests their suite name.
// They share the inherited sheet: load fills it, type marks cells in it, save writes the marked
// cells, and charge, stored and rowsOf reach the tables around it. A test therefore seeds its rows
// before it loads, and edits only after.
class ChargeSheet : public HPThangTest
{
};

TEST_P(ChargeSheet, ItemsFollowTheCatalogue)
{
    const std::vector<fees::ChargeItem> &items = sheet.items;
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front().code, QStringLiteral("TO01"));
    EXPECT_EQ(items.back().code, QStringLiteral("TO19"));
    // A place equal to the index is what lets a cell be found as cells[place] in a row. Were the
    // two to part, the other tests here would read a neighbouring item's amount.
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].place, int(i));
    const struct
    {
        const char *code;
        fees::Audience audience;
        bool carried;
        bool dailyMeal;
    } cases[] = {
        {"TO01", fees::Audience::Everyone, true, false},  {"TO03", fees::Audience::Everyone, false, false},   // an = 1
        {"TO11", fees::Audience::Boarders, true, false},  {"TO12", fees::Audience::DayStudents, true, false},
        {"TO15", fees::Audience::Bus, true, false},       {"TO19", fees::Audience::Everyone, true, false},
        {"TOAN", fees::Audience::Everyone, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // The assertion below has to stop the test on a negative index, because the cast to size_t
        // would turn -1 into a huge subscript.
        const int i = item(c.code);
        ASSERT_GE(i, 0);
        EXPECT_EQ(items[size_t(i)].audience, c.audience);
        EXPECT_EQ(items[size_t(i)].carried, c.carried);
        EXPECT_EQ(items[size_t(i)].dailyMeal, c.dailyMeal);
    }
    EXPECT_EQ(sheet.dailyMealItem(), item("TOAN"));
}

TEST_P(ChargeSheet, LoadReadsStudentsChargesAndNotes)
{
    charge(student("02"), 9, 2024, QStringLiteral("TO01"), 1500000);
    charge(student("02"), 9, 2024, QStringLiteral("TO11"), 300000.5);
    charge(student("02"), 9, 2024, QStringLiteral("GhiChu"), 0, u("Nộp chậm"));
    charge(student("03"), 9, 2024, QStringLiteral("TO01"), 1000000);
    charge(student("03"), 8, 2024, QStringLiteral("TO12"), 777);   // another month
    // Each case gives the node, an optional single student, and what the first row should show.
    // The block holds one row more than the class, so a load that ignored its node would fail on
    // the count, and one that ignored the single student would return five rows, not one.
    const struct
    {
        const char *name;
        QString node;
        QString one;
        int rows;
        QString shownCode;
    } cases[] = {
        {"class", school::classRunning, {}, 5, QStringLiteral("24001")},
        {"block", school::majorIT, {}, 6, u("CNTT K24A")},
        {"one student", school::classRunning, student("01"), 1, u("CNTT K24A")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(load(c.node, 9, 2024, c.one));
        ASSERT_EQ(int(sheet.rows.size()), c.rows);
        EXPECT_EQ(sheet.rows.front().shownCode, c.shownCode);
        EXPECT_EQ(sheet.nodeName, u("Nút ") + c.node);
        // Filling the cells during a load must not count as editing them, or an untouched sheet
        // would ask to be saved.
        EXPECT_FALSE(sheet.hasChanges());
    }
    ASSERT_TRUE(load(school::classRunning));
    const fees::ChargeRow &binh = sheet.rows[size_t(row(student("02")))];
    EXPECT_TRUE(binh.boarder);
    // Halves have an exact binary form, so these sums can be compared with plain equality: 1500000
    // + 300000.5 gives 1800000.5 for the row.
    EXPECT_EQ(amount(student("02"), "TO11"), 300000.5);
    EXPECT_EQ(binh.total(), 1800000.5);   // never rounded
    EXPECT_EQ(binh.note, u("Nộp chậm"));
    // The only TO12 charge seeded for this student is the 777 of August, so the September cell
    // stays unshown.
    EXPECT_FALSE(sheet.rows[size_t(row(student("03")))].cells[size_t(item("TO12"))].shown);
    EXPECT_TRUE(sheet.rows[size_t(row(student("03")))].bus);
    EXPECT_EQ(sheet.rows[size_t(row(student("01")))].total(), 0);
    // Two students hold TO01: 1500000 + 1000000 = 2500000. The sheet's total adds the one TO11
    // charge of 300000.5 and comes to 2800000.5.
    EXPECT_EQ(sheet.itemTotal(item("TO01")), 2500000);
    EXPECT_EQ(sheet.total(), 2800000.5);
    // No figure is seeded for the month, so the weekdays are counted. September 2024 has 30 days,
    // less 5 Sundays and 4 Saturdays, which leaves 21.
    EXPECT_EQ(sheet.schoolDays, 21);
}

// What a student owes for an item this month: the amount the sheet holds, whoever set it.
TEST_P(ChargeSheet, MonthlyChargeIsTheAmountOnTheStudentsRow)
{
    charge(student("02"), 9, 2024, QStringLiteral("TO01"), 1500000);
    charge(student("02"), 9, 2024, QStringLiteral("TO19"), 25000.5);
    charge(student("02"), 9, 2024, QStringLiteral("GhiChu"), 0, u("Nộp chậm"));
    ASSERT_TRUE(load(school::classRunning));
    // Typing and filling from the level come after the load because both work on the loaded sheet.
    // Neither is saved here, so the amounts below are those held in memory.
    type(student("04"), "TO19", QStringLiteral("40000"));
    ASSERT_TRUE(fees::putLevels(db(), sheet, item("TO11")).ok());   // Bình boards
    // The cases cover the ways an amount gets onto a row. TO11 is filled from its level of 300000,
    // but only for the boarder: student 01 stays at 0 after the same call.
    const struct
    {
        const char *name;
        const char *student;
        const char *item;
        double owed;
    } cases[] = {
        {"stored", "02", "TO01", 1500000},
        {"stored with a fraction", "02", "TO19", 25000.5},
        {"typed", "04", "TO19", 40000},
        {"from the level", "02", "TO11", 300000},
        {"the level concerns boarders only", "01", "TO11", 0},
        {"nothing stored", "01", "TO01", 0},
        {"an item without a level", "02", "TO02", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(amount(student(c.student), c.item), c.owed);
    }
    // An item from another sheet's places beyond this row's cells owes nothing.
    fees::ChargeItem stranger;
    // The place lies past the last cell, so monthlyCharge has to compare it with the row's cells
    // before it reads one.
    stranger.place = int(sheet.items.size()) + 3;
    EXPECT_EQ(fees::monthlyCharge(stranger, sheet.rows.front()), 0);
}

// The students come by class, place and code, as the engine orders them by their codes' characters (a code's
// letters by case, a character beyond U+FFFF after U+FF21), a missing place where the engine puts it.
TEST_P(ChargeSheet, StudentsComeByClassPlaceAndCodeAsTheEngineOrdersThem)
{
    // These three class codes have ten characters each, since a student's class is matched on the
    // first ten characters of the student code. The last one takes eleven UTF-16 units. Its first
    // surrogate, 0xD83D, is below 0xFF21, so comparing QStrings unit by unit would put it before
    // the wide code, while by character U+1F600 comes after U+FF21.
    const QString lower = QStringLiteral("1010124a11");
    const QString wide = QStringLiteral("10101") + QChar(0xFF21) + QStringLiteral("AAAA");
    const QString beyond = QStringLiteral("10101") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("AAAA");
    for (const QString &cls : {lower, wide, beyond})
        insert(QStringLiteral("udeLop"),
               {{QStringLiteral("malop"), cls}, {QStringLiteral("tenlop"), cls}, {QStringLiteral("ketthuc"), 0}});
    // The places are chosen so that each sort key decides once: 06 ties with 02 on place 2 and
    // falls behind it by code, while in the lower-case class 02 has place 1 and so comes before 01
    // with place 2.
    const struct
    {
        QString mahs;
        QVariant stt;
    } added[] = {
        {student("06"), 2},            // the place of 02: the code decides
        {student("07"), QVariant()},   // no place
        {lower + QStringLiteral("01"), 2},
        {lower + QStringLiteral("02"), 1},
        {beyond + QStringLiteral("01"), 1},
        {wide + QStringLiteral("01"), 1},
    };
    for (const auto &a : added)
        insert(QStringLiteral("udeHosoSV"), {{QStringLiteral("MaHS"), a.mahs},
                                             {QStringLiteral("HoTen"), a.mahs},
                                             {QStringLiteral("stt"), a.stt},
                                             {QStringLiteral("manganh"), school::majorIT}});
    ASSERT_TRUE(load(school::majorIT));
    QStringList loaded;
    for (const fees::ChargeRow &r : sheet.rows)
        loaded << r.student;

    // The same order is asked of the engine in SQL, so the loaded list is checked against what the
    // database really does as well as against the list written out below. Binary collation keeps a
    // locale from folding case or reordering the characters.
    const core::Dialect &d = db().dialect();
    auto ordered = db().query(
        QStringLiteral("SELECT s.MaHS FROM udeHosoSV s INNER JOIN udeLop l ON l.malop = substr(s.MaHS, 1, 10)"
                       " WHERE (l.ketthuc IS NULL OR l.ketthuc <> 1) AND ")
            + core::codeRangeSql(d, u"s.MaHS", u"node") + QStringLiteral(" ORDER BY substr(s.MaHS, 1, 10)")
            + d.collateBinary() + QStringLiteral(", s.stt, s.MaHS") + d.collateBinary(),
        core::codeRangeParams(u"node", school::majorIT));
    ASSERT_TRUE(ordered.ok()) << ordered.error().detail.toStdString();
    QStringList engine;
    for (int i = 0; i < ordered.value().size(); ++i)
        engine << ordered.value().text(i, 0);
    EXPECT_EQ(loaded, engine);

    // PostgreSQL sorts NULL after the values in an ascending order, while the other branch expects
    // it first. Student 07, who has no place, therefore closes the running class on one engine and
    // opens it on the other.
    const bool nullsLast = db().engine() == core::Engine::Postgres;
    const QStringList running = nullsLast
        ? QStringList {student("01"), student("02"), student("06"), student("03"), student("04"), student("05"),
                       student("07")}
        : QStringList {student("07"), student("01"), student("02"), student("06"), student("03"), student("04"),
                       student("05")};
    // Only the running class depends on where NULL goes. The classes after it follow by character:
    // the digits code first, then the one with a lower-case letter, then U+FF21, then the
    // character beyond U+FFFF.
    const QStringList expected = running
        + QStringList {school::classNullEnd + QStringLiteral("01"), lower + QStringLiteral("02"),
                       lower + QStringLiteral("01"), wide + QStringLiteral("01"), beyond + QStringLiteral("01")};
    EXPECT_EQ(loaded, expected);
}

TEST_P(ChargeSheet, StatusFilterOfTheRecordListsNarrowsTheStudents)
{
    core::StatusChecks status;
    status.items = {{QStringLiteral("HT"), true}};
    const core::RecordCondition condition = core::GetDieuKienHoSoSV(db().dialect(), status, QString());
    // An empty condition would narrow nothing, and the count below would then say nothing about
    // the filter.
    ASSERT_FALSE(condition.sql.isEmpty());
    fees::HPThangRequest r = request(school::classRunning);
    // The condition's text and its parameters travel together, as the values bound for the SQL
    // come from the same call that wrote it.
    r.condition = condition.sql;
    r.conditionParams = condition.params;
    auto loaded = fees::loadChargeSheet(db(), r, sheet);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    // Without the condition the same class loads five rows.
    EXPECT_EQ(sheet.rows.size(), 4u);   // the archived student is left out
    EXPECT_EQ(row(school::studentArchived), -1);
}

// A refused load must leave the sheet as it stood, so that the window keeps showing the month it
// had. The cases are a node above the block level, months on either side of 1 to 12, and a year of
// 0; afterwards rows, month and node are still those of the first load.
TEST_P(ChargeSheet, ShortNodeOrMissingMonthLoadsNothing)
{
    ASSERT_TRUE(load(school::classRunning));
    const size_t rows = sheet.rows.size();
    EXPECT_FALSE(load(school::unitIT));
    EXPECT_FALSE(load(school::classRunning, 0, 2024));
    EXPECT_FALSE(load(school::classRunning, 13, 2024));
    EXPECT_FALSE(load(school::classRunning, 9, 0));
    EXPECT_EQ(sheet.rows.size(), rows);
    EXPECT_EQ(sheet.month, 9);
    EXPECT_EQ(sheet.node, school::classRunning);
}

TEST_P(ChargeSheet, LevelsComeFromTheBlockOfTheMonthAndAreClearedEachLoad)
{
    // Both levels added here are for TO01, each differing from the fixture's 1500000 in one
    // respect: another block, or another month. A lookup that dropped either key would return the
    // wrong one of the three.
    level(school::majorAccounting, 2024, 9, QStringLiteral("TO01"), 1200000);
    level(school::majorIT, 2024, 10, QStringLiteral("TO01"), 1600000);
    // No level is kept apart from a level of 0, so the expectation is an empty optional and not a
    // number.
    const std::optional<double> none;
    const struct
    {
        const char *name;
        QString node;
        int month;
        int year;
        std::optional<double> to01;
        std::optional<double> to11;
    } cases[] = {
        {"class reads its block", school::classRunning, 9, 2024, 1500000, 300000},
        {"other month: TO11 has no level", school::classRunning, 10, 2024, 1600000, none},
        {"block", school::majorIT, 9, 2024, 1500000, 300000},
        {"other block", school::majorAccounting, 9, 2024, 1200000, none},
        {"other year", school::majorIT, 9, 2025, none, none},
    };
    // The cases share one sheet and run in this order on purpose: the first leaves 300000 on TO11,
    // and the second must find it gone. A load that only overwrote the levels it found would carry
    // the old one along.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(load(c.node, c.month, c.year));
        EXPECT_EQ(sheet.items[size_t(item("TO01"))].level, c.to01);
        EXPECT_EQ(sheet.items[size_t(item("TO11"))].level, c.to11);
        EXPECT_EQ(sheet.items[size_t(item("TO02"))].level, none);
        // A negative version stands for an item that has no level, so version and level must
        // appear and vanish together.
        EXPECT_EQ(sheet.items[size_t(item("TO01"))].levelVersion >= 0, c.to01.has_value());
    }
}

TEST_P(ChargeSheet, TypedAmountsMarkTheRowAndCountInTheTotals)
{
    ASSERT_TRUE(load(school::classRunning));
    type(student("01"), "TO01", QStringLiteral("1000"));
    type(student("01"), "TO19", QStringLiteral("250.5"));
    type(student("04"), "TO01", QStringLiteral("3000"));
    // 1000 + 250.5 = 1250.5 on the row, 1000 + 3000 = 4000 down the item's column, and 1250.5 +
    // 3000 = 4250.5 for the sheet.
    EXPECT_EQ(sheet.rows[size_t(row(student("01")))].total(), 1250.5);
    EXPECT_EQ(sheet.itemTotal(item("TO01")), 4000);
    EXPECT_EQ(sheet.total(), 4250.5);
    EXPECT_EQ(markOf(student("01"), "TO01"), fees::CellMark::Typed);
    EXPECT_TRUE(sheet.rows[size_t(row(student("01")))].changed);
    EXPECT_FALSE(sheet.rows[size_t(row(student("02")))].changed);
    EXPECT_TRUE(sheet.hasChanges());
    // Out of the sheet: nothing.
    fees::typeAmount(sheet, -1, 0, 5);
    // The row and item counts are the first indices past the end, so this call and the next test
    // the upper bounds, as the -1 above tests the lower one. The unchanged total shows that no
    // cell took the 5.
    fees::typeAmount(sheet, int(sheet.rows.size()), 0, 5);
    fees::typeAmount(sheet, 0, int(sheet.items.size()), 5);
    EXPECT_EQ(sheet.total(), 4250.5);
}

TEST_P(ChargeSheet, SaveWritesOnlyMarkedCellsOfTheLoadedMonth)
{
    charge(student("01"), 9, 2024, QStringLiteral("TO01"), 1500000);
    charge(student("01"), 9, 2024, QStringLiteral("TO19"), 50000);
    charge(student("02"), 9, 2024, QStringLiteral("GhiChu"), 0, u("Cũ"));
    ASSERT_TRUE(load(school::classRunning));
    type(student("01"), "TO01", QStringLiteral("1400000.5"));   // changed
    type(student("01"), "TO19", QStringLiteral("0"));           // cleared: the row goes
    type(student("02"), "GhiChu", QString());                   // emptied note: the row goes
    type(student("03"), "GhiChu", u("Miễn xe"));                // new note
    type(student("03"), "TO02", QStringLiteral("0"));           // left 0: never a row
    // An amount put without a mark is not saved.
    sheet.rows[size_t(row(student("04")))].cells[size_t(item("TO01"))].amount = 999;

    ASSERT_TRUE(save(20, school::staffAdmin).ok());
    EXPECT_EQ(stored(student("01"), 9, 2024, QStringLiteral("TO01")), 1400000.5);
    // stored gives -1 when there is no row, which keeps a deleted charge apart from a row holding
    // 0, such as the note's row below.
    EXPECT_EQ(stored(student("01"), 9, 2024, QStringLiteral("TO19")), -1);
    EXPECT_EQ(stored(student("02"), 9, 2024, QStringLiteral("GhiChu")), -1);
    EXPECT_EQ(stored(student("03"), 9, 2024, QStringLiteral("GhiChu")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT GhiChu FROM udeHocPhiThang WHERE MaHS = :m AND Loai = 'GhiChu'"),
                   {{QStringLiteral(":m"), student("03")}}),
              u("Miễn xe"));
    EXPECT_EQ(stored(student("03"), 9, 2024, QStringLiteral("TO02")), -1);
    EXPECT_EQ(stored(student("04"), 9, 2024, QStringLiteral("TO01")), -1);
    // Three rows were seeded; the cleared charge and the emptied note take two away and the new
    // note adds one, so two remain.
    EXPECT_EQ(rowsOf(9, 2024), 2);
    EXPECT_EQ(fees::GetSoNgayHoc(db(), 9, 2024).value(), 20);
    // A save clears the marks it has written. If they stayed, the next save would write the same
    // cells again.
    EXPECT_FALSE(sheet.hasChanges());
    EXPECT_FALSE(sheet.rows[size_t(row(student("01")))].changed);
    EXPECT_EQ(markOf(student("01"), "TO01"), fees::CellMark::None);

    // Saved again without edits, nothing moves; an edit afterwards updates the one row.
    type(student("01"), "TO01", QStringLiteral("1"));
    // This second save runs without a load in between. It can pass only because the first one
    // handed its new versions back to the sheet; with the old ones the cell would look changed by
    // someone else.
    ASSERT_TRUE(save(20, school::staffAdmin).ok());
    EXPECT_EQ(stored(student("01"), 9, 2024, QStringLiteral("TO01")), 1);
    EXPECT_EQ(rowsOf(9, 2024), 2);
}

// What a save stores the next load reads as it was typed, on both engines.
TEST_P(ChargeSheet, ASavedSheetLoadsAgainAsItWasTyped)
{
    ASSERT_TRUE(load(school::classRunning));
    type(student("01"), "TO01", QStringLiteral("1500000"));
    type(student("02"), "TO11", QStringLiteral("300000.25"));
    type(student("02"), "TOAN", QStringLiteral("651000"));
    type(student("05"), "TO19", QStringLiteral("0.5"));
    type(student("03"), "GhiChu", u("Đi xe tuyến 2 — đóng sau"));
    // The copy is taken before the save, since saving alters marks and versions in the sheet.
    // Amounts and notes are compared with this copy, versions with the saved sheet.
    const fees::ChargeSheet typed = sheet;
    ASSERT_TRUE(save(19, school::staffAdmin).ok());

    fees::ChargeSheet again;
    ASSERT_TRUE(load(again, school::classRunning));
    ASSERT_EQ(again.rows.size(), typed.rows.size());
    for (size_t r = 0; r < typed.rows.size(); ++r) {
        SCOPED_TRACE(typed.rows[r].student.toStdString());
        EXPECT_EQ(again.rows[r].student, typed.rows[r].student);
        EXPECT_EQ(again.rows[r].note, typed.rows[r].note);
        for (const fees::ChargeItem &it : typed.items)
            EXPECT_EQ(fees::monthlyCharge(again.items[size_t(it.place)], again.rows[r]),
                      fees::monthlyCharge(it, typed.rows[r]))
                << it.code.toStdString();
        // The versions a save hands back are those the next load reads.
        for (size_t i = 0; i < typed.items.size(); ++i)
            EXPECT_EQ(again.rows[r].cells[i].version, sheet.rows[r].cells[i].version) << i;
        EXPECT_EQ(again.rows[r].noteVersion, sheet.rows[r].noteVersion);
    }
    // The days typed at the save win over the 21 weekdays the first load had counted. The total on
    // both sides is 1500000 + 300000.25 + 651000 + 0.5 = 2451000.75.
    EXPECT_EQ(again.schoolDays, 19);
    EXPECT_EQ(again.total(), typed.total());
}

// Two workstations with one class's month loaded: cells each changed alone are both kept, also in one student's
// row; a cell both changed is the first save's, and the second save is refused whole, naming the charge, who
// and when. Read again, the second workstation saves.
TEST_P(ChargeSheet, OfTwoSavesOverOneMonthTheSecondIsRefusedWhereTheFirstChangedACell)
{
    // The clock stands still for the whole test, because the refusal messages quote the time of
    // the first save to the second.
    const core::ClockOverride clock(QDateTime(QDate(2024, 9, 20), QTime(14, 2, 9)), core::ClockMode::Stands);
    charge(student("01"), 9, 2024, QStringLiteral("TO01"), 1500000);
    charge(student("02"), 9, 2024, QStringLiteral("TO01"), 1500000);
    charge(student("02"), 9, 2024, QStringLiteral("TO11"), 300000);
    charge(student("02"), 9, 2024, QStringLiteral("GhiChu"), 0, u("Nộp chậm"));
    fees::ChargeSheet other;
    // A failed ASSERT inside a lambda leaves the lambda only, not the test, so the lines after a
    // call still run.
    auto loadBoth = [&] {
        ASSERT_TRUE(load(school::classRunning));
        ASSERT_TRUE(load(other, school::classRunning));
    };
    auto typeOther = [&](const QString &mahs, const char *key, const QString &text) {
        typeInto(other, mahs, key, text);
    };
    auto note = [this](const QString &mahs) {
        return text(QStringLiteral("SELECT GhiChu FROM udeHocPhiThang WHERE MaHS = :m AND Loai = 'GhiChu'"),
                    {{QStringLiteral(":m"), mahs}});
    };

    loadBoth();
    // The two sides touch the same students but no common cell: one takes 02/TO01 and 01/TO19, the
    // other 02/TO11, the note of 02 and 01/TO01. A conflict check by row instead of by cell would
    // refuse the second save.
    type(student("02"), "TO01", QStringLiteral("1400000"));
    type(student("01"), "TO19", QStringLiteral("50000"));
    typeOther(student("02"), "TO11", QStringLiteral("0"));
    typeOther(student("02"), "GhiChu", u("Đã hẹn nộp"));
    typeOther(student("01"), "TO01", QStringLiteral("1450000"));
    ASSERT_TRUE(save(20, school::staffCashier).ok());
    const core::Status both = save(other, 20, school::staffAdmin);
    ASSERT_TRUE(both.ok()) << both.error().message.toStdString();
    EXPECT_EQ(stored(student("02"), 9, 2024, QStringLiteral("TO01")), 1400000);
    EXPECT_EQ(stored(student("02"), 9, 2024, QStringLiteral("TO11")), -1);
    EXPECT_EQ(note(student("02")), u("Đã hẹn nộp"));
    EXPECT_EQ(stored(student("01"), 9, 2024, QStringLiteral("TO01")), 1450000);
    EXPECT_EQ(stored(student("01"), 9, 2024, QStringLiteral("TO19")), 50000);

    // Each side saves again over what it stored itself.
    type(student("02"), "TO01", QStringLiteral("1300000"));
    ASSERT_TRUE(save(20, school::staffCashier).ok());
    typeOther(student("02"), "GhiChu", u("Đã hẹn nộp ngày 25"));
    ASSERT_TRUE(save(other, 20, school::staffAdmin).ok());

    // The shared end of the messages names the first saver and the time. The cleared charge has
    // its own text without them, as the row that was changed is gone.
    const QString who = u(" đã được Lý Thị Thu (2010002) sửa lúc 14:02:09 20/09/2024 sau khi máy này đọc dữ liệu, nên"
                          " chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình.");
    // Two cases are easily missed: a typed 0 over a cell that was empty at the load is still
    // refused once the other side has added a charge there, and a cleared charge is not silently
    // brought back by the later amount.
    const struct
    {
        const char *name;
        QString mahs;
        const char *key;
        QString first;    // saved first
        QString second;   // typed over the same cell on the other side
        QString message;
    } cases[] = {
        {"a changed charge", student("02"), "TO01", QStringLiteral("1200000"), QStringLiteral("1250000"),
         u("Học phí tháng 9/2024 của Trần Văn Bình, khoản Học phí") + who},
        {"an added charge", student("04"), "TO19", QStringLiteral("50000"), QStringLiteral("60000"),
         u("Học phí tháng 9/2024 của Phạm Thị Ngọc Ý, khoản Quỹ lớp") + who},
        {"a note", student("02"), "GhiChu", u("Miễn giảm"), u("Nộp đủ"),
         u("Ghi chú tháng 9/2024 của Trần Văn Bình") + who},
        {"a charge added where the other side wants none", student("03"), "TO12", QStringLiteral("200000"),
         QStringLiteral("0"), u("Học phí tháng 9/2024 của Lê Hoàng Đức, khoản Phí ngoại trú") + who},
        {"a cleared charge", student("01"), "TO01", QStringLiteral("0"), QStringLiteral("1500000"),
         u("Học phí tháng 9/2024 của Nguyễn Thị Ánh, khoản Học phí đã bị xoá trên máy khác sau khi máy này đọc dữ"
           " liệu, nên chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both sheets are read again for each case, which drops the refused edits of the case
        // before and takes up the versions its first save left.
        loadBoth();
        typeOther(student("01"), "TO02", QStringLiteral("600000"));   // refused with the rest of its save
        type(c.mahs, c.key, c.first);
        typeOther(c.mahs, c.key, c.second);
        ASSERT_TRUE(save(20, school::staffCashier).ok());
        // The count is taken after the first save, since that save may itself add or delete a row;
        // only the refused one must leave it alone.
        const qlonglong rows = rowsOf(9, 2024);
        // 21 days against the stored 20 shows whether the refused save still wrote its day count.
        const core::Status refused = save(other, 21, school::staffAdmin);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
        EXPECT_EQ(refused.error().message, c.message);
        EXPECT_EQ(stored(student("01"), 9, 2024, QStringLiteral("TO02")), -1);
        EXPECT_EQ(rowsOf(9, 2024), rows);
        EXPECT_EQ(fees::GetSoNgayHoc(db(), 9, 2024).value(), 20);
        EXPECT_TRUE(other.hasChanges());
        const fees::ChargeRow &kept = other.rows[size_t(rowOf(other, c.mahs))];
        // A note lives in the row itself and has no cell, so the typed value is looked for in a
        // different place.
        if (QLatin1String(c.key) == QLatin1String("GhiChu"))
            EXPECT_EQ(kept.note, c.second);
        else
            EXPECT_EQ(kept.cells[size_t(other.itemOf(QString::fromLatin1(c.key)))].amount, core::numberValue(c.second));
    }
}

// A note is typed text: one with a character no field holds is refused before anything is written.
TEST_P(ChargeSheet, ANoteWithACharacterNoFieldHoldsIsRefused)
{
    ASSERT_TRUE(load(school::classRunning));
    type(student("01"), "TO01", QStringLiteral("100"));
    // The null character is joined on as a QChar because a zero inside a C string literal would
    // end the text there.
    type(student("02"), "GhiChu", u("Nộp") + QChar(0) + u("chậm"));
    const core::Status saved = save(20, school::staffAdmin);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().message, u("Thông tin <<Ghi chú>> tại dòng: 2 có ký tự không hợp lệ (U+0000)."));
    // The valid charge of student 01 is not written either, although its row comes before the
    // faulty one, so the notes have to be checked before the first write.
    EXPECT_EQ(rowsOf(9, 2024), 0);
    EXPECT_TRUE(sheet.hasChanges());
    // Line breaks belong to a note.
    type(student("02"), "GhiChu", u("Nộp chậm\nhẹn tuần sau"));
    ASSERT_TRUE(save(20, school::staffAdmin).ok());
    // The repaired sheet is saved without a new load: the charge refused earlier kept its mark and
    // is written now, along with the note.
    EXPECT_EQ(rowsOf(9, 2024), 2);
}

TEST_P(ChargeSheet, SchoolDaysAreSavedAsAWholeNumberHalvesToEven)
{
    ASSERT_TRUE(load(school::classRunning));
    // 20.5 and 21.5 tell the rounding rules apart: to the even neighbour they give 20 and 22,
    // while rounding halves up would give 21 and 22. Spaces inside the box are ignored, and text
    // that is no number counts as 0.
    const struct
    {
        const char *box;
        int stored;   // 0 records no figure: the weekdays then
    } cases[] = {{"18", 18}, {"20.5", 20}, {"21.5", 22}, {" 1 9 ", 19}, {"", 0}, {"abc", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        // The window reads its box as every money box is read.
        ASSERT_TRUE(save(core::numberValue(QString::fromUtf8(c.box)), school::staffAdmin).ok());
        // The table is read directly, because a stored 0 would reach the reader of school days as
        // the count of weekdays.
        EXPECT_EQ(text(QStringLiteral("SELECT songay FROM udeSoNgay WHERE thang = 9 AND nam = 2024")).toInt(), c.stored);
    }
}

TEST_P(ChargeSheet, FailedSaveLeavesNothingAndKeepsTheMarks)
{
    // A table that refuses TO19 in September makes the last write fail after the others.
    refuseCharges(QStringLiteral("TO19"), 9);
    ASSERT_TRUE(load(school::classRunning));
    type(student("01"), "TO01", QStringLiteral("100"));
    type(student("04"), "TO19", QStringLiteral("200"));
    // This copy holds the versions and days from before the failure. A save that updated the sheet
    // while still writing would leave versions for rows that were rolled back, and a later retry
    // would then be refused.
    const fees::ChargeSheet before = sheet;
    const core::Status saved = save(17, school::staffAdmin);
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(rowsOf(9, 2024), 0);
    // The day count belongs to the same transaction as the charges, so the 17 is gone with them.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeSoNgay")), 0);
    EXPECT_EQ(markOf(student("01"), "TO01"), fees::CellMark::Typed);
    EXPECT_TRUE(sheet.hasChanges());
    for (size_t r = 0; r < sheet.rows.size(); ++r)
        for (size_t i = 0; i < sheet.items.size(); ++i)
            EXPECT_EQ(sheet.rows[r].cells[i].version, before.rows[r].cells[i].version);
    EXPECT_EQ(sheet.schoolDays, before.schoolDays);
}

TEST_P(ChargeSheet, ALoadReadsWhetherTheMonthIsLocked)
{
    ASSERT_TRUE(fees::setMonthLocked(db(), 9, 2024, true).ok());
    ASSERT_TRUE(load(school::classRunning));
    EXPECT_TRUE(sheet.locked);
    // The lock belongs to one month: October loads open right after September was read as locked,
    // which also shows that the flag is set anew at each load.
    ASSERT_TRUE(load(school::classRunning, 10, 2024));
    EXPECT_FALSE(sheet.locked);
}

TEST_P(ChargeSheet, EveryWriterRefusesALockedMonth)
{
    // The August charge gives the carry-over something to bring into September, so its refusal is
    // not just a lack of work.
    charge(student("02"), 8, 2024, QStringLiteral("TO01"), 5);
    charge(student("02"), 9, 2024, QStringLiteral("TO01"), 7);
    ASSERT_TRUE(load(school::classRunning));
    // Typed before another workstation locks the month.
    type(student("01"), "TO01", QStringLiteral("100"));
    // The sheet was loaded before the lock and still believes the month is open, so a writer that
    // trusted the sheet's own flag would go ahead. Each of them has to ask the database.
    ASSERT_TRUE(fees::setMonthLocked(db(), 9, 2024, true).ok());
    const struct
    {
        const char *name;
        // The writers return different result types; statusOf reduces the others to a Status so
        // that one loop can run them all.
        std::function<core::Status()> run;
    } cases[] = {
        {"save", [&] { return save(20, school::staffAdmin); }},
        {"rate of an item", [&] { return statusOf(fees::putLevels(db(), sheet, item("TO01"))); }},
        {"rates of all items", [&] { return statusOf(fees::putLevels(db(), sheet)); }},
        {"daily rate", [&] { return statusOf(fees::putDailyRate(db(), sheet, 20)); }},
        {"carry-over", [&] { return fees::carryOver(db(), sheet, school::staffAdmin); }},
        {"delete", [&] { return fees::deleteChargeMonth(db(), sheet); }},
        {"copy down", [&] { return statusOf(fees::putCopyDown(db(), sheet, 0, item("TO01"))); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const core::Status refused = c.run();
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().message, u("Học phí tháng 9/2024 đã khóa."));
        // A refusal has to leave both sides alone: the 7 and the single row in the table, and in
        // the sheet the cells that a rate, a daily rate or a copy down would have filled.
        EXPECT_EQ(stored(student("02"), 9, 2024, QStringLiteral("TO01")), 7);
        EXPECT_EQ(rowsOf(9, 2024), 1);
        EXPECT_EQ(amount(student("02"), "TO01"), 7);
        EXPECT_EQ(amount(student("03"), "TO01"), 0);
        EXPECT_EQ(amount(student("02"), "TOAN"), 0);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeSoNgay")), 0);
}

TEST_P(ChargeSheet, NoticeStudentsAreTickedRowsAboveZeroElseTheCurrentRowWhenNoneIsTicked)
{
    charge(student("01"), 9, 2024, QStringLiteral("TO01"), 100);
    charge(student("03"), 9, 2024, QStringLiteral("TO01"), 300);
    ASSERT_TRUE(load(school::classRunning));
    EXPECT_EQ(fees::allNoticeStudents(sheet), QStringList({student("01"), student("03")}));
    // With nothing ticked the current row is taken even though this student's total is 0; the test
    // for an amount above 0 applies to ticked rows and to the list of all students.
    EXPECT_EQ(fees::noticeStudents(sheet, {}, row(student("04"))), QStringList({student("04")}));
    EXPECT_EQ(fees::noticeStudents(sheet, {}, -1), QStringList());   // no student's row (the total row)
    // Ticked: the rows above 0 (a total of 0 left out).
    EXPECT_EQ(fees::noticeStudents(sheet, {row(student("03")), row(student("04"))}, row(student("01"))),
              QStringList({student("03")}));
    // Ticked rows that all owe nothing name nobody, not the current row's student.
    EXPECT_EQ(fees::noticeStudents(sheet, {row(student("04"))}, row(student("01"))), QStringList());
}

// Tests written with TEST_P run only once the suite is instantiated with its parameters, here the
// database engines.
TAMIVO_INSTANTIATE_ENGINES(ChargeSheet);

} // namespace
