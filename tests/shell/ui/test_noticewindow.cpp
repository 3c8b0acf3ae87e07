/*
 * Runs the notice window and the download window as real widgets, kept off the screen, against a
 * SQLite test database. A notice is stored first, then a window is built on the same database,
 * Load fills it, and the checks look up widgets by object name. In the two Update tests the
 * launcher, package installer and quit steps are replaced by lambdas that record their calls; they
 * must be in place before the button is clicked. The message recorder both answers the question
 * box and keeps the texts shown. The download test instead talks to a local HTTP stub and closes
 * its window in the middle of a transfer.
 */
#include <algorithm>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "core/activitylog.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/messages.h"
#include "shell/notices.h"
#include "shell/packageinstall.h"
#include "shell/ui/frmDnLoad.h"
#include "shell/ui/frmthongbao.h"
#include "shell/updatedownload.h"
#include "tests/shell/httpstub.h"
#include "tests/support/testdb.h"

using namespace shell;

namespace {

// Returns void because ASSERT_TRUE needs it; a failed assert leaves only this helper, and the
// calling test goes on.
void saveShot(QWidget *w, const char *name)
{
    // Has to be set before show(): the widget is then laid out and counts as visible, but no
    // window appears on the desktop.
    w->setAttribute(Qt::WA_DontShowOnScreen);
    w->show();
    QCoreApplication::processEvents();
    const QPixmap shot = w->grab();
    EXPECT_FALSE(shot.isNull());
    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    // Without the variable the grab is still checked, but nothing is written to disk.
    if (!folder.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(shot.save(QDir(folder).filePath(QString::fromLatin1(name))));
    }
}

// The staff code matters beyond this function: KT10003 is the end of the key that the Seen test
// looks for in udeConfig.
core::CurrentUser user(bool admin)
{
    core::CurrentUser u;
    u.account = admin ? QStringLiteral("ADMIN") : QStringLiteral("THUNGAN");
    u.isAdmin = admin;
    u.staffCode = admin ? QStringLiteral("QT10001") : QStringLiteral("KT10003");
    return u;
}

// Each test gets a new fixture and so a new database, but the cases looped over inside one test
// share it, along with the recorder.
class NoticeWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(t.ok()); }

    // A name that is not found records a failure and still returns null, so the test does not stop
    // here.
    template<typename T>
    T *child(QWidget &w, const char *name)
    {
        auto *c = w.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // Must stay above log, which takes its database while the members are being initialised in
    // this order.
    testing_support::TestDatabase t {core::Engine::Sqlite};
    core::ActivityLog log {t.db()};
    core::MessageRecorder messages;
};

TEST_F(NoticeWindowTest, EachUserSeesTheControlsOfTheirRole)
{
    struct Case
    {
        const char *name;
        bool admin;
        QString path;
        // The table rows fill these by position, so a new flag has to go in at the same place in
        // each row.
        bool editor, notice, pathShown, pathReadOnly, publish, seen, update;
    };
    const Case cases[] = {
        {"administrator without a path", true, QString(), true, false, true, false, true, false, true},
        {"user without a path", false, QString(), false, true, false, true, false, true, false},
        {"user with a path", false, QStringLiteral("https://tamivo.vn/TamivoIns.exe"), false, true, true, true, false,
         true, true},
    };
    // 64 characters is the length of a SHA-256 sum in hex; nothing is downloaded in this test, so
    // the digits do not matter.
    const QString sum(64, QLatin1Char('a'));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An administrator publishes in each case; only the window opened below takes the role
        // under test.
        ASSERT_TRUE(PublishNotice(t.db(), user(true), QStringLiteral("Nộp học phí trước ngày 10/9"), c.path, sum,
                                  core::now())
                        .ok());
        frmthongbao w(t.db(), log, user(c.admin), nullptr);
        w.Load();
        w.setAttribute(Qt::WA_DontShowOnScreen);
        // isVisible() is false for a child of a window that was not shown, so without this the
        // expected true values could not be met.
        w.show();
        EXPECT_EQ(child<QTextEdit>(w, "lblTB")->isVisible(), c.editor);
        EXPECT_EQ(child<QLabel>(w, "lblnoiDung")->isVisible(), c.notice);
        EXPECT_EQ(child<QLineEdit>(w, "txtPath")->isVisible(), c.pathShown);
        EXPECT_EQ(child<QLineEdit>(w, "txtPath")->isReadOnly(), c.pathReadOnly);
        EXPECT_EQ(child<QPushButton>(w, "bmButton4")->isVisible(), c.publish);
        EXPECT_EQ(child<QPushButton>(w, "bmButton2")->isVisible(), c.seen);
        EXPECT_EQ(child<QPushButton>(w, "bmButton5")->isVisible(), c.update);
        EXPECT_FALSE(child<QPlainTextEdit>(w, "Text3")->isVisible());
        // The label carries the text for the administrator too, although it is hidden in that
        // role.
        EXPECT_EQ(child<QLabel>(w, "lblnoiDung")->text(), QStringLiteral("Nộp học phí trước ngày 10/9"));
    }
}

