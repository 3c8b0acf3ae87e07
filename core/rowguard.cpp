/*
 * Guards rows that several workstations edit, by a version number in each row that a write
 * compares and raises. A caller reads a row with its stamp (version, who, when), hands that stamp
 * back to the update or delete, and the statement's WHERE clause matches only while the stored
 * version is still the same. A refused write comes back as false, not as an error; the caller then
 * reads the current stamp and lets changedSince word the message. deleteAsRead runs that whole
 * course for a set of rows.
 */
#include "core/rowguard.h"

#include <QRandomGenerator>
#include <QStringList>

#include "core/clock.h"
#include "core/database.h"

namespace core {
namespace {

QString prefixed(const QString &alias, const QString &column)
{
    return alias.isEmpty() ? column : alias + QLatin1Char('.') + column;
}

// "a = :k0 AND b = :k1", the values bound into params.
QString keyCondition(const RowKey &key, Params &params)
{
    QStringList parts;
    // Marks are numbered by position, so each key column has its own; an empty key would give an
    // empty condition.
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QString mark = QStringLiteral(":k") + QString::number(i);
        parts << key.at(i).first + QStringLiteral(" = ") + mark;
        params.insert(mark, key.at(i).second);
    }
    return parts.join(QStringLiteral(" AND "));
}

} // namespace

// The server's on PostgreSQL, so that workstations whose clocks differ write and tell one time; the program's clock
// on SQLite (the file has no clock of its own) and while a test has set it.
QString stampTime(Database &db, Params &params, const QString &mark)
{
    // The result is text to put into the SQL: the server's own time expression, with nothing
    // bound, or else the mark, with the program's time bound to it.
    if (db.engine() == Engine::Postgres && !clockIsSet())
        return db.dialect().now();
    params.insert(mark, now());
    return mark;
}

namespace {

// "INSERT INTO table (columns…, when) VALUES (…)" of the row's values, bound into params, the stamp's time last
// (stampTime); a value the row gives for the time column is left out.
QString stampedInsert(Database &db, const QString &table, const QVariantMap &row, const StampColumns &columns,
                      Params &params)
{
    QStringList names;
    QStringList marks;
    int i = 0;
    // The counter also moves on for a skipped column, so the marks may have a gap (:c0, :c2) but
    // never repeat.
    for (auto it = row.cbegin(); it != row.cend(); ++it, ++i) {
        if (it.key().compare(columns.when, Qt::CaseInsensitive) == 0)
            continue;
        names << it.key();
        marks << QStringLiteral(":c") + QString::number(i);
        params.insert(marks.last(), it.value());
    }
    names << columns.when;
    marks << stampTime(db, params, QStringLiteral(":at"));
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QLatin1Char(','))
        + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

Result<qint64> insertStamped(Database &db, const QString &table, const QVariantMap &values, const QString &by,
                             const StampColumns &columns, const QString &idColumn)
{
    QVariantMap row = values;
    // QVariantMap keys are case-sensitive while SQL column names are not, so a differently spelled
    // who column has to be removed first, or the INSERT would name it twice.
    for (auto it = row.begin(); it != row.end();)
        it = it.key().compare(columns.who, Qt::CaseInsensitive) == 0 ? row.erase(it) : std::next(it);
    row.insert(columns.who, by);
    Params params;
    // RETURNING hands back the new row's id from the INSERT itself, so no second query is needed.
    auto id = db.query(stampedInsert(db, table, row, columns, params) + QStringLiteral(" RETURNING ") + idColumn,
                       params);
    if (!id.ok())
        return id.error();
    return id.value().value(0, 0).toLongLong();
}

QString stampSelect(const QString &alias, const StampColumns &columns)
{
    return prefixed(alias, columns.version) + QStringLiteral(", ") + prefixed(alias, columns.who) + QStringLiteral(", ")
        + prefixed(alias, columns.when);
}

RowStamp stampOf(const QueryResult &rows, int row, const StampColumns &columns)
{
    RowStamp stamp;
    const QVariant version = rows.value(row, columns.version);
    stamp.version = version.isNull() ? 0 : version.toLongLong();
    stamp.who = rows.text(row, columns.who);
    stamp.when = rows.value(row, columns.when).toDateTime();
    return stamp;
}

// Comparing and raising the version happen in one statement, so no other write can slip in
// between. Say two workstations read version 5: the first one's UPDATE stores 6, the second one's
// still asks for 5, matches no row and gives false. False therefore means changed or deleted since
// the read, and nothing was written.
Result<bool> updateIfUnchanged(Database &db, const QString &table, const RowKey &key, const QVariantMap &values,
                               const RowStamp &read, const QString &by, const StampColumns &columns)
{
    if (!read.exists())
        return false;
    Params params;
    QStringList sets;
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
        const QString mark = QStringLiteral(":v") + QString::number(i);
        sets << it.key() + QStringLiteral(" = ") + mark;
        params.insert(mark, it.value());
    }
    // The database computes the new version from the stored one, so values must not name the
    // version, who or when columns as well.
    sets << columns.version + QStringLiteral(" = ") + columns.version + QStringLiteral(" + 1")
         << columns.who + QStringLiteral(" = :by")
         << columns.when + QStringLiteral(" = ") + stampTime(db, params, QStringLiteral(":at"));
    params.insert(QStringLiteral(":by"), by);
    params.insert(QStringLiteral(":ver"), read.version);
    const QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
        + QStringLiteral(" WHERE ") + keyCondition(key, params) + QStringLiteral(" AND ") + columns.version
        + QStringLiteral(" = :ver");
    auto n = db.exec(sql, params);
    if (!n.ok())
        return n.error();
    return n.value() > 0;
}

