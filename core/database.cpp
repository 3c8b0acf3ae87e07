#include "core/database.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTimer>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unicode/ucol.h>

#include "core/programlog.h"
#include "core/statementcache.h"
#include "core/tablechanges.h"

namespace core {

namespace {

// A new database file holds password hashes: it is made readable by its owner alone before SQLite opens it
// (SQLite gives its journal files the mode of the database file). An existing file is left as it is; a file
// that cannot be made here is left to SQLite to report.
void createPrivateFile(const QString &path)
{
    if (path.isEmpty() || path == QStringLiteral(":memory:") || path.startsWith(QStringLiteral("file:"))
        || QFileInfo::exists(path))
        return;
    QFile file(path);
    (void)file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The kind of a driver's failure, from SQLite's extended result code or PostgreSQL's SQLSTATE, and for a
// connection that failed before a statement had a code, from the driver's own category and words.
ErrorKind kindOf(const QSqlError &e, Engine engine, const QString &nativeCode)
{
    const QString words = (e.databaseText() + QLatin1Char(' ') + e.driverText()).toLower();
    if (engine == Engine::Sqlite) {
        bool ok = false;
        const int code = nativeCode.toInt(&ok);
        switch (ok ? code & 0xff : -1) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return ErrorKind::Busy;
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_READONLY:
            return ErrorKind::DiskFull;
        case SQLITE_CANTOPEN:
            return ErrorKind::ConnectionLost;
        case SQLITE_TOOBIG:
        case SQLITE_MISMATCH:
        case SQLITE_RANGE:
            return ErrorKind::BadInput;
        case SQLITE_CONSTRAINT:
            return code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY ? ErrorKind::Unique
                                                                                            : ErrorKind::Other;
        default:
            break;
        }
        if (words.contains(QStringLiteral("disk is full")) || words.contains(QStringLiteral("disk i/o error")))
            return ErrorKind::DiskFull;
        return e.type() == QSqlError::ConnectionError ? ErrorKind::ConnectionLost : ErrorKind::Other;
    }
    const QString state = nativeCode.trimmed().toUpper();
    if (state == QStringLiteral("23505"))
        return ErrorKind::Unique;
    if (state == QStringLiteral("53100") || state.startsWith(QStringLiteral("58")))
        return ErrorKind::DiskFull;
    if (state == QStringLiteral("57014") || state == QStringLiteral("55P03"))
        return ErrorKind::Timeout;
    if (state == QStringLiteral("40001") || state == QStringLiteral("40P01"))
        return ErrorKind::Busy;
    if (state.startsWith(QStringLiteral("08")) || state == QStringLiteral("57P01") || state == QStringLiteral("57P02")
        || state == QStringLiteral("57P03") || state.startsWith(QStringLiteral("53")))
        return ErrorKind::ConnectionLost;
    if (state.startsWith(QStringLiteral("22")))
        return ErrorKind::BadInput;
    if (state.isEmpty()
        && (e.type() == QSqlError::ConnectionError || words.contains(QStringLiteral("server closed the connection"))
            || words.contains(QStringLiteral("no connection to the server"))
            || words.contains(QStringLiteral("could not connect")) || words.contains(QStringLiteral("connection refused"))
            || words.contains(QStringLiteral("terminating connection")) || words.contains(QStringLiteral("connection to server"))
            || words.contains(QStringLiteral("could not receive data from server"))
            || words.contains(QStringLiteral("could not send data to server"))))
        return ErrorKind::ConnectionLost;
    return ErrorKind::Other;
}

// A driver's failure as the program carries it: the Vietnamese sentence of its kind for the user, the driver's
// words kept as the detail and written to the program's log.
Error toError(const QSqlError &e, Engine engine)
{
    const QString nativeCode = e.nativeErrorCode();
    bool ok = false;
    const int code = nativeCode.toInt(&ok);
    QString text = e.databaseText();
    if (text.isEmpty())
        text = e.driverText();
    else if (!e.driverText().isEmpty() && !text.contains(e.driverText()))
        text = e.driverText() + QStringLiteral(": ") + text;
    text = text.trimmed();
    Error out;
    out.code = ok ? code : -1;
    out.kind = kindOf(e, engine, nativeCode);
    out.detail = nativeCode.isEmpty() ? text : nativeCode + QStringLiteral(" ") + text;
    out.message = failureMessage(out.kind, out.code);
    const QString words = text.toLower();
    // At log-in the driver has no SQLSTATE yet: an account the server does not know is told by the server's words.
    if (engine == Engine::Postgres && (nativeCode.isEmpty() || nativeCode.startsWith(QStringLiteral("28")))
        && words.contains(QStringLiteral("role \"")) && words.contains(QStringLiteral("does not exist"))) {
        out.kind = ErrorKind::Other;
        out.message = QStringLiteral("Máy chủ dữ liệu không có tài khoản đăng nhập mang tên này. Xin kiểm tra lại tên "
                                     "đăng nhập trong thông số kết nối.");
    } else if (engine == Engine::Postgres
        && (nativeCode.startsWith(QStringLiteral("28")) || words.contains(QStringLiteral("password authentication failed"))
            || words.contains(QStringLiteral("no password supplied")))) {
        out.kind = ErrorKind::Other;
        out.message = QStringLiteral("Máy chủ dữ liệu không nhận tên đăng nhập hoặc mật khẩu này. Xin kiểm tra lại "
                                     "thông số kết nối.");
    } else if (engine == Engine::Postgres
               && (nativeCode == QStringLiteral("3D000")
                   || (words.contains(QStringLiteral("database \"")) && words.contains(QStringLiteral("does not exist"))))) {
        out.kind = ErrorKind::Other;
        out.message = QStringLiteral("Máy chủ dữ liệu không có cơ sở dữ liệu mang tên này. Xin kiểm tra lại thông số "
                                     "kết nối.");
    } else if (engine == Engine::Sqlite && ok && (code & 0xff) == SQLITE_READONLY) {
        // Kept as a failure to write (callers act on that), told as what it is: the disk has room.
        out.message = QStringLiteral("Tệp dữ liệu chỉ cho đọc (hoặc nằm trong thư mục không có quyền ghi), nên việc vừa "
                                     "làm chưa thực hiện được. Dữ liệu trên màn hình vẫn giữ nguyên; xin báo người quản "
                                     "trị cấp quyền ghi cho tệp dữ liệu rồi làm lại.");
    }
    logLine(QStringLiteral("database"), out.detail);
    return out;
}

// Vietnamese order for SQLite: one ICU collator per connection, freed with it.
int viCompare(void *collator, int n1, const void *s1, int n2, const void *s2)
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(static_cast<UCollator *>(collator), static_cast<const char *>(s1), n1,
                                                static_cast<const char *>(s2), n2, &status);
    if (U_FAILURE(status))
        return 0;
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

void viDestroy(void *collator)
{
    ucol_close(static_cast<UCollator *>(collator));
}

// lower()/upper() that know Vietnamese letters (SQLite's own fold only ASCII).
void sqlCaseFold(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool upper)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QString text = QString::fromUtf8(bytes, sqlite3_value_bytes(argv[0]));
    const QByteArray out = (upper ? text.toUpper() : text.toLower()).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void sqlLower(sqlite3_context *ctx, int argc, sqlite3_value **argv) { sqlCaseFold(ctx, argc, argv, false); }
void sqlUpper(sqlite3_context *ctx, int argc, sqlite3_value **argv) { sqlCaseFold(ctx, argc, argv, true); }

// SQLite takes a leading U+FEFF of a text bound as UTF-16 (as Qt's driver binds every text) for a byte-order
// mark and drops it; a second one in front keeps the typed one.
QVariant boundValue(bool sqlite, const QVariant &value)
{
    if (sqlite && value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text.startsWith(QChar(0xFEFF)))
            return QVariant(QChar(0xFEFF) + text);
    }
    return value;
}

// The result PostgreSQL's driver holds for the row a query stands on, and that row's index in it; null when the
// driver is another one.
std::pair<const PGresult *, int> postgresRow(const QSqlQuery &q)
{
    const QVariant handle = q.result() ? q.result()->handle() : QVariant();
    if (qstrcmp(handle.typeName(), "pg_result*") != 0 && qstrcmp(handle.typeName(), "PGresult*") != 0)
        return {nullptr, 0};
    const PGresult *result = *static_cast<PGresult *const *>(handle.constData());
    if (!result)
        return {nullptr, 0};
    // A forward-only query reads one row per result.
    return {result, PQntuples(result) == 1 ? 0 : q.at()};
}

// Qt's PostgreSQL driver decodes a text that begins with U+FEFF as UTF-8 with a byte-order mark and drops the
// mark: it is given back from the bytes the server sent.
void keepLeadingMark(QVariant &value, const PGresult *result, int row, int column)
{
    if (value.typeId() != QMetaType::QString || !result || row < 0 || row >= PQntuples(result)
        || PQgetisnull(result, row, column) || PQgetlength(result, row, column) < 3)
        return;
    const char *bytes = PQgetvalue(result, row, column);
    if (qstrncmp(bytes, "\xEF\xBB\xBF", 3) != 0)
        return;
    const QString text = value.toString();
    if (!text.startsWith(QChar(0xFEFF)))
        value = QVariant(QChar(0xFEFF) + text);
}

void bindAll(QSqlQuery &q, const Params &params)
{
    const bool sqlite = q.driver() && q.driver()->dbmsType() == QSqlDriver::SQLite;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QString name = it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
        q.bindValue(name, boundValue(sqlite, it.value()));
    }
}

