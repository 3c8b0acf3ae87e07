#pragma once

#include <vector>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "core/databasefwd.h"
#include "core/result.h"
#include "fees/nodestudents.h"

namespace grid {
class SheetModel;
}

namespace fees {

// What the two debt sheets (year and month) share: the students they list, the row filter, the notice codes.

// Back colour of their total rows.
constexpr int kDebtTotalRowColor = 12632081;

// What a debt sheet load reads: the tree node (a major of five characters or a class of ten), its name for the
// caption band, the rights it grants and the record-status condition of the record lists (put straight after
// "where ", empty or ending in " and ") with its values.
struct DebtSheetRequest
{
    QString node;
    QString nodeName;
    bool editable = false;   // rights bit 2 (on a class only)
    bool copyable = false;   // rights bit 8
    QString condition;
    core::Params conditionParams;
};

// The amounts of a sheet's fill (the debt sheets, the month charge sheet): each amount's general number text is made once (amounts repeat: the
// rates of a month are few), and the totals of a block of columns come out as SumCol makes them (the values the
// cells show, summed from the last data row up) without reading the cells back.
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

// The node's students ordered by class and stt; withEnded also lists the students of finished classes, otherwise
// only classes whose KetThuc is 0 or empty count.
core::Result<QList<NodeStudent>> loadDebtStudents(core::Database &db, const DebtSheetRequest &request, bool withEnded);

// The filter strip's comparison of a cell value c with the number v: "=", ">", ">=", "<", "<=", "<>". False for
// any other operator (the row is left as it is).
bool Dieukien(double c, const QString &op, double v, bool &visible);

// The data rows (all rows but the last, the total row) filtered on one column, then the visible ones numbered
// 1, 2, 3... in column 1. An empty operator only renumbers.
void filterRows(grid::SheetModel &grid, int column, const QString &op, double value);
// Every data row shown again and numbered by its row.
void showAllRows(grid::SheetModel &grid);

// The month and year a month column stands for ("T92023", "DT102023"): year = the number in the key's last four
// characters, month = the rest without "T" and "D". A key of four characters or fewer, or one that names no
// month from 1 to 12, gives month 0.
int monthOfColumnKey(const QString &key, int &year);

// The students of the "in" tool: the ticked data rows (visible ones only when visibleOnly), in row order; when
// none is ticked, the current row's when it is a data row.
QStringList tickedCodes(const grid::SheetModel &grid, bool visibleOnly, int currentRow);
// The students of the "inall" tool: every data row (visible ones only when visibleOnly).
QStringList allCodes(const grid::SheetModel &grid, bool visibleOnly);
// The students of "clipsel" (ticked rows) and "clipselall" (every row): data rows with a code.
QStringList basketCodes(const grid::SheetModel &grid, bool all);

} // namespace fees