// True means the row is gone, whoever deleted it; false means it is still there with another
// version.
Result<bool> deleteIfUnchanged(Database &db, const QString &table, const RowKey &key, const RowStamp &read,
                               const StampColumns &columns)
{
    if (!read.exists())
        return true;
    Params params;
    params.insert(QStringLiteral(":ver"), read.version);
    const QString where = keyCondition(key, params);
    auto n = db.exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + where + QStringLiteral(" AND ")
                         + columns.version + QStringLiteral(" = :ver"),
                     params);
    if (!n.ok())
        return n.error();
    if (n.value() > 0)
        return true;
    // No row matched, which can mean deleted or changed; a second read tells the two apart.
    auto now = currentStamp(db, table, key, columns);
    if (!now.ok())
        return now.error();
    return !now.value().exists();
}

qint64 addedVersion()
{
    // The column is a 32-bit integer on PostgreSQL.
    return QRandomGenerator::global()->bounded(1, 1 << 30);
}

// False means a row with this key is already there, and nothing was written. The version the new
// row starts with goes to the caller's pointer, if given, and only on success, so the caller can
// go on to update the row without reading it again.
Result<bool> insertIfAbsent(Database &db, const QString &table, const RowKey &key, const QVariantMap &values,
                            const QString &by, const StampColumns &columns, qint64 *version)
{
    auto there = currentStamp(db, table, key, columns);
    if (!there.ok())
        return there.error();
    if (there.value().exists())
        return false;
    QVariantMap row = values;
    // The key's values replace any that the row gives under the same column names.
    for (const auto &[column, value] : key)
        row.insert(column, value);
    const qint64 start = addedVersion();
    row.insert(columns.version, start);
    row.insert(columns.who, by);
    Params params;
    auto n = db.exec(stampedInsert(db, table, row, columns, params), params);
    // Another workstation may add the row between the look above and this INSERT; the unique clash
    // then gets the same answer as a row found beforehand. This relies on the table having a
    // unique constraint over the key.
    if (!n.ok())
        return n.error().kind == ErrorKind::Unique ? Result<bool>(false) : Result<bool>(n.error());
    if (version)
        *version = start;
    return true;
}

Result<RowStamp> currentStamp(Database &db, const QString &table, const RowKey &key, const StampColumns &columns)
{
    Params params;
    const QString where = keyCondition(key, params);
    auto r = db.query(QStringLiteral("SELECT ") + stampSelect({}, columns) + QStringLiteral(" FROM ") + table
                          + QStringLiteral(" WHERE ") + where,
                      params);
    if (!r.ok())
        return r.error();
    // A missing row is no error: it gives a default stamp, which callers tell by exists().
    if (r.value().isEmpty())
        return RowStamp {};
    return stampOf(r.value(), 0, columns);
}

