#include <QDate>

#include "core/activitylog.h"
#include "grid/sheetmodel.h"
#include "records/classlist.h"
#include "tests/records/recordstest.h"

using namespace records_test;
using namespace records::classlist;
namespace school = testing_support::school;

class ClassListTest : public RecordsTest
{
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        log = std::make_unique<core::ActivityLog>(db());
        setupGrid(grid, school::majorIT, 15);
        const core::Status st = loadClasses(db(), grid, school::majorIT);
        ASSERT_TRUE(st.ok()) << st.error().message.toStdString();
    }
    int rowOf(const QString &code) const
    {
        for (int row = 1; row <= grid.Rows(); ++row) {
            if (grid.CellText(row, ColMaLop) == code)
                return row;
        }
        return 0;
    }

    grid::SheetModel grid;
    std::unique_ptr<core::ActivityLog> log;
};

TEST_P(ClassListTest, LoadsTheClassesOfTheMajor)
{
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.CellText(1, ColMaLop), school::classFinished);  // by code
    const int running = rowOf(school::classRunning);
    EXPECT_EQ(grid.CellText(running, ColTenLop), QStringLiteral("CNTT K24A"));
    EXPECT_EQ(grid.CellText(running, ColKetThuc), QStringLiteral("0"));
    EXPECT_EQ(grid.CellText(running, ColGiaoVien), u("Nguyễn Văn An"));
    EXPECT_EQ(grid.CellKey(running, ColGiaoVien), school::staffTeacher);
    EXPECT_EQ(grid.CellText(running, ColNgayBD), QStringLiteral("05/09/2024"));
    EXPECT_EQ(grid.CellKey(running, ColLichHoc), QStringLiteral("10,2,4"));
    EXPECT_EQ(grid.CellText(running, ColLichHoc), u("Sáng: 2,4,6"));
    EXPECT_EQ(grid.CellText(rowOf(school::classNullEnd), ColKetThuc), QStringLiteral("0"));
    EXPECT_EQ(grid.CellText(1, ColKetThuc), QStringLiteral("1"));
    EXPECT_EQ(grid.ColumnHeader(ColMaLop), u("Mã lớp"));
    EXPECT_EQ(grid.LayoutName(), QStringLiteral("1listlop"));

    applyFinishedFilter(grid, true);
    EXPECT_FALSE(grid.RowVisible(1));
    EXPECT_TRUE(grid.RowVisible(rowOf(school::classRunning)));
    applyFinishedFilter(grid, false);
    EXPECT_TRUE(grid.RowVisible(1));

    grid::SheetModel courses;
    setupGrid(courses, QStringLiteral("20101"), 15);
    EXPECT_EQ(courses.ColumnHeader(ColMaLop), u("Mã khoá"));
    EXPECT_EQ(courses.ColumnHeader(ColTenLop), u("Tên khoá"));
    EXPECT_EQ(courses.LayoutName(), QStringLiteral("2listlop"));
    EXPECT_EQ(scheduleText(QStringLiteral("99,9,9")), QStringLiteral("99,9,9"));
}

TEST_P(ClassListTest, AddingAClass)
{
    const AddOutcome added = ThemLop(grid, QStringLiteral("10203"), QStringLiteral("2016"), QStringLiteral("A"));
    EXPECT_EQ(added.code, QStringLiteral("1020316A11"));
    EXPECT_EQ(added.row, 4);
    EXPECT_EQ(grid.CellText(4, ColMaLop), QStringLiteral("1020316A11"));

    for (const auto &[year, letter] : {std::pair {"2016", ""}, std::pair {"", "A"}}) {
        const AddOutcome refused = ThemLop(grid, school::majorIT, QString::fromLatin1(year), QString::fromLatin1(letter));
        EXPECT_EQ(refused.row, 0);
        EXPECT_EQ(refused.refusal, u("Chưa đủ thông tin để xác lập mã lớp"));
    }
    const AddOutcome twice = ThemLop(grid, school::majorIT, QStringLiteral("2024"), QStringLiteral("A"));
    EXPECT_EQ(twice.refusal, u("Mã lớp này đã có"));
    EXPECT_EQ(twice.existingRow, rowOf(school::classRunning));
    EXPECT_TRUE(grid.CellSelected(twice.existingRow, ColMaLop));
    EXPECT_EQ(grid.Rows(), 4);

    const auto parts = TachMaLop(QStringLiteral("1020316A11"));
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->letter, QStringLiteral("A"));
    EXPECT_EQ(parts->year, QStringLiteral("2016"));
    EXPECT_FALSE(TachMaLop(QStringLiteral("10203")).has_value());
}

