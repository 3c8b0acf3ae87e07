#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QString>

#include "core/notice.h"
#include "grid/clipimport.h"

namespace grid {

class SheetModel;

// The preview of the clipboard import: columns "c" captioned "Cột 1", "Cột 2"... (as many as the first line
// has fields), row 1 the mapping row ("<<Chọn cột>>", CellKey = the destination column's key once mapped),
// rows 2 on the clipboard lines. Fields beyond the first line's count are dropped.
inline constexpr int ClipPreviewColumnWidth = 120;
QString clipUnmappedText();
void fillClipPreview(SheetModel &preview, const ClipTable &table);

// A mapped preview column and its destination column (0: no destination column has the key).
struct ClipPair
{
    int source = 0;
    int destination = 0;
    QString key;
    bool operator==(const ClipPair &) const = default;
};
// The preview columns whose mapping cell has a key, in preview column order.
QList<ClipPair> clipPairs(const SheetModel &preview, const SheetModel &dest);
// True when some pair has a destination column.
bool hasClipDestination(const QList<ClipPair> &pairs);

// The udeConfig name under which the destination key mapped to a preview column is kept.
QString clipMappingName(const QString &staffCode, const QString &layoutName, int previewColumn);

enum class ClipPasteMode { ByRow, ByCode };

// What a destination cell takes of a pasted value: its text and key (each only when set), or the refusal that
// names why the value cannot be read for the column ("Ngày sinh: "30/02/2008" không phải ngày tháng hợp lệ").
struct ClipCell
{
    std::optional<QString> text;
    std::optional<QString> key;
    QString refusal;
};
// A destination window's own reading of the values pasted into its columns (a look-up column by the names of its
// list, a birth date as its cell reads it); nothing for a column it leaves to the kind table.
using ClipReader = std::function<std::optional<ClipCell>(int destinationColumn, const QString &value)>;

// What one pasted value makes of a destination cell by the column's kind (ColumnKind, else its ColumnType as a
// number), the reader first: nothing when the cell is left as it is (an empty number or date); a refusal for a
// value the kind cannot read (a non-date in a date column, a non-number in a number column). A date is written
// as dd/MM/yyyy, read by core::readTypedDate.
std::optional<ClipCell> readClipValue(const SheetModel &dest, int col, const QString &value, ClipPasteMode mode,
                                      const ClipReader &reader = {});
// Writes one pasted value into a destination cell as readClipValue reads it; a refused value is left out.
// Returns whether the cell was written.
bool writeClipValue(SheetModel &dest, int row, int col, const QString &value, ClipPasteMode mode,
                    const ClipReader &reader = {});

using ClipProgress = std::function<void(int done, int total)>;

// A preview row is pasted whole or not at all: every mapped value is read first, and a row with a value its
// column cannot read writes nothing and goes to `refused` (row: the preview row; the message names the line
// and each value refused).

// Positional paste of preview rows 2 on from destination row startRow (clamped to 1): hidden rows are
// skipped, rows are appended (before the total row) once the destination runs out, so every preview row
// lands. A refused row leaves its destination row as it was (none is appended for it). Returns the destination
// rows written, in order.
QList<int> pasteClipByRow(const SheetModel &preview, SheetModel &dest, const QList<ClipPair> &pairs, int startRow,
                          const ClipProgress &progress = {}, const ClipReader &reader = {},
                          core::RowErrors *refused = nullptr);

// The first destination row whose "MAHS" column holds exactly the code; 0 when no such column or row.
int findClipRowByMa(const SheetModel &dest, const QString &code);

// Paste by the code in preview column 1: a preview row whose code is not found gets ColorRose and writes
// nothing. Returns the preview rows that were not found.
QList<int> pasteClipByCode(SheetModel &preview, SheetModel &dest, const QList<ClipPair> &pairs,
                           const ClipProgress &progress = {}, const ClipReader &reader = {},
                           core::RowErrors *refused = nullptr);

// "Dòng <line> không được cập nhật: " and the row's refusals: the message of a refused preview row.
QString clipRefusedRowText(int previewRow, const QStringList &refusals);
// The one message that lists the refused rows.
QString clipRefusedRowsText(const core::RowErrors &refused);

// Every cell of the preview column (mapping row included) whose whole text equals find gets replace;
// returns how many.
int replaceInClipColumn(SheetModel &preview, int col, const QString &find, const QString &replace);
// Converts the preview column's cells from row 2 on from TCVN3 to Unicode.
void clipColumnTcvn3ToUnicode(SheetModel &preview, int col);

} // namespace grid
