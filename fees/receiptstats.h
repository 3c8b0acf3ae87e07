#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/databasefwd.h"
#include "core/result.h"
#include "fees/thuhocphilist.h"

namespace core {
class ProgressSink;
}

namespace grid {
class SheetModel;
}

namespace fees {

// What the list builders read of a multi-column combo: every item's key, indent and tick, the chosen index
// and whether the combo is in multi-select mode.
struct ComboPick
{
    struct Item
    {
        QString key;
        int indent = 0;
        bool checked = false;
    };
    QList<Item> items;
    int selected = -1;
    bool multiSelect = false;
};

// GetlistKhoan: the chosen items' keys, each preceded and followed by a comma (",TO1,TO2,"). Multi-select:
// the ticked items with a key. "Tất cả" (index 0): every other item with a key. A heading (an item without a
// key): the items under it, up to the next item of its own level. Any other item: its own key. A list that
// would hold nothing is ",".
QString GetlistKhoan(const ComboPick &combo);

// The book list of the book combo (FillComboQuyenThu: "Tất cả", year rows at indent 0, books at indent 8), in
// the same form: the chosen book; a year row stands for the books under it; multi-select: the ticked books
// and the books of ticked year rows. "Tất cả", nothing chosen or nothing ticked give "" (every book).
QString bookList(const ComboPick &combo);

// The keys of such a list (",a,b," -> a, b); empty keys are dropped.
QStringList listKeys(const QString &list);

// Columns of the receipt statistics list ("udethuHocPhi" layout, shared with the entry form's list).
// The statistics list has the receipt list's columns (column 2's key: the cashier).
namespace tkcol = listcol;

// SetupGridPhieu: the sixteen read-only columns (13 and 14 hidden), rows numbered by the grid, a total row, row
// check boxes, copying by bit 8, and an empty total row "Tổng cộng".
void SetupGridPhieu(grid::SheetModel &grid, int rights, const QString &studentCaption);

// Which receipts LoadPhieu lists (udeHocPhi rows with Thu = 1), ordered by book and number.
struct ReceiptStatsFilter
{
    QString unitCode;      // the tree's node: receipts of students whose code begins with it; empty: all
    int year = 0;          // 0: every year
    int month = 0;         // the fee month (dot); 0: every month
    QDate from;            // both valid: ngayCT within them
    QDate to;
    QString cashier;       // empty: every cashier
    QString hinhthuc;      // empty or "0": every payment form
    QString books;         // a book list (",B1,B2,"); empty: every book
    bool details = false;  // read the lines for detail rows
    // The item combo: One item shows no detail rows at all; Several restricts the lines to the items (none
    // listed: every line); All takes every line.
    enum class Items
    {
        All,
        Several,
        One,
    };
    Items itemMode = Items::All;
    QString items;         // Several: GetlistKhoan of the item combo
};

struct ReceiptStatsTotals
{
    int receipts = 0;
    double amount = 0;     // the total row's column 12
};

// LoadPhieu: rebuilds the list: one row per receipt (level 0, row key the receipt id, column 1 the running
// number keyed by mahs, column 2 keyed by the cashier) and, when details are asked for, one blue italic detail
// row (level 16, same row key) per line for a receipt whose matching lines are not exactly one; then the total
// row "Tổng cộng" and TongCong. Reads the books, the receipts' students (each once) and the lines in one statement
// each, then the receipts a few whole books at a time; progress steps once per receipt when given. A failed read
// leaves the grid with its total row only and comes back as the error.
core::Result<ReceiptStatsTotals> LoadPhieu(core::Database &db, grid::SheetModel &grid, const ReceiptStatsFilter &filter,
                                           core::ProgressSink *progress = nullptr);

} // namespace fees
