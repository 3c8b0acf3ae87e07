#pragma once

#include <QList>
#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"
#include "fees/dichvupost.h"
#include "fees/dichvuthang.h"

namespace stock_cash {

// Uniform sales per class (DP_Thang): the monthly sheet of the fee services in its uniform form (the same
// columns and rows, fees/dichvuthang.h), its quantities kept in kivDongPhucThang, one row per item, student,
// year and month, and a note row (Loai "GhiChu") per student and month.

inline const QString kClassSalesTable = QStringLiteral("kivDongPhucThang");

// Writes the given cells of the sheet's students in one transaction. An item cell above 0 stores its quantity and
// the item's price (the row is added when missing); 0 or less removes the stored quantity. A note cell stores the
// student's note row; an emptied note removes it. Other cells are ignored. Each row is written only while it is
// at the version in the sheet's stamps, stamped with the staff code `by`: a row another workstation changed, added or
// removed since refuses the whole write (ErrorKind::Changed, naming the cell, who and when). After the commit
// the stamps hold the new versions. A note longer than its column is refused before anything is written. The log
// line, when given, is written in the same transaction.
core::Status saveClassSalesCells(core::Database &db, fees::ServiceSheet &sheet, const QList<fees::ServiceCell> &cells,
                                 const QString &by, const fees::SheetLogLine &logLine = {});

// "Xóa xuất kho tháng": every quantity and note of the month of the students whose code begins with nodeCode, in
// one transaction, each while it is as the sheet read it: a row changed or added since refuses the whole
// delete (ErrorKind::Changed, naming the cell, who and when) and nothing is deleted.
core::Status deleteClassSalesMonth(core::Database &db, const QString &nodeCode, int month, int year,
                                   const fees::ServiceSheet &sheet);

// Checks a posting, each refusal an error carrying its text: the uniform charge item exists, the node is a block
// (five characters), the month after is not locked. The plan's question names the block in capitals.
core::Result<fees::PostingPlan> prepareClassSalesPosting(core::Database &db, const QString &nodeCode,
                                                         const QString &nodeName, int month, int year);

// "Kết Chuyển", in one transaction: when the sheet shows students, each one whose total is above 0 gets the plan's
// item as a charge of the month after, written over in place and stamped with staffCode, and the block's other
// charges of that item and month go; the issue voucher keyed by block, month and year is written anew (numbered
// "X<MM>/<n>", dated the server's day) with one line per item whose positive quantities add up above 0 (tt the
// item's place on the sheet), its GTVON
// the line's cost (core/stockcost.h). It runs only over what the sheet read: the quantities at the versions of
// its stamps, and the charges and issue vouchers it replaces at the versions in posted (fees::readPosted, read with
// the sheet); one changed, added or removed since (another desk's save or posting) refuses the whole posting
// (ErrorKind::Changed, naming the cell, charge or voucher, who and when) and nothing is written. Postings of one
// block and month, this one and the services sheet's, wait for each other. On success posted holds the rows as
// written, for the next posting from the same sheet. On failure nothing stays.
core::Status postClassSales(core::Database &db, const fees::ServiceSheet &sheet, const fees::PostingPlan &plan,
                            fees::PostedStamps &posted, const QString &staffCode);

} // namespace stock_cash