// A statement that may change the schema: kept statements are let go before it (PostgreSQL refuses to run a kept
// plan whose result type changed, and SQLite would prepare each one again).
bool changesSchema(const QString &sql)
{
    // Told by the first letter first: every read and most writes start with another one than these words.
    qsizetype at = 0;
    while (at < sql.size() && sql.at(at).isSpace())
        ++at;
    if (at == sql.size())
        return false;
    switch (sql.at(at).toLower().unicode()) {
    case u'a': case u'c': case u'd': case u'g': case u'r': case u't': case u'v':
        break;
    default:
        return false;
    }
    static const QRegularExpression ddl(
        QStringLiteral("^\\s*(create|alter|drop|truncate|comment|reindex|vacuum|cluster|grant|revoke)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(sql).hasMatch();
}

// PostgreSQL's refusal of a kept statement: its plan after another connection changed a table it reads, or the
// statement itself when the session lost it (DEALLOCATE ALL, DISCARD ALL).
bool stalePlan(const QSqlError &e)
{
    const QString state = e.nativeErrorCode();
    return state == QStringLiteral("26000")
        || (state == QStringLiteral("0A000")
            && e.databaseText().contains(QStringLiteral("cached plan must not change result type")));
}

// The calls that take locks, in order, their values bound into params.
QStringList lockCalls(const QList<AdvisoryLock> &locks, Params &params)
{
    QStringList calls;
    for (const AdvisoryLock &lock : locks) {
        const QString n = QString::number(calls.size());
        params.insert(QStringLiteral(":lockkind") + n, lock.kind);
        params.insert(QStringLiteral(":lockkey") + n, lock.key);
        calls << QStringLiteral("pg_advisory_xact_lock(:lockkind%1, hashtext(:lockkey%1))").arg(n);
    }
    return calls;
}

// True for a statement that cannot change data: a plain SELECT naming no writing clause. Anything else may
// have been carried out before the connection dropped, so it is never sent a second time.
bool readsOnly(const QString &sql)
{
    static const QRegularExpression select(QStringLiteral("^\\s*select\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression writes(QStringLiteral("\\b(insert|update|delete|merge|into|nextval|setval)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return select.match(sql).hasMatch() && !writes.match(sql).hasMatch();
}

// What a statement that ran wrote, noted on db by the kinds of its tables (core/tablechanges.h). A write of rows
// the driver counts as none wrote nothing (SQLite's write lock taken by an UPDATE of no row).
void noteWrites(Database &db, const QString &sql, const QSqlQuery &statement)
{
    const WriteKind kind = writeKindOf(sql);
    if (kind == WriteKind::None
        || (kind == WriteKind::Rows && !statement.isSelect() && statement.numRowsAffected() == 0))
        return;
    // The kinds each statement text writes, worked out once; texts built for a number of values are many, so the
    // kept ones start again past a few thousand.
    thread_local QHash<QString, QList<ChangeKind>> known;
    auto found = known.constFind(sql);
    if (found == known.cend()) {
        if (known.size() >= 4096)
            known.clear();
        found = known.insert(sql, changeKindsWrittenBy(sql));
    }
    for (ChangeKind written : *found)
        db.noteChange(written);
}

} // namespace

QString busyMessage()
{
    return QStringLiteral("Cơ sở dữ liệu đang được máy khác ghi, chưa lưu được. Dữ liệu trên màn hình vẫn giữ "
                          "nguyên; xin lưu lại sau ít phút.");
}

QString failureMessage(ErrorKind kind, int code)
{
    switch (kind) {
    case ErrorKind::Busy:
        return busyMessage();
    case ErrorKind::ConnectionLost:
        return connectionLostMessage();
    case ErrorKind::DiskFull:
        return QStringLiteral("Ổ đĩa chứa dữ liệu đã đầy hoặc không ghi được, nên việc vừa làm chưa thực hiện được. "
                              "Dữ liệu trên màn hình vẫn giữ nguyên; xin giải phóng chỗ trống trên ổ đĩa (hoặc báo "
                              "người quản trị) rồi làm lại.");
    case ErrorKind::Timeout:
        return QStringLiteral("Máy chủ dữ liệu không trả lời kịp, nên việc vừa làm chưa thực hiện được. Dữ liệu trên "
                              "màn hình vẫn giữ nguyên; xin làm lại sau ít phút.");
    case ErrorKind::Unique:
        return QStringLiteral("Dữ liệu trùng với một dòng đã có (có thể do máy khác vừa lưu), nên chưa lưu được. "
                              "Xin đọc lại dữ liệu rồi làm lại.");
    case ErrorKind::BadInput:
        return QStringLiteral("Cơ sở dữ liệu không nhận giá trị vừa nhập (ký tự không dùng được, quá dài hoặc số quá "
                              "lớn), nên chưa lưu được. Xin sửa lại giá trị rồi lưu.");
    case ErrorKind::Changed:
        return QStringLiteral("Dữ liệu đã được máy khác sửa sau khi đọc, nên chưa lưu được. Xin đọc lại dữ liệu.");
    case ErrorKind::OutcomeUnknown:
        return QStringLiteral("Mất kết nối tới cơ sở dữ liệu đúng lúc đang lưu, nên chưa biết việc vừa làm đã được "
                              "lưu hay chưa. Dữ liệu trên màn hình vẫn giữ nguyên; khi kết nối lại, xin bấm lưu một "
                              "lần nữa: chương trình sẽ tìm chứng từ đã lưu và không lưu trùng.");
    case ErrorKind::Stopped:
        return QStringLiteral("Đã dừng đọc dữ liệu theo yêu cầu. Dữ liệu trên màn hình vẫn giữ nguyên.");
    case ErrorKind::Other:
        break;
    }
    return QStringLiteral("Cơ sở dữ liệu báo lỗi (mã %1), nên việc vừa làm chưa thực hiện được. Chi tiết đã ghi "
                          "vào nhật ký của chương trình (%2).")
        .arg(code)
        .arg(programLogPath());
}

QString lockWaitNotice()
{
    return QStringLiteral("Một máy khác đang lưu trong cùng sổ hoặc cùng tháng; máy này đang chờ máy đó lưu xong rồi "
                          "sẽ lưu tiếp…");
}

QString lockWaitMessage()
{
    return QStringLiteral("Một máy khác đang lưu trong cùng sổ hoặc cùng tháng và chưa xong, nên việc vừa làm chưa thực "
                          "hiện được. Dữ liệu trên màn hình vẫn giữ nguyên; xin lưu lại sau ít phút.");
}

QString connectionLostMessage()
{
    return QStringLiteral("Mất kết nối tới cơ sở dữ liệu, nên việc vừa làm chưa thực hiện được. Dữ liệu trên màn "
                          "hình vẫn giữ nguyên; xin kiểm tra mạng hoặc máy chủ rồi làm lại sau ít giây.");
}

bool ConnectionSettings::isComplete() const
{
    if (engine == Engine::Sqlite)
        return !sqliteFile.isEmpty();
    return !server.isEmpty() && !database.isEmpty() && !user.isEmpty();
}

QString ConnectionSettings::describe() const
{
    if (engine == Engine::Sqlite)
        return sqliteFile;
    return server.toUpper() + QStringLiteral(" / ") + database;
}

namespace {

template<typename List>
QString bindEach(Params &params, const QString &prefix, const List &values)
{
    QStringList marks;
    marks.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        marks << prefix + QString::number(i);
        params.insert(marks.last(), values.at(i));
    }
    return marks.join(QLatin1Char(','));
}

} // namespace

QString bindList(Params &params, const QString &prefix, const QVariantList &values)
{
    return bindEach(params, prefix, values);
}

QString bindList(Params &params, const QString &prefix, const QStringList &values)
{
    return bindEach(params, prefix, values);
}

QueryResult::QueryResult(QStringList columns, QList<QVariantList> rows)
    : m_columns(std::move(columns))
    , m_count(int(rows.size()))
    , m_rows(std::move(rows))
    , m_byRow(true)
{
    indexColumns();
}

QueryResult::QueryResult(QStringList columns, QList<QVariantList> blocks, int rows, bool)
    : m_columns(std::move(columns))
    , m_count(rows)
    , m_blocks(std::move(blocks))
{
    indexColumns();
}

void QueryResult::indexColumns()
{
    for (int i = 0; i < m_columns.size(); ++i)
        m_index.insert(m_columns.at(i).toLower(), i);
}

const QList<QVariantList> &QueryResult::rows() const
{
    if (!m_byRow) {
        const qsizetype width = m_columns.size();
        m_rows.reserve(m_count);
        for (qsizetype r = 0; r < m_count; ++r) {
            QVariantList &block = m_blocks[r / kBlockRows];
            const qsizetype first = (r % kBlockRows) * width;
            QVariantList row;
            row.reserve(width);
            for (qsizetype c = 0; c < width; ++c)
                row.append(std::move(block[first + c]));
            m_rows.append(std::move(row));
            if (first + width >= block.size())
                block = QVariantList();
        }
        m_blocks = QList<QVariantList>();
        m_byRow = true;
    }
    return m_rows;
}

int QueryResult::columnIndex(const QString &name) const
{
    // Names in code are mostly written in lower case already: no folded copy for those.
    const auto exact = m_index.constFind(name);
    if (exact != m_index.cend())
        return exact.value();
    return m_index.value(name.toLower(), -1);
}

const QVariant *QueryResult::at(int row, int column) const
{
    if (row < 0 || row >= m_count || column < 0)
        return nullptr;
    if (!m_byRow) {
        const qsizetype width = m_columns.size();
        return column < width ? &m_blocks.at(row / kBlockRows).at((row % kBlockRows) * width + column) : nullptr;
    }
    const QVariantList &r = m_rows.at(row);
    return column < r.size() ? &r.at(column) : nullptr;
}

QVariant QueryResult::value(int row, int column) const
{
    const QVariant *v = at(row, column);
    return v ? *v : QVariant();
}

QVariant QueryResult::value(int row, const QString &column) const
{
    return value(row, columnIndex(column));
}

QString QueryResult::text(int row, const QString &column) const
{
    return text(row, columnIndex(column));
}

QString QueryResult::text(int row, int column) const
{
    const QVariant *v = at(row, column);
    return !v || v->isNull() ? QString() : v->toString();
}

Database::Database(QString connectionName)
    : m_name(std::move(connectionName))
    , m_statements(std::make_unique<StatementCache>(m_name))
{
}

Database::~Database()
{
    close();
}

Status Database::open(const ConnectionSettings &settings)
{
    dropConnection();
    m_settings = settings;
    m_wanted = true;
    m_failedOpen.invalidate();
    m_dialect = Dialect(settings.engine);
    m_depth = 0;
    m_rollbackOnly = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect.driverName(), m_name);
        if (settings.engine == Engine::Sqlite) {
            createPrivateFile(settings.sqliteFile);
            db.setDatabaseName(settings.sqliteFile);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=") + QString::number(settings.busyTimeoutMs));
        } else {
            db.setHostName(settings.server);
            db.setPort(settings.port);
            db.setDatabaseName(settings.database);
            db.setUserName(settings.user);
            db.setPassword(settings.password);
            // Keep-alives tell a connection whose server went away while it waits; the user timeout one whose sent
            // data stays unacknowledged (a pulled cable).
            QString options = QStringLiteral("connect_timeout=10;keepalives=1;keepalives_idle=30;keepalives_interval=10;"
                                             "keepalives_count=3;tcp_user_timeout=30000");
            if (!settings.pgSchema.isEmpty())
                options += QStringLiteral(";options=-csearch_path=") + settings.pgSchema;
            db.setConnectOptions(options);
        }
        if (!db.open()) {
            m_failedOpen.start();
            Error e = toError(db.lastError(), settings.engine);
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            return e;
        }
    }
    if (settings.engine == Engine::Sqlite) {
        registerSqliteExtensions();
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        if (settings.sqliteFile != QStringLiteral(":memory:")) {
            q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
            // A school's file runs to a few hundred megabytes and a year's list reads much of it: SQLite's own
            // cache of 2 MB would read it from the file again at every load. The pages are mapped rather than
            // copied, the whole file as it stands when the connection opens (an index of the annual debt lies past
            // a fixed 256 MB); the cache keeps what the mapping does not serve.
            q.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(kSqliteCacheKilobytes));
            q.exec(QStringLiteral("PRAGMA mmap_size = %1").arg(sqliteMapBytes(QFileInfo(settings.sqliteFile).size())));
        }
    } else {
        bool answered = true;
        {
            const QVariant handle = QSqlDatabase::database(m_name, false).driver()->handle();
            if (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0)
                m_pgconn = *static_cast<PGconn *const *>(handle.constData());
            QSqlQuery q(QSqlDatabase::database(m_name, false));
            // A kept statement is planned for its values at each run, as a statement prepared afresh is: the
            // server's generic plan after a few runs may not suit every value. Watched as every statement is: a
            // server that took the connection and then stopped answering is given up on.
            StatementWatch::Outcome outcome = StatementWatch::Outcome::Quiet;
            const bool set = watched(m_limits.saveMs, [&] {
                return q.exec(QStringLiteral("SET client_min_messages = warning; SET plan_cache_mode = force_custom_plan"));
            }, &outcome);
            answered = set || outcome == StatementWatch::Outcome::Quiet;
        }
        if (!answered) {
            logLine(QStringLiteral("database"), QStringLiteral("no answer from the server after it took the connection"));
            dropConnection();
            m_failedOpen.start();
            return Error {-1, failureMessage(ErrorKind::Timeout), ErrorKind::Timeout};
        }
        // The server's own limit outside a transaction is the longest a read may take; the watch gives up on a read
        // at the limit of its kind.
        if (Status limited = setStatementTimeout(m_limits.longMs, false); !limited.ok()) {
            dropConnection();
            return limited;
        }
    }
    return {};
}