// The Update button asks once the copy is checked, and starts it only on Yes; a wrong sum is told without the
// question.
TEST_F(NoticeWindowTest, UpdateAsksBeforeItStartsTheCheckedCopy)
{
    QTemporaryDir share;
    ASSERT_TRUE(share.isValid());
    const QString installer = share.filePath(QStringLiteral("setup.run"));
    const QByteArray body("#!/bin/sh\nexit 0\n");
    {
        // The block closes the file, so its bytes are on disk before the window copies it.
        QFile f(installer);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    }
    const QString rightSum = QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
    struct Case
    {
        const char *name;
        QString sum;
        bool answer;
        QStringList shown;
        // Also the expected number of quits, since the program ends only when a copy was started.
        int started;
    };
    // The wrong sum row is set to answer Yes, so its zero launches come from the failed check and
    // not from a refusal.
    const Case cases[] = {
        {"No", rightSum, false, {updatetext::Question}, 0},
        {"wrong sum", QString(64, QLatin1Char('c')), true, {updatetext::Failed}, 0},
        {"Yes", rightSum, true, {updatetext::Question}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PublishNotice(t.db(), user(true), QStringLiteral("Có bản cập nhật"), installer, c.sum, core::now()).ok());
        frmthongbao w(t.db(), log, user(false), nullptr);
        QStringList launched;
        int quits = 0;
        // Returning true reports a successful start; with it the window goes on to call the quit
        // hook, which is counted below.
        w.setLauncher([&launched](const QString &file) {
            launched << file;
            return true;
        });
        w.setQuit([&quits] { ++quits; });
        w.Load();
        w.setAttribute(Qt::WA_DontShowOnScreen);
        w.show();
        // The recorder still holds what the previous case showed, so it is emptied before this
        // case's answer is set.
        messages.clear();
        messages.answerNext(c.answer);
        QPushButton *update = child<QPushButton>(w, "bmButton5");
        ASSERT_TRUE(update && update->isVisible());
        QTest::mouseClick(update, Qt::LeftButton);
        QStringList shown;
        for (const core::MessageRecorder::Entry &e : messages.shown())
            shown << e.text;
        // Compares the whole list: for the wrong sum a single Failed text proves that the question
        // was not put as well.
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(launched.size(), c.started);
        EXPECT_EQ(quits, c.started);
        // first() must not be called on an empty list, which is what the No and wrong sum cases
        // leave.
        if (c.started)
            EXPECT_NE(launched.first(), installer);   // the checked copy, not the shared file
    }
}

// A published package: Yes hands the checked copy to pkexec, which installs it, and the program ends; on a
// machine with no installer the box says where the checked file is and how to install it, and the program
// stays.
TEST_F(NoticeWindowTest, UpdateHandsThePackageToTheSystemsInstallerOrSaysHowToInstallIt)
{
    QTemporaryDir share;
    ASSERT_TRUE(share.isValid());
    // Only the name and the first bytes look like a Debian package; that is enough because the
    // installer is a lambda.
    const QString package = share.filePath(QStringLiteral("tamivo_5.2_amd64.deb"));
    const QByteArray body("!<arch>\ndebian-binary\n");
    {
        QFile f(package);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    }
    const QString sum = QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
    for (bool hasInstaller : {true, false}) {
        SCOPED_TRACE(hasInstaller ? "pkexec" : "no installer");
        ASSERT_TRUE(PublishNotice(t.db(), user(true), QStringLiteral("Có bản cập nhật"), package, sum, core::now()).ok());
        frmthongbao w(t.db(), log, user(false), nullptr);
        QStringList launched;
        QStringList installed;
        int quits = 0;
        w.setLauncher([&launched](const QString &file) {
            launched << file;
            return true;
        });
        // The first lambda looks up a program by name and returns an empty string when there is
        // none; the second stands in for running the installer.
        w.setPackageInstallers(
            [hasInstaller](const QString &name) {
                // Both pkexec and the helper have to be found: "pkexec" gives "/usr/bin/pkexec",
                // and with hasInstaller false each lookup fails.
                return hasInstaller && (name == QStringLiteral("pkexec") || name == kUpdateHelperName)
                    ? QStringLiteral("/usr/bin/") + name
                    : QString();
            },
            [&installed, &sum](const PackageInstaller &installer) {
                // Argument 1 is the file to install and argument 2 its sum; a change in the
                // argument order has to be followed here.
                installed << installer.arguments.at(1);
                EXPECT_EQ(installer.arguments.at(2), sum);   // the privileged step checks its copy against it
                return 0;
            });
        w.setQuit([&quits] { ++quits; });
        w.Load();
        w.setAttribute(Qt::WA_DontShowOnScreen);
        w.show();
        messages.clear();
        messages.answerNext(true);
        QTest::mouseClick(child<QPushButton>(w, "bmButton5"), Qt::LeftButton);

        // Holds in both runs: a package does not go through the launcher, even when no installer
        // is found.
        EXPECT_TRUE(launched.isEmpty());
        ASSERT_FALSE(messages.shown().isEmpty());
        EXPECT_EQ(messages.shown().first().text, updatetext::Question);
        if (hasInstaller) {
            ASSERT_EQ(installed.size(), 1);
            EXPECT_NE(installed.first(), package);   // the checked copy
            EXPECT_EQ(quits, 1);
            // The question is the only box, so a successful installation is not announced.
            EXPECT_EQ(messages.shown().size(), 1);
            // Removes the whole folder that holds the copy, not just the file, so it relies on the
            // copy having a folder of its own.
            QDir(QFileInfo(installed.first()).path()).removeRecursively();
        } else {
            EXPECT_TRUE(installed.isEmpty());
            EXPECT_EQ(quits, 0);
            ASSERT_EQ(messages.shown().size(), 2);
            const QString told = messages.shown().at(1).text;
            EXPECT_TRUE(told.contains(QStringLiteral("sudo apt install "))) << told.toStdString();
            const QStringList lines = told.split(QLatin1Char('\n'));
            // The path is recognised as the first line of the message that begins with a slash, so
            // it must stand on a line of its own.
            const auto where = std::find_if(lines.begin(), lines.end(),
                                            [](const QString &line) { return line.startsWith(QLatin1Char('/')); });
            ASSERT_NE(where, lines.end());
            EXPECT_TRUE(QFile::exists(*where));   // the checked copy is kept for the user to install
            EXPECT_NE(*where, package);
            QDir(QFileInfo(*where).path()).removeRecursively();
        }
    }
}

