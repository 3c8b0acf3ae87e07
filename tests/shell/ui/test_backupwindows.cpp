/*
 * Exercises the two backup dialogs, udeBkup and udeBackup, through their widgets, and checks label
 * texts, shown messages, stored settings and the files left on disk. Every test runs on a ShellEnv
 * built for the engine under test, and the fixture shares that environment, a temporary target
 * folder and the ini file among its helpers. udeBkup makes the copy itself when SaoLuu() is
 * called, while udeBackup writes a request to the database and polls for the answer. That answer
 * comes either from a real BackupAgent or from the test writing the shared rows by hand, so the
 * rows must be in place before Load().
 */
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/database.h"
#include "core/inifile.h"
#include "shell/backupagent.h"
#include "shell/ui/udeBackup.h"
#include "shell/ui/udeBkup.h"
#include "tests/fixtures/school.h"
#include "tests/shell/ui/shelltestenv.h"

using shell_ui_test::ShellEnv;

namespace {

const QString kNoFolder = QStringLiteral("Phải chọn đường dẫn lưu trữ CSDL trong Tuỳ chọn hệ thống");

// The grab is checked on every run, but a file is written only when TAMIVO_ARTIFACTS names a
// folder. A failed ASSERT in here returns from this helper only, so the calling test carries on.
void saveArtifact(QWidget *w, const char *name)
{
    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    // Must be set before show(), otherwise a real window would appear. Processing events
    // afterwards lets pending layout work finish before the grab.
    w->setAttribute(Qt::WA_DontShowOnScreen);
    w->show();
    QCoreApplication::processEvents();
    const QPixmap shot = w->grab();
    EXPECT_FALSE(shot.isNull());
    if (!folder.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(shot.save(QDir(folder).filePath(QString::fromLatin1(name))));
    }
}

} // namespace

class BackupWindowsTest : public ::testing::TestWithParam<core::Engine>
{
protected:
    // A fatal failure here makes googletest skip the test body, so the tests can rely on a working
    // environment and folder.
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        ASSERT_TRUE(target.isValid());
        ini.setPath(env.iniPath());
    }
    QString setting(const char *key) { return ini.read(QStringLiteral("Option"), QString::fromLatin1(key)); }
    // Hidden files count too, so a stray dot file left beside a backup would break the size
    // checks.
    QStringList backups() { return QDir(target.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }

    ShellEnv env {GetParam()};
    QTemporaryDir target;
    core::IniFile ini;
};

TEST_P(BackupWindowsTest, DbzipNeedsBitTwoOrTheAdministratorAndSavesTheSettingsEitherWay)
{
    env.asCashier();
    struct Case
    {
        const char *name;
        bool admin;
        int rights;         // -1: no udeRights row
        bool backs;
    };
    // In "print only", 8 | 4 is 12 and 12 & 2 is 0, so a row exists and the backup is still
    // refused. The administrator case has no row, which shows that the flag alone is enough.
    const Case cases[] {
        {"no row", false, -1, false},
        {"print only", false, 8 | 4, false},
        {"bit 2", false, 2, true},
        {"administrator", true, -1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        env.messages().clear();
        (void)env.db().exec(QStringLiteral("DELETE FROM udeRights WHERE menukey = 'dbzip'"));
        // The row of the previous case has just been deleted, so a case with -1 really runs
        // without one.
        if (c.rights >= 0) {
            ASSERT_TRUE(env.db().insert(QStringLiteral("udeRights"), {{QStringLiteral("mahs"), env.user().staffCode},
                {QStringLiteral("menukey"), QStringLiteral("dbzip")}, {QStringLiteral("quyen"), c.rights}}).ok());
        }
        env.user().isAdmin = c.admin;
        // A new folder for each case keeps the expected file count at 1 or 0 instead of adding up
        // over the loop.
        QTemporaryDir out;
        // Resetting to "0" proves that the "1" read at the end of the case was written by this
        // SaoLuu() call.
        ASSERT_TRUE(ini.save(QStringLiteral("Option"), QStringLiteral("pathbackupAuto"), QStringLiteral("0")).ok());
        shell::udeBkup dialog(env.db(), ini, env.rights(), env.user(), nullptr);
        dialog.folderField()->setText(out.path());
        dialog.autoBox()->setChecked(true);
        EXPECT_EQ(dialog.SaoLuu(), c.backs);
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), c.backs ? 1 : 0);
        EXPECT_EQ(env.messages().lastText(), c.backs
                  ? QStringLiteral("Đã sao lưu thành công CSDL tại đường dẫn: ") + out.path()
                  : QStringLiteral("Bạn không có quyền thực hiện chức năng này"));
        // Checked for the refused cases as well: the settings are stored even when no backup is
        // made.
        EXPECT_EQ(setting("pathbackup"), out.path());
        EXPECT_EQ(setting("pathbackupAuto"), QStringLiteral("1"));
    }
}

