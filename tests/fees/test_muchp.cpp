// Fee levels of a block and year: loading, defaults, totals, the editor's prefill, saving and pasting.

#include <map>
#include <tuple>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "fees/muchp.h"
#include "core/numberformat.h"
#include "tests/fixtures/schooltest.h"
#include "tests/shell/failtrigger.h"

namespace {

namespace muchp = fees::muchp;
namespace school = testing_support::school;
using testing_support::u;

// (node, year, month, item) -> amount
using Levels = std::map<std::tuple<QString, int, int, QString>, double>;

// The small school plus two fee items for boarders ("1") and semi-boarders ("2") whose default amounts
// end in a half, so that rounding to even shows.
class FeeLevels : public testing_support::SchoolTest
{
protected:
    void SetUp() override
    {
        SchoolTest::SetUp();
        if (HasFatalFailure())
            return;
        insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("TO04")},
                                               {QStringLiteral("ten"), u("Tiền phòng ở")},
                                               {QStringLiteral("tenE"), QStringLiteral("1")},
                                               {QStringLiteral("trongso"), 2500000.5},
                                               {QStringLiteral("stt"), 5}});
        insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("TO05")},
                                               {QStringLiteral("ten"), u("Tiền nghỉ trưa")},
                                               {QStringLiteral("tenE"), QStringLiteral("2")},
                                               {QStringLiteral("trongso"), 700001.5},
                                               {QStringLiteral("stt"), 6}});
    }

    void level(const QString &node, int nam, int thang, const QString &loai, double sotien)
    {
        insert(QStringLiteral("udeMucHP"), {{QStringLiteral("manganh"), node},
                                            {QStringLiteral("nam"), nam},
                                            {QStringLiteral("mahocky"), thang},
                                            {QStringLiteral("loai"), loai},
                                            {QStringLiteral("sotien"), sotien}});
    }

    Levels stored()
    {
        Levels out;
        auto rows = db().query(QStringLiteral("SELECT manganh, nam, mahocky, loai, sotien FROM udeMucHP"));
        EXPECT_TRUE(rows.ok());
        if (!rows.ok())
            return out;
        for (int i = 0; i < rows.value().size(); ++i)
            out[{rows.value().text(i, QStringLiteral("manganh")), rows.value().value(i, 1).toInt(),
                 rows.value().value(i, 2).toInt(), rows.value().text(i, QStringLiteral("loai"))}]
                = rows.value().value(i, 4).toDouble();
        return out;
    }

    void load(muchp::LevelSheet &into, const QString &node, int nam)
    {
        const core::Status done = muchp::Loaddata(db(), into, node, nam);
        ASSERT_TRUE(done.ok()) << done.error().message.toStdString();
    }
    void load(const QString &node, int nam) { load(levels, node, nam); }

    int row(const QString &key) const { return levels.itemOf(key); }
    double cell(const QString &key, int thang) const { return levels.amount(row(key), thang); }
    bool empty(const QString &key, int thang) const
    {
        return !levels.months.at(size_t(row(key)))[size_t(thang - 1)].has_value();
    }
    // A month typed in the levels window (an empty text: no amount).
    static void edit(muchp::LevelSheet &in, const char *item, int month, const QString &text)
    {
        const int i = in.itemOf(QString::fromLatin1(item));
        ASSERT_GE(i, 0) << item;
        in.setAmount(i, month, text.trimmed().isEmpty() ? std::nullopt : std::optional<double>(core::numberValue(text)));
    }
    void edit(const char *item, int month, const QString &text) { edit(levels, item, month, text); }

    // Levels of majorIT in 2024 and 2025 and of majorNetwork in 2025.
    void someLevels()
    {
        level(school::majorIT, 2025, 1, QStringLiteral("TO01"), 1600000);
        level(school::majorIT, 2025, 2, QStringLiteral("TO01"), 1650000);
        level(school::majorIT, 2025, 9, QStringLiteral("TO04"), 2400000);
        level(school::majorIT, 2024, 1, QStringLiteral("TO01"), 1400000);
        level(school::majorNetwork, 2025, 1, QStringLiteral("TO02"), 650000);
    }

    muchp::LevelSheet levels;
};

