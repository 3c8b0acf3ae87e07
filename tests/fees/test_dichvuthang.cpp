// The monthly services sheet: items and prices per kind, loading, totals, the immediate write of a cell, the
// shared note, copying down and the delete tool.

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

class ServiceSheetTest : public ServiceTest
{
};

TEST_P(ServiceSheetTest, ItemsArePricedByTrongsoForBusAndMealsAndByTheSalePriceForUniforms)
{
    struct Case
    {
        const char *kind;
        QStringList items;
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
        fees::ServiceSheet sheet;
        const auto outcome = load(sheet, QString::fromLatin1(c.kind), school::classRunning, 9, 2024);
        ASSERT_TRUE(outcome.loaded);
        EXPECT_FALSE(outcome.locked);
        ASSERT_EQ(sheet.items.size(), c.items.size());
        for (int i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(sheet.items.at(i).ma, c.items.at(i));
            EXPECT_DOUBLE_EQ(sheet.items.at(i).price, c.prices.at(i));
        }
        // The five students of the class, each with a quantity place per item and none stored.
        ASSERT_EQ(sheet.rows.size(), 5);
        for (const fees::ServiceRow &row : std::as_const(sheet.rows)) {
            ASSERT_EQ(row.quantities.size(), c.items.size());
            EXPECT_FALSE(row.quantities.at(0).has_value());
        }
        EXPECT_DOUBLE_EQ(fees::sheetTotal(sheet), 0);
    }
}

TEST_P(ServiceSheetTest, LoadReadsQuantitiesTotalsAndTheSharedNote)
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

    fees::ServiceSheet sheet;
    ASSERT_TRUE(load(sheet, kKindBus, school::classRunning, 9, 2024).loaded);
    const int binh = fees::rowIndex(sheet, studentBinh);
    const int duc = fees::rowIndex(sheet, studentDuc);
    const int anh = fees::rowIndex(sheet, school::studentAnh);
    ASSERT_GE(binh, 0);
    ASSERT_GE(duc, 0);
    ASSERT_GE(anh, 0);
    EXPECT_EQ(sheet.rows.at(binh).quantities.at(0), std::optional<double>(1.5));
    EXPECT_FALSE(sheet.rows.at(duc).quantities.at(1).has_value());
    // 1.5 x 200 000 + 2 x 150 000, unrounded.
    EXPECT_DOUBLE_EQ(fees::rowTotal(sheet, binh), 600000);
    EXPECT_DOUBLE_EQ(fees::rowTotal(sheet, duc), 200000);
    EXPECT_DOUBLE_EQ(fees::rowTotal(sheet, anh), 0);
    EXPECT_EQ(sheet.rows.at(binh).note, u("Đi muộn"));
    EXPECT_EQ(sheet.rows.at(duc).note, QString());
    // A class shows student numbers.
    EXPECT_EQ(sheet.rows.at(binh).shownCode, QStringLiteral("24002"));

    // The totals sum the students; the bus users are counted.
    EXPECT_DOUBLE_EQ(fees::itemTotal(sheet, 0), 2.5);
    EXPECT_DOUBLE_EQ(fees::itemTotal(sheet, 1), 2);
    EXPECT_DOUBLE_EQ(fees::sheetTotal(sheet), 800000);
    EXPECT_EQ(fees::busUsers(sheet), 1);
    EXPECT_EQ(sheet.nodeCode, school::classRunning);
    EXPECT_EQ(sheet.thang, 9);
    EXPECT_EQ(sheet.nam, 2024);

    // A block shows class names; one student loaded alone shows the class name as well.
    fees::ServiceSheet block;
    ASSERT_TRUE(load(block, kKindBus, school::majorIT, 9, 2024).loaded);
    EXPECT_EQ(block.rows.size(), 6);
    EXPECT_EQ(block.rows.at(fees::rowIndex(block, studentBao)).shownCode, u("CNTT K24B"));
    fees::ServiceSheet one;
    ASSERT_TRUE(load(one, kKindBus, school::classRunning, 9, 2024, studentBinh).loaded);
    ASSERT_EQ(one.rows.size(), 1);
    EXPECT_EQ(one.rows.at(0).shownCode, u("CNTT K24A"));
    EXPECT_DOUBLE_EQ(fees::sheetTotal(one), 600000);
}

