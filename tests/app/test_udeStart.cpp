/*
 * Runs the start form's log-in against real databases, once per engine. SetUp prepares a private
 * program folder, saved server settings and a database seeded with an organisation and one
 * cashier. makeForm() then builds the form with hooks that only count and record. Tests drive the
 * form through its named child widgets and read the outcome from the fixture's counters, the
 * recorded messages, the shared application state, the ini file and the database. Whatever the
 * form reads while being built, such as the ini file or the stored configuration, has to be
 * written before makeForm() is called.
 */
#include <gtest/gtest.h>

#include <atomic>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/appinfo.h"
#include "core/apppaths.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "core/passwords.h"
#include "core/startup.h"
#include "core/ui/udeStart.h"
#include "tests/support/testdb.h"

using core::Engine;
using core::LoginResult;
using core::MessageStyle;

namespace {

// Numbers the database object names so that no two in this process are equal: the first SetUp
// makes start_form_1 and start_seed_2, the next one start_form_3 and start_seed_4.
std::atomic<int> counter {0};
const QString kCashierPassword = QStringLiteral("Thu@Ngan1");

} // namespace

class StartFormTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The trailing slash is part of the value, because file names are appended to it directly
        // below and in the tests.
        folder = dir.path() + QLatin1Char('/');
        core::setProgramFolder(folder);
        ini.setPath(folder + QStringLiteral("Tamivo.ini"));
        cipher = std::make_unique<core::PasswordCipher>(folder + QStringLiteral("secret.key"));
        // Only constructed here. SetUp does its seeding through a separate object, so the form
        // receives a database that SetUp has not opened.
        db = std::make_unique<core::Database>(QStringLiteral("start_form_%1").arg(++counter));

        core::ServerSettings settings;
        if (GetParam() == Engine::Sqlite) {
            settings.connection.sqliteFile = folder + QStringLiteral("Tamivo.db");
        } else {
            // Held by the fixture rather than by SetUp, so that the server database outlives this
            // function and is still there when the form connects.
            server = std::make_unique<testing_support::TestDatabase>(Engine::Postgres, false);
            ASSERT_TRUE(server->ok());
            settings.connection = server->settings();
        }
        // The form is given the ini file and the cipher but no settings, so this saved copy is how
        // it learns which database to open.
        ASSERT_TRUE(core::saveServerSettings(ini, *cipher, folder, settings).ok());

        // What another workstation made of the database: the school's identity and a cashier.
        core::Database seed(QStringLiteral("start_seed_%1").arg(++counter));
        ASSERT_TRUE(core::openMainDatabase(seed, settings.connection, core::NewFile::Create).ok());
        core::OrgIdentity org;
        org.orgName = QStringLiteral("Trường Cao đẳng Kỹ thuật Mẫu");
        org.address = QStringLiteral("12 Lê Lợi, TP Huế");
        org.phone = QStringLiteral("0234 382 0000");
        ASSERT_TRUE(core::saveOrgIdentity(seed, org).ok());
        // The password is stored hashed and the account in capitals. Tests type the plain
        // password, and one of them types the account in small letters.
        auto added = seed.exec(QStringLiteral("INSERT INTO udeHosoGV (mahs, HoTen, account, matkhau, accountRight) "
                                              "VALUES ('2010002', 'Lê Thu Ngân', 'THUNGAN', :p, 9999)"),
                               {{QStringLiteral(":p"), core::hashPassword(kCashierPassword)}});
        ASSERT_TRUE(added.ok());
        ASSERT_TRUE(core::Config(seed, QString()).SaveConfig(QStringLiteral("VerApp"), core::AppVersion).ok());
        // The local variable hides the member of the same name, hence this->. Tests later compare
        // the form's label and the dialog's input with this copy.
        this->settings = settings;
    }
    void TearDown() override
    {
        // The form goes before the window its factory handed out as a bare pointer. Plain member
        // destruction would do the reverse, since mainWindow is declared after form.
        form.reset();
        mainWindow.reset();
        core::setProgramFolder(QString());
    }

    core::udeStart &makeForm()
    {
        form = std::make_unique<core::udeStart>(*db, ini, *cipher, state);
        // The fixture keeps ownership and the form gets a bare pointer. A second call would
        // destroy the first window, so tests check windowsMade to prove there was one call.
        form->setMainWindowFactory([this] {
            ++windowsMade;
            mainWindow = std::make_unique<QWidget>();
            return mainWindow.get();
        });
        // Notes whether the main window already existed when the upgrade ran, which lets a test
        // check the order of the two and not just that both happened.
        form->setUpgradeHook([this] {
            upgradeSawWindow = mainWindow != nullptr;
            ++upgrades;
        });
        form->setReportHandOver([this](const core::ReportHandOver &v) { handedStaffCode = v.staffCode; });
        // Hands back adminAnswer as it stands at the moment of the call, so a test can change the
        // answer between two attempts on the same form.
        form->setAdminPasswordPrompt([this] {
            ++adminPrompts;
            return adminAnswer;
        });
        return *form;
    }
    // Uses EXPECT_NE because a fatal assertion cannot be used in a function that returns a value.
    // The failure message carries the widget's name.
    template<typename T>
    T *child(const char *name)
    {
        T *c = form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QString label(const char *name) { return child<QLabel>(name)->text(); }
    // Goes through the button as a user would. click() does nothing on a disabled button, so a
    // second use in one test also relies on Cmd1 being enabled again.
    void typeAndLogIn(const QString &account, const QString &password)
    {
        child<QLineEdit>("bmSText1")->setText(account);
        child<QLineEdit>("bmSText2")->setText(password);
        child<QPushButton>("Cmd1")->click();
    }
    // The fallback text tells a key that was never stored from one stored with an empty value.
    QString config(const QString &key)
    {
        return core::Config(*db, QString()).GetConfig(key, QStringLiteral("<none>")).value();
    }

    QTemporaryDir dir;
    QString folder;
    core::IniFile ini;
    std::unique_ptr<core::PasswordCipher> cipher;
    std::unique_ptr<core::Database> db;
    std::unique_ptr<testing_support::TestDatabase> server;
    core::ServerSettings settings;
    core::AppState state;
    core::MessageRecorder messages;

    std::unique_ptr<core::udeStart> form;
    std::unique_ptr<QWidget> mainWindow;
    int windowsMade = 0;
    int upgrades = 0;
    bool upgradeSawWindow = false;
    int adminPrompts = 0;
    // No value means the prompt was cancelled, which is the state each test starts with.
    std::optional<QString> adminAnswer;
    QString handedStaffCode;
};