TEST_P(FeeLevels, ABlockWithoutLevelsShowsEachDefaultAmountInJanuaryOnly)
{
    load(school::majorIT, 2025);
    // The items by stt, the kind row "TO" itself left out; the totals belong to a block's sheet.
    const QStringList codes = {QStringLiteral("TO01"), QStringLiteral("TO02"), QStringLiteral("TO03"),
                               QStringLiteral("TOAN"), QStringLiteral("TO04"), QStringLiteral("TO05")};
    ASSERT_EQ(levels.items.size(), size_t(codes.size()));
    for (size_t i = 0; i < levels.items.size(); ++i)
        EXPECT_EQ(levels.items[i].code, codes[qsizetype(i)]);
    EXPECT_TRUE(levels.withTotals);

    const struct
    {
        const char *item;
        double defaultAmount;
    } cases[] = {
        {"TO01", 1500000}, {"TO02", 600000}, {"TO03", 0}, {"TOAN", 31000},
        {"TO04", 2500000}, // 2 500 000.5 rounds to the even neighbour
        {"TO05", 700002},  // 700 001.5 likewise, upwards
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        const QString code = QString::fromLatin1(c.item);
        EXPECT_EQ(levels.items[size_t(row(code))].defaultAmount, c.defaultAmount);
        EXPECT_EQ(cell(code, 1), c.defaultAmount);
        EXPECT_EQ(empty(code, 1), c.defaultAmount == 0);
        EXPECT_EQ(levels.loaded.shownDefault(code, 1), c.defaultAmount);
        for (int m = 2; m <= 12; ++m)
            EXPECT_TRUE(empty(code, m)) << "month " << m;
    }
    EXPECT_EQ(levels.items[size_t(row(QStringLiteral("TO04")))].tenE, QStringLiteral("1"));
    EXPECT_TRUE(levels.items[size_t(row(QStringLiteral("TOAN")))].dailyMeal);
    EXPECT_EQ(levels.items[size_t(row(QStringLiteral("TOAN")))].name, u("Định nghĩa tiền ăn tính theo ngày"));
}

TEST_P(FeeLevels, StoredLevelsOfTheNodeAndYearFillTheirMonthsAndNothingElse)
{
    someLevels();
    load(school::majorIT, 2025);
    EXPECT_EQ(cell(QStringLiteral("TO01"), 1), 1600000);
    EXPECT_EQ(cell(QStringLiteral("TO01"), 2), 1650000);
    EXPECT_EQ(cell(QStringLiteral("TO04"), 9), 2400000);
    EXPECT_TRUE(levels.loaded.stored(QStringLiteral("TO04"), 9).stamp.exists());
    // With levels stored, an item without one shows no default amount.
    EXPECT_TRUE(empty(QStringLiteral("TO02"), 1));
    EXPECT_TRUE(empty(QStringLiteral("TO04"), 1));

    load(school::majorIT, 2024);
    EXPECT_EQ(cell(QStringLiteral("TO01"), 1), 1400000);
    EXPECT_EQ(cell(QStringLiteral("TO01"), 2), 0);
    EXPECT_TRUE(empty(QStringLiteral("TO01"), 2));

    // A node of four characters or fewer lists the items only: no levels, no totals.
    load(QStringLiteral("1010"), 2025);
    EXPECT_EQ(levels.items.size(), 6u);
    EXPECT_FALSE(levels.withTotals);
    EXPECT_EQ(cell(QStringLiteral("TO01"), 1), 0);
}

