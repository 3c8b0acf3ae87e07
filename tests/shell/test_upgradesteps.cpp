/*
 * Runs the start-up upgrade against a test database and then reads back rows, columns, views and
 * markers with plain SQL. Progress is kept in udeConfig, one marker row per step: UpdateCSDL runs
 * a step while its marker reads "0" and names in stepsRun the ones it ran. The tests therefore lay
 * out old tables and rows first, call the upgrade, and often call it again to see what a repeat
 * does. Student passwords, accounts and sort names are handled in the same call, outside stepsRun.
 * ThemUdeHoSoSV, which adds a student column together with its dictionary row in udeSysFields, is
 * tested on its own at the end.
 */
#include <gtest/gtest.h>

#include "core/config.h"
#include "core/database.h"
#include "core/messages.h"
#include "core/migrations/migrations.h"
#include "core/passwords.h"
#include "core/rowguard.h"
#include "core/schemaprobe.h"
#include "shell/upgradesteps.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;
using shell::UpgradeSteps;

namespace {

// The tables of the fee, stock and cash subsystems that the steps touch, as far as the steps read them.
// Where the real schema already holds a table, it is used as it is.
const char *const kLaterTables[] = {
    "CREATE TABLE IF NOT EXISTS udeHocPhi (ID %ID%, mahs VARCHAR(12), dot %INT%, nam %INT%, sotien %MONEY%, "
    "NhanVien %TEXT%)",
    "CREATE TABLE IF NOT EXISTS udeHocPhiThang (ID %ID%, mahs VARCHAR(12), thang %INT%, nam %INT%, loai VARCHAR(20), "
    "Ghichu %TEXT%, sotien %MONEY%)",
    "CREATE TABLE IF NOT EXISTS udeChiTietHP (ID %ID%, soct VARCHAR(20))",
    "CREATE TABLE IF NOT EXISTS kvPhieuNhapXuat (ID %ID%, soct VARCHAR(20))",
    "CREATE TABLE IF NOT EXISTS kvCT_NhapXuat (ID %ID%, maphieu %INT%, GTVon %MONEY%)",
    "CREATE TABLE IF NOT EXISTS kvPhieuThuChi (ID %ID%, soct VARCHAR(20), makh VARCHAR(12), tam VARCHAR(12))",
};

// The field rows the steps register. A new database already holds them.
const struct
{
    // Must be written in lower case: stepFieldRows lowers the stored table name but not this
    // value.
    const char *tab;
    // May be in mixed case, because the queries lower both sides when they compare field names.
    const char *field;
    // Compared exactly as stored. A row for the same field with another type code is not counted
    // as a step field.
    const char *kieu;
} kStepFields[] = {{"udehosogv", "LoaiTinhTNCN", "TK"}, {"udehosogv", "TaiNganHan", "202"}, {"udehososv", "ThueXe", "11"}};

} // namespace