TEST_P(StartFormTest, ShowsIdentityDatabaseAndVersion)
{
    core::udeStart &f = makeForm();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(f.size(), QSize(822, 488));
    EXPECT_EQ(core::AppTitle(), core::AppTitleNormal());

    EXPECT_EQ(label("lblTruong"), QStringLiteral("Đơn vị sử dụng: Trường Cao đẳng Kỹ thuật Mẫu"));
    EXPECT_EQ(label("lblDiaChi"), QStringLiteral("Địa chỉ: 12 Lê Lợi, TP Huế"));
    EXPECT_EQ(label("lblDthoai"), QStringLiteral("Điện thoại: 0234 382 0000"));
    EXPECT_EQ(label("lblCon"), core::connectionLabel(settings, folder));
    EXPECT_TRUE(label("lblCon").startsWith(QStringLiteral("Máy chủ: ")));
    EXPECT_EQ(label("lblVer"), QStringLiteral("Version: 5.1"));
    EXPECT_EQ(label("bmLabel3"), QStringLiteral("Đăng nhập hệ thống"));
    EXPECT_EQ(label("bmLabel1"), QStringLiteral("&Tên người dùng:"));
    EXPECT_EQ(label("bmLabel2"), QStringLiteral("&Mật khẩu:"));

    QLineEdit *account = child<QLineEdit>("bmSText1");
    EXPECT_EQ(account->text(), QStringLiteral("ADMIN"));   // no Options/user yet
    EXPECT_EQ(account->maxLength(), 12);
    EXPECT_EQ(child<QLineEdit>("bmSText2")->echoMode(), QLineEdit::Password);

    const struct
    {
        const char *name;
        QString text;
        QString tip;
    } buttons[] = {
        {"Cmd0", QStringLiteral("Máy &chủ"), QStringLiteral("Xác lập máy chủ dữ liệu")},
        {"Cmd1", QStringLiteral("Đăng &nhập"), QStringLiteral("Đăng nhập hệ thống")},
        {"Cmd2", QStringLiteral("&Hủy bỏ"), QStringLiteral("Kết thúc chương trình")},
    };
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(child<QPushButton>(b.name)->text(), b.text);
        EXPECT_EQ(child<QPushButton>(b.name)->toolTip(), b.tip);
    }

    // A new database was never looked at for updates: the reminder picture shows.
    EXPECT_FALSE(child<QLabel>("Picture1")->isHidden());
    // isHidden() is asked instead of isVisible() because the form has not been shown here, and
    // isVisible() is false for every child of an unshown window.
    EXPECT_TRUE(child<QLabel>("Image2")->isHidden());

    // The picture is written only when the environment names a folder, and only for SQLite, so
    // that runs for other engines do not overwrite the same file.
    const QString artifacts = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (!artifacts.isEmpty() && GetParam() == Engine::Sqlite) {
        QDir().mkpath(artifacts);
        f.grab().save(artifacts + QStringLiteral("/start-form-offscreen.png"));
    }
}

