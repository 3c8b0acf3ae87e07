#pragma once

#include <functional>
#include <memory>

#include <QByteArrayView>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "core/changes.h"
#include "core/databasefwd.h"
#include "core/dialect.h"
#include "core/result.h"
#include "core/statementwatch.h"

class QSqlQuery;

struct sqlite3;
struct sqlite3_stmt;

namespace core {

class LongReads;
class StatementCache;

// Where the program's data lives: an SQLite file (the embedded default) or a PostgreSQL server.
struct ConnectionSettings
{
    Engine engine = Engine::Sqlite;
    QString sqliteFile;     // engine Sqlite: path of the database file, ":memory:" for a private one
    QString server;         // engine Postgres: host name or socket folder
    int port = 5432;
    QString database;
    QString user;
    QString password;       // held in memory only; never logged or shown
    QString pgSchema;       // engine Postgres: the search path (tests run in a schema of their own)
    int busyTimeoutMs = 10000;  // engine Sqlite: how long a writer waits for another one to finish

    bool isComplete() const;
    QString describe() const;   // "server / database" without the password
};

// How long a statement may run on PostgreSQL before the program gives up on it: those of a transaction (a save),
// a read the user waits on (a list, a look-up, a proposed number, the log-in), and, while a LongReads lives, a read
// the user started knowingly that may run long on a big school (a year's list of every major, an export, a
// backup), a migration or a bulk load (longMs). A save that finds another workstation's lock waits for it up to
// lockWaitMs, told so meanwhile (Database::setLockWaitListener). The server stops a save's statement at its limit
// itself; a statement that runs past its limit gets a cancel graceMs after it, and its connection is cut graceMs
// after that when the server does not answer at all (core/statementwatch.h).
struct TimeLimits
{
    int saveMs = 15000;
    int readMs = 15000;
    int graceMs = 1500;
    int longMs = 180000;
    int lockWaitMs = 60000;
};

// A lock of a transaction on PostgreSQL: pg_advisory_xact_lock(kind, hashtext(key)), held until it ends. The
// kinds are the callers' own numbers (one per kind of thing locked).
struct AdvisoryLock
{
    int kind = 0;
    QString key;
};

// The text a failure carries when another connection held SQLite's write lock for longer than the busy wait.
QString busyMessage();
// What a save waiting for another workstation's lock is told while it waits, and when it gave up waiting.
QString lockWaitNotice();
QString lockWaitMessage();
// The text a failure carries when the database cannot be reached.
QString connectionLostMessage();
// The one Vietnamese sentence the user reads for a database failure of that kind: what happened and what to
// do. Other names the native code and the program's log, where the driver's words went.
QString failureMessage(ErrorKind kind, int code = -1);

// Params (core/databasefwd.h): named parameters, ":name" in the SQL text.

// Binds each value as <prefix>0, <prefix>1, ... and returns the marks joined by commas, for "IN (...)".
// prefix starts with ':'.
QString bindList(Params &params, const QString &prefix, const QVariantList &values);
QString bindList(Params &params, const QString &prefix, const QStringList &values);

// A query's rows, read whole. Column look-up by name ignores case (PostgreSQL folds names to lower case).
// A query keeps its values one row after another in lists of kBlockRows rows each; rows() hands them out as a
// list per row, made on its first call (the values move there), so a reader by row and column pays neither for a
// list per row nor for one list as long as the result, copied each time it grows.
class QueryResult
{
public:
    QueryResult() = default;
    QueryResult(QStringList columns, QList<QVariantList> rows);

    int size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    const QStringList &columns() const { return m_columns; }
    const QList<QVariantList> &rows() const;
    int columnIndex(const QString &name) const;         // -1 when absent
    QVariant value(int row, int column) const;          // null QVariant out of range
    QVariant value(int row, const QString &column) const;
    QString text(int row, const QString &column) const; // null reads as ""
    QString text(int row, int column) const;

private:
    friend class Database;
    static constexpr int kBlockRows = 1024;
    const QVariant *at(int row, int column) const;   // nullptr out of range
    QueryResult(QStringList columns, QList<QVariantList> blocks, int rows, bool byBlock);
    void indexColumns();

