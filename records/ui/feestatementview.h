#pragma once

namespace grid {
class SheetModel;
}

namespace records::feestatement {

struct Statement;

// Columns of the personal fee statement (layout "Chitiethocphi").
enum Column : int { ColTT = 1, ColSoCT, ColNgayCT, ColKy, ColKhoan, ColSoTien, ColMien, ColNguoiThu, ColGhiChu };
constexpr int kReceiptColor = 12640511;
constexpr int kOrdinalColor = 15329760;

// The fee statement laid out in the window's grid.
class FeeStatementView
{
public:
    explicit FeeStatementView(grid::SheetModel &grid)
        : m_grid(grid)
    {
    }

    // The nine columns, row check boxes, the layout name.
    void setupGrid();

    // Each receipt as a bold group row (numbered, keyed by the person's code) with its lines folded under it
    // (level 16: item name, amount, discount); the last row, bold, "Tổng cộng" sums the receipts' amounts and
    // the lines' discounts.
    void show(const Statement &statement);

private:
    grid::SheetModel &m_grid;
};

} // namespace records::feestatement
