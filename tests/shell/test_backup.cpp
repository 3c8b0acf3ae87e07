/*
 * Takes real backups of small databases and proves them by restoring them: a snapshot of the
 * tables before the backup is compared with one of the restored copy. BackupTest sets up a
 * database that further connections can reach, an output folder and the restore step; its tests
 * cover writes during the copy, packing, failures, a full disk and stopping. FakePgDump replaces
 * the server's tool by a script that records how it was called, to check where the password and
 * the database name end up. The last tests drive BackupAgent through the request row in the
 * database, from request through claim to answer.
 */
#include <atomic>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <zip.h>

#include "core/config.h"
#include "core/database.h"
#include "core/schema.h"
#include "shell/backup.h"
#include "shell/backupagent.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/testdb.h"

using core::Engine;
using namespace shell;

namespace {

// Shared by the tests of this process; together with the process ID it keeps the generated names
// apart.
std::atomic<int> serial {0};

// Gives names such as "bk_4711_1", used for connections and for databases. The prefix must be
// lower case for a database: the name goes unquoted into CREATE DATABASE, where PostgreSQL folds
// capitals, and is used as it stands when connecting.
QString uniqueName(const char *prefix)
{
    return QStringLiteral("%1_%2_%3").arg(QLatin1String(prefix)).arg(QCoreApplication::applicationPid()).arg(++serial);
}

// Every table with its rows as sorted text, so that two databases compare as wholes.
QMap<QString, QStringList> snapshot(core::Database &db)
{
    // SQLite's internal tables are left out, since they are not the program's data. On PostgreSQL
    // the current schema alone is read, because each test works in its own.
    const QString tablesSql = db.engine() == Engine::Sqlite
        ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")
        : QStringLiteral("SELECT table_name FROM information_schema.tables "
                         "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'");
    QMap<QString, QStringList> out;
    auto tables = db.query(tablesSql);
    EXPECT_TRUE(tables.ok()) << tables.error().message.toStdString();
    if (!tables.ok())
        return out;
    for (const QVariantList &t : tables.value().rows()) {
        // Lower case, so that tests can look a table up by one spelling on both engines.
        const QString table = t.value(0).toString().toLower();
        auto rows = db.query(QStringLiteral("SELECT * FROM ") + table);
        EXPECT_TRUE(rows.ok()) << table.toStdString();
        QStringList lines;
        for (const QVariantList &row : rows.value().rows()) {
            QStringList cells;
            // A marker of its own keeps NULL apart from an empty string, which would otherwise
            // compare as equal.
            for (const QVariant &v : row)
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            lines << cells.join(QLatin1Char('|'));
        }
        // The SELECT gives no order, and a restored table may return its rows in another one.
        lines.sort();
        out.insert(table, lines);
    }
    return out;
}

// A migrated database that a second connection can reach: an SQLite file, or a schema on the test server.
class BackupTest : public ::testing::TestWithParam<Engine>
{
protected:
    // SQLite gets a file in the temporary folder here, because a second connection must be able to
    // open the same data. Both engines then get twenty settings and twenty log lines, which give
    // the copy something to work through in several steps and the comparison something to find.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("out")));
        out = dir.filePath(QStringLiteral("out"));
        if (GetParam() == Engine::Sqlite) {
            core::ConnectionSettings s;
            s.sqliteFile = dir.filePath(QStringLiteral("truong.db"));
            main = std::make_unique<core::Database>(uniqueName("bk"));
            ASSERT_TRUE(main->open(s).ok());
            ASSERT_TRUE(core::applyMigrations(*main).ok());
        } else {
            t = std::make_unique<testing_support::TestDatabase>(Engine::Postgres);
            ASSERT_TRUE(t->ok());
        }
        core::Config config(db(), QString());
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(config.SaveConfigShared(QStringLiteral("khoa%1").arg(i), QStringLiteral("giá trị %1").arg(i)).ok());
            ASSERT_TRUE(db().insert(QStringLiteral("udeGiamSat"), {{QStringLiteral("NoiDung"), QStringLiteral("dòng %1").arg(i)}}).ok());
        }
    }
    // Runs after the test body, when the restored copy's connection is already destroyed;
    // PostgreSQL does not drop a database that still has sessions. On SQLite restoredDb stays
    // empty and the copy goes away with the temporary folder.
    void TearDown() override
    {
        if (!restoredDb.isEmpty()) {
            core::ConnectionSettings s = testing_support::postgresSettings();
            core::Database admin(uniqueName("drop"));
            if (admin.open(s).ok())
                (void)admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + restoredDb);
        }
    }
    // TestDatabase exists on PostgreSQL only, so t being set tells which of the two owns the
    // connection.
    core::Database &db() { return t ? t->db() : *main; }

    // The backup file opened as a database of its own: SQLite opens the copy; PostgreSQL restores it with
    // pg_restore into a fresh database.
    std::unique_ptr<core::Database> restore(const QString &file)
    {
        // On PostgreSQL, call this once per test: restoredDb remembers a single name for TearDown
        // to drop. The returned connection belongs to the caller.
        auto copy = std::make_unique<core::Database>(uniqueName("restored"));
        core::ConnectionSettings s;
        if (GetParam() == Engine::Sqlite) {
            s.sqliteFile = file;
        } else {
            s = testing_support::postgresSettings();
            // Remembered before the database is made, so TearDown also cleans up when a later step
            // fails.
            restoredDb = uniqueName("restored");
            core::Database admin(uniqueName("admin"));
            EXPECT_TRUE(admin.open(s).ok());
            auto made = admin.exec(QStringLiteral("CREATE DATABASE ") + restoredDb);
            EXPECT_TRUE(made.ok()) << made.error().message.toStdString();
            admin.close();
            QProcess run;
            run.start(QStringLiteral("pg_restore"),
                      {QStringLiteral("--host=") + s.server, QStringLiteral("--port=") + QString::number(s.port),
                       QStringLiteral("--username=") + s.user, QStringLiteral("--dbname=") + restoredDb, file});
            EXPECT_TRUE(run.waitForFinished(60000));
            EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
            s.database = restoredDb;
            // The dump carries the tables in the schema of the test that made them, so the copy
            // must look there and not in the default schema.
            s.pgSchema = t->settings().pgSchema;
        }
        EXPECT_TRUE(copy->open(s).ok());
        return copy;
    }
    QStringList outFiles() const
    {
        // Hidden files are listed too, so a part file whose name starts with a dot counts as
        // something left behind.
        return QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Declared first and therefore destroyed last: the connections below are closed before the
    // folder with their files is removed.
    QTemporaryDir dir;
    QString out;
    std::unique_ptr<core::Database> main;
    std::unique_ptr<testing_support::TestDatabase> t;
    QString restoredDb;
};

} // namespace

