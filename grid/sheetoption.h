#pragma once

#include <QString>

#include "core/result.h"

namespace core {
class Config;
}

namespace grid {

class SheetModel;

// The rules of the column options window ("Tùy biến lưới dữ liệu"): an option grid with one row per column
// of the target grid (row key = the column key, option row c = target column c) and the commands that apply
// it to the target.
namespace sheetoption {

// Option grid column numbers.
enum Column : int
{
    ColTT = 1,
    ColCaption = 2,
    ColVisible = 3,
    ColPriority = 4,
    ColOrder = 5,
    ColSearch = 6,
};

// Item data of the sort-order items.
constexpr int OrderAscending = 1;
constexpr int OrderDescending = 2;
// Priorities tried in turn when a row is given a sort order.
constexpr int MaxPriority = 19;

// Builds the option grid's six columns and one row per target column (hidden columns too).
void FillOptionGrid(SheetModel &options, const SheetModel &target);

// Writes 1, 2, ... 19 into the row's priority cell until the (unique) column keeps one; returns the
// priority the row ends with, 0 when every number is taken by other rows.
int GivePriority(SheetModel &options, int row);

// Target columns visible by the "Hiển thị" ticks, or every column with all.
void UpdateView(const SheetModel &options, SheetModel &target, bool all);

// The settings prefix: window name + the grid control's name.
QString SettingsPrefix(const QString &windowName, const SheetModel &target);

// Saves every row's caption as the shared "ingrid" + prefix + key setting.
core::Status SaveColCaption(const SheetModel &options, core::Config &config, const QString &prefix);
// Deletes every row's saved caption.
core::Status ResetColCaption(const SheetModel &options, core::Config &config, const QString &prefix);

// The range must lie within the target's rows (1 <= from, to <= Rows); from > to is an empty range.
core::Status CheckRange(const SheetModel &target, int from, int to);

// Hides the visible rows of the range whose cell does not contain a column's search text (any case);
// several search texts must all match and hidden rows stay hidden. With renumber, AutoNumber goes off and
// the visible rows of the range get 1, 2, 3... in column 1.
core::Status FindRows(const SheetModel &options, SheetModel &target, int from, int to, bool renumber);

// Sorts the rows of the range in place by the option rows' priorities (order from the sort-order item
// data, ascending without one; sort type of the target column). Rows outside the range are untouched.
// With renumber, AutoNumber goes off and every row of the range gets 1, 2, 3... in column 1.
core::Status SortRows(const SheetModel &options, SheetModel &target, int from, int to, bool renumber);

} // namespace sheetoption
} // namespace grid
