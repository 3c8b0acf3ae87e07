// The discount list: loading a class, a major or a unit, ticks, fill down, saving and the previous term's copy.
#include "tests/records/recordstest.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/displayoptions.h"
#include "fees/udeHocPhi.h"
#include "records/chuyennhom.h"
#include "records/uutien.h"
#include "tests/support/farclock.h"

namespace records_test {
namespace {

using namespace records::uutien;
namespace school = testing_support::school;

const QString kBinh = school::classRunning + QStringLiteral("02");
const QString kDuc = school::classRunning + QStringLiteral("03");

class UuTienTest : public RecordsTest
{
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        // More groups, so that their order shows: QStringLiteral("Đ…") after QStringLiteral("D…") and before QStringLiteral("H…").
        insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("DO03")}, {QStringLiteral("ten"), u("Đối tượng chính sách")}});
        insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("DO04")}, {QStringLiteral("ten"), u("Dân tộc thiểu số")}});
        insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("DO05")}, {QStringLiteral("ten"), u("Hộ cận nghèo")}});
    }
    void TearDown() override { core::setDisplayOptions(core::DisplayOptions {}); }

    void level(const QString &key, int term, const QString &group, double amount)
    {
        insert(QStringLiteral("udeMucHP"), {{QStringLiteral("manganh"), key}, {QStringLiteral("mahedt"), 1}, {QStringLiteral("nam"), 2024}, {QStringLiteral("mahocky"), term},
                                            {QStringLiteral("loai"), group}, {QStringLiteral("sotien"), amount}});
    }
    void discount(const QString &mahs, int term, const QString &group, const QString &note = {})
    {
        insert(QStringLiteral("udemiengiam"), {{QStringLiteral("mahs"), mahs}, {QStringLiteral("HocKy"), term}, {QStringLiteral("Doituong"), group}, {QStringLiteral("Ghichu"), note}});
    }
    bool load(const QString &unit, int term = 1, bool edit = true)
    {
        LoadArgs args;
        args.unitCode = unit;
        args.unitName = u("Đơn vị ") + unit;
        args.term = term;
        args.editRight = edit;
        stamps.clear();
        auto loaded = LoadHoSo(db(), args, &stamps);
        EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? std::string() : loaded.error().message.toStdString());
        sheet = loaded.valueOr(DiscountSheet {});
        return sheet.loaded;
    }
    int index(const QString &code) const
    {
        for (int i = 0; i < sheet.rows.size(); ++i) {
            if (sheet.rows.at(i).mahs == code)
                return i;
        }
        return -1;
    }
    StudentRow &row(const QString &code) { return sheet.rows[index(code)]; }
    // The groups of the rows, "-" for none, joined by commas.
    QString groups() const
    {
        QStringList out;
        for (const StudentRow &r : sheet.rows)
            out << (r.group.isEmpty() ? QStringLiteral("-") : r.group);
        return out.join(QLatin1Char(','));
    }
    QString storedGroup(const QString &mahs, int term)
    {
        return text(QStringLiteral("SELECT COALESCE(MAX(Doituong), '-') FROM udemiengiam WHERE mahs = :m AND HocKy = :h"),
                    {{QStringLiteral(":m"), mahs}, {QStringLiteral(":h"), term}});
    }

    DiscountSheet sheet;
    TermStamps stamps;
};

TEST_P(UuTienTest, GroupsFollowTheVietnameseOrderOfTheirNames)
{
    auto groups = loadGroups(db());
    ASSERT_TRUE(groups.ok());
    QStringList names;
    QStringList codes;
    for (const Group &g : groups.value()) {
        names << g.ten;
        codes << g.ma;
    }
    EXPECT_EQ(names, QStringList({u("Con thương binh"), u("Dân tộc thiểu số"), u("Đối tượng chính sách"),
                                  u("Hộ cận nghèo"), u("Hộ nghèo")}));
    EXPECT_EQ(codes, QStringList({QStringLiteral("DO01"), QStringLiteral("DO04"), QStringLiteral("DO03"),
                                  QStringLiteral("DO05"), QStringLiteral("DO02")}));
}

