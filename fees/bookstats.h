#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include "core/databasefwd.h"
#include "core/result.h"

namespace core {
class ProgressSink;
}

namespace grid {
class SheetModel;
}

namespace fees {

struct BookUsage;

// Columns of the book statistics ("tkquyen" layout).
namespace tkqcol {
constexpr int TT = 1;        // running number within the group; key: the cashier's account (book rows)
constexpr int Nam = 2;       // hidden: the book's year; on a cashier row the account
constexpr int Ma = 3;        // book code; on a cashier row the cashier's name
constexpr int Ten = 4;
constexpr int Tong = 5;      // receipts counted
constexpr int TuSo = 6;
constexpr int DenSo = 7;
constexpr int Xoa = 8;       // missing numbers
constexpr int TongTien = 9;
constexpr int GhiChu = 10;
constexpr int Count = 10;
} // namespace tkqcol

// SetupGrid of the book statistics: the ten columns, rows numbered by the grid, a total row, row check boxes.
void SetupGridTKQuyen(grid::SheetModel &grid);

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

// LoadTKQuyen: byBook lists each book used once with every receipt of the period; otherwise one group row per
// cashier account found on the receipts (level 0, keyed by the account, showing the staff member's name or,
// without a staff record, the account), followed by that cashier's books (level 16, column 1 keyed by the
// account), books in the order of their names and codes with the numbers in them read as numbers. Columns 5 to 8
// are what ThongKeQuyen gives for the row's book and cashier (every cashier by book), read for all books at once: a
// constant number of reads, whatever the number of books. Column 9 is the book's sum for the row's receipts; group
// rows get the sums of columns 5 and 9 and the last row "Tổng cộng" the totals. Progress steps once per cashier. A
// failed read leaves what was built and comes back as the error.
core::Result<BookStatsTotals> LoadTKQuyen(core::Database &db, grid::SheetModel &grid, const BookStatsFilter &filter,
                                          bool byBook, core::ProgressSink *progress = nullptr);

// ThongKeQuyen of each book given over all its receipts and cash vouchers (every cashier, item and period), read
// for all the books at once; a book that numbers none is left out.
core::Result<QHash<QString, BookUsage>> bookUsages(core::Database &db, const QStringList &books);

// The grid caption of a load: "Từ ngày <from> đến ngày <to>" (dd/MM/yyyy) when both dates are given, else "".
QString dateRangeCaption(const QDate &from, const QDate &to);

} // namespace fees