TEST_P(FeeLevels, TotalsCountItemsByTheirAudience)
{
    level(school::majorIT, 2025, 3, QStringLiteral("TO01"), 100);   // tenE "": both totals
    level(school::majorIT, 2025, 3, QStringLiteral("TO02"), 20);    // "6": both
    level(school::majorIT, 2025, 3, QStringLiteral("TOAN"), 3);     // no tenE: both
    level(school::majorIT, 2025, 3, QStringLiteral("TO04"), 1000);  // "1": boarders only
    level(school::majorIT, 2025, 3, QStringLiteral("TO05"), 5000);  // "2": semi-boarders only
    level(school::majorIT, 2025, 4, QStringLiteral("TO04"), 7);
    load(school::majorIT, 2025);
    muchp::LevelTotals totals = muchp::TinhTong(levels);
    EXPECT_EQ(totals.boarders[2], 1123);
    EXPECT_EQ(totals.semiBoarders[2], 5123);
    EXPECT_EQ(totals.boarders[3], 7);
    EXPECT_EQ(totals.semiBoarders[3], 0);
    EXPECT_EQ(totals.boarders[0], 0);

    // After an edit the totals follow.
    edit("TO05", 4, QStringLiteral("40"));
    totals = muchp::TinhTong(levels);
    EXPECT_EQ(totals.boarders[3], 7);
    EXPECT_EQ(totals.semiBoarders[3], 40);
}

TEST_P(FeeLevels, AnEditOfAnEmptyMonthStartsFromThePreviousMonthOrTheDefault)
{
    level(school::majorIT, 2025, 2, QStringLiteral("TO01"), 1650000);
    level(school::majorIT, 2025, 5, QStringLiteral("TO01"), 1700000);
    load(school::majorIT, 2025);
    const struct
    {
        const char *item;
        int month;
        std::optional<double> amount;
    } cases[] = {
        {"TO01", 3, 1650000},      // previous month set
        {"TO01", 2, std::nullopt}, // the month has a value of its own
        {"TO01", 4, 1500000},      // previous month empty: the default amount
        {"TO01", 1, std::nullopt}, // January is never prefilled
        {"TO04", 7, 2500000},
        {"TO03", 7, 0},            // no default amount
        {"TO01", 6, 1700000},
        {"TO01", 13, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << " month " << c.month);
        EXPECT_EQ(muchp::prefillAmount(levels, row(QString::fromLatin1(c.item)), c.month), c.amount);
    }
    // No item.
    EXPECT_EQ(muchp::prefillAmount(levels, -1, 7), std::nullopt);
    EXPECT_EQ(muchp::prefillAmount(levels, int(levels.items.size()), 7), std::nullopt);
}

TEST_P(FeeLevels, SaveReplacesTheBlockYearWithTheNonZeroCells)
{
    someLevels();
    load(school::majorIT, 2025);
    edit("TO01", 2, QStringLiteral("0"));      // cleared: no row
    edit("TO01", 12, QStringLiteral("1800000"));
    edit("TOAN", 3, QStringLiteral("32500"));
    edit("TO05", 3, QStringLiteral("-5000"));

    const core::Status saved = muchp::Savedata(db(), levels, school::majorIT, 2025, school::staffAdmin);
    ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();

    const Levels expected = {
        {{school::majorIT, 2025, 1, QStringLiteral("TO01")}, 1600000},
        {{school::majorIT, 2025, 12, QStringLiteral("TO01")}, 1800000},
        {{school::majorIT, 2025, 3, QStringLiteral("TOAN")}, 32500},
        {{school::majorIT, 2025, 3, QStringLiteral("TO05")}, -5000},
        {{school::majorIT, 2025, 9, QStringLiteral("TO04")}, 2400000},
        // Other years and nodes stay as they were.
        {{school::majorIT, 2024, 1, QStringLiteral("TO01")}, 1400000},
        {{school::majorNetwork, 2025, 1, QStringLiteral("TO02")}, 650000},
    };
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeMucHP WHERE loai IN ('TCnt', 'TCbt')")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT VarValue FROM udeConfig WHERE VarName = 'ThuHocPhiTheoKy'")),
              QStringLiteral("2"));

    // The defaults of a block without levels are saved as they are shown: in January.
    load(school::majorAccounting, 2026);
    ASSERT_TRUE(muchp::Savedata(db(), levels, school::majorAccounting, 2026, school::staffAdmin).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeMucHP WHERE manganh = :n AND nam = 2026 AND mahocky = 1"),
                    {{QStringLiteral(":n"), school::majorAccounting}}),
              5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeMucHP WHERE manganh = :n AND nam = 2026"),
                    {{QStringLiteral(":n"), school::majorAccounting}}),
              5);
}

