#pragma once

#include "core/databasefwd.h"
#include "core/result.h"

namespace core {
class ProgressSink;
}

namespace grid {
class SheetModel;
}

namespace fees {

// Columns of the fee statistics by unit and class ("udeThongKeKhoa" layout).
namespace tkhpcol {
constexpr int TT = 1;
constexpr int Ten = 2;        // unit or class name
constexpr int NoTruoc = 3;    // owed for the months before
constexpr int PhaiNop = 4;    // charged in the month
constexpr int DaNop = 5;      // paid for the month
constexpr int Thieu = 6;      // still owed: due - paid + owed before
constexpr int Count = 6;
} // namespace tkhpcol

// SetupGrid of the fee statistics: six read-only columns, the amounts sorting as numbers, row check boxes,
// editing by rights bit 2 and copying by bit 8.
void SetupGridThongKe(grid::SheetModel &grid, int rights);

// LoadThongKe for month/year (both required): one row per training unit (udeDonvi IsDaotao 1, by stt; level 0,
// bold) followed by its own open classes (class code beginning with the unit code, ketthuc 0 or empty; level
// 16, keyed by malop), each with what its students owed before the month (charges less receipts of every
// earlier month, as the month views count them), the month's charges, the receipts of the month (Thu = 1) and
// what remains; unit rows carry their classes' sums and a last row the sums of the units. Reads the whole school
// in five statements. A failed read comes back as the error with the grid emptied.
core::Status LoadThongKe(core::Database &db, grid::SheetModel &grid, int month, int year,
                         core::ProgressSink *progress = nullptr);

} // namespace fees
