/*
 * Writes amounts into grid cells and keeps the shown values of the summed columns, so totals need
 * no reading back. Data rows go through put first; writeTotals then sums what was kept.
 */
#include "fees/amountfill.h"

#include "core/numberformat.h"
#include "grid/sheetmodel.h"

namespace fees {

AmountFill::AmountFill(grid::SheetModel &grid, int firstSummed, int lastSummed)
    : m_grid(grid)
    , m_first(firstSummed)
    , m_width(qMax(0, lastSummed - firstSummed + 1))
{
}

double AmountFill::put(int row, int column, double amount)
{
    auto shown = m_shown.constFind(amount);
    if (shown == m_shown.constEnd()) {
        const QString text = core::generalNumber(amount);
        // The value is parsed back from the text, so totals add what the cells show.
        shown = m_shown.insert(amount, {text, core::numberValue(text)});
    }
    m_grid.setCellText(row, column, shown->text);
    const int offset = column - m_first;
    if (row >= 1 && offset >= 0 && offset < m_width) {
        // Rows count from 1 and lie one after another: row 3, offset 1, width 4 gives index 9.
        const size_t at = size_t(row - 1) * size_t(m_width) + size_t(offset);
        if (m_values.size() <= at)
            m_values.resize(size_t(row) * size_t(m_width), 0.0);
        m_values[at] = shown->value;
    }
    return shown->value;
}

void AmountFill::writeTotals(int totalRow)
{
    const size_t rows = qMin(size_t(qMax(0, totalRow - 1)), m_width ? m_values.size() / size_t(m_width) : 0);
    for (int c = 0; c < m_width; ++c) {
        double sum = 0;
        // Floating-point sums depend on order, so keep the downward count.
        for (size_t r = rows; r-- > 0;)
            sum += m_values[r * size_t(m_width) + size_t(c)];
        m_grid.setCellText(totalRow, m_first + c, core::generalNumber(sum));
    }
}

} // namespace fees