TEST_P(UuTienTest, UnitsOfEachKind)
{
    struct Case
    {
        QString unit;
        bool loaded;
        int students;
        bool editable;
        QString firstShownCode;
        QString caption;
    };
    const Case cases[] = {
        // A class: the code (the option is off), every student of the class under the empty status condition.
        {school::classRunning, true, 5, true, school::studentAnh, u("Đơn vị ") + school::classRunning},
        // A major: the class names, by class then stt; read-only.
        {school::majorIT, true, 7, false, u("CNTT K21A"), u("Đơn vị ") + school::majorIT},
        // A unit of three characters: nothing, and the caption asks for a major or class.
        {school::unitIT, false, 0, false, QString(), u("Chọn Ngành/Lớp")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unit.toStdString());
        EXPECT_EQ(load(c.unit), c.loaded);
        EXPECT_EQ(sheet.caption, c.caption);
        ASSERT_EQ(sheet.rows.size(), c.students);
        EXPECT_EQ(sheet.editable, c.editable);
        if (c.loaded)
            EXPECT_EQ(sheet.rows.first().shownCode, c.firstShownCode);
    }
    // A class without the edit right is read-only.
    ASSERT_TRUE(load(school::classRunning, 1, false));
    EXPECT_FALSE(sheet.editable);
    // The major's rows: the finished class first (by class code), then the running classes, each by stt.
    ASSERT_TRUE(load(school::majorIT));
    QStringList keys;
    for (const StudentRow &r : sheet.rows)
        keys << r.mahs;
    EXPECT_EQ(keys, QStringList({school::classFinished + QStringLiteral("01"), school::studentAnh, kBinh, kDuc,
                                 school::classRunning + QStringLiteral("04"), school::studentArchived, school::classNullEnd + QStringLiteral("01")}));
}

TEST_P(UuTienTest, StudentNumberWhenTheOptionIsOn)
{
    core::DisplayOptions options;
    options.ma58 = true;
    core::setDisplayOptions(options);
    ASSERT_TRUE(load(school::classRunning));
    EXPECT_EQ(row(school::studentAnh).shownCode, QStringLiteral("24001"));
}

TEST_P(UuTienTest, RowsHoldTheTermsGroupAmountNoteAndOwnGroup)
{
    level(school::classRunning, 2, QStringLiteral("DO01"), 300000);  // the class's level wins
    level(school::majorIT, 2, QStringLiteral("DO01"), 999000);
    level(school::majorIT, 2, QStringLiteral("DO02"), 450000);       // no class level: the major's
    discount(school::studentAnh, 2, QStringLiteral("DO01"), u("Giấy xác nhận"));
    discount(kBinh, 2, QStringLiteral("DO02"));
    discount(kDuc, 1, QStringLiteral("DO02"));                       // another term: not shown
    ASSERT_TRUE(load(school::classRunning, 2));

    const StudentRow &anh = row(school::studentAnh);
    EXPECT_EQ(anh.group, QStringLiteral("DO01"));
    EXPECT_EQ(anh.amount, std::optional<double>(300000));
    EXPECT_EQ(anh.note, u("Giấy xác nhận"));
    EXPECT_EQ(row(kBinh).group, QStringLiteral("DO02"));
    EXPECT_EQ(row(kBinh).amount, std::optional<double>(450000));
    EXPECT_EQ(row(kDuc).group, QString());
    EXPECT_FALSE(row(kDuc).amount.has_value());
    // The name of the student record's own group, whatever the term holds.
    EXPECT_EQ(row(school::classRunning + QStringLiteral("04")).ownGroupName, u("Con thương binh"));
    EXPECT_EQ(anh.born, QDate(2006, 3, 14));
    EXPECT_EQ(anh.placeName, u("Phường Phúc Xá, Quận Ba Đình, Hà Nội"));
    EXPECT_EQ(sheet.total(), 750000);
    for (const StudentRow &r : sheet.rows)
        EXPECT_FALSE(r.changed);
}

