/*
 * Prepares what the backup agent needs before it can run: connection settings read from a file, a
 * folder it can write to and a database with the expected table. Reading takes two passes, first
 * collecting the known keys from all lines and then checking those the chosen engine uses, so the
 * order of the lines does not matter. The three functions share no state, and each returns an
 * error worded for the person who has to correct the setup.
 */
#include "shell/agentsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include "core/schemaprobe.h"

namespace shell {

namespace {

// These names are both the keys accepted in the file and the words shown in errors. A new one must
// also join the list in ReadAgentConnection(), or its line is refused as unknown.
const QString kEngine = QStringLiteral("TAMIVO_DB_ENGINE");
const QString kServer = QStringLiteral("TAMIVO_DB_SERVER");
const QString kPort = QStringLiteral("TAMIVO_DB_PORT");
const QString kName = QStringLiteral("TAMIVO_DB_NAME");
const QString kUser = QStringLiteral("TAMIVO_DB_USER");
const QString kPassword = QStringLiteral("TAMIVO_DB_PASSWORD");
const QString kFile = QStringLiteral("TAMIVO_DB_FILE");

// Takes off one pair of matching quotes, and blanks inside them survive because trimming comes
// first: " a " in quotes keeps its spaces. Mixed quotes stay as written, and the length test keeps
// a value that is a single quote character from being taken for a pair.
QString unquoted(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

core::Result<core::ConnectionSettings> ReadAgentConnection(const QString &path)
{
    QFile file(path);
    // Tested apart from opening, so that a file that is absent and one that may not be read get
    // different advice.
    if (!file.exists())
        return core::Error {-1, QStringLiteral("Bộ sao lưu chưa được thiết lập: không có tệp kết nối %1 "
                                               "(cài lại gói tamivo để có tệp mẫu).")
                                    .arg(path)};
    if (!file.open(QIODevice::ReadOnly))
        return core::Error {-1, QStringLiteral("Bộ sao lưu không đọc được tệp kết nối %1 (%2): tệp phải của root, "
                                               "nhóm tamivo-backup, quyền 0640.")
                                    .arg(path, file.errorString())};
    const QStringList keys {kEngine, kServer, kPort, kName, kUser, kPassword, kFile};
    QHash<QString, QString> values;
    int number = 0;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        // Blank lines and comments are counted too, so the number in the error is the one an
        // editor shows.
        ++number;
        const QString line = raw.trimmed();
        // Only a "#" at the start of a line makes a comment; within a value, such as a password,
        // it is kept. The trimming above also removes the carriage return of a Windows line
        // ending.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The first "=" divides the line, so a value may contain more of them: KEY=a=b gives a=b.
        // Without one, left(-1) is the whole line, which could equal a known key, so the test for
        // a negative position is what refuses a bare name.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = line.left(equals).trimmed();
        if (equals < 0 || !keys.contains(key))
            return core::Error {-1, QStringLiteral("Tệp kết nối %1, dòng %2: không hiểu \"%3\"; các dòng có dạng "
                                                   "TÊN=giá trị với tên là một trong %4.")
                                        .arg(path)
                                        .arg(number)
                                        .arg(line, keys.join(QStringLiteral(", ")))};
        // When a key is repeated, the last line wins.
        values.insert(key, unquoted(line.mid(equals + 1)));
    }

    core::ConnectionSettings cs;
    const QString engine = values.value(kEngine).toLower();
    QStringList missing;
    // Only the keys of the chosen engine are looked at from here on, so leftover PostgreSQL lines
    // do no harm to an SQLite setup.
    if (engine == QStringLiteral("sqlite")) {
        cs.engine = core::Engine::Sqlite;
        cs.sqliteFile = values.value(kFile);
        if (cs.sqliteFile.isEmpty())
            missing << kFile;
    } else if (engine == QStringLiteral("postgres") || engine == QStringLiteral("postgresql")) {
        cs.engine = core::Engine::Postgres;
        cs.server = values.value(kServer);
        cs.database = values.value(kName);
        cs.user = values.value(kUser);
        cs.password = values.value(kPassword);
        // The password and port are not in this list: an absent password stays empty, and an
        // absent port leaves the default of ConnectionSettings. Names are gathered so that one
        // message can list all that is missing.
        for (const QString &key : {kServer, kName, kUser}) {
            if (values.value(key).isEmpty())
                missing << key;
        }
        const QString port = values.value(kPort);
        if (!port.isEmpty()) {
            bool isNumber = false;
            // toInt() alone would let 0 or 70000 through, so the range 1 to 65535 is tested too. A
            // bad port is reported at once, ahead of any missing keys.
            cs.port = port.toInt(&isNumber);
            if (!isNumber || cs.port <= 0 || cs.port > 65535)
                return core::Error {-1, QStringLiteral("Tệp kết nối %1: %2=%3 không phải số cổng.")
                                            .arg(path, kPort, port)};
        }
    } else {
        // Reached for an unknown engine and also when the key is absent or empty, as in a file not
        // yet filled in.
        return core::Error {-1, QStringLiteral("Bộ sao lưu chưa được thiết lập: tệp kết nối %1 chưa ghi %2 "
                                               "(postgres hoặc sqlite) và cơ sở dữ liệu của trường.")
                                    .arg(path, kEngine)};
    }
    if (!missing.isEmpty())
        return core::Error {-1, QStringLiteral("Bộ sao lưu chưa được thiết lập: tệp kết nối %1 còn thiếu %2.")
                                    .arg(path, missing.join(QStringLiteral(", ")))};
    return cs;
}

core::Status CheckAgentFolder(const QString &folder)
{
    if (folder.isEmpty())
        return core::Error {-1, QStringLiteral("Bộ sao lưu chưa có thư mục sao lưu: ghi TAMIVO_BACKUP_FOLDER trong "
                                               "/etc/default/tamivo-backup.")};
    const QFileInfo info(folder);
    if (!info.exists() && !QDir().mkpath(folder))
        return core::Error {-1, QStringLiteral("Bộ sao lưu không tạo được thư mục sao lưu %1: tạo thư mục đó cho "
                                               "tài khoản tamivo-backup (install -d -o tamivo-backup %1).")
                                    .arg(folder)};
    // A fresh QFileInfo is needed because the first one may have cached that the folder did not
    // exist before mkpath() made it. This test also catches a path that exists but is a plain
    // file.
    const QFileInfo made(folder);
    if (!made.isDir() || !made.isWritable())
        return core::Error {-1, QStringLiteral("Bộ sao lưu không ghi được vào thư mục sao lưu %1: thư mục phải là "
                                               "của tài khoản tamivo-backup (chown tamivo-backup %1).")
                                    .arg(folder)};
    return {};
}

core::Status CheckAgentDatabase(core::Database &db, const QString &connectionFile)
{
    const core::Result<bool> found = core::tableExists(db, QStringLiteral("udeConfig"));
    // A query that failed is passed on as it is; only a query that worked and found no table means
    // that the wrong database was named.
    if (!found.ok())
        return found.error();
    if (!found.value())
        return core::Error {-1, QStringLiteral("Cơ sở dữ liệu %1 không có dữ liệu Tamivo (thiếu bảng udeConfig): "
                                               "kiểm tra cơ sở dữ liệu ghi trong %2.")
                                    .arg(db.settings().describe(), connectionFile)};
    return {};
}

} // namespace shell