TEST_P(StartFormTest, LastAccountAndRecentUpdateVisit)
{
    // Both this value and the visit date below must be stored before makeForm(), as the test looks
    // at the widgets straight afterwards without showing the form.
    ASSERT_TRUE(ini.save(QStringLiteral("Options"), QStringLiteral("user"), QStringLiteral("thungan")).ok());
    {
        core::Database seed(QStringLiteral("start_seed_%1").arg(++counter));
        ASSERT_TRUE(seed.open(settings.connection).ok());
        // Three days ago counts as recent, so the two pictures swap compared with a database that
        // has no visit stored.
        ASSERT_TRUE(core::Config(seed, QString())
                        .SaveConfig(QStringLiteral("xemupdate"),
                                    core::today().addDays(-3).toString(QStringLiteral("dd/MM/yyyy")))
                        .ok());
    }
    makeForm();
    EXPECT_EQ(child<QLineEdit>("bmSText1")->text(), QStringLiteral("thungan"));
    EXPECT_TRUE(child<QLabel>("Picture1")->isHidden());
    EXPECT_FALSE(child<QLabel>("Image2")->isHidden());
}

TEST_P(StartFormTest, LogInOpensTheMainWindowThenRunsTheUpgradeAndCloses)
{
    core::udeStart &f = makeForm();
    f.show();
    typeAndLogIn(QStringLiteral("thungan"), kCashierPassword);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(windowsMade, 1);
    ASSERT_NE(f.mainWindow(), nullptr);
    EXPECT_TRUE(f.mainWindow()->isVisible());
    EXPECT_EQ(upgrades, 1);
    EXPECT_TRUE(upgradeSawWindow);
    EXPECT_EQ(handedStaffCode, QStringLiteral("2010002"));
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(child<QPushButton>("Cmd1")->isEnabled());
    // The account was typed as "thungan". The state and the BatDau key carry the capitals of the
    // staff record, while the ini file keeps the spelling that was typed.
    EXPECT_EQ(state.user.account, QStringLiteral("THUNGAN"));
    EXPECT_EQ(config(QStringLiteral("BatDauTHUNGAN")), QStringLiteral("1"));
    EXPECT_EQ(ini.read(QStringLiteral("Options"), QStringLiteral("user")), QStringLiteral("thungan"));
}

