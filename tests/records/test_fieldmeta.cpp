#include "core/config.h"
#include "core/database.h"
#include "core/lookups.h"
#include "records/fieldmetadata.h"
#include "tests/records/recordstest.h"

using namespace records_test;
using namespace records::fieldmeta;
namespace school = testing_support::school;

TEST(FieldMeta, ListAccEntries)
{
    EXPECT_EQ(GetListAcc({QStringLiteral("2010002")}, QString()), QStringLiteral(",2010002,"));
    EXPECT_EQ(GetListAcc({QStringLiteral("2010002"), QStringLiteral("1020001")}, QStringLiteral("TS")),
              QStringLiteral(",2010002TS,1020001TS,"));
    EXPECT_EQ(GetListAcc({QString()}, QString()), QString());
    EXPECT_EQ(GetListAcc({}, QString()), QString());

    const struct
    {
        const char *name;
        const char *stored;
        const char *entries;
        bool ticked;
        const char *result;
    } cases[] = {
        {"tick next to another user", ",2010002,", ",1010001,", true, ",2010002,1010001,"},
        {"untick leaves the other user", ",2010002,1010001,", ",1010001,", false, ",2010002,"},
        {"tick on an empty list", "", ",1010001,", true, ",1010001,"},
        {"ticked twice stays once", ",1010001,", ",1010001,", true, ",1010001,"},
        {"doubled commas collapse", ",,2010002,,", ",1010001,", false, ",2010002,"},
        {"short entries are left alone", ",ABC,", ",ABC,", false, ",ABC,"},
        {"enrolment entries are their own", ",1010001,", ",1010001TS,", true, ",1010001,1010001TS,"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MergeListAcc(QString::fromLatin1(c.stored), QString::fromLatin1(c.entries), c.ticked),
                  QString::fromLatin1(c.result));
    }
}

TEST(FieldMeta, UpdateRightsOfAField)
{
    EXPECT_TRUE(mayUpdate(QString(), QStringLiteral("1010001"), false, false));   // no entry: open to all
    EXPECT_TRUE(mayUpdate(QStringLiteral(","), QStringLiteral("1010001"), false, false));
    EXPECT_TRUE(mayUpdate(QStringLiteral(",1010001,"), QStringLiteral("1010001"), false, false));
    EXPECT_FALSE(mayUpdate(QStringLiteral(",1010001,"), QStringLiteral("2010002"), false, false));
    EXPECT_FALSE(mayUpdate(QStringLiteral(",1010001,"), QStringLiteral("1010001"), true, false));
    EXPECT_TRUE(mayUpdate(QStringLiteral(",1010001,1010001TS,"), QStringLiteral("1010001"), true, false));
    EXPECT_TRUE(mayUpdate(QStringLiteral(",1010001,"), QStringLiteral("2010001"), false, true));  // administrator
    EXPECT_FALSE(mayUpdate(QStringLiteral(",1010001,"), QString(), false, false));
}

TEST(FieldMeta, EachListCountsItsOwnEntries)
{
    struct Case
    {
        const char *listAcc;
        const char *user;
        bool enrolment;
        bool may;
    };
    const Case cases[] = {
        {",1010001TS,", "2010002", false, true},            // only the enrolment list is limited
        {",1010001TS,", "1010001", false, true},
        {",1010001TS,2010002TS,", "1010001", false, true},
        {",1010001TS,2010002,", "1010001", false, false},   // the register's own entry limits it
        {",1010001TS,2010002,", "2010002", false, true},
        {",1010001TS,", "2010002", true, false},            // the enrolment list keeps its entry
        {",1010001TS,", "1010001", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.listAcc) + " " + c.user);
        EXPECT_EQ(mayUpdate(QString::fromLatin1(c.listAcc), QString::fromLatin1(c.user), c.enrolment, false), c.may);
    }
}

class FieldMetaTest : public RecordsTest
{
protected:
    void load(Table table, const QString &user = {})
    {
        auto read = LoadFormat(db(), table, user);
        ASSERT_TRUE(read.ok()) << read.error().message.toStdString();
        rows = read.value();
    }
    // The index of a field's row; -1 when none.
    int rowOf(const QString &field) const
    {
        for (int i = 0; i < rows.size(); ++i) {
            if (!rows.at(i).tab.isEmpty() && rows.at(i).name == field)
                return i;
        }
        return -1;
    }
    int groupRow(int nhom) const
    {
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).kind == RowKind::Group && rows.at(i).name == QString::number(nhom))
                return i;
        }
        return -1;
    }
    FormatRow &at(const char *field)
    {
        const int i = rowOf(QString::fromLatin1(field));
        EXPECT_GE(i, 0) << field;
        return rows[qMax(0, i)];
    }
    QVariant field(const QString &name, const QString &column, const QString &tab = QStringLiteral("udehososv"))
    {
        auto r = db().scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM udeSysFields WHERE Tab = :t AND TenField = :f"),
                             {{QStringLiteral(":t"), tab}, {QStringLiteral(":f"), name}});
        EXPECT_TRUE(r.ok());
        return r.ok() ? r.value() : QVariant();
    }
    QString save(const QString &L = {}, const QString &LT = {}, Table table = Table::Students)
    {
        auto r = SaveFormat(db(), rows, table, L, LT);
        EXPECT_TRUE(r.ok()) << r.error().message.toStdString();
        return r.ok() ? r.value() : QString();
    }

    QList<FormatRow> rows;
};

