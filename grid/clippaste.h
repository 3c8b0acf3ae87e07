#pragma once

#include <functional>

#include <QList>
#include <QString>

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
// Writes one pasted value into a destination cell by the column's kind (ColumnKind, else its ColumnType as
// a number). A value that does not fit the kind (a non-date in a date column, a non-number in a number
// column) is left out. Returns whether the cell was written.
bool writeClipValue(SheetModel &dest, int row, int col, const QString &value, ClipPasteMode mode);

using ClipProgress = std::function<void(int done, int total)>;

// Positional paste of preview rows 2 on from destination row startRow (clamped to 1): hidden rows are
// skipped, rows are appended (before the total row) once the destination runs out, so every preview row
// lands. Returns the destination rows written, in order.
QList<int> pasteClipByRow(const SheetModel &preview, SheetModel &dest, const QList<ClipPair> &pairs, int startRow,
                          const ClipProgress &progress = {});

// The first destination row whose "MAHS" column holds exactly the code; 0 when no such column or row.
int findClipRowByMa(const SheetModel &dest, const QString &code);

// Paste by the code in preview column 1: a preview row whose code is not found gets ColorRose and writes
// nothing. Returns the preview rows that were not found.
QList<int> pasteClipByCode(SheetModel &preview, SheetModel &dest, const QList<ClipPair> &pairs,
                           const ClipProgress &progress = {});

// Every cell of the preview column (mapping row included) whose whole text equals find gets replace;
// returns how many.
int replaceInClipColumn(SheetModel &preview, int col, const QString &find, const QString &replace);
// Converts the preview column's cells from row 2 on from TCVN3 to Unicode.
void clipColumnTcvn3ToUnicode(SheetModel &preview, int col);

} // namespace grid
