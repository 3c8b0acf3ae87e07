#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include "core/changes.h"
#include "core/databasefwd.h"
#include "core/draftcheck.h"
#include "core/result.h"
#include "core/rowguard.h"
#include "core/stockcost.h"
#include "stock_cash/voucherkinds.h"

namespace core {
class ActivityLog;
}

namespace stock_cash {

// The change a save or delete of a voucher of the kind notes.
core::ChangeKind voucherChange(CashKind kind);
core::ChangeKind voucherChange(GoodsKind kind);

// Error code of a save refused by its checks (the message is the text to show); database errors keep theirs.
inline constexpr int kStockCheckFailed = -1001;

using core::averageReceiptPrices;
using core::roundHalfEven;
using core::unitCostOf;

// One line of a stock voucher. GTVON stores quantity × unitCost (the line's total cost), rounded half to even.
struct StockLine
{
    qint64 id = 0;          // kvCT_NhapXuat.ID, 0 until saved
    QString itemCode;
    QString itemName;       // catalogue name; shown only
    QString shortName;      // catalogue tenE; shown only
    double quantity = 0;
    double unitPrice = 0;
    double unitCost = 0;    // average receipt price of the item when the line was made, a whole number; kept
                            // in GiaVon
    QString note;
    int tt = 0;             // the position stored (in the voucher as stored)
    core::RowStamp stamp {}; // the stored row's stamp (in the voucher as stored)
    double amount() const { return quantity * unitPrice; }
};

// A voucher as it was read or last saved: what a save of it is checked against.
struct StoredVoucher
{
    core::RowStamp stamp {}; // the header's
    QString number;
    QDate date;
    QString partnerCode;
    GoodsKind kind = GoodsKind::Receipt;
    QList<StockLine> lines;
};

struct StockVoucher
{
    qint64 id = 0;          // kvPhieuNhapXuat.ID, 0 for a voucher never saved
    GoodsKind kind = GoodsKind::Receipt;
    QString number;
    QDate date;
    QString description;
    QString partnerCode;
    QList<StockLine> lines;
    QList<qint64> removedLineIds;   // saved lines the user removed; deleted by the save
    // The number is the window's proposal, untouched: when another voucher took it meanwhile, the save gives
    // the voucher the next free number of its kind and month instead.
    bool proposed = false;
    // As read or last saved (loadStockVoucher and LuuCT fill it); empty for a voucher never saved.
    StoredVoucher stored;
    // The key the window made for this draft (empty: none). The header is stored with it, so that saving the same
    // draft again finds what an earlier save stored although its answer was lost.
    QString draftKey;
    // Set by LuuCT: the proposed number another voucher took meanwhile (empty when saved under it), and whether an
    // earlier save of the draft was found stored, nothing written and the voucher read as stored.
    QString takenNumber;
    bool storedBefore = false;
    // With storedBefore: the stored voucher's id, and what it holds otherwise than the voucher (lines compared in
    // their order); when something differs nothing was written and the voucher is left as it was.
    qint64 storedDraftId = 0;
    core::DraftDifferences differences;
    bool storedDiffers() const { return storedBefore && !differences.isEmpty(); }
    double total() const;
};

inline const QString kStockAmountFormat = QStringLiteral("### ### ###");

// The form becomes a change of stored, the voucher an earlier save of its draft stored: its id, number (a
// proposed one), stamps and line rows (lines keep their rows by id, lines added since take the rows that save
// added in their order, rows no line takes are removed). Saved by LuuCT, it stores the form's difference.
void rebaseOnStored(StockVoucher &form, const StockVoucher &stored);

// What the user reads when the proposed number was taken meanwhile: both numbers.
QString movedStockNumberText(const QString &taken, const QString &number);
// What the user reads when a save finds its draft stored by an earlier save: the voucher's number.
QString storedStockBeforeText(GoodsKind kind, const QString &number);
// "Phiếu nhập kho NK03/001", "Phiếu xuất kho …": the voucher as the user names it.
QString stockVoucherName(GoodsKind kind, const QString &number);

// LuuCT. Checks in order, each refusing with kStockCheckFailed and its text: no line "Chưa có hàng hóa, không lưu
// được"; no number "Thiếu số chứng từ nhập kho"; a number with a character no column holds; a number used by
// another voucher of either kind "Số chứng từ này đã có"; no valid date "Nhập sai ngày chứng từ"; a text too long
// for its column or with a forbidden character, a quantity or price that is no finite amount. Then, in one
// transaction with the numbering locked, the number is checked again (a proposed one moves on), and header,
// removed lines and the lines that differ from voucher.stored are written. A saved voucher is one record: its
// header counts every save, and nothing is written unless the header and each line written are as stored says;
// else the save fails with ErrorKind::Changed naming the voucher, who changed it and when. On success the
// voucher carries its number, its id, its lines' ids and what is stored; on any failure it is left as it was and
// nothing is written. A draft whose key a stored voucher carries (an earlier save of it was stored, though its
// answer was lost) is not stored again: nothing is written; when the stored voucher holds what the
// voucher holds, the voucher becomes the stored one as loadStockVoucher reads it, and storedBefore says so; when
// it holds anything else, the voucher is left as it was and differences says what (see rebaseOnStored). A saved voucher whose lines were all removed is deleted instead (see deleteStockVoucher, its
// cash voucher kept and unlinked); voucher.id is then 0. staffCode becomes NhanVien. With a log, logLine is
// written in the save's transaction: a save whose line cannot be written is not done.
core::Status LuuCT(core::Database &db, StockVoucher &voucher, const QString &staffCode,
                   core::ActivityLog *log = nullptr, const QString &logLine = {});

// The voucher with its lines in the order of tt, and as stored; lines of items no longer in the catalogue are left
// out.
// The unit cost is read from GiaVon; a line saved before it was kept takes GTVON / quantity, or with quantity 0
// the item's average receipt price (its unit price when never received). An id that does not exist gives a
// voucher with id 0.
core::Result<StockVoucher> loadStockVoucher(core::Database &db, qint64 id);

// The cash voucher whose idNX is the stock voucher: id 0 when none; the stamps of every cash voucher linked to
// it as read, by ID.
struct LinkedCash
{
    qint64 id = 0;
    double amount = 0;
    QHash<qint64, core::RowStamp> stamps;
};
core::Result<LinkedCash> linkedCashVoucher(core::Database &db, qint64 stockVoucherId);

// What a delete does with a cash voucher linked to the stock voucher.
enum class LinkedCashAction
{
    Unlink, // keep the cash voucher, its idNX set to 0
    Delete, // delete it too
};
// Deletes the voucher's lines and header (and deals with its cash vouchers) in one transaction, while the voucher
// is as read (`read`, the header's stamp) and, for LinkedCashAction::Delete, each linked cash voucher is as
// `linked` read it; otherwise the refusal (kind Changed, naming the voucher, who and when) and nothing is deleted.
// A voucher already gone counts as deleted. Deleted cash vouchers write the cash list's log line in the
// transaction, when a log is given.
core::Status deleteStockVoucher(core::Database &db, qint64 id, const core::RowStamp &read, LinkedCashAction cash,
                                const LinkedCash &linked = {}, core::ActivityLog *log = nullptr);

// A stock item of the catalogue (udeTieuthuc, codes "VU…" longer than 2 characters).
struct StockItem
{
    QString code;
    QString name;
    QString shortName;
    double purchasePrice = 0;   // trongso
    QString salePrice;          // MaDN, a text in the catalogue
};
enum class StockItemOrder
{
    ByShortName,
    ByName,
};
core::Result<QList<StockItem>> loadStockItems(core::Database &db, StockItemOrder order);

} // namespace stock_cash
