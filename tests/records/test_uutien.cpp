// The discount list: loading a class, a major or a unit, ticks, fill down, saving and the previous term's copy.
#include "tests/records/recordstest.h"

#include "core/clock.h"
#include "core/database.h"
#include "core/displayoptions.h"
#include "fees/udeHocPhi.h"
#include "grid/sheetmodel.h"
#include "records/uutien.h"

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
        auto groups = loadGroups(db());
        EXPECT_TRUE(groups.ok());
        SetupGrid(grid, groups.valueOr({}));
        LoadArgs args;
        args.unitCode = unit;
        args.unitName = u("Đơn vị ") + unit;
        args.term = term;
        args.editRight = edit;
        stamps.clear();
        auto loaded = LoadHoSo(db(), grid, args, &stamps);
        EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? std::string() : loaded.error().message.toStdString());
        return loaded.valueOr(false);
    }
    int col(const QString &key) const { return grid.ColumnIndex(key); }
    int row(const QString &code) const { return grid.FindRow(code); }
    // The ticks of a row over the group columns, as QStringLiteral("0")/QStringLiteral("1")/QStringLiteral("") joined by commas.
    QString ticks(int r) const
    {
        QStringList out;
        for (int c = ColFirstGroup; c < amountColumn(grid); ++c)
            out << grid.CellText(r, c);
        return out.join(QLatin1Char(','));
    }
    QString storedGroup(const QString &mahs, int term)
    {
        return text(QStringLiteral("SELECT COALESCE(MAX(Doituong), '-') FROM udemiengiam WHERE mahs = :m AND HocKy = :h"),
                    {{QStringLiteral(":m"), mahs}, {QStringLiteral(":h"), term}});
    }

    grid::SheetModel grid;
    TermStamps stamps;
};

TEST_P(UuTienTest, GroupColumnsFollowTheVietnameseOrderOfTheirNames)
{
    ASSERT_TRUE(load(school::classRunning));
    QStringList captions;
    for (int c = ColFirstGroup; c < amountColumn(grid); ++c)
        captions << grid.ColumnHeader(c);
    EXPECT_EQ(captions, QStringList({u("Con thương binh"), u("Dân tộc thiểu số"), u("Đối tượng chính sách"),
                                     u("Hộ cận nghèo"), u("Hộ nghèo")}));
    EXPECT_EQ(grid.ColumnKey(amountColumn(grid)), QStringLiteral("sotien"));
    EXPECT_EQ(grid.ColumnKey(noteColumn(grid)), QStringLiteral("GhiChu"));
}

TEST_P(UuTienTest, UnitsOfEachKind)
{
    struct Case
    {
        QString unit;
        bool loaded;
        int students;
        bool editable;
        QString firstColumn2;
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
        EXPECT_EQ(grid.Caption(), c.caption);
        if (!c.loaded) {
            EXPECT_EQ(grid.Rows(), 0);
            continue;
        }
        ASSERT_EQ(grid.Rows(), c.students + 1);
        EXPECT_EQ(grid.RowKey(grid.Rows()), kTotalRowKey);
        EXPECT_EQ(grid.Editable(), c.editable);
        EXPECT_EQ(grid.CellText(1, ColMa), c.firstColumn2);
    }
    // The major's rows: the finished class first (by class code), then the running classes, each by stt.
    ASSERT_TRUE(load(school::majorIT));
    QStringList keys;
    for (int r = 1; r < grid.Rows(); ++r)
        keys << grid.RowKey(r);
    EXPECT_EQ(keys, QStringList({school::classFinished + QStringLiteral("01"), school::studentAnh, kBinh, kDuc,
                                 school::classRunning + QStringLiteral("04"), school::studentArchived, school::classNullEnd + QStringLiteral("01")}));
}

TEST_P(UuTienTest, StudentNumberWhenTheOptionIsOn)
{
    core::DisplayOptions options;
    options.ma58 = true;
    core::setDisplayOptions(options);
    ASSERT_TRUE(load(school::classRunning));
    EXPECT_EQ(grid.CellText(row(school::studentAnh), ColMa), QStringLiteral("24001"));
}

