/*
 * Takes pay formulas from the text a user types to the numbers of a row. KiemTraCongThuc tries a
 * formula out on a scratch formula set, ChuyenCongThuc rewrites its references to sheet columns,
 * and PayFormulas compiles the rewritten formulas of a sheet together. compile() must run before
 * evaluate() and readersOf(), which work from the reads and the evaluation order it leaves behind.
 * Faulty columns are kept out of that order, so a plain evaluate() passes over them.
 */
#include "payroll/payformula.h"

#include <cmath>

namespace payroll {

namespace {

QString withoutTabs(QString text)
{
    text.remove(QLatin1Char('\t'));
    return text;
}

} // namespace

// Scans from bracket to bracket: "[01]*2+[02]+[01]" gives "01", "02", "01", repeats included and
// spaces inside the brackets kept. An opening bracket that is never closed ends the scan.
QStringList formulaReferences(const QString &formula)
{
    const QString text = withoutTabs(formula);
    QStringList refs;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(QLatin1Char('['), from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0)
            break;
        refs << text.mid(open + 1, close - open - 1);
        from = close + 1;
    }
    return refs;
}

FormulaCheck KiemTraCongThuc(const QString &formula, const QStringList &codeParts)
{
    const QString text = withoutTabs(formula);
    if (text.trimmed().isEmpty())
        return {};
    // Each distinct reference becomes a column of a scratch formula set, the formula the column after them.
    QStringList distinct;
    for (const QString &ref : formulaReferences(text)) {
        bool known = false;
        for (const QString &code : codeParts)
            known = known || code.trimmed().compare(ref.trimmed(), Qt::CaseInsensitive) == 0;
        if (!known)
            return {false, QStringLiteral("Không có cột [%1]").arg(ref)};
        // Kept untrimmed, because the replacement below looks for the exact bracketed text: "[01]"
        // and "[ 01 ]" are two entries, each with its own scratch column.
        if (!distinct.contains(ref, Qt::CaseInsensitive))
            distinct << ref;
    }
    QString rewritten = text;
    for (qsizetype i = 0; i < distinct.size(); ++i) {
        const QString bracketed = QLatin1Char('[') + distinct.at(i) + QLatin1Char(']');
        rewritten.replace(bracketed, QStringLiteral("[C%1]").arg(i + 1), Qt::CaseInsensitive);
    }
    // Index 0 is unused, hence the two extra places. "[01]*[02]+[01]" has two distinct references
    // and becomes "[C1]*[C2]+[C1]"; the vector gets size 4 and the formula sits in column 3.
    std::vector<QString> formulas(size_t(distinct.size()) + 2);
    const int self = int(distinct.size()) + 1;
    formulas[size_t(self)] = rewritten;
    core::FormulaSet set;
    set.compile(formulas);
    const QString error = set.error(self);
    if (!error.isEmpty())
        return {false, error};
    // Every reference at 5: a formula that gives no finite number there (a division by the difference of two
    // references) is refused, though real amounts might compute.
    const std::optional<double> atFive = set.evaluate(self, [](int) { return 5.0; });
    if (!atFive || !std::isfinite(*atFive))
        return {false, QStringLiteral("Công thức không tính được")};
    return {};
}

QString ChuyenCongThuc(const QString &formula, const std::vector<ItemColumn> &columns, int &references)
{
    QString text = withoutTabs(formula);
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(QLatin1Char('['), from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0)
            break;
        // Added to the caller's count, which is not reset here; references that match no column
        // count too.
        ++references;
        // Trimmed, as the editor's check reads it: "[ 11 ]" is [11].
        const QString ref = text.mid(open + 1, close - open - 1).trimmed();
        const ItemColumn *match = nullptr;
        for (const ItemColumn &c : columns) {
            if (c.key.compare(QStringLiteral("LL") + ref, Qt::CaseInsensitive) == 0
                || c.key.compare(QStringLiteral("CH") + ref, Qt::CaseInsensitive) == 0) {
                // The first match in the order of columns wins, so when both LL01 and CH01 are
                // present the earlier one gets "[01]".
                match = &c;
                break;
            }
        }
        if (!match) {
            from = close + 1;
            continue;
        }
        const QString target = QStringLiteral("[C%1]").arg(match->column);
        text.replace(open, close - open + 1, target);
        // The new text may differ in length from the old, so the scan goes on from its end, not
        // from close. With LL01 in column 12, "[01]+[02]" becomes "[C12]+[02]" and from is 5.
        // Going on from open would read "[C12]" as a reference again.
        from = open + target.size();
    }
    return text;
}

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Falls back to the column number when the name is empty or the list too short, as with
// compile()'s default of no names.
QString nameOf(const std::vector<QString> &names, int column)
{
    return column >= 0 && column < int(names.size()) && !names[size_t(column)].isEmpty() ? names[size_t(column)]
                                                                                          : QString::number(column);
}

