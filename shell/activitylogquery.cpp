/*
 * Reads and deletes rows of the activity log table udeGiamSat. Its time column is text beginning
 * with the day, so days are picked by a LIKE prefix and not by comparing dates. load() builds one
 * SELECT from either a day or a searched text and can narrow it to a user; the delete methods test
 * the rights before they touch the table. Failures are returned to the caller, which also has to
 * ask the confirmation questions worded here, since the delete methods do not ask.
 */
#include "shell/activitylogquery.h"

#include <QDateTime>

#include "core/database.h"
#include "core/messages.h"
#include "core/textcheck.h"
#include "shell/rights.h"
#include "shell/users.h"

namespace shell {

namespace {

// The day format must remain the first ten characters of the time format: dayPattern() and the
// left(10) in load() both depend on it.
const QString kDayFormat = QStringLiteral("dd/MM/yyyy");
const QString kTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");

// The day and month are padded with zeros, so day 5 of month 3 is looked for as "05/03/" and the
// year; a row stored as "5/3/" would not match.
QString dayPattern(const QDate &day)
{
    return day.toString(kDayFormat) + QLatin1Char('%');
}

// A LIKE pattern that finds text anywhere, with the pattern characters taken literally (escape "\").
QString containsPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    // The backslash is escaped as well, being the escape character itself. Typing 50%_A gives the
    // pattern %50\%\_a%, in small letters to match the lower() on the column.
    for (const QChar c : text.toLower()) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// A text that does not parse is returned untouched, outer blanks included, so an odd row can still
// be seen.
QString shownTime(const QString &stored)
{
    const QDateTime t = QDateTime::fromString(stored.trimmed(), kTimeFormat);
    return t.isValid() ? t.toString(kTimeFormat) : stored;
}

core::Error refused()
{
    return core::Error { kErrorNotAdmin, core::NoRightText() };
}

} // namespace

bool isKivTkbRow(const QString &mayTinh)
{
    return mayTinh.toUpper().contains(QStringLiteral("KIVTKB"));
}

// A row belongs to exactly one of the two groups, so each box governs its own rows and with both
// off nothing is shown.
bool logRowShown(const QString &mayTinh, bool showOwn, bool showKivTkb)
{
    return isKivTkbRow(mayTinh) ? showKivTkb : showOwn;
}

QString deleteRowsQuestion(int count)
{
    return QStringLiteral("Chắc chắn xóa ") + QString::number(count) + QStringLiteral(" dòng dữ liệu giám sát đã chọn");
}

QString deleteRangeQuestion(const QDate &from, const QDate &to)
{
    return QStringLiteral("Chắc chắn xóa dữ liệu giám sát từ ngày ") + from.toString(kDayFormat)
        + QStringLiteral(" đến ngày ") + to.toString(kDayFormat);
}

ActivityLogQuery::ActivityLogQuery(core::Database &db)
    : m_db(db)
{
}

bool ActivityLogQuery::canDelete(int rights)
{
    return hasRights(rights, RightBit::Delete);
}

core::Result<QList<LogEntry>> ActivityLogQuery::load(const LogFilter &filter) const
{
    QString sql = QStringLiteral("SELECT ID, ngay, NoiDung, Nguoidung, maytinh, IP FROM udeGiamSat WHERE ");
    core::Params p;
    const bool search = !filter.text.isEmpty();
    // The searched text is typed: checked like a typed field before it reaches the database.
    if (core::Status typed = core::CheckInputText(filter.text, core::TextField {QStringLiteral("Tìm"), 255});
        !typed.ok())
        return typed.error();
    // A search replaces the day condition and looks through all days unless sameDaySpan is set.
    // Each branch supplies the first condition after WHERE, which is why the user condition below
    // can always begin with AND.
    if (search) {
        // PostgreSQL folds letters by the column's collation, and a "C" database folds ASCII alone: the
        // Vietnamese collation folds every letter whatever the server's default.
        sql += m_db.engine() == core::Engine::Postgres ? QStringLiteral("lower(NoiDung COLLATE vi)")
                                                       : QStringLiteral("lower(NoiDung)");
        // SQLite has no escape character for LIKE unless one is named, so the clause must name the
        // one containsPattern() writes.
        sql += QStringLiteral(" LIKE :text ESCAPE '\\'");
        p.insert(QStringLiteral(":text"), containsPattern(filter.text));
        if (filter.sameDaySpan) {
            sql += QStringLiteral(" AND ngay LIKE :day");
            p.insert(QStringLiteral(":day"), dayPattern(filter.day));
        }
    } else {
        sql += QStringLiteral("ngay LIKE :day");
        p.insert(QStringLiteral(":day"), dayPattern(filter.day));
    }
    if (!filter.user.isEmpty()) {
        sql += QStringLiteral(" AND Nguoidung = :user");
        p.insert(QStringLiteral(":user"), filter.user);
    }
    // Sorted by ID because ngay is text: it would sort by day of the month before month and year.
    sql += QStringLiteral(" ORDER BY ID DESC");

    auto rows = m_db.query(sql, p);
    if (!rows.ok())
        return rows.error();
    const core::QueryResult &q = rows.value();
    QList<LogEntry> list;
    list.reserve(q.size());
    for (int i = 0; i < q.size(); ++i) {
        const QString ngay = q.text(i, QStringLiteral("ngay"));
        // A search over all days can meet rows whose time does not begin with a date, and these
        // are left out. Without a search the day pattern has already chosen the rows.
        if (search && !QDate::fromString(ngay.left(10), kDayFormat).isValid())
            continue;
        // The values follow the field order of LogEntry; most are strings, so two swapped ones
        // would still compile.
        list.append({ q.value(i, QStringLiteral("ID")).toLongLong(), shownTime(ngay),
            q.text(i, QStringLiteral("NoiDung")), q.text(i, QStringLiteral("Nguoidung")).toUpper(),
            q.text(i, QStringLiteral("maytinh")), q.text(i, QStringLiteral("IP")).toUpper() });
    }
    return list;
}

// Names come back as stored, not in capitals as load() shows them, because the user filter
// compares them with a plain "=".
core::Result<QStringList> ActivityLogQuery::users() const
{
    auto rows = m_db.query(QStringLiteral("SELECT Nguoidung FROM udeGiamSat GROUP BY Nguoidung ORDER BY Nguoidung"));
    if (!rows.ok())
        return rows.error();
    QStringList users;
    for (int i = 0; i < rows.value().size(); ++i)
        users << rows.value().text(i, QStringLiteral("Nguoidung"));
    return users;
}

LogDeleteOutcome ActivityLogQuery::deleteRows(const QList<qint64> &ids, int rights)
{
    LogDeleteOutcome out;
    if (!canDelete(rights)) {
        out.error = refused();
        return out;
    }
    for (qint64 id : ids) {
        auto done
            = m_db.exec(QStringLiteral("DELETE FROM udeGiamSat WHERE ID = :id"), { { QStringLiteral(":id"), id } });
        if (!done.ok()) {
            // Only the first failure is kept, so the outcome can hold both deleted ids and an
            // error.
            if (!out.error)
                out.error = done.error();
            continue;
        }
        // Gone from the table either way (another workstation may have deleted it first).
        out.deleted << id;
    }
    return out;
}

core::Result<int> ActivityLogQuery::deleteRange(const QDate &from, const QDate &to, int rights)
{
    if (!canDelete(rights))
        return refused();
    // An invalid day has to stop here: it formats to an empty text, which would make the pattern
    // "%" and match every stored time, and addDays() would never move it on.
    if (!from.isValid() || !to.isValid() || from > to)
        return 0;
    core::Transaction tx(m_db);
    if (!tx.started().ok())
        return tx.started().error();
    int total = 0;
    // One statement per day, since text in this format cannot be compared as a range: "05/04"
    // sorts before "10/03". From the 30th of a 31-day month to the 2nd of the next, the loop runs
    // four times. A failed day returns before commit(), so the range is never committed in part.
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        auto done = m_db.exec(QStringLiteral("DELETE FROM udeGiamSat WHERE ngay LIKE :day"),
            { { QStringLiteral(":day"), dayPattern(day) } });
        if (!done.ok())
            return done.error();
        total += done.value();
    }
    if (core::Status st = tx.commit(); !st.ok())
        return st.error();
    return total;
}

} // namespace shell
