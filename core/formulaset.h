#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

namespace core {

// The compiled formulas of a table's computed columns (the grid's, the pay sheet's). A formula is arithmetic over
// "[C<n>]", column n of the same row; muparser does the arithmetic. Columns count from 1.
class FormulaSet
{
public:
    FormulaSet();
    ~FormulaSet();
    FormulaSet(const FormulaSet &) = delete;
    FormulaSet &operator=(const FormulaSet &) = delete;

    // Compiles formulas[c] for every column c (index 0 unused, empty texts: no formula).
    void compile(const std::vector<QString> &formulas);
    // Formula columns that compiled, each after the formula columns it reads (circular ones are left out).
    const std::vector<int> &order() const { return m_order; }
    QString error(int column) const;
    // The column's result; valueOf gives the current number of a referenced column. None when the column
    // has no usable formula.
    std::optional<double> evaluate(int column, const std::function<double(int)> &valueOf);

    // "[C7]+[c8]" -> "C7+C8" and the columns referenced; an error text for a reference left unconverted.
    static QString translate(const QString &formula, std::vector<int> &references, QString &error);

private:
    struct Compiled;
    std::vector<std::unique_ptr<Compiled>> m_columns; // index = column
    std::vector<double> m_values; // index = column; muparser reads these
    std::vector<int> m_order;
};

} // namespace core
