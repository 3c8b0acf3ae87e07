#pragma once

#include "fees/receiptentry.h"

namespace grid {
class SheetModel;
}

namespace fees {

class ReceiptDocument;

// The receipt entry's item grid GridK: one row per line of the entry, keyed by the fee item code, the line's
// index in the row's data.
namespace itemcol {
constexpr int Tick = 1;       // "1" ticked; the cell's data follows the tick
constexpr int Name = 2;       // item name; the cell's data holds the charge's month
constexpr int Amount = 3;     // the charge; the cell's data holds the charge's year
constexpr int Hospital = 4;   // hospital name, its code as the cell's key; "Đã thu: <date>" on paid rows
} // namespace itemcol

// Lays a ReceiptEntry's lines out in the item grid and maps the cashier's edits back to the entry.
class ReceiptEntryView
{
public:
    explicit ReceiptEntryView(grid::SheetModel &grid);

    // InitForm's item grid: the four columns, layout key "Khoanthukhac", header height 20, editable.
    void setup();
    // One row per line: paid lines grey, unticked and "Đã thu: <date>".
    void show(const ReceiptEntry &entry);
    // The ticks again after a change of the entry's ticks (select all).
    void showTicks(const ReceiptEntry &entry);
    // The line index of a row; -1 for a row that shows none.
    int lineOf(const ReceiptEntry &entry, int row) const;
    // The cell the cashier edited into the receipt's line: the tick, or the amount in whole đồng (shown so).
    // False when the cell holds nothing of the receipt.
    bool takeEdit(ReceiptDocument &receipt, int row, int col);
    // The hospital chosen on a row into the receipt's line and its cell.
    void setHospital(ReceiptDocument &receipt, int row, const QString &code, const QString &name);

private:
    void showTick(int row, bool ticked);

    grid::SheetModel &m_grid;
};

} // namespace fees
