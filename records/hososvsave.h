#pragma once

#include <QList>
#include <QString>

#include "core/notice.h"
#include "core/result.h"
#include "records/loadedrows.h"

namespace core {
class Database;
class Lookups;
} // namespace core

namespace grid {
class SheetModel;
}

namespace records::hososv {

struct SaveContext
{
    QString groupCode;
    QString staffCode;
    bool isAdmin = false;
    bool allStatuses = false;   // "Tất cả" ticked: every saved row takes its grid row number as stt
    bool fixedAddress = false;
};

struct SaveOutcome
{
    int saved = 0;
    QList<int> unsavedRows;     // rows left marked (no name or no code); each is among the refused
    bool stopped = false;       // nothing written (missing column, required field, refused text, failed write)
    core::RowErrors refused;    // each refused row with its message, in the order found; a stop's message last
    core::Status status;        // a failure after them: a database error, or a read row changed since (Changed)
};

// The default code of each catalogue kind (items with Defa = 1 and a code longer than two characters), as
// (field, code) pairs: the first student field of that kind, by order.
core::Result<QList<std::pair<QString, QString>>> defaultCodes(core::Database &db);

// SaveHoso: writes the grid rows marked changed into udeHosoSV in one transaction. A row without a name or a
// code is refused ("Chưa có thông tin Họ và tên tại dòng: N", "Chưa có mã học sinh tại dòng: N") and skipped
// and keeps its mark; a missing name column, a required field left empty ("Chưa có thông tin <caption> tại
// dòng: N") or a refused typed text stops the save with its message; a new row whose code a student has
// ("Trùng mã học sinh tại dòng số:  N") or a failed write stops it with nothing written and every mark left
// (the write's message with "-SaveHoso"). A read row is written only while it is as loaded (its stamp in
// `loaded`, by record ID) and is stamped with the user's staff code; one changed or deleted since fails the
// whole save with the refusal in status (kind Changed, naming the student, who and when), nothing written and
// every mark kept; so does a failed read before the writes. Saved rows get their code as row key and their
// record ID, a white back colour, their new stamp in `loaded`, and lose their mark. Fields the user may not
// update, the audit columns and NOPHS are not written from their cells; a password cell is hashed when a new
// text was typed. Nothing is shown here.
SaveOutcome SaveHoso(core::Database &db, core::Lookups &lookups, grid::SheetModel &grid, const SaveContext &context,
                     LoadedRows &loaded);

} // namespace records::hososv