// The amounts of a whole major are priced from its levels read once: each is what the single look-up of the
// student gives, over the levels that decide which one applies.
TEST_P(UuTienTest, EachAmountIsWhatTheStudentsOwnLookUpGives)
{
    const QString nullEnd = text(QStringLiteral("SELECT MIN(MaHS) FROM udeHosoSV WHERE MaHS > :c"),
                                 {{QStringLiteral(":c"), school::classNullEnd}});
    const QString finished = text(QStringLiteral("SELECT MIN(MaHS) FROM udeHosoSV WHERE MaHS > :c"),
                                  {{QStringLiteral(":c"), school::classFinished}});
    ASSERT_TRUE(nullEnd.startsWith(school::classNullEnd) && finished.startsWith(school::classFinished));
    auto add = [this](const QString &key, const QVariant &system, int year, int term, const QString &group,
                      const QVariant &amount) {
        insert(QStringLiteral("udeMucHP"), {{QStringLiteral("manganh"), key}, {QStringLiteral("mahedt"), system},
                                            {QStringLiteral("nam"), year}, {QStringLiteral("mahocky"), term},
                                            {QStringLiteral("loai"), group}, {QStringLiteral("sotien"), amount}});
    };
    const QString do01 = QStringLiteral("DO01");
    const QString do02 = QStringLiteral("DO02");
    add(school::majorIT, 1, 2024, 2, do01, 999000);
    add(school::classRunning, 1, 2024, 2, do01, 300000);     // the class's level wins over the major's
    add(school::classNullEnd, 1, 2024, 2, do01, 0);          // a class level of 0: the major's
    add(school::majorIT, 1, 2024, 2, do02, 450000);          // two levels of one key: the first
    add(school::majorIT, 1, 2024, 2, do02, 460000);
    add(school::classRunning, 1, 2024, 2, do02, QVariant()); // no amount: the major's
    add(school::majorIT, 1, 2021, 2, do01, 120000);          // the cohort of 2021
    add(school::classFinished, 2, 2021, 2, do01, 777000);    // another training system
    add(school::classFinished, QVariant(), 2021, 2, do01, 888000);
    add(school::majorIT, 1, 2024, 3, QStringLiteral("DO03"), 50000);   // another term
    discount(school::studentAnh, 2, do01);
    discount(kBinh, 2, do02);
    discount(kDuc, 2, QStringLiteral("DO03"));               // no level of the term: 0
    discount(nullEnd, 2, do01);
    discount(finished, 2, do01);
    ASSERT_TRUE(load(school::majorIT, 2));

    const struct
    {
        QString code;
        double amount;
    } expected[] = {{school::studentAnh, 300000}, {kBinh, 450000}, {kDuc, 0}, {nullEnd, 999000}, {finished, 120000}};
    fees::udeHocPhi fees(db(), QString());
    double total = 0;
    for (const auto &e : expected) {
        SCOPED_TRACE(e.code.toStdString());
        ASSERT_GE(index(e.code), 0);
        QString group;
        auto single = fees.GetMienGiam(e.code, 2, group);
        ASSERT_TRUE(single.ok());
        EXPECT_EQ(single.value(), e.amount);
        EXPECT_EQ(row(e.code).amount.value_or(-1), e.amount);
        total += e.amount;
    }
    EXPECT_EQ(sheet.total(), total);
}

