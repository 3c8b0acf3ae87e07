// The monthly services sheet: columns and prices per kind, loading, the immediate write of a cell, the shared
// note and the delete tool.

#include <QDateTime>

#include <gtest/gtest.h>

#include "core/activitylog.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/numberformat.h"
#include "fees/dichvuthang.h"
#include "fees/monthlock.h"
#include "tests/fees/servicefixture.h"
#include "tests/shell/failtrigger.h"

using namespace testing_support;
using namespace fees::dichvu;
namespace school = testing_support::school;

namespace {

class ServiceSheet : public ServiceTest
{
};

TEST_P(ServiceSheet, PriceRowTakesTrongsoForBusAndMealsAndTheSalePriceForUniforms)
{
    struct Case
    {
        const char *kind;
        QStringList columns;
        QList<double> prices;
    };
    const Case cases[] = {
        {"TX", {QStringLiteral("TX01"), QStringLiteral("TX02")}, {200000, 150000}},
        // AN01 has MaDN 99 999 too: the meal sheet still prices it by trongso.
        {"AN", {QStringLiteral("AN01")}, {25000}},
        // VU01/VU02 have trongso 80 000 / 90 000: the uniform sheet prices them by MaDN.
        {"VU", {QStringLiteral("VU01"), QStringLiteral("VU02")}, {100000, 120000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        grid::SheetModel g;
        const auto outcome = load(g, QString::fromLatin1(c.kind), school::classRunning, 9, 2024);
        ASSERT_TRUE(outcome.loaded);
        EXPECT_FALSE(outcome.locked);
        ASSERT_EQ(fees::totalColumn(g), ColFirstItem + c.columns.size());
        EXPECT_EQ(fees::noteColumn(g), fees::totalColumn(g) + 1);
        EXPECT_EQ(g.ColumnKey(fees::noteColumn(g)), QStringLiteral("GhiChu"));
        EXPECT_EQ(g.CellText(kPriceRow, ColHoten), u("Gía bán"));
        EXPECT_EQ(g.RowBackColor(kPriceRow), kPriceRowColor);
        for (int i = 0; i < c.columns.size(); ++i) {
            EXPECT_EQ(g.ColumnKey(ColFirstItem + i), c.columns.at(i));
            EXPECT_DOUBLE_EQ(g.CellValue(kPriceRow, ColFirstItem + i), c.prices.at(i));
        }
        // Price row, five students of the class, total row.
        ASSERT_EQ(g.Rows(), 7);
        EXPECT_EQ(g.RowKey(7), QStringLiteral("xxx"));
        EXPECT_EQ(g.CellText(7, ColHoten), u("Tổng cộng"));
        EXPECT_EQ(fees::lastStudentRow(g), 6);
    }
}

TEST_P(ServiceSheet, LoadShowsQuantitiesTotalsAndTheSharedNote)
{
    service(studentBinh, 9, 2024, QStringLiteral("TX01"), 1.5);
    service(studentBinh, 9, 2024, QStringLiteral("TX02"), 2);
    service(studentDuc, 9, 2024, QStringLiteral("TX01"), 1);
    // Other kinds, months and years stay off the bus sheet of 9/2024.
    service(studentDuc, 9, 2024, QStringLiteral("AN01"), 20);
    service(studentDuc, 10, 2024, QStringLiteral("TX01"), 7);
    service(studentDuc, 9, 2023, QStringLiteral("TX01"), 7);
    // The note row written by the meal sheet is the bus sheet's note too.
    service(studentBinh, 9, 2024, QStringLiteral("GhiChu"), 0, u("Đi muộn"));

    grid::SheetModel g;
    ASSERT_TRUE(load(g, kKindBus, school::classRunning, 9, 2024).loaded);
    const int binh = g.FindRow(studentBinh);
    const int duc = g.FindRow(studentDuc);
    ASSERT_GT(binh, 1);
    ASSERT_GT(duc, 1);
    const int total = fees::totalColumn(g);
    EXPECT_EQ(g.CellFormattedText(binh, ColFirstItem), QStringLiteral("1.5"));
    // 1.5 x 200 000 + 2 x 150 000, unrounded.
    EXPECT_DOUBLE_EQ(g.CellValue(binh, total), 600000);
    EXPECT_DOUBLE_EQ(g.CellValue(duc, total), 200000);
    EXPECT_EQ(g.CellText(binh, fees::noteColumn(g)), u("Đi muộn"));
    EXPECT_EQ(g.CellText(duc, fees::noteColumn(g)), QString());
    // A class shows student numbers; the row of a student without quantities totals 0.
    EXPECT_EQ(g.CellText(binh, ColMa), QStringLiteral("24002"));
    EXPECT_DOUBLE_EQ(g.CellValue(g.FindRow(school::studentAnh), total), 0);

    // The total row sums the students only (never the price row); ThueXe counts the bus users.
    const int sum = g.Rows();
    EXPECT_DOUBLE_EQ(g.CellValue(sum, ColFirstItem), 2.5);
    EXPECT_DOUBLE_EQ(g.CellValue(sum, ColFirstItem + 1), 2);
    EXPECT_DOUBLE_EQ(g.CellValue(sum, total), 800000);
    EXPECT_DOUBLE_EQ(g.CellValue(sum, ColThueXe), 1);
    for (int r = 1; r <= g.Rows(); ++r)
        EXPECT_FALSE(g.RowChanged(r)) << r;

    // A block shows class names; one student loaded alone shows the class name as well.
    grid::SheetModel block;
    ASSERT_TRUE(load(block, kKindBus, school::majorIT, 9, 2024).loaded);
    EXPECT_EQ(block.Rows(), 1 + 6 + 1);
    EXPECT_EQ(block.CellText(block.FindRow(studentBao), ColMa), u("CNTT K24B"));
    grid::SheetModel one;
    ASSERT_TRUE(load(one, kKindBus, school::classRunning, 9, 2024, studentBinh).loaded);
    ASSERT_EQ(one.Rows(), 3);
    EXPECT_EQ(one.CellText(2, ColMa), u("CNTT K24A"));
    EXPECT_DOUBLE_EQ(one.CellValue(3, fees::totalColumn(one)), 600000);
}

TEST_P(ServiceSheet, NodesThatAreNotABlockOrClassAndMissingMonthsLoadNothing)
{
    grid::SheetModel g;
    auto items = fees::loadServiceItems(db(), kKindBus);
    ASSERT_TRUE(items.ok());
    fees::InitGrid(g, items.value());
    struct Case
    {
        QString node;
        int thang;
        int nam;
    };
    const Case cases[] = {{school::unitIT, 9, 2024}, {QString(), 9, 2024}, {school::classRunning, 0, 2024},
                          {school::classRunning, 9, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.node.toStdString() + " " + std::to_string(c.thang) + "/" + std::to_string(c.nam));
        fees::DichVuLoadArgs args;
        args.nodeCode = c.node;
        args.thang = c.thang;
        args.nam = c.nam;
        auto loaded = fees::LoadDichVuThang(db(), g, args);
        ASSERT_TRUE(loaded.ok());
        EXPECT_FALSE(loaded.value().loaded);
        EXPECT_EQ(g.Rows(), 0);
    }
    EXPECT_EQ(g.Caption(), u("Chọn Ngành/Lớp"));
}

TEST_P(ServiceSheet, EachEditIsWrittenAtOnce)
{
    grid::SheetModel g;
    ASSERT_TRUE(load(g, kKindBus, school::classRunning, 9, 2024).loaded);
    const int binh = g.FindRow(studentBinh);
    const int note = fees::noteColumn(g);

    struct Case
    {
        const char *name;
        int col;
        QString text;
        double stored;      // SoLuong of the row, -1 none
        const char *loai;
    };
    const Case cases[] = {
        {"new quantity adds the row with the price", ColFirstItem, QStringLiteral("1.5"), 1.5, "TX01"},
        {"a changed quantity updates it", ColFirstItem, QStringLiteral("3"), 3, "TX01"},
        {"0 stays a row", ColFirstItem, QStringLiteral("0"), 0, "TX01"},
        // The note cell writes the note row; its number is no quantity.
        {"a note is stored with SoLuong 0", note, QStringLiteral("12 suất"), 0, "GhiChu"},
        {"an emptied note goes", note, QString(), -1, "GhiChu"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(g.UserEdit(binh, c.col, c.text));
        fees::updateTotals(g, binh, c.col);
        const core::Status written = fees::LuuO(db(), g, {{binh, c.col}}, 9, 2024, stamps, school::staffAdmin);
        ASSERT_TRUE(written.ok()) << written.error().message.toStdString();
        EXPECT_DOUBLE_EQ(soLuong(studentBinh, 9, 2024, QString::fromLatin1(c.loai)), c.stored);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang WHERE Loai = 'TX01'")), 1);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT DonGia FROM kivThueXeThang WHERE Loai = 'TX01'"))
                         .value()
                         .toDouble(),
                     200000);

    ASSERT_TRUE(g.UserEdit(binh, note, u("Nghỉ ốm")));
    ASSERT_TRUE(fees::LuuO(db(), g, {{binh, note}}, 9, 2024, stamps, school::staffAdmin).ok());
    EXPECT_EQ(text(QStringLiteral("SELECT GhiChu FROM kivThueXeThang WHERE Loai = 'GhiChu'")), u("Nghỉ ốm"));

    // Price row, total row and the read-only columns are never written.
    const int before = int(count(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang")));
    ASSERT_TRUE(fees::LuuO(db(), g, {{kPriceRow, ColFirstItem}, {g.Rows(), ColFirstItem}, {binh, ColNoitru},
                                     {binh, fees::totalColumn(g)}},
                           9, 2024, stamps, school::staffAdmin)
                    .ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang")), before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang WHERE MaHS = 'xxx' OR MaHS = ''")), 0);
}

TEST_P(ServiceSheet, AnEditsLogLineIsWrittenWithItAndAnEditWhoseLineCannotBeWrittenIsNotDone)
{
    grid::SheetModel g;
    ASSERT_TRUE(load(g, kKindBus, school::classRunning, 9, 2024).loaded);
    const int binh = g.FindRow(studentBinh);
    core::ActivityLog log(db());
    ASSERT_TRUE(shell_test::addFailingTrigger(db(), QStringLiteral("udeGiamSat"), QStringLiteral("INSERT"),
                                              QStringLiteral("NEW.NoiDung LIKE 'Luu:%'"))
                    .ok());
    ASSERT_TRUE(g.UserEdit(binh, ColFirstItem, QStringLiteral("4")));
    fees::updateTotals(g, binh, ColFirstItem);
    const fees::SheetLogLine line {&log, u("Luu: Quản lý xe đưa rước -> Bình")};
    EXPECT_FALSE(fees::LuuO(db(), g, {{binh, ColFirstItem}}, 9, 2024, stamps, school::staffAdmin, line).ok());
    EXPECT_DOUBLE_EQ(soLuong(studentBinh, 9, 2024, QStringLiteral("TX01")), -1);

    ASSERT_TRUE(db().exec(db().engine() == core::Engine::Sqlite
                              ? QStringLiteral("DROP TRIGGER fail_udegiamsat_insert")
                              : QStringLiteral("DROP TRIGGER fail_udegiamsat_insert ON udeGiamSat"))
                    .ok());
    const core::Status written = fees::LuuO(db(), g, {{binh, ColFirstItem}}, 9, 2024, stamps, school::staffAdmin, line);
    ASSERT_TRUE(written.ok()) << written.error().message.toStdString();
    EXPECT_DOUBLE_EQ(soLuong(studentBinh, 9, 2024, QStringLiteral("TX01")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat WHERE NoiDung = :l"), {{QStringLiteral(":l"), line.text}}),
              1);
}

// Two workstations with one class's month of a service loaded: each edit is written at once while its row is as
// the sheet read it. Cells each changed alone are both kept; an edit of a cell the other side wrote since is
// refused, naming the cell, who and when; a sheet writes its own cell again, and read again the refused side
// writes.
TEST_P(ServiceSheet, AnEditOfACellAnotherSheetWroteSinceTheLoadIsRefused)
{
    const core::ClockOverride clock(QDateTime(QDate(2024, 9, 12), QTime(11, 30, 0)), core::ClockMode::Stands);
    service(studentBinh, 9, 2024, QStringLiteral("TX01"), 2);
    grid::SheetModel mine;
    grid::SheetModel theirs;
    ASSERT_TRUE(load(mine, kKindBus, school::classRunning, 9, 2024).loaded);
    fees::ServiceStamps mineStamps = stamps;
    ASSERT_TRUE(load(theirs, kKindBus, school::classRunning, 9, 2024).loaded);
    auto write = [this](grid::SheetModel &g, fees::ServiceStamps &st, const QString &mahs, int col, const QString &text,
                        const QString &by) {
        const int row = g.FindRow(mahs);
        EXPECT_TRUE(g.UserEdit(row, col, text));
        fees::updateTotals(g, row, col);
        return fees::LuuO(db(), g, {{row, col}}, 9, 2024, st, by);
    };
    const int tx1 = ColFirstItem;
    const int tx2 = ColFirstItem + 1;
    const int note = fees::noteColumn(mine);

    ASSERT_TRUE(write(mine, mineStamps, studentBinh, tx2, QStringLiteral("1"), school::staffCashier).ok());
    ASSERT_TRUE(write(theirs, stamps, studentDuc, tx1, QStringLiteral("3"), school::staffAdmin).ok());
    ASSERT_TRUE(write(theirs, stamps, studentBinh, note, u("Đi một chiều"), school::staffAdmin).ok());
    ASSERT_TRUE(write(mine, mineStamps, studentBinh, tx1, QStringLiteral("4"), school::staffCashier).ok());
    ASSERT_TRUE(write(mine, mineStamps, studentBinh, tx1, QStringLiteral("5"), school::staffCashier).ok());
    EXPECT_DOUBLE_EQ(soLuong(studentBinh, 9, 2024, QStringLiteral("TX01")), 5);
    EXPECT_DOUBLE_EQ(soLuong(studentBinh, 9, 2024, QStringLiteral("TX02")), 1);
    EXPECT_DOUBLE_EQ(soLuong(studentDuc, 9, 2024, QStringLiteral("TX01")), 3);

    const QString who = u(" đã được Lý Thị Thu (2010002) sửa lúc 11:30:00 12/09/2024 sau khi máy này đọc dữ liệu, nên"
                          " chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình.");
    const core::Status changed = write(theirs, stamps, studentBinh, tx1, QStringLiteral("6"), school::staffAdmin);
    ASSERT_FALSE(changed.ok());
    EXPECT_EQ(changed.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(changed.error().message, u("Tuyến 1 tháng 9/2024 của Trần Văn Bình") + who);
    EXPECT_DOUBLE_EQ(soLuong(studentBinh, 9, 2024, QStringLiteral("TX01")), 5);
    EXPECT_EQ(theirs.CellText(theirs.FindRow(studentBinh), tx1), QStringLiteral("6"));
    const core::Status added = write(theirs, stamps, studentBinh, tx2, QStringLiteral("2"), school::staffAdmin);
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error().message, u("Tuyến 2 tháng 9/2024 của Trần Văn Bình") + who);
    const core::Status noted = write(mine, mineStamps, studentBinh, note, u("Nghỉ"), school::staffCashier);
    ASSERT_FALSE(noted.ok());
    EXPECT_EQ(noted.error().message,
              u("Ghi chú tháng 9/2024 của Trần Văn Bình đã được Quản Trị Viên (2010001) sửa lúc 11:30:00 12/09/2024 sau"
                " khi máy này đọc dữ liệu, nên chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình."));
    EXPECT_EQ(text(QStringLiteral("SELECT GhiChu FROM kivThueXeThang WHERE Loai = 'GhiChu'")), u("Đi một chiều"));

    ASSERT_TRUE(load(theirs, kKindBus, school::classRunning, 9, 2024).loaded);
    EXPECT_EQ(theirs.CellText(theirs.FindRow(studentBinh), tx1), QStringLiteral("5"));
    ASSERT_TRUE(write(theirs, stamps, studentBinh, tx1, QStringLiteral("6"), school::staffAdmin).ok());
    EXPECT_DOUBLE_EQ(soLuong(studentBinh, 9, 2024, QStringLiteral("TX01")), 6);
}

// A note is typed text: what its column cannot hold is refused before it reaches the database.
TEST_P(ServiceSheet, ANoteTheColumnCannotHoldIsRefused)
{
    grid::SheetModel g;
    ASSERT_TRUE(load(g, kKindBus, school::classRunning, 9, 2024).loaded);
    const int binh = g.FindRow(studentBinh);
    const int note = fees::noteColumn(g);
    const struct
    {
        const char *name;
        QString text;
        QString message;
    } cases[] = {
        {"a NUL", QStringLiteral("Ngh") + QChar(0) + QStringLiteral("i"),
         u("Thông tin <<Ghi chú>> tại dòng: %1 có ký tự không hợp lệ (U+0000).").arg(binh)},
        {"longer than 250", QString(251, QLatin1Char('a')),
         u("Thông tin <<Ghi chú>> tại dòng: %1 dài quá 250 ký tự.").arg(binh)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(g.UserEdit(binh, note, c.text));
        const core::Status refused = fees::LuuO(db(), g, {{binh, note}}, 9, 2024, stamps, school::staffAdmin);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().message, c.message);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang")), 0);
    }
}

TEST_P(ServiceSheet, TheNoteIsSharedByTheThreeKinds)
{
    grid::SheetModel bus;
    ASSERT_TRUE(load(bus, kKindBus, school::classRunning, 9, 2024).loaded);
    const int row = bus.FindRow(studentDuc);
    ASSERT_TRUE(bus.UserEdit(row, fees::noteColumn(bus), u("Chuyển tuyến")));
    ASSERT_TRUE(fees::LuuO(db(), bus, {{row, fees::noteColumn(bus)}}, 9, 2024, stamps, school::staffAdmin).ok());

    for (const QString &kind : {kKindMeal, kKindUniform}) {
        SCOPED_TRACE(kind.toStdString());
        grid::SheetModel g;
        ASSERT_TRUE(load(g, kind, school::classRunning, 9, 2024).loaded);
        EXPECT_EQ(g.CellText(g.FindRow(studentDuc), fees::noteColumn(g)), u("Chuyển tuyến"));
        // The meal sheet's edit of the note rewrites the one row.
        ASSERT_TRUE(g.UserEdit(g.FindRow(studentDuc), fees::noteColumn(g), kind));
        const QList<QPair<int, int>> noteCell = {{g.FindRow(studentDuc), fees::noteColumn(g)}};
        ASSERT_TRUE(fees::LuuO(db(), g, noteCell, 9, 2024, stamps, school::staffAdmin).ok());
        ASSERT_TRUE(g.UserEdit(g.FindRow(studentDuc), fees::noteColumn(g), u("Chuyển tuyến")));
        ASSERT_TRUE(fees::LuuO(db(), g, noteCell, 9, 2024, stamps, school::staffAdmin).ok());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang WHERE Loai = 'GhiChu'")), 1);
    // Another month has its own note.
    grid::SheetModel october;
    ASSERT_TRUE(load(october, kKindMeal, school::classRunning, 10, 2024).loaded);
    EXPECT_EQ(october.CellText(october.FindRow(studentDuc), fees::noteColumn(october)), QString());
}

TEST_P(ServiceSheet, DeleteRemovesTheKindsRowsOfTheNodeAndMonthAndKeepsNotes)
{
    service(studentBinh, 9, 2024, QStringLiteral("TX01"), 2);
    service(studentBinh, 9, 2024, QStringLiteral("GhiChu"), 0, u("ghi chú"));
    service(studentBinh, 9, 2024, QStringLiteral("AN01"), 20);
    service(studentBinh, 10, 2024, QStringLiteral("TX01"), 2);
    service(studentBao, 9, 2024, QStringLiteral("TX01"), 1);                      // another class of the block
    service(QStringLiteral("1020124A1101"), 9, 2024, QStringLiteral("TX01"), 1);  // another block

    struct Case
    {
        const char *name;
        QString node;
        bool lock;
        const char *refusal;    // nullptr: deleted
    };
    const Case cases[] = {
        {"no node loaded", QString(), false, "Chọn Ngành/Lớp"},
        {"a unit is no node", school::unitIT, false, "Chọn Ngành/Lớp"},
        {"a locked month", school::classRunning, true, "Học phí tháng 9/2024 đã khóa."},
        {"the class", school::classRunning, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fees::setMonthLocked(db(), 9, 2024, c.lock).ok());
        grid::SheetModel g;
        if (c.node.size() > 4)
            load(g, kKindBus, c.node, 9, 2024);
        const core::Status done = fees::XoaDichVuThang(db(), kKindBus, c.node, 9, 2024, g, stamps);
        if (c.refusal) {
            ASSERT_FALSE(done.ok());
            EXPECT_EQ(done.error().message, u(c.refusal));
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang")), 6);
        } else {
            ASSERT_TRUE(done.ok());
        }
    }
    EXPECT_DOUBLE_EQ(soLuong(studentBinh, 9, 2024, QStringLiteral("TX01")), -1);
    EXPECT_DOUBLE_EQ(soLuong(studentBinh, 9, 2024, QStringLiteral("GhiChu")), 0);
    EXPECT_DOUBLE_EQ(soLuong(studentBinh, 9, 2024, QStringLiteral("AN01")), 20);
    EXPECT_DOUBLE_EQ(soLuong(studentBinh, 10, 2024, QStringLiteral("TX01")), 2);
    EXPECT_DOUBLE_EQ(soLuong(studentBao, 9, 2024, QStringLiteral("TX01")), 1);
    EXPECT_DOUBLE_EQ(soLuong(QStringLiteral("1020124A1101"), 9, 2024, QStringLiteral("TX01")), 1);
}

// The month's delete takes the kind's rows as the sheet read them: a quantity another workstation saved since,
// changed or added, keeps the whole month, and the refusal names the cell, who and when.
TEST_P(ServiceSheet, AMonthChangedSinceTheSheetReadItIsNotDeleted)
{
    const core::ClockOverride clock(QDateTime(QDate(2024, 9, 25), QTime(9, 10, 0)), core::ClockMode::Stands);
    service(studentBinh, 9, 2024, QStringLiteral("TX01"), 2);
    service(studentBinh, 9, 2024, QStringLiteral("TX02"), 1);
    struct Case
    {
        const char *name;
        QString student;
        const char *item;
        const char *what;
    };
    const Case cases[] = {
        {"a quantity changed", studentBinh, "TX01", "Tuyến 1 tháng 9/2024 của Trần Văn Bình"},
        {"a quantity added", studentDuc, "TX02", "Tuyến 2 tháng 9/2024 của "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        grid::SheetModel theirs;
        load(theirs, kKindBus, school::classRunning, 9, 2024);
        fees::ServiceStamps theirStamps = stamps;
        grid::SheetModel mine;
        load(mine, kKindBus, school::classRunning, 9, 2024);
        const int row = theirs.FindRow(c.student);
        const int col = theirs.ColumnIndex(QString::fromLatin1(c.item));
        theirs.setCellValue(row, col, 5);
        ASSERT_TRUE(fees::LuuO(db(), theirs, {{row, col}}, 9, 2024, theirStamps, school::staffCashier).ok());
        const qlonglong saved = count(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang"));

        const core::Status refused = fees::XoaDichVuThang(db(), kKindBus, school::classRunning, 9, 2024, mine, stamps);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
        EXPECT_TRUE(refused.error().message.startsWith(u(c.what))) << refused.error().message.toStdString();
        EXPECT_TRUE(refused.error().message.endsWith(
            u(" đã được Lý Thị Thu (2010002) sửa lúc 09:10:00 25/09/2024 sau khi máy này đọc dữ liệu, nên chưa xoá gì.")))
            << refused.error().message.toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang")), saved);
    }
    grid::SheetModel again;
    load(again, kKindBus, school::classRunning, 9, 2024);
    ASSERT_TRUE(fees::XoaDichVuThang(db(), kKindBus, school::classRunning, 9, 2024, again, stamps).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang")), 0);
}

TEST_P(ServiceSheet, ALockedMonthLoadsReadOnlyInRedAndRefusesWrites)
{
    service(studentBinh, 9, 2024, QStringLiteral("TX01"), 2);
    ASSERT_TRUE(fees::setMonthLocked(db(), 9, 2024, true).ok());
    grid::SheetModel g;
    const auto outcome = load(g, kKindBus, school::classRunning, 9, 2024);
    ASSERT_TRUE(outcome.loaded);
    EXPECT_TRUE(outcome.locked);
    EXPECT_FALSE(g.Editable());
    for (int c = ColTT; c <= ColNgaySinh; ++c)
        EXPECT_EQ(g.ColumnForeColor(c), kLockedTextColor) << c;
    // The quantity stays; a write that reaches the rules anyway is refused.
    const int binh = g.FindRow(studentBinh);
    g.setCellValue(binh, ColFirstItem, 5);
    const core::Status refused = fees::LuuO(db(), g, {{binh, ColFirstItem}}, 9, 2024, stamps, school::staffAdmin);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, u("Học phí tháng 9/2024 đã khóa."));
    EXPECT_DOUBLE_EQ(soLuong(studentBinh, 9, 2024, QStringLiteral("TX01")), 2);

    // Open again: black and editable.
    ASSERT_TRUE(fees::setMonthLocked(db(), 9, 2024, false).ok());
    grid::SheetModel open;
    EXPECT_FALSE(load(open, kKindBus, school::classRunning, 9, 2024).locked);
    EXPECT_TRUE(open.Editable());
    EXPECT_EQ(open.ColumnForeColor(ColHoten), 0);
}

TAMIVO_INSTANTIATE_ENGINES(ServiceSheet);

} // namespace
