#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "core/notice.h"
#include "core/result.h"
#include "records/hosogv.h"
#include "records/loadedrows.h"

namespace core {
class Database;
}

namespace records::hosogv {

// A column that holds a staff code: the whole value, or a per-user key that begins or ends with it (settings
// rows). Every table that takes a staff code belongs here, so that moves rename it, new codes skip it and
// deletes consult it.
enum class CodeMatch { Whole, Prefix, Suffix };
// What deleting the person does to the column's rows: refuse (vouchers, pay rows, the creator or editor of a
// record), take them along (rights, per-user settings) or empty the mark (home-room teacher).
enum class OnDelete { Refuse, Remove, Clear };
struct StaffCodeColumn
{
    const char *table;
    const char *column;
    OnDelete onDelete;
    CodeMatch match = CodeMatch::Whole;
};
const QList<StaffCodeColumn> &staffCodeColumns();

// Whether a code is the unit code followed by four digits.
bool isStaffCodeOf(const QString &code, const QString &unitCode);

// GetMaMoi as the register uses it: the unit code (trimmed) followed by the first number 0001-9999 that the
// list does not show (`shown`, the codes of its rows), no table of staffCodeColumns() holds (whatever its
// status) and that is not in `given`. "" when the unit has no free code left.
core::Result<QString> newStaffCode(core::Database &db, const QStringList &shown, const QString &unitCode,
                                   const QSet<QString> &given = {});

// A row of the list as the window shows it, hidden ones included.
struct ListedRow
{
    int row = 0;                // the row's number in the list (1-based): messages and stt name it
    qint64 id = 0;              // the record ID it was read or saved with; 0 for a row added here
    QString key;                // the code it was read or saved with; "" for a row added here
    bool changed = false;       // edited since it was read or saved
    QString code;               // the code shown (Mã)
    QString name;               // the name shown (Họ và Tên)
    QList<StaffCell> cells;     // one per field of the layout, in its order
};

// A row written: the window gives it its code as key and its record ID, and unmarks it.
struct SavedRow
{
    int row = 0;
    qint64 id = 0;
    QString code;
};

struct SaveOutcome
{
    int saved = 0;
    QList<SavedRow> written;  // the rows written, when the save went through
    QList<int> unsavedRows;   // rows left marked (no code, a wrong code); each is among the refused
    bool stopped = false;     // nothing written (a refused text, a code saved meanwhile, a failed write)
    core::RowErrors refused;  // each refused row with its message, in the order found; a stop's message last
    core::Status status;      // a failure after them: a database error, or a read row changed since (Changed)
};

// SaveHoso: the rows to write (rows, the whole list in order), in one transaction: new rows, rows marked changed
// and rows that stand at another place than the order they were read with (`loaded`, by record ID). A row with a
// name but no code ("Chưa có mã cán bộ tại dòng: N"), or a code that is not the unit's or no longer its key ("Mã
// cán bộ chưa đúng tại dòng: N"), is refused and stays unsaved; the others are written. A read row is written
// only while it is as loaded, stamped with `by`; one changed or deleted since fails the whole save with the
// refusal in status (kind Changed, naming the person, who and when), nothing written. A new row whose code
// another workstation saved meanwhile stops the save naming the row, as does a failed write (its message with
// "-SaveHoso"): nothing is written. Written rows come back in written and take their new stamp in `loaded`.
// stt = the row's number, tenViet = the name's sort key. The administrator's fields are written only for the
// administrator; the password and the stamp never. Typed texts are checked against their field and the account
// is stored trimmed and must be nobody else's; a refused text stops the save with its message. Rows whose key is
// in `deleted` (people this list deleted) are left out without a word. Nothing is shown here.
SaveOutcome SaveHoso(core::Database &db, const RegisterLayout &layout, const QList<ListedRow> &rows,
                     const QString &unitCode, bool isAdmin, const QString &by, LoadedRows &loaded,
                     const QSet<QString> &deleted = {});

enum class DeleteResult { Deleted, Missing, RefusedAdmin, RefusedRecords };

// What XoaHoSoGV gives: how it ended, and for a refusal the message for the window to show.
struct Deletion
{
    DeleteResult result = DeleteResult::Deleted;
    QString refusal;
};

// XoaHoSoGV: refuses the administrator ("Không xóa được người dùng ADMIN") and a person whose code a column
// that refuses deletion holds (vouchers, pay rows, records created or edited; the message names the person);
// otherwise deletes the record, its rights and per-user settings and empties its home-room marks, in one
// transaction. The record is deleted only while it is as read (`read`, the stamp the list read): one changed
// since fails with the refusal (kind Changed, naming the person, who and when) and nothing is deleted.
core::Result<Deletion> XoaHoSoGV(core::Database &db, const QString &mahs, const core::RowStamp &read);
// The ticked people of a list, each with the stamp read, in one transaction: how each ended, in order; a person
// changed since it was read fails the whole delete and nothing is deleted.
core::Result<QList<Deletion>> XoaHoSoGV(core::Database &db, const QList<QPair<QString, core::RowStamp>> &ticked);

// ChuyenBoPhan: gives each basket code of another unit a new code of this unit and renames it in every
// table of staffCodeColumns() (and the timetable rights "<code>TKB"), all in one transaction. Each renamed row
// of a table that counts its writes counts one, stamped with the staff code `by`. Codes of this unit and codes
// without a record are left alone and not counted. The new codes skip those the list shows (`shown`). Returns
// the number moved.
core::Result<int> ChuyenBoPhan(core::Database &db, const QStringList &shown, const QString &unitCode,
                               const QStringList &basket, const QString &by);

} // namespace records::hosogv