TEST_P(UuTienTest, ATickReplacesTheRowsGroupAndZeroesItsAmount)
{
    level(school::classRunning, 1, QStringLiteral("DO01"), 300000);
    discount(school::studentAnh, 1, QStringLiteral("DO01"));
    ASSERT_TRUE(load(school::classRunning));
    struct Case
    {
        const char *what;
        const char *group;
        bool ticked;
        const char *expected;
    };
    const Case cases[] = {
        {"another group ticked", "DO02", true, "DO02"},
        {"the row's group unticked", "DO01", false, ""},
        {"another group unticked", "DO05", false, "DO01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StudentRow anh = row(school::studentAnh);
        ASSERT_EQ(anh.amount, std::optional<double>(300000));
        tickGroup(anh, QString::fromLatin1(c.group), c.ticked);
        EXPECT_EQ(anh.group, QString::fromLatin1(c.expected));
        EXPECT_EQ(anh.amount, std::optional<double>(0));
        EXPECT_TRUE(anh.changed);
    }
}

TEST_P(UuTienTest, FillDown)
{
    // Rows 1..5: Ánh DO02 (the source), Bình DO01, Đức none, Ý DO03, Ơn DO02.
    level(school::classRunning, 1, QStringLiteral("DO02"), 200000);
    discount(school::studentAnh, 1, QStringLiteral("DO02"));
    discount(kBinh, 1, QStringLiteral("DO01"));
    discount(school::classRunning + QStringLiteral("04"), 1, QStringLiteral("DO03"));
    discount(school::studentArchived, 1, QStringLiteral("DO02"));
    ASSERT_TRUE(load(school::classRunning));
    ASSERT_EQ(groups(), QStringLiteral("DO02,DO01,-,DO03,DO02"));

    // Not a row, or no group: refused, nothing changed.
    for (const auto &[at, group] : {std::pair {-1, "DO02"}, std::pair {5, "DO02"}, std::pair {0, ""}}) {
        SCOPED_TRACE(at);
        EXPECT_FALSE(fillDown(sheet.rows, at, QString::fromLatin1(group)));
        EXPECT_EQ(groups(), QStringLiteral("DO02,DO01,-,DO03,DO02"));
    }

    // A tick copied down: every row below holds that group alone, amount 0.
    ASSERT_TRUE(fillDown(sheet.rows, 0, QStringLiteral("DO02")));
    EXPECT_EQ(groups(), QStringLiteral("DO02,DO02,DO02,DO02,DO02"));
    EXPECT_FALSE(sheet.rows.at(0).changed);
    EXPECT_EQ(sheet.rows.at(0).amount, std::optional<double>(200000));
    for (int i = 1; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sheet.rows.at(i).amount, std::optional<double>(0));
        EXPECT_TRUE(sheet.rows.at(i).changed);
    }

    // No tick copied down from Bình's DO03: Ý loses DO03, the other rows keep their groups.
    ASSERT_TRUE(load(school::classRunning));
    ASSERT_TRUE(fillDown(sheet.rows, 1, QStringLiteral("DO03")));
    EXPECT_EQ(groups(), QStringLiteral("DO02,DO01,-,-,DO02"));
    EXPECT_EQ(sheet.rows.at(4).amount, std::optional<double>(200000));
}

