#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "fees/receiptstats.h"
#include "fees/thuhocphilist.h"

namespace grid {
class SheetModel;
}

namespace fees {

// Columns of the receipt statistics list ("udethuHocPhi" layout, shared with the entry form's list).
// The statistics list has the receipt list's columns (column 2's key: the cashier).
namespace tkcol = listcol;

// The receipt statistics laid out in the window's grid, as the read hands the receipts over (begin, receipt, then
// finish) or from statistics kept whole (show).
class ReceiptStatsView final : public ReceiptStatsSink
{
public:
    explicit ReceiptStatsView(grid::SheetModel &grid);
    ~ReceiptStatsView() override;

    // SetupGridPhieu: the sixteen read-only columns (13 and 14 hidden), rows numbered by the grid, a total row,
    // row check boxes, copying by bit 8, and an empty bold total row "Tổng cộng".
    void SetupGridPhieu(int rights, const QString &studentCaption);

    // Empties the list (its columns stay), so that the next statistics are read into the memory it held.
    void clear();

    // Empties the list and holds its drawing for the receipts that follow.
    void begin(int receipts, qsizetype lines, const std::vector<ReceiptStatsStudent> &students) override;
    // One row per receipt (level 0, row key the receipt id, column 1 the running number keyed by mahs, column 2
    // keyed by the cashier) and, under a receipt whose read lines are not exactly one, one blue italic detail row
    // per line (level 16, same row key).
    void receipt(ReceiptStatsRow &&row) override;
    // The bold total row "Tổng cộng" with the receipts' amount (nothing when there is none); no row is left marked
    // changed and the list draws again. Without a begin, the list is the total row alone.
    void finish();
    // The receipts laid out since begin.
    const ReceiptStatsTotals &totals() const { return m_totals; }

    // Rebuilds the list from statistics kept whole: begin, each receipt, finish.
    void show(ReceiptStats stats);

private:
    struct Texts;

    grid::SheetModel &m_grid;
    const std::vector<ReceiptStatsStudent> *m_students = nullptr;
    ReceiptStatsTotals m_totals;
    std::unique_ptr<Texts> m_texts;
    bool m_begun = false;
};

} // namespace fees
