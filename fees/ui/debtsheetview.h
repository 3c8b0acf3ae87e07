#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "fees/debtsheet.h"

namespace grid {
class SheetModel;
}

namespace fees {

// What the two debt sheets' views share: the fixed columns, a student's first cells, the amounts' texts, the
// total row, and what the tools read back from the rows (the filter, the ticked students).

// Back colour of the total rows.
constexpr int kDebtTotalRowColor = 12632081;

// The texts of a sheet's amounts, each general number text made once (the amounts of a sheet repeat).
class AmountTexts
{
public:
    const QString &text(double amount);

private:
    QHash<double, QString> m_texts;
};

// The columns TT, Mã, Họ Tên, Ngày sinh and Nội trú of a sheet just cleared (headerHeight pixels of header);
// returns the column of "Nội trú".
int addDebtFixedColumns(grid::SheetModel &grid, int headerHeight);

// A student's row under the others, numbered, with its code, name, birthday and the boarder flag.
int addDebtStudentRow(grid::SheetModel &grid, const NodeStudent &student, bool isClass, int boarderColumn,
                      QHash<qint64, QString> &birthdays);

// The total row under the data rows; its amounts are written by the caller.
int addDebtTotalRow(grid::SheetModel &grid, const QString &key);

// The caption and rights of a loaded sheet.
void showDebtSheetHead(grid::SheetModel &grid, const DebtSheetHead &head);

// The data rows (all rows but the last, the total row) filtered on one column, then the visible ones numbered
// 1, 2, 3... in column 1. An empty operator only renumbers.
void filterRows(grid::SheetModel &grid, int column, const QString &op, double value);
// Every data row shown again and numbered by its row.
void showAllRows(grid::SheetModel &grid);

// The students of the "in" tool: the ticked data rows (visible ones only when visibleOnly), in row order; when
// none is ticked, the current row's when it is a data row.
QStringList tickedCodes(const grid::SheetModel &grid, bool visibleOnly, int currentRow);
// The students of the "inall" tool: every data row (visible ones only when visibleOnly).
QStringList allCodes(const grid::SheetModel &grid, bool visibleOnly);
// The students of "clipsel" (ticked rows) and "clipselall" (every row): data rows with a code.
QStringList basketCodes(const grid::SheetModel &grid, bool all);

} // namespace fees
