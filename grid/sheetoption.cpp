/*
 * Applies per-column options, held as rows of one grid, to the columns and rows of another grid.
 * FillOptionGrid sets up the pairing that the view, find and sort commands rely on: option row n
 * describes target column n. The caption commands go by row key instead and never touch the
 * target. FindRows and SortRows check their row range before they change anything, then work with
 * the target's redraw off and can number column 1 at the end.
 */
#include "grid/sheetoption.h"

#include "core/config.h"
#include "grid/sheethelpers.h"
#include "grid/sheetmodel.h"

namespace grid::sheetoption {

namespace {

constexpr int kRangeError = 9; // a row number the grid does not have

// Redraw off for one command; back as it was at the end.
class RedrawOff
{
public:
    // m_was takes the old state in the initialiser list, before the body switches redraw off.
    // Because the old state is put back rather than a plain true, a guard inside another one
    // leaves redraw off until the outer guard ends.
    explicit RedrawOff(SheetModel &grid) : m_grid(grid), m_was(grid.Redraw()) { m_grid.setRedraw(false); }
    ~RedrawOff() { m_grid.setRedraw(m_was); }
    RedrawOff(const RedrawOff &) = delete;
    RedrawOff &operator=(const RedrawOff &) = delete;

private:
    // Held by reference, so the grid must outlive the guard.
    SheetModel &m_grid;
    bool m_was;
};

// A blank or all-space cell counts as 0, which the callers read as "no priority"; only other text
// is passed on to CellValue.
int priorityOf(const SheetModel &options, int row)
{
    const QString text = options.CellText(row, ColPriority).trimmed();
    return text.isEmpty() ? 0 : int(options.CellValue(row, ColPriority));
}

} // namespace

void FillOptionGrid(SheetModel &options, const SheetModel &target)
{
    FillScope fill(options);
    options.Clear(true);
    // The AddColumn calls must stay in the order of the Column enum, since every later access uses
    // those numbers: the fourth call makes ColPriority, the sixth ColSearch.
    options.AddColumn(QStringLiteral("tt"), QStringLiteral("TT"), HeaderCentre, AlignRight, -1, 40, true, {},
                      SortNumeric, ReadOnlyNumber);
    options.AddColumn(QStringLiteral("cot"), QStringLiteral("Tên cột dữ liệu"), HeaderCentre, AlignLeft, -1, 250);
    options.AddColumn(QStringLiteral("vis"), QStringLiteral("Hiển thị"), HeaderCentre, AlignCentre, -1, 50, true, {},
                      SortText, EditCheck);
    options.AddColumn(QStringLiteral("Sx"), QStringLiteral("Ưu tiên sắp xếp"), HeaderCentre, AlignRight, -1, 50, true,
                      {}, SortNumeric, EditNumber, 0, true);
    options.AddColumn(QStringLiteral("S1x"), QStringLiteral("Kiểu Sắp xếp"), HeaderCentre, AlignLeft, -1, 100, true, {},
                      SortText, EditList);
    options.AddColumn(QStringLiteral("fi"), QStringLiteral("Tìm theo cột"), HeaderCentre, AlignLeft, -1, 100);
    options.setEditable(true);
    options.setAutoNumber(false);
    options.setHeaderHeight(42);
    for (int c = 1; c <= target.Columns(); ++c) {
        const int row = options.AddRow(-1, target.ColumnKey(c));
        options.setCellText(row, ColTT, QString::number(c));
        options.setCellText(row, ColCaption, target.ColumnHeader(c));
        // The column key is stored on the caption cell as well as on the row, so it stays
        // available when the caption text is edited.
        options.setCellKey(row, ColCaption, target.ColumnKey(c));
        // A hidden column leaves the cell blank, and UpdateView shows a column only for the exact
        // text "1".
        if (target.ColumnVisible(c))
            options.setCellText(row, ColVisible, QStringLiteral("1"));
    }
}

// Each write is a trial, and reading the cell back tells whether the number was kept. If other
// rows hold 1 and 2, those two trials read back as 0, 3 stays and the loop ends with 3.
int GivePriority(SheetModel &options, int row)
{
    for (int p = 1; p <= MaxPriority; ++p) {
        options.setCellText(row, ColPriority, QString::number(p));
        if (priorityOf(options, row) > 0)
            break;
    }
    return priorityOf(options, row);
}

void UpdateView(const SheetModel &options, SheetModel &target, bool all)
{
    RedrawOff off(target);
    // Stops at the smaller of the two counts, so a target that gained or lost columns after the
    // fill is not indexed out of range; extra columns keep their state.
    for (int c = 1; c <= options.Rows() && c <= target.Columns(); ++c) {
        const int r = c;
        target.setColumnVisible(c, all || options.CellText(r, ColVisible) == QLatin1String("1"));
    }
}

QString SettingsPrefix(const QString &windowName, const SheetModel &target)
{
    return windowName + target.Name();
}

// Stops at the first failed write and returns its status; captions of earlier rows stay saved.
core::Status SaveColCaption(const SheetModel &options, core::Config &config, const QString &prefix)
{
    for (int r = 1; r <= options.Rows(); ++r) {
        const core::Status saved = config.SaveConfigShared(
            ColCaptionKey(prefix, QString(), options.RowKey(r)), options.CellText(r, ColCaption));
        if (!saved.ok())
            return saved;
    }
    return {};
}

core::Status ResetColCaption(const SheetModel &options, core::Config &config, const QString &prefix)
{
    for (int r = 1; r <= options.Rows(); ++r) {
        // The key must be built exactly as in SaveColCaption, or the saved caption would not be
        // found.
        const core::Status removed = config.Remove(ColCaptionKey(prefix, QString(), options.RowKey(r)));
        if (!removed.ok())
            return removed;
    }
    return {};
}

core::Status CheckRange(const SheetModel &target, int from, int to)
{
    // Each end is tested by itself, so with 10 rows the pair 8, 3 passes and the callers' loops
    // simply do nothing, while 0, 5 fails and names row 0. In a grid without rows every number
    // fails.
    for (int row : {from, to}) {
        if (row < 1 || row > target.Rows())
            return core::Error {kRangeError, QStringLiteral("Dòng %1 không có trong lưới dữ liệu").arg(row)};
    }
    return {};
}

core::Status FindRows(const SheetModel &options, SheetModel &target, int from, int to, bool renumber)
{
    if (const core::Status range = CheckRange(target, from, to); !range.ok())
        return range;
    RedrawOff off(target);
    for (int c = 1; c <= options.Rows() && c <= target.Columns(); ++c) {
        const QString search = options.CellText(c, ColSearch);
        if (search.isEmpty())
            continue;
        for (int r = from; r <= to; ++r) {
            // Rows are only ever hidden here, never shown again. That makes several searches
            // narrow each other: a row hidden for column 2 is skipped when column 5 is tested.
            if (target.RowVisible(r) && !target.CellText(r, c).contains(search, Qt::CaseInsensitive))
                target.setRowVisible(r, false);
        }
    }
    if (renumber) {
        target.setAutoNumber(false);
        // The counter moves on only for rows that get a number. With rows 4 to 7 in range and row
        // 5 hidden, rows 4, 6 and 7 get 1, 2 and 3, if none is a total row.
        int n = 0;
        for (int r = from; r <= to; ++r) {
            if (target.RowVisible(r) && !target.IsTotalRow(r))
                target.setCellText(r, 1, QString::number(++n));
        }
    }
    return {};
}

core::Status SortRows(const SheetModel &options, SheetModel &target, int from, int to, bool renumber)
{
    if (const core::Status range = CheckRange(target, from, to); !range.ok())
        return range;
    RedrawOff off(target);
    // Keys left from an earlier sort would still take part at any priority that is not set again
    // below.
    target.ClearSortKeys();
    for (int c = 1; c <= options.Rows() && c <= target.Columns(); ++c) {
        const int r = c;
        const int p = priorityOf(options, r);
        if (p <= 0)
            continue;
        // The item data counts only while the cell shows text; an emptied cell means ascending
        // whatever its data says.
        const bool descending = !options.CellText(r, ColOrder).isEmpty()
            && options.CellData(r, ColOrder) == OrderDescending;
        // The priority is the key's place in the comparison, not the column order. With priority 1
        // on column 4 and 2 on column 2, rows are ordered by column 4 and ties by column 2.
        target.setSortKeys(p, c, descending ? Descending : Ascending, target.ColumnSortType(c));
    }
    target.Sort(from, to);
    // Numbering has to follow the sort so that the numbers run in the new order. Unlike in
    // FindRows, hidden rows are counted too; total rows are passed over.
    if (renumber) {
        target.setAutoNumber(false);
        int n = 0;
        for (int r = from; r <= to; ++r) {
            if (!target.IsTotalRow(r))
                target.setCellText(r, 1, QString::number(++n));
        }
    }
    return {};
}

} // namespace grid::sheetoption