TEST_P(FieldMetaTest, FieldsStandUnderTheirGroups)
{
    load(Table::Students);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows[0].kind, RowKind::Title);
    EXPECT_EQ(rows[0].name, QStringLiteral("udehososv"));
    EXPECT_EQ(rows[0].caption, u("Hồ sơ học sinh"));
    EXPECT_TRUE(rows[0].tab.isEmpty());
    // Group 1 (masv, HoTen, NgaySinh, NoiSinh, Gioitinh), group 2 (Doituong, lydoluu, ThueXe).
    const int g1 = groupRow(1);
    const int g2 = groupRow(2);
    ASSERT_GT(g1, 0);
    ASSERT_GT(g2, g1);
    EXPECT_EQ(g2 - g1, 6);
    EXPECT_EQ(rows[g1].caption, u("Nhóm: 1"));
    EXPECT_EQ(at("HoTen").kind, RowKind::Field);
    EXPECT_EQ(at("HoTen").tab, QStringLiteral("udehososv"));
    EXPECT_EQ(at("HoTen").nhom, 1);
    EXPECT_EQ(at("NgaySinh").kindText, u("Datetime  (Kiểu ngày)"));
    EXPECT_EQ(at("Doituong").kindText, u("Tiêu thức: Đối tượng miễn giảm(DO)"));
    EXPECT_TRUE(at("HoTen").kiemTra);
}

