#pragma once

#include <QFont>
#include <QHash>
#include <QString>

#include "core/database.h"
#include "core/recordfilter.h"
#include "core/result.h"
#include "records/loadedrows.h"

namespace core {
class Database;
class Dialect;
class Lookups;
} // namespace core

namespace grid {
class SheetModel;
}

namespace records::hosogv {

// The staff register's grid: TT, the staff code and the name, then one column per shown field of the staff
// metadata. Look-up cells show a name and keep the stored code as the cell's key.
constexpr int ColTT = 1;
constexpr int ColMa = 2;
constexpr int ColHoten = 3;
constexpr int kFixedColumns = 3;
constexpr int kOrdinalColor = 15329760;

struct RegisterOptions
{
    bool isAdmin = false;
    int rights = 0;      // rights word of the opening command: bit 2 edit, bit 8 copy
    QFont font3;         // display font of the columns
};

// Columns never shown here (the password) and columns only the administrator edits (account, rights scope).
bool isHiddenColumn(const QString &field);
bool isAdminColumn(const QString &field);
// Whether a metadata kind gets a column: YesNo, Integer, Real, Date, Text (core/fieldkind.h) and every look-up.
bool kindHasColumn(const QString &kind);

// SetupGrid: clears the grid and builds its columns from the metadata rows of "udehosogv" (Hidden 0,
// ViewList 1, by STT), leaving out MAHS, HOTEN, the password and fields that are no column of the table.
// The code column is unique; the administrator's columns are read-only for anyone else.
core::Status SetupGrid(core::Database &db, grid::SheetModel &grid, const RegisterOptions &options);

// The SQL of a unit's staff under the status condition, by stt then code.
core::RecordCondition registerQuery(const core::Dialect &dialect, const core::RecordCondition &status,
                                    const QString &unitCode);

// LoadHoSo's fill: one row per person of the unit, RowKey = mahs, RowData = ID, each column from the field of
// its key by kind. No row is left marked changed. Returns the number of rows. loaded, when given, receives each
// row's stamp and stored stt by record ID.
core::Result<int> LoadHoSo(core::Database &db, core::Lookups &lookups, grid::SheetModel &grid,
                           const QString &unitCode, const core::RecordCondition &status, LoadedRows *loaded = nullptr);

} // namespace records::hosogv