// Two workstations with one block's levels of a year loaded: levels each changed alone are both kept; a level
// both changed is the first save's, and the second save is refused whole, naming the level, who and when.
TEST_P(FeeLevels, OfTwoSavesOverTheSameLevelsTheSecondIsRefusedWhereTheFirstChangedALevel)
{
    const core::ClockOverride clock(QDateTime(QDate(2025, 3, 4), QTime(8, 15, 30)), core::ClockMode::Stands);
    someLevels();
    muchp::LevelSheet other;
    auto loadOther = [&] { load(other, school::majorIT, 2025); };
    auto saveThis = [&] { return muchp::Savedata(db(), levels, school::majorIT, 2025, school::staffCashier); };
    auto saveOther = [&] {
        return muchp::Savedata(db(), other, school::majorIT, 2025, school::staffAdmin);
    };
    auto amount = [this](const char *item, int month) {
        auto v = db().scalar(QStringLiteral("SELECT sotien FROM udeMucHP WHERE manganh = :n AND nam = 2025"
                                            " AND mahocky = :m AND loai = :l"),
                             {{QStringLiteral(":n"), school::majorIT},
                              {QStringLiteral(":m"), month},
                              {QStringLiteral(":l"), QString::fromLatin1(item)}});
        return v.ok() && !v.value().isNull() ? v.value().toDouble() : -1;
    };

    // Different levels: a changed one, a new one, a cleared one on one side; another changed one on the other.
    load(school::majorIT, 2025);
    loadOther();
    edit(levels, "TO01", 2, QStringLiteral("1700000"));
    edit(levels, "TO02", 3, QStringLiteral("700000"));
    edit(levels, "TO01", 1, QStringLiteral("0"));
    edit(other, "TO04", 9, QStringLiteral("2500000"));
    ASSERT_TRUE(saveThis().ok());
    const core::Status second = saveOther();
    ASSERT_TRUE(second.ok()) << second.error().message.toStdString();
    EXPECT_EQ(amount("TO01", 2), 1700000);
    EXPECT_EQ(amount("TO02", 3), 700000);
    EXPECT_EQ(amount("TO01", 1), -1);
    EXPECT_EQ(amount("TO04", 9), 2500000);

    // The same level, changed, added or cleared on both sides: the first save stands.
    const QString who = u("Lý Thị Thu (2010002) sửa lúc 08:15:30 04/03/2025 sau khi máy này đọc dữ liệu, nên chưa lưu."
                          " Những gì đã gõ vẫn giữ nguyên trên màn hình.");
    const struct
    {
        const char *name;
        const char *item;
        int month;
        const char *first;    // typed on this side, saved first
        const char *second;   // typed on the other side over the same level
        double stored;
        QString message;
    } cases[] = {
        {"changed", "TO01", 2, "1750000", "1800000", 1750000,
         u("Định mức tháng 2/2025 của Công nghệ thông tin, khoản Học phí đã được ") + who},
        {"added", "TO02", 5, "710000", "720000", 710000,
         u("Định mức tháng 5/2025 của Công nghệ thông tin, khoản Tiền ăn bán trú đã được ") + who},
        {"cleared", "TO04", 9, "0", "2600000", -1,
         u("Định mức tháng 9/2025 của Công nghệ thông tin, khoản Tiền phòng ở đã bị xoá trên máy khác sau khi máy này"
           " đọc dữ liệu, nên chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        load(school::majorIT, 2025);
        loadOther();
        edit(levels, c.item, c.month, QString::fromLatin1(c.first));
        edit(other, c.item, c.month, QString::fromLatin1(c.second));
        edit(other, "TO03", 4, QStringLiteral("90000"));   // refused with the rest of its save
        ASSERT_TRUE(saveThis().ok());
        const Levels before = stored();
        const core::Status refused = saveOther();
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
        EXPECT_EQ(refused.error().message, c.message);
        EXPECT_EQ(amount(c.item, c.month), c.stored);
        EXPECT_EQ(stored(), before);
        // Read again, the other side's save goes through.
        loadOther();
        edit(other, "TO03", 4, QStringLiteral("90000"));
        ASSERT_TRUE(saveOther().ok());
        EXPECT_EQ(amount("TO03", 4), 90000);
        loadOther();
        edit(other, "TO03", 4, QStringLiteral("0"));
        ASSERT_TRUE(saveOther().ok());
    }

    // A paste over the block counts as a change of every level it writes over.
    level(school::majorIT, 2025, 1, QStringLiteral("TO01"), 1600000);
    load(school::majorIT, 2025);
    edit(levels, "TO01", 1, QStringLiteral("1650000"));
    auto pasted = muchp::Copydata(db(), school::majorIT, 2025, muchp::copySource(school::majorIT, 2024),
                                  school::staffCashier);
    ASSERT_TRUE(pasted.ok());
    const core::Status afterPaste = saveThis();
    ASSERT_FALSE(afterPaste.ok());
    EXPECT_EQ(afterPaste.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(amount("TO01", 1), 1400000);
}

TEST_P(FeeLevels, ABlocksDefaultsThatTwoDesksLeftAsShownRefuseNeitherSave)
{
    // No levels yet: both desks show each item's default in January; each types one month of its own.
    muchp::LevelSheet other;
    load(school::majorIT, 2025);
    load(other, school::majorIT, 2025);
    const double defaultOfTO04 = cell(QStringLiteral("TO04"), 1);
    ASSERT_NE(defaultOfTO04, 0);
    edit("TO04", 1, QStringLiteral("2600000"));
    edit("TO01", 2, QStringLiteral("1700000"));
    edit(other, "TO02", 3, QStringLiteral("700000"));
    ASSERT_TRUE(muchp::Savedata(db(), levels, school::majorIT, 2025, school::staffCashier).ok());
    const core::Status second =
        muchp::Savedata(db(), other, school::majorIT, 2025, school::staffAdmin);
    ASSERT_TRUE(second.ok()) << second.error().message.toStdString();
    const Levels saved = stored();
    // The first desk's typed January stands; the second desk's month is stored beside it.
    EXPECT_EQ(saved.at({school::majorIT, 2025, 1, QStringLiteral("TO04")}), 2600000);
    EXPECT_EQ(saved.at({school::majorIT, 2025, 2, QStringLiteral("TO01")}), 1700000);
    EXPECT_EQ(saved.at({school::majorIT, 2025, 3, QStringLiteral("TO02")}), 700000);

    // A January the second desk typed over the shown default is its edit, and refused over the first's.
    load(school::majorIT, 2026);
    load(other, school::majorIT, 2026);
    edit("TO04", 1, QStringLiteral("2600000"));
    edit(other, "TO04", 1, QStringLiteral("2700000"));
    ASSERT_TRUE(muchp::Savedata(db(), levels, school::majorIT, 2026, school::staffCashier).ok());
    const core::Status refused = muchp::Savedata(db(), other, school::majorIT, 2026, school::staffAdmin);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(stored().at({school::majorIT, 2026, 1, QStringLiteral("TO04")}), 2600000);
}

TEST_P(FeeLevels, NothingIsWrittenForANodeThatIsNoBlockOrWithoutAYear)
{
    someLevels();
    const Levels before = stored();
    load(school::majorIT, 2025);
    const struct
    {
        QString node;
        int year;
        QString message;
    } cases[] = {
        {QString(), 2025, muchp::chooseBlockText()},
        {QStringLiteral("1010"), 2025, muchp::chooseBlockText()},
        {school::classRunning, 2025, muchp::chooseBlockText()},
        {school::majorIT, 0, muchp::chooseYearText()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.node.toStdString() + " " + std::to_string(c.year));
        const core::Status saved = muchp::Savedata(db(), levels, c.node, c.year, school::staffAdmin);
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error().message, c.message);
        const auto pasted = muchp::Copydata(db(), c.node, c.year, muchp::copySource(school::majorNetwork, 2025),
                                            school::staffAdmin);
        ASSERT_FALSE(pasted.ok());
        EXPECT_EQ(pasted.error().message, c.message);
    }
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeConfig WHERE VarName = 'ThuHocPhiTheoKy'")), 0);
}

TEST_P(FeeLevels, PasteCopiesTheSourceYearIntoTheShownYearAndKeepsItsOwnLevels)
{
    someLevels();
    level(school::majorNetwork, 2024, 6, QStringLiteral("TO01"), 999);

    // The 2025 levels of majorIT become those of majorNetwork in 2026.
    auto pasted = muchp::Copydata(db(), school::majorNetwork, 2026, muchp::copySource(school::majorIT, 2025),
                                  school::staffAdmin);
    ASSERT_TRUE(pasted.ok()) << pasted.error().message.toStdString();
    EXPECT_EQ(pasted.value(), muchp::PasteOutcome::Pasted);
    // Into the year shown, over what it held: 2025 of majorNetwork is replaced by majorIT's 2024.
    pasted = muchp::Copydata(db(), school::majorNetwork, 2025, muchp::copySource(school::majorIT, 2024),
                             school::staffAdmin);
    ASSERT_TRUE(pasted.ok());

    Levels expected = {
        {{school::majorIT, 2025, 1, QStringLiteral("TO01")}, 1600000},
        {{school::majorIT, 2025, 2, QStringLiteral("TO01")}, 1650000},
        {{school::majorIT, 2025, 9, QStringLiteral("TO04")}, 2400000},
        {{school::majorIT, 2024, 1, QStringLiteral("TO01")}, 1400000},
        {{school::majorNetwork, 2026, 1, QStringLiteral("TO01")}, 1600000},
        {{school::majorNetwork, 2026, 2, QStringLiteral("TO01")}, 1650000},
        {{school::majorNetwork, 2026, 9, QStringLiteral("TO04")}, 2400000},
        {{school::majorNetwork, 2025, 1, QStringLiteral("TO01")}, 1400000},
        {{school::majorNetwork, 2024, 6, QStringLiteral("TO01")}, 999},
    };
    EXPECT_EQ(stored(), expected);

    // Pasting onto the node and year that were copied keeps them; nothing copied pastes nothing.
    const struct
    {
        QString source;
        muchp::PasteOutcome outcome;
    } noOps[] = {
        {muchp::copySource(school::majorIT, 2025), muchp::PasteOutcome::SameLevels},
        {QString(), muchp::PasteOutcome::NoSource},
        {QStringLiteral("2025"), muchp::PasteOutcome::NoSource},
    };
    for (const auto &c : noOps) {
        SCOPED_TRACE(c.source.toStdString());
        pasted = muchp::Copydata(db(), school::majorIT, 2025, c.source, school::staffAdmin);
        ASSERT_TRUE(pasted.ok());
        EXPECT_EQ(pasted.value(), c.outcome);
        EXPECT_EQ(stored(), expected);
    }
}

// The discount levels of the groups share the table: a save or a paste of fee levels keeps them, and a paste
// carries each fee level's training system along.
TEST_P(FeeLevels, SaveAndPasteReplaceOnlyTheFeeItemLevels)
{
    auto add = [this](const QString &node, int nam, int thang, const QString &loai, const QVariant &mahedt,
                      double sotien) {
        insert(QStringLiteral("udeMucHP"), {{QStringLiteral("manganh"), node},
                                            {QStringLiteral("mahedt"), mahedt},
                                            {QStringLiteral("nam"), nam},
                                            {QStringLiteral("mahocky"), thang},
                                            {QStringLiteral("loai"), loai},
                                            {QStringLiteral("sotien"), sotien}});
    };
    auto systemOf = [this](const QString &node, int nam, const QString &loai) {
        return text(QStringLiteral("SELECT mahedt FROM udeMucHP WHERE manganh = :n AND nam = :y AND loai = :l"),
                    {{QStringLiteral(":n"), node}, {QStringLiteral(":y"), nam}, {QStringLiteral(":l"), loai}});
    };
    // Fee levels with a training system, as the demo school writes them, and discount levels of both majors.
    add(school::majorIT, 2025, 1, QStringLiteral("TO01"), 0, 1600000);
    add(school::majorIT, 2025, 2, QStringLiteral("TO02"), 3, 650000);
    add(school::majorIT, 2025, 1, QStringLiteral("DO01"), 1, 100000);
    add(school::majorIT, 2025, 2, QStringLiteral("DO02"), 1, 200000);
    add(school::majorNetwork, 2025, 1, QStringLiteral("DO01"), 1, 300000);
    add(school::majorNetwork, 2025, 1, QStringLiteral("TO03"), {}, 5000);
    const QString discounts = QStringLiteral("SELECT COUNT(*) FROM udeMucHP WHERE substr(loai, 1, 2) = 'DO'");

    auto pasted = muchp::Copydata(db(), school::majorNetwork, 2025, muchp::copySource(school::majorIT, 2025),
                                  school::staffAdmin);
    ASSERT_TRUE(pasted.ok()) << pasted.error().message.toStdString();
    EXPECT_EQ(count(discounts), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeMucHP WHERE manganh = :n AND loai = 'DO01' AND sotien = 300000"),
                    {{QStringLiteral(":n"), school::majorNetwork}}),
              1);
    // Only the fee levels came over, not the source's discount levels.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeMucHP WHERE manganh = :n AND loai = 'DO02'"),
                    {{QStringLiteral(":n"), school::majorNetwork}}),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeMucHP WHERE manganh = :n AND loai = 'TO03'"),
                    {{QStringLiteral(":n"), school::majorNetwork}}),
              0);
    EXPECT_EQ(systemOf(school::majorNetwork, 2025, QStringLiteral("TO02")), QStringLiteral("3"));

    load(school::majorIT, 2025);
    edit("TO01", 1, QStringLiteral("1700000"));
    ASSERT_TRUE(muchp::Savedata(db(), levels, school::majorIT, 2025, school::staffAdmin).ok());
    EXPECT_EQ(count(discounts), 3);
    load(school::majorIT, 2025);
    EXPECT_EQ(cell(QStringLiteral("TO01"), 1), 1700000);
}

