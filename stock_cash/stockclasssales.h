#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include "core/database.h"
#include "core/result.h"
#include "fees/dichvupost.h"

namespace grid {
class SheetModel;
}

namespace stock_cash {

// Uniform sales per class (DP_Thang): the monthly sheet of the fee services in its uniform form (the same
// columns and rows, fees/dichvuthang.h), its quantities kept in kivDongPhucThang, one row per item, student,
// year and month, and a note row (Loai "GhiChu") per student and month.

inline const QString kClassSalesTable = QStringLiteral("kivDongPhucThang");

// Writes the given cells of student rows in one transaction. An item cell above 0 stores its quantity and the
// column's price (the row is added when missing); 0 or less removes the stored quantity. A note cell stores the
// student's note row; an emptied note removes it. Other cells are ignored.
core::Status saveClassSalesCells(core::Database &db, const grid::SheetModel &grid,
                                 const QList<QPair<int, int>> &cells, int month, int year);

// "Xóa xuất kho tháng": every quantity and note of the month of the students whose code begins with nodeCode.
core::Status deleteClassSalesMonth(core::Database &db, const QString &nodeCode, int month, int year);

// Checks a posting, each refusal an error carrying its text: the uniform charge item exists, the node is a block
// (five characters), the month after is not locked. The plan's question names the block in capitals.
core::Result<fees::PostingPlan> prepareClassSalesPosting(core::Database &db, const QString &nodeCode,
                                                         const QString &nodeName, int month, int year);

// "Kết Chuyển", in one transaction: when the sheet shows students, the block's charges of the plan's item in the
// month after are replaced by one per student whose total is above 0; the issue voucher keyed by block, month
// and year is written anew (numbered "X<MM>/<n>", dated the server's day) with one line per item whose positive
// quantities add up above 0, its GTVON the line's cost (core/stockcost.h). On failure nothing stays.
core::Status postClassSales(core::Database &db, const grid::SheetModel &grid, const fees::PostingPlan &plan,
                            const QString &staffCode);

} // namespace stock_cash
