#pragma once

#include <optional>

#include <QDate>
#include <QString>

#include "core/draftcheck.h"
#include "core/result.h"
#include "core/rowguard.h"
#include "fees/receiptnumber.h"
#include "stock_cash/voucherkinds.h"

namespace core {
class ActivityLog;
class Database;
class IniFile;
} // namespace core

// Cash vouchers (kvPhieuThuChi): receipts and payments numbered in receipt books, their loading, saving and
// deleting.
namespace stock_cash {
// "TH" for receipts, "CH" for payments: the catalogue kind of the cash items.
QString cashItemKind(CashKind kind);

inline const QString kCashSection = QStringLiteral("thuchikhac");
inline const QString kBookFullText = QStringLiteral("Sổ đã đầy");
inline const QString kCashAmountFormat = QStringLiteral("### ### ###");

// The book in use for the kind: [thuchikhac] Dau_soct<k>, HocPhiSobatdau<k>, HocPhiSoCT<k>.
fees::BookRange readCashBook(const core::IniFile &ini, CashKind kind);
// The highest number saved in the book (vouchers without a book for an empty code); 0 when none.
core::Result<qint64> highestCashNumber(core::Database &db, const QString &book);
// GetsoCTuMax: the number to propose for the kind's book; currentBox is the number the box holds now.
core::Result<fees::NumberProposal> GetsoCTuMax(core::Database &db, const fees::BookRange &range, qint64 currentBox);
// ["thuchikhac<book>"] Sau_soct<k>: the number last proposed in the book.
core::Status rememberProposed(core::IniFile &ini, const QString &book, CashKind kind, const QString &number);

// The voucher as the dialog holds it: texts as typed, keys of the chosen items.
struct CashVoucherForm
{
    qint64 id = 0;          // 0 for a new voucher
    CashKind kind = CashKind::Receipt;
    QString book;
    QString number;         // the number box's text
    QDate date;             // invalid when the date box holds no date
    QString personKey;      // the picked person's code; empty for a person typed by name
    QString personText;     // the person box's text: stored as the voucher's person name when no person is picked
    QString representative;
    QString description;
    QString itemKey;
    QString amountText;     // "1 500 000", "1.500.000": read by core::readAmount
    qint64 stockVoucherId = 0;
    // The number box holds the number the dialog proposed from the book range, untouched: a new voucher's
    // proposed number taken meanwhile moves on to the book's next free number.
    bool proposed = false;
    fees::BookRange range;
    // A saved voucher's stamp as it was loaded: the save writes it only while it is still so.
    core::RowStamp read {};
    // The key the dialog made for this draft (empty: none). The voucher is stored with it, so that saving the
    // same draft again finds what an earlier save stored although its answer was lost.
    QString draftKey;
};

// The save's refusals, in the order the save checks them.
inline const QString kMissingNumber = QStringLiteral("Thiếu số chứng từ");
inline const QString kMissingAmount = QStringLiteral("Thiếu số tiền");
inline const QString kMissingPrefix = QStringLiteral("Thiếu: ");
inline const QString kBadDate = QStringLiteral("Sai giá trị ngày tháng");
inline const QString kNumberTaken = QStringLiteral("Số chứng từ đã tồn tại");

// "Nhận của:" for receipts, "Chi cho:" for payments; the reason label "Lý do thu:" for both.
QString personLabel(CashKind kind);
inline const QString kReasonLabel = QStringLiteral("Lý do thu:");

// The checks of the save before anything is read: the first refusal's text, or empty.
QString checkCashVoucher(const CashVoucherForm &form);

struct CashSaveResult
{
    QString refusal;        // the text to show when refused; empty when saved
    qint64 id = 0;          // the voucher's id after the save
    qint64 number = 0;      // the number it was saved under
    qint64 taken = 0;       // the proposed number another voucher took meanwhile; 0 when saved under it
    core::RowStamp stamp {}; // the voucher's stamp after the save
    // An earlier save of the same draft was stored (its answer was lost): nothing was written, and id, number and
    // stamp are the stored voucher's.
    bool storedBefore = false;
    // With storedBefore: what the stored voucher holds otherwise than the form. Empty: it holds what the form holds.
    core::DraftDifferences differences {};
    bool storedDiffers() const { return storedBefore && !differences.isEmpty(); }
    bool saved() const { return refusal.isEmpty(); }
};

// What the cashier reads when the proposed number was taken meanwhile: both numbers of the book.
QString movedNumberText(const QString &book, qint64 taken, qint64 number);
// What the cashier reads when a save finds its draft stored by an earlier save: the voucher's number.
QString storedBeforeText(CashKind kind, const QString &book, qint64 number);
// "Phiếu thu KC01/7", "Phiếu chi 12": the voucher as the user names it.
QString cashVoucherName(CashKind kind, const QString &book, qint64 number);

// LuuThuChi: checks (the texts against their columns too), then writes the voucher in one transaction as
// staffCode's, the book locked as receipts lock it while the number is decided. A number used by another
// voucher of the book is refused, except a new voucher's proposed number, which moves on to the highest
// number of the book + 1 (within the range; taken says so). A draft whose key a voucher already carries (an earlier
// save of it was stored, though its answer was lost) is not stored again: the result is that voucher
// (storedBefore) with what it holds otherwise than the form
// (differences), and nothing is written; the window saves the form's difference as a change of that voucher (its
// id and stamp) under a new key. Only the voucher's creator saves changes to it, and
// only while the voucher is as form.read says: one changed or deleted since it was loaded is not written, and
// the error (ErrorKind::Changed) names the voucher, who changed it and when. A refusal writes nothing; a
// database failure comes back as the error and writes nothing either. A save writes its log line ("luu phieu
// thu" / "luu phieu chi") in its transaction: one whose line cannot be written is not done.
core::Result<CashSaveResult> LuuThuChi(core::Database &db, const CashVoucherForm &form, const QString &staffCode,
                                       core::ActivityLog *log = nullptr);

// A saved voucher as the dialog shows it.
struct CashVoucher
{
    qint64 id = 0;
    bool receipt = true;
    QString soct;
    QString book;
    QString number;
    QDate date;
    QString personKey;
    QString personName;     // the picked person's name, or the name typed for the voucher
    QString representative;
    QString description;
    QString itemKey;
    double amount = 0;
    qint64 stockVoucherId = 0;
    QString creator;        // staff code
    QString creatorName;
    core::RowStamp stamp {};
};

// LoadThuChi: the voucher with its person's and creator's names; nothing when no row has the id.
core::Result<std::optional<CashVoucher>> LoadThuChi(core::Database &db, qint64 id);

// Whether staffCode may change or delete a voucher created by creator (the same code, case ignored).
bool isCreator(const QString &creator, const QString &staffCode);

enum class CashDeleteOutcome
{
    Deleted,
    NotFound,     // deleted meanwhile
    NotCreator,   // another user's voucher: kept
};

// Deletes the voucher when staffCode created it, and only while it is as read (`read`, the stamp the list read):
// one changed since fails with the refusal (kind Changed, naming the voucher, who and when) and stays. The log
// line of a delete is written in its transaction, and a delete whose line cannot be written is not done.
core::Result<CashDeleteOutcome> deleteCashVoucher(core::Database &db, qint64 id, const core::RowStamp &read,
                                                  const QString &staffCode, core::ActivityLog *log = nullptr);

// The name of a person code: a 12-character code is a student, any other a staff member. A staff name that
// could not be read fails.
core::Result<QString> personName(core::Database &db, const QString &code);

} // namespace stock_cash