qint64 Database::sqliteMapBytes(qint64 fileBytes)
{
    const qint64 wanted = std::max<qint64>(fileBytes, 0) + std::max<qint64>(fileBytes, 0) / 2;
    const qint64 steps = std::max<qint64>(1, (wanted + kSqliteMapStepBytes - 1) / kSqliteMapStepBytes);
    return std::min(kSqliteMapLimitBytes, steps * kSqliteMapStepBytes);
}

void Database::registerSqliteExtensions()
{
    QVariant handle = QSqlDatabase::database(m_name, false).driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    auto *h = *static_cast<sqlite3 **>(handle.data());
    if (!h)
        return;
    m_sqlite = h;
    sqlite3_extended_result_codes(h, 1);   // a unique clash tells itself from other constraints
    UErrorCode status = U_ZERO_ERROR;
    UCollator *collator = ucol_open("vi", &status);
    if (U_SUCCESS(status))
        sqlite3_create_collation_v2(h, "vi", SQLITE_UTF8, collator, viCompare, viDestroy);
    sqlite3_create_function_v2(h, "lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlLower, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(h, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlUpper, nullptr, nullptr,
                               nullptr);
}

void Database::close()
{
    dropConnection();
    m_wanted = false;
}

void Database::dropConnection()
{
    // The kept statements belong to the connection: a new one has none of them.
    m_statements->clear();
    m_watch.forget();
    m_pgconn = nullptr;
    m_sqlite = nullptr;
    if (QSqlDatabase::contains(m_name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    m_depth = 0;
    m_rollbackOnly = false;
    m_lostInTransaction = false;
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

bool Database::connectionAlive()
{
    if (!isOpen())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    StatementWatch::Outcome outcome = StatementWatch::Outcome::Quiet;
    const bool answered = watched(m_limits.saveMs, [&] { return q.exec(QStringLiteral("SELECT 1")); }, &outcome);
    return answered && outcome == StatementWatch::Outcome::Quiet;
}

Status Database::reopen()
{
    if (!m_wanted || !m_settings.isComplete())
        return Error {-1, QStringLiteral("Chưa kết nối cơ sở dữ liệu")};
    // While the server is away each action answers at once; one try every few seconds opens it again.
    if (m_failedOpen.isValid() && m_failedOpen.elapsed() < kReopenIntervalMs)
        return Error {-1, connectionLostMessage(), ErrorKind::ConnectionLost};
    const ConnectionSettings s = m_settings;
    Status st = open(s);
    if (st.ok()) {
        ++m_reopens;
        return st;
    }
    Error e = st.error();
    if (e.kind == ErrorKind::Other) {   // the server it reached a moment ago refuses or is gone
        e.kind = ErrorKind::ConnectionLost;
        e.message = connectionLostMessage();
    }
    return e;
}

Status Database::ensureOpen()
{
    return QSqlDatabase::contains(m_name) ? Status() : reopen();
}

template<typename F>
auto Database::watched(int limitMs, F &&call, StatementWatch::Outcome *outcome) -> decltype(call())
{
    if (!m_pgconn)
        return call();
    m_watch.arm(m_pgconn, limitMs + m_limits.graceMs, m_limits.graceMs);
    auto result = call();
    const StatementWatch::Outcome stepped = m_watch.disarm();
    if (outcome)
        *outcome = stepped;
    return result;
}

int Database::statementLimit() const
{
    return inTransaction() ? m_transactionLimitMs : readLimit();
}

// A call the watch stepped in on fails as Timeout. A cut connection is let go now (outside a transaction), so
// that the next call opens a new one instead of probing the dead one; inside a transaction it stays until the
// transaction ends, every statement failing on it, and the end is known: nothing was stored.
Error Database::gaveUp(const Error &failure, StatementWatch::Outcome outcome, int limitMs)
{
    logLine(QStringLiteral("database"),
            QStringLiteral("no answer within %1 ms: %2").arg(limitMs).arg(outcome == StatementWatch::Outcome::Cut
                                                                              ? QStringLiteral("connection cut")
                                                                              : QStringLiteral("statement cancelled")));
    if (outcome == StatementWatch::Outcome::Cut) {
        if (inTransaction())
            m_lostInTransaction = true;
        else
            dropConnection();
    }
    return Error {failure.code, failureMessage(ErrorKind::Timeout), ErrorKind::Timeout, failure.detail};
}

// No statement runs while the event loop turns under a stoppable read's statement, nor in that read once stopped.
Status Database::stoppableCheck() const
{
    if (m_running)
        return Error {-1, QStringLiteral("Đang đọc dữ liệu; xin chờ đọc xong hoặc bấm \"Hủy\" rồi làm lại."),
                      ErrorKind::Busy};
    if (m_stoppable && m_stoppable->m_stopped)
        return Error {-1, failureMessage(ErrorKind::Stopped), ErrorKind::Stopped};
    return {};
}

// The statement the user stopped: a connection cut because the server did not answer the cancel goes as at a limit.
Error Database::stopped(const Error &failure, StatementWatch::Outcome outcome)
{
    logLine(QStringLiteral("database"), QStringLiteral("read stopped by the user"));
    if (outcome == StatementWatch::Outcome::Cut) {
        if (inTransaction())
            m_lostInTransaction = true;
        else
            dropConnection();
    }
    return Error {failure.code, failureMessage(ErrorKind::Stopped), ErrorKind::Stopped, failure.detail};
}

void Database::tellWaiting()
{
    if (m_stoppable && !m_stoppable->m_told) {
        m_stoppable->m_told = true;
        if (m_stoppable->m_waiting)
            m_stoppable->m_waiting();
    }
}

// Runs the driver's statement. In a read the user can stop on PostgreSQL the call runs on a thread of its own (the
// connection is used by it alone meanwhile) while this thread waits for it, and past kQuietReadMs turns the event
// loop until it ends, so that a click on "Hủy" reaches LongReads::stop.
template<typename F>
bool Database::runStatement(F &&exec)
{
    if (!m_stoppable || !m_pgconn || m_running)
        return exec();
    m_running = true;
    std::promise<bool> promise;
    std::future<bool> done = promise.get_future();
    std::thread call([&] { promise.set_value(exec()); });
    const auto ended = [&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    if (done.wait_for(std::chrono::milliseconds(kQuietReadMs)) != std::future_status::ready) {
        tellWaiting();
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (ended())
                loop.quit();
        });
        poll.start();
        if (!ended())
            loop.exec();
    }
    call.join();
    m_running = false;
    return done.get();
}

// SQLite calls it every few instructions of a statement while a read the user can stop lives: past kQuietReadMs it
// turns the event loop a few times a second, and a nonzero answer ends the statement once the user stopped.
int Database::sqliteProgress(void *self)
{
    auto *db = static_cast<Database *>(self);
    LongReads *read = db->m_stoppable;
    if (!read)
        return 0;
    if (read->m_stopped)
        return 1;
    constexpr qint64 kTurnMs = 50;
    if (db->m_running || !db->m_statementTime.isValid() || db->m_statementTime.elapsed() < kQuietReadMs
        || (db->m_turned.isValid() && db->m_turned.elapsed() < kTurnMs))
        return 0;
    db->m_running = true;
    db->tellWaiting();
    QCoreApplication::processEvents();
    db->m_running = false;
    db->m_turned.start();
    return read->m_stopped ? 1 : 0;
}

void Database::stopRunning()
{
    if (m_running && m_pgconn)
        m_watch.cancelNow();
}

LongReads::LongReads(Database &db)
    : m_db(db)
{
    ++m_db.m_longReads;
}

LongReads::LongReads(Database &db, std::function<void()> waiting)
    : m_db(db)
    , m_waiting(std::move(waiting))
    , m_outer(db.m_stoppable)
{
    ++m_db.m_longReads;
    m_db.m_stoppable = this;
    if (m_db.m_sqlite)
        sqlite3_progress_handler(m_db.m_sqlite, 1000, &Database::sqliteProgress, &m_db);
}

LongReads::~LongReads()
{
    --m_db.m_longReads;
    if (m_db.m_stoppable != this)
        return;
    m_db.m_stoppable = m_outer;
    if (!m_outer && m_db.m_sqlite)
        sqlite3_progress_handler(m_db.m_sqlite, 0, nullptr, nullptr);
}

void LongReads::stop()
{
    if (m_stopped || m_db.m_stoppable != this)
        return;
    m_stopped = true;
    m_db.stopRunning();
}

template<typename F>
auto Database::withRetry(const QString &sql, F &&run) -> decltype(run())
{
    if (Status st = stoppableCheck(); !st.ok())
        return st.error();
    if (Status st = ensureOpen(); !st.ok())
        return st.error();
    const int limitMs = statementLimit();
    StatementWatch::Outcome outcome = StatementWatch::Outcome::Quiet;
    m_statementTime.start();
    auto first = watched(limitMs, run, &outcome);
    if (first.ok())
        return first;
    if (m_stoppable && m_stoppable->m_stopped)
        return stopped(first.error(), outcome);
    if (outcome != StatementWatch::Outcome::Quiet)
        return gaveUp(first.error(), outcome, limitMs);
    // Inside a transaction the failure stands as it is (a server refuses every statement of a transaction that
    // failed, so a probe would tell nothing); a dropped connection is reconnected by the next action.
    if (inTransaction()) {
        if (first.error().kind == ErrorKind::ConnectionLost)
            m_lostInTransaction = true;
        return first;
    }
    if (first.error().kind == ErrorKind::DiskFull || connectionAlive())
        return first;
    Error lost = first.error();
    lost.kind = ErrorKind::ConnectionLost;
    lost.message = connectionLostMessage();
    // The connection dropped under us: reconnect. Only a statement that writes nothing is run again, as a write
    // may have been carried out before the drop.
    if (Status st = reopen(); !st.ok())
        return st.error();
    if (!readsOnly(sql))
        return lost;
    return run();
}

// Runs sql with its values and hands the statement standing on its result to use. A statement with values is
// taken from the kept ones and given back after use, its result let go.
template<typename F>
auto Database::withStatement(const QString &sql, const Params &params, bool forwardOnly, F &&use) -> decltype(use(nullptr))
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (params.isEmpty()) {
        // Statements without values run directly: PostgreSQL cannot prepare DDL.
        if (changesSchema(sql))
            m_statements->clear();
        QSqlQuery q(db);
        q.setForwardOnly(forwardOnly);
        if (!runStatement([&] { return q.exec(sql); }))
            return toError(q.lastError(), engine());
        noteWrites(*this, sql, q);
        return use(&q);
    }
    // A failed statement is let go after the transaction: a failed PostgreSQL transaction refuses its deallocation.
    const bool retire = inTransaction();
    for (bool again = true;; again = false) {
        QSqlError failure;
        StatementCache::Lease lease = m_statements->take(sql, params, forwardOnly, &failure,
                                                         [this](const std::function<bool()> &prepare) {
                                                             return runStatement(prepare);
                                                         });
        if (!lease.query)
            return toError(failure, engine());
        bindAll(*lease.query, params);
        if (!runStatement([&] { return lease.query->exec(); })) {
            failure = lease.query->lastError();
            m_statements->giveBack(lease, true, retire);
            // Another workstation changed a table under a kept plan: nothing ran, so outside a transaction the
            // statement is prepared again once.
            if (again && !retire && stalePlan(failure))
                continue;
            return toError(failure, engine());
        }
        noteWrites(*this, sql, *lease.query);
        auto result = use(lease.query);
        // Rows not read forward only stay with the driver until the statement runs again: such a statement
        // (a SELECT or RETURNING run by exec) is not kept. One that worked goes at once, its rows with it, even
        // in a transaction: a read's whole answers would otherwise pile up until the transaction ends.
        const bool holdsRows = !forwardOnly && lease.query->isSelect();
        m_statements->giveBack(lease, !result.ok() || holdsRows, retire && !result.ok());
        return result;
    }
}

Result<QueryResult> Database::query(const QString &sql, const Params &params)
{
    return withRetry(sql, [&]() {
        return withStatement(sql, params, true, [&](QSqlQuery *statement) -> Result<QueryResult> {
            QSqlQuery &q = *statement;
            const QSqlRecord rec = q.record();
            QStringList columns;
            columns.reserve(rec.count());
            for (int i = 0; i < rec.count(); ++i)
                columns << rec.fieldName(i);
            // The values one row after another in blocks of rows: no list of its own for each row.
            QList<QVariantList> blocks;
            const int width = int(columns.size());
            const bool postgres = engine() == Engine::Postgres;
            int rows = 0;
            while (q.next()) {
                if (rows % QueryResult::kBlockRows == 0) {
                    // The first block grows as rows come (most results are a few rows); a block after it is full.
                    blocks.append(QVariantList());
                    if (rows > 0)
                        blocks.last().reserve(qsizetype(width) * QueryResult::kBlockRows);
                }
                QVariantList &block = blocks.last();
                const qsizetype first = block.size();
                for (int i = 0; i < width; ++i)
                    block.append(q.value(i));
                if (postgres) {
                    const auto [result, at] = postgresRow(q);
                    for (int i = 0; i < width; ++i)
                        keepLeadingMark(block[first + i], result, at, i);
                }
                ++rows;
            }
            if (q.lastError().isValid())
                return toError(q.lastError(), engine());
            return QueryResult(std::move(columns), std::move(blocks), rows, true);
        });
    });
}

RowReader::RowReader(QSqlQuery &query, bool postgres, sqlite3_stmt *statement)
    : m_query(query)
    , m_statement(statement)
    , m_postgres(postgres)
{
    const QSqlRecord rec = query.record();
    m_columns.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i) {
        m_columns << rec.fieldName(i);
        m_index.insert(m_columns.last().toLower(), i);
    }
}