TEST_P(ClassListTest, SavingWritesEveryRowAndTheIntakeOfTheStudents)
{
    const AddOutcome added = ThemLop(grid, school::majorIT, QStringLiteral("2025"), QStringLiteral("C"));
    grid.setCellText(added.row, ColTenLop, QStringLiteral("CNTT K25C"));
    grid.setCellText(added.row, ColNgayKT, QStringLiteral("30/6/2028"));
    grid.setCellText(added.row, ColNgayBD, QStringLiteral("không rõ"));
    grid.setCellText(added.row, ColKetThuc, QStringLiteral("1"));
    const int running = rowOf(school::classRunning);
    grid.setCellText(running, ColKhoa, QStringLiteral("K24-CNTT"));
    grid.setCellText(running, ColTenLop, QStringLiteral("CNTT 24A"));

    auto saved = SaveLopList(db(), grid, school::majorIT);
    ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    ASSERT_EQ(saved.value().size(), 4);
    const SavedClass &last = saved.value().last();
    EXPECT_TRUE(last.added);
    EXPECT_TRUE(last.finished);
    EXPECT_FALSE(saved.value().first().added);

    auto row = db().query(QStringLiteral("SELECT * FROM udeLop WHERE malop = :m"), {{QStringLiteral(":m"), added.code}});
    ASSERT_TRUE(row.ok());
    ASSERT_EQ(row.value().size(), 1);
    EXPECT_EQ(row.value().value(0, QStringLiteral("ngaykt")).toDate(), QDate(2028, 6, 30));
    EXPECT_TRUE(row.value().value(0, QStringLiteral("ngaybd")).isNull());
    EXPECT_EQ(row.value().value(0, QStringLiteral("ketthuc")).toInt(), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT tenlop FROM udeLop WHERE malop = :m"), {{QStringLiteral(":m"), school::classRunning}}),
              QStringLiteral("CNTT 24A"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE Khoa = 'K24-CNTT'")), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE Khoa = 'K24'")), 3);
    // Only the records whose label changed count a write; a register that read the others may still save them.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE rowver = 1")), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE rowver = 0")), 4);
}

TEST_P(ClassListTest, ControlCharactersAndOverlongCodesRefuseTheWholeSave)
{
    const int running = rowOf(school::classRunning);
    struct Case
    {
        const char *what;
        int column;
        QString text;
        QString message; // empty: saved
    };
    const Case cases[] = {
        {"NUL in the name", ColTenLop, QStringLiteral("CNTT") + QChar(0) + QStringLiteral("24A"),
         u("Thông tin <<Tên lớp>> tại dòng: %1 có ký tự không hợp lệ (U+0000).")},
        {"line break in the room", ColPhong, QStringLiteral("P1\nP2"),
         u("Thông tin <<Phòng học>> tại dòng: %1 có ký tự không hợp lệ (U+000A).")},
        {"code of 11", ColMaLop, school::classRunning + QLatin1Char('X'),
         u("Thông tin <<Mã lớp>> tại dòng: %1 dài quá 10 ký tự.")},
        {"line breaks in the note", ColMoTa, QStringLiteral("Ca 1\r\n\tCa 2"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        grid.setCellText(running, ColTenLop, QStringLiteral("CNTT 24A"));
        const QString before = grid.CellText(running, c.column);
        grid.setCellText(running, c.column, c.text);
        auto saved = SaveLopList(db(), grid, school::majorIT);
        const QString stored = text(QStringLiteral("SELECT tenlop FROM udeLop WHERE malop = :m"),
                                    {{QStringLiteral(":m"), school::classRunning}});
        if (c.message.isEmpty()) {
            ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
            EXPECT_EQ(text(QStringLiteral("SELECT mota FROM udeLop WHERE malop = :m"), {{QStringLiteral(":m"), school::classRunning}}),
                      c.text);
            continue;
        }
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error().message, c.message.arg(running));
        EXPECT_NE(stored, QStringLiteral("CNTT 24A"));
        grid.setCellText(running, c.column, before);
    }
}

TEST_P(ClassListTest, DeletingAClassIsAllOrNothing)
{
    const QString third = school::classRunning + QStringLiteral("03");
    insert(QStringLiteral("udeChitietHP"), {{QStringLiteral("MaHS"), third}, {QStringLiteral("khoan"), QStringLiteral("TO01")}});
    auto refused = XoaLop(db(), log.get(), QStringLiteral("10101: CNTT"), u("Xóa"), school::classRunning, QStringLiteral("CNTT K24A"));
    ASSERT_TRUE(refused.ok()) << refused.error().message.toStdString();
    EXPECT_FALSE(refused.value());
    EXPECT_EQ(messages.lastText(), u("Đã thu học phí cho hồ sơ: Lê Hoàng Đức. Nên không thể xoá được"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE substr(MaHS, 1, 10) = :c"),
                    {{QStringLiteral(":c"), school::classRunning}}),
              5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeLop WHERE malop = :c"), {{QStringLiteral(":c"), school::classRunning}}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat WHERE NoiDung = :t"),
                    {{QStringLiteral(":t"), QString(u("10101: CNTT -> Danh sách lớp -> Xoá lớp không thành công - ")
                                                        + school::classRunning + QStringLiteral("-CNTT K24A"))}}),
              1);

    run(QStringLiteral("DELETE FROM udeChitietHP"));
    insert(QStringLiteral("udemiengiam"), {{QStringLiteral("mahs"), third}, {QStringLiteral("HocKy"), 1}});
    auto done = XoaLop(db(), log.get(), QStringLiteral("10101: CNTT"), u("Xóa"), school::classRunning, QStringLiteral("CNTT K24A"));
    ASSERT_TRUE(done.ok());
    EXPECT_TRUE(done.value());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE substr(MaHS, 1, 10) = :c"),
                    {{QStringLiteral(":c"), school::classRunning}}),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udemiengiam")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeLop WHERE malop = :c"), {{QStringLiteral(":c"), school::classRunning}}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV")), school::studentCount - 5);
}

RECORDS_INSTANTIATE(ClassListTest);
