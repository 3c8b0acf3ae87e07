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
        if (!distinct.contains(ref, Qt::CaseInsensitive))
            distinct << ref;
    }
    QString rewritten = text;
    for (qsizetype i = 0; i < distinct.size(); ++i) {
        const QString bracketed = QLatin1Char('[') + distinct.at(i) + QLatin1Char(']');
        rewritten.replace(bracketed, QStringLiteral("[C%1]").arg(i + 1), Qt::CaseInsensitive);
    }
    std::vector<QString> formulas(size_t(distinct.size()) + 2);
    const int self = int(distinct.size()) + 1;
    formulas[size_t(self)] = rewritten;
    grid::FormulaSet set;
    set.compile(formulas);
    const QString error = set.error(self);
    if (!error.isEmpty())
        return {false, error};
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
        ++references;
        const QString ref = text.mid(open + 1, close - open - 1);
        const ItemColumn *match = nullptr;
        for (const ItemColumn &c : columns) {
            if (c.key.compare(QStringLiteral("LL") + ref, Qt::CaseInsensitive) == 0
                || c.key.compare(QStringLiteral("CH") + ref, Qt::CaseInsensitive) == 0) {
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
        from = open + target.size();
    }
    return text;
}

void PayFormulas::compile(const std::vector<QString> &formulas)
{
    m_set.compile(formulas);
}

std::vector<int> PayFormulas::evaluate(std::vector<double> &values)
{
    std::vector<int> failed;
    for (int column : m_set.order()) {
        const std::optional<double> result =
            m_set.evaluate(column, [&values](int c) { return c >= 0 && c < int(values.size()) ? values[size_t(c)] : 0.0; });
        if (column >= int(values.size()))
            continue;
        if (result && std::isfinite(*result)) {
            values[size_t(column)] = *result;
        } else {
            values[size_t(column)] = 0;
            failed.push_back(column);
        }
    }
    return failed;
}

} // namespace payroll
