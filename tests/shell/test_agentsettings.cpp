/*
 * Checks the two things the backup agent needs before it can work: a connection file it can read
 * and a folder it can write to. Each connection case is written to a file of its own in a
 * temporary folder and read back, and is expected to give either settings or an error that names
 * the file and what is wrong. The folder check is tried on a missing path, an empty one and one
 * that lies below a plain file.
 */
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "shell/agentsettings.h"

using namespace shell;

namespace {

// The backup agent's connection file as an IT person fills it in: each case's text, and what the agent reads or
// the words it says about what is missing.
TEST(AgentSettings, TheConnectionFileGivesTheDatabaseOrSaysWhatIsMissing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char *name;
        const char *text;             // nullptr: no file at all
        QStringList said;             // words of the error; empty when the file is read
        // This and the fields below count only when said is empty; the error cases leave them at
        // their defaults.
        core::Engine engine = core::Engine::Postgres;
        QString where;                // the server or the SQLite file
        int port = 5432;
    };
    // An empty value counts as missing, and one message lists the missing names together. Lines
    // are counted from 1, so DB_PASS=x is "dòng 3". The two readable cases show what is tolerated:
    // spaces around a name and its value, "SQLite" in any case, and a quoted password, which loses
    // its quotes but keeps the space and the "#" inside them.
    const Case cases[] = {
        {"no file", nullptr, {QStringLiteral("chưa được thiết lập"), QStringLiteral("không có tệp kết nối")}},
        {"as installed", "# mẫu\nTAMIVO_DB_ENGINE=\nTAMIVO_DB_SERVER=localhost\nTAMIVO_DB_NAME=\n",
         {QStringLiteral("chưa được thiết lập"), QStringLiteral("TAMIVO_DB_ENGINE")}},
        {"postgres without its database and account",
         "TAMIVO_DB_ENGINE=postgres\nTAMIVO_DB_SERVER=localhost\nTAMIVO_DB_NAME=\n",
         {QStringLiteral("còn thiếu TAMIVO_DB_NAME, TAMIVO_DB_USER")}},
        {"sqlite without its file", "TAMIVO_DB_ENGINE=sqlite\n", {QStringLiteral("còn thiếu TAMIVO_DB_FILE")}},
        {"a line that is no setting", "TAMIVO_DB_ENGINE=sqlite\nTAMIVO_DB_FILE=/srv/a.db\nDB_PASS=x\n",
         {QStringLiteral("dòng 3"), QStringLiteral("DB_PASS=x")}},
        {"a port that is no number", "TAMIVO_DB_ENGINE=postgres\nTAMIVO_DB_SERVER=db\nTAMIVO_DB_NAME=truong\n"
                                     "TAMIVO_DB_USER=u\nTAMIVO_DB_PORT=abc\n",
         {QStringLiteral("TAMIVO_DB_PORT=abc")}},
        {"postgres", "TAMIVO_DB_ENGINE=postgres\n  TAMIVO_DB_SERVER = db.truong.lan \nTAMIVO_DB_PORT=5433\n"
                     "TAMIVO_DB_NAME=truong\nTAMIVO_DB_USER=saoluu\nTAMIVO_DB_PASSWORD=\"mật khẩu#1\"\n",
         {}, core::Engine::Postgres, QStringLiteral("db.truong.lan"), 5433},
        {"sqlite", "TAMIVO_DB_ENGINE=SQLite\nTAMIVO_DB_FILE=/srv/tamivo/truong.db\n", {}, core::Engine::Sqlite,
         QStringLiteral("/srv/tamivo/truong.db")},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new name for each case, so the case without a file cannot find one left by another.
        const QString path = dir.filePath(QStringLiteral("backup-agent-%1.conf").arg(++n));
        if (c.text) {
            // The file is closed when f goes out of scope, which puts the text on disk before it
            // is read below.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.text);
        }
        const auto read = ReadAgentConnection(path);
        if (!c.said.isEmpty()) {
            ASSERT_FALSE(read.ok());
            for (const QString &words : c.said)
                EXPECT_TRUE(read.error().message.contains(words)) << read.error().message.toStdString();
            // Whatever the fault, the message also gives the path, so the reader knows which file
            // to correct.
            EXPECT_TRUE(read.error().message.contains(path));
            continue;
        }
        ASSERT_TRUE(read.ok()) << read.error().message.toStdString();
        EXPECT_EQ(read.value().engine, c.engine);
        if (c.engine == core::Engine::Sqlite) {
            EXPECT_EQ(read.value().sqliteFile, c.where);
        } else {
            EXPECT_EQ(read.value().server, c.where);
            EXPECT_EQ(read.value().port, c.port);
            EXPECT_EQ(read.value().database, QStringLiteral("truong"));
            EXPECT_EQ(read.value().user, QStringLiteral("saoluu"));
            EXPECT_EQ(read.value().password, QStringLiteral("mật khẩu#1"));
        }
    }
}

// The folder the backups go to: made when missing; one the agent cannot write is named with what to do.
TEST(AgentSettings, TheBackupFolderIsMadeOrNamedWithWhatToDo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two levels are missing, so the parent folder has to be made as well.
    const QString missing = dir.filePath(QStringLiteral("sao-luu/tamivo"));
    EXPECT_TRUE(CheckAgentFolder(missing).ok());
    EXPECT_TRUE(QFileInfo(missing).isDir());

    const core::Status empty = CheckAgentFolder(QString());
    ASSERT_FALSE(empty.ok());
    EXPECT_TRUE(empty.error().message.contains(QStringLiteral("TAMIVO_BACKUP_FOLDER")));

    const QString file = dir.filePath(QStringLiteral("a-file"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A folder cannot be made below a plain file, whatever rights the account has, so this fails
    // for an administrator too. The message must name the path that was tried.
    const core::Status notFolder = CheckAgentFolder(file + QStringLiteral("/inside"));
    ASSERT_FALSE(notFolder.ok());
    EXPECT_TRUE(notFolder.error().message.contains(file)) << notFolder.error().message.toStdString();
}

} // namespace
