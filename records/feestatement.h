#pragma once

#include <QString>

#include "core/result.h"

namespace core {
class Database;
class Lookups;
} // namespace core

namespace grid {
class SheetModel;
}

namespace records::feestatement {

// The personal fee statement's grid (layout "Chitiethocphi"): receipts of one person, newest first, each
// with its lines folded under it, and a total row of the receipt totals.
enum Column : int { ColTT = 1, ColSoCT, ColNgayCT, ColKy, ColKhoan, ColSoTien, ColMien, ColNguoiThu, ColGhiChu };
constexpr int kReceiptColor = 12640511;
constexpr int kOrdinalColor = 15329760;

void setupGrid(grid::SheetModel &grid);

// LoadCT: the receipts (thu = 1) of the code by date descending, then receipt number, with their lines as
// hidden rows of level 16; the total row sums the receipts' amounts and the lines' discounts. Two queries.
core::Status LoadCT(core::Database &db, core::Lookups &lookups, grid::SheetModel &grid, const QString &mahs);

} // namespace records::feestatement