// Holds one database and one message recorder per test; GoogleTest builds a new fixture object for
// each test and each engine, so nothing carries over between them. Checks that apply to a single
// engine branch on GetParam() inside the test.
class UpgradeStepsTest : public ::testing::TestWithParam<Engine>
{
protected:
    // A fatal failure here keeps GoogleTest from running the test body, so the tests can use db()
    // without checking the database again.
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
    }
    // Valid only once SetUp has made the database, since it dereferences t.
    core::Database &db() { return t->db(); }
    // Can be called whether or not the tables are there: IF NOT EXISTS leaves a present table and
    // its rows alone. After dropTable it brings back just what is missing, as
    // StepWaitsForItsTableAndRunsWhenItExists needs. The %ID%, %INT%, %TEXT% and %MONEY% marks are
    // not SQL and have to go through expandDdl of the engine in use first.
    void createLaterTables()
    {
        for (const char *ddl : kLaterTables)
            ASSERT_TRUE(db().exec(db().dialect().expandDdl(QString::fromLatin1(ddl))).ok()) << ddl;
    }
    // Runs a statement that has to succeed and prints its text when it does not. An ASSERT in a
    // helper returns from the helper only, so after a failure the calling test is marked failed
    // but continues with its next line.
    void run(const QString &sql, const core::Params &params = {})
    {
        auto r = db().exec(sql, params);
        ASSERT_TRUE(r.ok()) << r.error().message.toStdString() << " | " << sql.toStdString();
    }
    // Reads one number, not just a COUNT(*): tests also use it for rowver, SUM(rowver) and a
    // price. It uses EXPECT because GoogleTest's ASSERT macros need a function returning void. On
    // an error it returns -1, which no row count can equal, so the comparison in the test fails as
    // well.
    qlonglong count(const QString &sql, const core::Params &params = {})
    {
        auto r = db().scalar(sql, params);
        EXPECT_TRUE(r.ok()) << r.error().message.toStdString();
        return r.ok() ? r.value().toLongLong() : -1;
    }
    // How many of the step field rows are there, each counted once per copy.
    qlonglong stepFieldRows()
    {
        // With one copy of each of the three fields the sum is 3; a second copy of one of them
        // would make it 4.
        qlonglong n = 0;
        for (const auto &f : kStepFields)
            n += count(QStringLiteral("SELECT COUNT(*) FROM udeSysFields WHERE lower(Tab) = :t AND lower(TenField) = lower(:f)"
                                      " AND Kieu = :k"),
                       {{QStringLiteral(":t"), QString::fromLatin1(f.tab)},
                        {QStringLiteral(":f"), QString::fromLatin1(f.field)},
                        {QStringLiteral(":k"), QString::fromLatin1(f.kieu)}});
        return n;
    }
    // Deletes by field name alone, so rows of that name under another table or type code go too. A
    // count of udeSysFields meant as a base has to be taken after this call.
    void removeStepField(const char *field)
    {
        run(QStringLiteral("DELETE FROM udeSysFields WHERE lower(TenField) = lower(:f)"),
            {{QStringLiteral(":f"), QString::fromLatin1(field)}});
    }
    // Drops a table of the real schema together with the view that reads it.
    void dropTable(const QString &table, const QString &view)
    {
        // PostgreSQL refuses to drop a table that a view still reads, so both views have to go
        // before the table.
        run(QStringLiteral("DROP VIEW IF EXISTS v_CongNo"));   // reads both fee tables
        run(QStringLiteral("DROP VIEW IF EXISTS ") + view);
        // Has no IF EXISTS, unlike the views: a table that is not there fails the test instead of
        // leaving it to run on a wrong starting point.
        run(QStringLiteral("DROP TABLE ") + table);
    }
    // Gives "0" both for a marker stored as 0 and for one that has no row, which the upgrade
    // treats alike. A new Config is made for each read, so the answer does not come from an object
    // the test used earlier.
    QString marker(const QString &key)
    {
        return core::Config(db(), QString()).GetConfigShared(key, QStringLiteral("0")).value();
    }
    // The three middle values are QVariant so that a test can pass QVariant() for a student who
    // has no number, account or password at all, as distinct from one with an empty text.
    void addStudent(const QString &mahs, const QVariant &masv, const QVariant &account, const QVariant &pass,
                    const QString &name = QStringLiteral("Nguyễn Văn An"))
    {
        ASSERT_TRUE(db().insert(QStringLiteral("udeHosoSV"), {{QStringLiteral("MaHS"), mahs},
                                                              {QStringLiteral("masv"), masv},
                                                              {QStringLiteral("Account"), account},
                                                              {QStringLiteral("pass"), pass},
                                                              {QStringLiteral("HoTen"), name}})
                        .ok());
    }
    // The column name is put into the statement as text, since SQL cannot bind an identifier; the
    // student's key is bound.
    QString studentText(const QString &mahs, const QString &column)
    {
        auto r = db().query(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM udeHosoSV WHERE MaHS = :m"),
                            {{QStringLiteral(":m"), mahs}});
        return r.ok() && r.value().size() == 1 ? r.value().text(0, column) : QStringLiteral("<none>");
    }

    // Made in SetUp and not in a constructor, so that a database that cannot be opened is reported
    // by an ASSERT.
    std::unique_ptr<TestDatabase> t;
    // Lives as long as the fixture, so shown() covers what was shown during the whole test. Tests
    // expect it to stay empty because the steps hand their errors back in the outcome.
    core::MessageRecorder messages;
};

TEST_P(UpgradeStepsTest, FirstCallRunsEveryStepInOrderSecondOnlyTheFixes)
{
    // A step whose table is absent is passed over without an error, so the tables must be there
    // before stepsRun can be expected to hold the full list.
    createLaterTables();
    const qlonglong seededFields = count(QStringLiteral("SELECT COUNT(*) FROM udeSysFields"));
    ASSERT_EQ(stepFieldRows(), 3);
    UpgradeSteps steps(db());
    const auto first = steps.UpdateCSDL();
    EXPECT_TRUE(first.ok()) << (first.errors.isEmpty() ? std::string() : first.errors.first().message.toStdString());
    // Compares two lists, so the order of the steps is checked along with their number.
    EXPECT_EQ(first.stepsRun, UpgradeSteps::markerKeys());
    for (const QString &key : UpgradeSteps::markerKeys())
        EXPECT_EQ(marker(key), QStringLiteral("1")) << key.toStdString();
    const qlonglong catalogue = count(QStringLiteral("SELECT COUNT(*) FROM udeTieuthuc"));
    // Worked out: 6 group rows + 3 tax items + 5 other groups × 2 items = 19.
    EXPECT_EQ(catalogue, 19);  // six group rows, three income-tax items, two items in each other group
    // The step fields are in the seeded rows already: none is written twice.
    const qlonglong fields = count(QStringLiteral("SELECT COUNT(*) FROM udeSysFields"));
    EXPECT_EQ(fields, seededFields);
    EXPECT_EQ(stepFieldRows(), 3);

    // The markers written by the first call are now in the database, so no step is due. What still
    // runs on this call must not add catalogue or field rows.
    const auto second = steps.UpdateCSDL();
    EXPECT_TRUE(second.ok());
    EXPECT_TRUE(second.stepsRun.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeTieuthuc")), catalogue);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeSysFields")), fields);
    // The nine steps' markers and the password sweep's; "ma58" is off, so the account sweep has no row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeConfig WHERE VarName LIKE 'UPDATE_%'")), 10);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(UpgradeStepsTest, EveryStepIsSafeToRepeat)
{
    createLaterTables();
    // With the seeded rows gone, the steps have to write the fields themselves, which the first
    // test never makes them do.
    for (const auto &f : kStepFields)
        removeStepField(f.field);
    const qlonglong otherFields = count(QStringLiteral("SELECT COUNT(*) FROM udeSysFields"));
    UpgradeSteps steps(db());
    ASSERT_TRUE(steps.UpdateCSDL().ok());
    // Three rows removed, three written back. The base was counted after the removal, so the
    // expected total is otherFields + 3.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeSysFields")), otherFields + 3);
    EXPECT_EQ(stepFieldRows(), 3);
    // Removes the markers and leaves the data, so the nine steps run a second time over tables
    // they have already changed.
    run(QStringLiteral("DELETE FROM udeConfig"));
    const auto again = steps.UpdateCSDL();
    EXPECT_TRUE(again.ok()) << (again.errors.isEmpty() ? std::string() : again.errors.first().message.toStdString());
    EXPECT_EQ(again.stepsRun.size(), 9);
    // Still 19 after a second full run: the steps look for what is there before they insert, and
    // do not rely on the markers to prevent duplicates.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeTieuthuc")), 19);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeSysFields")), otherFields + 3);
    EXPECT_EQ(stepFieldRows(), 3);
}

