/*
 * Checks the schema that the migrations build, once per engine under test. The case tables at the
 * top hold column lists, pairs of inserts that must clash or coexist, and rows lacking part of
 * their key. SetUp gives each test its own TestDatabase, and the tests send the cases through
 * db(), then look at the result and the row counts. Later tests apply the migrations again, replay
 * part of one over repeated voucher numbers, and open further connections. Several counts rely on
 * the tables starting empty.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/database.h"
#include "core/migrations/migrations.h"
#include "core/schema.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;

namespace {

QString sv(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The columns of the record tables that the program's queries, grids and saves name.
struct TableColumns
{
    const char *table;
    const char *columns;
};

// Each columns string goes unchanged into a SELECT, and its commas also tell the test how many
// columns to expect: "ID, madp, TenDP, Loai" splits into four. Keep one comma between names, also
// where a list continues on the next line, and none at the end.
const TableColumns kRecordTables[] = {
    {"udeDonvi", "ID, madv, tendv, IsDaotao, stt"},
    {"udeNganh", "ID, manganh, TenNganh, ThoiGian, KhoaQuanly, Mota, ketthuc, SoHK, stt"},
    {"udeLop", "ID, malop, tenlop, ketthuc, mota, Phong, idPhong, magv, ngaybd, ngaykt, LichHoc, Khoa, namHoc, "
               "diadiemhoc, ngayThi, DiaDiemTN, KhoaTN, KhoaHoso, MauGiayBao, vweb"},
    {"udeHosoGV", "ID, mahs, HoTen, tenViet, stt, Viettat, machucvu, GioChuan, ngaySinh, ngayvaoCQ, diachi, "
                  "dienthoai, email, taikhoan, TaiNganHan, LoaiTinhTNCN, account, matkhau, accountRight, luu, lydo, "
                  "Nguoitao, Ngaytao, nguoisua, Ngaysua"},
    {"udeHosoSV", "ID, MaHS, masv, sohs, stt, HoTen, tenViet, NgaySinh, NoiSinh, Gioitinh, DiaChi, MADiaChi, "
                  "LIENLAC, MALIENLAC, CMND, TNPTTH, dantoc, Quoctich, Doituong, ChucVu, machucVu, manganh, Khoa, "
                  "namVT, Noitru, ThueXe, luu, lydoluu, ngayluu, GhiChuluu, NopHS, ngaynopHS, matkhau, Account, "
                  "pass, Nguoitao, Ngaytao, nguoisua, Ngaysua"},
    {"udeDiaPhuong", "ID, madp, TenDP, Loai"},
    {"udeTieuthuc", "ID, ma, ten, tenE, trongso, Defa, an, MaDN, stt"},
    {"udeSysFields", "ID, STT, Tab, TenField, TenGoi, Kieu, KichThuoc, Hidden, ViewList, tuyensinh, hocphi, "
                     "kiemtra, Nhom, BoSung, listAcc"},
    {"udeRights", "ID, mahs, menukey, quyen"},
    // Rooms, courses and print layouts, read by the class list, the look-ups and the combo fillers.
    {"udePhongHoc", "id, maPhong, sochohoc"},
    {"udeHocPhan", "ID, mahp, tenHP, Viettat, heso, sogio, lythuyet"},
    {"udeLopHocPhan", "ID, malopHP, TenLop"},
    {"udemauIn", "id, tenthe, loai, rong, dai, anhnen"},
    {"Udechitietin", "ID, mathe, indexs, trai, tren, rong, cao, fname, fsize, fbold, fitalic, KoIn, canhle, InHoa"},
};

// Two inserts into one table; the second must be refused (or accepted) by the schema.
struct UniqueCase
{
    const char *name;
    const char *table;
    QVariantMap first;
    QVariantMap second;
    bool refused;
};

// Builds the map that Database::insert takes. A column named twice keeps its last value. Column
// names must stay within Latin-1; text values arrive already decoded by sv().
QVariantMap row(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QVariantMap m;
    for (const auto &[k, v] : values)
        m.insert(QString::fromLatin1(k), v);
    return m;
}

// In a refused pair the second row repeats the whole key under test; in an accepted pair it
// differs in one key part or leaves the optional key blank. The account and masv pairs use
// different main codes, such as 1010001 and 1010002, so that a refusal cannot come from the code
// rule. Some refused pairs also differ outside the key, such as quyen 2 and 14, because those
// values must not matter.
std::vector<UniqueCase> uniqueCases()
{
    // An invalid QVariant stands for a missing value. It is a separate case from the empty string:
    // a plain unique index lets NULLs repeat, but two empty strings would collide.
    const QVariant none;
    return {
        {"unit code", "udeDonvi", row({{"madv", sv("101")}}), row({{"madv", sv("101")}}), true},
        {"major code", "udeNganh", row({{"manganh", sv("10101")}}), row({{"manganh", sv("10101")}}), true},
        {"class code", "udeLop", row({{"malop", sv("1010124A11")}}), row({{"malop", sv("1010124A11")}}), true},
        {"staff code", "udeHosoGV", row({{"mahs", sv("1010001")}}), row({{"mahs", sv("1010001")}}), true},
        {"account ignores case", "udeHosoGV", row({{"mahs", sv("1010001")}, {"account", sv("ADMIN")}}),
         row({{"mahs", sv("1010002")}, {"account", sv("admin")}}), true},
        {"Vietnamese account ignores case", "udeHosoGV", row({{"mahs", sv("1010001")}, {"account", sv("ĐỨC")}}),
         row({{"mahs", sv("1010002")}, {"account", sv("đức")}}), true},
        {"empty accounts", "udeHosoGV", row({{"mahs", sv("1010001")}, {"account", sv("")}}),
         row({{"mahs", sv("1010002")}, {"account", sv("")}}), false},
        {"no accounts", "udeHosoGV", row({{"mahs", sv("1010001")}, {"account", none}}),
         row({{"mahs", sv("1010002")}, {"account", none}}), false},
        {"student code", "udeHosoSV", row({{"MaHS", sv("1010124A1101")}}), row({{"MaHS", sv("1010124A1101")}}),
         true},
        {"student number", "udeHosoSV", row({{"MaHS", sv("1010124A1101")}, {"masv", sv("24001")}}),
         row({{"MaHS", sv("1010124A1102")}, {"masv", sv("24001")}}), true},
        {"empty student numbers", "udeHosoSV", row({{"MaHS", sv("1010124A1101")}, {"masv", sv("")}}),
         row({{"MaHS", sv("1010124A1102")}, {"masv", sv("")}}), false},
        {"catalogue code", "udeTieuthuc", row({{"ma", sv("TO01")}, {"ten", sv("Học phí")}}),
         row({{"ma", sv("TO01")}, {"ten", sv("Học phí 2")}}), true},
        {"place code", "udeDiaPhuong", row({{"madp", sv("0110")}, {"Loai", sv("DP")}}),
         row({{"madp", sv("0110")}, {"Loai", sv("DQ")}}), true},
        {"field of a table ignores case", "udeSysFields",
         row({{"Tab", sv("udehososv")}, {"TenField", sv("HoTen")}}),
         row({{"Tab", sv("udeHoSoSV")}, {"TenField", sv("HOTEN")}}), true},
        {"same field in another table", "udeSysFields", row({{"Tab", sv("udehososv")}, {"TenField", sv("HoTen")}}),
         row({{"Tab", sv("udehosogv")}, {"TenField", sv("HoTen")}}), false},
        {"rights of a user and key", "udeRights",
         row({{"mahs", sv("2010002")}, {"menukey", sv("ql_hocphi")}, {"quyen", 2}}),
         row({{"mahs", sv("2010002")}, {"menukey", sv("ql_hocphi")}, {"quyen", 14}}), true},
        {"rights of another key", "udeRights",
         row({{"mahs", sv("2010002")}, {"menukey", sv("ql_hocphi")}, {"quyen", 2}}),
         row({{"mahs", sv("2010002")}, {"menukey", sv("ql_loplist")}, {"quyen", 2}}), false},
        {"field of a print layout", "Udechitietin", row({{"mathe", 3}, {"indexs", 7}, {"trai", 10.5}}),
         row({{"mathe", 3}, {"indexs", 7}, {"trai", 20.0}}), true},
        {"same field in another layout", "Udechitietin", row({{"mathe", 3}, {"indexs", 7}}),
         row({{"mathe", 4}, {"indexs", 7}}), false},
        {"course code", "udeHocPhan", row({{"mahp", sv("LTC0001")}}), row({{"mahp", sv("LTC0001")}}), true},
    };
}

// Rows without their code are refused: every other table finds a record by it.
struct MissingKeyCase
{
    const char *table;
    QVariantMap values;
};

// The key column is absent from the map, not blank. For a key of two parts one part is given:
// udeSysFields has Tab without TenField, and udeRights has mahs without menukey.
std::vector<MissingKeyCase> missingKeyCases()
{
    return {
        {"udeDonvi", row({{"tendv", sv("Khoa")}})},
        {"udeNganh", row({{"TenNganh", sv("Ngành")}})},
        {"udeLop", row({{"tenlop", sv("Lớp")}})},
        {"udeHosoGV", row({{"HoTen", sv("Nguyễn Văn An")}})},
        {"udeHosoSV", row({{"HoTen", sv("Nguyễn Thị Ánh")}})},
        {"udeDiaPhuong", row({{"TenDP", sv("Hà Nội")}})},
        {"udeTieuthuc", row({{"ten", sv("Học phí")}})},
        {"udeSysFields", row({{"Tab", sv("udehososv")}})},
        {"udeRights", row({{"mahs", sv("2010002")}, {"quyen", 2}})},
    };
}

} // namespace

class SchemaTest : public ::testing::TestWithParam<Engine>
{
protected:
    // GoogleTest makes a new fixture for each test, so the database is set up anew each time. A
    // failed assertion here skips the test body, which keeps db() from being used on a database
    // that is not ready.
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
    }
    core::Database &db() { return t->db(); }
    std::unique_ptr<TestDatabase> t;
};

TEST_P(SchemaTest, RecordTablesHaveTheirColumns)
{
    for (const TableColumns &tc : kRecordTables) {
        SCOPED_TRACE(tc.table);
        // A missing or renamed column makes the query fail. limit(0) asks for no rows, yet the
        // result still carries the column list that the size check needs.
        auto r = db().query(QStringLiteral("SELECT ") + QString::fromLatin1(tc.columns) + QStringLiteral(" FROM ")
                            + QString::fromLatin1(tc.table) + db().dialect().limit(0));
        ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
        EXPECT_EQ(r.value().columns().size(), QString::fromLatin1(tc.columns).split(QLatin1Char(',')).size());
        EXPECT_TRUE(r.value().isEmpty());
    }
}

TEST_P(SchemaTest, UniqueRulesRefuseDuplicates)
{
    for (const UniqueCase &c : uniqueCases()) {
        SCOPED_TRACE(c.name);
        const QString table = QString::fromLatin1(c.table);
        // The pairs share tables and codes: staff code 1010001 appears in several of them. Without
        // this, the first insert of a pair would clash with a row left by the one before.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM ") + table).ok());
        auto first = db().insert(table, c.first);
        ASSERT_TRUE(first.ok()) << first.error().message.toStdString();
        auto second = db().insert(table, c.second);
        EXPECT_EQ(!second.ok(), c.refused);
        // The count confirms what the insert reported: a refused row must not be stored, which
        // leaves 1, and an accepted one stands beside the first, which gives 2.
        auto n = db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        ASSERT_TRUE(n.ok());
        EXPECT_EQ(n.value().toInt(), c.refused ? 1 : 2);
    }
}

TEST_P(SchemaTest, RowsWithoutTheirCodeAreRefused)
{
    for (const MissingKeyCase &c : missingKeyCases()) {
        SCOPED_TRACE(c.table);
        EXPECT_FALSE(db().insert(QString::fromLatin1(c.table), c.values).ok());
    }
}

// The first ten characters of MaHS name the class. 1010124A1101 and 1010124A1102 both cut to
// 1010124A11, 1010124B1101 cuts to 1010124B11, and 10101 is too short and stays as it is, so the
// count is 2.
TEST_P(SchemaTest, StudentsOfAClassByTheirCodePrefix)
{
    for (const char *code : {"1010124A1101", "1010124A1102", "1010124B1101", "10101"}) {
        auto r = db().insert(QStringLiteral("udeHosoSV"), row({{"MaHS", sv(code)}}));
        ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
    }
    auto n = db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE substr(MaHS, 1, 10) = :lop"),
                         {{QStringLiteral(":lop"), sv("1010124A11")}});
    ASSERT_TRUE(n.ok()) << n.error().message.toStdString();
    EXPECT_EQ(n.value().toInt(), 2);
}

// applyMigrations returns how many migrations it ran, so 0 means that TestDatabase had already
// applied them all. The row inserted first is a marker: if a pass rebuilt or refilled udeTieuthuc,
// the final count would no longer be 1.
TEST_P(SchemaTest, ApplyingMigrationsAgainChangesNothing)
{
    ASSERT_TRUE(db().insert(QStringLiteral("udeTieuthuc"), row({{"ma", sv("TO01")}, {"ten", sv("Học phí")}})).ok());
    for (int pass = 0; pass < 2; ++pass) {
        auto again = core::applyMigrations(db());
        ASSERT_TRUE(again.ok()) << again.error().message.toStdString();
        EXPECT_EQ(again.value(), 0);
    }
    EXPECT_EQ(core::schemaVersion(db()).value(), core::latestSchemaVersion());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeTieuthuc")).value().toInt(), 1);
}

// The six vouchers hold three distinct numbers: 5 without a book three times, 5 in book KH once,
// and 6 in book KH twice. One voucher of each keeps So, hence 3, while soct stays on all three
// '/5' rows.
TEST_P(SchemaTest, CashNumbersGivenTwiceBeforeTheUniqueIndexKeepTheirPrintedNumber)
{
    const QStringList step = core::migrations::m029VoucherNumbers();
    // The index has to go first, because it would refuse the repeated numbers inserted below.
    ASSERT_TRUE(db().exec(QStringLiteral("DROP INDEX kvPhieuThuChi_so")).ok());
    const struct
    {
        const char *soct;
        qint64 so;
        QVariant book;
    } rows[] = {{"/5", 5, QString()}, {"/5", 5, QString()}, {"/5", 5, QVariant()}, {"KH/5", 5, QStringLiteral("KH")},
                {"KH/6", 6, QStringLiteral("KH")}, {"KH/6", 6, QStringLiteral("KH")}};
    for (const auto &r : rows)
        ASSERT_TRUE(db().insert(QStringLiteral("kvPhieuThuChi"), {{QStringLiteral("soct"), QString::fromLatin1(r.soct)},
                                                                  {QStringLiteral("So"), r.so},
                                                                  {QStringLiteral("Quyen"), r.book}})
                        .ok());
    // The statements are taken by position, so adding or reordering steps in m029VoucherNumbers
    // changes what this loop runs.
    for (const QString &statement : {step.at(0), step.at(2)}) {
        auto done = db().exec(statement);
        ASSERT_TRUE(done.ok()) << done.error().message.toStdString();
    }
    // The first voucher of each number keeps it; the others keep their printed number only.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi WHERE So IS NOT NULL")).value().toInt(), 3);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi WHERE soct = '/5'")).value().toInt(), 3);
    // One voucher still holds number 5 without a book, so another must be refused. A plain unique
    // index on Quyen and So would accept it, since NULLs count as distinct there.
    EXPECT_FALSE(db().exec(QStringLiteral("INSERT INTO kvPhieuThuChi (soct, So, Quyen) VALUES ('/5', 5, NULL)")).ok());
}

// For SQLite a new file is filled by the first connection. For another engine the settings lead to
// the fixture's own database, which TestDatabase has already migrated.
TEST_P(SchemaTest, SecondConnectionFindsTheSchemaMade)
{
    // Another workstation starting on the same database: the first made everything, the second adds nothing.
    QTemporaryDir dir;
    const QString suffix = QString::fromStdString(testing_support::engineName(GetParam()));
    core::ConnectionSettings settings = t->settings();
    if (GetParam() == Engine::Sqlite) {
        ASSERT_TRUE(dir.isValid());
        settings.sqliteFile = dir.filePath(QStringLiteral("school.db"));
        // This connection is destroyed at the end of the block, before the second one opens, so
        // what the second finds must have been stored in the file.
        core::Database first(QStringLiteral("schema_first_") + suffix);
        ASSERT_TRUE(first.open(settings).ok());
        auto made = core::applyMigrations(first);
        ASSERT_TRUE(made.ok()) << made.error().message.toStdString();
        EXPECT_EQ(made.value(), int(core::allMigrations().size()));   // every migration, whatever its number
    }
    core::Database second(QStringLiteral("schema_second_") + suffix);
    ASSERT_TRUE(second.open(settings).ok());
    auto again = core::applyMigrations(second);
    ASSERT_TRUE(again.ok()) << again.error().message.toStdString();
    EXPECT_EQ(again.value(), 0);
    auto r = second.query(QStringLiteral("SELECT MaHS FROM udeHosoSV") + second.dialect().limit(0));
    EXPECT_TRUE(r.ok());
}

// The lambda supplies the suffix of each test name. GoogleTest accepts letters, digits and
// underscores there, and the suffixes must differ.
INSTANTIATE_TEST_SUITE_P(Engines, SchemaTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
