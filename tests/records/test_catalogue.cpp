#include "core/clock.h"
#include "records/catalogue.h"
#include "tests/records/recordstest.h"

using namespace records_test;
using namespace records::catalogue;

class CatalogueTest : public RecordsTest
{
protected:
    void load(const QString &kind)
    {
        loaded.clear();
        auto read = LoadTieuThuc(db(), kind, &loaded);
        ASSERT_TRUE(read.ok()) << read.error().message.toStdString();
        items = read.value();
    }
    core::Result<SaveOutcome> save(const QString &kind)
    {
        return savedata(db(), items, kind, QStringLiteral("2010002"), loaded);
    }
    // The item of a code: its place from 1, 0 when none.
    int rowOf(const QString &code) const
    {
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i).ma == code)
                return i + 1;
        }
        return 0;
    }
    Item &at(int row) { return items[row - 1]; }
    int newRow(const QString &code, const QString &name)
    {
        Item item;
        item.ma = code;
        item.ten = name;
        item.changed = true;
        items << item;
        return int(items.size());
    }
    // An edit as the window hands it over: the field set and the item marked changed.
    void edit(int row, QString Item::*field, const QString &value)
    {
        at(row).*field = value;
        at(row).changed = true;
    }
    qlonglong stored(const QString &code)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM udeTieuthuc WHERE ma = :m"), {{QStringLiteral(":m"), code}});
    }

    QList<Item> items;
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

TEST_P(CatalogueTest, LoadingAKindReadsItsItemsInOrder)
{
    load(QStringLiteral("TO"));
    QStringList codes;
    for (const Item &item : items)
        codes << item.ma;
    EXPECT_EQ(codes, (QStringList {QStringLiteral("TO01"), QStringLiteral("TO02"), QStringLiteral("TO03"),
                                   QStringLiteral("TOAN")}));
    const Item &fees = at(rowOf(QStringLiteral("TO01")));
    EXPECT_GT(fees.id, 0);
    EXPECT_EQ(fees.trongso, 1500000);
    EXPECT_FALSE(fees.changed);
    EXPECT_TRUE(loaded.contains(fees.id));
    // Fee kinds come as their numbers, the hidden flag as a flag.
    EXPECT_EQ(at(rowOf(QStringLiteral("TO02"))).tenE, QStringLiteral("6"));
    EXPECT_TRUE(at(rowOf(QStringLiteral("TO03"))).an);
    EXPECT_FALSE(fees.an);
    EXPECT_EQ(HienChuThich(QStringLiteral("TO")), u("\n1. Ma=TOAN: Định nghĩa tiền ăn tính theo ngày."));

    load(QStringLiteral("VU"));
    EXPECT_EQ(items.first().maDN, QStringLiteral("100000"));
    EXPECT_EQ(HienChuThich(QStringLiteral("DO")), QString());
}

// What a field is called and whether it is shown follows the kind; a kind without its own caption takes the
// caption of creation.
TEST(CatalogueFields, CaptionsAndShownFieldsOfEachKind)
{
    const struct
    {
        const char *kind;
        Field field;
        const char *caption;
        bool shown;
    } cases[] = {
        {"TO", Field::TenE, "Loại", true},         {"TO", Field::TrongSo, "Định mức", true},
        {"TO", Field::An, "Ko Bắt buộc", true},    {"TO", Field::MaDN, "Ghi chu", false},
        {"VU", Field::Ten, "Tên hàng", true},      {"VU", Field::MaDN, "Đơn giá xuất", true},
        {"VU", Field::TrongSo, "Đơn giá nhập", true}, {"DO", Field::Ten, "Tên gọi", true},
        {"DO", Field::TrongSo, "Miễn giảm", true}, {"DO", Field::MaDN, "Ghi chu", false},
        {"LL", Field::MaDN, "Loại", true},         {"LL", Field::Defa, "Tổng chi", true},
        {"TH", Field::Defa, "Tính vào lương", false}, {"CH", Field::Defa, "Tính vào lương", true},
        {"HB", Field::TrongSo, "Điểm", true},      {"BV", Field::TenE, "Địa chỉ", true},
        {"LD", Field::Defa, "Mật định", false},    {"LD", Field::Ma, "Mã", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.caption);
        EXPECT_EQ(fieldCaption(QString::fromLatin1(c.kind), c.field), u(c.caption));
        EXPECT_EQ(fieldShown(QString::fromLatin1(c.kind), c.field), c.shown);
    }
}