TEST_P(UpgradeStepsTest, AnyMarkerOtherThanZeroCountsAsDone)
{
    createLaterTables();
    core::Config config(db(), QString());
    // Three stored values are tried: "2" and an empty value count as done, while "0" counts as
    // still to do, just like a missing row.
    ASSERT_TRUE(config.SaveConfigShared(QStringLiteral("UPDATE_12.12.2017"), QStringLiteral("2")).ok());
    ASSERT_TRUE(config.SaveConfigShared(QStringLiteral("UPDATE_08.11.17"), QString()).ok());
    ASSERT_TRUE(config.SaveConfigShared(QStringLiteral("UPDATE_1.10.17"), QStringLiteral("0")).ok());
    const auto outcome = UpgradeSteps(db()).UpdateCSDL();
    // Nine steps less the two whose markers count as done leaves 7.
    EXPECT_EQ(outcome.stepsRun.size(), 7);
    EXPECT_FALSE(outcome.stepsRun.contains(QStringLiteral("UPDATE_12.12.2017")));
    EXPECT_FALSE(outcome.stepsRun.contains(QStringLiteral("UPDATE_08.11.17")));
    EXPECT_TRUE(outcome.stepsRun.contains(QStringLiteral("UPDATE_1.10.17")));
    // The catalogue holds no TK row, so a step counted as done is really skipped and none of the
    // seven others fills that group.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeTieuthuc WHERE ma LIKE 'TK%'")), 0);
}

TEST_P(UpgradeStepsTest, ExistingGroupKeepsItsItemsButTheFieldIsStillRegistered)
{
    createLaterTables();
    // Takes the field row away while the group row is put in place below, so the two halves of the
    // step can be told apart: one finds its work done, the other does not.
    removeStepField("LoaiTinhTNCN");
    ASSERT_TRUE(db().insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("TK")},
                                                            {QStringLiteral("ten"), QStringLiteral("Thuế")}})
                    .ok());
    ASSERT_TRUE(UpgradeSteps(db()).UpdateCSDL().ok());
    // Only the row inserted above. Finding the group present, the step adds none of its items, so
    // a catalogue the school has edited is not filled up again.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeTieuthuc WHERE ma LIKE 'TK%'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeSysFields WHERE TenField = 'LoaiTinhTNCN' AND Kieu = 'TK'")),
              1);
    // The meal items carry their price, not a default flag.
    EXPECT_EQ(count(QStringLiteral("SELECT Defa FROM udeTieuthuc WHERE ma = 'AN01'")), 31000);
    EXPECT_EQ(count(QStringLiteral("SELECT trongso FROM udeTieuthuc WHERE ma = 'TK03'")), 0);
    // Ordering by ma puts LM01 before TX, so row 0 is the item LM01 and row 1 is the group TX.
    auto names = db().query(QStringLiteral("SELECT ten FROM udeTieuthuc WHERE ma IN ('TX', 'LM01') ORDER BY ma"));
    ASSERT_TRUE(names.ok());
    ASSERT_EQ(names.value().size(), 2);
    EXPECT_EQ(names.value().text(0, QStringLiteral("ten")), QStringLiteral("Lương cơ hưu"));
    EXPECT_EQ(names.value().text(1, QStringLiteral("ten")), QStringLiteral("Quản lý xe đưa rước"));
}

