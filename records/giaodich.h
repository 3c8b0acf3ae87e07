#pragma once

#include <QFont>
#include <QString>

#include "core/result.h"

namespace core {
class Database;
class Lookups;
} // namespace core

namespace grid {
class SheetModel;
}

namespace records::giaodich {

// The staff register's second grid (layout "GiaoDich"): the stock voucher and cash voucher rows of one person
// with the amounts split into goods received and issued, cash received and paid, and a total row.
enum Column : int { ColTT = 1, ColNgay, ColSoCT, ColTienN, ColTienX, ColTienT, ColTienC, ColGhiChu, ColNhanVien };
constexpr int kCashRowColor = 8454016;
constexpr int kTotalRowColor = 12632081;
constexpr int kStockReceipt = 2; // loai of a goods receipt; any other kind is an issue

// InitGridGiaoDich: clears the grid and builds its nine read-only columns.
void InitGridGiaoDich(grid::SheetModel &grid);

// LoadGiaoDich: the caption is the person's name in capitals; the person's stock vouchers (v_nhapXuat) by
// date and number, then the cash vouchers (kvPhieuThuChi, tinted kCashRowColor) by date and number, their
// note "<cash item>,<note>" or the item alone; then the total row "Tổng cộng" with the sums of the four
// amount columns, in the bold font.
core::Status LoadGiaoDich(core::Database &db, core::Lookups &lookups, grid::SheetModel &grid, const QString &maKH,
                          const QFont &boldFont);

} // namespace records::giaodich
