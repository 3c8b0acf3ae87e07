#pragma once

#include <QString>
#include <QStringView>
#include <QVariantMap>

#include "core/databasefwd.h"
#include "core/dialect.h"

namespace core {

class Dialect;

// A node of the tree (unit, major, intake, class) selects the rows whose code starts with the node's code.
// Written as a half-open range of plain code order, an index on the code column serves it:
//     col >= :name_lo AND col < :name_hi
// Codes compare byte by byte (COLLATE BINARY on SQLite, COLLATE "C" on PostgreSQL, whose default is the
// Vietnamese collation), so the range holds exactly the codes with that prefix; an empty prefix holds every code.
struct CodeRange
{
    QString lo;
    QString hi;
};

CodeRange codeRange(const QString &prefix);

// The condition on one column, with its two parameters named ":<name>_lo" and ":<name>_hi".
QString codeRangeSql(const Dialect &dialect, QStringView column, QStringView name);

// Adds the range of a prefix to a query's parameters under the names codeRangeSql gave.
void bindCodeRange(Params &params, QStringView name, const QString &prefix);

// The parameters alone, for a query that takes no others; or the query's other parameters with the range's.
Params codeRangeParams(QStringView name, const QString &prefix);
Params withCodeRange(Params params, QStringView name, const QString &prefix);

// The rows of the view v_CongNo (due and paid per student and month) of the codes in a range, as a subquery to
// put after FROM in its place: the range sits inside both branches of the view, where the code indexes serve it
// (SQLite does not carry a condition into the view's grouped union, so a read through the view takes every row).
QString congNoOfRange(const Dialect &dialect, QStringView name);

} // namespace core
