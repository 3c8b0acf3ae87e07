#include "core/clock.h"
#include "grid/sheetmodel.h"
#include "records/ui/gridrows.h"
#include "records/catalogue.h"
#include "tests/records/recordstest.h"

using namespace records_test;
using namespace records::catalogue;

class CatalogueTest : public RecordsTest
{
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        setupGrid(grid, 900);
    }
    void load(const QString &kind)
    {
        loaded.clear();
        const core::Status st = LoadTieuThuc(db(), grid, kind, &loaded);
        ASSERT_TRUE(st.ok()) << st.error().message.toStdString();
    }
    core::Result<SaveOutcome> save(const QString &kind)
    {
        return savedata(db(), grid, kind, QStringLiteral("2010002"), loaded);
    }
    int rowOf(const QString &code)
    {
        for (int row = 1; row <= grid.Rows(); ++row) {
            if (grid.CellText(row, ColMa) == code)
                return row;
        }
        return 0;
    }
    int newRow(const QString &code, const QString &name)
    {
        const int row = grid.AddRow();
        grid.setCellText(row, ColMa, code);
        grid.setCellText(row, ColTen, name);
        return row;
    }
    qlonglong stored(const QString &code)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM udeTieuthuc WHERE ma = :m"), {{QStringLiteral(":m"), code}});
    }

    grid::SheetModel grid;
    records::LoadedRows loaded;
};

TEST_P(CatalogueTest, KindsOfEachCommand)
{
    auto codes = [this](const QString &vChucNang) {
        QStringList out;
        const auto kinds = loadKinds(db(), vChucNang);
        EXPECT_TRUE(kinds.ok());
        for (const Kind &k : kinds.valueOr({}))
            out << k.code;
        return out;
    };
    EXPECT_EQ(codes(QStringLiteral("VU")), QStringList {QStringLiteral("VU")});
    // By name: "Các khoản thu học phí" (TO) before "Đối tượng miễn giảm" (DO).
    EXPECT_EQ(codes(QStringLiteral("TO,DO,H1,TX,AN")), (QStringList {QStringLiteral("TO"), QStringLiteral("DO")}));
    EXPECT_EQ(codes(QString()).size(), 7);
}

TEST_P(CatalogueTest, LoadingAKindFillsItsColumns)
{
    load(QStringLiteral("TO"));
    ASSERT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.CellText(1, ColMa), QStringLiteral("TO01"));
    EXPECT_EQ(grid.ColumnHeader(ColTenE), u("Loại"));
    EXPECT_EQ(grid.ColumnHeader(ColTrongSo), u("Định mức"));
    EXPECT_TRUE(grid.ColumnVisible(ColAn));
    EXPECT_FALSE(grid.ColumnVisible(ColMaDN));
    const int meals = rowOf(QStringLiteral("TO02"));
    EXPECT_EQ(grid.CellText(meals, ColTenE), u("Tiền ăn"));
    EXPECT_EQ(grid.CellData(meals, ColTenE), 6);
    EXPECT_EQ(grid.CellFormattedText(rowOf(QStringLiteral("TO01")), ColTrongSo), QStringLiteral("1 500 000"));
    EXPECT_EQ(grid.CellText(rowOf(QStringLiteral("TO03")), ColAn), QStringLiteral("1"));
    EXPECT_EQ(grid.RowBackColor(rowOf(QStringLiteral("TOAN"))), kDailyRateColor);
    EXPECT_FALSE(grid.RowChanged(1));
    EXPECT_EQ(HienChuThich(QStringLiteral("TO")), u("\n1. Ma=TOAN: Định nghĩa tiền ăn tính theo ngày."));

    load(QStringLiteral("VU"));
    EXPECT_EQ(grid.ColumnHeader(ColTen), u("Tên hàng"));
    EXPECT_EQ(grid.ColumnHeader(ColMaDN), u("Đơn giá xuất"));
    EXPECT_TRUE(grid.ColumnVisible(ColMaDN));
    EXPECT_EQ(grid.CellText(1, ColMaDN), QStringLiteral("100000"));
    // Switching to another kind brings the captions of creation back.
    load(QStringLiteral("DO"));
    EXPECT_EQ(grid.ColumnHeader(ColTen), u("Tên gọi"));
    EXPECT_EQ(grid.ColumnHeader(ColTrongSo), u("Miễn giảm"));
    EXPECT_FALSE(grid.ColumnVisible(ColMaDN));
    EXPECT_EQ(HienChuThich(QStringLiteral("DO")), QString());
}