TEST_P(BackupWindowsTest, DbzipLoadsTheSettingsAndReportsEveryFailure)
{
    ASSERT_TRUE(ini.save(QStringLiteral("Option"), QStringLiteral("pathbackup"), QStringLiteral("/khong/co")).ok());
    ASSERT_TRUE(ini.save(QStringLiteral("Option"), QStringLiteral("pathbackupAuto"), QStringLiteral("1")).ok());
    shell::udeBkup dialog(env.db(), ini, env.rights(), env.user(), nullptr);
    EXPECT_EQ(dialog.folderField()->text(), QStringLiteral("/khong/co"));
    EXPECT_TRUE(dialog.autoBox()->isChecked());
    // The dialog has not been shown, so isVisible() would be false for any child; isVisibleTo()
    // tells whether the box itself is hidden.
    EXPECT_FALSE(dialog.packBox()->isVisibleTo(&dialog));

    EXPECT_FALSE(dialog.SaoLuu());
    EXPECT_TRUE(env.messages().lastText().startsWith(QStringLiteral("Không sao lưu được CSDL\n")));
    EXPECT_TRUE(env.messages().lastText().contains(QStringLiteral("/khong/co")));

    // An empty folder asks for one and keeps the stored settings.
    dialog.folderField()->clear();
    // Differs from the stored "1", so an unwanted save would show up in the check below.
    dialog.autoBox()->setChecked(false);
    EXPECT_FALSE(dialog.SaoLuu());
    EXPECT_EQ(env.messages().lastText(), kNoFolder);
    EXPECT_EQ(setting("pathbackup"), QStringLiteral("/khong/co"));
    EXPECT_EQ(setting("pathbackupAuto"), QStringLiteral("1"));

    // The packed copy.
    dialog.folderField()->setText(target.path());
    dialog.packBox()->setChecked(true);
    EXPECT_TRUE(dialog.SaoLuu());
    // Fatal on purpose, because first() must not be called on an empty list.
    ASSERT_EQ(backups().size(), 1);
    EXPECT_TRUE(backups().first().endsWith(QStringLiteral(".zip")));
    saveArtifact(&dialog, "backup-dialog.png");
}