TEST_P(BackupTest, TakenWhileAnotherConnectionWritesRestoresEveryRow)
{
    // Taken before the other connections write, so it holds exactly the rows that the backup must
    // contain in any case.
    const QMap<QString, QStringList> before = snapshot(db());

    // A second connection writes more rows while the copy runs; on PostgreSQL a third one also holds rows it
    // never commits.
    const core::ConnectionSettings s = db().settings();
    core::Database writer(uniqueName("writer"));
    ASSERT_TRUE(writer.open(s).ok());
    core::Database holder(uniqueName("holder"));
    // SQLite allows one writer at a time, so a transaction held open there would block the writer
    // below; the uncommitted row is tried on PostgreSQL alone.
    if (GetParam() == Engine::Postgres) {
        ASSERT_TRUE(holder.open(s).ok());
        ASSERT_TRUE(holder.begin().ok());
        ASSERT_TRUE(holder.insert(QStringLiteral("udeGiamSat"), {{QStringLiteral("NoiDung"), QStringLiteral("chưa ghi")}}).ok());
    }
    int ticks = 0;
    int written = 0;
    BackupOptions options;
    // Small steps make the copy of an SQLite file return between them, which gives tick its chance
    // to write.
    options.pagesPerStep = 2;
    options.tick = [&] {
        // Writes happen in the first three ticks at most, however long the copy goes on.
        if (++ticks > 3)
            return;
        // One log line and one setting in a single transaction: a consistent backup holds both or
        // neither. If either write fails, the && chain skips the commit and the round is not
        // counted.
        core::Transaction tr(writer);
        const bool ok = writer.insert(QStringLiteral("udeGiamSat"), {{QStringLiteral("NoiDung"), QStringLiteral("ghi thêm")}}).ok()
            && core::Config(writer, QString()).SaveConfigShared(QStringLiteral("ghithem%1").arg(ticks), QStringLiteral("x")).ok()
            && tr.commit().ok();
        written += ok ? 1 : 0;
    };
    auto made = BackupDatabase(db(), out, false, options);
    // The row must stay uncommitted until the backup has ended, so the rollback comes after it and
    // not before.
    if (GetParam() == Engine::Postgres)
        holder.rollback();
    holder.close();
    writer.close();
    if (GetParam() == Engine::Sqlite) {
        // Guards the test itself: without a write during the copy, the comparison below would
        // prove nothing. PostgreSQL is left out, as its dump may end before a tick has written.
        EXPECT_GT(written, 0) << "the copy ran in one step: nothing was written during it";
    }
    ASSERT_TRUE(made.ok()) << made.error().message.toStdString();
    EXPECT_EQ(outFiles(), QStringList {QFileInfo(made.value()).fileName()});

    auto copy = restore(made.value());
    QMap<QString, QStringList> restored = snapshot(*copy);
    // Rows written during the backup come whole or not at all: as many log lines as settings rows.
    QStringList &log = restored[QStringLiteral("udegiamsat")];
    QStringList &config = restored[QStringLiteral("udeconfig")];
    // Takes out the rows added during the copy, up to three in each table. Their numbers must
    // agree; a difference would mean that half a transaction was copied. What remains must equal
    // the earlier snapshot.
    const qsizetype extraLog = log.removeIf([](const QString &l) { return l.contains(QStringLiteral("ghi thêm")); });
    const qsizetype extraConfig = config.removeIf([](const QString &l) { return l.contains(QStringLiteral("ghithem")); });
    EXPECT_EQ(extraLog, extraConfig);
    EXPECT_FALSE(log.join(QString()).contains(QStringLiteral("chưa ghi")));
    // The ID of a log line taken by the rolled-back or later writes differs; compare the rest whole.
    EXPECT_EQ(restored.keys(), before.keys());
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_EQ(restored.value(it.key()), it.value()) << it.key().toStdString();
}