int RowReader::columnIndex(const QString &name) const
{
    const auto exact = m_index.constFind(name);
    return exact != m_index.cend() ? exact.value() : m_index.value(name.toLower(), -1);
}

QVariant RowReader::value(int column) const
{
    if (column < 0 || column >= columnCount())
        return QVariant();
    if (m_statement) {
        // The value the driver makes of it: a null is a null text, a text is read as it is stored (UTF-8).
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(m_statement, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_statement, column));
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                              sqlite3_column_bytes(m_statement, column));
        default: {
            // Qt's decoder drops byte-order marks at the start of a text; the stored text keeps them.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
            qsizetype size = sqlite3_column_bytes(m_statement, column);
            qsizetype marks = 0;
            while (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
                ++marks;
                text += 3;
                size -= 3;
            }
            return marks == 0 ? QString::fromUtf8(text, size)
                              : QString(marks, QChar(0xFEFF)) + QString::fromUtf8(text, size);
        }
        }
    }
    QVariant v = m_query.value(column);
    if (m_postgres && v.typeId() == QMetaType::QString) {
        if (m_result) {
            keepLeadingMark(v, static_cast<const PGresult *>(m_result), m_query.at(), column);
            return v;
        }
        if (const int at = m_query.at(); at != m_rowAt) {
            const auto [result, index] = postgresRow(m_query);
            // A whole answer stands for the read's every row; a row read on its own is a result of its own.
            if (result && PQntuples(result) != 1)
                m_result = result;
            m_rowResult = result;
            m_rowIndex = index;
            m_rowAt = at;
        }
        keepLeadingMark(v, static_cast<const PGresult *>(m_rowResult), m_rowIndex, column);
    }
    return v;
}

