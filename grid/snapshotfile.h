#pragma once

#include <QDateTime>
#include <QString>

#include "core/result.h"

namespace grid {

class SheetModel;

// Two file forms of a whole grid: every column (key, header, header and cell alignment) and every row (each
// cell's key, text, second text and data value), hidden ones included. Widths and visibility are not kept:
// a loaded grid shows every column and row, widths fitted to the texts.
//
// Snapshot file (.kiv): UTF-16LE code units, no byte-order mark. Records end with "%%%"; a record is four
// lists joined by "$$$"; every list item is followed by TAB "~~". The column record holds keys, headers,
// header alignments, cell alignments, the first key preceded by the header height and ten blanks; each row
// record holds cell keys, texts, second texts and data values.
//
// Grid text file (.txt): UTF-8 lines ended by CR LF: a date line, the column record as four lines (keys,
// headers, header alignments, cell alignments), four lines per row (keys, data values, texts, second texts)
// and a closing line "^^^". Each list line starts with a three-character tag. Saving appends, so one file
// may hold several grids; loading reads the first.
//
// Nothing in the files is escaped, so a grid whose texts hold a separator ("\t~~", "$$$", "%%%", and for
// text files a line break or "^^^") is refused when saving instead of being written as a broken file.

inline constexpr int kErrorSnapshotSeparator = -2201;

QString RemoveBlanks(const QString &text);  // trimmed and without any blank
// Creates or replaces the file with the text's UTF-16LE code units; a failed write leaves the old file.
core::Status WriteRawFile(const QString &path, const QString &text);
// The whole file as UTF-16LE code units; "" when it cannot be read.
QString ReadRawFile(const QString &path);

// "Grid_<name without marks and blanks, ':' as '_'>_ddMMyyyy_hhmmss.kiv", the name proposed for a snapshot.
QString snapshotFileName(const QString &name, const QDateTime &when);
// "GridddMMyyyy_hhmmss.txt", the name proposed for a grid text file.
QString gridTextFileName(const QDateTime &when);

QString snapshotText(const SheetModel &grid);
// Clears the grid (rows and columns) and rebuilds it from the text; an empty text leaves no columns.
void applySnapshotText(SheetModel &grid, const QString &text);

// Refuses a grid holding a separator; otherwise writes the file and reports a failed write.
core::Status SaveGridSnapshot(const SheetModel &grid, const QString &path);
// An unreadable file reads as empty and leaves a grid without columns.
void LoadGridSnapshot(SheetModel &grid, const QString &path);

// Appends one grid to the file; a failed write leaves the file as it was.
core::Status SaveGridText(const SheetModel &grid, const QString &path, const QDateTime &when);
// Reads the first grid of the file (at most 5000 rows). A file that cannot be read or is cut short gives
// "File không đúng định dạng Thời khóa biểu. <reason>" and leaves the grid as it was.
core::Status LoadGridText(SheetModel &grid, const QString &path);

} // namespace grid
