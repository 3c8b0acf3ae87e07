#pragma once

#include <QList>
#include <QString>

#include "core/notice.h"
#include "core/result.h"
#include "records/hososv.h"
#include "records/loadedrows.h"

namespace core {
class Database;
class Lookups;
} // namespace core

namespace records::hososv {

struct SaveContext
{
    QString groupCode;
    QString staffCode;
    bool isAdmin = false;
    bool allStatuses = false;   // "Tất cả" ticked: every saved row takes its row number as stt
    bool fixedAddress = false;
};

// A cell of the register as shown: its text and, for look-up kinds, the stored code.
struct RegisterCell
{
    QString text;
    QString key;
};

// A row the user changed, as the window shows it.
struct EditedRow
{
    int row = 0;                // the row's number in the list (1-based): messages and stt name it
    qint64 id = 0;              // the record ID it was read with; 0 for a row added here
    QString code;               // the code shown (Mã HS)
    QList<RegisterCell> cells;  // one per field of the layout, in its order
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
    QList<SavedRow> written;    // the rows written, when the save went through
    bool noGroup = false;       // no group to save into: every change is dropped
    QList<int> unsavedRows;     // rows left marked (no name or no code); each is among the refused
    bool stopped = false;       // nothing written (missing column, required field, refused text, failed write)
    core::RowErrors refused;    // each refused row with its message, in the order found; a stop's message last
    core::Status status;        // a failure after them: a database error, or a read row changed since (Changed)
};

// The default code of each catalogue kind (items with Defa = 1 and a code longer than two characters), as
// (field, code) pairs: the first student field of that kind, by order.
core::Result<QList<std::pair<QString, QString>>> defaultCodes(core::Database &db);

// SaveHoso: writes the changed rows (rows, in list order) into udeHosoSV in one transaction. A row without a
// name or a code is refused ("Chưa có thông tin Họ và tên tại dòng: N", "Chưa có mã học sinh tại dòng: N") and
// skipped and stays unsaved; a missing name column, a required field left empty ("Chưa có thông tin <caption> tại
// dòng: N") or a refused typed text stops the save with its message; a new row whose code a student has
// ("Trùng mã học sinh tại dòng số:  N") or a failed write stops it with nothing written (the write's message with
// "-SaveHoso"). A read row is written only while it is as loaded (its stamp in `loaded`, by record ID) and is
// stamped with the user's staff code; one changed or deleted since fails the whole save with the refusal in
// status (kind Changed, naming the student, who and when), nothing written; so does a failed read before the
// writes. Saved rows come back in written and get their new stamp in `loaded`. Read-only fields, the audit
// columns and NOPHS are not written from their cells; a password cell is hashed when a new text was typed.
// Nothing is shown here.
SaveOutcome SaveHoso(core::Database &db, core::Lookups &lookups, const QList<RegisterColumn> &fields,
                     const QList<EditedRow> &rows, const SaveContext &context, LoadedRows &loaded);

} // namespace records::hososv
