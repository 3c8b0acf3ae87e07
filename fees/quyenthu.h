#pragma once

#include <QList>
#include <QString>

#include "core/database.h"
#include "core/result.h"
#include "fees/udeHocPhi.h"

namespace core {
class ActivityLog;
class Database;
class IniFile;
} // namespace core

// The receipt books (udeQuyenThu): their list with usage marks, saving, deleting and the chosen book written
// to the settings file.
namespace fees::quyenthu {

// The caller's code of the receipt entry window (tuition books); any other code is a cash voucher kind.
constexpr int kTuitionCaller = 10;

// The command key of the book chooser, which the fee windows register and the cash voucher window runs
// through the router with its kind as the context's argument.
inline const QString kChooseBookKey = QStringLiteral("ql_dmso_chon");

inline const QString kindTuition = QStringLiteral("HP");
inline const QString kindOther = QStringLiteral("KH");
// "HP" for the tuition caller, "KH" for any other.
QString kindFor(int iThuChi);

// One book of the list.
struct Book
{
    qint64 id = 0;
    QString ma;
    QString ten;
    qint64 soBatdau = 0;
    qint64 soPhieu = 0;
    QString ghichu;
    bool inUse = false;   // a receipt (or a cash voucher) carries its code
    bool full = false;    // the last number used reaches the book's last number
    BookUsage usage;      // filled only for a book in use
};

// Whether a receipt or a cash voucher carries the code.
core::Result<bool> bookInUse(core::Database &db, const QString &ma);

// Full: both numbers above 0 and first + count - 1 at or below the last number used.
bool isFull(qint64 soBatdau, qint64 soPhieu, qint64 lastUsed);

// LoadQuyen: the books of a year and kind in id order with their marks and statistics; rewrites isDay of every
// book read (in one transaction). hideFull leaves out the books flagged full before the load and those found
// full by it.
core::Result<QList<Book>> LoadQuyen(core::Database &db, int nam, const QString &loai, bool hideFull);

// A row of the window as the save reads it; id 0 or less is a row not yet saved.
struct BookEdit
{
    qint64 id = 0;
    QString ma;
    QString ten;
    qint64 soBatdau = 0;
    qint64 soPhieu = 0;
    QString ghichu;
};

enum class SaveOutcome
{
    Skipped,     // no code: nothing written
    Saved,
    Duplicate,   // another book has the code ("Đã có sổ này")
    InUse,       // the code of a book in use was changed: refused
};

struct SaveResult
{
    SaveOutcome outcome = SaveOutcome::Skipped;
    qint64 id = 0;          // the record's id after the save (the row's id when refused)
    QString storedCode;     // a refused saved row: the code it keeps
};

// SaveQuyen: writes every row with a code as a book of year nam and kind loai, in one transaction. A code is
// compared with every other book's code whatever its year or kind, without regard to case; a book in use keeps
// its code. Refused rows are reported and the others saved; a database failure writes nothing. The result
// holds one entry per row, in order.
core::Result<QList<SaveResult>> SaveQuyen(core::Database &db, int nam, const QString &loai,
                                          const QList<BookEdit> &rows);

enum class DeleteOutcome
{
    Deleted,
    InUse,      // a receipt or cash voucher carries the code: kept
    NotFound,   // no such book (deleted meanwhile)
};

// Deletes the book unless it is in use, tested in the deleting statement itself. A delete writes logText to
// the log inside its transaction, and one whose line cannot be written is not done.
core::Result<DeleteOutcome> DeleteQuyen(core::Database &db, qint64 id, core::ActivityLog *log = nullptr,
                                        const QString &logText = {});

// The numbers a new row proposes when its code is typed: a start of 0 continues the previous book
// (its start + its count), a count of 0 takes the previous count.
struct DefaultNumbers
{
    qint64 soBatdau = 0;
    qint64 soPhieu = 0;
};
DefaultNumbers defaultNumbers(qint64 prevStart, qint64 prevCount, qint64 soBatdau, qint64 soPhieu);

// "Chọn": writes the book for the caller. Tuition (kTuitionCaller): section "HocPhi", keys "Dau_soct",
// "HocPhiSobatdau" and "HocPhiSoCT" each followed by the value of "LoaiThu" of that section; any other caller:
// section "thuchikhac", the same keys each followed by iThuChi as decimal text.
core::Status writeChosenBook(core::IniFile &ini, int iThuChi, const QString &ma, qint64 soBatdau, qint64 soPhieu);

// The shared udeConfig keys of the code prefixes offered for new books, and their defaults.
inline const QString prefixKeyTuition = QStringLiteral("LoaisoHP");
inline const QString prefixKeyOther = QStringLiteral("LoaisoKHAC");

} // namespace fees::quyenthu