QString RowReader::text(int column) const
{
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

QByteArrayView RowReader::bytes(int column, QByteArray &holder) const
{
    if (column < 0 || column >= columnCount())
        return {};
    if (m_statement) {
        const int type = sqlite3_column_type(m_statement, column);
        if (type == SQLITE_NULL)
            return {};
        // The pointer first, then its size, as SQLite asks.
        const void *data = type == SQLITE_BLOB ? sqlite3_column_blob(m_statement, column)
                                               : sqlite3_column_text(m_statement, column);
        return QByteArrayView(static_cast<const char *>(data), sqlite3_column_bytes(m_statement, column));
    }
    const QVariant v = value(column);
    holder = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
    return holder;
}

bool RowReader::isNull(int column) const
{
    if (column < 0 || column >= columnCount())
        return true;
    return m_statement ? sqlite3_column_type(m_statement, column) == SQLITE_NULL : m_query.isNull(column);
}

namespace {

// The SQLite statement under a query the driver ran, null for another driver.
sqlite3_stmt *sqliteStatement(const QSqlQuery &query)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

} // namespace

Result<int> Database::forEachRow(const QString &sql, const Params &params,
                                 const std::function<void(const RowReader &)> &use, Fetch fetch)
{
    // SQLite steps its statement row by row. PostgreSQL's driver, read forward only, takes each row from the server
    // on its own and holds the connection until the last; the whole result in one answer holds the rows as the
    // server's texts, far smaller than the values made of them, and leaves the connection free for other reads.
    const bool forwardOnly = engine() == Engine::Sqlite || fetch == Fetch::RowByRow;
    int handed = 0;
    return withRetry(sql, [&]() -> Result<int> {
        if (handed > 0)
            return Error {-1, connectionLostMessage(), ErrorKind::ConnectionLost};
        return withStatement(sql, params, forwardOnly, [&](QSqlQuery *statement) -> Result<int> {
            if (sqlite3_stmt *stepped = engine() == Engine::Sqlite ? sqliteStatement(*statement) : nullptr)
                return stepSqlite(*statement, stepped, use, handed);
            const RowReader row(*statement, engine() == Engine::Postgres);
            while (statement->next()) {
                use(row);
                ++handed;
            }
            if (statement->lastError().isValid())
                return toError(statement->lastError(), engine());
            return handed;
        });
    });
}

// SQLite's driver copies each value of a row into a list of its own as it steps: the statement is stepped here, and
// the row's values are taken from it as they are asked for. The driver's run stepped it to the first row, or to its
// end (and reset it then); failures are told as the driver tells them.
Result<int> Database::stepSqlite(QSqlQuery &query, sqlite3_stmt *statement,
                                 const std::function<void(const RowReader &)> &use, int &handed)
{
    const RowReader row(query, false, statement);
    int step = sqlite3_stmt_busy(statement) ? SQLITE_ROW : SQLITE_DONE;
    while (step == SQLITE_ROW) {
        use(row);
        ++handed;
        step = sqlite3_step(statement);
    }
    // The statement's read ends here, not when it next runs.
    const int reset = sqlite3_reset(statement);
    if (step == SQLITE_DONE)
        return handed;
    const int code = step == SQLITE_ERROR ? reset : step;
    return toError(QSqlError(QStringLiteral("Unable to fetch row"),
                             QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement))),
                             QSqlError::ConnectionError, QString::number(code)),
                   engine());
}

