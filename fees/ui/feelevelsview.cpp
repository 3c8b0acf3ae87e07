/*
 * Lays one year's fee levels out in a grid, a row per item and a column per month, and reads
 * edited months back into the sheet. SetupGrid has to make the columns before lay fills them,
 * because cells are addressed by fixed column numbers. Rows are recognised by key, not position:
 * an item row carries its item's code, and the two total rows carry reserved keys. After an edit,
 * takeAmounts brings the sheet up to date and showTotals then recomputes the totals from it.
 */
#include "fees/ui/feelevelsview.h"

#include "core/numberformat.h"
#include "grid/sheetmodel.h"

namespace fees::muchp {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kFormat = QStringLiteral("### ### ###");

} // namespace

QString boardersTotalKey()
{
    return QStringLiteral("TCnt");
}

QString semiBoardersTotalKey()
{
    return QStringLiteral("TCbt");
}

// An item whose code equalled one of the two reserved keys would count as a total row, so
// takeAmounts and prefillText would pass it over.
bool isTotalRow(const grid::SheetModel &grid, int row)
{
    const QString key = grid.RowKey(row);
    return key == boardersTotalKey() || key == semiBoardersTotalKey();
}

QString layoutName()
{
    return QStringLiteral("Muchocphi");
}

void SetupGrid(grid::SheetModel &grid)
{
    grid.Clear(true);
    grid.setName(QStringLiteral("Grid"));
    grid.setLayoutName(layoutName());
    grid.setHeaderHeight(70);
    grid.setEditable(true);
    // The AddColumn calls must follow the order of the Column enum: Stt is 1, Khoản 2, and month m
    // lands on monthColumn(m), so Tháng 12 is 14.
    grid.AddColumn(QStringLiteral("~1"), s("Stt"), grid::HeaderCentre, grid::AlignRight, -1, 50, true, {},
                   grid::SortNumeric, grid::ReadOnlyText);
    grid.setColumnBackColor(ColStt, kSttBackColor);
    grid.AddColumn(QStringLiteral("sotien"), s("Khoản"), grid::HeaderCentre, grid::AlignLeft, -1, 200, true, {},
                   grid::SortText, grid::EditText);
    // Month columns wide enough for a formatted amount of millions of đồng.
    for (int m = 1; m <= 12; ++m) {
        const int col = grid.AddColumn(QStringLiteral("T%1").arg(m), s("Tháng %1").arg(m), grid::HeaderCentre,
                                       grid::AlignRight, -1, 72, true, kFormat, grid::SortNumeric, grid::EditNumber);
        grid.setColumnForeColor(col, kLevelForeColor);
    }
}

FeeLevelsView::FeeLevelsView(grid::SheetModel &grid)
    : m_grid(grid)
{
}

void FeeLevelsView::lay(const LevelSheet &sheet, int boardersColor)
{
    // Lives until lay returns, so the total rows are filled under it as well.
    grid::FillScope fill(m_grid);
    m_grid.Clear();
    for (size_t i = 0; i < sheet.items.size(); ++i) {
        const LevelItem &item = sheet.items[i];
        const int row = m_grid.AddRow(-1, item.code);
        m_grid.setCellText(row, ColStt, QString::number(row));
        m_grid.setCellKey(row, ColStt, item.tenE);
        if (item.dailyMeal) {
            m_grid.setRowBackColor(row, kDailyRateColor);
            m_grid.setCellText(row, ColKhoan, item.name + s(" (Đơn giá/Ngày) "));
        } else {
            m_grid.setCellText(row, ColKhoan, item.name);
        }
        for (int m = 1; m <= 12; ++m) {
            // months runs parallel to items, with January at index 0. A missing amount leaves the
            // cell empty, which takeAmounts reads back as no amount rather than as 0.
            if (const std::optional<double> &amount = sheet.months[i][size_t(m - 1)])
                m_grid.setCellValue(row, monthColumn(m), *amount);
        }
    }
    if (!sheet.withTotals)
        return;
    const int nt = m_grid.AddRow(-1, boardersTotalKey());
    m_grid.setCellText(nt, ColKhoan, s("Tổng cộng Nội trú"));
    if (boardersColor >= 0)
        m_grid.setRowBackColor(nt, boardersColor);
    const int bt = m_grid.AddRow(-1, semiBoardersTotalKey());
    m_grid.setCellText(bt, ColKhoan, s("Tổng cộng Bán trú"));
    m_grid.setRowBackColor(bt, kSemiBoardersColor);
    showTotals(sheet);
}

void FeeLevelsView::takeAmounts(LevelSheet &sheet) const
{
    for (int row = 1; row <= m_grid.Rows(); ++row) {
        // Total rows hold sums computed from the sheet, so they are never read back as amounts.
        if (isTotalRow(m_grid, row))
            continue;
        const int item = sheet.itemOf(m_grid.RowKey(row));
        if (item < 0)
            continue;
        for (int m = 1; m <= 12; ++m) {
            const int col = monthColumn(m);
            // Blank text and zero differ: a cell of spaces stores no amount, a cell showing 0
            // stores the amount 0.
            sheet.setAmount(item, m,
                            m_grid.CellText(row, col).trimmed().isEmpty() ? std::nullopt
                                                                          : std::optional<double>(m_grid.CellValue(row, col)));
        }
    }
}

void FeeLevelsView::showTotals(const LevelSheet &sheet)
{
    const int nt = m_grid.FindRow(boardersTotalKey());
    const int bt = m_grid.FindRow(semiBoardersTotalKey());
    // Rows count from 1, so 0 means the key was not found; a sheet laid without totals ends here.
    if (nt == 0 || bt == 0)
        return;
    const LevelTotals totals = TinhTong(sheet);
    // Totals are no edits: they leave the rows' changed marks alone.
    m_grid.setLoading(true);
    for (int m = 1; m <= 12; ++m) {
        m_grid.setCellValue(nt, monthColumn(m), totals.boarders[size_t(m - 1)]);
        m_grid.setCellValue(bt, monthColumn(m), totals.semiBoarders[size_t(m - 1)]);
    }
    m_grid.setLoading(false);
}

std::optional<QString> FeeLevelsView::prefillText(const LevelSheet &sheet, int row, int col) const
{
    if (row < 1 || row > m_grid.Rows() || isTotalRow(m_grid, row))
        return std::nullopt;
    if (col < monthColumn(1) || col > monthColumn(12))
        return std::nullopt;
    // The column becomes a month again: column 5 gives 5 - 3 + 1 = 3, March.
    const std::optional<double> amount = prefillAmount(sheet, sheet.itemOf(m_grid.RowKey(row)), col - ColFirstMonth + 1);
    if (!amount)
        return std::nullopt;
    return core::generalNumber(*amount);
}

} // namespace fees::muchp