TEST_P(StartFormTest, ReturnPressedAgainStartsNoSecondLogIn)
{
    core::udeStart &f = makeForm();
    QLineEdit *password = child<QLineEdit>("bmSText2");
    // A posted event must be on the heap because the queue takes ownership and deletes it. A sent
    // event is handled before sendEvent() returns, so it can live on the stack.
    auto pressReturn = [password](bool queued) {
        if (queued) {
            QCoreApplication::postEvent(password, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
            return;
        }
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(password, &key);
    };
    // The second Return waits in the queue while the first log-in opens the main window.
    f.setMainWindowFactory([&] {
        // Only the first call queues another Return. If a second log-in did get through,
        // windowsMade would reach 2 and the test would fail instead of queuing key presses without
        // end.
        if (++windowsMade == 1)
            pressReturn(true);
        mainWindow = std::make_unique<QWidget>();
        return mainWindow.get();
    });
    f.show();
    child<QLineEdit>("bmSText1")->setText(QStringLiteral("THUNGAN"));
    password->setText(kCashierPassword);
    pressReturn(false);
    // Delivers the queued Return if it is still waiting, so the counts below include its effect.
    QCoreApplication::processEvents();
    // And once more after the log-in has succeeded.
    pressReturn(false);

    EXPECT_EQ(windowsMade, 1);
    EXPECT_EQ(upgrades, 1);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    // Counts the log-in entries in the activity table, which would show a repeated log-in even if
    // no second window had been made.
    auto logged = db->scalar(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat WHERE NoiDung = :t"),
                             {{QStringLiteral(":t"), QStringLiteral("Đăng nhập chương trình")}});
    ASSERT_TRUE(logged.ok());
    EXPECT_EQ(logged.value().toInt(), 1);
    // overrideCursor() is null when no override is active, so this fails if a log-in leaves its
    // cursor behind.
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_P(StartFormTest, WrongPasswordKeepsTheFormAndWhatWasTyped)
{
    core::udeStart &f = makeForm();
    f.show();
    typeAndLogIn(QStringLiteral("THUNGAN"), QStringLiteral("sai"));
    EXPECT_EQ(messages.lastText(), QStringLiteral("Kiểm tra lại tên người dùng và mật khẩu truy cập"));
    EXPECT_EQ(windowsMade, 0);
    EXPECT_EQ(upgrades, 0);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(child<QPushButton>("Cmd1")->isEnabled());
    EXPECT_EQ(child<QLineEdit>("bmSText1")->text(), QStringLiteral("THUNGAN"));
    EXPECT_EQ(child<QLineEdit>("bmSText2")->text(), QStringLiteral("sai"));
    // The successful log-in test finds "1" under this key, so its absence shows that the refused
    // attempt recorded no start.
    EXPECT_EQ(config(QStringLiteral("BatDauTHUNGAN")), QStringLiteral("<none>"));
}

TEST_P(StartFormTest, FirstAdminLogInAsksForThePassword)
{
    core::udeStart &f = makeForm();
    f.show();
    typeAndLogIn(QStringLiteral("ADMIN"), QString());
    EXPECT_EQ(adminPrompts, 1);   // cancelled
    EXPECT_EQ(windowsMade, 0);
    EXPECT_TRUE(f.isVisible());

    // The cancelled prompt must not have stored a password: the same empty log-in has to ask
    // again, taking adminPrompts from 1 to 2, and only then is the answer accepted.
    adminAnswer = QStringLiteral("Quan@Tri1");
    typeAndLogIn(QStringLiteral("ADMIN"), QString());
    EXPECT_EQ(adminPrompts, 2);
    EXPECT_EQ(windowsMade, 1);
    EXPECT_TRUE(state.user.isAdmin);
    EXPECT_FALSE(core::adminNeedsPassword(*db).value());
}

TEST_P(StartFormTest, CancelEndsTheForm)
{
    core::udeStart &f = makeForm();
    f.show();
    child<QPushButton>("Cmd2")->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(windowsMade, 0);
}

TEST_P(StartFormTest, ConnectionDialogChangesTheDatabaseInUse)
{
    core::udeStart &f = makeForm();
    core::ServerSettings other;
    other.connection.sqliteFile = folder + QStringLiteral("truong-khac.db");
    int shown = 0;
    // The first call cancels and the second picks the other database. Both must receive the
    // original settings, which also proves that cancelling changed nothing.
    f.setServerDialog([&](const core::ServerSettings &current) -> std::optional<core::ServerSettings> {
        ++shown;
        EXPECT_TRUE(current == settings);
        return shown == 1 ? std::nullopt : std::optional<core::ServerSettings>(other);
    });
    child<QPushButton>("Cmd0")->click();   // cancelled
    EXPECT_EQ(label("lblCon"), core::connectionLabel(settings, folder));

    child<QPushButton>("Cmd0")->click();
    // The expected text is the same for every engine, because the chosen settings name an SQLite
    // file whatever the test started with. The file is shown without the program folder.
    EXPECT_EQ(label("lblCon"), QStringLiteral("Máy chủ: SQLITE || Dữ liệu: truong-khac.db"));
    EXPECT_TRUE(state.server == other);
    // The new database has no identity yet.
    EXPECT_EQ(label("lblTruong"), QStringLiteral("Đơn vị sử dụng: "));
}

TEST_P(StartFormTest, MissingServerSettings)
{
    // Names an engine and a server but no database, and replaces what SetUp saved. Building the
    // form stays silent; the complaint comes at log-in.
    core::ServerSettings incomplete;
    incomplete.connection.engine = Engine::Postgres;
    incomplete.connection.server = QStringLiteral("maychu");
    ASSERT_TRUE(core::saveServerSettings(ini, *cipher, folder, incomplete).ok());
    core::udeStart &f = makeForm();
    EXPECT_TRUE(messages.shown().isEmpty());   // nothing to open yet
    f.show();
    typeAndLogIn(QStringLiteral("THUNGAN"), kCashierPassword);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Cần chọn cơ sở dữ liệu"));
    EXPECT_EQ(windowsMade, 0);
    EXPECT_TRUE(f.isVisible());
}

// Runs every test above once per available engine, with the engine's name as the suffix of the
// test name.
INSTANTIATE_TEST_SUITE_P(Engines, StartFormTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