TEST_P(FeeLevels, AFailedSaveOrPasteLeavesEveryLevelAsItWas)
{
    someLevels();
    level(school::majorAccounting, 2025, 1, QStringLiteral("TO01"), 1200000);
    const Levels before = stored();
    // Inserts fail for the amount 4242 and for every row of majorAccounting.
    ASSERT_TRUE(shell_test::addFailingTrigger(db(), QStringLiteral("udeMucHP"), QStringLiteral("INSERT"),
                                              QStringLiteral("NEW.sotien = 4242 OR NEW.manganh = '10201'"))
                    .ok());

    // The save fails on its fourth insert, after the delete and three inserts.
    load(school::majorIT, 2025);
    edit("TO02", 1, QStringLiteral("1"));
    edit("TO03", 1, QStringLiteral("4242"));
    EXPECT_FALSE(muchp::Savedata(db(), levels, school::majorIT, 2025, school::staffAdmin).ok());
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeConfig WHERE VarName = 'ThuHocPhiTheoKy'")), 0);
    // The sheet keeps the edits for another try.
    EXPECT_EQ(cell(QStringLiteral("TO03"), 1), 4242);

    // The paste fails on its first insert, after writing over a level of the target.
    EXPECT_FALSE(muchp::Copydata(db(), school::majorAccounting, 2025, muchp::copySource(school::majorIT, 2025),
                                 school::staffAdmin)
                     .ok());
    EXPECT_EQ(stored(), before);
}

TAMIVO_INSTANTIATE_ENGINES(FeeLevels);

} // namespace
