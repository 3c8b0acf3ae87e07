/*
 * Turns column formulas into muparser expressions and evaluates them row by row. compile rewrites
 * each text through translate, binds the columns it names to slots of m_values, tries it once and
 * then works out an order in which formulas can feed one another. A caller walks order() for each
 * row and calls evaluate, storing each result where valueOf finds it before the next. A refused
 * column keeps its error text and yields no value.
 */
#include "core/formulaset.h"

#include <muParser.h>

#include <QRegularExpression>

namespace core {

struct FormulaSet::Compiled
{
    mu::Parser parser;
    std::vector<int> references;
    QString error;
    bool usable = false;
};

FormulaSet::FormulaSet() = default;
FormulaSet::~FormulaSet() = default;

QString FormulaSet::translate(const QString &formula, std::vector<int> &references, QString &error)
{
    static const QRegularExpression reference(QStringLiteral("\\[\\s*[Cc]\\s*(\\d+)\\s*\\]"));
    QString out;
    int last = 0;
    auto it = reference.globalMatch(formula);
    while (it.hasNext()) {
        const auto m = it.next();
        out += formula.mid(last, m.capturedStart() - last);
        // Leading zeros vanish here, "[ c 07 ]" becoming "C7"; digits too many for an int give 0,
        // which compile refuses.
        const int column = m.captured(1).toInt();
        out += QStringLiteral("C") + QString::number(column);
        references.push_back(column);
        last = m.capturedEnd();
    }
    out += formula.mid(last);
    out.remove(QLatin1Char('\t'));
    // A bracket still present marks a reference the pattern did not take: "[C1]+[Total]" is now
    // "C1+[Total]", and characters 3 to 9 are quoted in the error.
    const int open = out.indexOf(QLatin1Char('['));
    if (open >= 0) {
        const int close = out.indexOf(QLatin1Char(']'), open);
        error = QStringLiteral("unknown reference ") + out.mid(open, close < 0 ? -1 : close - open + 1);
    }
    return out;
}

void FormulaSet::compile(const std::vector<QString> &formulas)
{
    const int count = int(formulas.size());
    m_columns.clear();
    m_columns.resize(formulas.size());
    // The parsers keep the addresses of these slots, so the vector must not be resized until the
    // next compile, which drops the old parsers first.
    m_values.assign(formulas.size(), 0.0);
    m_order.clear();
    for (int c = 1; c < count; ++c) {
        if (formulas[c].trimmed().isEmpty())
            continue;
        auto compiled = std::make_unique<Compiled>();
        QString error;
        const QString expression = translate(formulas[c], compiled->references, error);
        for (int ref : compiled->references)
            if (ref < 1 || ref >= count)
                error = QStringLiteral("no column ") + QString::number(ref);
        if (error.isEmpty()) {
            try {
                for (int ref : compiled->references)
                    compiled->parser.DefineVar("C" + std::to_string(ref), &m_values[ref]);
                compiled->parser.SetExpr(expression.toStdString());
                compiled->parser.Eval(); // reports syntax errors now rather than on every row
                compiled->usable = true;
            } catch (const mu::Parser::exception_type &e) {
                error = QString::fromStdString(e.GetMsg());
            }
        }
        compiled->error = error;
        m_columns[c] = std::move(compiled);
    }

    // Depth-first order so that a formula reading another formula column sees its new value. Columns on a
    // circle of references are left out.
    std::vector<int> state(formulas.size(), 0); // 0 new, 1 on the path, 2 done
    std::vector<int> path;
    std::function<void(int)> visit = [&](int c) {
        if (state[c] == 2)
            return;
        if (state[c] == 1) {
            for (auto it = path.rbegin(); it != path.rend(); ++it) {
                m_columns[*it]->usable = false;
                m_columns[*it]->error = QStringLiteral("circular reference");
                if (*it == c)
                    break;
            }
            return;
        }
        state[c] = 1;
        path.push_back(c);
        // The columns read are finished first: with column 3 as "[C5]*2" and column 5 as "[C1]+1",
        // the order is 5, 3. The range is tested again because a refused column keeps its bad
        // references.
        for (int ref : m_columns[c]->references)
            if (ref >= 1 && ref < count && m_columns[ref])
                visit(ref);
        path.pop_back();
        state[c] = 2;
        // Asked only after the referenced columns were visited, because a circle found there
        // clears usable on columns still on the path.
        if (m_columns[c]->usable)
            m_order.push_back(c);
    };
    for (int c = 1; c < count; ++c)
        if (m_columns[c])
            visit(c);
}

QString FormulaSet::error(int column) const
{
    if (column < 1 || column >= int(m_columns.size()) || !m_columns[column])
        return QString();
    return m_columns[column]->error;
}

std::optional<double> FormulaSet::evaluate(int column, const std::function<double(int)> &valueOf)
{
    if (column < 1 || column >= int(m_columns.size()) || !m_columns[column] || !m_columns[column]->usable)
        return std::nullopt;
    Compiled &compiled = *m_columns[column];
    for (int ref : compiled.references)
        m_values[ref] = valueOf(ref);
    try {
        return compiled.parser.Eval();
    } catch (const mu::Parser::exception_type &) {
        return std::nullopt;
    }
}

} // namespace core
