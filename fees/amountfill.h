#pragma once

#include <vector>

#include <QHash>
#include <QString>

namespace grid {
class SheetModel;
}

namespace fees {

// The amounts of the month charge sheet's fill: each amount's general number text is made once (amounts repeat:
// the rates of a month are few), and the totals of a block of columns come out as SumCol makes them (the values
// the cells show, summed from the last data row up) without reading the cells back.
class AmountFill
{
public:
    AmountFill(grid::SheetModel &grid, int firstSummed, int lastSummed);

    // Writes the amount's text into a cell of a data row; returns the value the cell shows (CellValue).
    double put(int row, int column, double amount);
    // Writes the totals of the summed columns into the total row, under the data rows.
    void writeTotals(int totalRow);

private:
    struct Shown
    {
        QString text;
        double value;
    };

    grid::SheetModel &m_grid;
    int m_first;
    int m_width;
    QHash<double, Shown> m_shown;
    std::vector<double> m_values;   // per data row, the shown value of each summed column
};

} // namespace fees