TEST_P(BackupTest, PackedBackupHoldsOneEntryThatRestores)
{
    // A fixed time makes the file name predictable: it ends in "_05.03.2024_07.08.09", with day,
    // month and hour padded to two digits.
    const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9));
    BackupOptions options;
    options.when = when;
    auto made = BackupDatabase(db(), out, true, options);
    ASSERT_TRUE(made.ok()) << made.error().message.toStdString();
    const QString stem = BackupStem(BackupDatabaseName(db().settings()), when);
    EXPECT_EQ(made.value(), QDir(out).filePath(stem + QStringLiteral(".zip")));
    // The .bak that was packed must be gone; the zip is the one file in the folder.
    EXPECT_EQ(outFiles(), QStringList {stem + QStringLiteral(".zip")});

    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(made.value()).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(zip_get_num_entries(archive, 0), 1);
    // The entry keeps the name of the plain backup, with .bak in place of .zip.
    EXPECT_EQ(QString::fromUtf8(zip_get_name(archive, 0, 0)), stem + QStringLiteral(".bak"));
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(archive, 0, 0, &st), 0);
    // The size comes from the archive's own record, and the read below must deliver exactly that
    // many bytes.
    QByteArray bytes(qsizetype(st.size), '\0');
    zip_file_t *entry = zip_fopen_index(archive, 0, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(zip_fread(entry, bytes.data(), st.size), zip_int64_t(st.size));
    zip_fclose(entry);
    zip_close(archive);

    // Written beside the output folder, not into it, and then restored like a plain backup.
    const QString extracted = dir.filePath(QStringLiteral("entry.bak"));
    QFile file(extracted);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    auto copy = restore(extracted);
    EXPECT_EQ(snapshot(*copy), snapshot(db()));
}

TEST_P(BackupTest, SameSecondReplacesTheOlderFile)
{
    BackupOptions options;
    // The time in the name goes down to the second, so two backups with this one value ask for the
    // same file.
    options.when = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58));
    ASSERT_TRUE(BackupDatabase(db(), out, false, options).ok());
    // Saved between the two backups, so finding it in the restored copy proves that the second
    // file replaced the first.
    ASSERT_TRUE(core::Config(db(), QString()).SaveConfigShared(QStringLiteral("moi"), QStringLiteral("1")).ok());
    // The slash at the end of the folder must not change the resulting path.
    auto made = BackupDatabase(db(), out + QLatin1Char('/'), false, options);
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(outFiles().size(), 1);
    auto copy = restore(made.value());
    EXPECT_EQ(core::Config(*copy, QString()).GetConfigShared(QStringLiteral("moi"), QString()).value(), QStringLiteral("1"));
}