TEST_P(CatalogueTest, NewRowsGetTheNextFreeCode)
{
    load(QStringLiteral("TO"));
    const int a = newRow(QString(), u("Bảo hiểm y tế"));
    const int b = newRow(QString(), u("Quỹ lớp"));
    const int unnamed = newRow(QString(), QString());
    // A code further down is not given again.
    newRow(QStringLiteral("TO05"), u("Học lại"));
    TaoMaTuDong(grid, QStringLiteral("TO"));
    EXPECT_EQ(grid.CellText(a, ColMa), QStringLiteral("TO04"));
    EXPECT_EQ(grid.CellText(b, ColMa), QStringLiteral("TO06"));
    EXPECT_EQ(grid.CellText(unnamed, ColMa), QString());

    // The width follows row 1's suffix, at least one digit.
    grid::SheetModel other;
    setupGrid(other, 900);
    other.setCellText(other.AddRow(), ColMa, QStringLiteral("LD"));
    other.setCellText(1, ColTen, QStringLiteral("x"));
    const int c = other.AddRow();
    other.setCellText(c, ColTen, QStringLiteral("y"));
    TaoMaTuDong(other, QStringLiteral("LD"));
    EXPECT_EQ(other.CellText(c, ColMa), QStringLiteral("LD1"));
}