TEST_P(ServiceSheetTest, NodesThatAreNotABlockOrClassAndMissingMonthsLoadNothing)
{
    struct Case
    {
        QString node;
        int thang;
        int nam;
        bool noNode;
    };
    const Case cases[] = {{school::unitIT, 9, 2024, true},
                          {QString(), 9, 2024, true},
                          {school::classRunning, 0, 2024, false},
                          {school::classRunning, 9, 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.node.toStdString() + " " + std::to_string(c.thang) + "/" + std::to_string(c.nam));
        fees::ServiceSheet sheet;
        const auto outcome = load(sheet, kKindBus, c.node, c.thang, c.nam);
        EXPECT_FALSE(outcome.loaded);
        EXPECT_EQ(outcome.noNode, c.noNode);
        EXPECT_TRUE(sheet.rows.isEmpty());
        EXPECT_TRUE(sheet.nodeCode.isEmpty());
    }
}

TEST_P(ServiceSheetTest, EachEditIsWrittenAtOnce)
{
    fees::ServiceSheet sheet;
    ASSERT_TRUE(load(sheet, kKindBus, school::classRunning, 9, 2024).loaded);

    struct Case
    {
        const char *name;
        const char *loai;
        std::optional<double> quantity;     // none: the note
        QString note;
        double stored;      // SoLuong of the row, -1 none
    };
    const Case cases[] = {
        {"new quantity adds the row with the price", "TX01", 1.5, {}, 1.5},
        {"a changed quantity updates it", "TX01", 3, {}, 3},
        {"0 stays a row", "TX01", 0, {}, 0},
        // The note cell writes the note row; its number is no quantity.
        {"a note is stored with SoLuong 0", "GhiChu", std::nullopt, u("12 suất"), 0},
        {"an emptied note goes", "GhiChu", std::nullopt, QString(), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fees::ServiceCell cell = c.quantity
            ? setQuantity(sheet, studentBinh, QString::fromLatin1(c.loai), *c.quantity)
            : setNote(sheet, studentBinh, c.note);
        const core::Status written = fees::LuuO(db(), sheet, {cell}, school::staffAdmin);
        ASSERT_TRUE(written.ok()) << written.error().message.toStdString();
        EXPECT_DOUBLE_EQ(soLuong(studentBinh, 9, 2024, QString::fromLatin1(c.loai)), c.stored);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang WHERE Loai = 'TX01'")), 1);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT DonGia FROM kivThueXeThang WHERE Loai = 'TX01'"))
                         .value()
                         .toDouble(),
                     200000);

    const fees::ServiceCell note = setNote(sheet, studentBinh, u("Nghỉ ốm"));
    ASSERT_TRUE(fees::LuuO(db(), sheet, {note}, school::staffAdmin).ok());
    EXPECT_EQ(text(QStringLiteral("SELECT GhiChu FROM kivThueXeThang WHERE Loai = 'GhiChu'")), u("Nghỉ ốm"));

    // Cells outside the students and their items are never written.
    const int before = int(count(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang")));
    const int binh = fees::rowIndex(sheet, studentBinh);
    ASSERT_TRUE(fees::LuuO(db(), sheet, {{-1, 0}, {int(sheet.rows.size()), 0}, {binh, 2}, {binh, -2}}, school::staffAdmin)
                    .ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang")), before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang WHERE MaHS = 'xxx' OR MaHS = ''")), 0);
}

// "Copy" gives the quantity of the chosen student to every student below, no row shown above; written as edits.
TEST_P(ServiceSheetTest, CopyGivesTheQuantityToEveryStudentBelow)
{
    service(studentBinh, 9, 2024, QStringLiteral("TX02"), 2);
    fees::ServiceSheet sheet;
    ASSERT_TRUE(load(sheet, kKindBus, school::classRunning, 9, 2024).loaded);
    const int binh = fees::rowIndex(sheet, studentBinh);
    ASSERT_GT(binh, 0);
    ASSERT_LT(binh, sheet.rows.size() - 1);
    const QList<fees::ServiceCell> cells = fees::copyDown(sheet, binh, 1);
    ASSERT_EQ(cells.size(), sheet.rows.size() - 1 - binh);
    for (int row = 0; row < sheet.rows.size(); ++row)
        EXPECT_DOUBLE_EQ(fees::quantity(sheet, row, 1), row >= binh ? 2 : 0) << row;
    EXPECT_DOUBLE_EQ(fees::itemTotal(sheet, 1), 2 * (sheet.rows.size() - binh));
    ASSERT_TRUE(fees::LuuO(db(), sheet, cells, school::staffAdmin).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang WHERE Loai = 'TX02' AND SoLuong = 2")),
              sheet.rows.size() - binh);
    // The last student, a note or an item the sheet has not: nothing to copy.
    EXPECT_TRUE(fees::copyDown(sheet, int(sheet.rows.size()) - 1, 1).isEmpty());
    EXPECT_TRUE(fees::copyDown(sheet, binh, fees::kNoteItem).isEmpty());
    EXPECT_TRUE(fees::copyDown(sheet, binh, 2).isEmpty());
}

