#pragma once

#include <QString>

#include "core/result.h"

namespace core {
class Database;
class IniFile;
} // namespace core

namespace fees {

// The receipt book in use on this workstation: its code and number range (numbers first to
// first + count - 1; a count of 0 or less means the range is not tested). Kept in the settings file.
struct BookRange
{
    QString book;
    qint64 first = 0;
    qint64 count = 0;

    bool tested() const { return !book.isEmpty() && count > 0; }
    qint64 last() const { return first + count - 1; }
};

// Settings file section "HocPhi": Dau_soct, HocPhiSobatdau, HocPhiSoCT.
BookRange readTuitionBook(const core::IniFile &ini);

// GetsoCTuMax: the number to propose in the number box.
struct NumberProposal
{
    bool ok = false;       // a usable number is proposed
    QString boxText;       // what the number box shows: the number, "Sổ đã đầy", "" or "1"
    QString info;          // an information box to show first, or empty
};
// currentBox: the number the box holds now (its numeric value).
core::Result<NumberProposal> GetsoCTuMax(core::Database &db, const BookRange &range, qint64 currentBox);
// The same proposal from the highest number already saved in the book (0 when none); the cash vouchers number
// their books by the same rule.
NumberProposal proposeNumber(const BookRange &range, qint64 highest, qint64 currentBox);

// The highest number a receipt or voucher can carry: the number columns are 32-bit on the server.
inline constexpr qint64 kLastDocumentNumber = 2147483647;

// KtrasoCT: tests a number against the range; info holds the refusal's text.
struct NumberCheck
{
    bool ok = false;
    QString info;
};
NumberCheck KtrasoCT(const BookRange &range, qint64 so);

// The book code as stored and compared: "" for receipts saved without a book.
QString bookKey(const QString &book);

// Only one save at a time numbers a book (receipts and cash vouchers alike): inside the caller's transaction,
// PostgreSQL locks the book code until it ends; SQLite's write lock is taken before the number is read.
core::Status lockBook(core::Database &db, const QString &book);

// The highest number saved in the book (receipts saved without a book for an empty code); 0 when none.
core::Result<qint64> highestNumber(core::Database &db, const QString &book);

// "Sổ <book> có số cuối cùng là: <last>" and "Sổ <book> bắt đầu từ số: <first>".
QString bookLastText(const BookRange &range);
QString bookFirstText(const BookRange &range);

} // namespace fees
