#pragma once

#include "records/giaodich.h"

class QFont;

namespace grid {
class SheetModel;
}

namespace records {

// The staff register's second grid (layout "GiaoDich"): a person's vouchers with the amounts split into goods
// received and issued, cash received and paid, the cash rows tinted, and a bold total row.
class TransactionsView
{
public:
    enum Column : int { ColTT = 1, ColNgay, ColSoCT, ColTienN, ColTienX, ColTienT, ColTienC, ColGhiChu, ColNhanVien };
    static constexpr int kCashRowColor = 8454016;
    static constexpr int kTotalRowColor = 12632081;

    explicit TransactionsView(grid::SheetModel &grid);

    // Clears the grid and builds its nine read-only columns.
    void setupGrid();
    // The vouchers (rows replaced) under the person's name, then the total row "Tổng cộng" in the bold font.
    void lay(const giaodich::Transactions &transactions, const QFont &boldFont);

private:
    grid::SheetModel &m_grid;
};

} // namespace records
