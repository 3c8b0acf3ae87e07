#pragma once

#include <optional>
#include <vector>

#include <QHash>
#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"
#include "fees/debtsheet.h"

namespace core {
class ProgressSink;
}

namespace fees {

// The old debt (GetNoCu) of every student of a node before month/year over the month list given, from one
// grouped read of the whole node instead of reads per student (months are 1 to 12: a listed month index names
// the month and year it falls in). A student without charges or receipts is missing (debt 0). A listed month
// that is not a number is an error, as in GetNoCu.
core::Result<QHash<QString, double>> oldDebtsOfNode(core::Database &db, const QString &node, int thang, int nam,
                                                    const QString &monthList);

// A fee item of the catalogue, a column of the balance; notCarried is its "an" flag.
struct DebtItem
{
    QString key;
    QString name;
    bool notCarried = false;
};

// A student of the monthly balance: the debt of earlier listed months, the month's charges item by item (empty
// where none), what the month charged and what its receipts paid, and the month's note.
struct DebtBalanceRow
{
    NodeStudent student;
    double oldDebt = 0;
    std::vector<DebtAmount> items;   // per item of the sheet
    double due = 0;
    double paid = 0;
    QString note;

    // "Còn nợ": the month's charges and the old debt, less what was paid.
    double owed() const { return due + oldDebt - paid; }
};

// The balance's total row: each item's charges, the month's charges and payments, what remains (the old debts
// included, though they have no total of their own).
struct DebtBalanceTotals
{
    std::vector<double> items;
    double due = 0;
    double paid = 0;
    double owed = 0;
};

// The monthly debt balance HP_Thang_Thang: per student of the node (finished classes included), the debt of
// earlier listed months, the month's charges item by item, the month's payments and what remains.
struct DebtBalance
{
    DebtSheetHead head;
    int month = 0;
    int year = 0;
    std::vector<DebtItem> items;   // the catalogue's fee items in its order
    std::vector<DebtBalanceRow> rows;
    DebtBalanceTotals totals;
};

// The catalogue's fee items (codes "TO..."), in its order.
core::Result<std::vector<DebtItem>> loadDebtItems(core::Database &db);

// Loads the balance of the node for month/year: nothing (no value) for a node that is no major or class
// (debtNodeChosen) or without a month or a year. monthList is the user's danhsachThang, read once for the whole
// node. Items whose keys differ only in case show the same charge.
core::Result<std::optional<DebtBalance>> loadDebtBalance(core::Database &db, const DebtSheetRequest &request,
                                                         int thang, int nam, const QString &monthList,
                                                         core::ProgressSink *progress = nullptr);

// The total row of a balance's rows.
DebtBalanceTotals debtBalanceTotals(const std::vector<DebtBalanceRow> &rows, size_t items);

} // namespace fees
