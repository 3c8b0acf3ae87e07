#pragma once

#include <QFont>
#include <QList>

#include "core/recordfilter.h"
#include "core/result.h"
#include "records/hosogv.h"
#include "records/hosogvsave.h"
#include "records/loadedrows.h"

namespace core {
class Database;
class Lookups;
} // namespace core

namespace grid {
class SheetModel;
}

namespace records::hosogv {

constexpr int kOrdinalColor = 15329760; // the TT column

// SetupGrid: clears the grid and lays out the register's columns (TT, the code, the name, then the layout's
// fields), from the code on in font; the code column is unique, read-only fields take the read-only twin of
// their editor.
void layColumns(grid::SheetModel &grid, const RegisterLayout &layout, const QFont &font);
// The captions the grid shows now (a saved layout or a caption setting may rename a column) into the layout, so
// that refusals name the columns as the user sees them.
void readCaptions(const grid::SheetModel &grid, RegisterLayout &layout);

// LoadHoSo into the grid: a row per person as he is read, RowKey = code, RowData = record ID; no row is left
// marked changed.
core::Result<int> loadRows(grid::SheetModel &grid, core::Database &db, core::Lookups &lookups,
                           const QList<RegisterColumn> &fields, const QString &unitCode,
                           const core::RecordCondition &status, LoadedRows *loaded = nullptr);

// Every row of the grid, hidden ones included, with its cells per field, for the save.
QList<ListedRow> listedRows(const grid::SheetModel &grid, const QList<RegisterColumn> &fields);
// After a save: written rows keyed by their code, with their record ID and unmarked; when the save went through,
// the rows left unsaved stay marked.
void showSaved(grid::SheetModel &grid, const SaveOutcome &outcome);

} // namespace records::hosogv
