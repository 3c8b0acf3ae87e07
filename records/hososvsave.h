#pragma once

#include <QList>
#include <QString>

#include "core/result.h"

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
// naming it; a database error rolls everything back, shows the error and leaves every mark. Saved rows get
// their code as row key, a white back colour and lose their mark. Fields the user may not update, the audit
// columns and NOPHS are not written from their cells; a password cell is hashed when a new text was typed.
core::Result<SaveOutcome> SaveHoso(core::Database &db, core::Lookups &lookups, grid::SheetModel &grid,
                                   const SaveContext &context);

} // namespace records::hososv