TEST_P(UpgradeStepsTest, MonthlyFeeCleanUpViewAndOldBusRows)
{
    createLaterTables();
    const QString insert = QStringLiteral("INSERT INTO udeHocPhiThang (mahs, thang, nam, loai, Ghichu, sotien) "
                                          "VALUES (:m, 3, 2024, :l, :g, :s)");
    // Puts each row in March 2024, so the rows differ only in student, kind, note and amount, the
    // values that decide whether a row is removed. The note is a QVariant so that NULL and an
    // empty text can both be stored.
    auto row = [&](const char *mahs, const char *loai, const QVariant &note, double amount) {
        run(insert, {{QStringLiteral(":m"), QString::fromLatin1(mahs)}, {QStringLiteral(":l"), QString::fromLatin1(loai)},
                     {QStringLiteral(":g"), note}, {QStringLiteral(":s"), amount}});
    };
    row("A1", "GhiChu", QString(), 0);                    // empty note: goes
    row("A2", "GhiChu", QVariant(), 0);                   // null note: goes
    row("A3", "GhiChu", QStringLiteral("nợ cũ"), 5000);   // note keeps its text, loses the amount
    row("A4", "TO01", QVariant(), 0);                     // charge of nothing: goes
    row("A5", "TO01", QVariant(), 120000);                // stays
    row("A6", "ThueXe", QVariant(), 90000);               // the old bus item: goes
    // One student with two receipts for period 3 of 2024 and one for period 11 of 2023. The key
    // fills the 12 characters of mahs, which shows that the view does not cut it when it joins it
    // to the period.
    run(QStringLiteral("INSERT INTO udeHocPhi (mahs, dot, nam, sotien) VALUES "
                       "('B12345678901', 3, 2024, 100000), ('B12345678901', 3, 2024, 50000), "
                       "('B12345678901', 11, 2023, 7000)"));

    ASSERT_TRUE(UpgradeSteps(db()).UpdateCSDL().ok());

    auto left = db().query(QStringLiteral("SELECT mahs, sotien FROM udeHocPhiThang ORDER BY mahs"));
    ASSERT_TRUE(left.ok());
    // Of the six rows A1, A2, A4 and A6 are gone; A3 and A5 remain.
    ASSERT_EQ(left.value().size(), 2);
    EXPECT_EQ(left.value().text(0, QStringLiteral("mahs")), QStringLiteral("A3"));
    EXPECT_EQ(left.value().value(0, QStringLiteral("sotien")).toDouble(), 0.0);
    EXPECT_EQ(left.value().text(1, QStringLiteral("mahs")), QStringLiteral("A5"));
    // The note set to 0 counts the write: a charge sheet that read it before cannot write it back; the charge
    // left alone keeps its count.
    EXPECT_EQ(count(QStringLiteral("SELECT rowver FROM udeHocPhiThang WHERE mahs = 'A3'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT rowver FROM udeHocPhiThang WHERE mahs = 'A5'")), 0);
    const core::RowKey note {{QStringLiteral("mahs"), QStringLiteral("A3")},
                             {QStringLiteral("loai"), QStringLiteral("GhiChu")},
                             {QStringLiteral("thang"), 3},
                             {QStringLiteral("nam"), 2024}};
    // Plays a charge sheet that read the note at rowver 0, before the clean-up raised it to 1. The
    // stamp no longer matches, so nothing is written. That comes back as a successful result
    // holding false, not as an error, which is why both are checked.
    auto written = core::updateIfUnchanged(db(), QStringLiteral("udeHocPhiThang"), note,
                                           {{QStringLiteral("Ghichu"), QStringLiteral("nợ mới")}},
                                           core::RowStamp {0, {}, {}}, QStringLiteral("2010001"));
    ASSERT_TRUE(written.ok()) << written.error().message.toStdString();
    EXPECT_FALSE(written.value());

    auto paid = db().query(QStringLiteral("SELECT MaThangNam, Danop, ThangNam FROM V_Danop ORDER BY ThangNam"));
    ASSERT_TRUE(paid.ok()) << paid.error().message.toStdString();
    // The three receipts give two rows, because the view adds up the receipts of one student in
    // one period.
    ASSERT_EQ(paid.value().size(), 2);
    // The key is student, period and year joined without padding: B12345678901 + 11 + 2023. With
    // the one-digit period it is B12345678901 + 3 + 2024.
    EXPECT_EQ(paid.value().text(0, QStringLiteral("MaThangNam")), QStringLiteral("B12345678901112023"));
    // ThangNam counts months, period + year × 12, so it sorts across years: 11 + 2023 × 12 = 24287
    // comes before 3 + 2024 × 12 = 24291, although 3 is less than 11.
    EXPECT_EQ(paid.value().value(0, QStringLiteral("ThangNam")).toInt(), 11 + 2023 * 12);
    EXPECT_EQ(paid.value().text(1, QStringLiteral("MaThangNam")), QStringLiteral("B1234567890132024"));
    // 100000 + 50000, the two receipts of period 3.
    EXPECT_EQ(paid.value().value(1, QStringLiteral("Danop")).toDouble(), 150000.0);
}