Result<int> Database::exec(const QString &sql, const Params &params)
{
    return withRetry(sql, [&]() {
        return withStatement(sql, params, false,
                             [](QSqlQuery *q) -> Result<int> { return q->numRowsAffected(); });
    });
}

Result<QVariant> Database::scalar(const QString &sql, const Params &params)
{
    auto r = query(sql, params);
    if (!r.ok())
        return r.error();
    return r.value().isEmpty() ? QVariant() : r.value().value(0, 0);
}

Result<qint64> Database::insert(const QString &table, const QVariantMap &values, const QString &idColumn)
{
    QStringList cols;
    QStringList marks;
    Params params;
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
        cols << it.key();
        const QString mark = QStringLiteral(":p") + QString::number(i);
        marks << mark;
        params.insert(mark, it.value());
    }
    QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + cols.join(QLatin1Char(','))
        + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QStringLiteral(") RETURNING ") + idColumn;
    auto r = query(sql, params);
    if (!r.ok())
        return r.error();
    return r.value().value(0, 0).toLongLong();
}

Status Database::begin(const QList<AdvisoryLock> &locks)
{
    return beginTransaction(locks, false);
}

Status Database::lock(const QList<AdvisoryLock> &locks)
{
    // Outside a transaction a lock would end with its own statement.
    if (m_depth <= 0 || engine() != Engine::Postgres || locks.isEmpty())
        return {};
    Status locked = takeLocks(locks, {}, {});
    if (!locked.ok())
        m_rollbackOnly = true;   // the failed statement failed the whole transaction on the server
    return locked;
}

