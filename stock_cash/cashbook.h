#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "core/database.h"
#include "core/result.h"
#include "stock_cash/period.h"

namespace core {
class Database;
}

// The cash book "Sổ quỹ tiền mặt": tuition receipts and cash vouchers day by day with the running balance.
namespace stock_cash {

// The money column a movement goes to, in the order a day lists them.
enum class CashGroup
{
    Tuition = 0,         // "THU tiền HP"
    GoodsPaid = 1,       // payments tied to a stock voucher: "CHI Tiền nhập hàng"
    GoodsSold = 2,       // receipts tied to a stock voucher: "THU Tiền xuất hàng"
    InternalIn = 3,      // other receipts: "THU Tiền nội bộ"
    InternalOut = 4,     // other payments: "CHI Tiền nội bộ"
};
constexpr int kCashGroupCount = 5;

// Whether the group adds to the till (receipts) or takes from it (payments).
bool isInflow(CashGroup group);

// A fee item's money on one receipt: every line of the item summed.
struct FeeAmount
{
    int item = 0;   // the item's place in CashBook::feeItems
    double amount = 0;
};

struct CashBookEntry
{
    qint64 id = 0;
    CashGroup group = CashGroup::Tuition;
    QString soct;
    QString kindText;       // "Thu học phí" or the cash item's name
    QString description;    // the person's name, "; - " and the voucher's description when there is one
    double amount = 0;
    QList<FeeAmount> feeAmounts;  // tuition only, with the breakdown: one per fee item the receipt pays
    double balance = 0;     // the till after this movement
};

struct CashBookDay
{
    QDate date;
    QList<CashBookEntry> entries;
};

struct FeeItem
{
    QString code;
    QString name;
};

struct CashBook
{
    QList<FeeItem> feeItems;
    double opening = 0;
    QList<CashBookDay> days;
    double totals[kCashGroupCount] = {};
    QList<double> feeTotals;   // per fee item, in the order of feeItems
    double closing = 0;
};

// The fee items of the catalogue: codes beginning "TO" longer than 2 characters, by stt and name.
core::Result<QList<FeeItem>> loadFeeItems(core::Database &db);

// GetTonDauKy: the till before the first day: tuition receipts (of one payment form when hinhThuc is neither
// empty nor "0") plus cash receipts minus cash payments dated before it.
core::Result<double> GetTonDauKy(core::Database &db, const QDate &first, const QString &hinhThuc);

// LoadSoQuy: every day of the period with its movements in the order tuition, goods paid, goods sold, internal
// receipts, internal payments, each by number; vouchers with idNX null or 0 are internal. withFeeBreakdown
// fills the tuition movements' fee amounts of the fee items (lines of other items are left out). One read per kind
// of row for the whole period.
core::Result<CashBook> LoadSoQuy(core::Database &db, const Period &period, const QString &hinhThuc,
                                 bool withFeeBreakdown);

} // namespace stock_cash
