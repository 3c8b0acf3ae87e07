#include "shell/backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryFile>

#include <sqlite3.h>
#include <zip.h>

#include "core/clock.h"
#include "core/database.h"
#include "core/programlog.h"

namespace shell {

namespace {

core::Error failure(const QString &message)
{
    return core::Error {-1, message};
}

// A failure whose words come from another program or library: the user reads the sentence, the words go to the
// program's log and the detail.
core::Error loggedFailure(const QString &message, const QString &why, core::ErrorKind kind = core::ErrorKind::Other)
{
    core::logLine(QStringLiteral("backup"), why);
    return core::Error {-1, message + QStringLiteral(" Chi tiết đã ghi vào nhật ký của chương trình (%1).")
                                          .arg(core::programLogPath()),
                        kind, why};
}

// What SQLite may leave beside a copy it could not finish: its journal.
void removeCopy(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// A copy that SQLite could not write: what the user reads for its code; SQLite's own words go to the program's log.
core::Error copyFailure(sqlite3 *dest, int rc, const QString &target)
{
    const QString why = dest ? QString::fromUtf8(sqlite3_errmsg(dest)) : QStringLiteral("sqlite3_open");
    core::logLine(QStringLiteral("backup"), target + QStringLiteral(": ") + why);
    switch (rc & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
        return core::Error {rc,
                            QStringLiteral("Ổ đĩa nơi ghi bản sao lưu đã đầy hoặc không ghi được, nên chưa sao lưu được. "
                                           "Xin giải phóng chỗ trống (hoặc chọn thư mục khác) rồi sao lưu lại."),
                            core::ErrorKind::DiskFull, why};
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return core::Error {rc, QStringLiteral("Không ghi được tệp sao lưu vào thư mục đã chọn. Xin chọn thư mục khác."),
                            core::ErrorKind::Other, why};
    default:
        return core::Error {rc,
                            QStringLiteral("Không sao lưu được (mã %1). Chi tiết đã ghi vào nhật ký của chương trình.")
                                .arg(rc),
                            core::ErrorKind::Other, why};
    }
}

// A file in folder under a name of its own; kept (not removed) when the object goes, so that the caller decides.
core::Result<QString> reserveTemporary(const QString &folder, const QString &stem)
{
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral(".%1.XXXXXX.tmp").arg(stem)));
    file.setAutoRemove(false);
    if (!file.open())
    {
        core::logLine(QStringLiteral("backup"), folder + QStringLiteral(": ") + file.errorString());
        return failure(QStringLiteral("Không ghi được vào thư mục %1: ổ đĩa đầy hoặc không có quyền ghi.").arg(folder));
    }
    return file.fileName();
}

core::Status copySqlite(core::Database &db, const QString &target, const BackupOptions &options)
{
    const QVariant handle = QSqlDatabase::database(db.connectionName(), false).driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return failure(QStringLiteral("Không có kết nối SQLite"));
    sqlite3 *source = *static_cast<sqlite3 *const *>(handle.constData());
    if (!source)
        return failure(QStringLiteral("Không có kết nối SQLite"));

    sqlite3 *dest = nullptr;
    if (const int opened = sqlite3_open_v2(QFile::encodeName(target).constData(), &dest, SQLITE_OPEN_READWRITE, nullptr);
        opened != SQLITE_OK) {
        const core::Error e = copyFailure(dest, opened, target);
        sqlite3_close(dest);
        return e;
    }
    // The copy is a new file no one reads until it is complete: it needs no journal, which a full disk would leave.
    sqlite3_exec(dest, "PRAGMA journal_mode = OFF", nullptr, nullptr, nullptr);
    sqlite3_backup *copy = sqlite3_backup_init(dest, "main", source, "main");
    if (!copy) {
        const core::Error e = copyFailure(dest, sqlite3_errcode(dest), target);
        sqlite3_close(dest);
        return e;
    }
    // Step by step so that the caller can show progress. A write through another connection restarts the copy;
    // after a few restarts the rest is copied in one step, which holds the read lock to the end.
    int restarts = 0;
    int lastRemaining = -1;
    int rc = SQLITE_OK;
    while (true) {
        rc = sqlite3_backup_step(copy, restarts > 3 ? -1 : qMax(1, options.pagesPerStep));
        if (rc == SQLITE_DONE)
            break;
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            sqlite3_sleep(20);
        } else if (rc != SQLITE_OK) {
            break;
        }
        const int remaining = sqlite3_backup_remaining(copy);
        if (lastRemaining >= 0 && remaining > lastRemaining)
            ++restarts;
        lastRemaining = remaining;
        if (options.tick)
            options.tick();
        if (options.stopped && options.stopped()) {
            sqlite3_backup_finish(copy);
            sqlite3_close(dest);
            return failure(backupStoppedMessage());
        }
    }
    const int finished = sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE || finished != SQLITE_OK) {
        const core::Error e = copyFailure(dest, rc != SQLITE_DONE ? rc : finished, target);
        sqlite3_close(dest);
        return e;
    }
    sqlite3_close(dest);
    return {};
}

