#pragma once

#include <QList>

class QFontMetrics;

namespace grid {
class Sheet;
}

namespace shell {

// Widens each of the grid's columns (1-based) to what its shown cells need, check box, level indent and font
// included, up to widest pixels when that is above 0; a column is never made narrower than it is.
void widenToContents(grid::Sheet &sheet, const QList<int> &columns, int widest = 0);
// The same for one cell (a text just typed): its column is widened to what the cell needs, up to widest.
void widenToCell(grid::Sheet &sheet, int row, int col, int widest = 0);

// Whether the font's ten digits are of one width, as in the usual fonts: an amount's text is then the wider the
// more characters it has, and only the longest of a column need be measured.
bool digitsOfOneWidth(const QFontMetrics &metrics);

// Raises the grid's one-row header so every shown caption, wrapped between words in its column, fits whole;
// the header is never made lower than it is.
void fitHeaderHeight(grid::Sheet &sheet);

} // namespace shell
