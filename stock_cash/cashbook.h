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

// One movement as the book's read hands it to its sink; the read reuses it for the next movement.
struct CashBookEntry
{
    qint64 id = 0;
    CashGroup group = CashGroup::Tuition;
    QString soct;
    QString kindText;       // "Thu học phí" or the cash item's name
    QString description;    // the person's name (else the representative), "; - " and the voucher's description when
                            // there is one; the description alone when nobody is named
    int payer = -1;         // a receipt's: its payer's place among the book's payers (the same for each of his), -1
                            // when the description is no payer's name
    double amount = 0;
    QList<FeeAmount> feeAmounts;  // tuition only, with the breakdown: one per fee item the receipt pays
    double balance = 0;     // the till after this movement
};

struct FeeItem
{
    QString code;
    QString name;
};

// What the period's movements add up to, computed in the read's one pass.
struct CashBookTotals
{
    double groups[kCashGroupCount] = {};
    QList<double> fees;   // per fee item, in the order the sink was given them
    double closing = 0;   // the till after the last day
};

// Takes the book row by row as the read goes, in the book's order: begin, then each day of the period followed by
// its movements, then end. Nothing of the book is kept by the read: what the sink does not keep is gone.
class CashBookSink
{
public:
    virtual ~CashBookSink() = default;
    // Before the first day: the fee items (the breakdown's columns), the till before the first day and how many
    // days and movements may follow at most, for the sink to make its room once.
    virtual void begin(const QList<FeeItem> &feeItems, double opening, qsizetype rows) = 0;
    // A day of the period with the till at its start; hasMovements tells whether movements of it follow.
    virtual void day(const QDate &date, double balance, bool hasMovements) = 0;
    // A movement of the last day handed, with the till after it.
    virtual void movement(const CashBookEntry &entry) = 0;
    // After the last day.
    virtual void end(const CashBookTotals &totals) = 0;
};

// The fee items of the catalogue: codes beginning "TO" longer than 2 characters, by stt and name.
core::Result<QList<FeeItem>> loadFeeItems(core::Database &db);

// GetTonDauKy: the till before the first day: tuition receipts (of one payment form when hinhThuc is neither
// empty nor "0") plus cash receipts minus cash payments dated before it.
core::Result<double> GetTonDauKy(core::Database &db, const QDate &first, const QString &hinhThuc);

// LoadSoQuy: every day of the period, each followed by its movements in the order tuition, goods paid, goods sold,
// internal receipts, internal payments, each by number, handed to sink as they are read with the running balance;
// vouchers with idNX null or 0 are internal. withFeeBreakdown gives the tuition movements the fee amounts of the
// fee items (lines of other items are left out). A read that fails on the way has handed part of the book already:
// the caller drops it. Returns the totals that end was given.
core::Result<CashBookTotals> LoadSoQuy(core::Database &db, const Period &period, const QString &hinhThuc,
                                       bool withFeeBreakdown, CashBookSink &sink);

} // namespace stock_cash
