#pragma once

#include <optional>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/result.h"

namespace core {
class Database;
}

namespace shell {

// One row of the activity-log viewer udeGiamSat, as the grid shows it.
struct LogEntry
{
    qint64 id = 0;
    QString ngay; // "dd/MM/yyyy HH:mm:ss" (a stored text that is not a time is shown as it is)
    QString noiDung;
    QString nguoiDung; // in capitals
    QString mayTinh;
    QString ip; // in capitals
};

// What the viewer loads: the rows of one day (the tool bar's date) or, with a search text, the rows whose
// text contains it, of that day only when the range frame's two dates are equal; optionally of one user.
struct LogFilter
{
    QDate day;
    QString user; // empty: every user
    QString text; // empty: no search
    bool sameDaySpan = false;
};

// Rows written by the other application that shares the table: their computer column contains "KIVTKB".
bool isKivTkbRow(const QString &mayTinh);
// Whether a row is shown under the tool bar's two boxes "Norvane" (this program's rows) and "kivTKB".
bool logRowShown(const QString &mayTinh, bool showOwn, bool showKivTkb);

// The confirmations the viewer asks before deleting.
QString deleteRowsQuestion(int count);
QString deleteRangeQuestion(const QDate &from, const QDate &to);

struct LogDeleteOutcome
{
    QList<qint64> deleted; // the ids no longer in the table, in the order given
    std::optional<core::Error> error; // the first failure
};

// The widget-free half of the viewer. The rights are those of the command that opened it: reading needs any
// right, deleting needs bit 4 (kErrorNotAdmin otherwise). Every value is bound, so a search text with an
// apostrophe is searched for like any other.
class ActivityLogQuery
{
public:
    explicit ActivityLogQuery(core::Database &db);

    static bool canView(int rights) { return rights != 0; }
    static bool canDelete(int rights);

    // Newest first. The search compares without regard to case and takes "%" and "_" literally.
    core::Result<QList<LogEntry>> load(const LogFilter &filter) const;
    // The accounts that appear in the log, in order.
    core::Result<QStringList> users() const;

    // Deletes the rows one by one; a row that fails stays, and the rest are still tried.
    LogDeleteOutcome deleteRows(const QList<qint64> &ids, int rights);
    // Deletes every row of the days from..to (both included) in one transaction; returns the rows deleted.
    // A range whose first day lies after its last deletes nothing.
    core::Result<int> deleteRange(const QDate &from, const QDate &to, int rights);

private:
    core::Database &m_db;
};

} // namespace shell
