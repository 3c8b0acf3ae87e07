/*
 * Follows a start from an empty folder to a logged-in administrator, and checks the points where
 * it can branch off. The FirstRun tests work in a temporary folder holding the settings file, the
 * key file and the SQLite file, so what one step writes is what the next one reads. They go from
 * startupChoice or prepareEmbeddedDefault through openMainDatabase to LoginService, which fills
 * the AppState it was given. The StartupDbTest cases repeat the database part on each engine from
 * testEngines(), and the Startup tests at the end call plain functions without a database.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/database.h"
#include "core/inifile.h"
#include "core/login.h"
#include "core/messages.h"
#include "core/passwords.h"
#include "core/startup.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;

TEST(FirstRun, EmptyFolderGetsTheEmbeddedDatabaseAndTheNextStartLogsIn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    const QString keyFile = folder + QStringLiteral("secret.key");
    core::MessageRecorder messages;

    {
        // These three objects die with the inner block, so the second half can log in only with
        // what reached the folder on disk. It builds new ones on the same paths.
        core::IniFile ini(folder + QStringLiteral("Tamivo.ini"));
        core::PasswordCipher cipher(keyFile);
        core::Database db(QStringLiteral("first_run_1"));
        // Checked before the call so that the true result afterwards can only come from
        // prepareEmbeddedDefault.
        ASSERT_FALSE(core::hasServerSettings(ini));
        core::ServerSettings written;
        core::Status st = core::prepareEmbeddedDefault(ini, cipher, folder, db, &written);
        ASSERT_TRUE(st.ok()) << st.error().message.toStdString();
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Tamivo.db")));
        EXPECT_TRUE(core::hasServerSettings(ini));
        // The settings keep the bare file name, not the full path, which is why loadServerSettings
        // is handed the folder again on the next start.
        EXPECT_EQ(ini.read(QStringLiteral("kivServer"), QStringLiteral("Sql_File")), QStringLiteral("Tamivo.db"));
        EXPECT_EQ(written.connection.engine, Engine::Sqlite);
        EXPECT_TRUE(core::adminNeedsPassword(db).value());

        // What the first-run dialog does with the password chosen.
        ASSERT_TRUE(core::setAdminPassword(db, QStringLiteral("Quan@Tri1")).ok());
        EXPECT_FALSE(core::adminNeedsPassword(db).value());
    }

    // The next start: everything comes from the folder.
    core::IniFile ini(folder + QStringLiteral("Tamivo.ini"));
    core::PasswordCipher cipher(keyFile);
    core::Database db(QStringLiteral("first_run_2"));
    ASSERT_TRUE(core::hasServerSettings(ini));
    core::AppState state;
    ASSERT_TRUE(core::loadServerSettings(ini, cipher, folder, &state.server).ok());
    // The hook counts its calls and returns no password. Since the first half already set one,
    // neither login below may ask, and asked must still be 0 after both.
    core::LoginHooks hooks;
    int asked = 0;
    hooks.chooseAdminPassword = [&] {
        ++asked;
        return std::optional<QString>();
    };
    core::LoginService service(db, ini, cipher, state);
    // The account is typed in lower case although it is stored as ADMIN, so the match ignores
    // case. The wrong password goes first: a refused attempt must not spoil the next one on the
    // same service and state.
    EXPECT_EQ(service.DoLogin(QStringLiteral("admin"), QStringLiteral("wrong"), hooks).result,
              core::LoginResult::WrongCredentials);
    EXPECT_EQ(service.DoLogin(QStringLiteral("admin"), QStringLiteral("Quan@Tri1"), hooks).result,
              core::LoginResult::LoggedIn);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(state.user.isAdmin);
    EXPECT_EQ(state.user.accountRight, QStringLiteral("9999"));
}

// Each row prepares a folder and states what startupChoice must answer. Only the wholly empty
// folder leads to a new database; a leftover of either kind, settings or database file, leads to
// the stored settings or to asking the user, so a lost file does not end in a silent start with
// empty data.
TEST(FirstRun, OnlyAFolderWithNeitherSettingsNorDatabaseGetsANewOne)
{
    // The values are separate bits because they are tested with &, so a row could ask for several
    // files by joining them with |. Nothing creates no file here, yet a row with an engine still
    // gets its settings written further down.
    enum Prepare
    {
        Nothing = 0,
        SettingsFile = 1,   // a settings file with an unrelated section
        EmbeddedFile = 2,   // Tamivo.db in the folder
        OtherFile = 4,      // khac.db in the folder
    };
    struct Case
    {
        const char *name;
        int prepare;
        const char *engine;   // section kivServer: "" writes none
        const char *file;
        const char *server;
        const char *database;
        core::StartupChoice expected;
    };
    using C = core::StartupChoice;
    const Case cases[] = {
        {"empty folder", Nothing, "", "", "", "", C::NewEmbedded},
        {"settings naming no database", SettingsFile, "", "", "", "", C::ChooseDatabase},
        {"database without settings", EmbeddedFile, "", "", "", "", C::ChooseDatabase},
        {"settings naming the file there", EmbeddedFile, "sqlite", "Tamivo.db", "", "", C::UseSettings},
        {"settings naming another file there", OtherFile, "sqlite", "khac.db", "", "", C::UseSettings},
        {"settings naming a missing file", Nothing, "sqlite", "Tamivo.db", "", "", C::ChooseDatabase},
        {"missing file, embedded one there", EmbeddedFile, "sqlite", "khac.db", "", "", C::ChooseDatabase},
        {"sqlite engine without a file", Nothing, "sqlite", "", "", "", C::ChooseDatabase},
        {"server settings", Nothing, "postgres", "", "maychu", "truong", C::UseSettings},
        {"server without database", Nothing, "postgres", "", "maychu", "", C::ChooseDatabase},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row keeps the files of one case from deciding the next.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.path() + QLatin1Char('/');
        core::IniFile ini(folder + QStringLiteral("Tamivo.ini"));
        core::PasswordCipher cipher(folder + QStringLiteral("secret.key"));
        // Saving to another section makes the settings file exist while kivServer stays absent.
        // That alone turns the answer from NewEmbedded into ChooseDatabase.
        if (c.prepare & SettingsFile) {
            ASSERT_TRUE(ini.save(QStringLiteral("Options"), QStringLiteral("user"), QStringLiteral("THUNGAN")).ok());
        }
        for (const auto &[flag, name] : {std::pair {EmbeddedFile, "Tamivo.db"}, std::pair {OtherFile, "khac.db"}}) {
            if (c.prepare & flag) {
                // Opening for writing is enough to create the file, with zero bytes, and f closes
                // it at the end of the block. Only its presence matters: the row naming Tamivo.db
                // expects UseSettings although the file holds no database.
                QFile f(folder + QString::fromLatin1(name));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            }
        }
        // An empty engine string starts with the terminating zero, so such a row skips the whole
        // block and no server section is written.
        if (*c.engine) {
            core::ServerSettings s;
            // The QByteArray makes this a comparison of text; two const char pointers would be
            // compared by address.
            s.connection.engine = QByteArray(c.engine) == "sqlite" ? Engine::Sqlite : Engine::Postgres;
            // Without the test for an empty name, the row "sqlite engine without a file" would
            // store the folder itself as its file.
            s.connection.sqliteFile = *c.file ? folder + QString::fromLatin1(c.file) : QString();
            s.connection.server = QString::fromLatin1(c.server);
            s.connection.database = QString::fromLatin1(c.database);
            s.connection.user = QStringLiteral("thungan");
            ASSERT_TRUE(core::saveServerSettings(ini, cipher, folder, s).ok());
        }
        EXPECT_EQ(core::startupChoice(ini, cipher, folder), c.expected);
    }
}

// An open that fails must neither create the missing file nor leave the connection on the earlier
// database. The test checks this first on openMainDatabase and then through the login, which uses
// the same settings.
TEST(FirstRun, MissingDatabaseFileIsNeverMadeAnew)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    core::MessageRecorder messages;
    core::IniFile ini(folder + QStringLiteral("Tamivo.ini"));
    core::PasswordCipher cipher(folder + QStringLiteral("secret.key"));
    core::Database db(QStringLiteral("missing_file"));

    // Connected to a database that exists, then pointed at one that cannot be found (a share not mounted).
    core::ServerSettings present;
    // Leaves db connected to a working database, so that the isOpen() check below can tell a
    // closed connection from one still on the old file.
    ASSERT_TRUE(core::prepareEmbeddedDefault(ini, cipher, folder, db, &present).ok());
    core::AppState state;
    state.server.connection.sqliteFile = folder + QStringLiteral("share/Tamivo.db");
    // SQLite can create a missing file in an existing directory but not in a missing one. Without
    // this mkdir the open would fail anyway and the test would prove nothing.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("share")));

    core::Status opened = core::openMainDatabase(db, state.server.connection);
    ASSERT_FALSE(opened.ok());
    EXPECT_TRUE(opened.error().message.contains(state.server.connection.sqliteFile));
    EXPECT_FALSE(db.isOpen());   // not left on the database used before

    core::LoginService service(db, ini, cipher, state);
    const core::LoginOutcome out = service.DoLogin(QStringLiteral("ADMIN"), QString(), {});
    EXPECT_EQ(out.result, core::LoginResult::OpenFailed);
    ASSERT_FALSE(out.notices.isEmpty());
    EXPECT_EQ(out.notices.last().text, QStringLiteral("Không mở được Cơ sở dữ liệu"));
    // Looked at last, after both attempts, so it covers the direct open and the login.
    EXPECT_FALSE(QFileInfo::exists(state.server.connection.sqliteFile));
}

class StartupDbTest : public ::testing::TestWithParam<Engine>
{
};

TEST_P(StartupDbTest, AdminIsCreatedOnlyWithANewSchema)
{
    TestDatabase t(GetParam(), false);
    ASSERT_TRUE(t.ok());
    core::Database &db = t.db();
    // TestDatabase was given false, and the schema and its ADMIN row are expected from this call.
    // OrganisationIdentityRoundTrip omits the argument and uses its database straight away.
    ASSERT_TRUE(core::openMainDatabase(db, t.settings()).ok());
    auto admin = db.query(QStringLiteral("SELECT mahs, account, matkhau FROM udeHosoGV"));
    ASSERT_TRUE(admin.ok());
    ASSERT_EQ(admin.value().size(), 1);
    EXPECT_EQ(admin.value().text(0, QStringLiteral("account")), QStringLiteral("ADMIN"));
    // In Qt a null QString equals an empty one, so this accepts either form of a missing password.
    EXPECT_EQ(admin.value().text(0, QStringLiteral("matkhau")), QString());
    EXPECT_EQ(admin.value().text(0, QStringLiteral("mahs")).size(), 7);

    // Opening an existing database again never brings a removed ADMIN back without a password.
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM udeHosoGV")).ok());
    ASSERT_TRUE(core::openMainDatabase(db, t.settings()).ok());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM udeHosoGV")).value().toInt(), 0);
    // False here means that no ADMIN is waiting for a password, not that one is set: the table is
    // empty at this point.
    EXPECT_FALSE(core::adminNeedsPassword(db).value());
}

TEST_P(StartupDbTest, AdminPasswordIsSetOnceAndOnlyAsAHash)
{
    TestDatabase t(GetParam(), false);
    ASSERT_TRUE(t.ok());
    core::Database &db = t.db();
    ASSERT_TRUE(core::openMainDatabase(db, t.settings()).ok());
    // A refused empty password must not use up the one chance to set it, so the next call still
    // succeeds.
    EXPECT_FALSE(core::setAdminPassword(db, QString()).ok());
    ASSERT_TRUE(core::setAdminPassword(db, QStringLiteral("abc")).ok());
    const QString stored = db.scalar(QStringLiteral("SELECT matkhau FROM udeHosoGV")).value().toString();
    EXPECT_TRUE(core::verifyPassword(stored, QStringLiteral("abc")));
    // This path never replaces a password already set.
    EXPECT_FALSE(core::setAdminPassword(db, QStringLiteral("other")).ok());
    // Read from the database again, because the copy in stored could not show a replacement.
    EXPECT_TRUE(core::verifyPassword(db.scalar(QStringLiteral("SELECT matkhau FROM udeHosoGV")).value().toString(),
                                     QStringLiteral("abc")));
}

TEST_P(StartupDbTest, OrganisationIdentityRoundTrip)
{
    TestDatabase t(GetParam());
    ASSERT_TRUE(t.ok());
    core::OrgIdentity empty = core::loadOrgIdentity(t.db()).value();
    EXPECT_TRUE(empty.orgName.isEmpty());
    EXPECT_EQ(core::orgNameLine(empty), QStringLiteral("Đơn vị sử dụng: "));

    core::OrgIdentity org;
    org.parentName = QStringLiteral("Sở Lao động");
    // The outer blanks are deliberate: loading must give them back unchanged, while orgNameLine
    // trims them for display.
    org.orgName = QStringLiteral("  Trường Trung cấp Nghề Mẫu ");
    org.orgName2 = QStringLiteral("Trường Nghề Mẫu");
    // schoolName() drops the mark and puts nothing in its place, so "CẤP|NGHỀ" becomes "CẤPNGHỀ".
    org.schoolNameMarked = QStringLiteral("TRƯỜNG TRUNG CẤP|NGHỀ MẪU");
    org.address = QStringLiteral("12 Lê Lợi, Huế");
    org.phone = QStringLiteral("0234 382 0000");
    ASSERT_TRUE(core::saveOrgIdentity(t.db(), org).ok());
    const core::OrgIdentity back = core::loadOrgIdentity(t.db()).value();
    EXPECT_EQ(back.parentName, org.parentName);
    EXPECT_EQ(back.orgName, org.orgName);
    EXPECT_EQ(back.orgName2, org.orgName2);
    EXPECT_EQ(back.schoolName(), QStringLiteral("TRƯỜNG TRUNG CẤPNGHỀ MẪU"));
    EXPECT_EQ(core::orgNameLine(back), QStringLiteral("Đơn vị sử dụng: Trường Trung cấp Nghề Mẫu"));
    EXPECT_EQ(core::addressLine(back), QStringLiteral("Địa chỉ: 12 Lê Lợi, Huế"));
    EXPECT_EQ(core::phoneLine(back), QStringLiteral("Điện thoại: 0234 382 0000"));
}

// The lambda names each instance after its engine. GoogleTest needs these names to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, StartupDbTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

TEST(Startup, NewPasswordTypedTwice)
{
    EXPECT_TRUE(core::validateNewPassword(QStringLiteral("a1"), QStringLiteral("a1")).ok());
    // Two empty entries are equal, so the complaint must be about emptiness and not about a
    // difference.
    EXPECT_EQ(core::validateNewPassword(QString(), QString()).error().message,
              QStringLiteral("Mật khẩu không được để trống"));
    EXPECT_EQ(core::validateNewPassword(QStringLiteral("a1"), QStringLiteral("A1")).error().message,
              QStringLiteral("Hai lần nhập mật khẩu không giống nhau"));
}

TEST(Startup, UpdateReminderAfterSevenDays)
{
    // The current day is an argument, so the results do not depend on the clock. From 08/03 to
    // 15/03 is seven days and not due, from 07/03 it is eight and due. Text that is no valid date,
    // such as 31/02/2024, counts as due.
    const QDate today(2024, 3, 15);
    struct Case
    {
        QString seen;
        bool due;
    };
    const Case cases[] = {
        {QStringLiteral("15/03/2024"), false},
        {QStringLiteral("08/03/2024"), false},   // seven days: not yet
        {QStringLiteral("07/03/2024"), true},
        {QStringLiteral("01/01/1990"), true},
        {QString(), true},
        {QStringLiteral("không phải ngày"), true},
        {QStringLiteral("31/02/2024"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seen.toStdString());
        EXPECT_EQ(core::updateReminderDue(c.seen, today), c.due);
    }
    // Far past 2038 the difference neither overflows nor wraps.
    EXPECT_FALSE(core::updateReminderDue(QStringLiteral("10/01/2090"), QDate(2090, 1, 12)));
    // This span is 36536 days, or 3156710400 seconds, more than a signed 32-bit number can hold.
    EXPECT_TRUE(core::updateReminderDue(QStringLiteral("01/01/1990"), QDate(2090, 1, 12)));
    EXPECT_EQ(core::versionLine(), QStringLiteral("Version: 5.1"));
}