TEST_P(UuTienTest, RowsShowTheTermsGroupAmountNoteAndOwnGroup)
{
    level(school::classRunning, 2, QStringLiteral("DO01"), 300000);  // the class's level wins
    level(school::majorIT, 2, QStringLiteral("DO01"), 999000);
    level(school::majorIT, 2, QStringLiteral("DO02"), 450000);       // no class level: the major's
    discount(school::studentAnh, 2, QStringLiteral("DO01"), u("Giấy xác nhận"));
    discount(kBinh, 2, QStringLiteral("DO02"));
    discount(kDuc, 1, QStringLiteral("DO02"));                       // another term: not shown
    ASSERT_TRUE(load(school::classRunning, 2));

    const int anh = row(school::studentAnh);
    EXPECT_EQ(ticks(anh), QStringLiteral("1,0,0,0,0"));
    EXPECT_EQ(grid.CellValue(anh, amountColumn(grid)), 300000);
    EXPECT_EQ(grid.CellText(anh, noteColumn(grid)), u("Giấy xác nhận"));
    EXPECT_EQ(ticks(row(kBinh)), QStringLiteral("0,0,0,0,1"));
    EXPECT_EQ(grid.CellValue(row(kBinh), amountColumn(grid)), 450000);
    EXPECT_EQ(ticks(row(kDuc)), QStringLiteral(",,,,"));
    EXPECT_EQ(grid.CellText(row(kDuc), amountColumn(grid)), QString());
    // Column 6: the name of the student record's own group, whatever the term holds.
    EXPECT_EQ(grid.CellText(row(school::classRunning + QStringLiteral("04")), ColDoiTuong), u("Con thương binh"));
    EXPECT_EQ(grid.CellText(anh, ColNgaySinh), QStringLiteral("14/03/2006"));
    EXPECT_EQ(grid.CellText(anh, ColNoiSinh), u("Phường Phúc Xá, Quận Ba Đình, Hà Nội"));
    const int total = grid.Rows();
    EXPECT_EQ(grid.CellText(total, ColHoten), u("Tổng cộng"));
    EXPECT_EQ(grid.CellValue(total, amountColumn(grid)), 750000);
    EXPECT_EQ(grid.RowBackColor(total), kTotalRowColor);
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
        const int r = row(e.code);
        ASSERT_GT(r, 0);
        QString group;
        auto single = fees.GetMienGiam(e.code, 2, group);
        ASSERT_TRUE(single.ok());
        EXPECT_EQ(single.value(), e.amount);
        EXPECT_EQ(grid.CellValue(r, amountColumn(grid)), e.amount);
        total += e.amount;
    }
    EXPECT_EQ(grid.CellValue(grid.Rows(), amountColumn(grid)), total);
}

TEST_P(UuTienTest, ATickClearsTheRowsOtherGroupsAndItsAmount)
{
    level(school::classRunning, 1, QStringLiteral("DO01"), 300000);
    discount(school::studentAnh, 1, QStringLiteral("DO01"));
    ASSERT_TRUE(load(school::classRunning));
    const int anh = row(school::studentAnh);
    grid.setCellText(anh, col(QStringLiteral("DO02")), QStringLiteral("1"));
    afterGroupEdit(grid, anh, col(QStringLiteral("DO02")));
    EXPECT_EQ(ticks(anh), QStringLiteral("0,0,0,0,1"));
    EXPECT_EQ(grid.CellText(anh, amountColumn(grid)), QStringLiteral("0"));
    EXPECT_EQ(GetDoiTuongDong(grid, anh), QStringLiteral("DO02"));
    // An edit outside the group columns changes nothing.
    afterGroupEdit(grid, anh, noteColumn(grid));
    EXPECT_EQ(ticks(anh), QStringLiteral("0,0,0,0,1"));
}