    QStringList m_columns;
    QHash<QString, int> m_index;
    int m_count = 0;
    // Row after row, kBlockRows rows of columns().size() values a block; empty once rows() was made.
    mutable QList<QVariantList> m_blocks;
    mutable QList<QVariantList> m_rows;
    mutable bool m_byRow = false;
};

// The row a read hands over as the driver reads it (Database::forEachRow): its values are taken from the driver
// when asked for, one at a time, and the reader stands for that row only during the call that hands it.
class RowReader
{
public:
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    int columnCount() const { return int(m_columns.size()); }
    const QStringList &columns() const { return m_columns; }
    int columnIndex(const QString &name) const;   // any case; -1 when absent
    QVariant value(int column) const;             // null QVariant out of range
    QString text(int column) const;               // null reads as ""
    bool isNull(int column) const;                // true out of range
    // The column's bytes as stored, with no value made of them: on SQLite straight from the row (good until the next
    // row; a number as its text), on another engine its text in UTF-8, kept in holder. Empty for a null.
    QByteArrayView bytes(int column, QByteArray &holder) const;

private:
    friend class Database;
    RowReader(QSqlQuery &query, bool postgres, sqlite3_stmt *statement = nullptr);

    QSqlQuery &m_query;
    sqlite3_stmt *m_statement = nullptr;   // SQLite's statement, stepped by the read: values come from its row
    QStringList m_columns;
    QHash<QString, int> m_index;
    bool m_postgres = false;
    mutable const void *m_result = nullptr;   // PostgreSQL's whole answer, once found: the same for every row
    // A row read on its own is an answer of its own: the one of the row read last (m_rowAt), found once a row.
    mutable const void *m_rowResult = nullptr;
    mutable int m_rowAt = -1;
    mutable int m_rowIndex = 0;
};

// The program's one connection. Every value goes in as a bound parameter; table and column names come
// from code. Failures come back as Error values with their kind and a Vietnamese message (the driver's words go
// to the program's log, core/programlog.h); nothing is shown here. When a statement fails because the connection
// dropped (and no transaction is open), the connection is reopened; a statement that writes nothing is then tried
// once more, any other fails (it may have been carried out). A COMMIT that fails with the connection (lost, or
// given up on at its time limit) has an unknown outcome: the server may have stored the work (OutcomeUnknown). A
// statement that runs past its time limit (TimeLimits) fails as Timeout. While the server stays away, every action fails at
// once as ConnectionLost and one in kReopenIntervalMs tries to open the connection again, so the first action
// after the server is back works. On SQLite a transaction begins as the writer (BEGIN IMMEDIATE), so a second
// writer waits its turn instead of failing at its first write. A statement with bound values is prepared once per
// connection and reused (core/statementcache.h); the kept statements go with the connection and before a statement
// that may change the schema.
class Database
{
public:
    static constexpr int kReopenIntervalMs = 3000;
    // How long a statement of a read the user can stop runs before its listener is told (LongReads).
    static constexpr int kQuietReadMs = 400;
    // The page cache of an SQLite file, sized for a school's file.
    static constexpr int kSqliteCacheKilobytes = 64 * 1024;
    // The memory map of an SQLite file of fileBytes: the file and half again (it grows while it is open), in steps
    // of kSqliteMapStepBytes, at least one step and at most SQLite's own limit. A year's list then reads the
    // indexes of a big school from the map rather than copying them page by page into the cache.
    static constexpr qint64 kSqliteMapStepBytes = qint64(256) * 1024 * 1024;
    static constexpr qint64 kSqliteMapLimitBytes = 0x7fff0000;
    static qint64 sqliteMapBytes(qint64 fileBytes);

    explicit Database(QString connectionName = QStringLiteral("tamivo"));
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    Status open(const ConnectionSettings &settings);
    void close();
    bool isOpen() const;
    const ConnectionSettings &settings() const { return m_settings; }
    const Dialect &dialect() const { return m_dialect; }
    Engine engine() const { return m_dialect.engine(); }
    QString connectionName() const { return m_name; }

