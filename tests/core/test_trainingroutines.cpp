/*
 * Exercises small lookups, saved report texts and the renaming of codes across tables. The first
 * test is pure calculation; the others run once per engine on a TestDatabase made in SetUp, seed
 * it with plain SQL through exec, call the core function and read the tables back. The renaming
 * tests share one path: a row of udeSysFields marks a table and column as holding codes of kind
 * TEST, and CapNhatMaLienQuan then replaces the old code there. They update an existing
 * udeSysFields row for udehososv.noisinh, so a new test database has to come with that row.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>

#include "core/database.h"
#include "core/rowguard.h"
#include "core/trainingroutines.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;

TEST(TrainingRoutines, WeekdayDigitsKdTokensAndSchoolYears)
{
    // 2026-12-14 is a Monday.
    const struct
    {
        QDate day;
        // Monday is 2 and the count runs on to 7 for Saturday; Sunday falls outside it as 0.
        const char *digit;
    } days[] = {{QDate(2026, 12, 14), "2"}, {QDate(2026, 12, 18), "6"}, {QDate(2026, 12, 19), "7"}, {QDate(2026, 12, 20), "0"}};
    for (const auto &d : days)
        EXPECT_EQ(core::GetThuVN(d.day), QString::fromLatin1(d.digit)) << d.day.toString().toStdString();

    // Each KD token becomes 5, in either letter case, and the tab is dropped, while [TB] stays
    // because it is no KD token.
    EXPECT_EQ(core::ThayKDBang5(QStringLiteral("([KD01]*2+\t[kd02])/3+[TB]")), QStringLiteral("(5*2+5)/3+[TB]"));

    // The two digits after the first five characters give the year of entry, and two terms make a
    // school year: 24 with term 3 is 2025-2026. Entry year 99 is read as 1999, so its term 3
    // crosses into 2000-2001. Term 0 counts as the first year, and a code too short to hold a year
    // gives an empty label.
    const struct
    {
        const char *classCode;
        int term;
        const char *label;
    } years[] = {{"0100124A11", 1, "2024-2025"}, {"0100124A11", 2, "2024-2025"}, {"0100124A11", 3, "2025-2026"},
                 {"0100199A11", 3, "2000-2001"}, {"0100124A11", 0, "2024-2025"}, {"01001", 1, ""}};
    for (const auto &y : years)
        EXPECT_EQ(core::GetNamHocLop(QString::fromLatin1(y.classCode), y.term), QString::fromLatin1(y.label))
            << y.classCode << " " << y.term;
}

// Fixture that gives each test its own database on the engine named by the parameter, released
// with the fixture. A failed ASSERT in SetUp keeps the test body from running, so the tests can
// use db() without checking it.
class TrainingRoutinesDb : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
    }
    // Runs a seeding statement and, if it fails, reports the SQL with the engine's message. The
    // ASSERT returns from this helper alone, so the test body goes on after a failure.
    void exec(const QString &sql)
    {
        auto done = db().exec(sql);
        ASSERT_TRUE(done.ok()) << sql.toStdString() << ": " << done.error().message.toStdString();
    }
    core::Database &db() { return t->db(); }
    std::unique_ptr<TestDatabase> t;
};

TEST_P(TrainingRoutinesDb, LookUpsOfCatalogueStaffCoursesAndStudents)
{
    exec(QStringLiteral("INSERT INTO udeTieuthuc (ma, ten, tenE, trongso) VALUES ('KD01', 'Kiểm tra', 'Test', 50)"));
    exec(QStringLiteral("INSERT INTO udeTieuthuc (ma, ten, tenE, trongso) VALUES ('KD02', 'Thi', 'Exam', 100)"));
    exec(QStringLiteral("INSERT INTO udeHosoGV (mahs, HoTen, Viettat) VALUES ('1010001', 'Lê Văn An', 'An LV')"));
    // Left without a Viettat, so that the lookup further down has to fall back to the full name.
    exec(QStringLiteral("INSERT INTO udeHosoGV (mahs, HoTen) VALUES ('1010002', 'Trần Bình')"));
    exec(QStringLiteral("INSERT INTO udeHocPhan (mahp, tenHP, Viettat, heso) VALUES ('TIN0001', 'Tin học', 'TH', 2.5)"));
    exec(QStringLiteral("INSERT INTO udeNganh (manganh, SoHK) VALUES ('01001', 4)"));
    exec(QStringLiteral("INSERT INTO udeHosoSV (MaHS, luu) VALUES ('0100124A1101', 0)"));
    exec(QStringLiteral("INSERT INTO udeHosoSV (MaHS) VALUES ('0100124A1102')"));
    exec(QStringLiteral("INSERT INTO udeHosoSV (MaHS, luu) VALUES ('0100124A1103', 1)"));

    // KD02 is picked by its trongso of 100; KD01 has 50.
    EXPECT_EQ(core::GetMaKD100(db()).value(), QStringLiteral("KD02"));
    QString english;
    EXPECT_EQ(core::GetTenTieuThucE(db(), QStringLiteral("KD01"), english).value(), QString::fromUtf8("Kiểm tra"));
    EXPECT_EQ(english, QStringLiteral("Test"));
    // An unknown code is no error: the name comes back empty, and the out parameter, still "Test"
    // from the call before, is cleared.
    EXPECT_EQ(core::GetTenTieuThucE(db(), QStringLiteral("XX"), english).value(), QString());
    EXPECT_TRUE(english.isEmpty());

    EXPECT_EQ(core::GetVietTatGV(db(), QStringLiteral("1010001")).value(), QStringLiteral("An LV"));
    EXPECT_EQ(core::GetVietTatGV(db(), QStringLiteral("1010002")).value(), QString::fromUtf8("Trần Bình"));
    // Starts at a value the course does not have, so that 2.5 can only come from the call.
    double heso = -1;
    EXPECT_EQ(core::GetHocPhan(db(), QStringLiteral("TIN0001"), heso).value(), QStringLiteral("TH"));
    EXPECT_DOUBLE_EQ(heso, 2.5);
    // The class code is matched to the manganh 01001, which it begins with.
    EXPECT_EQ(core::GetSoHK(db(), QStringLiteral("0100124A11")).value(), 4);
    // Three records share the prefix; the one with luu = 1 is left out, while the one inserted
    // without a luu is counted.
    EXPECT_EQ(core::CountHoSoSV(db(), QStringLiteral("0100124")).value(), 2);
    // Table names are found whatever their letter case.
    EXPECT_TRUE(core::TableExists(db(), QStringLiteral("UDEHOSOSV")));
    EXPECT_FALSE(core::TableExists(db(), QStringLiteral("udeDiem01001")));
}

TEST_P(TrainingRoutinesDb, SavedTextsFallBackFromTheUserToTheSharedRow)
{
    // With neither a user's row nor a shared one, the caller's default comes back.
    EXPECT_EQ(core::GetBaoCao(db(), QStringLiteral("1010001"), QStringLiteral("TB"), QStringLiteral("mặc định"), true).value(),
              QString::fromUtf8("mặc định"));
    // The last argument chooses the row written: false for the shared one, true for the user's
    // own.
    ASSERT_TRUE(core::SaveBaoCao(db(), QStringLiteral("1010001"), QStringLiteral("TB"), QStringLiteral("chung"), false).ok());
    EXPECT_EQ(core::GetBaoCao(db(), QStringLiteral("1010001"), QStringLiteral("TB"), {}, true).value(), QStringLiteral("chung"));
    ASSERT_TRUE(core::SaveBaoCao(db(), QStringLiteral("1010001"), QStringLiteral("TB"), QStringLiteral("riêng"), true).ok());
    // A second save under the same user and name replaces the first, which the row count at the
    // end confirms.
    ASSERT_TRUE(core::SaveBaoCao(db(), QStringLiteral("1010001"), QStringLiteral("TB"), QStringLiteral("riêng 2"), true).ok());
    EXPECT_EQ(core::GetBaoCao(db(), QStringLiteral("1010001"), QStringLiteral("TB"), {}, true).value(), QString::fromUtf8("riêng 2"));
    // This user has saved nothing, so the shared text is returned and not the other user's.
    EXPECT_EQ(core::GetBaoCao(db(), QStringLiteral("1010002"), QStringLiteral("TB"), {}, true).value(), QStringLiteral("chung"));
    // One shared row and one of user 1010001, after three saves.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeBaocao")).value().toInt(), 2);
}

TEST_P(TrainingRoutinesDb, ChangedCodesReachRealColumnsOnly)
{
    exec(QStringLiteral("INSERT INTO udeHosoSV (MaHS, noisinh) VALUES ('0100124A1101', '79')"));
    // Holds another code, to show that the renaming touches matching rows alone.
    exec(QStringLiteral("INSERT INTO udeHosoSV (MaHS, noisinh) VALUES ('0100124A1102', '01')"));
    // Changes the kind of a row already there; were there none, this would still succeed and the
    // count of 1 below would fail.
    exec(QStringLiteral("UPDATE udeSysFields SET Kieu = 'TEST' WHERE lower(Tab) = 'udehososv' AND lower(TenField) = 'noisinh'"));
    // Metadata naming no real column, or carrying SQL, is passed over.
    exec(QStringLiteral("INSERT INTO udeSysFields (STT, Tab, TenField, Kieu) VALUES (2, 'udehososv', 'khongco', 'TEST')"));
    exec(QStringLiteral("INSERT INTO udeSysFields (STT, Tab, TenField, Kieu) VALUES (3, 'udehososv; DROP TABLE udeLop', 'x', 'TEST')"));
    auto changed = core::CapNhatMaLienQuan(db(), QStringLiteral("TEST"), QStringLiteral("79"), QStringLiteral("80"));
    ASSERT_TRUE(changed.ok()) << changed.error().message.toStdString();
    EXPECT_EQ(changed.value(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT noisinh FROM udeHosoSV WHERE MaHS = '0100124A1101'")).value().toString(),
              QStringLiteral("80"));
    // The table named in the metadata's DROP is still there, so that text was not run as SQL.
    EXPECT_TRUE(core::TableExists(db(), QStringLiteral("udeLop")));
    // The record given the new code counts the write, so that a register that read it before cannot write the old
    // code back; the other keeps its count.
    const QString version = QStringLiteral("SELECT rowver FROM udeHosoSV WHERE MaHS = :m");
    const QString renamed = QStringLiteral("0100124A1101");
    EXPECT_EQ(db().scalar(version, {{QStringLiteral(":m"), renamed}}).value().toInt(), 1);
    EXPECT_EQ(db().scalar(version, {{QStringLiteral(":m"), QStringLiteral("0100124A1102")}}).value().toInt(), 0);
    // The stamp carries count 0, as read before the renaming raised it to 1. A stale stamp is not
    // an error: the call succeeds and returns false, with nothing written.
    auto written = core::updateIfUnchanged(db(), QStringLiteral("udeHosoSV"), {{QStringLiteral("MaHS"), renamed}},
                                           {{QStringLiteral("noisinh"), QStringLiteral("79")}},
                                           core::RowStamp {0, {}, {}}, QStringLiteral("2010001"));
    ASSERT_TRUE(written.ok()) << written.error().message.toStdString();
    EXPECT_FALSE(written.value());
}

// A PostgreSQL database may hold other schemas beside the connection's: their tables are neither found nor
// rewritten, whatever the metadata names.
TEST_P(TrainingRoutinesDb, TablesOfAnotherSchemaAreNotTheConnections)
{
    if (GetParam() != core::Engine::Postgres)
        GTEST_SKIP() << "one schema to a SQLite file";
    // Process id and clock keep the name apart from those of other runs on the same server.
    const QString other = QStringLiteral("tamivo_other_%1_%2")
                              .arg(QCoreApplication::applicationPid())
                              .arg(QDateTime::currentMSecsSinceEpoch() % 1000000);
    exec(QStringLiteral("CREATE SCHEMA ") + other);
    exec(QStringLiteral("CREATE TABLE ") + other + QStringLiteral(".onlyelsewhere (noisinh VARCHAR(10))"));
    // Holds the very code being renamed, so a write that strayed into this schema would show.
    exec(QStringLiteral("INSERT INTO ") + other + QStringLiteral(".onlyelsewhere (noisinh) VALUES ('79')"));
    exec(QStringLiteral("INSERT INTO udeSysFields (STT, Tab, TenField, Kieu) VALUES (2, 'onlyelsewhere', 'noisinh', 'TEST')"));
    // A matching row in the connection's own schema, which must still be changed: hence the count
    // of 1 below.
    exec(QStringLiteral("INSERT INTO udeHosoSV (MaHS, noisinh) VALUES ('0100124A1101', '79')"));
    exec(QStringLiteral("UPDATE udeSysFields SET Kieu = 'TEST' WHERE lower(Tab) = 'udehososv' AND lower(TenField) = 'noisinh'"));

    EXPECT_FALSE(core::TableExists(db(), QStringLiteral("onlyelsewhere")));
    EXPECT_TRUE(core::TableExists(db(), QStringLiteral("udeHosoSV")));
    // Checked with EXPECT and a guard on value() instead of ASSERT, so that a failure still
    // reaches the DROP SCHEMA at the end.
    auto changed = core::CapNhatMaLienQuan(db(), QStringLiteral("TEST"), QStringLiteral("79"), QStringLiteral("80"));
    EXPECT_TRUE(changed.ok()) << (changed.ok() ? std::string() : changed.error().message.toStdString());
    if (changed.ok()) {
        EXPECT_EQ(changed.value(), 1);
    }
    // The schema is written out here because the bare name would not be found from this
    // connection.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT noisinh FROM ") + other + QStringLiteral(".onlyelsewhere")).value().toString(),
              QStringLiteral("79"));
    // CASCADE is needed because the schema still holds its table.
    exec(QStringLiteral("DROP SCHEMA ") + other + QStringLiteral(" CASCADE"));
}

TEST_P(TrainingRoutinesDb, ChangedCodesLeaveEngineTablesAndEmptyFieldsAlone)
{
    // An empty field is what a renaming from an empty code would match, filling in 80 for a
    // student who has no birthplace code.
    exec(QStringLiteral("INSERT INTO udeHosoSV (MaHS, noisinh) VALUES ('0100124A1101', '')"));
    exec(QStringLiteral("INSERT INTO udeHosoSV (MaHS, noisinh) VALUES ('0100124A1102', '79')"));
    exec(QStringLiteral("UPDATE udeSysFields SET Kieu = 'TEST' WHERE lower(Tab) = 'udehososv' AND lower(TenField) = 'noisinh'"));
    // A code of blanks is refused like an empty one, with an error and not with a count of 0.
    for (const char *oldCode : {"", " "}) {
        auto refused = core::CapNhatMaLienQuan(db(), QStringLiteral("TEST"), QString::fromLatin1(oldCode), QStringLiteral("80"));
        EXPECT_FALSE(refused.ok()) << '"' << oldCode << '"';
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE noisinh = '80'")).value().toInt(), 0);

    if (GetParam() == core::Engine::Sqlite) {
        // sqlite_sequence holds a row per table with an identity column; its name is a real table and column.
        const QString table = db().scalar(QStringLiteral("SELECT name FROM sqlite_sequence ORDER BY name LIMIT 1"))
                                  .value().toString();
        // An empty name would be refused as an old code, and the check below would then test
        // something else.
        ASSERT_FALSE(table.isEmpty());
        exec(QStringLiteral("INSERT INTO udeSysFields (STT, Tab, TenField, Kieu) VALUES (9, 'sqlite_sequence', 'name', 'TEST')"));
        // The old code is a name really present in sqlite_sequence, so a count of 0 means the
        // table was passed over, not that nothing matched. SQLite finds a table's identity counter
        // by that name, and a renamed row would be lost to its table.
        auto changed = core::CapNhatMaLienQuan(db(), QStringLiteral("TEST"), table, QStringLiteral("khac"));
        ASSERT_TRUE(changed.ok()) << changed.error().message.toStdString();
        EXPECT_EQ(changed.value(), 0);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_sequence WHERE name = :n"),
                              {{QStringLiteral(":n"), table}}).value().toInt(), 1);
    }
}

// Runs the fixture's tests once for each engine testEngines() returns, with the engine's name as
// suffix; GoogleTest needs these suffixes to be unique.
INSTANTIATE_TEST_SUITE_P(Engines, TrainingRoutinesDb, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