TEST_F(NoticeWindowTest, PublishAndSeenWriteTheirRowsAndCloseAndScreenshots)
{
    {
        // The inner block destroys the administrator's window before the notice is read back, so
        // the values below come from the database.
        frmthongbao w(t.db(), log, user(true), nullptr);
        w.Load();
        child<QTextEdit>(w, "lblTB")->setPlainText(QStringLiteral("Lịch nghỉ Tết: từ 25/1 đến 5/2."));
        child<QLineEdit>(w, "txtPath")->setText(QStringLiteral("https://tamivo.vn/TamivoIns.exe"));
        child<QLineEdit>(w, "txtSha")->setText(QString(64, QLatin1Char('b')));
        // This also shows the window; without it the later isVisible() check would pass even if
        // the button closed nothing.
        saveShot(&w, "notices_admin.png");
        child<QPushButton>(w, "bmButton4")->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(messages.shown().size(), 0);
    }
    auto n = LoadNotice(t.db());
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(n.value().text, QStringLiteral("Lịch nghỉ Tết: từ 25/1 đến 5/2."));
    EXPECT_EQ(n.value().sha256, QString(64, QLatin1Char('b')));

    frmthongbao w(t.db(), log, user(false), nullptr);
    w.Load();
    saveShot(&w, "notices_user.png");
    child<QPushButton>(w, "bmButton2")->click();
    EXPECT_FALSE(w.isVisible());
    // The key is a fixed prefix followed by the staff code of user(false), so the mark belongs to
    // one user.
    auto seen = t.db().query(QStringLiteral("SELECT COUNT(*) FROM udeConfig WHERE VarName = :k"),
                             {{QStringLiteral(":k"), QStringLiteral("daxemthongbaoKT10003")}});
    ASSERT_TRUE(seen.ok());
    EXPECT_EQ(seen.value().rows().first().value(0).toInt(), 1);
}

TEST_F(NoticeWindowTest, ClosingTheDownloadWindowCancelsAndRemovesThePartialFile)
{
    HttpStub stub;
    // The header promises 1,000,000 bytes and the body brings 400,000, so the transfer cannot
    // complete and has to be ended by closing the window.
    stub.replies.insert("/slow.exe",
                        "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + QByteArray(400000, 'x'));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("TamivoIns.exe"));
    UpdateDownload download;
    // Not deleted by the test: the window deletes itself after closing, which the guard pointer
    // confirms at the end.
    auto *window = new frmDnLoad(download, stub.url("/slow.exe"), file, nullptr);
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->show();
    QPointer<frmDnLoad> guard(window);
    bool shot = false;
    QObject::connect(&download, &UpdateDownload::progress, window, [&](qint64 bytes, qint64) {
        // Progress can arrive in many steps; those below 400,000 bytes are passed over, so the
        // close happens once the whole body is in.
        if (shot || bytes < 400000)
            return;
        // Set before saveShot, which processes events and could let another progress signal enter
        // this handler again.
        shot = true;
        EXPECT_GT(window->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->value(), 0);
        saveShot(window, "download_window.png");
        window->close();
    });
    // The call returns only when the transfer is over, so the handler above, close() included,
    // runs inside it.
    EXPECT_FALSE(download.fetch(stub.url("/slow.exe"), file).ok());
    // Shows that the failure came after the window was closed and not from a connection that never
    // worked.
    EXPECT_TRUE(shot);
    EXPECT_FALSE(QFile::exists(file));
    // Deferred deletes wait for an event loop, and none runs here any more, so they are delivered
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

} // namespace