    Result<QueryResult> query(const QString &sql, const Params &params = {});
    // Reads the rows of sql one after another and hands each to use as it comes from the driver, with no copy of
    // the result kept on the way: for a large list that goes straight into its rows. Returns the rows handed. The
    // failures, time limits and connection handling are those of query(), except that a read that fails after it
    // handed rows is never run again (the caller holds part of it): the failure is returned, and what use took
    // of it is the caller's to drop.
    // On PostgreSQL the answer comes whole by default (Fetch::Whole: the statement is prepared for the read and let
    // go after it); Fetch::RowByRow reads it forward only, each row as the server sends it, with the statement kept
    // (one round trip): no other statement may run on the connection until the read ends, so use runs none. SQLite's
    // statement is stepped row by row by the read itself, each value taken from the row when asked (the driver's own
    // stepping would copy every value of every row).
    enum class Fetch { Whole, RowByRow };
    Result<int> forEachRow(const QString &sql, const Params &params, const std::function<void(const RowReader &)> &use,
                           Fetch fetch = Fetch::Whole);
    Result<int> exec(const QString &sql, const Params &params = {});   // rows affected
    Result<QVariant> scalar(const QString &sql, const Params &params = {}); // null when no row
    // Inserts one row and returns the new identity value of idColumn.
    Result<qint64> insert(const QString &table, const QVariantMap &values, const QString &idColumn = QStringLiteral("ID"));

    // Transactions nest: only the outermost begin/commit reaches the engine; a rollback at any depth
    // rolls the whole transaction back and makes the outer commit fail. On PostgreSQL the locks given are taken
    // as the transaction begins, in the statement that sets its time limit (no round trip of their own), and held
    // to its end; a nested begin takes them in a statement of their own. SQLite ignores them: its transactions
    // hold the one write lock from their start.
    Status begin(const QList<AdvisoryLock> &locks = {});
    // Begins a read of one snapshot: every statement up to the commit (or rollback) sees the data as one moment
    // left it, whatever other connections commit meanwhile, and writes nothing. SQLite: BEGIN DEFERRED (the file's
    // read snapshot from the first statement; WAL keeps writers going). PostgreSQL: REPEATABLE READ, READ ONLY,
    // with a report's time limit. Inside an open transaction it nests as begin() does.
    Status beginRead();
    // Takes locks in the open transaction as begin() does, held to its end (nothing on SQLite or outside one).
    Status lock(const QList<AdvisoryLock> &locks);
    Status commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }

    // Notes a record of kind the caller saved (id 0 when several); each statement that wrote a table notes its kinds
    // itself (core/tablechanges.h). In a transaction the notes wait for the outermost commit, which hands them, each
    // once, to the listener after it succeeded; a rollback or a failed or unknown commit hands nothing; else at once.
    void noteChange(ChangeKind kind, qint64 id = 0);
    // The one listener told the committed changes (the main window's, which announces them); empty for none.
    void setChangeListener(ChangeListener listener);

    // How many times a dropped connection was reopened.
    int reopenCount() const { return m_reopens; }

    // The production limits stand unless a test lowers them; they hold from the next statement.
    void setTimeLimits(const TimeLimits &limits);
    const TimeLimits &timeLimits() const { return m_limits; }
    // The open transaction's statements may run as long as a report's (a report read in one view, a migration, a
    // bulk load) instead of a save's.
    Status allowLongStatements();
    // Told true when a save begins to wait for a lock another connection holds, false when the wait ends.
    void setLockWaitListener(std::function<void(bool waiting)> listener) { m_lockWaitListener = std::move(listener); }
    const std::function<void(bool waiting)> &lockWaitListener() const { return m_lockWaitListener; }

private:
    template<typename F>
    auto withRetry(const QString &sql, F &&run) -> decltype(run());
    template<typename F>
    auto withStatement(const QString &sql, const Params &params, bool forwardOnly, F &&use) -> decltype(use(nullptr));
    Result<int> stepSqlite(QSqlQuery &query, sqlite3_stmt *statement, const std::function<void(const RowReader &)> &use,
                           int &handed);
    template<typename F>
    auto watched(int limitMs, F &&call, StatementWatch::Outcome *outcome = nullptr) -> decltype(call());
    template<typename F>
    bool runStatement(F &&exec);
    Status stoppableCheck() const;
    Error stopped(const Error &failure, StatementWatch::Outcome outcome);
    void stopRunning();
    void tellWaiting();
    static int sqliteProgress(void *self);
    int statementLimit() const;
    Error gaveUp(const Error &failure, StatementWatch::Outcome outcome, int limitMs);
    Status setStatementTimeout(int limitMs, bool local, const QList<AdvisoryLock> &locks = {});
    Status takeLocks(const QList<AdvisoryLock> &locks, QString first, Params params);
    int readLimit() const { return m_longReads > 0 ? m_limits.longMs : m_limits.readMs; }
    Status beginTransaction(const QList<AdvisoryLock> &locks, bool readOnly);
    Status startTransaction(const QList<AdvisoryLock> &locks, bool readOnly);
    Status endTransaction(bool commit, StatementWatch::Outcome *outcome = nullptr);
    void transactionEnded();
    void announceChanges();
    bool connectionAlive();
    Status ensureOpen();
    Status reopen();
    void dropConnection();
    void registerSqliteExtensions();