TEST_P(ServiceSheetTest, AnEditsLogLineIsWrittenWithItAndAnEditWhoseLineCannotBeWrittenIsNotDone)
{
    fees::ServiceSheet sheet;
    ASSERT_TRUE(load(sheet, kKindBus, school::classRunning, 9, 2024).loaded);
    core::ActivityLog log(db());
    ASSERT_TRUE(shell_test::addFailingTrigger(db(), QStringLiteral("udeGiamSat"), QStringLiteral("INSERT"),
                                              QStringLiteral("NEW.NoiDung LIKE 'Luu:%'"))
                    .ok());
    const fees::ServiceCell cell = setQuantity(sheet, studentBinh, QStringLiteral("TX01"), 4);
    const fees::SheetLogLine line {&log, u("Luu: Quản lý xe đưa rước -> Bình")};
    EXPECT_FALSE(fees::LuuO(db(), sheet, {cell}, school::staffAdmin, line).ok());
    EXPECT_DOUBLE_EQ(soLuong(studentBinh, 9, 2024, QStringLiteral("TX01")), -1);

    ASSERT_TRUE(db().exec(db().engine() == core::Engine::Sqlite
                              ? QStringLiteral("DROP TRIGGER fail_udegiamsat_insert")
                              : QStringLiteral("DROP TRIGGER fail_udegiamsat_insert ON udeGiamSat"))
                    .ok());
    const core::Status written = fees::LuuO(db(), sheet, {cell}, school::staffAdmin, line);
    ASSERT_TRUE(written.ok()) << written.error().message.toStdString();
    EXPECT_DOUBLE_EQ(soLuong(studentBinh, 9, 2024, QStringLiteral("TX01")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat WHERE NoiDung = :l"), {{QStringLiteral(":l"), line.text}}),
              1);
}

// Two workstations with one class's month of a service loaded: each edit is written at once while its row is as
// the sheet read it. Cells each changed alone are both kept; an edit of a cell the other side wrote since is
// refused, naming the cell, who and when; a sheet writes its own cell again, and read again the refused side
// writes.
TEST_P(ServiceSheetTest, AnEditOfACellAnotherSheetWroteSinceTheLoadIsRefused)
{
    const core::ClockOverride clock(QDateTime(QDate(2024, 9, 12), QTime(11, 30, 0)), core::ClockMode::Stands);
    service(studentBinh, 9, 2024, QStringLiteral("TX01"), 2);
    fees::ServiceSheet mine;
    fees::ServiceSheet theirs;
    ASSERT_TRUE(load(mine, kKindBus, school::classRunning, 9, 2024).loaded);
    ASSERT_TRUE(load(theirs, kKindBus, school::classRunning, 9, 2024).loaded);
    auto write = [this](fees::ServiceSheet &sheet, const QString &mahs, const QString &item, const QString &typed,
                        const QString &by) {
        const fees::ServiceCell cell = item == kNoteKey ? setNote(sheet, mahs, typed)
                                                        : setQuantity(sheet, mahs, item, typed.toDouble());
        return fees::LuuO(db(), sheet, {cell}, by);
    };
    const QString tx1 = QStringLiteral("TX01");
    const QString tx2 = QStringLiteral("TX02");

    ASSERT_TRUE(write(mine, studentBinh, tx2, QStringLiteral("1"), school::staffCashier).ok());
    ASSERT_TRUE(write(theirs, studentDuc, tx1, QStringLiteral("3"), school::staffAdmin).ok());
    ASSERT_TRUE(write(theirs, studentBinh, kNoteKey, u("Đi một chiều"), school::staffAdmin).ok());
    ASSERT_TRUE(write(mine, studentBinh, tx1, QStringLiteral("4"), school::staffCashier).ok());
    ASSERT_TRUE(write(mine, studentBinh, tx1, QStringLiteral("5"), school::staffCashier).ok());
    EXPECT_DOUBLE_EQ(soLuong(studentBinh, 9, 2024, QStringLiteral("TX01")), 5);
    EXPECT_DOUBLE_EQ(soLuong(studentBinh, 9, 2024, QStringLiteral("TX02")), 1);
    EXPECT_DOUBLE_EQ(soLuong(studentDuc, 9, 2024, QStringLiteral("TX01")), 3);

    const QString who = u(" đã được Lý Thị Thu (2010002) sửa lúc 11:30:00 12/09/2024 sau khi máy này đọc dữ liệu, nên"
                          " chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình.");
    const core::Status changed = write(theirs, studentBinh, tx1, QStringLiteral("6"), school::staffAdmin);
    ASSERT_FALSE(changed.ok());
    EXPECT_EQ(changed.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(changed.error().message, u("Tuyến 1 tháng 9/2024 của Trần Văn Bình") + who);
    EXPECT_DOUBLE_EQ(soLuong(studentBinh, 9, 2024, QStringLiteral("TX01")), 5);
    // The refused side keeps what was typed.
    EXPECT_DOUBLE_EQ(fees::quantity(theirs, fees::rowIndex(theirs, studentBinh), 0), 6);
    const core::Status added = write(theirs, studentBinh, tx2, QStringLiteral("2"), school::staffAdmin);
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error().message, u("Tuyến 2 tháng 9/2024 của Trần Văn Bình") + who);
    const core::Status noted = write(mine, studentBinh, kNoteKey, u("Nghỉ"), school::staffCashier);
    ASSERT_FALSE(noted.ok());
    EXPECT_EQ(noted.error().message,
              u("Ghi chú tháng 9/2024 của Trần Văn Bình đã được Quản Trị Viên (2010001) sửa lúc 11:30:00 12/09/2024 sau"
                " khi máy này đọc dữ liệu, nên chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình."));
    EXPECT_EQ(text(QStringLiteral("SELECT GhiChu FROM kivThueXeThang WHERE Loai = 'GhiChu'")), u("Đi một chiều"));

    ASSERT_TRUE(load(theirs, kKindBus, school::classRunning, 9, 2024).loaded);
    EXPECT_DOUBLE_EQ(fees::quantity(theirs, fees::rowIndex(theirs, studentBinh), 0), 5);
    ASSERT_TRUE(write(theirs, studentBinh, tx1, QStringLiteral("6"), school::staffAdmin).ok());
    EXPECT_DOUBLE_EQ(soLuong(studentBinh, 9, 2024, QStringLiteral("TX01")), 6);
}

// A note is typed text: what its column cannot hold is refused before it reaches the database; the refusal names
// the student's line of the sheet (after the price row).
TEST_P(ServiceSheetTest, ANoteTheColumnCannotHoldIsRefused)
{
    fees::ServiceSheet sheet;
    ASSERT_TRUE(load(sheet, kKindBus, school::classRunning, 9, 2024).loaded);
    const int line = fees::rowIndex(sheet, studentBinh) + 2;
    const struct
    {
        const char *name;
        QString text;
        QString message;
    } cases[] = {
        {"a NUL", QStringLiteral("Ngh") + QChar(0) + QStringLiteral("i"),
         u("Thông tin <<Ghi chú>> tại dòng: %1 có ký tự không hợp lệ (U+0000).").arg(line)},
        {"longer than 250", QString(251, QLatin1Char('a')),
         u("Thông tin <<Ghi chú>> tại dòng: %1 dài quá 250 ký tự.").arg(line)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fees::ServiceCell cell = setNote(sheet, studentBinh, c.text);
        const core::Status refused = fees::LuuO(db(), sheet, {cell}, school::staffAdmin);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().message, c.message);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang")), 0);
    }
}

TEST_P(ServiceSheetTest, TheNoteIsSharedByTheThreeKinds)
{
    fees::ServiceSheet bus;
    ASSERT_TRUE(load(bus, kKindBus, school::classRunning, 9, 2024).loaded);
    ASSERT_TRUE(fees::LuuO(db(), bus, {setNote(bus, studentDuc, u("Chuyển tuyến"))}, school::staffAdmin).ok());

    for (const QString &kind : {kKindMeal, kKindUniform}) {
        SCOPED_TRACE(kind.toStdString());
        fees::ServiceSheet sheet;
        ASSERT_TRUE(load(sheet, kind, school::classRunning, 9, 2024).loaded);
        EXPECT_EQ(sheet.rows.at(fees::rowIndex(sheet, studentDuc)).note, u("Chuyển tuyến"));
        // The meal sheet's edit of the note rewrites the one row.
        ASSERT_TRUE(fees::LuuO(db(), sheet, {setNote(sheet, studentDuc, kind)}, school::staffAdmin).ok());
        ASSERT_TRUE(fees::LuuO(db(), sheet, {setNote(sheet, studentDuc, u("Chuyển tuyến"))}, school::staffAdmin).ok());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang WHERE Loai = 'GhiChu'")), 1);
    // Another month has its own note.
    fees::ServiceSheet october;
    ASSERT_TRUE(load(october, kKindMeal, school::classRunning, 10, 2024).loaded);
    EXPECT_EQ(october.rows.at(fees::rowIndex(october, studentDuc)).note, QString());
}

TEST_P(ServiceSheetTest, DeleteRemovesTheKindsRowsOfTheNodeAndMonthAndKeepsNotes)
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
        fees::ServiceSheet sheet;
        if (c.node.size() > 4)
            load(sheet, kKindBus, c.node, 9, 2024);
        const core::Status done = fees::XoaDichVuThang(db(), kKindBus, c.node, 9, 2024, sheet);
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
TEST_P(ServiceSheetTest, AMonthChangedSinceTheSheetReadItIsNotDeleted)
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
        fees::ServiceSheet theirs;
        load(theirs, kKindBus, school::classRunning, 9, 2024);
        fees::ServiceSheet mine;
        load(mine, kKindBus, school::classRunning, 9, 2024);
        const fees::ServiceCell cell = setQuantity(theirs, c.student, QString::fromLatin1(c.item), 5);
        ASSERT_TRUE(fees::LuuO(db(), theirs, {cell}, school::staffCashier).ok());
        const qlonglong saved = count(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang"));

        const core::Status refused = fees::XoaDichVuThang(db(), kKindBus, school::classRunning, 9, 2024, mine);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
        EXPECT_TRUE(refused.error().message.startsWith(u(c.what))) << refused.error().message.toStdString();
        EXPECT_TRUE(refused.error().message.endsWith(
            u(" đã được Lý Thị Thu (2010002) sửa lúc 09:10:00 25/09/2024 sau khi máy này đọc dữ liệu, nên chưa xoá gì.")))
            << refused.error().message.toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang")), saved);
    }
    fees::ServiceSheet again;
    load(again, kKindBus, school::classRunning, 9, 2024);
    ASSERT_TRUE(fees::XoaDichVuThang(db(), kKindBus, school::classRunning, 9, 2024, again).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang")), 0);
}

TEST_P(ServiceSheetTest, ALockedMonthLoadsAsLockedAndRefusesWrites)
{
    service(studentBinh, 9, 2024, QStringLiteral("TX01"), 2);
    ASSERT_TRUE(fees::setMonthLocked(db(), 9, 2024, true).ok());
    fees::ServiceSheet sheet;
    const auto outcome = load(sheet, kKindBus, school::classRunning, 9, 2024);
    ASSERT_TRUE(outcome.loaded);
    EXPECT_TRUE(outcome.locked);
    EXPECT_TRUE(sheet.locked);
    // The quantity stays; a write that reaches the rules anyway is refused.
    const fees::ServiceCell cell = setQuantity(sheet, studentBinh, QStringLiteral("TX01"), 5);
    const core::Status refused = fees::LuuO(db(), sheet, {cell}, school::staffAdmin);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, u("Học phí tháng 9/2024 đã khóa."));
    EXPECT_DOUBLE_EQ(soLuong(studentBinh, 9, 2024, QStringLiteral("TX01")), 2);

    ASSERT_TRUE(fees::setMonthLocked(db(), 9, 2024, false).ok());
    fees::ServiceSheet open;
    EXPECT_FALSE(load(open, kKindBus, school::classRunning, 9, 2024).locked);
    EXPECT_FALSE(open.locked);
}

TAMIVO_INSTANTIATE_ENGINES(ServiceSheetTest);


} // namespace
