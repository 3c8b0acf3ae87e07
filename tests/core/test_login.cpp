/*
 * Runs core::LoginService::DoLogin against a test database, for each engine testEngines() gives,
 * and checks what a log-in leaves behind. SetUp fills in units and staff; a test then adjusts
 * rows, ini keys, hooks or state and calls login(), which keeps the returned notices for the
 * checks. Effects are looked up in the outcome, AppState, the ini file and the udeConfig and
 * udeGiamSat tables. State and hooks belong to the fixture, so a second log-in in the same test
 * starts from what the first one left. Two tests outside the fixture cover a failed open and the
 * appearance settings.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "core/appinfo.h"
#include "core/config.h"
#include "core/database.h"
#include "core/inifile.h"
#include "core/login.h"
#include "core/messages.h"
#include "core/passwords.h"
#include "core/schema.h"
#include "tests/support/testdb.h"

using core::Engine;
using core::LoginResult;
using core::Notice;
using testing_support::TestDatabase;

namespace {

// The same text answers a wrong password and an unknown account, so the reply does not tell which
// accounts exist.
const QString kWrong = QStringLiteral("Kiểm tra lại tên người dùng và mật khẩu truy cập");
const QString kCashierPassword = QStringLiteral("Thu@Ngan1");

// Hashing is slow on purpose; the fixture hashes each password once per process.
const QString &cashierHash()
{
    // The static sits inside the function, so the hash is made at the first call and not while the
    // program loads.
    static const QString h = core::hashPassword(kCashierPassword);
    return h;
}
const QString &adminHash()
{
    static const QString h = core::hashPassword(QStringLiteral("quantri"));
    return h;
}
const QString &unitUserHash()
{
    static const QString h = core::hashPassword(QStringLiteral("bich"));
    return h;
}

} // namespace

// GoogleTest builds a new fixture object for each test, so folder, state, hooks and notices never
// carry over from one test to the next. The parameter picks the database engine.
class LoginTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
        ini.setPath(dir.filePath(QStringLiteral("Tamivo.ini")));
        cipher = std::make_unique<core::PasswordCipher>(dir.filePath(QStringLiteral("secret.key")));
        // The service gets the test database's own settings, so a log-in works on the database
        // that holds the rows added below.
        state.server.connection = t->settings();
        state.org.parentName = QStringLiteral("Sở Giáo dục");
        state.org.orgName = QStringLiteral("Trường Cao đẳng Mẫu");
        state.org.address = QStringLiteral("12 Lê Lợi");
        // The bar is a mark inside the name; the hand-over test expects it here and gone from the
        // plain school name.
        state.org.schoolNameMarked = QStringLiteral("TRƯỜNG CAO ĐẲNG|MẪU");

        // The unit codes match the first three digits of the staff codes: 2010001 goes with 201
        // and 1020001 with 102.
        exec(QStringLiteral("INSERT INTO udeDonvi (madv, tendv) VALUES ('201', 'Phòng Tài vụ'), "
                            "('102', 'Khoa Kinh tế')"));
        // The empty braces give an invalid QVariant, so this row has no right stored; the
        // administrator test depends on that.
        addStaff(QStringLiteral("2010001"), QStringLiteral("Quản Trị Viên"), QStringLiteral("ADMIN"), adminHash(), {});
        addStaff(QStringLiteral("2010002"), QStringLiteral("Lê Thu Ngân"), QStringLiteral("THUNGAN"), cashierHash(), 9999);
        addStaff(QStringLiteral("1020001"), QStringLiteral("Trần Ngọc Bích"), QStringLiteral("BICH"), unitUserHash(), 102);
        addStaff(QStringLiteral("2010003"), QStringLiteral("Không Mật Khẩu"), QStringLiteral("NOPASS"), QString(), 9999);
        // Shares the cashier's hash, so the same password opens both accounts. The name has
        // letters beyond ASCII for the upper-casing test.
        addStaff(QStringLiteral("2010004"), QStringLiteral("Phạm Thủ Quỹ"), QStringLiteral("THỦQUỸ"), cashierHash(), 9999);
    }

    // ASSERT_TRUE leaves just this function. After a failed statement the test counts as failed,
    // but the caller still runs its next line.
    void exec(const QString &sql, const core::Params &p = {})
    {
        auto r = db().exec(sql, p);
        ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
    }
    // An invalid right is bound as a null of type int, so the column gets NULL and the driver
    // still knows the parameter's type. The values are bound by name, so quotes in them need no
    // escaping.
    void addStaff(const QString &mahs, const QString &name, const QString &account, const QString &hash,
                  const QVariant &right)
    {
        exec(QStringLiteral("INSERT INTO udeHosoGV (mahs, HoTen, account, matkhau, accountRight) "
                            "VALUES (:m, :h, :a, :p, :r)"),
             {{QStringLiteral(":m"), mahs},
              {QStringLiteral(":h"), name},
              {QStringLiteral(":a"), account},
              {QStringLiteral(":p"), hash},
              {QStringLiteral(":r"), right.isValid() ? right : QVariant(QMetaType::fromType<int>())}});
    }
    QString config(const QString &key)
    {
        return core::Config(db(), QString()).GetConfig(key, QStringLiteral("<none>")).value();
    }
    int count(const QString &sql)
    {
        return db().scalar(sql).value().toInt();
    }
    // Logs in; what the log-in had to say is in notices, and nothing is shown (the start form shows it).
    LoginResult login(const QString &account, const QString &password)
    {
        // The service is new for each attempt, but state, ini and cipher are the fixture's, so
        // what one log-in stores in state is there for the next.
        core::LoginService service(db(), ini, *cipher, state);
        const core::LoginOutcome out = service.DoLogin(account, password, hooks);
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
        notices = out.notices;
        return out.result;
    }
    int noticeCount(Notice::Kind kind) const
    {
        return int(std::count_if(notices.begin(), notices.end(), [kind](const Notice &n) { return n.kind == kind; }));
    }
    // Gives an empty string when there are no notices, which equals the empty message of a case
    // that expects no box.
    QString lastNotice() const { return notices.isEmpty() ? QString() : notices.last().text; }
    core::Database &db() { return t->db(); }

    // Declared first and so destroyed last: the ini file and the cipher's key file lie in this
    // folder, and the members that use them go before it.
    QTemporaryDir dir;
    std::unique_ptr<TestDatabase> t;
    core::IniFile ini;
    std::unique_ptr<core::PasswordCipher> cipher;
    core::AppState state;
    // Left empty unless a test sets them, so most log-ins here also check that DoLogin works
    // without any hook.
    core::LoginHooks hooks;
    core::MessageRecorder messages;
    core::Notices notices;   // what the last log-in had to say
};

TEST_P(LoginTest, AccountsAndPasswords)
{
    struct Case
    {
        const char *name;
        QString account;
        QString password;
        LoginResult expected;
        QString message;   // the one error box, empty for none
    };
    const Case cases[] = {
        {"right password", QStringLiteral("THUNGAN"), kCashierPassword, LoginResult::LoggedIn, {}},
        {"lower-case account", QStringLiteral("thungan"), kCashierPassword, LoginResult::LoggedIn, {}},
        {"password case counts", QStringLiteral("THUNGAN"), kCashierPassword.toLower(), LoginResult::WrongCredentials,
         kWrong},
        {"wrong password", QStringLiteral("THUNGAN"), QStringLiteral("x"), LoginResult::WrongCredentials, kWrong},
        {"missing account, same message", QStringLiteral("NOBODY"), kCashierPassword, LoginResult::WrongCredentials,
         kWrong},
        {"empty account", QString(), kCashierPassword, LoginResult::EmptyAccount,
         QStringLiteral("Phải có tên người sử dụng")},
        {"blank account", QStringLiteral("   "), kCashierPassword, LoginResult::EmptyAccount,
         QStringLiteral("Phải có tên người sử dụng")},
        {"injection", QStringLiteral("' or 1=1--"), QString(), LoginResult::WrongCredentials, kWrong},
        {"injection with a password", QStringLiteral("x' or 'a'='a"), kCashierPassword,
         LoginResult::WrongCredentials, kWrong},
        {"no password set, empty box", QStringLiteral("nopass"), QString(), LoginResult::LoggedIn, {}},
        {"no password set, typed one", QStringLiteral("NOPASS"), QStringLiteral("x"), LoginResult::WrongCredentials,
         kWrong},
    };
    // With the published version equal to this program's, a successful log-in has no version box
    // to show and its notices must be empty.
    ASSERT_TRUE(core::Config(db(), QString()).SaveConfig(QStringLiteral("VerApp"), core::AppVersion).ok());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Counted again for each case, because the successful log-ins earlier in the table add
        // rows of their own.
        const int configRows = count(QStringLiteral("SELECT COUNT(*) FROM udeConfig"));
        EXPECT_EQ(login(c.account, c.password), c.expected);
        EXPECT_EQ(noticeCount(Notice::Kind::Error), c.message.isEmpty() ? 0 : 1);
        // Makes sure that no notice of another kind came along. For a wrong password there is one
        // error and one notice in all; for a right one both numbers are 0.
        EXPECT_EQ(notices.size(), noticeCount(Notice::Kind::Error));
        EXPECT_EQ(lastNotice(), c.message);
        if (c.expected != LoginResult::LoggedIn) {
            // A refused attempt writes no BatDau row, whatever the account text holds.
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeConfig")), configRows);
        }
    }
}

TEST_P(LoginTest, LowerCaseAccountIsUpperCasedButSavedAsTyped)
{
    // Both keys are saved under the upper-case account while the log-in below types mixed case, so
    // they are found only if the appearance is read after upper-casing.
    ASSERT_TRUE(ini.save(QStringLiteral("Options"), QStringLiteral("THUNGANmatdinh"), QStringLiteral("1")).ok());
    ASSERT_TRUE(ini.save(QStringLiteral("Options"), QStringLiteral("THUNGANmenuX"), QStringLiteral("4")).ok());
    ASSERT_EQ(login(QStringLiteral("thuNgan"), kCashierPassword), LoginResult::LoggedIn);
    EXPECT_EQ(state.user.account, QStringLiteral("THUNGAN"));
    // The ini file keeps the name as typed, thuNgan, while the state and the udeConfig row hold
    // THUNGAN.
    EXPECT_EQ(ini.read(QStringLiteral("Options"), QStringLiteral("user")), QStringLiteral("thuNgan"));
    EXPECT_EQ(config(QStringLiteral("BatDauTHUNGAN")), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeConfig WHERE VarName = 'BatDauTHUNGAN'")), 1);
    // The appearance keys are read under the upper-case account.
    EXPECT_FALSE(state.appearance.DefaultLook);
    EXPECT_EQ(state.appearance.MenuStyle, 4);
    // Both look-ups found the same row.
    EXPECT_EQ(state.user.staffCode, QStringLiteral("2010002"));
    EXPECT_EQ(state.user.fullName, QStringLiteral("Lê Thu Ngân"));

    // Letters beyond ASCII are upper-cased too, and the account's own row is the one read.
    ASSERT_EQ(login(QStringLiteral("thủquỹ"), kCashierPassword), LoginResult::LoggedIn);
    EXPECT_EQ(state.user.account, QStringLiteral("THỦQUỸ"));
    EXPECT_EQ(state.user.staffCode, QStringLiteral("2010004"));
    EXPECT_EQ(state.user.fullName, QStringLiteral("Phạm Thủ Quỹ"));
    EXPECT_EQ(config(QStringLiteral("BatDauTHỦQUỸ")), QStringLiteral("1"));
}

TEST_P(LoginTest, BatDauCarriesTheServerTimeAndTheLogLineIsWritten)
{
    ASSERT_EQ(login(QStringLiteral("THUNGAN"), kCashierPassword), LoginResult::LoggedIn);
    QString caption;
    // The value is just "1"; the time is stored as the row's caption, which GetConfig hands back
    // through its last argument.
    EXPECT_EQ(core::Config(db(), QString()).GetConfig(QStringLiteral("BatDauTHUNGAN"), {}, false, &caption).value(),
              QStringLiteral("1"));
    // An invalid QDateTime means that the caption was empty or in another format; the day must
    // come first.
    EXPECT_TRUE(QDateTime::fromString(caption, QStringLiteral("dd/MM/yyyy HH:mm:ss")).isValid()) << caption.toStdString();
    auto log = db().query(QStringLiteral("SELECT NoiDung, Nguoidung FROM udeGiamSat"));
    ASSERT_TRUE(log.ok());
    // SetUp writes no log line, so the single row must come from this one log-in.
    ASSERT_EQ(log.value().size(), 1);
    EXPECT_EQ(log.value().text(0, QStringLiteral("NoiDung")), QStringLiteral("Đăng nhập chương trình"));
    EXPECT_EQ(log.value().text(0, QStringLiteral("Nguoidung")), QStringLiteral("THUNGAN"));
}

TEST_P(LoginTest, AdministratorGetsAllRightsAndWritesTheVersion)
{
    // An older version is stored first, so the check below shows that the row is overwritten and
    // not merely added when missing.
    ASSERT_TRUE(core::Config(db(), QString()).SaveConfig(QStringLiteral("VerApp"), QStringLiteral("4.9")).ok());
    ASSERT_EQ(login(QStringLiteral("admin"), QStringLiteral("quantri")), LoginResult::LoggedIn);
    const core::CurrentUser &u = state.user;
    EXPECT_TRUE(u.isAdmin);
    // The row holds no right at all, so 9999 comes from being the administrator, while the scope
    // stays at what the empty column gives.
    EXPECT_EQ(u.accountRight, QStringLiteral("9999"));
    EXPECT_EQ(u.rightScope, QStringLiteral("0"));   // from the row, where it is not set
    EXPECT_EQ(u.staffCode, QStringLiteral("2010001"));
    EXPECT_EQ(u.unitName, QStringLiteral("Phòng Tài vụ"));
    EXPECT_EQ(config(QStringLiteral("VerApp")), core::AppVersion);
    EXPECT_EQ(config(QStringLiteral("BatDauADMIN")), QStringLiteral("1"));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_P(LoginTest, UnitUserScopeComesFromTheRow)
{
    ASSERT_EQ(login(QStringLiteral("BICH"), QStringLiteral("bich")), LoginResult::LoggedIn);
    EXPECT_FALSE(state.user.isAdmin);
    // For an ordinary user the right and the scope both carry the row's 102. It was stored as a
    // number and is held as text.
    EXPECT_EQ(state.user.accountRight, QStringLiteral("102"));
    EXPECT_EQ(state.user.rightScope, QStringLiteral("102"));
    EXPECT_EQ(state.user.unitName, QStringLiteral("Khoa Kinh tế"));
}

TEST_P(LoginTest, VersionBoxForOtherUsersWheneverThePublishedVersionDiffers)
{
    struct Case
    {
        const char *name;
        QString published;   // "<none>" for no row
        bool box;
    };
    const Case cases[] = {
        {"same", core::AppVersion, false},
        {"older", QStringLiteral("5.0"), true},
        {"newer", QStringLiteral("5.2"), true},
        {"missing", QStringLiteral("<none>"), true},
    };
    // The rounds share one database. The administrator's log-in at the end of each round rewrites
    // VerApp, so every round has to set its own published version first.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        core::Config shared(db(), QString());
        if (c.published == QStringLiteral("<none>"))
            ASSERT_TRUE(shared.Remove(QStringLiteral("VerApp")).ok());
        else
            ASSERT_TRUE(shared.SaveConfig(QStringLiteral("VerApp"), c.published).ok());
        // The log-in succeeds in all four cases: a version that differs leads to a notice and
        // never to a refusal.
        ASSERT_EQ(login(QStringLiteral("THUNGAN"), kCashierPassword), LoginResult::LoggedIn);
        // An ordinary user's version goes to a row of its own, VerApp plus the staff code 2010002,
        // and leaves the shared VerApp row alone.
        EXPECT_EQ(config(QStringLiteral("VerApp2010002")), core::AppVersion);
        // This has to be an ASSERT, since notices.last() below must not be called on an empty
        // list.
        ASSERT_EQ(notices.size(), c.box ? 1 : 0);
        if (c.box) {
            const QString published = c.published == QStringLiteral("<none>") ? QString() : c.published;
            EXPECT_EQ(notices.last(), Notice::info(core::LoginService::versionMessage(published)));
            EXPECT_TRUE(lastNotice().startsWith(QStringLiteral("Bạn đang sử dụng phiên bản Tamivo 5.1\n"
                                                                      "Phiên bản mới nhất là: ")));
        }
        // The administrator's log-in never shows it and publishes its own version.
        ASSERT_EQ(login(QStringLiteral("ADMIN"), QStringLiteral("quantri")), LoginResult::LoggedIn);
        EXPECT_TRUE(notices.isEmpty());
        EXPECT_EQ(config(QStringLiteral("VerApp")), core::AppVersion);
    }
}

TEST_P(LoginTest, HooksRunOnlyForASuccessfulLogIn)
{
    int windows = 0;
    core::ReportHandOver handed;
    int handOvers = 0;
    // The check inside the hook fixes the order: when the window opens the log table is still
    // empty. It holds for the first successful log-in of a test only, as that one adds a row
    // afterwards.
    hooks.endLogin = [&] {
        ++windows;
        // The log line comes after the main window is open.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat")), 0);
    };
    hooks.handToReport = [&](const core::ReportHandOver &v) {
        ++handOvers;
        handed = v;
    };
    // The section is Option, without the s, unlike the Options section that holds the user name
    // and the appearance keys.
    ASSERT_TRUE(ini.save(QStringLiteral("Option"), QStringLiteral("LogoTruong"), QStringLiteral("/pictures/logo.png")).ok());

    // The refused attempt comes first, while both counters are still 0, so a hook that ran too
    // early would show.
    EXPECT_EQ(login(QStringLiteral("THUNGAN"), QStringLiteral("wrong")), LoginResult::WrongCredentials);
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(handOvers, 0);

    ASSERT_EQ(login(QStringLiteral("THUNGAN"), kCashierPassword), LoginResult::LoggedIn);
    EXPECT_EQ(windows, 1);
    ASSERT_EQ(handOvers, 1);
    // The address is compared: the report side gets the very connection the log-in used, not a
    // copy or a second one.
    EXPECT_EQ(handed.db, &db());
    EXPECT_EQ(handed.parentName, QStringLiteral("Sở Giáo dục"));
    EXPECT_EQ(handed.orgName, QStringLiteral("Trường Cao đẳng Mẫu"));
    EXPECT_EQ(handed.address, QStringLiteral("12 Lê Lợi"));
    // The bar is dropped with nothing put in its place, so A|B becomes AB without a blank.
    EXPECT_EQ(handed.schoolName, QStringLiteral("TRƯỜNG CAO ĐẲNGMẪU"));
    EXPECT_EQ(handed.schoolNameMarked, QStringLiteral("TRƯỜNG CAO ĐẲNG|MẪU"));
    EXPECT_EQ(handed.appKey, QStringLiteral("Tamivo"));
    EXPECT_EQ(handed.staffCode, QStringLiteral("2010002"));
    EXPECT_EQ(handed.logoPath, QStringLiteral("/pictures/logo.png"));
    EXPECT_FALSE(handed.adminMode);
}

TEST_P(LoginTest, AdminWithoutPasswordChoosesOneAtFirstLogIn)
{
    exec(QStringLiteral("UPDATE udeHosoGV SET matkhau = NULL WHERE account = 'ADMIN'"));
    int asked = 0;
    // An empty optional stands for a cancelled choice. The hook captures it by reference, so
    // assigning it later changes what the next call returns.
    std::optional<QString> answer;
    hooks.chooseAdminPassword = [&] {
        ++asked;
        return answer;
    };

    // A typed password does not match an account without one, and nothing is asked.
    EXPECT_EQ(login(QStringLiteral("ADMIN"), QStringLiteral("guess")), LoginResult::WrongCredentials);
    EXPECT_EQ(asked, 0);

    // Cancelling the choice leaves everything as it was, without a box.
    EXPECT_EQ(login(QStringLiteral("ADMIN"), QString()), LoginResult::AdminPasswordNotChosen);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(notices.isEmpty());
    // A cancelled choice must not count as a log-in, so no start row may appear for the
    // administrator.
    EXPECT_EQ(config(QStringLiteral("BatDauADMIN")), QStringLiteral("<none>"));
    // The account still has no password, so the next attempt with an empty box asks again and
    // raises the count to 2.
    EXPECT_TRUE(core::adminNeedsPassword(db()).value());

    answer = QStringLiteral("Moi@2024");
    EXPECT_EQ(login(QStringLiteral("admin"), QString()), LoginResult::LoggedIn);
    EXPECT_EQ(asked, 2);
    // Read straight from the table, to see that a hash was stored and not the chosen text.
    const QString stored = db().scalar(QStringLiteral("SELECT matkhau FROM udeHosoGV WHERE account = 'ADMIN'"))
                               .value()
                               .toString();
    EXPECT_TRUE(core::isPasswordHash(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("Moi@2024")));

    // From now on the password is required, and never asked for again.
    EXPECT_EQ(login(QStringLiteral("ADMIN"), QString()), LoginResult::WrongCredentials);
    EXPECT_EQ(login(QStringLiteral("ADMIN"), QStringLiteral("Moi@2024")), LoginResult::LoggedIn);
    EXPECT_EQ(asked, 2);
}

TEST_P(LoginTest, ServerSettingsMissing)
{
    // Replaces the settings from SetUp whatever engine the test runs with. Server and database are
    // given but the user is missing, and that alone must be enough for NoServer.
    state.server.connection = core::ConnectionSettings {};
    state.server.connection.engine = Engine::Postgres;
    state.server.connection.server = QStringLiteral("dbhost");
    state.server.connection.database = QStringLiteral("tamivo");   // no user
    int windows = 0;
    hooks.endLogin = [&] { ++windows; };
    EXPECT_EQ(login(QStringLiteral("THUNGAN"), kCashierPassword), LoginResult::NoServer);
    // Compares the whole list, so any further notice beside this error fails the test as well.
    EXPECT_EQ(notices, core::Notices {Notice::error(QStringLiteral("Cần chọn cơ sở dữ liệu"))});
    EXPECT_EQ(windows, 0);
    // The account is not taken before the server check.
    EXPECT_TRUE(state.user.account.isEmpty());
}

TEST_P(LoginTest, SecondConnectionNeverTakesAPasswordFromTheSharedTable)
{
    core::Config shared(db(), QString());
    ASSERT_TRUE(shared.SaveConfig(QStringLiteral("kivServerSql_ServerDK"), QStringLiteral("dangky-host")).ok());
    ASSERT_TRUE(shared.SaveConfig(QStringLiteral("kivServerSql_DatabaseDK"), QStringLiteral("DangKy")).ok());
    ASSERT_TRUE(shared.SaveConfig(QStringLiteral("kivServerSql_UserDK"), QStringLiteral("dk")).ok());
    // This row is a decoy: it must be ignored although its server, database and user neighbours
    // are taken over.
    ASSERT_TRUE(shared.SaveConfig(QStringLiteral("kivServerSql_PasswordDK"), QStringLiteral("in-clear")).ok());
    // Enciphered with the same cipher object the service is given, so the service can turn it back
    // into the text expected below.
    ASSERT_TRUE(ini.save(QStringLiteral("kivServer"), QStringLiteral("Sql_PasswordDK"),
                         cipher->Encipher(QStringLiteral("dk-secret")).value())
                    .ok());

    // Read after a failed attempt as well.
    EXPECT_EQ(login(QStringLiteral("THUNGAN"), QStringLiteral("wrong")), LoginResult::WrongCredentials);
    EXPECT_EQ(state.second.server, QStringLiteral("dangky-host"));
    EXPECT_EQ(state.second.database, QStringLiteral("DangKy"));
    EXPECT_EQ(state.second.user, QStringLiteral("dk"));
    EXPECT_EQ(state.second.password, QStringLiteral("dk-secret"));

    // Rows that are missing keep what is held.
    ASSERT_TRUE(shared.Remove(QStringLiteral("kivServerSql_ServerDK")).ok());
    EXPECT_EQ(login(QStringLiteral("THUNGAN"), kCashierPassword), LoginResult::LoggedIn);
    EXPECT_EQ(state.second.server, QStringLiteral("dangky-host"));
}

TEST_P(LoginTest, RoleWithDataRightsAloneLogsIn)
{
    if (GetParam() != Engine::Postgres)
        GTEST_SKIP() << "roles are PostgreSQL's";
    // A workstation account that may read and write the school's rows but never change the schema.
    const QString schema = t->settings().pgSchema;
    // PostgreSQL roles belong to the whole server and not to one database, so the process id keeps
    // test runs at the same time from taking each other's role.
    const QString role = QStringLiteral("tamivo_data_%1").arg(QCoreApplication::applicationPid());
    // A connection of its own creates and drops the role, since the fixture's connection changes
    // to the limited role during the log-in.
    core::Database admin(QStringLiteral("role_admin"));
    ASSERT_TRUE(admin.open(testing_support::postgresSettings()).ok());
    auto run = [&admin](const QString &sql) {
        auto r = admin.exec(sql);
        EXPECT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error().message.toStdString();
    };
    (void)admin.exec(QStringLiteral("DROP ROLE IF EXISTS ") + role);
    run(QStringLiteral("CREATE ROLE ") + role + QStringLiteral(" LOGIN"));
    run(QStringLiteral("GRANT USAGE ON SCHEMA ") + schema + QStringLiteral(" TO ") + role);
    // In PostgreSQL this covers the tables that exist at this moment, so it has to run after SetUp
    // has made them.
    run(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA ") + schema
        + QStringLiteral(" TO ") + role);
    // Inserting a row whose number comes from a sequence needs rights on the sequence too, beside
    // those on the table.
    run(QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA ") + schema + QStringLiteral(" TO ") + role);

    // Done before the user changes, so that the log-in below has no version notice and the notices
    // can be expected empty.
    ASSERT_TRUE(core::Config(db(), QString()).SaveConfig(QStringLiteral("VerApp"), core::AppVersion).ok());
    state.server.connection.user = role;
    EXPECT_EQ(login(QStringLiteral("THUNGAN"), kCashierPassword), LoginResult::LoggedIn);
    EXPECT_TRUE(notices.isEmpty()) << lastNotice().toStdString();
    // Shows that the log-in connected again under the role; without this the test could pass on
    // the old connection with its wider rights.
    EXPECT_EQ(db().settings().user, role);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat")), 1);
    // Nothing is pending, so asking for the version changes nothing either.
    auto again = core::applyMigrations(db());
    ASSERT_TRUE(again.ok()) << again.error().message.toStdString();
    EXPECT_EQ(again.value(), 0);

    // The session under the role ends first. DROP OWNED must then come before DROP ROLE, because
    // PostgreSQL refuses to drop a role that still holds granted rights.
    db().close();
    run(QStringLiteral("DROP OWNED BY ") + role);
    run(QStringLiteral("DROP ROLE ") + role);
}

// The engine's name becomes the end of each test name, so a failure shows which database it
// happened on.
INSTANTIATE_TEST_SUITE_P(Engines, LoginTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

TEST(Login, ConnectionThatFailsGivesBothBoxes)
{
    QTemporaryDir dir;
    core::Database db(QStringLiteral("login_open_fails"));
    core::IniFile ini(dir.filePath(QStringLiteral("Tamivo.ini")));
    core::PasswordCipher cipher(dir.filePath(QStringLiteral("secret.key")));
    core::AppState state;
    state.server.connection.engine = Engine::Sqlite;
    // SQLite creates a missing database file but not the folders above it, so opening this path
    // fails.
    state.server.connection.sqliteFile = dir.filePath(QStringLiteral("no/such/folder/Tamivo.db"));
    core::MessageRecorder messages;
    core::LoginService service(db, ini, cipher, state);
    const core::LoginOutcome out = service.DoLogin(QStringLiteral("ADMIN"), QString(), {});
    EXPECT_EQ(out.result, LoginResult::OpenFailed);
    // Two notices in a fixed order: first the detailed error, ending in " Open DB", then the
    // general one. Both are only returned, and no box is shown.
    ASSERT_EQ(out.notices.size(), 2);
    EXPECT_EQ(out.notices.at(0).kind, Notice::Kind::Error);
    EXPECT_TRUE(out.notices.at(0).text.endsWith(QStringLiteral(" Open DB")));
    EXPECT_EQ(out.notices.at(1), Notice::error(QStringLiteral("Không mở được Cơ sở dữ liệu")));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST(Appearance, DefaultLookUnlessCustomised)
{
    QTemporaryDir dir;
    core::IniFile ini(dir.filePath(QStringLiteral("Tamivo.ini")));
    const QString s = QStringLiteral("Options");

    // Nothing has been saved yet, so these are the values of the default look.
    core::Appearance a = core::readAppearance(ini, QStringLiteral("THUNGAN"));
    EXPECT_TRUE(a.DefaultLook);
    EXPECT_EQ(a.SkinColorStyle, 10);
    EXPECT_EQ(a.SkinEndColor, QStringLiteral("16371644"));
    EXPECT_EQ(a.SkinStartColor, QStringLiteral("16775671"));
    EXPECT_EQ(a.MenuStyle, 9);

    // The blanks around the 0 are ignored and it still means the default look. The menu key saved
    // next therefore has no effect yet.
    ASSERT_TRUE(ini.save(s, QStringLiteral("THUNGANmatdinh"), QStringLiteral(" 0 ")).ok());
    ASSERT_TRUE(ini.save(s, QStringLiteral("THUNGANmenuX"), QStringLiteral("3")).ok());
    EXPECT_TRUE(core::readAppearance(ini, QStringLiteral("THUNGAN")).DefaultLook);

    // With 1 the account's own keys count, so the menu style 3 saved earlier now shows up.
    ASSERT_TRUE(ini.save(s, QStringLiteral("THUNGANmatdinh"), QStringLiteral("1")).ok());
    ASSERT_TRUE(ini.save(s, QStringLiteral("THUNGANskinendX"), QStringLiteral("123")).ok());
    a = core::readAppearance(ini, QStringLiteral("THUNGAN"));
    EXPECT_FALSE(a.DefaultLook);
    // A missing colour style is 12 for a customised look but 10 in the default look, so the two
    // defaults must be kept apart.
    EXPECT_EQ(a.SkinColorStyle, 12);   // missing: the stored default
    EXPECT_EQ(a.SkinEndColor, QStringLiteral("123"));
    // A missing start colour is empty in a customised look and does not fall back to the default
    // look's 16775671.
    EXPECT_EQ(a.SkinStartColor, QString());
    EXPECT_EQ(a.MenuStyle, 3);

    // A damaged number keeps the default look's number.
    ASSERT_TRUE(ini.save(s, QStringLiteral("THUNGANmenuX"), QStringLiteral("abc")).ok());
    // Text that is no number gives 9, the default look's menu style, and not 0 or the 3 saved
    // before.
    EXPECT_EQ(core::readAppearance(ini, QStringLiteral("THUNGAN")).MenuStyle, 9);
    // Another account keeps the default look.
    EXPECT_TRUE(core::readAppearance(ini, QStringLiteral("ADMIN")).DefaultLook);
}
