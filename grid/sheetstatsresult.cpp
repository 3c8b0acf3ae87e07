/*
 * Places value tables side by side in a result grid and reads the same cells back for a chart. The
 * grid itself holds the state: the key of a block's first cell in row 1 tells which source column
 * owns the block, and finding, removing and charting go by that mark. PrepareResult has to build
 * the columns before anything else is used. After that a caller gets a block number from FindBlock
 * and hands it to WriteBlock, and ResetResult empties the grid while keeping its columns.
 */
#include "grid/sheetstatsresult.h"

#include <algorithm>
#include <cmath>

#include "core/numberformat.h"
#include "grid/sheetmodel.h"

namespace grid::sheetstats {

namespace {

constexpr int kSeparatorColor = 0x804000; // the skin's end colour between blocks
const QString kGap = QStringLiteral("   ");

// Block 0 has no number in its keys: part 1 is "ten" in block 0 and "ten2" in block 2.
QString partKey(int block, int part)
{
    static const char *const names[BlockWidth] = {"tt", "ten", "sl", "pt"};
    const QString base = QString::fromLatin1(names[part]);
    return block == 0 ? base : base + QString::number(block);
}

void showBlock(SheetModel &result, int block, bool visible)
{
    for (int part = 0; part < BlockWidth; ++part)
        result.setColumnVisible(BlockColumn(block, part), visible);
}

// Only the cells that hold a text or a key are written: an empty cell given an empty key would carry a key of its
// own. Rows below usedRows (when not negative) hold nothing.
void emptyBlock(SheetModel &result, int block, int usedRows)
{
    // With usedRows 5 in a grid of 200 rows only five rows are visited. Row 1 is among them, so
    // its key goes too and the block becomes free.
    const int last = usedRows >= 0 ? std::min(usedRows, result.Rows()) : result.Rows();
    for (int r = 1; r <= last; ++r) {
        for (int part = 0; part < BlockWidth; ++part) {
            const int c = BlockColumn(block, part);
            if (!result.CellText(r, c).isEmpty())
                result.setCellText(r, c, QString());
            if (!result.CellKey(r, c).isEmpty())
                result.setCellKey(r, c, QString());
        }
    }
}

} // namespace

void PrepareResult(SheetModel &result, int rows)
{
    FillScope fill(result);
    result.Clear(true);
    // The columns must be added in exactly this order, because BlockColumn computes their numbers:
    // block 2, part 1 is column 10.
    for (int block = 0; block < BlockCount; ++block) {
        result.AddColumn(partKey(block, 0), QString(), HeaderCentre, AlignLeft, -1, 2, false);
        if (block > 0)
            result.setColumnBackColor(BlockColumn(block, 0), kSeparatorColor);
        result.AddColumn(partKey(block, 1), QStringLiteral("Dữ liệu"), HeaderCentre, AlignLeft, -1, 90, false);
        result.AddColumn(partKey(block, 2), QStringLiteral("Số lượng"), HeaderCentre, AlignRight, -1, 50, false);
        result.AddColumn(partKey(block, 3), QStringLiteral("%"), HeaderCentre, AlignRight, -1, 50, false);
    }
    // The blocks carry their headings in row 1, so the grid's own header gets no height.
    result.setHeaderHeight(0);
    result.setDefaultRowHeight(ResultRowHeight);
    for (int r = 0; r < rows; ++r)
        result.AddRow();
}

void ResetResult(SheetModel &result, int rows)
{
    FillScope fill(result);
    result.Clear(false);
    result.setCaption(QString());
    // Clear(false) leaves the columns in place, so they are hidden here until WriteBlock shows a
    // block again.
    for (int c = 1; c <= result.Columns(); ++c)
        result.setColumnVisible(c, false);
    for (int r = 0; r < rows; ++r)
        result.AddRow();
}

QString BlockKey(const SheetModel &result, int block)
{
    return result.Rows() > 0 ? result.CellKey(1, BlockColumn(block, 0)) : QString();
}

// An empty key matches the first free block.
int FindBlock(const SheetModel &result, const QString &key)
{
    // The whole grid is searched for the key before a free block is taken. If block 0 is free and
    // block 2 has the key, the answer is 2, so a column is not shown twice.
    for (int block = 0; block < BlockCount; ++block) {
        if (BlockKey(result, block) == key)
            return block;
    }
    for (int block = 0; block < BlockCount; ++block) {
        if (BlockKey(result, block).isEmpty())
            return block;
    }
    // All blocks are taken by other keys: WriteBlock will then replace what block 0 shows.
    return 0;
}

void WriteBlock(SheetModel &result, int block, const QString &key, const QString &caption, const ValueTable &values,
                int base, const QFont &headingFont, int usedRows)
{
    // The earlier redraw state is put back at the end, so a caller that had switched drawing off
    // keeps it off.
    const bool redraw = result.Redraw();
    result.setRedraw(false);
    // One row more than the values, for the heading. Rows are only added, since another block may
    // need more of them.
    while (result.Rows() < int(values.size()) + 1)
        result.AddRow();
    // Must come before the key is set, as it also wipes the key in row 1.
    emptyBlock(result, block, usedRows);
    const int tt = BlockColumn(block, 0), ten = tt + 1, sl = tt + 2, pt = tt + 3;
    result.setCellKey(1, tt, key);
    result.SetHeaderCell(1, ten, caption + kGap, AlignPlain, -1, -1, headingFont);
    result.SetHeaderCell(1, sl, QStringLiteral("SL"), AlignCentre, -1, -1, headingFont);
    result.SetHeaderCell(1, pt, QStringLiteral("Tỷ lệ"), AlignCentre, -1, -1, headingFont);
    int row = 2;
    for (const ValueCount &value : values) {
        result.setCellText(row, ten, value.text + kGap);
        result.setCellText(row, sl, core::moneyText(value.count));
        result.setCellText(row, pt, ShareText(value.count, base));
        ++row;
    }
    showBlock(result, block, true);
    result.setRedraw(redraw);
}

void RemoveBlock(SheetModel &result, const QString &key, int usedRows)
{
    // Free blocks have an empty key, so without this test an empty key would match them.
    if (key.isEmpty())
        return;
    for (int block = 0; block < BlockCount; ++block) {
        if (BlockKey(result, block) != key)
            continue;
        emptyBlock(result, block, usedRows);
        showBlock(result, block, false);
    }
}

// Searches from the bottom up and stops at the first row with a text. A cell that has only a key
// does not count as used.
int UsedRows(const SheetModel &result)
{
    for (int r = result.Rows(); r >= 1; --r) {
        for (int c = 1; c <= result.Columns(); ++c) {
            if (!result.CellText(r, c).isEmpty())
                return r;
        }
    }
    return 0;
}

// Row 1 is the heading, so with 4 used rows there are 3 categories and 3 counts in each series.
ChartData ChartOf(const SheetModel &result)
{
    ChartData data;
    const int used = UsedRows(result);
    for (int r = 2; r <= used; ++r) {
        QStringList texts;
        for (int block = 0; block < BlockCount; ++block) {
            const QString text = result.CellText(r, BlockColumn(block, 1)).trimmed();
            // "Nam" in block 0 and "Khá" in block 1 give "Nam / Khá". The trim takes off the
            // spaces WriteBlock appended.
            if (!BlockKey(result, block).isEmpty() && !text.isEmpty())
                texts << text;
        }
        // Added even when empty, so that categories and counts keep the same index.
        data.categories << texts.join(QStringLiteral(" / "));
    }
    for (int block = 0; block < BlockCount; ++block) {
        if (BlockKey(result, block).isEmpty())
            continue;
        ChartSeries series;
        series.name = result.CellText(1, BlockColumn(block, 1)).trimmed();
        for (int r = 2; r <= used; ++r)
            series.counts << result.CellValue(r, BlockColumn(block, 2));
        data.series.push_back(std::move(series));
    }
    return data;
}

// For a top of 230 the rough step is 46 and the power 10, so the step is 50 and the maximum 250. A
// top of 40 gives step 10 and maximum 50, one step above the bar.
CountAxis CountAxisOf(double top)
{
    CountAxis axis;
    // Written as a negation so that a NaN also gets the default axis.
    if (!(top > 0))
        return axis;
    const double rough = top / 5;
    double power = 1;
    // The power starts at 1 and only grows, which keeps the steps whole: a top of 3 has a rough
    // step of 0.6 but gets step 1 and maximum 4.
    while (power * 10 <= rough)
        power *= 10;
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= rough) {
            axis.step = m * power;
            break;
        }
    }
    axis.max = (std::floor(top / axis.step) + 1) * axis.step;
    return axis;
}

} // namespace grid::sheetstats
