#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "core/notice.h"
#include "core/result.h"
#include "records/loadedrows.h"

namespace core {
class Database;
}

namespace grid {
class SheetModel;
}

namespace records {

// The code catalogue udeTieuthuc as the catalogue window edits it: one kind at a time in a grid of seven
// columns. The grid work lives here, free of widgets; the window wires it to its controls.
namespace catalogue {

enum Column : int { ColMa = 1, ColTen, ColTenE, ColTrongSo, ColDefa, ColAn, ColMaDN, ColumnCount = ColMaDN };

// The back colour of the daily meal rate row "TOAN".
constexpr int kDailyRateColor = 14724056;
// Codes are at most 6 characters (7 for kind "H9"); the grid takes 7.
constexpr int kCodeMaxLength = 7;

struct Kind
{
    QString code;
    QString name;
};

// The kinds the window offers: rows whose code is exactly two characters, by name; with a non-empty
// vChucNang only the kinds whose code occurs in it.
core::Result<QList<Kind>> loadKinds(core::Database &db, const QString &vChucNang);

// A list of an in-cell editor: texts with their numbers.
struct Choice
{
    QString text;
    int data = 0;
};
const QList<Choice> &feeKinds();        // TO: "Nội trú" 1 ... "Tiền ăn" 6
const QList<Choice> &incomeClasses();   // LL: "Thu nhập tính thuế" 1, "Thuế TNCN phải nộp" 2
// The list the in-cell editor of a cell offers (TO: fee kinds in the tenE column, LL: income classes in the
// last column); empty for every other kind and column.
QList<Choice> cellChoices(const QString &kind, int column);

// Builds the seven columns as the window creates them (gridWidth in pixels sizes the name column).
void setupGrid(grid::SheetModel &grid, int gridWidth);
// LoadTieuThuc's steps 1 and 2: captions, types, formats and visible columns of the kind.
void applyKindLayout(grid::SheetModel &grid, const QString &kind);
// The help text of the kind (lines each after a line break); empty for kinds without one.
QString HienChuThich(const QString &kind);

// LoadTieuThuc: the items of the kind by stt, then code, into the grid (rows replaced). loaded, when given,
// receives each item's stamp and stored stt by record ID.
core::Status LoadTieuThuc(core::Database &db, grid::SheetModel &grid, const QString &kind,
                          LoadedRows *loaded = nullptr);

// TaoMaTuDong: gives every row that has a name and no code the kind and the first number, zero-padded to
// the width of row 1's suffix (at least 1), that no row of the grid holds.
void TaoMaTuDong(grid::SheetModel &grid, const QString &kind);

// Why a save was refused: the message to show and the row concerned (0 none).
struct Refusal
{
    QString message;
    int row = 0;
};

// The checks of savedata over the rows that have a code (codes written back upper case): name present,
// no control characters in the texts, at least 3 characters, at most 6 (7 for "H9"), beginning with the
// kind, no code twice in the grid.
// The first failure, or none.
std::optional<Refusal> validate(grid::SheetModel &grid, const QString &kind);

// What savedata gives: the rows written, or the refusal (nothing written) for the window to show.
struct SaveOutcome
{
    std::optional<Refusal> refusal;
    bool saved() const { return !refusal; }
};

// savedata: TaoMaTuDong, validate, then in one transaction the rows with a code that are new, marked changed or
// stand at another place than the stt they were read with (`loaded`, by record ID): read rows by their record
// ID while they are as read, the stored code unchanged; new rows added while no item has their code, their new
// ID put in the row. Each written row is stamped with `by`, takes its new stamp in `loaded` and loses its mark.
// A refusal comes back with nothing written; a row changed, deleted or (for a new code) added since it was read
// fails the whole save with the refusal (kind Changed, naming the item, who and when); a database error comes
// back as the error.
core::Result<SaveOutcome> savedata(core::Database &db, grid::SheetModel &grid, const QString &kind, const QString &by,
                            LoadedRows &loaded);

// Whether a stored code is used for the kind by a table of the fee, stock, cash or pay side, by a fixed
// record column, or by any field whose metadata (udeSysFields.Kieu) names the kind, in the person tables
// and the detail tables of udeSysTabs; a kind nothing holds is never in use.
core::Result<bool> isInUse(core::Database &db, const QString &kind, const QString &code);
// The fixed tables and columns isInUse reads for a kind (the metadata fields come on top).
QStringList usageColumns(const QString &kind);

struct DeleteOutcome
{
    int deleted = 0;
    core::RowErrors refused;  // the used rows, each "Đã phát sinh dữ liệu, không xoá được.", in grid order
    core::Status status;      // a database error or a refusal: then nothing is deleted
};

// Deletes the ticked rows that have a record ID, in one transaction. Each row is tested by the code stored under
// its ID, not by the text in the grid: a used one is refused and stays. A row changed since it was read
// (`loaded`, by record ID), or never read, fails the whole delete with the refusal in status (kind Changed,
// naming the item, who and when); nothing is deleted then. A row already gone counts as deleted.
DeleteOutcome deleteTicked(core::Database &db, grid::SheetModel &grid, const QString &kind, const LoadedRows &loaded);

} // namespace catalogue

} // namespace records
