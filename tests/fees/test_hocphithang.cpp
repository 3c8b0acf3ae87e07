// The monthly charge sheet's rules: columns, loading, the change table, saving and the month lock.

#include <functional>

#include <QDateTime>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/database.h"
#include "core/numberformat.h"
#include "core/recordfilter.h"
#include "fees/monthlock.h"
#include "fees/schooldays.h"
#include "tests/fees/hpthangtest.h"

using namespace hpthang_test;

namespace {

class ChargeSheet : public HPThangTest
{
};

TEST_P(ChargeSheet, ColumnsFollowTheCatalogue)
{
    const fees::HPThangColumns &c = hp->columns();
    EXPECT_EQ(grid.ColumnKey(c.firstFee), QStringLiteral("TO01"));
    EXPECT_EQ(grid.ColumnKey(c.lastFee), QStringLiteral("TO19"));
    EXPECT_EQ(c.toan, col("TOAN"));
    EXPECT_EQ(c.total, c.lastFee + 1);
    EXPECT_EQ(c.note, grid.Columns());
    EXPECT_EQ(grid.ColumnTag(col("TO11")), QStringLiteral("NT1"));
    EXPECT_EQ(grid.ColumnTag(col("TO01")), QStringLiteral("NT"));
    EXPECT_EQ(grid.ColumnBackColor(col("TO03")), fees::kHPThangNotCarriedColor);   // an = 1
    EXPECT_EQ(grid.ColumnBackColor(col("TOAN")), fees::kHPThangToanColor);
    EXPECT_EQ(grid.ColumnHeader(c.total), u("Tổng tiền Phải nộp (Tháng 9)"));
}

TEST_P(ChargeSheet, LoadShowsStudentsChargesNotesAndTotalRow)
{
    charge(student("02"), 9, 2024, QStringLiteral("TO01"), 1500000);
    charge(student("02"), 9, 2024, QStringLiteral("TO11"), 300000.5);
    charge(student("02"), 9, 2024, QStringLiteral("GhiChu"), 0, u("Nộp chậm"));
    charge(student("03"), 9, 2024, QStringLiteral("TO01"), 1000000);
    charge(student("03"), 8, 2024, QStringLiteral("TO12"), 777);   // another month
    const struct
    {
        const char *name;
        QString node;
        QString one;
        int rows;
        QString column2;
    } cases[] = {
        {"class", school::classRunning, {}, 5, QStringLiteral("24001")},
        {"block", school::majorIT, {}, 6, u("CNTT K24A")},
        {"one student", school::classRunning, student("01"), 1, u("CNTT K24A")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(load(c.node, 9, 2024, c.one));
        ASSERT_EQ(hp->studentRows(), c.rows);
        ASSERT_EQ(grid.Rows(), c.rows + 1);
        EXPECT_EQ(grid.CellText(1, 2), c.column2);
        EXPECT_EQ(grid.RowKey(grid.Rows()), QStringLiteral("xxx"));
        EXPECT_EQ(grid.CellText(grid.Rows(), 3), u("Tổng cộng"));
        EXPECT_EQ(grid.RowBackColor(grid.Rows()), fees::kHPThangTotalRowColor);
        EXPECT_EQ(grid.Caption(), u("Nút ") + c.node);
        EXPECT_FALSE(hp->hasChanges());
        for (int r = 1; r <= grid.Rows(); ++r)
            EXPECT_FALSE(grid.RowChanged(r)) << r;
    }
    ASSERT_TRUE(load(school::classRunning));
    const int total = hp->columns().total;
    const int binh = row(student("02"));
    EXPECT_EQ(grid.CellText(binh, col("Noitru")), QStringLiteral("1"));
    EXPECT_EQ(grid.CellValue(binh, col("TO11")), 300000.5);
    EXPECT_EQ(grid.CellValue(binh, total), 1800000.5);   // never rounded
    EXPECT_EQ(grid.CellText(binh, hp->columns().note), u("Nộp chậm"));
    EXPECT_EQ(grid.CellText(row(student("03")), col("TO12")), QString());
    EXPECT_EQ(grid.CellValue(row(student("01")), total), 0);
    // The total row: bus users counted, the amounts summed.
    EXPECT_EQ(grid.CellValue(grid.Rows(), col("ThueXe")), 1);
    EXPECT_EQ(grid.CellValue(grid.Rows(), col("TO01")), 2500000);
    EXPECT_EQ(grid.CellValue(grid.Rows(), total), 2800000.5);
    EXPECT_EQ(hp->soNgay(), 21);
}

TEST_P(ChargeSheet, StatusFilterOfTheRecordListsNarrowsTheStudents)
{
    core::StatusChecks status;
    status.items = {{QStringLiteral("HT"), true}};
    const core::RecordCondition condition = core::GetDieuKienHoSoSV(db().dialect(), status, QString());
    ASSERT_FALSE(condition.sql.isEmpty());
    fees::HPThangRequest request;
    request.node = school::classRunning;
    request.thang = 9;
    request.nam = 2024;
    request.condition = condition.sql;
    request.conditionParams = condition.params;
    auto loaded = hp->LoadHocPhiThang(request);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    EXPECT_EQ(hp->studentRows(), 4);   // the archived student is left out
    EXPECT_EQ(row(school::studentArchived), 0);
}

TEST_P(ChargeSheet, ShortNodeOrMissingMonthLoadsNothing)
{
    ASSERT_TRUE(load(school::classRunning));
    const int rows = grid.Rows();
    EXPECT_FALSE(load(school::unitIT));
    EXPECT_EQ(grid.Caption(), u("Chọn Ngành/Lớp"));
    EXPECT_FALSE(load(school::classRunning, 0, 2024));
    EXPECT_EQ(grid.Rows(), rows);
    EXPECT_EQ(hp->loadedMonth(), 9);
}

TEST_P(ChargeSheet, RatesComeFromTheBlockLevelsOfTheMonthAndAreClearedEachLoad)
{
    level(school::majorAccounting, 2024, 9, QStringLiteral("TO01"), 1200000);
    level(school::majorIT, 2024, 10, QStringLiteral("TO01"), 1600000);
    const struct
    {
        const char *name;
        QString node;
        int month;
        int year;
        QString to01;
        QString to11;
    } cases[] = {
        {"class reads its block", school::classRunning, 9, 2024, QStringLiteral("1500000"), QStringLiteral("300000")},
        {"other month: TO11 has no level", school::classRunning, 10, 2024, QStringLiteral("1600000"), QString()},
        {"block", school::majorIT, 9, 2024, QStringLiteral("1500000"), QStringLiteral("300000")},
        {"other block", school::majorAccounting, 9, 2024, QStringLiteral("1200000"), QString()},
        {"other year", school::majorIT, 9, 2025, QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(load(c.node, c.month, c.year));
        EXPECT_EQ(grid.ColumnKind(col("TO01")), c.to01);
        EXPECT_EQ(grid.ColumnKind(col("TO11")), c.to11);
        EXPECT_EQ(grid.ColumnKind(col("TO02")), QString());
        EXPECT_EQ(grid.ColumnHeader(hp->columns().total),
                  u("Tổng tiền Phải nộp (Tháng ") + QString::number(c.month) + QStringLiteral(")"));
    }
}

TEST_P(ChargeSheet, EditRecomputesRowAndColumnTotals)
{
    ASSERT_TRUE(load(school::classRunning));
    type(student("01"), "TO01", QStringLiteral("1000"));
    type(student("01"), "TO19", QStringLiteral("250.5"));
    type(student("04"), "TO01", QStringLiteral("3000"));
    const int total = hp->columns().total;
    EXPECT_EQ(grid.CellValue(row(student("01")), total), 1250.5);
    EXPECT_EQ(grid.CellValue(grid.Rows(), col("TO01")), 4000);
    EXPECT_EQ(grid.CellValue(grid.Rows(), total), 4250.5);
    EXPECT_TRUE(hp->isMarked(row(student("01")), col("TO01")));
    EXPECT_TRUE(grid.RowChanged(row(student("01"))));
    EXPECT_TRUE(hp->hasChanges());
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
    // A value written without the edit is not marked and not saved.
    grid.setCellText(row(student("04")), col("TO01"), QStringLiteral("999"));
    // Whatever is typed into the total row is never saved.
    grid.setCellText(grid.Rows(), col("TO12"), QStringLiteral("5"));
    hp->AfterEdit(grid.Rows(), col("TO12"));

    ASSERT_TRUE(hp->SaveHocPhiThang(QStringLiteral("20"), school::staffAdmin).ok());
    EXPECT_EQ(stored(student("01"), 9, 2024, QStringLiteral("TO01")), 1400000.5);
    EXPECT_EQ(stored(student("01"), 9, 2024, QStringLiteral("TO19")), -1);
    EXPECT_EQ(stored(student("02"), 9, 2024, QStringLiteral("GhiChu")), -1);
    EXPECT_EQ(stored(student("03"), 9, 2024, QStringLiteral("GhiChu")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT GhiChu FROM udeHocPhiThang WHERE MaHS = :m AND Loai = 'GhiChu'"),
                   {{QStringLiteral(":m"), student("03")}}),
              u("Miễn xe"));
    EXPECT_EQ(stored(student("03"), 9, 2024, QStringLiteral("TO02")), -1);
    EXPECT_EQ(stored(student("04"), 9, 2024, QStringLiteral("TO01")), -1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhiThang WHERE MaHS = 'xxx'")), 0);
    EXPECT_EQ(rowsOf(9, 2024), 2);
    EXPECT_EQ(fees::GetSoNgayHoc(db(), 9, 2024).value(), 20);
    EXPECT_FALSE(hp->hasChanges());
    EXPECT_FALSE(grid.RowChanged(row(student("01"))));

    // Saved again without edits, nothing moves; an edit afterwards updates the one row.
    type(student("01"), "TO01", QStringLiteral("1"));
    ASSERT_TRUE(hp->SaveHocPhiThang(QStringLiteral("20"), school::staffAdmin).ok());
    EXPECT_EQ(stored(student("01"), 9, 2024, QStringLiteral("TO01")), 1);
    EXPECT_EQ(rowsOf(9, 2024), 2);
}

// Two workstations with one class's month loaded: cells each changed alone are both kept, also in one student's
// row; a cell both changed is the first save's, and the second save is refused whole, naming the charge, who
// and when. Read again, the second workstation saves.
TEST_P(ChargeSheet, OfTwoSavesOverOneMonthTheSecondIsRefusedWhereTheFirstChangedACell)
{
    const core::ClockOverride clock(QDateTime(QDate(2024, 9, 20), QTime(14, 2, 9)), core::ClockMode::Stands);
    charge(student("01"), 9, 2024, QStringLiteral("TO01"), 1500000);
    charge(student("02"), 9, 2024, QStringLiteral("TO01"), 1500000);
    charge(student("02"), 9, 2024, QStringLiteral("TO11"), 300000);
    charge(student("02"), 9, 2024, QStringLiteral("GhiChu"), 0, u("Nộp chậm"));
    grid::SheetModel otherGrid;
    fees::HocPhiThang other(db(), otherGrid);
    ASSERT_TRUE(other.InitGrid(9).ok());
    auto loadBoth = [&] {
        ASSERT_TRUE(load(school::classRunning));
        fees::HPThangRequest request;
        request.node = school::classRunning;
        request.thang = 9;
        request.nam = 2024;
        request.editable = true;
        auto loaded = other.LoadHocPhiThang(request);
        ASSERT_TRUE(loaded.ok() && loaded.value());
    };
    auto typeOther = [&](const QString &mahs, const char *key, const QString &text) {
        const int r = otherGrid.FindRow(mahs);
        const int c = otherGrid.ColumnIndex(QString::fromLatin1(key));
        ASSERT_TRUE(otherGrid.UserEdit(r, c, text));
        other.AfterEdit(r, c);
    };
    auto note = [this](const QString &mahs) {
        return text(QStringLiteral("SELECT GhiChu FROM udeHocPhiThang WHERE MaHS = :m AND Loai = 'GhiChu'"),
                    {{QStringLiteral(":m"), mahs}});
    };

    loadBoth();
    type(student("02"), "TO01", QStringLiteral("1400000"));
    type(student("01"), "TO19", QStringLiteral("50000"));
    typeOther(student("02"), "TO11", QStringLiteral("0"));
    typeOther(student("02"), "GhiChu", u("Đã hẹn nộp"));
    typeOther(student("01"), "TO01", QStringLiteral("1450000"));
    ASSERT_TRUE(hp->SaveHocPhiThang(QStringLiteral("20"), school::staffCashier).ok());
    const core::Status both = other.SaveHocPhiThang(QStringLiteral("20"), school::staffAdmin);
    ASSERT_TRUE(both.ok()) << both.error().message.toStdString();
    EXPECT_EQ(stored(student("02"), 9, 2024, QStringLiteral("TO01")), 1400000);
    EXPECT_EQ(stored(student("02"), 9, 2024, QStringLiteral("TO11")), -1);
    EXPECT_EQ(note(student("02")), u("Đã hẹn nộp"));
    EXPECT_EQ(stored(student("01"), 9, 2024, QStringLiteral("TO01")), 1450000);
    EXPECT_EQ(stored(student("01"), 9, 2024, QStringLiteral("TO19")), 50000);

    // Each side saves again over what it stored itself.
    type(student("02"), "TO01", QStringLiteral("1300000"));
    ASSERT_TRUE(hp->SaveHocPhiThang(QStringLiteral("20"), school::staffCashier).ok());
    typeOther(student("02"), "GhiChu", u("Đã hẹn nộp ngày 25"));
    ASSERT_TRUE(other.SaveHocPhiThang(QStringLiteral("20"), school::staffAdmin).ok());

    const QString who = u(" đã được Lý Thị Thu (2010002) sửa lúc 14:02:09 20/09/2024 sau khi máy này đọc dữ liệu, nên"
                          " chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình.");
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
        loadBoth();
        typeOther(student("01"), "TO02", QStringLiteral("600000"));   // refused with the rest of its save
        type(c.mahs, c.key, c.first);
        typeOther(c.mahs, c.key, c.second);
        ASSERT_TRUE(hp->SaveHocPhiThang(QStringLiteral("20"), school::staffCashier).ok());
        const qlonglong rows = rowsOf(9, 2024);
        const core::Status refused = other.SaveHocPhiThang(QStringLiteral("21"), school::staffAdmin);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
        EXPECT_EQ(refused.error().message, c.message);
        EXPECT_EQ(stored(student("01"), 9, 2024, QStringLiteral("TO02")), -1);
        EXPECT_EQ(rowsOf(9, 2024), rows);
        EXPECT_EQ(fees::GetSoNgayHoc(db(), 9, 2024).value(), 20);
        EXPECT_TRUE(other.hasChanges());
        EXPECT_EQ(otherGrid.CellText(otherGrid.FindRow(c.mahs), otherGrid.ColumnIndex(QString::fromLatin1(c.key))),
                  c.second);
    }
}

// A note is typed text: one with a character no field holds is refused before anything is written.
TEST_P(ChargeSheet, ANoteWithACharacterNoFieldHoldsIsRefused)
{
    ASSERT_TRUE(load(school::classRunning));
    type(student("01"), "TO01", QStringLiteral("100"));
    type(student("02"), "GhiChu", u("Nộp") + QChar(0) + u("chậm"));
    const core::Status saved = hp->SaveHocPhiThang(QStringLiteral("20"), school::staffAdmin);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().message, u("Thông tin <<Ghi chú>> tại dòng: 2 có ký tự không hợp lệ (U+0000)."));
    EXPECT_EQ(rowsOf(9, 2024), 0);
    EXPECT_TRUE(hp->hasChanges());
    // Line breaks belong to a note.
    type(student("02"), "GhiChu", u("Nộp chậm\nhẹn tuần sau"));
    ASSERT_TRUE(hp->SaveHocPhiThang(QStringLiteral("20"), school::staffAdmin).ok());
    EXPECT_EQ(rowsOf(9, 2024), 2);
}

TEST_P(ChargeSheet, SchoolDaysAreSavedAsAWholeNumberHalvesToEven)
{
    ASSERT_TRUE(load(school::classRunning));
    const struct
    {
        const char *box;
        int stored;   // 0 records no figure: the weekdays then
    } cases[] = {{"18", 18}, {"20.5", 20}, {"21.5", 22}, {" 1 9 ", 19}, {"", 0}, {"abc", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        ASSERT_TRUE(hp->SaveHocPhiThang(QString::fromUtf8(c.box), school::staffAdmin).ok());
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
    const core::Status saved = hp->SaveHocPhiThang(QStringLiteral("17"), school::staffAdmin);
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(rowsOf(9, 2024), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeSoNgay")), 0);
    EXPECT_TRUE(hp->isMarked(row(student("01")), col("TO01")));
    EXPECT_TRUE(hp->hasChanges());
}

TEST_P(ChargeSheet, LockedMonthLoadsReadOnlyAndRed)
{
    ASSERT_TRUE(fees::setMonthLocked(db(), 9, 2024, true).ok());
    ASSERT_TRUE(load(school::classRunning));
    EXPECT_TRUE(hp->locked());
    EXPECT_FALSE(grid.Editable());
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(grid.ColumnForeColor(c), fees::kHPThangLockedColor) << c;
    ASSERT_TRUE(load(school::classRunning, 10, 2024));
    EXPECT_FALSE(hp->locked());
    EXPECT_TRUE(grid.Editable());
    EXPECT_EQ(grid.ColumnForeColor(1), 0);
    // Open, but the user lacks bit 2.
    ASSERT_TRUE(load(school::classRunning, 10, 2024, {}, false));
    EXPECT_FALSE(grid.Editable());
}

TEST_P(ChargeSheet, EveryWriterRefusesALockedMonth)
{
    charge(student("02"), 8, 2024, QStringLiteral("TO01"), 5);
    charge(student("02"), 9, 2024, QStringLiteral("TO01"), 7);
    ASSERT_TRUE(load(school::classRunning));
    // Typed before another workstation locks the month.
    type(student("01"), "TO01", QStringLiteral("100"));
    ASSERT_TRUE(fees::setMonthLocked(db(), 9, 2024, true).ok());
    const struct
    {
        const char *name;
        std::function<core::Status()> run;
    } cases[] = {
        {"save", [&] { return hp->SaveHocPhiThang(QStringLiteral("20"), school::staffAdmin); }},
        {"rate of a column", [&] { return hp->LayDinhMuc(col("TO01")); }},
        {"rates of all columns", [&] { return hp->LayDinhMuc(0); }},
        {"daily rate", [&] { return hp->TinhTien(QStringLiteral("20")); }},
        {"carry-over", [&] { return hp->ChuyenMucThu(school::staffAdmin); }},
        {"delete", [&] { return hp->XoaHocPhiThang(); }},
        {"copy down", [&] { return hp->CopyDown(1, col("TO01")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const core::Status refused = c.run();
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().message, u("Học phí tháng 9/2024 đã khóa."));
        EXPECT_EQ(stored(student("02"), 9, 2024, QStringLiteral("TO01")), 7);
        EXPECT_EQ(rowsOf(9, 2024), 1);
        EXPECT_EQ(grid.CellText(row(student("02")), col("TO01")), QStringLiteral("7"));
        EXPECT_EQ(grid.CellText(row(student("03")), col("TO01")), QString());
        EXPECT_EQ(grid.CellText(row(student("02")), col("TOAN")), QString());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeSoNgay")), 0);
}

TEST_P(ChargeSheet, NoticeStudentsAreTickedRowsAboveZeroElseTheCurrentRowWhenNoneIsTicked)
{
    charge(student("01"), 9, 2024, QStringLiteral("TO01"), 100);
    charge(student("03"), 9, 2024, QStringLiteral("TO01"), 300);
    ASSERT_TRUE(load(school::classRunning));
    EXPECT_EQ(hp->allNoticeStudents(), QStringList({student("01"), student("03")}));
    EXPECT_EQ(hp->noticeStudents(row(student("04"))), QStringList({student("04")}));
    EXPECT_EQ(hp->noticeStudents(grid.Rows()), QStringList());   // the total row is no student
    grid.setRowChecked(row(student("03")), true);
    grid.setRowChecked(row(student("04")), true);   // total 0: left out
    EXPECT_EQ(hp->noticeStudents(row(student("01"))), QStringList({student("03")}));
    // Ticked rows that all owe nothing name nobody, not the current row's student.
    grid.setRowChecked(row(student("03")), false);
    EXPECT_EQ(hp->noticeStudents(row(student("01"))), QStringList());
}

TAMIVO_INSTANTIATE_ENGINES(ChargeSheet);

} // namespace