TEST_P(UuTienTest, SaveWritesTickedRowsAndDeletesUntickedOnes)
{
    discount(kBinh, 1, QStringLiteral("DO01"));
    discount(kBinh, 2, QStringLiteral("DO01"));  // another term stays
    ASSERT_TRUE(load(school::classRunning));
    tickGroup(row(school::studentAnh), QStringLiteral("DO05"), true);
    row(school::studentAnh).note = u("Sổ hộ cận nghèo");
    tickGroup(row(kBinh), QStringLiteral("DO01"), false);
    ASSERT_TRUE(SaveMienGiam(db(), sheet.rows, 1, school::staffCashier, stamps).ok());
    EXPECT_FALSE(row(school::studentAnh).changed);
    EXPECT_FALSE(row(kBinh).changed);

    EXPECT_EQ(storedGroup(school::studentAnh, 1), QStringLiteral("DO05"));
    EXPECT_EQ(text(QStringLiteral("SELECT Ghichu FROM udemiengiam WHERE mahs = :m AND HocKy = 1"),
                   {{QStringLiteral(":m"), school::studentAnh}}),
              u("Sổ hộ cận nghèo"));
    EXPECT_EQ(storedGroup(kBinh, 1), QStringLiteral("-"));
    EXPECT_EQ(storedGroup(kBinh, 2), QStringLiteral("DO01"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udemiengiam WHERE mahs = 'xxx'")), 0);

    // Saving again updates the one row of the term.
    tickGroup(row(school::studentAnh), QStringLiteral("DO04"), true);
    ASSERT_TRUE(SaveMienGiam(db(), sheet.rows, 1, school::staffCashier, stamps).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udemiengiam WHERE mahs = :m"),
                    {{QStringLiteral(":m"), school::studentAnh}}),
              1);
    EXPECT_EQ(storedGroup(school::studentAnh, 1), QStringLiteral("DO04"));
}

// Each list writes the students it changed, each row only while it is as read: rows two lists changed for
// different students are kept from both; a row the other list changed, deleted or added since is refused.
TEST_P(UuTienTest, EachStudentsRowIsWrittenOnlyWhileAsRead)
{
    const core::ClockOverride clock(QDateTime(school::schoolDay, QTime(8, 15, 0)), core::ClockMode::Stands);
    discount(kBinh, 1, QStringLiteral("DO01"));
    ASSERT_TRUE(load(school::classRunning));
    DiscountSheet other;
    TermStamps otherStamps;
    {
        LoadArgs args;
        args.unitCode = school::classRunning;
        args.term = 1;
        args.editRight = true;
        auto loaded = LoadHoSo(db(), args, &otherStamps);
        ASSERT_TRUE(loaded.ok());
        other = loaded.value();
    }
    // The other list takes Bình's group away and gives Đức one.
    tickGroup(other.rows[index(kBinh)], QStringLiteral("DO01"), false);
    tickGroup(other.rows[index(kDuc)], QStringLiteral("DO02"), true);
    ASSERT_TRUE(SaveMienGiam(db(), other.rows, 1, school::staffAdmin, otherStamps).ok());

    const QString tail = u(" sau khi máy này đọc dữ liệu, nên chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình.");
    const QString ducChanged = u("Miễn giảm học kỳ 1 của Lê Hoàng Đức đã được Quản Trị Viên (2010001) sửa lúc 08:15:00 "
                                 "07/10/2024");
    struct Case
    {
        QString code;
        const char *group;   // a group ticked, or none: the note typed
        const char *note;
        QString refusal;
    } cases[] = {
        // Đức had no row when read and has one now: neither the absence of a group nor a group is written over it.
        {kDuc, nullptr, "Không thuộc diện", ducChanged},
        {kDuc, "DO04", nullptr, ducChanged},
        // Bình's row went since: a changed note is refused (his row comes before Đức's).
        {kBinh, nullptr, "Có giấy xác nhận", u("Miễn giảm học kỳ 1 của Trần Văn Bình đã bị xoá trên máy khác")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        StudentRow &edited = row(c.code);
        if (c.group) {
            tickGroup(edited, QString::fromLatin1(c.group), true);
        } else {
            edited.note = u(c.note);
            edited.changed = true;
        }
        const core::Status refused = SaveMienGiam(db(), sheet.rows, 1, school::staffCashier, stamps);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
        EXPECT_EQ(refused.error().message, c.refusal + tail);
        EXPECT_TRUE(row(c.code).changed);
    }
    EXPECT_EQ(storedGroup(kBinh, 1), QStringLiteral("-"));
    EXPECT_EQ(storedGroup(kDuc, 1), QStringLiteral("DO02"));

    // Read again, this list's change of Ánh is kept beside the other list's for Đức; its next save goes too.
    ASSERT_TRUE(load(school::classRunning));
    tickGroup(row(school::studentAnh), QStringLiteral("DO03"), true);
    ASSERT_TRUE(SaveMienGiam(db(), sheet.rows, 1, school::staffCashier, stamps).ok());
    row(school::studentAnh).note = u("Sổ chính sách");
    row(school::studentAnh).changed = true;
    ASSERT_TRUE(SaveMienGiam(db(), sheet.rows, 1, school::staffCashier, stamps).ok());
    EXPECT_EQ(storedGroup(school::studentAnh, 1), QStringLiteral("DO03"));
    EXPECT_EQ(storedGroup(kDuc, 1), QStringLiteral("DO02"));
    EXPECT_FALSE(row(school::studentAnh).changed);
}

TEST_P(UuTienTest, AFailedSaveWritesNothing)
{
    ASSERT_TRUE(load(school::classRunning));
    tickGroup(row(school::studentAnh), QStringLiteral("DO01"), true);
    // One row per term at most: the second student's row fails after the first one was written.
    run(QStringLiteral("DROP INDEX udemiengiam_key"));
    run(QStringLiteral("CREATE UNIQUE INDEX udemiengiam_one ON udemiengiam (HocKy)"));
    tickGroup(row(kBinh), QStringLiteral("DO02"), true);
    EXPECT_FALSE(SaveMienGiam(db(), sheet.rows, 1, school::staffCashier, stamps).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udemiengiam")), 0);
    EXPECT_EQ(row(school::studentAnh).group, QStringLiteral("DO01"));
    EXPECT_TRUE(row(school::studentAnh).changed);
}

// Desks whose clocks differ tell one time: on a server the rows the term's carry-over and a move to a status group
// write are stamped with the server's time, not this desk's.
TEST_P(UuTienTest, CarriedRowsAndGroupMovesOnAServerAreStampedWithTheServersTime)
{
    if (GetParam() != core::Engine::Postgres)
        GTEST_SKIP() << "the file has no clock of its own";
    discount(school::studentAnh, 1, QStringLiteral("DO02"));
    discount(kDuc, 1, QStringLiteral("DO03"));
    discount(kDuc, 2, QStringLiteral("DO01"));
    testing_support::FarDeskClock clock(db());
    ASSERT_TRUE(clock.ok());
    const auto stamp = [&](const QString &sql, const QString &mahs) {
        return db().scalar(sql, {{QStringLiteral(":m"), mahs}}).value().toDateTime();
    };
    const QDateTime before = clock.serverNow();
    // Ánh's row of term 2 is added, Đức's rewritten.
    ASSERT_TRUE(ChuyenKyTruoc(db(), {school::studentAnh, kDuc}, 2, school::staffCashier).ok());
    for (const QString &mahs : {school::studentAnh, kDuc}) {
        const QDateTime at = stamp(QStringLiteral("SELECT ngaysua FROM udemiengiam WHERE mahs = :m AND HocKy = 2"), mahs);
        EXPECT_TRUE(clock.fromServer(at, before)) << mahs.toStdString() << " " << at.toString().toStdString();
    }
    for (const QString &reason : {QStringLiteral("LD02"), records::activeReasonKey()}) {
        const QDateTime moving = clock.serverNow();
        ASSERT_TRUE(records::ChuyenNhomHoSo(db(), {kBinh}, reason, QDate(2025, 3, 1), QStringLiteral("x"),
                                            school::staffAdmin)
                        .status.ok());
        const QDateTime at = stamp(QStringLiteral("SELECT Ngaysua FROM udeHosoSV WHERE MaHS = :m"), kBinh);
        EXPECT_TRUE(clock.fromServer(at, moving)) << reason.toStdString() << " " << at.toString().toStdString();
    }
}

TEST_P(UuTienTest, PreviousTermsGroups)
{
    discount(school::studentAnh, 1, QStringLiteral("DO02"));
    discount(kBinh, 2, QStringLiteral("DO01"), u("Tự nhập"));  // no row in term 1: deleted from term 2
    discount(kDuc, 2, QStringLiteral("DO01"), u("Tự nhập"));
    discount(kDuc, 1, QStringLiteral("DO03"));
    ASSERT_TRUE(load(school::classRunning, 2));

    // Term 1: nothing happens.
    QStringList codes;
    for (const StudentRow &r : sheet.rows)
        codes << r.mahs;
    ASSERT_TRUE(ChuyenKyTruoc(db(), codes, 1).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udemiengiam")), 4);

    ASSERT_TRUE(ChuyenKyTruoc(db(), codes, 2).ok());
    EXPECT_EQ(storedGroup(school::studentAnh, 2), QStringLiteral("DO02"));
    EXPECT_EQ(text(QStringLiteral("SELECT Ghichu FROM udemiengiam WHERE mahs = :m AND HocKy = 2"),
                   {{QStringLiteral(":m"), school::studentAnh}}),
              u("Tự động chuyển"));
    EXPECT_EQ(storedGroup(kBinh, 2), QStringLiteral("-"));
    EXPECT_EQ(storedGroup(kDuc, 2), QStringLiteral("DO03"));
    // The previous term is left as it was.
    EXPECT_EQ(storedGroup(kDuc, 1), QStringLiteral("DO03"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udemiengiam WHERE HocKy = 1")), 2);
}

TEST_P(UuTienTest, TheBasketTakesTheTickedRowsOrAll)
{
    ASSERT_TRUE(load(school::classRunning));
    row(kBinh).ticked = true;
    EXPECT_EQ(basketCodes(sheet.rows, false), QStringList({kBinh}));
    EXPECT_EQ(basketCodes(sheet.rows, true).size(), 5);
}

RECORDS_INSTANTIATE(UuTienTest);

} // namespace
} // namespace records_test