TEST_P(CatalogueTest, SaveRefusesBadCodesAndWritesNothing)
{
    const struct
    {
        const char *kind;
        const char *code;
        const char *name;
        const char *message;
    } cases[] = {
        {"TO", "TO07", "", "Thiếu nội dung thông tin"},
        {"TO", "T", "Học lại", "Mã thông tin phải từ 3 đến 5 ký tự. Không luu được."},
        {"TO", "DO07", "Học lại", "Sai mã nhóm thông tin' DO07' .mã nhóm phải bắt đầu bằng 'TO'"},
        {"TO", "TO12345", "Học lại", "Mã dòng 5 > 6 ký tự."},
        {"TO", "to01", "Học lại", "Trùng dữ liệu với dòng thứ 1"},
        // Control characters, which PostgreSQL refuses and SQLite's functions cut at.
        {"TO", "TO07", "Học\x01lại", "Thông tin <<Tên gọi>> tại dòng: 5 có ký tự không hợp lệ (U+0001)."},
        {"TO", "TO07", "Học lại\xc2\x85", "Thông tin <<Tên gọi>> tại dòng: 5 có ký tự không hợp lệ (U+0085)."},
        {"TO", "TO0\x7f", "Học lại", "Thông tin <<Mã>> tại dòng: 5 có ký tự không hợp lệ (U+007F)."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        load(QString::fromLatin1(c.kind));
        grid.setCellText(1, ColTen, u("Đổi tên"));
        grid.setColumnUnique(ColMa, false);  // the window lets a duplicate through only by typing; test the save's own check
        newRow(QString::fromLatin1(c.code), u(c.name));
        auto saved = save(QString::fromLatin1(c.kind));
        ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
        ASSERT_FALSE(saved.value().saved());
        EXPECT_EQ(saved.value().refusal->message, u(c.message));
        EXPECT_TRUE(messages.shown().isEmpty());
        EXPECT_EQ(text(QStringLiteral("SELECT ten FROM udeTieuthuc WHERE ma = 'TO01'")), u("Học phí"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeTieuthuc")), 22);
        grid.setColumnUnique(ColMa, true);
    }
}

TEST_P(CatalogueTest, SaveWritesRowsAndKeepsStoredCodes)
{
    load(QStringLiteral("TO"));
    const int added = newRow(QStringLiteral("TO04"), u("Bảo hiểm y tế"));
    grid.setCellText(added, ColTrongSo, QStringLiteral("750000"));
    grid.setCellText(added, ColTenE, u("Bán trú"));
    grid.setCellData(added, ColTenE, 2);
    grid.setCellText(1, ColMa, QStringLiteral("TO09"));  // typing over a stored code changes nothing stored
    grid.setCellText(1, ColTen, u("Học phí chính"));
    auto saved = save(QStringLiteral("TO"));
    ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    ASSERT_TRUE(saved.value().saved()) << saved.value().refusal->message.toStdString();
    EXPECT_NE(grid.RowData(added), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT ten FROM udeTieuthuc WHERE ma = 'TO01'")), u("Học phí chính"));
    EXPECT_EQ(stored(QStringLiteral("TO09")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT tenE FROM udeTieuthuc WHERE ma = 'TO04'")), QStringLiteral("2"));
    EXPECT_EQ(count(QStringLiteral("SELECT trongso FROM udeTieuthuc WHERE ma = 'TO04'")), 750000);
    EXPECT_EQ(count(QStringLiteral("SELECT stt FROM udeTieuthuc WHERE ma = 'TO04'")), added);

    // Kind H9 keeps codes of seven characters.
    insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("H9")}, {QStringLiteral("ten"), u("Hạng")}});
    load(QStringLiteral("H9"));
    newRow(QStringLiteral("H912345"), u("Hạng một"));
    ASSERT_TRUE(save(QStringLiteral("H9")).value().saved());
    EXPECT_EQ(stored(QStringLiteral("H912345")), 1);
}

// The items written are the new ones, the changed ones and those that stand elsewhere than the order read,
// each while it is as read: an item changed or a code added on another workstation since refuses the save.
TEST_P(CatalogueTest, ItemsAreWrittenOnlyWhenChangedOrMovedAndWhileAsRead)
{
    const core::ClockOverride clock(QDateTime(testing_support::school::schoolDay, QTime(16, 45, 0)),
                                    core::ClockMode::Stands);
    auto rowver = [this](const char *code) {
        return count(QStringLiteral("SELECT rowver FROM udeTieuthuc WHERE ma = :m"),
                     {{QStringLiteral(":m"), QString::fromLatin1(code)}});
    };
    const QString weightSql = QStringLiteral("SELECT trongso FROM udeTieuthuc WHERE ma = 'TO02'");
    const QString tail = u(" đã được Quản Trị Viên (2010001) sửa lúc 16:45:00 07/10/2024 sau khi máy này đọc dữ liệu, "
                           "nên chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình.");
    load(QStringLiteral("TO"));

    // Another window, read at the same time, renames TO01 and adds TO04; the items it left alone stay unwritten.
    grid::SheetModel other;
    records::LoadedRows otherLoaded;
    setupGrid(other, 900);
    ASSERT_TRUE(LoadTieuThuc(db(), other, QStringLiteral("TO"), &otherLoaded).ok());
    other.setCellText(1, ColTen, u("Học phí chính"));
    const int added = other.AddRow();
    other.setCellText(added, ColMa, QStringLiteral("TO04"));
    other.setCellText(added, ColTen, u("Bảo hiểm"));
    auto first = savedata(db(), other, QStringLiteral("TO"), testing_support::school::staffAdmin, otherLoaded);
    ASSERT_TRUE(first.ok() && first.value().saved());
    EXPECT_EQ(rowver("TO01"), 1);
    EXPECT_EQ(rowver("TO02"), 0);

    // This window's new TO04 finds the code taken; its TO02 price, written first, goes back with it.
    grid.setCellText(rowOf(QStringLiteral("TO02")), ColTrongSo, QStringLiteral("650000"));
    newRow(QStringLiteral("TO04"), u("Bảo hiểm y tế"));
    auto taken = save(QStringLiteral("TO"));
    ASSERT_FALSE(taken.ok());
    EXPECT_EQ(taken.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(taken.error().message, u("Mã TO04 (Bảo hiểm y tế)") + tail);
    EXPECT_EQ(count(weightSql), 600000);
    // Its TO01, met first, was renamed since.
    grid.setCellText(rowOf(QStringLiteral("TO01")), ColTen, u("Học phí kỳ 1"));
    auto changed = save(QStringLiteral("TO"));
    ASSERT_FALSE(changed.ok());
    EXPECT_EQ(changed.error().message, u("Mã TO01 (Học phí kỳ 1)") + tail);
    EXPECT_EQ(text(QStringLiteral("SELECT ten FROM udeTieuthuc WHERE ma = 'TO01'")), u("Học phí chính"));

    // Read again: two items swapped by the arrows are written for their places alone, then nothing more.
    load(QStringLiteral("TO"));
    const int to03 = rowOf(QStringLiteral("TO03"));
    ASSERT_EQ(records::MoveGridRow(grid, to03, true, 0, false), to03 - 1);
    auto moved = save(QStringLiteral("TO"));
    ASSERT_TRUE(moved.ok() && moved.value().saved());
    EXPECT_EQ(count(QStringLiteral("SELECT stt FROM udeTieuthuc WHERE ma = 'TO03'")), 2);
    EXPECT_EQ(rowver("TO02"), 1);
    EXPECT_EQ(rowver("TO03"), 1);
    EXPECT_EQ(rowver("TOAN"), 0);
    ASSERT_TRUE(save(QStringLiteral("TO")).value().saved());
    EXPECT_EQ(rowver("TO03"), 1);
}

TEST_P(CatalogueTest, AUsedCodeIsNeverDeleted)
{
    insert(QStringLiteral("udeChitietHP"), {{QStringLiteral("MaHS"), testing_support::school::studentAnh},
                                            {QStringLiteral("khoan"), QStringLiteral("TO01")}});
    insert(QStringLiteral("kivThueXeThang"), {{QStringLiteral("MaHS"), testing_support::school::studentAnh},
                                              {QStringLiteral("Thang"), 9}, {QStringLiteral("Nam"), 2024},
                                              {QStringLiteral("Loai"), QStringLiteral("VU02")}});
    load(QStringLiteral("TO"));
    const int used = rowOf(QStringLiteral("TO01"));
    const int unused = rowOf(QStringLiteral("TO03"));
    // Typing an unused code over the used one does not make it deletable: the stored code decides.
    grid.setCellText(used, ColMa, QStringLiteral("TO99"));
    grid.setRowChecked(used, true);
    grid.setRowChecked(unused, true);
    const DeleteOutcome done = deleteTicked(db(), grid, QStringLiteral("TO"), loaded);
    ASSERT_TRUE(done.status.ok());
    EXPECT_EQ(done.deleted, 1);
    EXPECT_EQ(stored(QStringLiteral("TO01")), 1);
    EXPECT_EQ(stored(QStringLiteral("TO03")), 0);
    EXPECT_EQ(done.refused, (core::RowErrors {{used, u("Đã phát sinh dữ liệu, không xoá được.")}}));
    EXPECT_TRUE(messages.shown().isEmpty());

    // A stock item used only in the monthly services.
    load(QStringLiteral("VU"));
    grid.setRowChecked(rowOf(QStringLiteral("VU02")), true);
    EXPECT_EQ(deleteTicked(db(), grid, QStringLiteral("VU"), loaded).deleted, 0);
    EXPECT_EQ(stored(QStringLiteral("VU02")), 1);

    // Discount groups and archive reasons held by student records.
    EXPECT_TRUE(isInUse(db(), QStringLiteral("DO"), QStringLiteral("DO01")).value());
    EXPECT_TRUE(isInUse(db(), QStringLiteral("LD"), QStringLiteral("LD01")).value());
    EXPECT_FALSE(isInUse(db(), QStringLiteral("LD"), QStringLiteral("LD02")).value());
    EXPECT_TRUE(isInUse(db(), QStringLiteral("CV"), QStringLiteral("CV02")).value());
    EXPECT_TRUE(usageColumns(QStringLiteral("TX")).contains(QStringLiteral("kivThueXeThang.Loai")));
    EXPECT_TRUE(usageColumns(QStringLiteral("H1")).contains(QStringLiteral("udeHocPhi.hinhthuc")));
    EXPECT_TRUE(usageColumns(QStringLiteral("BV")).contains(QStringLiteral("udeChitietHP.BenhVien")));
}

// A delete takes the ticked items as this window read them: one another workstation changed since keeps every
// ticked item, and the refusal names it, who and when; read again, the delete goes through.
TEST_P(CatalogueTest, ADeleteOfItemsChangedSinceTheyWereReadDeletesNothing)
{
    const core::ClockOverride clock(QDateTime(testing_support::school::schoolDay, QTime(16, 45, 0)),
                                    core::ClockMode::Stands);
    insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("TO05")},
                                           {QStringLiteral("ten"), u("Học phẩm")},
                                           {QStringLiteral("stt"), 99}});
    load(QStringLiteral("TO"));
    ASSERT_LT(rowOf(QStringLiteral("TO03")), rowOf(QStringLiteral("TO05")));

    // Another window renames TO05 and saves.
    grid::SheetModel other;
    records::LoadedRows otherLoaded;
    setupGrid(other, 900);
    ASSERT_TRUE(LoadTieuThuc(db(), other, QStringLiteral("TO"), &otherLoaded).ok());
    for (int row = 1; row <= other.Rows(); ++row) {
        if (other.CellText(row, ColMa) == QLatin1String("TO05"))
            other.setCellText(row, ColTen, u("Học phẩm mới"));
    }
    auto saved = savedata(db(), other, QStringLiteral("TO"), testing_support::school::staffAdmin, otherLoaded);
    ASSERT_TRUE(saved.ok() && saved.value().saved());

    // TO03, met first, would go; TO05 stops the whole delete.
    grid.setRowChecked(rowOf(QStringLiteral("TO03")), true);
    grid.setRowChecked(rowOf(QStringLiteral("TO05")), true);
    const DeleteOutcome refused = deleteTicked(db(), grid, QStringLiteral("TO"), loaded);
    ASSERT_FALSE(refused.status.ok());
    EXPECT_EQ(refused.status.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(refused.status.error().message,
              u("Mã TO05 (Học phẩm) đã được Quản Trị Viên (2010001) sửa lúc 16:45:00 07/10/2024 sau khi máy này đọc "
                "dữ liệu, nên chưa xoá gì."));
    EXPECT_EQ(refused.deleted, 0);
    EXPECT_EQ(stored(QStringLiteral("TO03")), 1);
    EXPECT_EQ(stored(QStringLiteral("TO05")), 1);

    // An item the window never read is not deleted unseen either.
    records::LoadedRows none;
    const DeleteOutcome unread = deleteTicked(db(), grid, QStringLiteral("TO"), none);
    ASSERT_FALSE(unread.status.ok());
    EXPECT_EQ(unread.status.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(stored(QStringLiteral("TO03")), 1);

    load(QStringLiteral("TO"));
    grid.setRowChecked(rowOf(QStringLiteral("TO03")), true);
    grid.setRowChecked(rowOf(QStringLiteral("TO05")), true);
    const DeleteOutcome done = deleteTicked(db(), grid, QStringLiteral("TO"), loaded);
    ASSERT_TRUE(done.status.ok());
    EXPECT_EQ(done.deleted, 2);
    EXPECT_EQ(stored(QStringLiteral("TO03")), 0);
    EXPECT_EQ(stored(QStringLiteral("TO05")), 0);
}

// Staff tax modes, and fields a school added with a catalogue kind of its own, in the student table and in a
// detail table. Metadata naming what does not exist, or not as a plain name, is passed over.
TEST_P(CatalogueTest, CodesHeldByRecordFieldsOfTheirKindAreInUse)
{
    run(QStringLiteral("UPDATE udeHosoGV SET LoaiTinhTNCN = 'TK02' WHERE mahs = :m"),
        {{QStringLiteral(":m"), testing_support::school::staffTeacher}});
    run(QStringLiteral("ALTER TABLE udeHosoSV ADD COLUMN NhomMau VARCHAR(20)"));
    run(QStringLiteral("UPDATE udeHosoSV SET NhomMau = 'NM01' WHERE MaHS = :m"),
        {{QStringLiteral(":m"), testing_support::school::studentAnh}});
    run(QStringLiteral("CREATE TABLE udeKhenThuong (mahs VARCHAR(12), loaiKT VARCHAR(20))"));
    run(QStringLiteral("INSERT INTO udeKhenThuong (mahs, loaiKT) VALUES (:m, 'KT01')"),
        {{QStringLiteral(":m"), testing_support::school::studentAnh}});
    insert(QStringLiteral("udeSysTabs"), {{QStringLiteral("TabName"), QStringLiteral("udeKhenThuong")},
                                          {QStringLiteral("Loai"), 0}});
    struct Field
    {
        const char *tab;
        const char *name;
        const char *kind;
    };
    const Field fields[] = {
        {"udehososv", "NhomMau", "nm"},
        {"UDEKHENTHUONG", "loaiKT", "KT"},
        {"udehososv", "KhongCo", "XX"},
        {"udehososv", "NhomMau; DROP TABLE udeLop", "XX"},
        {"udeLop", "malop", "XX"},
    };
    for (const Field &f : fields) {
        insert(QStringLiteral("udeSysFields"), {{QStringLiteral("Tab"), QString::fromLatin1(f.tab)},
                                                {QStringLiteral("TenField"), QString::fromLatin1(f.name)},
                                                {QStringLiteral("Kieu"), QString::fromLatin1(f.kind)}});
    }

    struct Case
    {
        const char *kind;
        const char *code;
        bool used;
    };
    const Case cases[] = {
        {"TK", "TK02", true}, {"TK", "TK01", false}, {"NM", "NM01", true}, {"NM", "NM02", false},
        {"KT", "KT01", true}, {"KT", "KT02", false}, {"XX", "XX01", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        auto used = isInUse(db(), QString::fromLatin1(c.kind), QString::fromLatin1(c.code));
        ASSERT_TRUE(used.ok()) << used.error().message.toStdString();
        EXPECT_EQ(used.value(), c.used);
    }
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM udeLop")), 0);

    // The window's delete keeps the staff member's tax mode.
    insert(QStringLiteral("udeTieuthuc"),
           {{QStringLiteral("ma"), QStringLiteral("TK02")}, {QStringLiteral("ten"), u("Cư trú")}});
    load(QStringLiteral("TK"));
    ASSERT_GT(rowOf(QStringLiteral("TK02")), 0);
    grid.setRowChecked(rowOf(QStringLiteral("TK02")), true);
    EXPECT_EQ(deleteTicked(db(), grid, QStringLiteral("TK"), loaded).deleted, 0);
    EXPECT_EQ(stored(QStringLiteral("TK02")), 1);
}

TEST_P(CatalogueTest, CodesAreUniqueInTheSchema)
{
    EXPECT_FALSE(db().insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("TO01")}}).ok());
}

RECORDS_INSTANTIATE(CatalogueTest);
