/*
 * Drives the database connection dialog through its child widgets, in a temporary program folder
 * with its own ini file and key. Two paths are followed: bmButton1 tests the entered connection
 * and saves it only if it opens, while bmButton3 compares the fields with a settings copy in the
 * shared folder and may take over its values. Values read back from the ini file show that failed,
 * cancelled or merely checked input is not saved.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "core/apppaths.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "core/passwords.h"
#include "core/ui/udeServer.h"
#include "tests/support/testdb.h"

using core::Engine;
using core::MessageStyle;
using core::ServerSettings;

namespace {

// Expected for a missing shared folder as well as for a folder without a copy.
const QString kNoReference =
    QStringLiteral("Không xác đinh được dữ liệu mật định.\nLiên hệ người quản trị Admin để được hỗ trợ.");
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

} // namespace

class ServerDialogTest : public ::testing::Test
{
protected:
    // Each step needs the one before: the folder must exist before the ini file and the key are
    // placed in it, and both are needed to save the initial settings.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QLatin1Char('/');
        core::setProgramFolder(folder);
        ini.setPath(folder + QStringLiteral("Tamivo.ini"));
        cipher = std::make_unique<core::PasswordCipher>(folder + QStringLiteral("secret.key"));
        initial.connection.engine = Engine::Sqlite;
        initial.connection.sqliteFile = folder + QStringLiteral("Tamivo.db");
        ASSERT_TRUE(core::saveServerSettings(ini, *cipher, folder, initial).ok());
        // Read back from the file instead of taken from initial, so later comparisons do not
        // depend on how the path is written there.
        iniBefore = ini.read(QStringLiteral("kivServer"), QStringLiteral("Sql_File"));
    }
    // The program folder is set for the whole process, so it is reset for the tests that follow.
    void TearDown() override { core::setProgramFolder(QString()); }

    // Returns a dialog that is already shown. QDialog::open() does not block as exec() would, so
    // the test can fill boxes and click buttons while it is up.
    std::unique_ptr<core::udeServer> open(const ServerSettings &s)
    {
        auto d = std::make_unique<core::udeServer>(s, ini, *cipher);
        d->open();
        return d;
    }
    // A miss is recorded with the widget's name and null is returned; gtest's fatal ASSERT macros
    // cannot be used in a function that returns a value.
    template<typename T>
    static T *child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static QColor markColour(QLabel *mark) { return mark->palette().color(QPalette::WindowText); }

    // Complete settings in which only the database name varies, so a test can change one field and
    // know the rest agree. Nothing connects to this server, as the tests that use it do not click
    // bmButton1. The shared folder is only named here; a test that needs it creates it.
    ServerSettings postgresFields(const QString &database)
    {
        ServerSettings s;
        s.connection.engine = Engine::Postgres;
        s.connection.server = QStringLiteral("maychu");
        s.connection.database = database;
        s.connection.user = QStringLiteral("ketoan");
        s.connection.password = QStringLiteral("pw");
        s.sharedFolder = folder + QStringLiteral("share");
        return s;
    }

    // Declared before the ini file and the cipher, so the folder is removed only after they are
    // gone.
    QTemporaryDir dir;
    QString folder;
    core::IniFile ini;
    std::unique_ptr<core::PasswordCipher> cipher;
    ServerSettings initial;
    QString iniBefore;
    core::MessageRecorder messages;
};

TEST_F(ServerDialogTest, ShowsTheSettingsWithTheTextsOfTheDialog)
{
    ServerSettings s = postgresFields(QStringLiteral("HocPhi"));
    // The port shares the server's box: maychu and 5433 are shown as "maychu:5433". The comparison
    // with fields() at the end needs that text split back into the same values.
    s.connection.port = 5433;
    auto d = open(s);
    EXPECT_TRUE(d->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Cơ sở dữ liệu"));
    EXPECT_TRUE(child<QRadioButton>(d.get(), "optPostgres")->isChecked());
    EXPECT_EQ(child<QLineEdit>(d.get(), "bmField1")->text(), QStringLiteral("maychu:5433"));
    EXPECT_EQ(child<QLineEdit>(d.get(), "bmField2")->text(), QStringLiteral("HocPhi"));
    EXPECT_EQ(child<QLineEdit>(d.get(), "bmField3")->text(), QStringLiteral("ketoan"));
    EXPECT_EQ(child<QLineEdit>(d.get(), "bmField4")->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(child<QLineEdit>(d.get(), "txtFile")->isEnabled());
    EXPECT_EQ(child<QPushButton>(d.get(), "bmButton1")->text(), QStringLiteral("Kết nối"));
    EXPECT_EQ(child<QPushButton>(d.get(), "bmButton2")->text(), QStringLiteral("&Hủy bỏ"));
    QPushButton *check = child<QPushButton>(d.get(), "bmButton3");
    EXPECT_EQ(check->text(), QStringLiteral("Kiểm tra"));
    EXPECT_EQ(check->toolTip(),
              QStringLiteral("Kiểm tra và đồng bộ thông tin kết nối với dữ liệu mật định do ADMIN cung cấp."));
    // isHidden() reads the label's own state, whereas isVisible() would also depend on its
    // parents.
    for (const char *mark : {"L1", "L2", "L3", "L4"})
        EXPECT_TRUE(child<QLabel>(d.get(), mark)->isHidden()) << mark;
    EXPECT_TRUE(d->fields() == s);

    const QString artifacts = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (!artifacts.isEmpty()) {
        QDir().mkpath(artifacts);
        d->grab().save(artifacts + QStringLiteral("/server-dialog-offscreen.png"));
    }
}

TEST_F(ServerDialogTest, FailedTestKeepsTheDialogAndTheSettingsAsTheyWere)
{
    auto d = open(initial);
    // SQLite can create a missing database file but not the folders above it, so this path cannot
    // be opened.
    child<QLineEdit>(d.get(), "txtFile")->setText(folder + QStringLiteral("missing/folder/x.db"));
    child<QPushButton>(d.get(), "bmButton1")->click();
    // Two messages come in a fixed order: the error of the failed opening, then the general one.
    // The ASSERT also guards the indexed reads below.
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_TRUE(messages.shown().at(0).text.endsWith(QStringLiteral(" Open DB")));
    EXPECT_EQ(messages.shown().at(1).text, QStringLiteral("Không mở được Cơ sở dữ liệu"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_NE(d->result(), QDialog::Accepted);
    // Nothing that failed its test is saved or handed back.
    EXPECT_EQ(ini.read(QStringLiteral("kivServer"), QStringLiteral("Sql_File")), iniBefore);
    // settings() still gives what the dialog was opened with, although the box now holds the
    // failed path.
    EXPECT_TRUE(d->settings() == initial);
}

TEST_F(ServerDialogTest, CancelAfterACheckChangesNothing)
{
    QDir(folder).mkpath(QStringLiteral("share"));
    core::IniFile reference(folder + QStringLiteral("share/Tamivo.ini"));
    // The reference is an ordinary settings file in the shared folder. It names Khac where the
    // dialog starts with HocPhi, so the check finds a difference and asks.
    ASSERT_TRUE(core::saveServerSettings(reference, *cipher, folder, postgresFields(QStringLiteral("Khac"))).ok());
    ServerSettings start = postgresFields(QStringLiteral("HocPhi"));
    auto d = open(start);
    // The answer is queued before the click, because the question is put and answered while
    // click() is still running.
    messages.answerNext(true);
    child<QPushButton>(d.get(), "bmButton3")->click();
    EXPECT_EQ(child<QLineEdit>(d.get(), "bmField2")->text(), QStringLiteral("Khac"));
    child<QPushButton>(d.get(), "bmButton2")->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    // The box has held Khac since the check, yet settings() gives the starting values, because
    // changed fields are not handed back on Cancel.
    EXPECT_TRUE(d->settings() == start);
    EXPECT_EQ(ini.read(QStringLiteral("kivServer"), QStringLiteral("Sql_File")), iniBefore);
}

TEST_F(ServerDialogTest, CheckWithoutAReferenceCopy)
{
    struct Case
    {
        const char *name;
        ServerSettings fields;
        QString message;
    };
    // Starting from complete settings and clearing one field leaves a single possible cause for
    // the message.
    ServerSettings noServer = postgresFields(QStringLiteral("HocPhi"));
    noServer.connection.server.clear();
    ServerSettings noFolder = postgresFields(QStringLiteral("HocPhi"));
    noFolder.sharedFolder.clear();
    ServerSettings emptyFolder = postgresFields(QStringLiteral("HocPhi"));   // the folder holds no copy
    // SetUp gives initial neither a server name nor a shared folder. The expected text is the one
    // about the reference, so SQLite is not asked for a server name.
    ServerSettings lite = initial;
    const Case cases[] = {
        {"no server name", noServer, QStringLiteral("Nhập tên máy chủ để kiểm tra giá trị mật định.")},
        {"no shared folder", noFolder, kNoReference},
        {"no copy in the folder", emptyFolder, kNoReference},
        {"embedded database without a folder", lite, kNoReference},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        auto d = open(c.fields);
        child<QPushButton>(d.get(), "bmButton3")->click();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().at(0).style, MessageStyle::Error);
        EXPECT_EQ(messages.lastText(), c.message);
        // No comparison took place, so the marks stay hidden.
        EXPECT_TRUE(child<QLabel>(d.get(), "L1")->isHidden());
    }
}

TEST_F(ServerDialogTest, CheckMarksTheFieldsThatDifferAndMayTakeTheReference)
{
    QDir(folder).mkpath(QStringLiteral("share"));
    core::IniFile reference(folder + QStringLiteral("share/Tamivo.ini"));
    ServerSettings published = postgresFields(QStringLiteral("hocphi"));   // letter case only
    // The password differs in letter case as well, PW against pw. Two of the four fields must
    // therefore be marked as different, while the server and the user agree.
    published.connection.password = QStringLiteral("PW");
    ASSERT_TRUE(core::saveServerSettings(reference, *cipher, folder, published).ok());

    auto d = open(postgresFields(QStringLiteral("HocPhi")));
    // No comes first, so the marks can be checked while the boxes still hold the old values; the
    // same dialog is then checked again with Yes.
    messages.answerNext(false);
    child<QPushButton>(d.get(), "bmButton3")->click();
    ASSERT_EQ(messages.count(MessageStyle::YesNo), 1);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Thông tin kết nối không khớp với dữ liệu mật định.\n"
                                                  "Bạn có muốn cập nhật giá trị mật định không?"));
    QLabel *server = child<QLabel>(d.get(), "L1");
    QLabel *database = child<QLabel>(d.get(), "L2");
    QLabel *password = child<QLabel>(d.get(), "L4");
    EXPECT_FALSE(server->isHidden());
    EXPECT_EQ(server->text(), QStringLiteral("OK"));
    EXPECT_EQ(markColour(server), kBlue);
    EXPECT_EQ(database->text(), QStringLiteral("!OK"));
    EXPECT_EQ(markColour(database), kRed);
    EXPECT_EQ(password->text(), QStringLiteral("!OK"));
    // Answered No: the fields stay.
    EXPECT_EQ(child<QLineEdit>(d.get(), "bmField2")->text(), QStringLiteral("HocPhi"));

    // Yes copies the reference into the boxes: HocPhi becomes hocphi and pw becomes PW.
    messages.answerNext(true);
    child<QPushButton>(d.get(), "bmButton3")->click();
    EXPECT_EQ(child<QLineEdit>(d.get(), "bmField2")->text(), QStringLiteral("hocphi"));
    EXPECT_EQ(child<QLineEdit>(d.get(), "bmField4")->text(), QStringLiteral("PW"));
    EXPECT_EQ(database->text(), QStringLiteral("!OK"));   // texts stay, colours turn blue
    EXPECT_EQ(markColour(database), kBlue);

    // Now everything agrees: four blue marks and no question.
    messages.clear();
    child<QPushButton>(d.get(), "bmButton3")->click();
    EXPECT_EQ(messages.count(MessageStyle::YesNo), 0);
    // A new dialog starts with its marks hidden, so the four OK texts must come from its own
    // comparison and not from the earlier clicks.
    auto fresh = open(d->fields());
    child<QPushButton>(fresh.get(), "bmButton3")->click();
    for (const char *name : {"L1", "L2", "L3", "L4"}) {
        QLabel *mark = child<QLabel>(fresh.get(), name);
        EXPECT_FALSE(mark->isHidden()) << name;
        EXPECT_EQ(mark->text(), QStringLiteral("OK")) << name;
        EXPECT_EQ(markColour(mark), kBlue) << name;
    }
    // The count runs from the last clear(), so it covers the second dialog's check too.
    EXPECT_EQ(messages.count(MessageStyle::YesNo), 0);
    // Nothing was saved by the checks.
    EXPECT_EQ(ini.read(QStringLiteral("kivServer"), QStringLiteral("Sql_File")), iniBefore);
}

// A separate class keeps the engine parameter away from the TEST_F tests of the base fixture,
// which then run once and not per engine.
class ServerDialogEngineTest : public ServerDialogTest, public ::testing::WithParamInterface<Engine>
{
};

TEST_P(ServerDialogEngineTest, ConnectSavesOnlyTestedSettings)
{
    // Declared outside the branch so that the Postgres test database lives until the dialog has
    // connected and the saved settings are checked.
    std::unique_ptr<testing_support::TestDatabase> server;
    ServerSettings chosen;
    if (GetParam() == Engine::Sqlite) {
        chosen.connection.engine = Engine::Sqlite;
        // The folder exists, so opening can create this file, unlike the path in the failing test.
        chosen.connection.sqliteFile = folder + QStringLiteral("khac.db");
    } else {
        server = std::make_unique<testing_support::TestDatabase>(Engine::Postgres, false);
        ASSERT_TRUE(server->ok());
        chosen.connection = server->settings();
        // A server with trust authentication ignores the password, so any text connects. A filled
        // one gives the stored-password check at the end something to test.
        if (chosen.connection.password.isEmpty())
            chosen.connection.password = QStringLiteral("unused-by-trust-auth");
    }
    // The dialog opens on the SQLite settings, so the Postgres case also has to switch the engine
    // by its radio button.
    auto d = open(initial);
    (chosen.connection.engine == Engine::Sqlite ? child<QRadioButton>(d.get(), "optSqlite")
                                                : child<QRadioButton>(d.get(), "optPostgres"))
        ->setChecked(true);
    // setText() works on a disabled box too, so the boxes of both engines are filled without a
    // case split.
    child<QLineEdit>(d.get(), "txtFile")->setText(chosen.connection.sqliteFile);
    // serverText() gives the text form of the server that this box takes.
    child<QLineEdit>(d.get(), "bmField1")->setText(core::serverText(chosen.connection));
    child<QLineEdit>(d.get(), "bmField2")->setText(chosen.connection.database);
    child<QLineEdit>(d.get(), "bmField3")->setText(chosen.connection.user);
    child<QLineEdit>(d.get(), "bmField4")->setText(chosen.connection.password);
    // The search path is not a field; the dialog keeps the one it was given.
    chosen.connection.pgSchema = initial.connection.pgSchema;
    child<QPushButton>(d.get(), "bmButton1")->click();
    // A message here means that the connection was refused; its text is printed and the test ends,
    // since the checks below need saved settings.
    ASSERT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->settings().connection.engine, GetParam());

    core::ServerSettings saved;
    // Loaded from the file with the same cipher, so the checks see what was written and not what
    // the dialog holds in memory.
    ASSERT_TRUE(core::loadServerSettings(ini, *cipher, folder, &saved).ok());
    EXPECT_TRUE(saved.connection.engine == chosen.connection.engine);
    EXPECT_EQ(saved.connection.sqliteFile, d->settings().connection.sqliteFile);
    EXPECT_EQ(saved.connection.password, chosen.connection.password);
    if (!chosen.connection.password.isEmpty()) {
        // The raw ini text must differ from the password, so it is not stored as typed; the loaded
        // value above shows that it can still be recovered.
        EXPECT_NE(ini.read(QStringLiteral("kivServer"), QStringLiteral("Sql_Password")), chosen.connection.password);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerDialogEngineTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