    QString m_name;
    ConnectionSettings m_settings;
    Dialect m_dialect {Engine::Sqlite};
    int m_depth = 0;
    bool m_rollbackOnly = false;
    int m_reopens = 0;
    bool m_wanted = false;       // opened and not closed since: a lost connection is opened again
    QElapsedTimer m_failedOpen;  // since the last try to open that failed
    std::unique_ptr<StatementCache> m_statements;
    TimeLimits m_limits;
    int m_transactionLimitMs = 0;
    int m_longReads = 0;                // LongReads alive
    LongReads *m_stoppable = nullptr;   // the innermost one the user can stop
    bool m_running = false;             // the event loop turns while a statement of that read runs
    QElapsedTimer m_statementTime;      // since the statement began
    QElapsedTimer m_turned;             // since SQLite's progress handler last turned the event loop
    sqlite3 *m_sqlite = nullptr;        // SQLite's connection, for the progress handler
    std::function<void(bool)> m_lockWaitListener;
    friend class LongReads;
    bool m_lostInTransaction = false;   // the connection failed during the open transaction: its end is known
    pg_conn *m_pgconn = nullptr;        // the driver's connection, for the watch
    StatementWatch m_watch;
    Changes m_changes;                  // noted by the open transaction
    ChangeListener m_changeListener;
};

// While it lives, the connection's reads have the long limit (TimeLimits::longMs): a read the user started knowingly
// and that may run long on a big school.
// Given a listener, the read can be stopped: a statement that runs past Database::kQuietReadMs tells the listener
// once (the window shows the load's progress with "Hủy", modal, so that a click reaches it alone) and the thread's
// event loop turns until the statement ends (PostgreSQL's statement runs on a thread of its own meanwhile, SQLite's
// turns the loop from its progress handler); no other statement runs on the connection then, each fails at once.
// stop() cancels the running statement (PostgreSQL's cancel request, its connection cut when the server does not
// answer it; SQLite's progress handler ends it) and every later statement of the scope fails at once, all as
// ErrorKind::Stopped.
class LongReads
{
public:
    explicit LongReads(Database &db);
    LongReads(Database &db, std::function<void()> waiting);
    ~LongReads();
    LongReads(const LongReads &) = delete;
    LongReads &operator=(const LongReads &) = delete;

    void stop();
    bool stopped() const { return m_stopped; }

private:
    friend class Database;
    Database &m_db;
    std::function<void()> m_waiting;
    LongReads *m_outer = nullptr;
    bool m_stopped = false;
    bool m_told = false;
};

// Begins on construction (under the locks given, see Database::begin); rolls back on destruction unless commit()
// succeeded.
class Transaction
{
public:
    explicit Transaction(Database &db, const QList<AdvisoryLock> &locks = {});
    // A read of one snapshot (Database::beginRead).
    enum ReadOnly { Read };
    Transaction(Database &db, ReadOnly);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    const Status &started() const { return m_started; }
    Status commit();

private:
    Database &m_db;
    Status m_started;
    bool m_done = false;
};

} // namespace core