Status Database::beginRead()
{
    return beginTransaction({}, true);
}

Status Database::beginTransaction(const QList<AdvisoryLock> &locks, bool readOnly)
{
    if (Status st = stoppableCheck(); !st.ok())
        return st;
    if (m_depth > 0) {
        if (engine() == Engine::Postgres && !locks.isEmpty()) {
            if (Status locked = takeLocks(locks, {}, {}); !locked.ok()) {
                // The failed statement failed the whole transaction on the server.
                m_rollbackOnly = true;
                return locked.error();
            }
        }
        ++m_depth;
        return {};
    }
    if (Status st = ensureOpen(); !st.ok())
        return st;
    Status started = startTransaction(locks, readOnly);
    if (!started.ok()) {
        // A dropped connection is reopened before the transaction starts, never inside it; one that did not
        // answer in time was let go, and the next call opens it again.
        if (started.error().kind == ErrorKind::Timeout || connectionAlive())
            return started;
        if (Status st = reopen(); !st.ok())
            return st;
        started = startTransaction(locks, readOnly);
        if (!started.ok())
            return started;
    }
    m_depth = 1;
    m_rollbackOnly = false;
    m_lostInTransaction = false;
    m_changes.clear();
    return {};
}

void Database::noteChange(ChangeKind kind, qint64 id)
{
    const Change change {kind, id};
    if (m_depth <= 0) {
        if (m_changeListener)
            m_changeListener({change});
        return;
    }
    if (!m_changes.contains(change))
        m_changes.append(change);
}

void Database::setChangeListener(ChangeListener listener)
{
    m_changeListener = std::move(listener);
}

// The committed transaction's notes go to the listener; the listener may start another transaction.
void Database::announceChanges()
{
    Changes committed;
    committed.swap(m_changes);
    if (!committed.isEmpty() && m_changeListener)
        m_changeListener(committed);
}

// The server's own limit for the session's statements, or for the open transaction's (local).
Status Database::setStatementTimeout(int limitMs, bool local, const QList<AdvisoryLock> &locks)
{
    const QString call = local ? QStringLiteral("set_config('statement_timeout', :ms, true)")
                               : QStringLiteral("set_config('statement_timeout', :ms, false)");
    Params params {{QStringLiteral(":ms"), QString::number(limitMs)}};
    if (!locks.isEmpty())
        return takeLocks(locks, call, params);
    const QString sql = QStringLiteral("SELECT ") + call;
    StatementWatch::Outcome outcome = StatementWatch::Outcome::Quiet;
    Status set = watched(
        m_limits.saveMs,
        [&] { return withStatement(sql, params, true, [](QSqlQuery *) -> Status { return {}; }); }, &outcome);
    if (set.ok() || outcome == StatementWatch::Outcome::Quiet)
        return set;
    return gaveUp(set.error(), outcome, m_limits.saveMs);
}

// The locks of the transaction being begun (after first, the calls that lead its first statement) or of the open
// one: each is tried in that statement, no wait. When another connection holds one, the listener is told and the
// wait for those goes in a statement of its own, bounded by the lock wait's limit rather than a save's; a wait
// that ends there fails with lockWaitMessage().
Status Database::takeLocks(const QList<AdvisoryLock> &locks, QString first, Params params)
{
    const auto run = [this](const QString &sql, const Params &values, int limitMs,
                            const std::function<void(QSqlQuery &)> &read) -> Status {
        StatementWatch::Outcome outcome = StatementWatch::Outcome::Quiet;
        Status done = watched(limitMs, [&] {
            return withStatement(sql, values, true, [&](QSqlQuery *q) -> Status {
                if (read)
                    read(*q);
                return {};
            });
        }, &outcome);
        if (!done.ok() && outcome == StatementWatch::Outcome::Quiet && inTransaction()
            && done.error().kind == ErrorKind::ConnectionLost)
            m_lostInTransaction = true;
        return done.ok() || outcome == StatementWatch::Outcome::Quiet ? done : Status(gaveUp(done.error(), outcome, limitMs));
    };
    QStringList tries = lockCalls(locks, params);
    for (QString &call : tries)
        call.replace(QStringLiteral("pg_advisory_xact_lock("), QStringLiteral("pg_try_advisory_xact_lock("));
    // The locks are tried in their order and the first one refused stops the tries: a desk never holds a later
    // lock while it waits for an earlier one, so two desks cannot wait for each other.
    QString taken = QString::number(tries.size());
    for (qsizetype i = tries.size() - 1; i >= 0; --i)
        taken = QStringLiteral("CASE WHEN ") + tries.at(i) + QStringLiteral(" THEN ") + taken + QStringLiteral(" ELSE ")
            + QString::number(i) + QStringLiteral(" END");
    const int offset = first.isEmpty() ? 0 : 1;
    QList<AdvisoryLock> held;
    Status tried = run(QStringLiteral("SELECT ") + (first.isEmpty() ? QString() : first + QLatin1Char(',')) + taken,
                       params, m_limits.saveMs, [&](QSqlQuery &q) {
                           if (q.next())
                               held = locks.mid(q.value(offset).toInt());
                       });
    if (!tried.ok() || held.isEmpty())
        return tried;
    logLine(QStringLiteral("database"), QStringLiteral("waiting for a lock another connection holds"));
    if (m_lockWaitListener)
        m_lockWaitListener(true);
    Status waited = run(QStringLiteral("SELECT set_config('statement_timeout', :ms, true)"),
                        {{QStringLiteral(":ms"), QString::number(m_limits.lockWaitMs)}}, m_limits.saveMs, {});
    if (waited.ok()) {
        Params values {{QStringLiteral(":back"),
                        QString::number(m_transactionLimitMs > 0 ? m_transactionLimitMs : m_limits.saveMs)}};
        const QString calls = lockCalls(held, values).join(QLatin1Char(','));
        waited = run(QStringLiteral("SELECT ") + calls + QStringLiteral(", set_config('statement_timeout', :back, true)"),
                     values, m_limits.lockWaitMs, {});
    }
    if (m_lockWaitListener)
        m_lockWaitListener(false);
    if (!waited.ok() && waited.error().kind == ErrorKind::Timeout) {
        Error e = waited.error();
        e.message = lockWaitMessage();
        return e;
    }
    return waited;
}

