#pragma once

#include <QHash>
#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"
#include "fees/debtsheet.h"

namespace core {
class ProgressSink;
}

namespace grid {
class SheetModel;
}

namespace fees {

// The old debt (GetNoCu) of every student of a node before month/year over the month list given, from one
// grouped read of the whole node instead of reads per student (months are 1 to 12: a listed month index names
// the month and year it falls in). A student without charges or receipts is missing (debt 0). A listed month
// that is not a number is an error, as in GetNoCu.
core::Result<QHash<QString, double>> oldDebtsOfNode(core::Database &db, const QString &node, int thang, int nam,
                                                    const QString &monthList);

// Colour of the items whose an flag is set.
constexpr int kCanDoiNotCarriedColor = 65280;

// Column positions of the monthly balance; lastItem < firstItem when the catalogue has no fee item.
struct CanDoiColumns
{
    int noitru = 5;
    int notruoc = 6;
    int firstItem = 7;
    int lastItem = 6;
    int due = 0;
    int paid = 0;
    int owed = 0;
    int note = 0;
};

// The monthly debt balance HP_Thang_Thang over its grid: per student of the node (finished classes included),
// the debt of earlier listed months, the month's charges item by item, the month's payments (v_CongNo) and what
// remains: "Còn nợ" = month total + "Nợ trước" - paid.
class CanDoi
{
public:
    CanDoi(core::Database &db, grid::SheetModel &grid);

    // SetupGridCanDoi: the fixed columns, one per fee item of the catalogue, the totals captioned for the month.
    core::Status SetupGridCanDoi(int thang);
    const CanDoiColumns &columns() const { return m_cols; }

    // LoadCanDoi: false (rows kept) for a node of four characters or fewer (caption "Chọn Ngành/Lớp") or without
    // a month or a year. monthList is the user's danhsachThang, read once for the whole node.
    core::Result<bool> LoadCanDoi(const DebtSheetRequest &request, int thang, int nam, bool showItems,
                                  const QString &monthList, core::ProgressSink *progress = nullptr);

    // The item-detail box: the item columns shown exactly when ticked.
    void showItems(bool shown);

private:
    core::Database &m_db;
    grid::SheetModel &m_grid;
    CanDoiColumns m_cols;
};

// Key of the balance's total row.
QString canDoiTotalKey();

} // namespace fees