TEST_P(UpgradeStepsTest, StockLinesVoucherNumbersAndMonthlyServiceTables)
{
    createLaterTables();
    // The returned id is what the stock lines store in maphieu.
    const qint64 voucher = db().insert(QStringLiteral("kvPhieuNhapXuat"), {{QStringLiteral("soct"), QStringLiteral("PN1")}}).value();
    // Three cases: a line of the voucher, a line whose voucher does not exist (the table holds one
    // voucher, so its id + 100 is free), and a line that names no voucher.
    run(QStringLiteral("INSERT INTO kvCT_NhapXuat (maphieu, GTVon) VALUES (:v, 10), (:gone, 20), (NULL, 30)"),
        {{QStringLiteral(":v"), voucher}, {QStringLiteral(":gone"), voucher + 100}});
    const char *const voucherTables[] = {"kvPhieuNhapXuat", "kvPhieuThuChi", "udeChiTietHP"};
    if (GetParam() == Engine::Postgres) {
        // A database from before the widening: its voucher numbers hold 20 characters, and the stock view
        // reads them.
        run(QStringLiteral("DROP VIEW v_nhapXuat"));
        // PostgreSQL will not change the type of a column that a view reads, so the view has to be
        // dropped before this loop and made again after it.
        for (const char *table : voucherTables) {
            const QString name = QString::fromLatin1(table);
            run(QStringLiteral("ALTER TABLE ") + name + QStringLiteral(" ALTER COLUMN soct TYPE VARCHAR(20)"));
            // Makes sure the narrowing took effect; otherwise the check for 50 after the upgrade
            // would pass without the step having done anything.
            ASSERT_EQ(core::columnLength(db(), name, QStringLiteral("soct")).value(), 20) << table;
        }
        // Built from the same SELECT the migrations use. With the view in place, the step has to
        // get round the dependency itself and still leave a view that can be queried.
        run(QStringLiteral("CREATE VIEW v_nhapXuat AS ") + core::migrations::vNhapXuatSelect());
    }

    ASSERT_TRUE(UpgradeSteps(db()).UpdateCSDL().ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM v_nhapXuat WHERE soct = 'PN1'")), 1);

    // The line of the missing voucher is removed. The line with a NULL maphieu stays, since it
    // points to no voucher that could be missing.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat WHERE maphieu = :v"),
                    {{QStringLiteral(":v"), voucher + 100}}),
              0);
    if (GetParam() == Engine::Postgres) {
        for (const char *table : voucherTables)
            EXPECT_GE(core::columnLength(db(), QString::fromLatin1(table), QStringLiteral("soct")).value(), 50) << table;
    }
    // Writes a number of exactly 50 characters. PostgreSQL rejects a text longer than its column,
    // so run() would fail here if the column were still at 20.
    run(QStringLiteral("UPDATE kvPhieuNhapXuat SET soct = :s"), {{QStringLiteral(":s"), QString(50, QLatin1Char('9'))}});
    EXPECT_TRUE(core::columnExists(db(), QStringLiteral("kvPhieuNhapXuat"), QStringLiteral("MaKetXuat")).value());
    // The insert names seven columns, so it succeeds only if the step made both tables with them;
    // 1.5 also needs a price column that accepts a fraction.
    for (const char *table : {"kivDongPhucThang", "kivThueXeThang"}) {
        const QString name = QString::fromLatin1(table);
        run(QStringLiteral("INSERT INTO ") + name
                + QStringLiteral(" (MaHS, Thang, Nam, Loai, SoLuong, DonGia, GhiChu) VALUES ('A', 1, 2024, 'TX01', 2, 1.5, 'x')"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + name), 1);
    }
}

TEST_P(UpgradeStepsTest, StepWaitsForItsTableAndRunsWhenItExists)
{
    // Without the receipts table the paid-amount view cannot be made: the step stays unmarked, silently.
    dropTable(QStringLiteral("udeHocPhi"), QStringLiteral("V_Danop"));
    UpgradeSteps steps(db());
    const auto first = steps.UpdateCSDL();
    EXPECT_TRUE(first.ok()) << (first.errors.isEmpty() ? std::string() : first.errors.first().message.toStdString());
    EXPECT_EQ(marker(QStringLiteral("UPDATE_27.02.18A")), QStringLiteral("0"));
    // A waiting step does not hold up the others: this one is done and marked in the same call.
    EXPECT_EQ(marker(QStringLiteral("UPDATE_26.09.17333")), QStringLiteral("1"));
    // tableExists answers for views too, as the last check of this test shows by finding V_Danop
    // with it.
    EXPECT_FALSE(core::tableExists(db(), QStringLiteral("V_Danop")).value());
    createLaterTables();
    const auto second = steps.UpdateCSDL();
    // The other steps were marked on the first call, so the one that waited is the only one left.
    EXPECT_EQ(second.stepsRun, QStringList {QStringLiteral("UPDATE_27.02.18A")});
    EXPECT_EQ(marker(QStringLiteral("UPDATE_27.02.18A")), QStringLiteral("1"));
    EXPECT_TRUE(core::tableExists(db(), QStringLiteral("V_Danop")).value());
}