// A field of a libpq password file; ':' and '\' are escaped.
QString passFileField(QString value)
{
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char(':'), QStringLiteral("\\:"));
    return value;
}

// A value of a libpq connection string, quoted: whatever it holds ('=', blanks, quotes) stays one value.
QString conninfoValue(QString value)
{
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// What pg_dump connects to, as one connection string.
QString dumpConninfo(const core::ConnectionSettings &s)
{
    QStringList parts;
    if (!s.server.isEmpty())
        parts << QStringLiteral("host=") + conninfoValue(s.server);
    parts << QStringLiteral("port=") + conninfoValue(QString::number(s.port));
    if (!s.user.isEmpty())
        parts << QStringLiteral("user=") + conninfoValue(s.user);
    parts << QStringLiteral("dbname=") + conninfoValue(s.database);
    return parts.join(QLatin1Char(' '));
}

// The password file's lines: the password for this one server, port, database and account.
QString passwordFileFor(const core::ConnectionSettings &s)
{
    if (s.password.isEmpty())
        return {};
    // libpq matches a socket folder by its path, and the default one, like no host at all, as "localhost".
    QStringList hosts;
    if (!s.server.isEmpty())
        hosts << s.server;
    if (s.server.isEmpty() || s.server.startsWith(QLatin1Char('/')))
        hosts << QStringLiteral("localhost");
    QString lines;
    for (const QString &host : hosts)
        lines += QStringList {passFileField(host), QString::number(s.port), passFileField(s.database),
                              passFileField(s.user), passFileField(s.password)}
                     .join(QLatin1Char(':'))
            + QLatin1Char('\n');
    return lines;
}

} // namespace

namespace {
const QString kDumpRefused = QStringLiteral("Máy chủ dữ liệu không cho sao lưu cơ sở dữ liệu này (tên cơ sở dữ liệu, tên "
                                            "đăng nhập hoặc mật khẩu không dùng được để sao lưu, hoặc máy chủ không trả "
                                            "lời), nên chưa sao lưu được.");
} // namespace

core::Status PgDump(const core::ConnectionSettings &s, const QString &target, const BackupOptions &options)
{
    // A line break cannot stand in the password file's line nor reach the server as a name.
    for (const QString *field : {&s.server, &s.database, &s.user, &s.password})
        if (field->contains(QLatin1Char('\n')) || field->contains(QLatin1Char('\r')))
            return loggedFailure(kDumpRefused, QStringLiteral("pg_dump not run: a line break in the connection settings"));
    // The password reaches pg_dump through a password file readable by this user alone, never as an argument; it
    // holds the password for this one server, port, database and account.
    QTemporaryFile passFile(QDir::temp().filePath(QStringLiteral("tamivo-pgpass.XXXXXX")));
    if (!passFile.open())
        return loggedFailure(QStringLiteral("Không tạo được tệp tạm để sao lưu, nên chưa sao lưu được."),
                             QDir::tempPath() + QStringLiteral(": ") + passFile.errorString());
    passFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    passFile.write(passwordFileFor(s).toUtf8());
    passFile.flush();

    // The server, port, account and database go as one connection string with each value quoted, so that a
    // database name written as a connection string ("host=… dbname=…") is only a name and cannot lead pg_dump
    // (and the password) to another server.
    QStringList args {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                      QStringLiteral("--file=") + target};
    if (!s.pgSchema.isEmpty())
        args << QStringLiteral("--schema=") + s.pgSchema;
    args << QStringLiteral("--dbname=") + dumpConninfo(s);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSWORD"));
    env.insert(QStringLiteral("PGPASSFILE"), passFile.fileName());
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("15"));

    QProcess dump;
    dump.setProcessEnvironment(env);
    dump.setProcessChannelMode(QProcess::SeparateChannels);
    dump.start(options.pgDumpProgram, args);
    if (!dump.waitForStarted(10000))
        return loggedFailure(QStringLiteral("Không chạy được chương trình sao lưu của máy chủ (%1), nên chưa sao lưu "
                                            "được. Xin báo người quản trị cài đặt lại chương trình.")
                                 .arg(QFileInfo(options.pgDumpProgram).fileName()),
                             options.pgDumpProgram + QStringLiteral(": ") + dump.errorString());
    while (!dump.waitForFinished(100)) {
        if (dump.state() == QProcess::NotRunning)
            break;
        if (options.tick)
            options.tick();
        if (options.stopped && options.stopped()) {
            dump.kill();
            dump.waitForFinished(10000);
            return failure(backupStoppedMessage());
        }
    }
    if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
        return loggedFailure(kDumpRefused, QStringLiteral("%1 exit %2: %3").arg(options.pgDumpProgram).arg(dump.exitCode()).arg(said));
    }
    return {};
}

