#pragma once

#include <vector>

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include "grid/sheetstats.h"

namespace grid {

class SheetModel;

// The result grid of the statistics window: five blocks of four columns ("tt", "ten", "sl", "pt"; then
// "tt1".."pt1" ... "tt4".."pt4"). A block's "tt" column is a thin separator whose CellKey in row 1 names the
// source column the block shows (empty: a free block). Row 1 is the block's heading, rows 2 on its values.
namespace sheetstats {

constexpr int BlockCount = 5;
constexpr int BlockWidth = 4;
constexpr int ResultRowHeight = 25;

// Column number of part 0..3 (tt, ten, sl, pt) of block 0..4.
constexpr int BlockColumn(int block, int part)
{
    return block * BlockWidth + part + 1;
}

// Builds the twenty hidden columns and `rows` empty rows.
void PrepareResult(SheetModel &result, int rows);
// Empties the result: no caption, `rows` empty rows, every column hidden.
void ResetResult(SheetModel &result, int rows);

// The column key a block shows, empty for a free block.
QString BlockKey(const SheetModel &result, int block);
// The block marked with the key, else the first free block, else block 0.
int FindBlock(const SheetModel &result, const QString &key);

// Marks the block with the key and writes its heading (caption + three spaces, "SL", "Tỷ lệ") and one row per
// value (text + three spaces, count, share over base); rows below that were the block's before are emptied.
// The block's columns are shown. usedRows, when not negative, says no row below it holds anything (the window
// keeps it).
void WriteBlock(SheetModel &result, int block, const QString &key, const QString &caption, const ValueTable &values,
                int base, const QFont &headingFont, int usedRows = -1);
// Unmarks, empties and hides the block marked with the key; other blocks stay where they are.
void RemoveBlock(SheetModel &result, const QString &key, int usedRows = -1);

// The last row with any text (0 when none).
int UsedRows(const SheetModel &result);

// One chart series per marked block, in block order: its caption and the counts of rows 2..used.
struct ChartSeries
{
    QString name;
    QList<double> counts;
};
struct ChartData
{
    QStringList categories; // the value texts of each row (the blocks' texts joined by " / ")
    std::vector<ChartSeries> series;
};
ChartData ChartOf(const SheetModel &result);

// The value axis of counts up to top: whole-number ticks step apart (1, 2 or 5 times a power of ten, about five
// steps to the top) from 0 to the first step above top, so the largest bar never touches the frame.
struct CountAxis
{
    double step = 1;
    double max = 1;
};
CountAxis CountAxisOf(double top);

} // namespace sheetstats
} // namespace grid