TEST_P(UuTienTest, FillDown)
{
    // Rows 1..5: Ánh DO02 (the source), Bình DO01, Đức none, Ý DO03, Ơn DO02.
    discount(school::studentAnh, 1, QStringLiteral("DO02"));
    discount(kBinh, 1, QStringLiteral("DO01"));
    discount(school::classRunning + QStringLiteral("04"), 1, QStringLiteral("DO03"));
    discount(school::studentArchived, 1, QStringLiteral("DO02"));
    ASSERT_TRUE(load(school::classRunning));
    const int do02 = col(QStringLiteral("DO02"));
    const int do03 = col(QStringLiteral("DO03"));
    const QString totalBefore = grid.CellText(grid.Rows(), amountColumn(grid));

    // Outside a group column, or on the total row: refused.
    EXPECT_FALSE(fillDown(grid, 1, ColHoten));
    EXPECT_FALSE(fillDown(grid, 1, amountColumn(grid)));
    EXPECT_FALSE(fillDown(grid, grid.Rows(), do02));

    // A tick copied down: every row below holds that group alone, amount 0; the total row untouched.
    ASSERT_TRUE(fillDown(grid, 1, do02));
    for (int r = 2; r <= 5; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(GetDoiTuongDong(grid, r), QStringLiteral("DO02"));
        EXPECT_EQ(ticks(r), QStringLiteral("0,0,0,0,1"));
        EXPECT_EQ(grid.CellText(r, amountColumn(grid)), QStringLiteral("0"));
    }
    EXPECT_EQ(grid.CellText(grid.Rows(), do02), QString());
    EXPECT_EQ(grid.CellText(grid.Rows(), amountColumn(grid)), totalBefore);

    // A QStringLiteral("0") copied down from Bình's DO03 cell keeps the other groups of the rows below.
    ASSERT_TRUE(load(school::classRunning));
    ASSERT_TRUE(fillDown(grid, 2, do03));
    EXPECT_EQ(grid.CellText(4, do03), QStringLiteral("0"));
    EXPECT_EQ(GetDoiTuongDong(grid, 4), QString());  // Ý: DO03 taken away by the copied QStringLiteral("0")
    EXPECT_EQ(GetDoiTuongDong(grid, 5), QStringLiteral("DO02"));
}

