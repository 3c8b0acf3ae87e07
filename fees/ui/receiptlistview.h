#pragma once

#include <QList>
#include <QString>

#include "fees/thuhocphilist.h"

namespace grid {
class SheetModel;
}

namespace fees {

// The receipt list's sixteen columns, read-only (a list of saved receipts), row check boxes, layout key
// "udethuHocPhi", copying by bit 8, and the total row "Tổng cộng"; studentCaption heads column 2. Without
// discounts columns 13 and 14 are hidden and uncaptioned. The receipt statistics lay their list out with it.
void setupReceiptColumns(grid::SheetModel &grid, int rights, const QString &studentCaption, bool discounts);

// Lays the receipt entry's list of receipts out in its grid: one row per receipt (level 0, row key the id,
// column 1 keyed by mahs, column 2 by the creator) with the receipt's money (gross, discounts, collected); a
// receipt of several lines gets one row per line (level 16, folded) unless one fee item is listed, when its
// line's item and month stand on the receipt's row. The last row holds the totals.
class ReceiptListView
{
public:
    explicit ReceiptListView(grid::SheetModel &grid);

    // The columns (setupReceiptColumns with discounts).
    void setup(int rights, const QString &studentCaption);
    // showStudentNumber: column 2 shows masv, else the code; oneItem: the lines stand on the receipt's row.
    void show(const QList<ListedReceipt> &receipts, bool showStudentNumber, bool oneItem);
    // The receipt a row shows (its own row or a line's); 0 for none.
    qint64 receiptOf(int row) const;
    // Takes a receipt's row out with its line rows.
    void remove(qint64 id);
    // TongCong: the totals into the last row; a list without receipts keeps them empty.
    void showTotals(const ReceiptListTotals &totals);

private:
    void addTotalRow();

    grid::SheetModel &m_grid;
};

} // namespace fees