TEST_P(CatalogueTest, NewRowsGetTheNextFreeCode)
{
    load(QStringLiteral("TO"));
    const int a = newRow(QString(), u("Bảo hiểm y tế"));
    const int b = newRow(QString(), u("Quỹ lớp"));
    const int unnamed = newRow(QString(), QString());
    // A code further down is not given again.
    newRow(QStringLiteral("TO05"), u("Học lại"));
    EXPECT_EQ(TaoMaTuDong(items, QStringLiteral("TO")), 2);
    EXPECT_EQ(at(a).ma, QStringLiteral("TO04"));
    EXPECT_EQ(at(b).ma, QStringLiteral("TO06"));
    EXPECT_EQ(at(unnamed).ma, QString());

    // The width follows the first item's suffix, at least one digit.
    QList<Item> other {Item {}, Item {}};
    other[0].ma = QStringLiteral("LD");
    other[0].ten = QStringLiteral("x");
    other[1].ten = QStringLiteral("y");
    EXPECT_EQ(TaoMaTuDong(other, QStringLiteral("LD")), 1);
    EXPECT_EQ(other[1].ma, QStringLiteral("LD1"));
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
        edit(1, &Item::ten, u("Đổi tên"));
        newRow(QString::fromLatin1(c.code), u(c.name));
        auto saved = save(QString::fromLatin1(c.kind));
        ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
        ASSERT_FALSE(saved.value().saved());
        EXPECT_EQ(saved.value().refusal->message, u(c.message));
        EXPECT_TRUE(messages.shown().isEmpty());
        EXPECT_EQ(text(QStringLiteral("SELECT ten FROM udeTieuthuc WHERE ma = 'TO01'")), u("Học phí"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeTieuthuc")), 22);
    }
}

TEST_P(CatalogueTest, SaveWritesRowsAndKeepsStoredCodes)
{
    load(QStringLiteral("TO"));
    const int added = newRow(QStringLiteral("TO04"), u("Bảo hiểm y tế"));
    at(added).trongso = 750000;
    at(added).tenE = QStringLiteral("2");
    edit(1, &Item::ma, QStringLiteral("TO09"));  // typing over a stored code changes nothing stored
    edit(1, &Item::ten, u("Học phí chính"));
    auto saved = save(QStringLiteral("TO"));
    ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    ASSERT_TRUE(saved.value().saved()) << saved.value().refusal->message.toStdString();
    EXPECT_NE(at(added).id, 0);
    EXPECT_FALSE(at(added).changed);
    EXPECT_TRUE(loaded.contains(at(added).id));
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
    records::LoadedRows otherLoaded;
    QList<Item> other = LoadTieuThuc(db(), QStringLiteral("TO"), &otherLoaded).valueOr({});
    ASSERT_EQ(other.size(), 4);
    other[0].ten = u("Học phí chính");
    other[0].changed = true;
    Item added;
    added.ma = QStringLiteral("TO04");
    added.ten = u("Bảo hiểm");
    other << added;
    auto first = savedata(db(), other, QStringLiteral("TO"), testing_support::school::staffAdmin, otherLoaded);
    ASSERT_TRUE(first.ok() && first.value().saved());
    EXPECT_EQ(rowver("TO01"), 1);
    EXPECT_EQ(rowver("TO02"), 0);

    // This window's new TO04 finds the code taken; its TO02 price, written first, goes back with it.
    at(rowOf(QStringLiteral("TO02"))).trongso = 650000;
    at(rowOf(QStringLiteral("TO02"))).changed = true;
    newRow(QStringLiteral("TO04"), u("Bảo hiểm y tế"));
    auto taken = save(QStringLiteral("TO"));
    ASSERT_FALSE(taken.ok());
    EXPECT_EQ(taken.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(taken.error().message, u("Mã TO04 (Bảo hiểm y tế)") + tail);
    EXPECT_EQ(count(weightSql), 600000);
    // Its TO01, met first, was renamed since.
    edit(rowOf(QStringLiteral("TO01")), &Item::ten, u("Học phí kỳ 1"));
    auto changed = save(QStringLiteral("TO"));
    ASSERT_FALSE(changed.ok());
    EXPECT_EQ(changed.error().message, u("Mã TO01 (Học phí kỳ 1)") + tail);
    EXPECT_EQ(text(QStringLiteral("SELECT ten FROM udeTieuthuc WHERE ma = 'TO01'")), u("Học phí chính"));

    // Read again: two items swapped by the arrows are written for their places alone, then nothing more.
    load(QStringLiteral("TO"));
    const int to03 = rowOf(QStringLiteral("TO03"));
    ASSERT_EQ(to03, 3);
    items.swapItemsAt(to03 - 1, to03 - 2);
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
    edit(used, &Item::ma, QStringLiteral("TO99"));
    at(used).ticked = true;
    at(unused).ticked = true;
    const DeleteOutcome done = deleteTicked(db(), items, QStringLiteral("TO"), loaded);
    ASSERT_TRUE(done.status.ok());
    EXPECT_EQ(done.deleted, 1);
    EXPECT_EQ(stored(QStringLiteral("TO01")), 1);
    EXPECT_EQ(stored(QStringLiteral("TO03")), 0);
    EXPECT_EQ(done.refused, (core::RowErrors {{used, u("Đã phát sinh dữ liệu, không xoá được.")}}));
    EXPECT_TRUE(messages.shown().isEmpty());

    // A stock item used only in the monthly services.
    load(QStringLiteral("VU"));
    at(rowOf(QStringLiteral("VU02"))).ticked = true;
    EXPECT_EQ(deleteTicked(db(), items, QStringLiteral("VU"), loaded).deleted, 0);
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
    records::LoadedRows otherLoaded;
    QList<Item> other = LoadTieuThuc(db(), QStringLiteral("TO"), &otherLoaded).valueOr({});
    for (Item &item : other) {
        if (item.ma == QLatin1String("TO05")) {
            item.ten = u("Học phẩm mới");
            item.changed = true;
        }
    }
    auto saved = savedata(db(), other, QStringLiteral("TO"), testing_support::school::staffAdmin, otherLoaded);
    ASSERT_TRUE(saved.ok() && saved.value().saved());

    // TO03, met first, would go; TO05 stops the whole delete.
    at(rowOf(QStringLiteral("TO03"))).ticked = true;
    at(rowOf(QStringLiteral("TO05"))).ticked = true;
    const DeleteOutcome refused = deleteTicked(db(), items, QStringLiteral("TO"), loaded);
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
    const DeleteOutcome unread = deleteTicked(db(), items, QStringLiteral("TO"), none);
    ASSERT_FALSE(unread.status.ok());
    EXPECT_EQ(unread.status.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(stored(QStringLiteral("TO03")), 1);

    load(QStringLiteral("TO"));
    at(rowOf(QStringLiteral("TO03"))).ticked = true;
    at(rowOf(QStringLiteral("TO05"))).ticked = true;
    const DeleteOutcome done = deleteTicked(db(), items, QStringLiteral("TO"), loaded);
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
    at(rowOf(QStringLiteral("TK02"))).ticked = true;
    EXPECT_EQ(deleteTicked(db(), items, QStringLiteral("TK"), loaded).deleted, 0);
    EXPECT_EQ(stored(QStringLiteral("TK02")), 1);
}

TEST_P(CatalogueTest, CodesAreUniqueInTheSchema)
{
    EXPECT_FALSE(db().insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("TO01")}}).ok());
}

RECORDS_INSTANTIATE(CatalogueTest);
