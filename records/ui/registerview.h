#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/recordfilter.h"
#include "core/result.h"
#include "grid/clippaste.h"
#include "records/hososv.h"
#include "records/hososvcodes.h"
#include "records/hososvsave.h"
#include "records/loadedrows.h"
#include "records/registerpaste.h"

namespace core {
class Database;
class Lookups;
} // namespace core

namespace grid {
class SheetModel;
}

namespace records::hososv {

constexpr int kArchivedColor = 65535;       // yellow row of an archived student
constexpr int kDiscountColor = 16769981;    // light blue code cell of a student with a discount group
constexpr int kWhite = 16777215;
constexpr int kYesNoColumnColor = 12640511; // light orange
constexpr int kAuditForeColor = 8421504;    // grey text of the audit columns

// SetupGrid: clears the grid and lays out the register's columns (the fixed three, then the layout's fields),
// the code columns in codeFont; read-only fields take the read-only twin of their editor, audit columns grey.
void layColumns(grid::SheetModel &grid, const RegisterLayout &layout, const QFont &codeFont);

// LoadHoSo into the grid: a row per student as he is read, archived rows yellow, the code cell light blue for a
// student with a discount group; no row is left marked changed, and a read that fails leaves no row.
core::Result<int> loadRows(grid::SheetModel &grid, core::Database &db, core::Lookups &lookups,
                           const QList<RegisterColumn> &fields, const QString &groupCode,
                           const core::RecordCondition &status, LoadedRows *loaded = nullptr);
// Writes one student's cells into a grid row (from the code column on), found by the fields' keys.
void showStudent(grid::SheetModel &grid, int row, const QList<RegisterColumn> &fields, const StudentRow &student);

// The rows marked changed, with their cells per field, for the save.
QList<EditedRow> changedRows(const grid::SheetModel &grid, const QList<RegisterColumn> &fields);
// After a save: written rows white, keyed by their code, with their record ID and unmarked; with no group to
// save into every mark goes.
void showSaved(grid::SheetModel &grid, const SaveOutcome &outcome);

// The codes the grid shows in the code column.
QStringList shownCodes(const grid::SheetModel &grid);
// The rows as the code maker sees them (row key, name, code).
QList<CodeRow> codeRows(const grid::SheetModel &grid);
// Writes the codes PhatSinhMaHS gave into the rows that take one (the cell emptied first, so the row counts as
// changed); returns how many rows got a code.
int showCodes(grid::SheetModel &grid, const QList<CodeRow> &rows, const QStringList &codes);
// The texts of a column, one per row.
QStringList columnTexts(const grid::SheetModel &grid, int col);
// Writes the student numbers into the column from the first row on.
void showNumbers(grid::SheetModel &grid, int col, const QStringList &numbers);

// The clipboard import's reader of the register's columns: look-up names to codes, the birth date as typed.
// The lists are those the cells' own editors offer, each read once for the paste.
grid::ClipReader pasteReader(core::Database &db, const grid::SheetModel &grid, const QString &groupCode,
                             bool fixedAddress);

} // namespace records::hososv