TEST_P(UpgradeStepsTest, FailedStepIsReportedAndRunsAgain)
{
    // A monthly table that lacks the columns the clean-up names makes the step fail.
    dropTable(QStringLiteral("udeHocPhiThang"), QStringLiteral("v_Phainop"));
    // The table exists, so the steps do not wait for it as they do for a missing one; they run,
    // and fail on the columns that are not there.
    run(db().dialect().expandDdl(QStringLiteral("CREATE TABLE udeHocPhiThang (ID %ID%, mahs VARCHAR(12))")));
    UpgradeSteps steps(db());
    const auto outcome = steps.UpdateCSDL();
    EXPECT_FALSE(outcome.ok());
    // Two steps work on this table and both stay unmarked, so they are due again at the next
    // start. A step that does not need it is marked as usual.
    EXPECT_EQ(marker(QStringLiteral("UPDATE_27.02.18A")), QStringLiteral("0"));
    EXPECT_EQ(marker(QStringLiteral("UPDATE_1.10.17")), QStringLiteral("0"));
    EXPECT_EQ(marker(QStringLiteral("UPDATE_12.12.2017")), QStringLiteral("1"));
    // The failures come back for the program to show in one box; the steps show nothing.
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(outcome.errorText().contains(QStringLiteral("UPDATE_1.10.17")));
    // One line per error: n errors are joined by n − 1 line breaks. This holds as long as no
    // message contains a line break of its own.
    EXPECT_EQ(outcome.errorText().count(QLatin1Char('\n')), outcome.errors.size() - 1);
    // The table is still incomplete, so the step cannot succeed here either. stepsRun therefore
    // lists the steps that were tried, and success has to be read from ok() and the markers.
    EXPECT_TRUE(steps.UpdateCSDL().stepsRun.contains(QStringLiteral("UPDATE_1.10.17")));
}

TEST_P(UpgradeStepsTest, StartFixesOfStudentAccountsAndPasswords)
{
    const QString stored = core::hashPassword(QStringLiteral("bí mật"));
    // The four students cover the cases: S01 has an account set by hand and an empty password, S02
    // has neither, S03 has both but no student number, and S04 has a password and an account that
    // already equals its number.
    addStudent(QStringLiteral("S01"), QStringLiteral("SV001"), QStringLiteral("tay"), QString());
    addStudent(QStringLiteral("S02"), QStringLiteral("SV002"), QVariant(), QVariant());
    addStudent(QStringLiteral("S03"), QVariant(), QStringLiteral("giu"), stored);
    addStudent(QStringLiteral("S04"), QStringLiteral("SV004"), QStringLiteral("SV004"), stored);

    UpgradeSteps steps(db());
    ASSERT_TRUE(steps.UpdateCSDL_ThuongXuyen().ok());
    // Without "ma58" accounts stay; passwords are given, as a hash of the default.
    EXPECT_EQ(studentText(QStringLiteral("S01"), QStringLiteral("Account")), QStringLiteral("tay"));
    // Kept to compare with later: the same text after the second sweep shows that the password was
    // not hashed once more.
    const QString given = studentText(QStringLiteral("S01"), QStringLiteral("pass"));
    EXPECT_TRUE(core::isPasswordHash(given));
    EXPECT_TRUE(core::verifyPassword(given, UpgradeSteps::defaultStudentPassword()));
    EXPECT_TRUE(core::verifyPassword(studentText(QStringLiteral("S02"), QStringLiteral("pass")),
                                     UpgradeSteps::defaultStudentPassword()));
    EXPECT_EQ(studentText(QStringLiteral("S03"), QStringLiteral("pass")), stored);
    EXPECT_EQ(marker(UpgradeSteps::studentPasswordMarker()), QStringLiteral("1"));
    EXPECT_EQ(marker(UpgradeSteps::accountMarker()), QStringLiteral("0"));

    // Turns on the switch that lets accounts follow the student number. S01 loses its own account
    // to SV001, S02 gets one, and S03 keeps "giu" because it has no number to take.
    ASSERT_TRUE(core::Config(db(), QString()).SaveConfigShared(QStringLiteral("ma58"), QStringLiteral("1")).ok());
    ASSERT_TRUE(steps.UpdateCSDL_ThuongXuyen().ok());
    EXPECT_EQ(studentText(QStringLiteral("S01"), QStringLiteral("Account")), QStringLiteral("SV001"));
    EXPECT_EQ(studentText(QStringLiteral("S02"), QStringLiteral("Account")), QStringLiteral("SV002"));
    EXPECT_EQ(studentText(QStringLiteral("S03"), QStringLiteral("Account")), QStringLiteral("giu"));
    EXPECT_EQ(marker(UpgradeSteps::accountMarker()), QStringLiteral("1"));
    EXPECT_EQ(studentText(QStringLiteral("S01"), QStringLiteral("pass")), given);  // not hashed again

    // Switched off and on again: the next start with the switch on sweeps the accounts again.
    run(QStringLiteral("UPDATE udeHosoSV SET Account = 'khac' WHERE MaHS = 'S04'"));
    ASSERT_TRUE(core::Config(db(), QString()).SaveConfigShared(QStringLiteral("ma58"), QStringLiteral("0")).ok());
    // With the switch off the account stays "khac" and the marker goes back to "0". That reset is
    // what makes the sweep due again once the switch is on; a marker left at "1" would keep it
    // from running.
    ASSERT_TRUE(steps.UpdateCSDL().ok());
    EXPECT_EQ(studentText(QStringLiteral("S04"), QStringLiteral("Account")), QStringLiteral("khac"));
    EXPECT_EQ(marker(UpgradeSteps::accountMarker()), QStringLiteral("0"));
    ASSERT_TRUE(core::Config(db(), QString()).SaveConfigShared(QStringLiteral("ma58"), QStringLiteral("1")).ok());
    ASSERT_TRUE(steps.UpdateCSDL().ok());
    EXPECT_EQ(studentText(QStringLiteral("S04"), QStringLiteral("Account")), QStringLiteral("SV004"));
}

