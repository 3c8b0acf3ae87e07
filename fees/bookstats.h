#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/databasefwd.h"
#include "core/result.h"

namespace core {
class ProgressSink;
}

namespace fees {

struct BookUsage;

struct BookStatsFilter
{
    QString kind;          // udeQuyenThu.loai "HP" or "KH"; empty: every book
    int year = 0;          // four-digit year of the receipts (nam); 0: every year
    int month = 0;         // fee month (dot); 0: every month
    QDate from;            // both valid: ngayCT within them
    QDate to;
    QString item;          // udeHocPhi.Khoan of the receipts counted (columns 5 to 7); empty: every item
};

struct BookStatsTotals
{
    qint64 receipts = 0;
    double amount = 0;
};

// A book of the book statistics: one cashier's receipts of it (every cashier's together by book).
struct BookStatsRow
{
    QString account;       // the cashier's account; "" by book
    QString book;          // the book's code
    QString name;          // the book's name, year and note (udeQuyenThu); empty, 0 without a book row
    int year = 0;
    QString note;
    qint64 count = 0;      // what ThongKeQuyen gives for the book and cashier: receipts taken, first and last number
    qint64 first = 0;
    qint64 last = 0;
    QString missing;       // the book's missing numbers over every cashier ("1,2,5")
    double amount = 0;     // the paid receipts' amounts
};

// A cashier and his books, in the order of their names and codes (the numbers in them read as numbers).
struct BookStatsGroup
{
    QString account;       // "" by book
    QString name;          // the staff member's name; the account without a staff record
    QList<BookStatsRow> books;
};

struct BookStats
{
    bool byBook = false;
    QList<BookStatsGroup> groups;   // by book: one group of every book
};

// The receipts counted and the amount of a group, and of the whole statistics.
BookStatsTotals totalsOf(const BookStatsGroup &group);
BookStatsTotals totalsOf(const BookStats &stats);

// LoadTKQuyen: byBook lists each book used once with every receipt of the period; otherwise one group per cashier
// account found on the receipts, in the order of the staff members' names. A book is listed when a receipt of it is
// paid (Thu = 1). Each row is what ThongKeQuyen gives for its book and cashier, read for all books at once (a
// constant number of reads, whatever the number of books), with the amount of the row's paid receipts. Progress
// steps once per cashier. A failed read gives the error.
core::Result<BookStats> LoadTKQuyen(core::Database &db, const BookStatsFilter &filter, bool byBook,
                                    core::ProgressSink *progress = nullptr);

// ThongKeQuyen of each book given over all its receipts and cash vouchers (every cashier, item and period), read
// for all the books at once; a book that numbers none is left out.
core::Result<QHash<QString, BookUsage>> bookUsages(core::Database &db, const QStringList &books);

} // namespace fees
