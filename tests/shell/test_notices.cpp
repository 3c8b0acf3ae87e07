/*
 * Checks the notice an administrator publishes and the update that can come with it. The notice
 * half runs on the engines testEngines() lists: PublishNotice writes rows of udeConfig, LoadNotice
 * reads them back and MarkNoticeSeen records who has read them. The update half runs in two steps,
 * PrepareUpdate, which fetches or copies a file and returns the path of a checked copy, then
 * StartUpdate, which takes that path with the same sum. UpdateHooks stands between these steps and
 * the machine, so tests can record launches, quits and log lines instead of letting them happen. A
 * prepared copy lies in a folder of its own, which the test removes when done with it.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/database.h"
#include "core/messages.h"
#include "shell/notices.h"
#include "shell/packageinstall.h"
#include "shell/updatedownload.h"
#include "tests/shell/httpstub.h"
#include "tests/support/testdb.h"

using core::Engine;
using namespace shell;

namespace {

// The account name follows the admin flag, while the staff code is given separately, because the
// seen mark is keyed by the code and not by the account.
core::CurrentUser user(bool admin, const char *code)
{
    core::CurrentUser u;
    u.account = admin ? QStringLiteral("ADMIN") : QStringLiteral("THUNGAN");
    u.isAdmin = admin;
    u.staffCode = QString::fromLatin1(code);
    return u;
}

// Lower-case hex, 64 characters. Tests that pass the sum in upper case or with a space around it
// compare the outcome with this form.
QString sha(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString row(core::Database &db, const QString &key, QString *caption = nullptr)
{
    auto r = db.query(QStringLiteral("SELECT VarValue, VarCapTion FROM udeConfig WHERE VarName = :k"), {{QStringLiteral(":k"), key}});
    if (!r.ok() || r.value().rows().isEmpty())
        return QStringLiteral("<none>");
    if (caption)
        *caption = r.value().rows().first().value(1).toString();
    return r.value().rows().first().value(0).toString();
}

// Each test gets its own TestDatabase for the engine in GetParam(). A failed ASSERT in SetUp keeps
// the test body from running on a database that did not open.
class NoticeTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override { ASSERT_TRUE(t.ok()); }
    testing_support::TestDatabase t {GetParam()};
    // A fixed moment instead of the clock, so stored times can be compared as exact text: 5
    // September 2024, 7:30:15 becomes "05/09/2024 07:30:15".
    const QDateTime now {QDate(2024, 9, 5), QTime(7, 30, 15)};
};

// Publishes twice and expects the second notice to replace the first in every field, with author,
// path and sum all coming from the same call.
TEST_P(NoticeTest, PublishKeepsOnlyTheLastNoticePathAndSum)
{
    const QString sumA = sha("a"), sumB = sha("b");
    // The two calls also cover how a sum may be typed: the first passes it in upper case, the
    // second with a space in front. LoadNotice must give back exactly sumB, so the space may not
    // reach the stored value.
    ASSERT_TRUE(PublishNotice(t.db(), user(true, "QT10001"), QStringLiteral("Nghỉ lễ"),
                              QStringLiteral("https://tamivo.vn/a.exe"), sumA.toUpper(), now).ok());
    ASSERT_TRUE(PublishNotice(t.db(), user(true, "QT10002"), QStringLiteral("Nộp học phí trước ngày 10"),
                              QStringLiteral("https://tamivo.vn/b.exe"), QStringLiteral(" ") + sumB, now).ok());

    auto n = LoadNotice(t.db());
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(n.value().text, QStringLiteral("Nộp học phí trước ngày 10"));
    EXPECT_EQ(n.value().author, QStringLiteral("QT10002"));
    EXPECT_EQ(n.value().path, QStringLiteral("https://tamivo.vn/b.exe"));
    EXPECT_EQ(n.value().sha256, sumB);
    EXPECT_EQ(row(t.db(), QStringLiteral("daguithongbao")), QStringLiteral("05/09/2024 07:30:15"));
    // LoadNotice alone could not show a duplicate, so the rows are counted: two publications must
    // leave one path row, which means the second overwrites it instead of adding another.
    auto count = t.db().query(QStringLiteral("SELECT COUNT(*) FROM udeConfig WHERE VarName = :k"),
                              {{QStringLiteral(":k"), QStringLiteral("thongbaopathupdate")}});
    ASSERT_TRUE(count.ok());
    EXPECT_EQ(count.value().rows().first().value(0).toInt(), 1);
}

// An installer is published only together with a sum it can be checked against. For a readable
// file an absent sum is worked out from its bytes; for the rows in the table below the whole
// publication is refused.
TEST_P(NoticeTest, PublishTakesTheSumOfAFilePathAndRefusesWhatCannotBeChecked)
{
    QTemporaryDir dir;
    const QString installer = dir.filePath(QStringLiteral("setup.exe"));
    QFile f(installer);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("installer bytes");
    // Closing flushes the buffered bytes, so the sum taken by PublishNotice covers the whole
    // content.
    f.close();
    const auto admin = user(true, "QT10001");

    // The text is left empty on purpose: the refused cases below try to write "khác", so an empty
    // text afterwards proves that the old notice still stands.
    ASSERT_TRUE(PublishNotice(t.db(), admin, QString(), installer, QString(), now).ok());
    EXPECT_EQ(LoadNotice(t.db()).value().sha256, sha("installer bytes"));

    struct Case
    {
        const char *name;
        QString path;
        QString sum;
    };
    // Each row fails for its own reason. The 64 letters z have the right length but are not hex
    // digits, and "abc" is given for a file that exists, so a bad sum is refused and not quietly
    // replaced by a computed one.
    const Case refused[] = {
        {"web address without a sum", QStringLiteral("http://tamivo.vn/x.exe"), QString()},
        {"sum that is not hex", QStringLiteral("http://tamivo.vn/x.exe"), QString(64, QLatin1Char('z'))},
        {"short sum", installer, QStringLiteral("abc")},
        {"missing file without a sum", dir.filePath(QStringLiteral("none.exe")), QString()},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PublishNotice(t.db(), admin, QStringLiteral("khác"), c.path, c.sum, now).ok());
        // Nothing of the refused Publish is written: path and sum stay together.
        auto n = LoadNotice(t.db());
        EXPECT_EQ(n.value().path, installer);
        EXPECT_EQ(n.value().text, QString());
    }

    // An empty path publishes no installer at all.
    ASSERT_TRUE(PublishNotice(t.db(), admin, QStringLiteral("x"), QString(), sha("a"), now).ok());
    EXPECT_EQ(LoadNotice(t.db()).value().path, QString());
    // The call passed sha("a"), yet no sum is kept: without a path there is nothing for it to
    // describe.
    EXPECT_EQ(LoadNotice(t.db()).value().sha256, QString());
}

// Publishing needs isAdmin, while marking a notice as seen is open to ordinary staff.
TEST_P(NoticeTest, OnlyTheAdministratorPublishesAndSeenIsPerStaffCode)
{
    auto refused = PublishNotice(t.db(), user(false, "KT10003"), QStringLiteral("giả"), QString(), QString(), now);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, kErrorNoticeNotAdmin);
    // The row must be absent, not merely empty: the refusal comes before anything is written to
    // the database.
    EXPECT_EQ(row(t.db(), QStringLiteral("mailthongbao")), QStringLiteral("<none>"));

    ASSERT_TRUE(MarkNoticeSeen(t.db(), user(false, "KT10003"), now).ok());
    // The key is the fixed prefix followed by the staff code, so KT10003 gives
    // "daxemthongbaoKT10003" and one reader's mark does not hide the notice from another. The
    // reversed order is checked next, because a reader and a writer that disagreed on it would
    // never find the mark.
    EXPECT_EQ(row(t.db(), QStringLiteral("daxemthongbaoKT10003")), QStringLiteral("05/09/2024 07:30:15"));
    EXPECT_EQ(row(t.db(), QStringLiteral("KT10003daxemthongbao")), QStringLiteral("<none>"));
}

// Repeats the NoticeTest cases for each engine in the list and puts the engine's name into the
// test name, so a failure shows which database it came from.
INSTANTIATE_TEST_SUITE_P(Engines, NoticeTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

// The update: what is fetched or copied, what the window is given to show and whether anything is started.
class UpdateTest : public ::testing::Test
{
protected:
    // The rules show and ask nothing: the window does (frmthongbao).
    void TearDown() override { EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString(); }

    // Replaces the outside effects with recorders before each test. Only /TamivoIns.exe is given a
    // good answer here; a test that needs another one adds it to the stub itself.
    void SetUp() override
    {
        hooks.log = [this](const QString &line) { logged << line; };
        // Returning true tells the caller that the program started, so StartUpdate goes on to quit
        // although nothing was executed.
        hooks.launch = [this](const QString &file) {
            launched << file;
            return true;
        };
        hooks.quit = [this] { ++quits; };
        stub.replies.insert("/TamivoIns.exe", HttpStub::reply(200, "OK", body));
    }

    // 200 003 bytes: 200 000 times x and then "end". A copy that lost its tail would differ in
    // both length and sum.
    const QByteArray body = QByteArray(200000, 'x') + "end";
    HttpStub stub;
    // Collects the messages the code under test would show; TearDown fails the test if there is
    // one, since errors have to come back as results for the window to display.
    core::MessageRecorder messages;
    UpdateHooks hooks;
    QStringList logged;
    QStringList launched;
    int quits = 0;
};

// Prepares the same update twice, first without starting it and then with a start, to show that
// PrepareUpdate alone launches nothing.
TEST_F(UpdateTest, RightSumPreparesTheCheckedCopyWhichStartsOnlyWhenStarted)
{
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        // The log is emptied for each round, otherwise LogDone from the first round would satisfy
        // the check in the second.
        logged.clear();
        const core::Result<QString> installer = PrepareUpdate(stub.url("/TamivoIns.exe"), sha(body), hooks);
        ASSERT_TRUE(installer.ok()) << installer.error().message.toStdString();
        EXPECT_TRUE(QFile::exists(installer.value()));
        EXPECT_TRUE(logged.contains(updatetext::LogDone));
        EXPECT_EQ(logged.last(), updatetext::LogEnding);
        EXPECT_TRUE(launched.isEmpty());
        // The round that does not start the update deletes the copy's folder itself. In the other
        // round the folder must stay, because the launched file is read after the loop.
        if (yes)
            EXPECT_TRUE(StartUpdate(installer.value(), sha(body), hooks).ok());
        else
            QDir(QFileInfo(installer.value()).path()).removeRecursively();
    }
    // An ASSERT, because first() below needs an entry. One launch and one quit over two rounds
    // also shows that the round without a start added neither.
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(quits, 1);
    QFile copy(launched.first());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), body);
    const QFileInfo folder(QFileInfo(launched.first()).path());
    // The folder may not be listed or entered by group or others, so other accounts cannot reach
    // the checked copy between the check and the start.
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther), 0);
    // A downloaded file has no execute bit of its own; without this one the operating system would
    // refuse to run it.
    EXPECT_TRUE(copy.permissions() & QFile::ExeOwner);
    QDir(folder.filePath()).removeRecursively();
}

// Runs PrepareUpdate through the ways an update can fail and checks the text for the user and,
// where one is named, the line in the log. The user sees one general text, Failed, for several
// causes; the log tells them apart.
TEST_F(UpdateTest, FailuresGiveTheTextsAndStartNothing)
{
    // Listening lets the system pick a free port, and closing again leaves nobody on it, so a
    // connection there is refused. The port has to be read before close(), after which
    // serverPort() gives 0.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refusedUrl = QStringLiteral("http://127.0.0.1:%1/TamivoIns.exe").arg(closed.serverPort());
    closed.close();
    // A web server must not be able to turn the download into a read of a local file, so a
    // redirect to a file: address has to end as an unknown protocol.
    stub.replies.insert("/tofile", HttpStub::reply(302, "Found", {}, "Location: file:///etc/hostname\r\n"));

    struct Case
    {
        const char *name;
        QString path;
        QString sum;
        QString message;
        QString logLine;   // "" when nothing is logged
    };
    const Case cases[] = {
        {"wrong sum", stub.url("/TamivoIns.exe"), sha("other"), updatetext::Failed, updatetext::LogSumMismatch},
        {"404", stub.url("/none.exe"), sha(body), updatetext::Failed, QStringLiteral("Resource Not Found.")},
        {"refused connection", refusedUrl, sha(body), updatetext::Failed, QStringLiteral("Cannot Connect")},
        {"redirect to file://", stub.url("/tofile"), sha(body), updatetext::Failed,
         QStringLiteral("Unknown Protocol.")},
        {"capital HTTP is a file path", stub.url("/TamivoIns.exe").replace(0, 4, QStringLiteral("HTTP")), sha(body),
         updatetext::NoFile, QString()},
        {"empty path", QString(), sha(body), updatetext::NoPath, QString()},
        {"no published sum", stub.url("/TamivoIns.exe"), QString(), updatetext::NoSum, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, LogFailed left by the case before would satisfy the check on the last
        // line.
        logged.clear();
        const core::Result<QString> installer = PrepareUpdate(c.path, c.sum, hooks);
        ASSERT_FALSE(installer.ok());
        EXPECT_EQ(installer.error().message, c.message);
        // Rows with an empty logLine skip the log checks. For the others the cause must be logged
        // somewhere and LogFailed must close the log.
        if (!c.logLine.isEmpty()) {
            EXPECT_TRUE(logged.contains(c.logLine)) << logged.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(logged.last(), updatetext::LogFailed);
        }
    }
    // Checked once after the loop, because the recorders gather over the whole table: one launch
    // or quit in any case would show here.
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_EQ(quits, 0);
}

// A plain path, such as one on a share, goes through the same check as a download. The source can
// change after publication, so a sum that no longer matches stops the update, and what runs is the
// copy.
TEST_F(UpdateTest, AFilePathIsCopiedAndCheckedBeforeItRuns)
{
    QTemporaryDir dir;
    const QString installer = dir.filePath(QStringLiteral("setup.run"));
    QFile f(installer);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(body);
    f.close();

    const core::Result<QString> changed = PrepareUpdate(installer, sha("changed on the share"), hooks);
    ASSERT_FALSE(changed.ok());
    EXPECT_EQ(changed.error().message, updatetext::Failed);

    const core::Result<QString> copy = PrepareUpdate(installer, sha(body), hooks);
    ASSERT_TRUE(copy.ok()) << copy.error().message.toStdString();
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(StartUpdate(copy.value(), sha(body), hooks).ok());
    ASSERT_EQ(launched.size(), 1);
    // Running the published file itself would leave a gap in which it could change after the
    // check. The copy keeps the file name, setup.run, and differs only in its folder.
    EXPECT_NE(launched.first(), installer);
    EXPECT_EQ(QFileInfo(launched.first()).fileName(), QStringLiteral("setup.run"));
    QDir(QFileInfo(launched.first()).path()).removeRecursively();
}

// A checked Debian package is never started as a program: it goes with its checked sum to the privileged step
// through pkexec, and the program ends when that installs it; the administrator's refusal, a changed file and a
// package not Tamivo's stop there; with no installer, or when apt-get fails, the user is told where the checked
// file is and how to install it.
TEST_F(UpdateTest, APackageGoesToThePrivilegedStepWithItsCheckedSum)
{
    QTemporaryDir share;
    ASSERT_TRUE(share.isValid());
    // The bytes are the same body the other tests launch directly, not a real package, so it is
    // the .deb name that sends this file to the privileged step.
    const QString published = share.filePath(QStringLiteral("tamivo_5.2_amd64.deb"));
    QFile f(published);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(body);
    f.close();

    // A marker, not a text to compare: the manual instructions contain the copy's path, which is
    // known only at run time, so these rows are checked piece by piece further down.
    const QString manual = QStringLiteral("<manual>");
    struct Case
    {
        const char *name;
        QStringList present;   // programs found on the machine
        int status;            // what the privileged step answers
        bool ran;              // the step was run
        QString message;       // "" when the update went on
        bool kept;             // the checked file stays where it was
    };
    const QString pkexec = QStringLiteral("pkexec");
    const QString helper = kUpdateHelperName;
    const QStringList all {pkexec, helper, QStringLiteral("apt-get")};
    // The kept column follows the answer: a copy that changed or is not Tamivo's is deleted, while
    // a refusal or a failed install leaves it for another try. Statuses 100 and 127 both lead to
    // the manual text. In the last two rows a needed program is missing, so the step is not run
    // and the status plays no part.
    const Case cases[] = {
        {"installed", all, 0, true, QString(), true},
        {"the administrator refuses", all, kInstallRefused, true, updatetext::NotInstalled, true},
        {"the file changed after the check", all, kInstallChanged, true, updatetext::Changed, false},
        {"not Tamivo's package", all, kInstallNotOurs, true, updatetext::NotOurs, false},
        {"apt-get fails", all, 100, true, manual, true},
        {"no polkit agent", all, 127, true, manual, true},
        {"no helper installed", {pkexec, QStringLiteral("apt-get")}, 0, false, manual, true},
        {"no pkexec", {helper, QStringLiteral("apt-get")}, 0, false, manual, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, since the check below expects exactly 1 or 0.
        quits = 0;
        QList<PackageInstaller> ran;
        // An empty string means the program is not installed. This hook and the next refer to the
        // loop's own variables, so they are set anew in each round.
        hooks.findProgram = [&c](const QString &name) {
            return c.present.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
        };
        hooks.runInstaller = [&ran, &c](const PackageInstaller &installer) {
            ran.append(installer);
            return c.status;
        };
        // The sum goes in as upper case in both calls, while the arguments are compared with
        // lower-case sha(body): the privileged step must receive the normalised form.
        const core::Result<QString> copy = PrepareUpdate(published, sha(body).toUpper(), hooks);
        ASSERT_TRUE(copy.ok()) << copy.error().message.toStdString();
        const core::Status started = StartUpdate(copy.value(), sha(body).toUpper(), hooks);

        ASSERT_EQ(ran.size(), c.ran ? 1 : 0);
        if (c.ran) {
            EXPECT_EQ(ran.first().program, QStringLiteral("/usr/bin/pkexec"));
            // The program has to wait for this step, because its exit status decides between
            // quitting and telling the user what went wrong.
            EXPECT_TRUE(ran.first().waits);
            // The checked copy, not the published file, and the sum it was checked against.
            EXPECT_EQ(ran.first().arguments,
                      (QStringList {QStringLiteral("/usr/bin/") + helper, copy.value(), sha(body)}));
        }
        EXPECT_TRUE(launched.isEmpty());
        // The program ends only after a finished install; in the other cases it stays open so that
        // the window can show the message.
        EXPECT_EQ(quits, c.message.isEmpty() ? 1 : 0);
        EXPECT_EQ(QFile::exists(copy.value()), c.kept);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(started.ok());
        } else {
            ASSERT_FALSE(started.ok());
            if (c.message == manual) {
                const QString told = started.error().message;
                EXPECT_TRUE(told.contains(copy.value())) << told.toStdString();
                // The advice depends on what is installed. With the helper it is the helper's own
                // command, which takes the sum as well; without it, plain apt install on the copy.
                // The text must contain the sum in both cases.
                const QString command = c.present.contains(helper)
                    ? QStringLiteral("sudo /usr/bin/%1 %2 %3").arg(helper, copy.value(), sha(body))
                    : QStringLiteral("sudo apt install ") + copy.value();
                EXPECT_TRUE(told.contains(command)) << told.toStdString();
                EXPECT_EQ(told.contains(sha(body)), true);
            } else {
                EXPECT_EQ(started.error().message, c.message);
            }
        }
        // Removes the folder after the checks on the file, also in the cases where the file itself
        // is already deleted.
        QDir(QFileInfo(copy.value()).path()).removeRecursively();
    }
}

namespace {

// A Debian package of the given name holding one file, built by dpkg-deb; its bytes.
QByteArray debianPackage(const QString &folder, const QString &name)
{
    // The tree carries the package's name, so root-tamivo and root-tamivo-other can be built side
    // by side in one folder without mixing their files.
    const QString root = folder + QStringLiteral("/root-") + name;
    QDir().mkpath(root + QStringLiteral("/DEBIAN"));
    QDir().mkpath(root + QStringLiteral("/usr/share/doc/") + name);
    QFile control(root + QStringLiteral("/DEBIAN/control"));
    if (!control.open(QIODevice::WriteOnly))
        return {};
    control.write("Package: " + name.toLatin1() + "\nVersion: 5.2\nArchitecture: all\n"
                  "Maintainer: Tamivo <hotro@tamivo.vn>\nDescription: test package\n");
    control.close();
    const QString out = folder + QLatin1Char('/') + name + QStringLiteral(".deb");
    QProcess build;
    // --root-owner-group records root as the owner of the packed files, so the test does not have
    // to run as root.
    build.start(QStringLiteral("dpkg-deb"), {QStringLiteral("--root-owner-group"), QStringLiteral("--build"), root, out});
    // Waits without a time limit. If dpkg-deb is missing or fails, the result is an empty array,
    // which the calling test turns into a failure with its own ASSERT.
    if (!build.waitForFinished(-1) || build.exitCode() != 0)
        return {};
    QFile deb(out);
    return deb.open(QIODevice::ReadOnly) ? deb.readAll() : QByteArray();
}

// Overwrites whatever the file held. The ASSERT leaves only this helper: the failure is recorded,
// but the caller goes on. Empty permissions mean that the file's present ones are kept.
void writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions = {})
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    if (permissions)
        f.setPermissions(permissions);
}

} // namespace

// The package's privileged step run for real: pkexec stands aside (it runs its command as it is), and apt-get
// records the file it was given. Whatever replaces the user's checked file once the check is done (the moment
// the administrator is asked) is refused; only the bytes that were checked reach apt-get.
TEST_F(UpdateTest, ThePrivilegedStepInstallsOnlyTheBytesThatWereChecked)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // The two packages differ in name only, and one name begins with the other, so a check that
    // compared just the start of the name would let tamivo-other through.
    const QByteArray ours = debianPackage(work.path(), QStringLiteral("tamivo"));
    const QByteArray other = debianPackage(work.path(), QStringLiteral("tamivo-other"));
    ASSERT_FALSE(ours.isEmpty());
    ASSERT_FALSE(other.isEmpty());

    const QString bin = work.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const auto exe = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // exec replaces the shell with the given command, so the arguments arrive unchanged and the
    // helper's exit status comes back as if from pkexec.
    writeFile(bin + QStringLiteral("/pkexec"), "#!/bin/sh\nexec \"$@\"\n", exe);
    // apt-get keeps the SHA-256 of the package it was handed and where it lay.
    const QString received = work.filePath(QStringLiteral("received"));
    // The empty loop leaves the last argument in $last, which is where the package path stands.
    // Two lines are written: the sum of that file, then its path.
    writeFile(bin + QStringLiteral("/apt-get"),
              "#!/bin/sh\nfor last; do :; done\n{ sha256sum \"$last\" | cut -d' ' -f1; echo \"$last\"; } > '"
                  + received.toUtf8() + "'\n",
              exe);
    const QByteArray path = qgetenv("PATH");
    // The folder goes in front, so a bare name such as apt-get is found here before the system's
    // own.
    qputenv("PATH", QFile::encodeName(bin) + ':' + path);
    // The helper is the script from the source tree, not a stub. Any other name, apt-get included,
    // is reported as not found, and the untouched case must still install.
    hooks.findProgram = [&bin](const QString &name) {
        if (name == kUpdateHelperName)
            return QStringLiteral(TAMIVO_SOURCE_DIR "/packaging/tamivo-install-update");
        return name == QStringLiteral("pkexec") ? bin + QStringLiteral("/pkexec") : QString();
    };

    const QString published = work.filePath(QStringLiteral("tamivo_5.2_amd64.deb"));
    struct Case
    {
        const char *name;
        QByteArray publishedBytes;
        QByteArray swappedIn;   // written over the checked copy once the check is done; empty: untouched
        QString message;        // "" when installed
    };
    // In the third case only the last byte is replaced, so the length stays the same and the sum
    // alone can reveal it. In the fourth the sum is right, so the refusal has to come from looking
    // at the package itself.
    const Case cases[] = {
        {"untouched", ours, {}, QString()},
        {"swapped for another package", ours, other, updatetext::Changed},
        {"swapped for a changed byte", ours, ours.left(ours.size() - 1) + 'x', updatetext::Changed},
        {"a checked package not Tamivo's", other, {}, updatetext::NotOurs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        quits = 0;
        // A record left by the installed case would make it look as if apt-get had run in the
        // cases after it.
        QFile::remove(received);
        writeFile(published, c.publishedBytes);
        // The swap happens here because StartUpdate has already put the step together by now,
        // which matches a file replaced while the password is being asked for. Argument 0 is the
        // helper, 1 the checked copy and 2 the sum.
        hooks.runInstaller = [&c](const PackageInstaller &step) {
            if (!c.swappedIn.isEmpty())
                writeFile(step.arguments.at(1), c.swappedIn);
            return runPackageInstaller(step);
        };
        // Taken from the bytes published in this case, so PrepareUpdate succeeds in all four and
        // the refusals come from the privileged step.
        const QString sum = sha(c.publishedBytes);
        const core::Result<QString> copy = PrepareUpdate(published, sum, hooks);
        ASSERT_TRUE(copy.ok()) << copy.error().message.toStdString();
        const core::Status started = StartUpdate(copy.value(), sum, hooks);

        QFile got(received);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(started.ok()) << started.error().message.toStdString();
            EXPECT_EQ(quits, 1);
            ASSERT_TRUE(got.open(QIODevice::ReadOnly));
            // The record ends with a line break, so the split gives three parts: the sum, the path
            // and an empty rest.
            const QList<QByteArray> lines = got.readAll().split('\n');
            EXPECT_EQ(QString::fromLatin1(lines.at(0)), sum);
            EXPECT_NE(QString::fromLocal8Bit(lines.at(1)), copy.value());   // root's own copy
        } else {
            ASSERT_FALSE(started.ok());
            EXPECT_EQ(started.error().message, c.message);
            EXPECT_EQ(quits, 0);
            EXPECT_FALSE(got.exists());   // apt-get never ran
        }
        QDir(QFileInfo(copy.value()).path()).removeRecursively();
    }
    // The environment belongs to the whole process, so the old PATH is put back for the tests that
    // follow.
    qputenv("PATH", path);
}

// Cancels a download under way, first through PrepareUpdate with a second update tried in the
// middle, then on UpdateDownload itself.
TEST_F(UpdateTest, CancelRemovesThePartialFileAndASecondUpdateIsRefused)
{
    // The server sends a part of the file and then nothing more.
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + QByteArray(1000, 'x');
    // The header promises 1 000 000 bytes and 1 000 follow, so the transfer can neither finish nor
    // count as complete and only the cancel ends it.
    stub.replies.insert("/slow.exe", head);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("part.exe"));
    bool refusedDuring = false;
    // The hook is called while PrepareUpdate is still waiting, which makes it the one place where
    // the test can reach the running download. Using the download as the context object ends the
    // connection together with it.
    hooks.downloadShown = [&](UpdateDownload &download, const QString &, const QString &) {
        QObject::connect(&download, &UpdateDownload::progress, &download, [&](qint64 bytes, qint64) {
            // Signals without data, or arriving when the download is no longer busy, are skipped,
            // so the second update is tried only while the first really runs.
            if (bytes <= 0 || download.busy() == false)
                return;
            if (!refusedDuring) {
                // Set before the nested call, so that a further progress signal arriving during it
                // does not start another attempt.
                refusedDuring = true;
                // The same address and sum succeed on their own in the first test of this class,
                // so the refusal here can only come from the update already running.
                const core::Result<QString> second = PrepareUpdate(stub.url("/TamivoIns.exe"), sha(body), hooks);
                EXPECT_FALSE(second.ok());
                EXPECT_EQ(second.ok() ? QString() : second.error().message, updatetext::Busy);
            }
            download.cancel();
        });
    };
    const core::Result<QString> cancelled = PrepareUpdate(stub.url("/slow.exe"), sha(body), hooks);
    EXPECT_FALSE(cancelled.ok());
    EXPECT_TRUE(refusedDuring);
    // A cancel must also release the running state, otherwise later updates would be refused as
    // Busy.
    EXPECT_FALSE(UpdateRunning());
    EXPECT_TRUE(launched.isEmpty());

    // PrepareUpdate returns no path when it fails, so the removal of the partial file is checked
    // on a download whose target the test chose itself.
    UpdateDownload direct;
    QObject::connect(&direct, &UpdateDownload::progress, &direct, [&](qint64 bytes, qint64) {
        if (bytes > 0)
            direct.cancel();
    });
    EXPECT_FALSE(direct.fetch(stub.url("/slow.exe"), file).ok());
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