void Database::setTimeLimits(const TimeLimits &limits)
{
    m_limits = limits;
    if (m_pgconn && isOpen() && !inTransaction())
        (void)setStatementTimeout(m_limits.longMs, false);
}

Status Database::allowLongStatements()
{
    if (!inTransaction())
        return Error {-1, QStringLiteral("Không có giao dịch nào đang mở để ghi.")};
    if (engine() != Engine::Postgres || m_transactionLimitMs == m_limits.longMs)
        return {};
    m_transactionLimitMs = m_limits.longMs;
    return setStatementTimeout(m_limits.longMs, true);
}

Status Database::startTransaction(const QList<AdvisoryLock> &locks, bool readOnly)
{
    if (engine() == Engine::Postgres) {
        // A transaction is a save: its statements get a save's time limit, on the server and in the watch; a read
        // gets a report's. The handle goes before a connection given up on is let go.
        StatementWatch::Outcome outcome = StatementWatch::Outcome::Quiet;
        Error failed;
        if (!watched(m_limits.saveMs, [&] {
                QSqlDatabase db = QSqlDatabase::database(m_name, false);
                if (readOnly) {
                    // The snapshot's kind is set before the first statement of the transaction takes it.
                    QSqlQuery q(db);
                    if (q.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY")))
                        return true;
                    failed = toError(q.lastError(), engine());
                    return false;
                }
                if (db.transaction())
                    return true;
                failed = toError(db.lastError(), engine());
                return false;
            }, &outcome))
            return outcome == StatementWatch::Outcome::Quiet ? failed : gaveUp(failed, outcome, m_limits.saveMs);
        const int limitMs = readOnly ? readLimit() : m_limits.saveMs;
        m_transactionLimitMs = limitMs;
        // The locks are tried in the same statement, after the limit is set; one another connection holds is waited
        // for apart, within the lock wait's limit (takeLocks).
        Status limited = setStatementTimeout(limitMs, true, locks);
        if (!limited.ok() && isOpen())
            (void)watched(m_limits.saveMs, [&] { return QSqlDatabase::database(m_name, false).rollback(); });
        return limited;
    }
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    // SQLite: a write takes the write lock at the start, waiting for another writer within the busy timeout. A
    // deferred transaction that has read cannot wait for the lock later and would fail at its first write; a read
    // never asks for it, and holds the snapshot of its first statement to its end.
    QSqlQuery q(db);
    if (!q.exec(readOnly ? QStringLiteral("BEGIN DEFERRED") : QStringLiteral("BEGIN IMMEDIATE")))
        return toError(q.lastError(), engine());
    return {};
}

namespace {

QString rolledBackText()
{
    return QStringLiteral("Việc ghi đã bị huỷ vì một bước trước đó không thực hiện được; chưa có gì được lưu.");
}

} // namespace

Status Database::commit()
{
    if (m_depth <= 0)
        return Error {-1, QStringLiteral("Không có giao dịch nào đang mở để ghi.")};
    if (--m_depth > 0)
        return m_rollbackOnly ? Status(Error {-1, rolledBackText()}) : Status();
    if (m_rollbackOnly) {
        (void)endTransaction(false);
        m_rollbackOnly = false;
        m_changes.clear();
        transactionEnded();
        return Error {-1, rolledBackText()};
    }
    StatementWatch::Outcome outcome = StatementWatch::Outcome::Quiet;
    if (Status done = endTransaction(true, &outcome); !done.ok()) {
        Error e = done.error();
        // The COMMIT was sent and then the connection failed, or its answer did not come in time: the server may
        // have stored the work before the answer was lost. A connection lost earlier in the transaction took the
        // work with it, and SQLite, writing the file itself, always knows.
        const bool lostBefore = m_lostInTransaction;
        const bool unknown = engine() == Engine::Postgres && !lostBefore
            && (outcome != StatementWatch::Outcome::Quiet || e.kind == ErrorKind::ConnectionLost
                || e.kind == ErrorKind::Timeout);
        if (outcome == StatementWatch::Outcome::Cut || e.kind == ErrorKind::ConnectionLost)
            m_lostInTransaction = true;   // let go below; the next call opens the connection again
        else
            (void)endTransaction(false);
        m_changes.clear();
        transactionEnded();
        if (unknown) {
            logLine(QStringLiteral("database"), QStringLiteral("COMMIT without an answer: ") + e.detail);
            e.kind = ErrorKind::OutcomeUnknown;
            e.message = failureMessage(ErrorKind::OutcomeUnknown);
        } else if (lostBefore) {
            e.kind = ErrorKind::ConnectionLost;
            e.message = connectionLostMessage();
        }
        return e;
    }
    transactionEnded();
    announceChanges();
    return {};
}

void Database::transactionEnded()
{
    if (m_lostInTransaction)
        dropConnection();
    m_lostInTransaction = false;
}

Status Database::endTransaction(bool commit, StatementWatch::Outcome *outcome)
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    Status ended;
    if (engine() == Engine::Postgres) {
        const int limitMs = m_transactionLimitMs > 0 ? m_transactionLimitMs : m_limits.saveMs;
        if (!watched(limitMs, [&] { return commit ? db.commit() : db.rollback(); }, outcome))
            ended = toError(db.lastError(), engine());
    } else {
        // SQLite: as the transaction began, so that a failure keeps SQLite's own code (a full disk, a lock).
        QSqlQuery q(db);
        if (!q.exec(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")))
            ended = toError(q.lastError(), engine());
    }
    if (ended.ok() || !commit)
        m_statements->releaseRetired();
    return ended;
}

void Database::rollback()
{
    if (m_depth <= 0)
        return;
    if (--m_depth > 0) {
        m_rollbackOnly = true;
        return;
    }
    m_rollbackOnly = false;
    m_changes.clear();
    (void)endTransaction(false);
    transactionEnded();
}

Transaction::Transaction(Database &db, const QList<AdvisoryLock> &locks)
    : m_db(db)
    , m_started(db.begin(locks))
{
}

Transaction::Transaction(Database &db, ReadOnly)
    : m_db(db)
    , m_started(db.beginRead())
{
}

Transaction::~Transaction()
{
    if (!m_done && m_started.ok())
        m_db.rollback();
}

Status Transaction::commit()
{
    if (!m_started.ok())
        return m_started;
    if (m_done)
        return {};
    m_done = true;
    return m_db.commit();
}

} // namespace core