// A start over a school that was swept and has not changed touches no student row: the rows below, written
// behind the program's back, would be swept by any statement over the whole table.
TEST_P(UpgradeStepsTest, StartOverAnUnchangedSchoolSweepsNoStudent)
{
    // Set before the first start so that both sweeps run there and both markers are written.
    ASSERT_TRUE(core::Config(db(), QString()).SaveConfigShared(QStringLiteral("ma58"), QStringLiteral("1")).ok());
    addStudent(QStringLiteral("S01"), QStringLiteral("SV001"), QVariant(), QVariant());
    UpgradeSteps steps(db());
    ASSERT_TRUE(steps.UpdateCSDL().ok());
    ASSERT_EQ(marker(UpgradeSteps::studentPasswordMarker()), QStringLiteral("1"));
    ASSERT_EQ(marker(UpgradeSteps::accountMarker()), QStringLiteral("1"));
    ASSERT_TRUE(core::isPasswordHash(studentText(QStringLiteral("S01"), QStringLiteral("pass"))));

    // Added after the sweeps, with an empty password and an account that differs from its number,
    // so either sweep would change this row if it ran again.
    addStudent(QStringLiteral("S02"), QStringLiteral("SV002"), QStringLiteral("tay"), QString());
    // The sum over the table rises when a counted write touches any student, so one number watches
    // all the rows.
    const qlonglong versions = count(QStringLiteral("SELECT SUM(rowver) FROM udeHosoSV"));
    // A new UpgradeSteps for each start, as in a restarted program: what is known about earlier
    // runs has to come from the database.
    for (int start = 0; start < 2; ++start) {
        const auto again = UpgradeSteps(db()).UpdateCSDL();
        EXPECT_TRUE(again.ok());
        EXPECT_TRUE(again.stepsRun.isEmpty());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(rowver) FROM udeHosoSV")), versions);
    EXPECT_EQ(studentText(QStringLiteral("S02"), QStringLiteral("pass")), QString());
    EXPECT_EQ(studentText(QStringLiteral("S02"), QStringLiteral("Account")), QStringLiteral("tay"));
    EXPECT_EQ(marker(UpgradeSteps::studentPasswordMarker()), QStringLiteral("1"));
}

TEST_P(UpgradeStepsTest, SortNamesOfEveryStudentWithProgress)
{
    addStudent(QStringLiteral("S01"), QVariant(), QVariant(), QVariant(), QStringLiteral("Lê Thị Bình"));
    addStudent(QStringLiteral("S02"), QVariant(), QVariant(), QVariant(), QStringLiteral("Đỗ An"));
    UpgradeSteps steps(db());
    QList<int> ticks;
    // The callback is given the students done so far and the total. It is called once with 0
    // before the first student and then after each one, so two students give 0, 1, 2.
    steps.setProgress([&](int done, int total) {
        EXPECT_EQ(total, 2);
        ticks << done;
    });
    // The prefix shows that the stored key came from this function. The return type is written out
    // so that the joined text becomes a QString even where Qt's string builder makes + return
    // another type.
    steps.setSortKey([](const QString &name) -> QString { return QStringLiteral("k:") + name; });
    ASSERT_TRUE(steps.UpdateCSDL().ok());
    EXPECT_EQ(ticks, (QList<int> {0, 1, 2}));
    EXPECT_EQ(studentText(QStringLiteral("S02"), QStringLiteral("tenViet")), QStringLiteral("k:Đỗ An"));
    EXPECT_EQ(studentText(QStringLiteral("S01"), QStringLiteral("tenViet")), QStringLiteral("k:Lê Thị Bình"));
}

// Students who have a key keep it, even one the step would make otherwise, and their rows are not written; only
// those without one (none, empty) are counted and given one.
TEST_P(UpgradeStepsTest, SortNamesOnlyOfStudentsWithoutAKey)
{
    // S01 is given a password so that the password sweep has no reason to write its row; otherwise
    // its rowver could rise without the sort names being involved.
    addStudent(QStringLiteral("S01"), QVariant(), QVariant(), QStringLiteral("matkhau"), QStringLiteral("Lê Thị Bình"));
    addStudent(QStringLiteral("S02"), QVariant(), QVariant(), QVariant(), QStringLiteral("Đỗ An"));
    addStudent(QStringLiteral("S03"), QVariant(), QVariant(), QVariant(), QStringLiteral("Vũ Hà"));
    run(QStringLiteral("UPDATE udeHosoSV SET tenViet = 'giu' WHERE MaHS = 'S01'"));
    run(QStringLiteral("UPDATE udeHosoSV SET tenViet = '' WHERE MaHS = 'S03'"));
    // Read after the key was set by hand, so only writes made by the upgrade can change it.
    const qlonglong kept = count(QStringLiteral("SELECT rowver FROM udeHosoSV WHERE MaHS = 'S01'"));
    UpgradeSteps steps(db());
    QList<int> ticks;
    steps.setProgress([&](int done, int total) {
        // S02 without a key and S03 with an empty one make 2; S01 is left out of the total, not
        // just passed over in the loop.
        EXPECT_EQ(total, 2);
        ticks << done;
    });
    steps.setSortKey([](const QString &name) -> QString { return QStringLiteral("k:") + name; });
    const UpgradeSteps::Outcome outcome = steps.UpdateCSDL();
    ASSERT_TRUE(outcome.ok()) << outcome.errorText().toStdString();
    EXPECT_EQ(ticks, (QList<int> {0, 1, 2}));
    EXPECT_EQ(studentText(QStringLiteral("S01"), QStringLiteral("tenViet")), QStringLiteral("giu"));
    EXPECT_EQ(count(QStringLiteral("SELECT rowver FROM udeHosoSV WHERE MaHS = 'S01'")), kept);
    EXPECT_EQ(studentText(QStringLiteral("S02"), QStringLiteral("tenViet")), QStringLiteral("k:Đỗ An"));
    EXPECT_EQ(studentText(QStringLiteral("S03"), QStringLiteral("tenViet")), QStringLiteral("k:Vũ Hà"));
}

TEST_P(UpgradeStepsTest, ThemUdeHoSoSV)
{
    UpgradeSteps steps(db());
    // Asks by name only, without table or type, so a second row for the field shows up even if its
    // other values differ.
    const QString fields = QStringLiteral("SELECT COUNT(*) FROM udeSysFields WHERE lower(TenField) = lower(:f)");

    // In the table and in the dictionary: nothing changes.
    ASSERT_TRUE(steps.ThemUdeHoSoSV(QStringLiteral("ThueXe"), QStringLiteral("Thuê xe"), 1, QStringLiteral("11")).ok());
    ASSERT_TRUE(steps.ThemUdeHoSoSV(QStringLiteral("ThueXe"), QStringLiteral("Thuê xe"), 1, QStringLiteral("11")).ok());
    EXPECT_EQ(count(fields, {{QStringLiteral(":f"), QStringLiteral("ThueXe")}}), 1);

    // A new column of each kind; its dictionary row carries the type code and size.
    const struct
    {
        // Column to add, type code and a sample value. The code is also stored as Kieu, and
        // writing the value shows that the new column accepts that kind of data.
        const char *column;
        const char *type;
        QVariant value;
    } cases[] = {
        {"SoAnh", "3", 4},
        {"ChieuCao", "4", 1.62},
        {"NgayNhapHoc", "135", QStringLiteral("2024-09-05 07:30:00")},
        {"DaTotNghiep", "11", 1},
        {"BietDanh", "202", QStringLiteral("Tí")},
        {"NhomMau", "MNG", QStringLiteral("O")},
    };
    // The UPDATE in the loop needs a row to write to; on an empty table it would succeed without
    // trying the value.
    addStudent(QStringLiteral("S01"), QVariant(), QVariant(), QVariant());
    for (const auto &c : cases) {
        const QString column = QString::fromLatin1(c.column);
        // Adds the column name to failure messages, including those raised inside run(), which
        // cannot tell which case called it.
        SCOPED_TRACE(c.column);
        ASSERT_TRUE(steps.ThemUdeHoSoSV(column, QStringLiteral("Trường thêm"), 30, QString::fromLatin1(c.type)).ok());
        EXPECT_TRUE(core::columnExists(db(), QStringLiteral("udeHosoSV"), column).value());
        run(QStringLiteral("UPDATE udeHosoSV SET ") + column + QStringLiteral(" = :v"), {{QStringLiteral(":v"), c.value}});
        // Tab is compared without lower(), so the dictionary row has to be written with the table
        // name in lower case.
        EXPECT_EQ(count(fields + QStringLiteral(" AND Kieu = :k AND KichThuoc = 30 AND Tab = 'udehososv'"),
                        {{QStringLiteral(":f"), column}, {QStringLiteral(":k"), QString::fromLatin1(c.type)}}),
                  1);
    }

    // In the table but not in the dictionary: only the dictionary row is added.
    run(QStringLiteral("DELETE FROM udeSysFields WHERE TenField = 'SoAnh'"));
    ASSERT_TRUE(steps.ThemUdeHoSoSV(QStringLiteral("SoAnh"), QStringLiteral("Số ảnh"), 4, QStringLiteral("3")).ok());
    EXPECT_EQ(count(fields, {{QStringLiteral(":f"), QStringLiteral("SoAnh")}}), 1);

    // Only plain names reach the statement.
    EXPECT_FALSE(steps.ThemUdeHoSoSV(QStringLiteral("x int; DROP TABLE udeHosoSV"), QString(), 1, QString()).ok());
    EXPECT_TRUE(core::tableExists(db(), QStringLiteral("udeHosoSV")).value());
}

// Registers each test once per engine. The last argument turns the engine into the suffix of the
// test name, which GoogleTest requires to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, UpgradeStepsTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