// The engine's reason in the user's words.
QString whyText(const QString &error)
{
    // These comparisons rely on the exact English wording of core::FormulaSet's errors; a text
    // reworded there would fall through to the general message at the end.
    const QString unknown = QStringLiteral("unknown reference ");
    if (error.startsWith(unknown))
        return s("tham chiếu %1 không có trong bảng lương").arg(error.mid(unknown.size()));
    if (error == QLatin1String("circular reference"))
        return s("công thức tham chiếu vòng tròn");
    if (error.startsWith(QLatin1String("no column ")))
        return s("tham chiếu cột không có trong bảng lương");
    return s("công thức không hợp lệ (%1)").arg(error);
}

} // namespace

void PayFormulas::compile(const std::vector<QString> &formulas, const std::vector<QString> &names)
{
    m_set.compile(formulas);
    m_faults.clear();
    m_computed.clear();
    const int count = int(formulas.size());
    m_reads.assign(formulas.size(), {});
    std::vector<std::vector<int>> &reads = m_reads;
    std::vector<bool> faulty(formulas.size(), false);
    for (int c = 1; c < count; ++c) {
        if (formulas[size_t(c)].trimmed().isEmpty())
            continue;
        QString ignored;
        // Called only for the list of columns read; whether the formula is faulty is asked of
        // m_set below.
        core::FormulaSet::translate(formulas[size_t(c)], reads[size_t(c)], ignored);
        if (const QString error = m_set.error(c); !error.isEmpty()) {
            faulty[size_t(c)] = true;
            m_faults.push_back({c, whyText(error)});
        }
    }
    // A column reading a faulty one cannot be computed either, however far down the chain.
    for (bool spread = true; spread;) {
        spread = false;
        for (int c = 1; c < count; ++c) {
            if (faulty[size_t(c)] || reads[size_t(c)].empty())
                continue;
            for (int ref : reads[size_t(c)]) {
                if (ref > 0 && ref < count && faulty[size_t(ref)]) {
                    faulty[size_t(c)] = true;
                    m_faults.push_back({c, s("dùng cột %1 không tính được").arg(nameOf(names, ref))});
                    spread = true;
                    break;
                }
            }
        }
    }
    for (int c : m_set.order())
        if (c < count && !faulty[size_t(c)])
            m_computed.push_back(c);
}

// One pass is enough thanks to that order. If C4 reads C2 and C5 reads C4, readersOf(2) marks C4,
// then finds C5 through it and returns 4, 5. The list can go straight to evaluate() as its
// columns.
std::vector<int> PayFormulas::readersOf(int column) const
{
    std::vector<int> readers;
    std::vector<bool> reading(m_reads.size(), false);
    if (column > 0 && column < int(reading.size()))
        reading[size_t(column)] = true;
    // m_computed is in evaluation order: whatever a column reads comes before it.
    for (int c : m_computed) {
        for (int ref : m_reads[size_t(c)])
            if (ref > 0 && ref < int(reading.size()) && reading[size_t(ref)]) {
                reading[size_t(c)] = true;
                readers.push_back(c);
                break;
            }
    }
    return readers;
}

std::vector<int> PayFormulas::evaluate(std::vector<double> &values)
{
    return evaluate(values, m_computed);
}

std::vector<int> PayFormulas::evaluate(std::vector<double> &values, const std::vector<int> &columns)
{
    std::vector<int> failed;
    // Reads the row by reference, so a result stored below is seen by the columns after it; this
    // is why the order of columns matters. A reference outside the row counts as 0.
    const auto valueOf = [&values](int c) { return c >= 0 && c < int(values.size()) ? values[size_t(c)] : 0.0; };
    for (int column : columns) {
        const std::optional<double> result = m_set.evaluate(column, valueOf);
        // A column beyond the end of the row is neither stored nor reported as failed.
        if (column >= int(values.size()))
            continue;
        if (result && std::isfinite(*result)) {
            values[size_t(column)] = *result;
        } else {
            // Zero replaces the old amount, so later columns reading this one compute with 0 and
            // may succeed; only the column that failed itself is reported.
            values[size_t(column)] = 0;
            failed.push_back(column);
        }
    }
    return failed;
}

QString faultsText(const std::vector<ColumnFault> &faults, const std::vector<QString> &names)
{
    QStringList lines;
    for (const ColumnFault &f : faults)
        lines << s("Cột %1 không tính được: %2").arg(nameOf(names, f.column), f.why);
    return lines.join(QLatin1Char('\n'));
}

} // namespace payroll
