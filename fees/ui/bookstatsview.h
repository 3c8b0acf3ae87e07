#pragma once

#include <QDate>
#include <QString>

namespace grid {
class SheetModel;
}

namespace fees {

struct BookStats;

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

// The grid caption of a load: "Từ ngày <from> đến ngày <to>" (dd/MM/yyyy) when both dates are given, else "".
QString dateRangeCaption(const QDate &from, const QDate &to);

// The book statistics laid out in the window's grid.
class BookStatsView
{
public:
    explicit BookStatsView(grid::SheetModel &grid)
        : m_grid(grid)
    {
    }

    // SetupGrid of the book statistics: the ten columns, rows numbered by the grid, a total row, row check boxes.
    void SetupGridTKQuyen();

    // Rebuilds the list under the caption: by cashier a bold group row per cashier (level 0, keyed by the account,
    // showing the name, with the sums of its books' counts and amounts), then the cashier's books (level 16,
    // numbered from 1 in the group, column 1 keyed by the account); by book the books alone. The last row, bold,
    // is "Tổng cộng" with the totals. No row is left marked changed.
    void show(const BookStats &stats, const QString &caption);

private:
    grid::SheetModel &m_grid;
};

} // namespace fees
