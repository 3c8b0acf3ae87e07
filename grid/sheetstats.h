#pragma once

#include <vector>

#include <QSet>
#include <QString>
#include <QStringList>

#include "core/result.h"

namespace core {
class Database;
}

namespace grid {

class SheetModel;

// The counting rules of the grid statistics window ("Thống kê lưới dữ liệu").
namespace sheetstats {

// Columns that can be counted at once.
constexpr int MaxChosen = 5;

// One distinct value of a column and how often it occurs.
struct ValueCount
{
    QString text;
    double count = 0;
    bool operator==(const ValueCount &) const = default;
};
using ValueTable = std::vector<ValueCount>;

// The rows counted: from..to (clamped to the grid; from > to counts nothing), visible, and with
// skipArchived not among the archived student codes (RowKey).
struct CountRange
{
    int from = 1;
    int to = 0;
    bool skipArchived = false;
    QSet<QString> archived;
};

// The first visible row whose column 1 is not empty (1 when none) and the last row before the total row.
int DefaultFromRow(const SheetModel &source);
int DefaultToRow(const SheetModel &source);

// Every distinct CellText of the column over the counted rows, in order of first appearance, exact and
// case-sensitive; an empty text is a value like any other. No cap on the number of values.
ValueTable CollectValues(const SheetModel &source, int column, const CountRange &range);
// The same for several columns, counted in one pass over the rows: a table per column, in the order given.
std::vector<ValueTable> CollectValues(const SheetModel &source, const std::vector<int> &columns,
                                      const CountRange &range);

// Visible rows of the range (listed) and the archived among them (counted only with skipArchived).
struct RangeTotals
{
    int listed = 0;
    int archived = 0;
    int base() const { return listed - archived; } // the percentage base
};
RangeTotals CountRows(const SheetModel &source, const CountRange &range);

// "  Tổng số danh sách: N; " or, with skipArchived, "  Tổng số danh sách: N; Tổng số xét: N-C" followed by
// "; Chuyển hồ sơ lưu: C" when C > 0.
QString Sentence(const RangeTotals &totals, bool skipArchived);

// The share "#0,00% " of count over base (a comma before the decimals); empty for a count of 0 or a base of 0.
QString ShareText(double count, int base);

// Codes of the archived students (luu set), read by one statement.
core::Result<QSet<QString>> ArchivedStudents(core::Database &db);

// The grade categories for a column: "RL…" items for "XEPLOAIRL" (any case), else "HA…" items, heaviest
// first. Items are catalogue codes longer than two characters.
core::Result<QStringList> Categories(core::Database &db, const QString &columnKey);

// Replaces the values by the categories in catalogue order with the counts of the values that equal their
// names (any case; a leading "SV " or "HS " dropped; the first eleven categories). When any value carried
// such a prefix only the first three categories are kept. Values matching no category are dropped.
ValueTable Classify(const ValueTable &values, const QStringList &categories);

// Saved lists of column keys: each key followed by ",". Parsing splits on ","; empty parts are dropped.
QString JoinKeys(const QStringList &keys);
QStringList SplitKeys(const QString &list);

} // namespace sheetstats
} // namespace grid
