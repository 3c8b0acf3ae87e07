#pragma once

#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/formulaset.h"

namespace payroll {

// Pay formulas are arithmetic over references to the template's items written as the item code without its
// two-letter prefix in brackets ("[01]" for LL01 or CH01); tabs are ignored. The pay sheet rewrites them to
// its own items ("[C3]", the third) and evaluates them with core's formula engine.

// The references of a formula, as written between the brackets, in order.
QStringList formulaReferences(const QString &formula);

struct FormulaCheck
{
    bool ok = true;
    QString message; // why not, when not
};

// A formula is valid when every reference names one of the template's code parts (case ignored), the
// arithmetic is well formed and, with every reference set to 5, it gives a finite number. An empty formula is
// valid.
FormulaCheck KiemTraCongThuc(const QString &formula, const QStringList &codeParts);

// An item of the pay sheet: its position as formulas number it and its key (the item code, "LL01", "CH02" …).
struct ItemColumn
{
    int column = 0;
    QString key;
};

// ChuyenCongThuc: every "[x]" becomes "[C<n>]" with n the first item column keyed "LL"+x or "CH"+x (case
// ignored); a reference to no column stays as written. references counts the bracket pairs met.
QString ChuyenCongThuc(const QString &formula, const std::vector<ItemColumn> &columns, int &references);

// A formula column that cannot be computed, and why, in the user's words.
struct ColumnFault
{
    int column = 0;
    QString why;
};

// The formulas of a pay sheet's columns, compiled once and evaluated row by row over plain numbers, each
// formula after the formula columns it reads.
class PayFormulas
{
public:
    // formulas[c] for columns 1..n in the sheet's "[C<n>]" form (index 0 unused; empty: a typed column);
    // names[c] names column c in the faults.
    void compile(const std::vector<QString> &formulas, const std::vector<QString> &names = {});
    // Unknown reference, syntax error or a circle of references; empty when the column computes.
    QString error(int column) const { return m_set.error(column); }
    // The formula columns that cannot be computed: a reference to no column of the template (an item removed
    // from it), a syntax error, a circle, or a formula column read that cannot be computed itself. Their cells
    // keep whatever they held, so a sheet with faults must not be saved or mailed.
    const std::vector<ColumnFault> &faults() const { return m_faults; }
    // The formula columns that compute, in evaluation order.
    const std::vector<int> &computed() const { return m_computed; }
    // Computes the formula columns of one row in place (values[c] = column c). A result that is not a number
    // (a division by zero) leaves 0 in the value; the columns concerned come back.
    std::vector<int> evaluate(std::vector<double> &values);
    // The same for the given columns only (in the order given).
    std::vector<int> evaluate(std::vector<double> &values, const std::vector<int> &columns);
    // The computed columns that read the column, directly or through other formulas, in evaluation order.
    std::vector<int> readersOf(int column) const;

private:
    core::FormulaSet m_set;
    std::vector<std::vector<int>> m_reads; // column -> the columns its formula reads
    std::vector<ColumnFault> m_faults;
    std::vector<int> m_computed;
};

// "Cột <name> không tính được: <why>" for each fault, one a line.
QString faultsText(const std::vector<ColumnFault> &faults, const std::vector<QString> &names);

} // namespace payroll
