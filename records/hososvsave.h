#pragma once

#include <QList>
#include <QString>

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
    QList<int> unsavedRows;     // rows left marked (no name or no code); each was reported
    bool stopped = false;       // nothing written (missing column, required field, database error)
};

// The default code of each catalogue kind (items with Defa = 1 and a code longer than two characters), as
// (field, code) pairs: the first student field of that kind, by order.
core::Result<QList<std::pair<QString, QString>>> defaultCodes(core::Database &db);

// SaveHoso: writes the grid rows marked changed into udeHosoSV in one transaction. A row without a name or a
// code is reported and skipped and keeps its mark; a required field left empty stops the save with a message
// naming it; a database error rolls everything back, shows the error and leaves every mark. A read row is
// written only while it is as loaded (its stamp in `loaded`, by record ID) and is stamped with the user's staff
// code; a new row only while no student has its code ("Trùng mã học sinh", shown). A read row changed or
// deleted since makes the whole save fail with the refusal (kind Changed, naming the student, who and when),
// nothing written and every mark kept. Saved rows get their code as row key and their record ID, a white back
// colour, their new stamp in `loaded`, and lose their mark. Fields the user may not update, the audit columns
// and NOPHS are not written from their cells; a password cell is hashed when a new text was typed.
core::Result<SaveOutcome> SaveHoso(core::Database &db, core::Lookups &lookups, grid::SheetModel &grid,
                                   const SaveContext &context, LoadedRows &loaded);

} // namespace records::hososv