TEST_P(BackupWindowsTest, RequestWindowStatesOnOpening)
{
    core::Config config(env.db(), QString());
    struct Case
    {
        const char *name;
        const char *accepts;
        const char *request;
        QString label;
        bool button;
        bool polling;
    };
    // With accepts at "0" the window neither enables the button nor polls. With accepts at "1",
    // request "3" means busy and starts polling, while "2" and the non-numeric "ba" both count as
    // ready.
    const Case cases[] {
        {"agent off", "0", "0", QStringLiteral("SERVER không nhận yêu cầu."), false, false},
        {"agent running a backup", "1", "3", QStringLiteral("SERVER đang backup, không nhận yêu cầu."), false, true},
        {"ready", "1", "2", QStringLiteral("SERVER đang sẳn sàng tạo Backup."), true, false},
        {"request not a number", "1", "ba", QStringLiteral("SERVER đang sẳn sàng tạo Backup."), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(config.SaveConfigShared(shell::backuprows::kAccepts, QString::fromLatin1(c.accepts)).ok());
        ASSERT_TRUE(config.SaveConfigShared(shell::backuprows::kRequest, QString::fromLatin1(c.request)).ok());
        shell::udeBackup window(env.db(), QStringLiteral("admin"), nullptr);
        window.Load();
        EXPECT_EQ(window.stateLabel()->text(), c.label);
        EXPECT_EQ(window.requestButton()->isEnabled(), c.button);
        EXPECT_EQ(window.timer()->isActive(), c.polling);
        EXPECT_EQ(window.lastLabel()->text(), QStringLiteral("Backup gần nhất: Chưa xác đinh"));
    }
}

TEST_P(BackupWindowsTest, RequestIsAnsweredByTheAgent)
{
    shell::BackupAgent agent(env.db(), target.path());
    ASSERT_TRUE(agent.announce().ok());
    // The long interval keeps the timer from firing during the test, even while saveArtifact()
    // processes events, so each poll is an explicit Tick().
    shell::udeBackup window(env.db(), QStringLiteral("THUNGAN"), nullptr, 100000);
    window.Load();
    window.YeuCau();
    EXPECT_FALSE(window.requestButton()->isEnabled());
    EXPECT_EQ(window.stateLabel()->text(), QStringLiteral("SERVER đang Backup ..."));
    // The "1" left by YeuCau() is the pending request that agent.runOnce() answers below.
    EXPECT_EQ(shell::ReadBackupRequest(env.db()).value().request, QStringLiteral("1"));
    saveArtifact(&window, "backup-request.png");

    window.Tick();   // the agent has not answered yet
    EXPECT_EQ(window.stateLabel()->text(), QStringLiteral("SERVER đang Backup ..."));
    ASSERT_TRUE(agent.runOnce().value()) << agent.lastError().toStdString();
    window.Tick();
    EXPECT_EQ(window.stateLabel()->text(), QStringLiteral("Đã Backup thành công tại SERVER."));
    EXPECT_FALSE(window.timer()->isActive());
    EXPECT_NE(window.lastLabel()->text(), QStringLiteral("Backup gần nhất: Chưa xác đinh"));
    EXPECT_EQ(backups().size(), 1);

    // A failed backup.
    shell::udeBackup second(env.db(), QStringLiteral("THUNGAN"), nullptr, 100000);
    second.Load();
    second.YeuCau();
    // The agent is not run this time. Once a request has been made, a "0" in the row reads as a
    // failed backup.
    ASSERT_TRUE(core::Config(env.db(), QString()).SaveConfigShared(shell::backuprows::kRequest, QStringLiteral("0")).ok());
    second.Tick();
    EXPECT_EQ(second.stateLabel()->text(), QStringLiteral("Quá trình tạo Backup không thành công."));
    EXPECT_FALSE(second.timer()->isActive());
}

TEST_P(BackupWindowsTest, RequestGivesUpOnTheFiftiethTick)
{
    core::Config config(env.db(), QString());
    ASSERT_TRUE(config.SaveConfigShared(shell::backuprows::kAccepts, QStringLiteral("1")).ok());
    ASSERT_TRUE(config.SaveConfigShared(shell::backuprows::kRequest, QStringLiteral("0")).ok());
    // The short interval lets the real timer reach the limit quickly.
    shell::udeBackup window(env.db(), QStringLiteral("admin"), nullptr, 1);
    window.Load();
    window.YeuCau();
    // The timer polls on its own; the agent never answers.
    for (int i = 0; i < 4000 && window.timer()->isActive(); ++i)
        QTest::qWait(5);
    // The loop also ends after 4000 waits of 5 ms, about 20 seconds, so this check separates
    // giving up from running out of time.
    EXPECT_FALSE(window.timer()->isActive());
    EXPECT_EQ(window.ticks(), shell::udeBackup::kMaxTicks);
    EXPECT_EQ(env.messages().lastText(), QStringLiteral("Server phản hồi quá chậm. Ngắt kết nối"));
    EXPECT_EQ(window.stateLabel()->text(), QStringLiteral("Quá trình tạo Backup không thành công."));

    // A window of an agent that stopped taking requests refuses the button.
    ASSERT_TRUE(config.SaveConfigShared(shell::backuprows::kAccepts, QStringLiteral("0")).ok());
    // The window was loaded while accepts was "1", so the refusal shows that YeuCau() reads the
    // row again instead of relying on what Load() saw.
    window.YeuCau();
    EXPECT_EQ(env.messages().lastText(), QStringLiteral("Server không tiếp nhận yêu cầu của bạn."));
}

// Runs each test once per engine; the generated names must be unique and valid for googletest.
INSTANTIATE_TEST_SUITE_P(Engines, BackupWindowsTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