bool countsWrites(const QString &table)
{
    static const char *const tables[] = {"udeHosoSV",      "udeHosoGV",       "udeMucHP",       "udeHocPhiThang",
                                         "kivThueXeThang", "kivDongPhucThang", "udemiengiam",    "kvLuongThang",
                                         "kvCachTinhLuong", "udeTieuthuc",    "udemauIn",       "Udechitietin",
                                         "kvPhieuThuChi",  "kvPhieuNhapXuat", "kvCT_NhapXuat"};
    for (const char *t : tables) {
        if (table.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Gives a piece of SQL to append to the SET list of an UPDATE the caller writes itself; it opens
// with a comma, so at least one assignment must come before it. It raises the version without
// comparing it, so a stamp read earlier stops matching. For a table that is not counted the piece
// is empty and params stay untouched.
QString countedWrite(const QString &table, QVariantMap &params, const QString &by)
{
    if (!countsWrites(table))
        return {};
    StampColumns columns;
    // The registers spell the time Ngaysua.
    if (table.compare(QLatin1String("udeHosoSV"), Qt::CaseInsensitive) == 0
        || table.compare(QLatin1String("udeHosoGV"), Qt::CaseInsensitive) == 0)
        columns.when = QStringLiteral("Ngaysua");
    QString sets = QStringLiteral(", ") + columns.version + QStringLiteral(" = ") + columns.version
        + QStringLiteral(" + 1");
    // Without a user only the version grows, and the stored who and when keep naming the last
    // known writer.
    if (by.isEmpty())
        return sets;
    params.insert(QStringLiteral(":stamp_by"), by);
    params.insert(QStringLiteral(":stamp_at"), now());
    return sets + QStringLiteral(", ") + columns.who + QStringLiteral(" = :stamp_by, ") + columns.when
        + QStringLiteral(" = :stamp_at");
}

// Builds the message from what happened to the row, then from what was refused. The stamp must be
// the row's current one, not the one the user read, since it names the other writer.
Error changedSince(Database &db, const QString &what, const RowStamp &now, Refused refused)
{
    QString message;
    if (!now.exists()) {
        message = what + QStringLiteral(" đã bị xoá trên máy khác sau khi máy này đọc dữ liệu");
    } else {
        QString name = now.who;
        if (!now.who.isEmpty()) {
            auto staff = db.scalar(QStringLiteral("SELECT HoTen FROM udeHosoGV WHERE MaHS = :c"),
                                   {{QStringLiteral(":c"), now.who}});
            // A failed look-up or a blank name is not reported: the message falls back to the bare
            // staff code, and to "another machine" when the stamp has no code either.
            if (staff.ok() && !staff.value().toString().trimmed().isEmpty())
                name = staff.value().toString().trimmed() + QStringLiteral(" (") + now.who + QLatin1Char(')');
        }
        message = what + QStringLiteral(" đã được ") + (name.isEmpty() ? QStringLiteral("máy khác") : name)
            + QStringLiteral(" sửa")
            + (now.when.isValid() ? QStringLiteral(" lúc ") + now.when.toString(QStringLiteral("HH:mm:ss dd/MM/yyyy"))
                                  : QString())
            + QStringLiteral(" sau khi máy này đọc dữ liệu");
    }
    switch (refused) {
    case Refused::Save:
        message += QStringLiteral(", nên chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình.");
        break;
    case Refused::Delete:
        message += QStringLiteral(", nên chưa xoá gì.");
        break;
    case Refused::Post:
        message += QStringLiteral(", nên chưa kết chuyển gì.");
        break;
    }
    return Error {-1, message, ErrorKind::Changed};
}

// Works in two passes: every row's version is compared before the first is deleted, so a row
// already changed refuses the whole set with nothing deleted. A row that changes during the second
// pass also ends the work, after earlier rows may have gone; no transaction is opened here, so
// taking those back is up to the caller's.
Result<int> deleteAsRead(Database &db, const QString &table, const QString &columns, const QString &where,
                         const QVariantMap &params, const std::function<qint64(const QueryResult &, int)> &readVersion,
                         const std::function<QString(const QueryResult &, int)> &whatOf)
{
    // The extra columns are there for readVersion and whatOf, which are given the result rows.
    const QString read = columns.isEmpty() ? QString() : QString(columns + QStringLiteral(", "));
    auto rows = db.query(QStringLiteral("SELECT ID, ") + read + stampSelect() + QStringLiteral(" FROM ") + table
                             + QStringLiteral(" WHERE ") + where,
                         params);
    if (!rows.ok())
        return rows.error();
    const QueryResult &r = rows.value();
    const int idAt = r.columnIndex(QStringLiteral("ID"));
    for (int i = 0; i < r.size(); ++i) {
        const RowStamp stored = stampOf(r, i);
        // readVersion tells which version the caller saw for this row; any difference from the
        // stored one, higher or lower, counts as a change.
        if (readVersion(r, i) != stored.version)
            return changedSince(db, whatOf(r, i), stored, Refused::Delete);
    }
    int deleted = 0;
    for (int i = 0; i < r.size(); ++i) {
        const RowKey key {{QStringLiteral("ID"), r.value(i, idAt)}};
        // Changed between the select and here: its stamp now names who.
        auto gone = deleteIfUnchanged(db, table, key, stampOf(r, i));
        if (!gone.ok())
            return gone.error();
        // The stamp is read afresh because the one selected above is out of date; should the row
        // have vanished by now, the message says deleted instead of changed.
        if (!gone.value()) {
            auto now = currentStamp(db, table, key);
            if (!now.ok())
                return now.error();
            return changedSince(db, whatOf(r, i), now.value(), Refused::Delete);
        }
        // A row that someone else deleted after the select is counted too, since deleteIfUnchanged
        // gives true for it.
        ++deleted;
    }
    return deleted;
}

QString reloadQuestion()
{
    return QStringLiteral("Đọc lại dữ liệu mới nhất? (Những gì đã gõ mà chưa lưu sẽ mất.)");
}

} // namespace core