TEST_P(UuTienTest, SaveWritesTickedRowsAndDeletesUntickedOnes)
{
    discount(kBinh, 1, QStringLiteral("DO01"));
    discount(kBinh, 2, QStringLiteral("DO01"));  // another term stays
    ASSERT_TRUE(load(school::classRunning));
    const int anh = row(school::studentAnh);
    grid.setCellText(anh, col(QStringLiteral("DO05")), QStringLiteral("1"));
    grid.setCellText(anh, noteColumn(grid), u("Sổ hộ cận nghèo"));
    grid.setCellText(row(kBinh), col(QStringLiteral("DO01")), QStringLiteral("0"));
    ASSERT_TRUE(SaveMienGiam(db(), grid, 1, school::staffCashier, stamps).ok());

    EXPECT_EQ(storedGroup(school::studentAnh, 1), QStringLiteral("DO05"));
    EXPECT_EQ(text(QStringLiteral("SELECT Ghichu FROM udemiengiam WHERE mahs = :m AND HocKy = 1"),
                   {{QStringLiteral(":m"), school::studentAnh}}),
              u("Sổ hộ cận nghèo"));
    EXPECT_EQ(storedGroup(kBinh, 1), QStringLiteral("-"));
    EXPECT_EQ(storedGroup(kBinh, 2), QStringLiteral("DO01"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udemiengiam WHERE mahs = 'xxx'")), 0);

    // Saving again updates the one row of the term.
    grid.setCellText(anh, col(QStringLiteral("DO05")), QStringLiteral("0"));
    grid.setCellText(anh, col(QStringLiteral("DO04")), QStringLiteral("1"));
    ASSERT_TRUE(SaveMienGiam(db(), grid, 1, school::staffCashier, stamps).ok());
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
    grid::SheetModel other;
    TermStamps otherStamps;
    {
        auto groups = loadGroups(db());
        ASSERT_TRUE(groups.ok());
        SetupGrid(other, groups.value());
        LoadArgs args;
        args.unitCode = school::classRunning;
        args.term = 1;
        args.editRight = true;
        ASSERT_TRUE(LoadHoSo(db(), other, args, &otherStamps).ok());
    }
    // The other list takes Bình's group away and gives Đức one.
    other.setCellText(other.FindRow(kBinh), col(QStringLiteral("DO01")), QStringLiteral("0"));
    other.setCellText(other.FindRow(kDuc), col(QStringLiteral("DO02")), QStringLiteral("1"));
    ASSERT_TRUE(SaveMienGiam(db(), other, 1, school::staffAdmin, otherStamps).ok());

    const QString tail = u(" sau khi máy này đọc dữ liệu, nên chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình.");
    const QString ducChanged = u("Miễn giảm học kỳ 1 của Lê Hoàng Đức đã được Quản Trị Viên (2010001) sửa lúc 08:15:00 "
                                 "07/10/2024");
    struct Case
    {
        QString code;
        const char *column;
        const char *value;
        QString refusal;
    } cases[] = {
        // Đức had no row when read and has one now: neither the absence of a group nor a group is written over it.
        {kDuc, "GhiChu", "Không thuộc diện", ducChanged},
        {kDuc, "DO04", "1", ducChanged},
        // Bình's row went since: a changed note is refused (his row comes before Đức's).
        {kBinh, "GhiChu", "Có giấy xác nhận", u("Miễn giảm học kỳ 1 của Trần Văn Bình đã bị xoá trên máy khác")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        const int column = qstrcmp(c.column, "GhiChu") == 0 ? noteColumn(grid) : col(QString::fromLatin1(c.column));
        grid.setCellText(row(c.code), column, u(c.value));
        const core::Status refused = SaveMienGiam(db(), grid, 1, school::staffCashier, stamps);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
        EXPECT_EQ(refused.error().message, c.refusal + tail);
        EXPECT_TRUE(grid.RowChanged(row(c.code)));
    }
    EXPECT_EQ(storedGroup(kBinh, 1), QStringLiteral("-"));
    EXPECT_EQ(storedGroup(kDuc, 1), QStringLiteral("DO02"));

    // Read again, this list's change of Ánh is kept beside the other list's for Đức; its next save goes too.
    ASSERT_TRUE(load(school::classRunning));
    grid.setCellText(row(school::studentAnh), col(QStringLiteral("DO03")), QStringLiteral("1"));
    ASSERT_TRUE(SaveMienGiam(db(), grid, 1, school::staffCashier, stamps).ok());
    grid.setCellText(row(school::studentAnh), noteColumn(grid), u("Sổ chính sách"));
    ASSERT_TRUE(SaveMienGiam(db(), grid, 1, school::staffCashier, stamps).ok());
    EXPECT_EQ(storedGroup(school::studentAnh, 1), QStringLiteral("DO03"));
    EXPECT_EQ(storedGroup(kDuc, 1), QStringLiteral("DO02"));
    EXPECT_FALSE(grid.RowChanged(row(school::studentAnh)));
}

TEST_P(UuTienTest, AFailedSaveWritesNothing)
{
    ASSERT_TRUE(load(school::classRunning));
    grid.setCellText(row(school::studentAnh), col(QStringLiteral("DO01")), QStringLiteral("1"));
    // One row per term at most: the second student's row fails after the first one was written.
    run(QStringLiteral("DROP INDEX udemiengiam_key"));
    run(QStringLiteral("CREATE UNIQUE INDEX udemiengiam_one ON udemiengiam (HocKy)"));
    grid.setCellText(row(kBinh), col(QStringLiteral("DO02")), QStringLiteral("1"));
    EXPECT_FALSE(SaveMienGiam(db(), grid, 1, school::staffCashier, stamps).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udemiengiam")), 0);
    EXPECT_EQ(GetDoiTuongDong(grid, row(school::studentAnh)), QStringLiteral("DO01"));
}

TEST_P(UuTienTest, PreviousTermsGroups)
{
    discount(school::studentAnh, 1, QStringLiteral("DO02"));
    discount(kBinh, 2, QStringLiteral("DO01"), u("Tự nhập"));  // no row in term 1: deleted from term 2
    discount(kDuc, 2, QStringLiteral("DO01"), u("Tự nhập"));
    discount(kDuc, 1, QStringLiteral("DO03"));
    ASSERT_TRUE(load(school::classRunning, 2));

    // Term 1: nothing happens.
    ASSERT_TRUE(ChuyenKyTruoc(db(), grid, 1).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udemiengiam")), 4);

    ASSERT_TRUE(ChuyenKyTruoc(db(), grid, 2).ok());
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

TEST_P(UuTienTest, TheTotalRowNeverGoesIntoTheBasket)
{
    ASSERT_TRUE(load(school::classRunning));
    grid.setRowChecked(row(kBinh), true);
    grid.setRowChecked(grid.Rows(), true);
    EXPECT_EQ(basketCodes(grid, false), QStringList({kBinh}));
    const QStringList all = basketCodes(grid, true);
    EXPECT_EQ(all.size(), 5);
    EXPECT_FALSE(all.contains(kTotalRowKey));
}

RECORDS_INSTANTIATE(UuTienTest);

} // namespace
} // namespace records_test