TEST_P(BackupTest, FailuresLeaveNoFileAndSayWhy)
{
    struct Case
    {
        const char *name;
        QString folder;
        QString program;
        const char *says;
    };
    QFile plain(dir.filePath(QStringLiteral("tep")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    std::vector<Case> cases {
        {"missing folder", dir.filePath(QStringLiteral("khong-co")), QStringLiteral("pg_dump"), "Không tìm thấy thư mục"},
        {"file as folder", plain.fileName(), QStringLiteral("pg_dump"), "Không tìm thấy thư mục"},
        {"unwritable folder", QStringLiteral("/proc"), QStringLiteral("pg_dump"), "Không ghi được vào thư mục"},
        {"empty folder", QString(), QStringLiteral("pg_dump"), "Phải chọn đường dẫn"},
    };
    // Here the folder is good and the program is the fault: nothing exists at that path. SQLite
    // does not start a program, so the case is added for PostgreSQL alone.
    if (GetParam() == Engine::Postgres)
        cases.push_back({"no pg_dump", out, dir.filePath(QStringLiteral("pg_dump")), "Không chạy được"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Packed and plain must fail with the same words and leave the output folder empty.
        for (bool pack : {false, true}) {
            BackupOptions options;
            options.pgDumpProgram = c.program;
            auto made = BackupDatabase(db(), c.folder, pack, options);
            ASSERT_FALSE(made.ok());
            EXPECT_TRUE(made.error().message.contains(QString::fromUtf8(c.says))) << made.error().message.toStdString();
            EXPECT_TRUE(outFiles().isEmpty());
        }
    }
}

// A backup that fills the disk says so in Vietnamese, leaves no part of a file behind, and the next one works.
TEST_P(BackupTest, AFullDiskIsToldAndLeavesNothing)
{
    // The limit below is set inside the test, while pg_dump is a process of its own that does the
    // writing on PostgreSQL.
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "pg_dump writes the file itself";
    // Room for nothing, for the copy's first pages, for a part of the copy; packed or not.
    struct Case
    {
        // Bytes a file may grow to while the limit is in force.
        rlim_t room;
        bool pack;
        const char *says;
    };
    const Case cases[] {
        {1, false, "Ổ đĩa nơi ghi bản sao lưu đã đầy"},
        {4096, false, "Ổ đĩa nơi ghi bản sao lưu đã đầy"},
        {64 * 1024, false, "Ổ đĩa nơi ghi bản sao lưu đã đầy"},
        {4096, true, "Ổ đĩa nơi ghi bản sao lưu đã đầy"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.room << (c.pack ? " packed" : ""));
        {
            // The limit lasts as long as this object. The block ends it before the folder is
            // examined and the next case begins.
            const testing_support::FileSizeLimit full(c.room);
            auto made = BackupDatabase(db(), out, c.pack, BackupOptions {});
            ASSERT_FALSE(made.ok());
            EXPECT_EQ(made.error().kind, core::ErrorKind::DiskFull);
            EXPECT_TRUE(made.error().message.startsWith(QString::fromUtf8(c.says))) << made.error().message.toStdString();
        }
        EXPECT_TRUE(outFiles().isEmpty()) << outFiles().join(QLatin1Char(' ')).toStdString();
    }
    // A copy whose packing meets the full disk leaves nothing either.
    {
        // A plain backup made outside the output folder, only to learn how large an unpacked copy
        // is.
        auto copy = BackupDatabase(db(), dir.path(), false, BackupOptions {});
        ASSERT_TRUE(copy.ok());
        const qint64 size = QFileInfo(copy.value()).size();
        {
            // The unpacked copy fits with 1024 bytes to spare, so a failure can only come later,
            // while packing. Packing may just as well succeed, because the zip is usually smaller
            // than the copy; both results are accepted.
            const testing_support::FileSizeLimit full(rlim_t(size + 1024));
            auto made = BackupDatabase(db(), out, true, BackupOptions {});
            if (!made.ok()) {
                EXPECT_EQ(made.error().kind, core::ErrorKind::DiskFull);
                EXPECT_TRUE(made.error().message.startsWith(QString::fromUtf8("Không nén được bản sao lưu")))
                    << made.error().message.toStdString();
            }
        }
        const QStringList left = outFiles();
        // Either nothing is left or one finished zip. A .bak or a name starting with a dot would
        // be a part that was not cleared away. The zip is then removed.
        EXPECT_LE(left.size(), 1) << left.join(QLatin1Char(' ')).toStdString();
        for (const QString &f : left) {
            EXPECT_TRUE(f.endsWith(QStringLiteral(".zip")) && !f.startsWith(QLatin1Char('.'))) << f.toStdString();
            QFile::remove(QDir(out).filePath(f));
        }
    }
    // With the limit gone the same database backs up again, so a failed run leaves nothing that
    // blocks the next.
    EXPECT_TRUE(BackupDatabase(db(), out, false, BackupOptions {}).ok());
}

// A backup stopped while it runs ("Hủy" of its progress box) says so and leaves no file, packed or not.
TEST_P(BackupTest, AStoppedBackupLeavesNothing)
{
    // The server's tool as a slow one, writing its file and then taking its time.
    const QString slow = dir.filePath(QStringLiteral("pg_dump_slow"));
    {
        QFile f(slow);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script finds the path after "--file=", writes a first part there and then waits.
        // With exec the sleep takes the place of the shell, so ending the started process ends the
        // sleep as well and no child is left running.
        f.write("#!/bin/sh\n"
                "for a in \"$@\"; do case \"$a\" in --file=*) echo part > \"${a#--file=}\";; esac; done\n"
                "exec sleep 60\n");
        // The file has to be closed before it is run: this writes out the text, and Linux does not
        // execute a file that is still open for writing.
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    for (bool pack : {false, true}) {
        SCOPED_TRACE(pack ? "packed" : "plain");
        int ticks = 0;
        BackupOptions options;
        // One page per step gives the SQLite copy enough steps to reach the second tick; the slow
        // script does the same for PostgreSQL.
        options.pagesPerStep = 1;
        options.pgDumpProgram = slow;
        options.tick = [&] { ++ticks; };
        // Asks for the stop from the second tick on. The count must then be exactly 2: a third
        // tick would mean that the work went on after the request.
        options.stopped = [&] { return ticks >= 2; };
        auto made = BackupDatabase(db(), out, pack, options);
        ASSERT_FALSE(made.ok());
        EXPECT_EQ(made.error().message, backupStoppedMessage());
        EXPECT_EQ(ticks, 2);
        EXPECT_TRUE(outFiles().isEmpty()) << outFiles().join(QLatin1Char(' ')).toStdString();
    }
}

// A dump the server's tool refuses (a database whose name or password the tool cannot take, a server that goes)
// is told in Vietnamese, its own words kept in the log and the detail, and nothing is left in the folder.
TEST_P(BackupTest, ARefusedServerDumpIsToldInVietnameseAndLeavesNothing)
{
    if (GetParam() != Engine::Postgres)
        GTEST_SKIP() << "an SQLite file is copied by the program itself";
    const QString refusing = dir.filePath(QStringLiteral("pg_dump_refusing"));
    {
        QFile f(refusing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Leaves a part file like a dump that breaks off, writes an error to the error output and
        // ends with code 1. The cleaning up and the wording can thus be tested without a server
        // that refuses.
        f.write("#!/bin/sh\n"
                "for a in \"$@\"; do case \"$a\" in --file=*) echo part > \"${a#--file=}\";; esac; done\n"
                "echo 'pg_dump: error: connection to server failed: FATAL:  database \"ab\" does not exist' >&2\n"
                "exit 1\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString vietnamese = QString::fromUtf8("Máy chủ dữ liệu không cho sao lưu cơ sở dữ liệu này");
    for (bool pack : {false, true}) {
        SCOPED_TRACE(pack ? "packed" : "plain");
        BackupOptions options;
        options.pgDumpProgram = refusing;
        auto made = BackupDatabase(db(), out, pack, options);
        ASSERT_FALSE(made.ok());
        EXPECT_TRUE(made.error().message.startsWith(vietnamese)) << made.error().message.toStdString();
        // The tool's English words belong in detail and must not reach the message shown to the
        // user.
        EXPECT_FALSE(made.error().message.contains(QStringLiteral("does not exist")));
        EXPECT_TRUE(made.error().detail.contains(QStringLiteral("does not exist")));
        EXPECT_TRUE(outFiles().isEmpty()) << outFiles().join(QLatin1Char(' ')).toStdString();
    }
    // The real tool, given a database name and a password with a line break in them.
    for (const char *field : {"database", "password"}) {
        SCOPED_TRACE(field);
        // A copy of the settings; the conditional below picks one of its two fields and appends a
        // line break and "x" to it, leaving the other as it was.
        core::ConnectionSettings s = db().settings();
        (QLatin1String(field) == QLatin1String("database") ? s.database : s.password) += QStringLiteral("\nx");
        const core::Status dumped = PgDump(s, QDir(out).filePath(QStringLiteral("x.bak")));
        ASSERT_FALSE(dumped.ok());
        EXPECT_TRUE(dumped.error().message.startsWith(vietnamese)) << dumped.error().message.toStdString();
        // PgDump is called directly here, without the folder handling of BackupDatabase, so the
        // test removes the file itself in case there is one.
        QFile::remove(QDir(out).filePath(QStringLiteral("x.bak")));
    }
}

// Runs the BackupTest cases once per engine; the TEST cases below are not repeated, as they do not
// depend on it.
INSTANTIATE_TEST_SUITE_P(Engines, BackupTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

TEST(BackupNames, StemIsTheDatabaseAndTheTime)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(17, 8, 9));
    core::ConnectionSettings lite;
    // Only the last extension is dropped, so the dot inside "truong.abc" must survive.
    lite.sqliteFile = QStringLiteral("/srv/data/truong.abc.db");
    core::ConnectionSettings pg;
    pg.engine = Engine::Postgres;
    pg.database = QStringLiteral("tamivo");
    EXPECT_EQ(BackupStem(BackupDatabaseName(lite), when), QStringLiteral("truong.abc_05.03.2024_17.08.09"));
    EXPECT_EQ(BackupStem(BackupDatabaseName(pg), when), QStringLiteral("tamivo_05.03.2024_17.08.09"));

    // A database name can never lead the backup out of the chosen folder.
    const std::pair<const char *, const char *> names[] {{"../../etc/cron.d/x", "____etc_cron.d_x"},
                                                         {"..", "_"},
                                                         {"a\\..\\b", "a___b"},
                                                         {"/abs", "_abs"},
                                                         {"tamivo.2024", "tamivo.2024"}};
    const QDir folder(QStringLiteral("/srv/backup"));
    for (const auto &[database, expected] : names) {
        pg.database = QString::fromUtf8(database);
        const QString name = BackupDatabaseName(pg);
        EXPECT_EQ(name, QString::fromUtf8(expected)) << database;
        // cleanPath resolves any ".." in the joined path, so a name that climbed out would show up
        // as another parent folder. In "../../etc/cron.d/x" each ".." and each slash becomes one
        // underscore, which gives "____etc_cron.d_x"; the single dot of "cron.d" is harmless and
        // stays.
        const QString path = QDir::cleanPath(folder.filePath(BackupStem(name, when) + QStringLiteral(".bak")));
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder.absolutePath()) << database;
    }
}

namespace {

// A stand-in pg_dump that records what it was given: its arguments, environment and password file.
class FakePgDump
{
public:
    FakePgDump()
    {
        EXPECT_TRUE(dir.isValid());
        script = dir.filePath(QStringLiteral("pg_dump"));
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Each recording goes into a file beside the script, since $0 is the path it was started
        // by: one argument per line, the environment, and the mode and text of the password file.
        // The password file must be read during the run, because it is removed afterwards. Finally
        // a dump file is written, as a successful pg_dump would do.
        f.write("#!/bin/sh\n"
                "printf '%s\\n' \"$@\" > \"$0.args\"\n"
                "env > \"$0.env\"\n"
                "stat -c %a \"$PGPASSFILE\" > \"$0.mode\"\n"
                "cat \"$PGPASSFILE\" > \"$0.pass\"\n"
                "for a in \"$@\"; do case \"$a\" in --file=*) echo dump > \"${a#--file=}\";; esac; done\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Runs the real PgDump with the script as its program. The recordings are overwritten by each
    // run, so read them before the next one or use a new object.
    core::Status run(const core::ConnectionSettings &s)
    {
        BackupOptions options;
        options.pgDumpProgram = script;
        return PgDump(s, dir.filePath(QStringLiteral("x.bak")), options);
    }
    // An empty string also stands for a recording that does not exist.
    QString read(const char *ext) const
    {
        QFile r(script + QLatin1String(ext));
        return r.open(QIODevice::ReadOnly) ? QString::fromUtf8(r.readAll()) : QString();
    }
    // The connection pg_dump makes of its --dbname, read by libpq's own parser as pg_dump reads it: keyword to
    // value, with only the keywords given.
    QMap<QString, QString> connection() const
    {
        // Takes the text between "--dbname=" and the end of that line, so a database name with a
        // line break cannot be checked this way.
        const QString dbname = read(".args").section(QStringLiteral("--dbname="), 1).section(QLatin1Char('\n'), 0, 0);
        QMap<QString, QString> out;
        char *error = nullptr;
        // Returns an array owned by libpq, or null with a message in error. Both have to be given
        // back through libpq's own functions.
        PQconninfoOption *options = PQconninfoParse(dbname.toUtf8().constData(), &error);
        EXPECT_NE(options, nullptr) << (error ? error : "");
        PQfreemem(error);
        // The array ends at an entry without a keyword. Options that the string does not set have
        // a null val and are left out, so the map shows exactly what was passed.
        for (PQconninfoOption *o = options; o && o->keyword; ++o)
            if (o->val)
                out.insert(QString::fromUtf8(o->keyword), QString::fromUtf8(o->val));
        PQconninfoFree(options);
        return out;
    }

    QTemporaryDir dir;
    QString script;
};

core::ConnectionSettings serverSettings()
{
    core::ConnectionSettings s;
    s.engine = Engine::Postgres;
    s.server = QStringLiteral("db.truong.vn");
    s.port = 5433;
    s.database = QStringLiteral("tamivo");
    s.user = QStringLiteral("ketoan");
    // Holds a colon and a backslash on purpose: both have a meaning in a password file and must be
    // escaped there.
    s.password = QStringLiteral("mật:khẩu\\1");
    return s;
}

} // namespace

TEST(BackupPgDump, PasswordOnlyInAPrivatePasswordFile)
{
    FakePgDump dump;
    // Set in the test's own environment, which a child process would inherit; PgDump has to keep
    // it from the tool. It is unset before the first ASSERT, so a failure cannot carry it into
    // later tests.
    qputenv("PGPASSWORD", "la-bi-mat");
    const core::Status st = dump.run(serverSettings());
    qunsetenv("PGPASSWORD");
    ASSERT_TRUE(st.ok()) << st.error().message.toStdString();

    const QString args = dump.read(".args");
    EXPECT_TRUE(args.contains(QStringLiteral("--format=custom")));
    const QMap<QString, QString> expected {{QStringLiteral("host"), QStringLiteral("db.truong.vn")},
                                           {QStringLiteral("port"), QStringLiteral("5433")},
                                           {QStringLiteral("user"), QStringLiteral("ketoan")},
                                           {QStringLiteral("dbname"), QStringLiteral("tamivo")}};
    // The whole map is compared, so an extra keyword such as a password would fail as well.
    EXPECT_EQ(dump.connection(), expected);
    EXPECT_FALSE(args.contains(QStringLiteral("mật")));
    EXPECT_FALSE(dump.read(".env").contains(QStringLiteral("la-bi-mat")));
    EXPECT_FALSE(dump.read(".env").contains(QStringLiteral("mật")));
    // Readable and writable by the owner alone; libpq ignores a password file that the group or
    // others can read.
    EXPECT_EQ(dump.read(".mode").trimmed(), QStringLiteral("600"));
    // The password is for this server, port, database and account alone.
    EXPECT_EQ(dump.read(".pass"), QStringLiteral("db.truong.vn:5433:tamivo:ketoan:mật\\:khẩu\\\\1\n"));
    // The password file is gone once the dump ends.
    const QString passPath = dump.read(".env").section(QStringLiteral("PGPASSFILE="), 1).section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(passPath.isEmpty());
    EXPECT_FALSE(QFile::exists(passPath));
}

// A database name written as a connection string stays a name: pg_dump goes to the configured server, and the
// password file names that database.
TEST(BackupPgDump, DatabaseNameCannotLeadToAnotherServer)
{
    struct Case
    {
        const char *database;
        const char *passDatabase;   // as the password file writes it
    };
    const Case cases[] {
        {"host=evil.example dbname=tamivo", "host=evil.example dbname=tamivo"},
        {"tamivo host=evil.example port=1", "tamivo host=evil.example port=1"},
        {"tamivo' host='evil.example", "tamivo' host='evil.example"},
        {"a\\' hostaddr=10.0.0.1 x='", "a\\\\' hostaddr=10.0.0.1 x='"},
        {"postgresql://evil.example/tamivo", "postgresql\\://evil.example/tamivo"},
        {"trường:2024", "trường\\:2024"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.database);
        FakePgDump dump;
        core::ConnectionSettings s = serverSettings();
        s.database = QString::fromUtf8(c.database);
        ASSERT_TRUE(dump.run(s).ok());
        const QMap<QString, QString> connection = dump.connection();
        EXPECT_EQ(connection.value(QStringLiteral("dbname")), s.database);
        EXPECT_EQ(connection.value(QStringLiteral("host")), QStringLiteral("db.truong.vn"));
        EXPECT_EQ(connection.value(QStringLiteral("port")), QStringLiteral("5433"));
        // Four keywords and no more: a hostaddr taken from the name would send the dump elsewhere
        // even with the right host. The map returns its keys sorted.
        EXPECT_EQ(connection.keys(), (QStringList {QStringLiteral("dbname"), QStringLiteral("host"),
                                                   QStringLiteral("port"), QStringLiteral("user")}));
        EXPECT_EQ(dump.read(".pass"), QStringLiteral("db.truong.vn:5433:%1:ketoan:mật\\:khẩu\\\\1\n")
                                          .arg(QString::fromUtf8(c.passDatabase)));
    }
}

// A server reached through a socket folder: libpq looks the password up under the folder's path, or under
// "localhost" for the default folder.
TEST(BackupPgDump, PasswordForASocketFolderServer)
{
    FakePgDump dump;
    core::ConnectionSettings s = serverSettings();
    s.server = QStringLiteral("/var/run/postgresql");
    ASSERT_TRUE(dump.run(s).ok());
    EXPECT_EQ(dump.connection().value(QStringLiteral("host")), s.server);
    // The file holds one line for each name that libpq may look up, otherwise alike; the
    // connection itself still gets the folder as its host.
    EXPECT_EQ(dump.read(".pass"), QStringLiteral("/var/run/postgresql:5433:tamivo:ketoan:mật\\:khẩu\\\\1\n"
                                                 "localhost:5433:tamivo:ketoan:mật\\:khẩu\\\\1\n"));
}

// Two agents on their own connections: the waiting request is claimed once.
class BackupAgentTest : public ::testing::TestWithParam<Engine>
{
};

TEST_P(BackupAgentTest, OneRequestIsClaimedOnceAndAnswered)
{
    testing_support::TestDatabase t(GetParam());
    ASSERT_TRUE(t.ok());
    core::ConnectionSettings s = t.settings();
    QTemporaryDir dir;
    core::Database second(uniqueName("agent2"));
    core::Database &first = t.db();
    // The SQLite test database is in memory and cannot be reached from another connection, so
    // there both agents share the first one and second stays closed.
    if (GetParam() == Engine::Postgres) {
        ASSERT_TRUE(second.open(s).ok());
    }

    BackupAgent a(first, dir.path());
    BackupAgent b(GetParam() == Engine::Postgres ? second : first, dir.path());
    ASSERT_TRUE(a.announce().ok());
    auto state = ReadBackupRequest(first);
    ASSERT_TRUE(state.ok());
    EXPECT_TRUE(state.value().accepting);
    // The text shown while no backup has been made yet; it must match the code's spelling exactly.
    EXPECT_EQ(state.value().last, QStringLiteral("Chưa xác đinh"));

    // Nothing waiting: nothing claimed.
    EXPECT_FALSE(b.claim().value());
    ASSERT_TRUE(RequestServerBackup(first, QStringLiteral("THUNGAN")).ok());
    QString caption;
    // The name of whoever asked is kept as the caption of the request row, next to its value.
    ASSERT_TRUE(core::Config(first, QString()).GetConfig(backuprows::kRequest, QString(), false, &caption).ok());
    EXPECT_EQ(caption, QStringLiteral("THUNGAN"));
    EXPECT_TRUE(a.claim().value());
    // The claim of a has already changed the request, so b finds nothing waiting. This is what
    // keeps two agents from making the same backup.
    EXPECT_FALSE(b.claim().value());
    EXPECT_TRUE(ReadBackupRequest(first).value().running());

    // A full round: a new request is backed up and answered "2" with the time of the backup.
    ASSERT_TRUE(RequestServerBackup(first, QStringLiteral("THUNGAN")).ok());
    auto ran = b.runOnce();
    ASSERT_TRUE(ran.ok());
    if (GetParam() == Engine::Sqlite) {
        // An in-memory database has no file to name the copy after, yet it still backs up.
        EXPECT_TRUE(ran.value()) << b.lastError().toStdString();
    }
    state = ReadBackupRequest(first);
    // Both outcomes are accepted on PostgreSQL, but the answer must agree with the result: "2" for
    // a backup made, "0" for one that failed.
    EXPECT_EQ(state.value().request, ran.value() ? QStringLiteral("2") : QStringLiteral("0"));
    EXPECT_FALSE(a.runOnce().value());   // nothing waits any more

    // A failed backup answers "0".
    BackupAgent broken(first, dir.filePath(QStringLiteral("khong-co")));
    ASSERT_TRUE(RequestServerBackup(first, QStringLiteral("THUNGAN")).ok());
    EXPECT_FALSE(broken.runOnce().value());
    EXPECT_FALSE(broken.lastError().isEmpty());
    EXPECT_EQ(ReadBackupRequest(first).value().request, QStringLiteral("0"));
}

TEST_P(BackupAgentTest, AClaimLeftByAnInterruptedRoundIsResetAfterTheTimeLimit)
{
    testing_support::TestDatabase t(GetParam());
    ASSERT_TRUE(t.ok());
    QTemporaryDir dir;
    core::Config config(t.db(), QString());
    BackupAgent first(t.db(), dir.path());
    ASSERT_TRUE(RequestServerBackup(t.db(), QStringLiteral("THUNGAN")).ok());
    ASSERT_TRUE(first.claim().value()); // and then the round is killed

    struct Case
    {
        const char *name;
        QString claimedAt; // null: no claim time at all
        // The value of the request after the next round: "3" when the claim still counts, "0" when
        // it was reset.
        const char *after;
    } cases[] = {
        {"claimed just now", QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")), "3"},
        {"claimed within the limit",
         QDateTime::currentDateTimeUtc().addSecs(-BackupAgent::kStaleClaimSeconds + 60)
             .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")),
         "3"},
        {"claimed past the limit",
         QDateTime::currentDateTimeUtc().addSecs(-BackupAgent::kStaleClaimSeconds - 60)
             .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")),
         "0"},
        {"no claim time", QString(), "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the row back to claimed, since a case before may have reset it to "0".
        ASSERT_TRUE(config.SaveConfigShared(backuprows::kRequest, QStringLiteral("3")).ok());
        // A null time means that the row itself is removed, which is not the same as a row with an
        // empty value. A claim without a time counts as stale, or it would block requests for
        // good.
        if (c.claimedAt.isNull())
            ASSERT_TRUE(t.db().exec(QStringLiteral("DELETE FROM udeConfig WHERE VarName = :k"),
                                    {{QStringLiteral(":k"), backuprows::kClaimed}}).ok());
        else
            ASSERT_TRUE(config.SaveConfigShared(backuprows::kClaimed, c.claimedAt).ok());
        BackupAgent next(t.db(), dir.path());
        auto ran = next.runOnce();
        ASSERT_TRUE(ran.ok()) << ran.error().message.toStdString();
        // Resetting a stale claim is not a backup: the round reports false in all four cases, and
        // the user has to ask again.
        EXPECT_FALSE(ran.value());
        EXPECT_EQ(ReadBackupRequest(t.db()).value().request, QString::fromLatin1(c.after));
    }
    // Once reset, a new request is taken again.
    ASSERT_TRUE(RequestServerBackup(t.db(), QStringLiteral("THUNGAN")).ok());
    EXPECT_TRUE(first.claim().value());
}

TEST(BackupRequestState, RunningOnlyWhenTheRequestReadsAsThree)
{
    // The value is compared as a number, so " 3" and "3.0" count as three, while an empty text or
    // the word "ba" does not.
    const std::pair<const char *, bool> cases[] {{"3", true}, {" 3", true}, {"3.0", true}, {"1", false},
                                                 {"", false}, {"ba", false}, {"2", false}};
    for (const auto &[text, running] : cases) {
        BackupRequestState st;
        st.request = QString::fromUtf8(text);
        EXPECT_EQ(st.running(), running) << text;
    }
}

// The agent's tests are also run once per engine, with the engine's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, BackupAgentTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
