#pragma once

#include <optional>

#include <QDate>
#include <QList>
#include <QString>

#include "core/result.h"
#include "fees/receiptentry.h"
#include "fees/receiptnumber.h"

namespace core {
class ActivityLog;
class Database;
} // namespace core

namespace fees {

// What the receipt entry window hands the save: the entry it showed, with its total, and what only the window
// knows (the book and number, the date, the notes, the keys).
struct ReceiptDraft
{
    qint64 keptId = 0;        // the receipt saved last, rewritten when its number was changed; 0 a new one
    ReceiptEntry entry;       // the student, the month and year, the old debt still due, the lines
    double shownTotal = 0;    // the amount collected as the window showed it
    QString hoten;            // as the student box shows it (log line)
    QString masv;             // the student number (log line)
    QDate ngayct;
    QString ghichu;
    QString ctukem;
    QString hinhthuc;
    BookRange book;
    qint64 so = 0;            // the number box
    bool proposed = false;    // the number was proposed by the window, not typed
    // The key the window made for this draft (new receipts): a draft whose key is stored is not stored again.
    QString draftKey;
    // The question about items paid since the load that the cashier answered "Có": the save goes ahead while
    // the same question stands.
    QString collectAgain;
};

// Refusals of the save; the window shows the message and puts the focus on the box concerned.
enum class ReceiptRefusal
{
    NoStudent = 1,    // nothing shown
    NoAmount,         // "Phải có số tiền nộp"        (amount box)
    NoMonth,          // "Chọn thang"                 (month box)
    NoYear,           // "Chọn Nam"                   (year box)
    NumberRange,      // the book range's information box; the number box is emptied
    NumberTaken,      // "Số chứng từ <soct> đã tồn tại."
    NotCreator,       // the kept receipt belongs to another account
    NegativeAmount,   // "Số tiền nộp không được âm"   (amount box)
    PaidSince,        // an item or old debt shown unpaid was paid since the load: the message is the question
    TotalMismatch,    // the total shown is not what the entry's old debt, items and discount make
};

// What a receipt holds of money: its student and month, the amount and the lines.
struct ReceiptContent
{
    QString mahs;
    int thang = 0;
    int nam = 0;
    double sotien = 0;
    QList<ReceiptLine> lines;   // khoan, ten, sotien, dot, nam, benhvien

    // The amount beyond the lines: the old debt collected, with the further amount less the discount.
    double beyondLines() const;
};

// Whether two contents collect the same money: student, month, amount and lines (in any order).
bool sameContent(const ReceiptContent &a, const ReceiptContent &b);

// "1 050 000 đ: Học phí 1 000 000, Phí gửi xe 50 000, nợ cũ 0" as the cashier reads a content.
QString contentText(const ReceiptContent &content);

struct SavedReceipt
{
    qint64 id = 0;
    qint64 so = 0;
    QString soct;
    bool alreadyStored = false;   // the draft's key was stored before: nothing was written now
    // alreadyStored: what the stored receipt holds; when it is not what the draft holds, differs is set and
    // formContent is the draft's (nothing was written: the window lets the cashier choose).
    ReceiptContent stored;
    ReceiptContent formContent;
    bool differs = false;
    // A receipt written now: the months of old debt it collects (debtMonthsCollected), derived again under the
    // student's lock over the entry's month list; none collected when it holds no old debt.
    std::optional<QList<DueMonth>> debtMonths;
};

// What the cashier is asked when the receipt stored under the draft's key holds other money than the form:
// both, and the choice ("Có" saves what the stored one has not collected as a new receipt, "Không" keeps it).
QString storedDiffersQuestion(const SavedReceipt &found);

// The entry of the stored receipt as the form shows it: its lines ticked at their amounts, the rest unticked,
// its amount beyond the lines as old debt. loaded is the student's month read with the stored receipt kept.
ReceiptEntry entryOfStored(const ReceiptEntry &loaded, const ReceiptContent &stored);

// What the form holds beyond the stored receipt, on the month read again after it (reloaded): the form's ticks
// and amounts on the lines still unpaid, and the amount beyond the lines the form had over the stored one, as
// old debt at most what is still due. Nothing to collect gives a total of 0.
ReceiptEntry differenceEntry(const ReceiptEntry &reloaded, const ReceiptEntry &form, const ReceiptContent &stored);

// "<book>/<number>", from the checked number.
QString receiptNumberText(const QString &book, qint64 so);

// What the cashier is told when the proposed number was taken meanwhile and the receipt was stored under the
// next free one: both numbers.
QString numberMovedText(const QString &book, qint64 proposed, qint64 stored);

// What the cashier is told when the total shown is not what the entry makes (TotalMismatch).
QString totalMismatchText();

// What the cashier is told when the draft was stored before (a save whose answer was lost) and saving it again
// found it.
QString alreadyStoredText(const QString &soct);

// Savehocphi: computes the amount collected from the entry (receiptTotal) and refuses a draft whose shown total
// differs; checks (the typed texts against their columns first), then in one transaction under the book's
// and the student's locks: a new receipt whose draft key is stored already comes back as that receipt with
// nothing written (differs set when it holds other money than the draft); an item the form showed unpaid that a
// receipt line stored since paid, or old debt beyond what the student owes now (derived again over the entry's
// month list), refuses the save with the question (PaidSince, naming the receipts, the staff person by name
// and the day) unless draft.collectAgain is that same question; then it takes the number (a proposed number
// taken meanwhile moves on to the next free one; a typed one in use is refused), writes the
// header with the computed amount and the draft key, and the entry's collected lines (a rewrite replaces the kept
// receipt's lines, its creator only) and the log line, and commits. On any failure nothing is written.
// Refusals come back as an Error whose code is a ReceiptRefusal, or core::kErrorBadInput for a typed text the
// database cannot hold.
core::Result<SavedReceipt> Savehocphi(core::Database &db, core::ActivityLog *log, const QString &account,
                                      const ReceiptDraft &draft);

// A receipt of the window's list, as Del1Phieu reads it from the row.
struct ReceiptRow
{
    qint64 id = 0;
    QString creator;     // the creating account (empty on item-line and total rows)
    QString mahs;
    QString masv;
    QString hoten;
    QString soct;
    QString ngay;
};

enum class DeleteOutcome
{
    Skipped,    // no creator on the row: nothing to delete
    Deleted,
    Refused,    // another account's receipt; refusal logged, message in *refusal
};

// Del1Phieu: deletes the receipt and its lines and writes the log line in one transaction, only when the
// current account created it (tested in the statement); a log line that cannot be written undoes the delete. A
// refusal writes its log line and returns the box's text in *refusal.
core::Result<DeleteOutcome> Del1Phieu(core::Database &db, core::ActivityLog *log, const QString &account,
                                      const ReceiptRow &row, QString *refusal);

} // namespace fees
