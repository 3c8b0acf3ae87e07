#pragma once

#include <functional>

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "core/result.h"

namespace core {

class Database;
class QueryResult;

// Saves of rows that several workstations load, edit and write back. Each such row counts its writes (rowver)
// and names who wrote it last and when (nguoisua, ngaysua). A window reads the stamp with its rows and hands it
// back with the save: a row is written, or deleted, only while it is still as it was read, and only the rows
// (cells) the user changed are written. A save that finds a row changed is refused whole (the caller's
// transaction rolls back), with a message that names who changed what and when; the window keeps what was
// typed and offers to read the rows again.

// The stamp of a row as read. version -1: there was no row (a cell that was empty).
struct RowStamp
{
    qint64 version = -1;
    QString who;      // a staff code
    QDateTime when;

    bool exists() const { return version >= 0; }
};

// The stamp's columns of a table; the registers spell the time Ngaysua.
struct StampColumns
{
    QString version = QStringLiteral("rowver");
    QString who = QStringLiteral("nguoisua");
    QString when = QStringLiteral("ngaysua");
};

// The key of one row: its columns and values, in order.
using RowKey = QList<QPair<QString, QVariant>>;

// The stamp's columns for a SELECT list ("t.rowver, t.nguoisua, t.ngaysua" with alias "t"), read back by stampOf.
QString stampSelect(const QString &alias = {}, const StampColumns &columns = {});
RowStamp stampOf(const QueryResult &rows, int row, const StampColumns &columns = {});

// Sets values in the row of key while its version is still read.version, counts the write and stamps it with
// `by` and the time (the server's on PostgreSQL, the program's clock on SQLite or while a test set it). False when
// the row changed or went since it was read.
Result<bool> updateIfUnchanged(Database &db, const QString &table, const RowKey &key, const QVariantMap &values,
                               const RowStamp &read, const QString &by, const StampColumns &columns = {});
// Deletes the row of key while its version is still read.version; false when it changed since (a row already
// gone counts as deleted).
Result<bool> deleteIfUnchanged(Database &db, const QString &table, const RowKey &key, const RowStamp &read,
                               const StampColumns &columns = {});
// Inserts the row (key and values, stamped) while no row has the key; false when one does. The row's count
// starts at a value of its own (addedVersion), so that a window which read the row before it was deleted and
// added again notices; `version`, when given, receives it.
Result<bool> insertIfAbsent(Database &db, const QString &table, const RowKey &key, const QVariantMap &values,
                            const QString &by, const StampColumns &columns = {}, qint64 *version = nullptr);
// The time a statement that writes a stamp itself writes it with: the server's on PostgreSQL, the program's clock on
// SQLite or while a test has set it. Returns what goes in the SQL text: the server's expression, or mark, then bound
// into params to the clock's time.
QString stampTime(Database &db, QVariantMap &params, const QString &mark);
// Inserts a row of values stamped with `by` and stampTime's time (the values' own stamp columns are left out) and
// returns the new identity value of idColumn. The row's count is the values' own (addedVersion for a row added anew).
Result<qint64> insertStamped(Database &db, const QString &table, const QVariantMap &values, const QString &by,
                             const StampColumns &columns = {}, const QString &idColumn = QStringLiteral("ID"));
// The count a row added anew starts at: random, never 0 (the count of rows from before counting) and with room
// to count on.
qint64 addedVersion();
// The row's stamp as it is now (version -1 when there is no row).
Result<RowStamp> currentStamp(Database &db, const QString &table, const RowKey &key, const StampColumns &columns = {});

// Whether the rows of a table count their writes (the registers and the tables several workstations load and save
// back): a statement that updates such rows outside a guarded save counts the write too, so that a window that
// read them before notices.
bool countsWrites(const QString &table);
// What such a statement adds to its SET list: ", rowver = rowver + 1" and, given the staff code of the user who
// writes, who and when (bound into params as :stamp_by and :stamp_at, the time from the clock). Empty for a
// table whose rows do not count their writes.
QString countedWrite(const QString &table, QVariantMap &params, const QString &by = {});

// What a refused statement would have done: the refusal's last words say that it was not done.
enum class Refused { Save, Delete, Post };

// The refusal of a save that found a row changed: kind Changed, and a message naming what (as the user knows
// it: "Hồ sơ Nguyễn Văn An", "Lương tháng 3/2026 của Trần Bình, khoản Phụ cấp"), who changed it (the staff
// member's name looked up by code) and when; it ends saying that nothing was saved, deleted or posted.
Error changedSince(Database &db, const QString &what, const RowStamp &now, Refused refused = Refused::Save);

// Deletes, in the caller's transaction, the rows of table that `where` (with params) selects, each only while it
// is at the version the window read: readVersion gives it for a row of the select (ID, the columns of `columns`
// and the stamp), -1 for a row the window never read, which was added since. The first row found otherwise stops
// the delete with its refusal (Refused::Delete, named by whatOf); the caller's transaction then undoes what went
// before. Rows added after the select are not the delete's and stay. Returns the rows deleted.
Result<int> deleteAsRead(Database &db, const QString &table, const QString &columns, const QString &where,
                         const QVariantMap &params, const std::function<qint64(const QueryResult &, int)> &readVersion,
                         const std::function<QString(const QueryResult &, int)> &whatOf);
// The question a window asks after showing that refusal.
QString reloadQuestion();

} // namespace core
