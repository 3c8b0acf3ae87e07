#pragma once

#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"

namespace stock_cash {

// Kinds of quick voucher numbers "<letter><MM>/<n>".
enum class VoucherKind
{
    CashReceipt = 0,  // "T", kvPhieuThuChi, Thu = 1
    CashPayment = 1,  // "C", kvPhieuThuChi, Thu = 0
    GoodsReceipt = 2, // "N", kvPhieuNhapXuat, loai = 2
    GoodsIssue = 3,   // "X", kvPhieuNhapXuat, loai = 3
    Transfer = 4,     // "TH", kvPhieuNhapXuat, soct beginning "TH"
};

// GetSoCT: the first free quick number of the kind for the month. The count of that kind's vouchers dated in
// the month of any year, plus 1, skipping numbers already in use. An empty prefix becomes "<MM>/"; on return
// prefix holds the letter and that part ("N03/").
core::Result<QString> GetSoCT(core::Database &db, VoucherKind kind, int month, QString &prefix);

// Only one transaction at a time numbers stock vouchers: PostgreSQL locks the numbering until the caller's
// transaction ends (Database::lock: a wait for another workstation is told and bounded); SQLite's write lock is
// taken before the number is read.
constexpr int kStockNumbersLockKind = 52116;
core::Status lockStockNumbers(core::Database &db);

// KiemTraSoCT: true when no stock voucher other than exceptId has the number.
core::Result<bool> KiemTraSoCT(core::Database &db, const QString &number, qint64 exceptId = 0);

} // namespace stock_cash