TEST_P(FieldMetaTest, ATickOnAGroupReachesItsFieldsAndIsSaved)
{
    run(QStringLiteral("UPDATE udeSysFields SET ViewList = 0 WHERE Nhom = 2"));
    load(Table::Students);
    const int g2 = groupRow(2);
    rows[g2].viewList = true;
    EXPECT_EQ(propagateDown(rows, g2, Setting::ViewList), 3);
    EXPECT_TRUE(at("lydoluu").viewList);
    // A field row changes alone.
    at("NgaySinh").kiemTra = false;
    EXPECT_EQ(propagateDown(rows, rowOf(QStringLiteral("NgaySinh")), Setting::KiemTra), 0);
    // The title row reaches every field of the table.
    rows[0].hocPhi = true;
    EXPECT_EQ(propagateDown(rows, 0, Setting::HocPhi), rows.size() - 1);
    at("HoTen").caption = u("Họ tên");
    at("masv").caption = u("Mã sinh viên");

    EXPECT_EQ(save(), u("Mã sinh viên"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeSysFields WHERE Tab = 'udehososv' AND Nhom = 2 AND ViewList = 1")), 3);
    EXPECT_EQ(field(QStringLiteral("NgaySinh"), QStringLiteral("kiemtra")).toInt(), 0);
    EXPECT_EQ(field(QStringLiteral("lydoluu"), QStringLiteral("hocphi")).toInt(), 1);
    EXPECT_EQ(field(QStringLiteral("HoTen"), QStringLiteral("TenGoi")).toString(), u("Họ tên"));
    EXPECT_EQ(field(QStringLiteral("HoTen"), QStringLiteral("ViewList")).toInt(), 1);
}

TEST_P(FieldMetaTest, CaptionsAndNotesWithControlCharactersOrOver50AreRefused)
{
    struct Case
    {
        const char *what;
        QString FormatRow::*field;
        QString text;
        QString message; // "%1" the row; empty: saved
    };
    const Case cases[] = {
        {"NUL in a caption", &FormatRow::caption, u("Họ") + QChar(0) + u("tên"),
         u("Thông tin <<Tên thông tin>> tại dòng: %1 có ký tự không hợp lệ (U+0000).")},
        {"line break in a caption", &FormatRow::caption, u("Họ\ntên"),
         u("Thông tin <<Tên thông tin>> tại dòng: %1 có ký tự không hợp lệ (U+000A).")},
        {"caption of 51", &FormatRow::caption, QString(51, QChar(0x1EA0)), u("Thông tin <<Tên thông tin>> tại dòng: %1 dài quá 50 ký tự.")},
        {"lone surrogate in a note", &FormatRow::note, QStringLiteral("a") + QChar(0xDC00),
         u("Thông tin <<Ghi chú>> tại dòng: %1 có ký tự không hợp lệ (U+DC00).")},
        {"note with a line break", &FormatRow::note, u("Dòng 1\r\nDòng 2"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        load(Table::Students);
        const int row = rowOf(QStringLiteral("HoTen")) + 1;
        at("masv").caption = u("Mã sinh viên");
        at("HoTen").*c.field = c.text;
        auto r = SaveFormat(db(), rows, Table::Students, QString(), QString());
        if (c.message.isEmpty()) {
            ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
            EXPECT_EQ(field(QStringLiteral("HoTen"), QStringLiteral("BoSung")).toString(), c.text);
            continue;
        }
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message, c.message.arg(row));
        EXPECT_EQ(field(QStringLiteral("masv"), QStringLiteral("TenGoi")).toString(), u("Mã SV"));
    }
}

TEST_P(FieldMetaTest, CodeFieldsShowTickedAndAreSavedSo)
{
    insert(QStringLiteral("udeSysFields"), {{QStringLiteral("STT"), 0}, {QStringLiteral("Tab"), QStringLiteral("udehososv")},
                                            {QStringLiteral("TenField"), QStringLiteral("MaHS")}, {QStringLiteral("Hidden"), 0},
                                            {QStringLiteral("ViewList"), 0}, {QStringLiteral("tuyensinh"), 0},
                                            {QStringLiteral("Nhom"), 1}});
    load(Table::Students);
    EXPECT_TRUE(at("MaHS").viewList);
    EXPECT_TRUE(at("MaHS").tuyenSinh);
    save();
    EXPECT_EQ(field(QStringLiteral("MaHS"), QStringLiteral("ViewList")).toInt(), 1);
    EXPECT_EQ(field(QStringLiteral("MaHS"), QStringLiteral("tuyensinh")).toInt(), 1);
}

TEST_P(FieldMetaTest, UserRightsAreMergedAndTheFirstSaveEmptiesThemOnce)
{
    run(QStringLiteral("UPDATE udeSysFields SET listAcc = ',9999999,'"));
    load(Table::Students, school::staffCashier);
    EXPECT_FALSE(at("HoTen").viewList);
    at("HoTen").viewList = true;
    save(QStringLiteral(",") + school::staffCashier + QStringLiteral(","), QStringLiteral(",") + school::staffCashier
                                                                              + QStringLiteral("TS,"));
    // The first save emptied every list before writing.
    EXPECT_EQ(field(QStringLiteral("HoTen"), QStringLiteral("listAcc")).toString(), QStringLiteral(",2010002,"));
    EXPECT_EQ(field(QStringLiteral("masv"), QStringLiteral("listAcc")).toString(), QString());
    EXPECT_EQ(core::Config(db(), QString()).GetConfigShared(listAccMarker(), QStringLiteral("0")).value(), QStringLiteral("1"));
    // Display values are not touched in update mode.
    EXPECT_EQ(field(QStringLiteral("HoTen"), QStringLiteral("ViewList")).toInt(), 1);

    // Another user next to the first; the marker keeps the list.
    load(Table::Students, school::staffUnitUser);
    at("HoTen").viewList = true;
    save(QStringLiteral(",") + school::staffUnitUser + QStringLiteral(","));
    EXPECT_EQ(field(QStringLiteral("HoTen"), QStringLiteral("listAcc")).toString(), QStringLiteral(",2010002,1020001,"));
    load(Table::Students, school::staffCashier);
    EXPECT_TRUE(at("HoTen").viewList);
    at("HoTen").viewList = false;
    save(QStringLiteral(",") + school::staffCashier + QStringLiteral(","));
    EXPECT_EQ(field(QStringLiteral("HoTen"), QStringLiteral("listAcc")).toString(), QStringLiteral(",1020001,"));
}

TEST_P(FieldMetaTest, StaffFlagsOfTheStudentListsAreNeitherShownNorWritten)
{
    run(QStringLiteral("UPDATE udeSysFields SET tuyensinh = 1, hocphi = 1, kiemtra = 1 WHERE Tab = 'udehosogv'"));
    load(Table::Staff);
    ASSERT_GT(rowOf(QStringLiteral("email")), 0);
    EXPECT_FALSE(at("email").tuyenSinh);
    EXPECT_FALSE(at("email").kiemTra);
    at("email").caption = QStringLiteral("E-mail");
    save({}, {}, Table::Staff);
    EXPECT_EQ(field(QStringLiteral("email"), QStringLiteral("TenGoi"), QStringLiteral("udehosogv")).toString(), QStringLiteral("E-mail"));
    EXPECT_EQ(field(QStringLiteral("email"), QStringLiteral("kiemtra"), QStringLiteral("udehosogv")).toInt(), 1);
}

TEST_P(FieldMetaTest, DetailTablesKeepTheirOrder)
{
    insert(QStringLiteral("udeSysTabs"), {{QStringLiteral("TabName"), QStringLiteral("udeQuaTrinh")},
                                          {QStringLiteral("TenGoi"), u("Quá trình học tập")}, {QStringLiteral("Loai"), 0},
                                          {QStringLiteral("STT"), 1}});
    insert(QStringLiteral("udeSysFields"), {{QStringLiteral("STT"), 7}, {QStringLiteral("Tab"), QStringLiteral("udeQuaTrinh")},
                                            {QStringLiteral("TenField"), QStringLiteral("TuNam")}, {QStringLiteral("TenGoi"), u("Từ năm")},
                                            {QStringLiteral("Hidden"), 0}, {QStringLiteral("Nhom"), 3}});
    load(Table::Students);
    const int row = rowOf(QStringLiteral("TuNam"));
    ASSERT_EQ(row, rows.size() - 1);
    EXPECT_EQ(rows[row].kind, RowKind::DetailField);
    EXPECT_EQ(rows[row - 1].kind, RowKind::Title);
    EXPECT_EQ(rows[row - 1].caption, u("Quá trình học tập"));
    rows[row].caption = u("Năm bắt đầu");
    // A detail field's group and order are not the window's to write.
    rows[row].nhom = 9;
    rows[row].stt = 9;
    save();
    EXPECT_EQ(field(QStringLiteral("TuNam"), QStringLiteral("TenGoi"), QStringLiteral("udeQuaTrinh")).toString(), u("Năm bắt đầu"));
    EXPECT_EQ(field(QStringLiteral("TuNam"), QStringLiteral("STT"), QStringLiteral("udeQuaTrinh")).toInt(), 7);
    EXPECT_EQ(field(QStringLiteral("TuNam"), QStringLiteral("Nhom"), QStringLiteral("udeQuaTrinh")).toInt(), 3);
}

TEST_P(FieldMetaTest, RequiredFields)
{
    auto required = requiredFields(db(), QStringLiteral("udeHoSoSV"));
    ASSERT_TRUE(required.ok());
    ASSERT_EQ(required.value().size(), 2);
    EXPECT_EQ(required.value()[0].field, QStringLiteral("HoTen"));
    EXPECT_EQ(required.value()[1].caption, u("Ngày sinh"));
}

TEST_P(FieldMetaTest, KindTexts)
{
    core::Lookups lookups(db());
    EXPECT_EQ(GetTenKieu(QStringLiteral("203"), lookups), u("Text (Văn bản)"));
    EXPECT_EQ(GetTenKieu(QStringLiteral("MTR"), lookups), u("Địa phương: Trường học"));
    EXPECT_EQ(GetTenKieu(QStringLiteral("COD"), lookups), u("Tiêu thức: (COD)"));
}

RECORDS_INSTANTIATE(FieldMetaTest);

class SeededMetadataTest : public ::testing::TestWithParam<core::Engine>
{
};

// A new database holds the fields of both registers (the small school brings its own).
TEST_P(SeededMetadataTest, ANewDatabaseDescribesBothRegisters)
{
    testing_support::TestDatabase t(GetParam());
    ASSERT_TRUE(t.ok());
    auto count = [&t](const char *sql) { return t.db().scalar(QString::fromLatin1(sql)).value().toInt(); };
    EXPECT_GT(count("SELECT COUNT(*) FROM udeSysFields WHERE Tab = 'udehososv' AND ViewList = 1"), 8);
    EXPECT_GT(count("SELECT COUNT(*) FROM udeSysFields WHERE Tab = 'udehosogv' AND ViewList = 1"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM udeSysFields WHERE lower(TenField) = 'hoten'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM udeSysTabs"), 0);
    // Every seeded field names a column of its table.
    auto fields = t.db().query(QStringLiteral("SELECT Tab, TenField FROM udeSysFields"));
    ASSERT_TRUE(fields.ok());
    for (int i = 0; i < fields.value().size(); ++i) {
        const QString tab = fields.value().text(i, QStringLiteral("Tab"));
        const QString column = fields.value().text(i, QStringLiteral("TenField"));
        SCOPED_TRACE(column.toStdString());
        EXPECT_TRUE(t.db().query(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + tab + QStringLiteral(" WHERE 1 = 0")).ok());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SeededMetadataTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