namespace {

// Puts from in place of to, replacing an older file of the same name.
core::Status putInPlace(const QString &from, const QString &to)
{
    if (QFileInfo::exists(to) && !QFile::remove(to))
        return failure(QStringLiteral("Không thay được tệp %1").arg(to));
    if (!QFile::rename(from, to))
        return failure(QStringLiteral("Không đổi được tên tệp thành %1").arg(to));
    return {};
}

} // namespace

QString backupStoppedMessage()
{
    return QStringLiteral("Đã dừng sao lưu theo yêu cầu; không có tệp sao lưu nào được ghi.");
}

QString BackupDatabaseName(const core::ConnectionSettings &settings)
{
    if (settings.engine == core::Engine::Sqlite) {
        if (settings.sqliteFile == QStringLiteral(":memory:") || settings.sqliteFile.isEmpty())
            return QStringLiteral("memory");
        return QFileInfo(settings.sqliteFile).completeBaseName();
    }
    // The server's database name becomes part of a file name: it must not lead out of the chosen folder.
    QString name = settings.database;
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    name.replace(QStringLiteral(".."), QStringLiteral("_"));
    return name;
}

QString BackupStem(const QString &databaseName, const QDateTime &when)
{
    return databaseName + QLatin1Char('_') + when.toString(QStringLiteral("dd.MM.yyyy_HH.mm.ss"));
}

namespace {
const QString kZipFailed = QStringLiteral("Không nén được bản sao lưu: ổ đĩa nơi ghi đã đầy hoặc không ghi được. Xin giải "
                                          "phóng chỗ trống (hoặc chọn thư mục khác) rồi sao lưu lại.");
} // namespace

core::Status ZipFile(const QString &archivePath, const QString &filePath, const QString &entryName)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const QString why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return loggedFailure(kZipFailed, archivePath + QStringLiteral(": ") + why, core::ErrorKind::DiskFull);
    }
    zip_source_t *source = zip_source_file(archive, QFile::encodeName(filePath).constData(), 0, -1);
    if (!source || zip_file_add(archive, entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
        const QString why = QString::fromUtf8(zip_strerror(archive));
        if (source)
            zip_source_free(source);
        zip_discard(archive);
        return loggedFailure(kZipFailed, archivePath + QStringLiteral(": ") + why, core::ErrorKind::DiskFull);
    }
    if (zip_close(archive) != 0) {
        const QString why = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        QFile::remove(archivePath);
        return loggedFailure(kZipFailed, archivePath + QStringLiteral(": ") + why, core::ErrorKind::DiskFull);
    }
    return {};
}

core::Result<QString> BackupDatabase(core::Database &db, const QString &folder, bool pack, const BackupOptions &options)
{
    if (!db.isOpen())
        return failure(QStringLiteral("Chưa kết nối CSDL"));
    if (folder.trimmed().isEmpty())
        return failure(QStringLiteral("Phải chọn đường dẫn lưu trữ CSDL trong Tuỳ chọn hệ thống"));
    if (!QFileInfo(folder).isDir())
        return failure(QStringLiteral("Không tìm thấy thư mục %1").arg(folder));

    const QString stem = BackupStem(BackupDatabaseName(db.settings()),
                                    options.when.isValid() ? options.when : core::now());
    const QDir dir(folder);

    auto copy = reserveTemporary(folder, stem);
    if (!copy.ok())
        return copy.error();
    const QString copyPath = copy.value();

    const core::Status made = db.engine() == core::Engine::Sqlite ? copySqlite(db, copyPath, options)
                                                                 : PgDump(db.settings(), copyPath, options);
    if (!made.ok()) {
        removeCopy(copyPath);
        return made.error();
    }

    const QString bakName = stem + QStringLiteral(".bak");
    if (!pack) {
        const QString finalPath = dir.filePath(bakName);
        const core::Status placed = putInPlace(copyPath, finalPath);
        if (!placed.ok()) {
            removeCopy(copyPath);
            return placed.error();
        }
        return finalPath;
    }

    auto zipTemp = reserveTemporary(folder, stem);
    if (!zipTemp.ok()) {
        QFile::remove(copyPath);
        return zipTemp.error();
    }
    const core::Status zipped = ZipFile(zipTemp.value(), copyPath, bakName);
    QFile::remove(copyPath);
    if (!zipped.ok()) {
        QFile::remove(zipTemp.value());
        return zipped.error();
    }
    const QString finalPath = dir.filePath(stem + QStringLiteral(".zip"));
    const core::Status placed = putInPlace(zipTemp.value(), finalPath);
    if (!placed.ok()) {
        QFile::remove(zipTemp.value());
        return placed.error();
    }
    return finalPath;
}

} // namespace shell
