#include "grid/sheetstats.h"

#include <unordered_map>

#include "core/database.h"
#include "core/numberformat.h"
#include "grid/sheetmodel.h"

namespace grid::sheetstats {

namespace {

constexpr int kClassifyLimit = 11;
constexpr int kPrefixedKept = 3;

int clampedTo(const SheetModel &source, int to)
{
    return std::min(to, source.Rows());
}

// The tally's text look-up: FNV-1a over the UTF-16 units and a plain comparison of the units, several times
// cheaper per cell than QHash's keyed hash and Qt's general string comparison.
struct TextHash
{
    size_t operator()(const QString &text) const noexcept
    {
        quint64 h = 14695981039346656037ull;
        for (const QChar c : text) {
            h ^= c.unicode();
            h *= 1099511628211ull;
        }
        return size_t(h);
    }
};

struct TextEqual
{
    bool operator()(const QString &a, const QString &b) const noexcept
    {
        if (a.size() != b.size())
            return false;
        const QChar *x = a.constData();
        const QChar *y = b.constData();
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (x[i] != y[i])
                return false;
        }
        return true;
    }
};

bool counted(const SheetModel &source, int row, const CountRange &range)
{
    if (!source.RowVisible(row))
        return false;
    return !(range.skipArchived && range.archived.contains(source.RowKey(row)));
}

} // namespace

int DefaultFromRow(const SheetModel &source)
{
    for (int r = 1; r <= source.Rows(); ++r) {
        if (source.RowVisible(r) && !source.CellText(r, 1).isEmpty())
            return r;
    }
    return 1;
}

int DefaultToRow(const SheetModel &source)
{
    return source.Summary() && source.Rows() > 0 ? source.Rows() - 1 : source.Rows();
}

ValueTable CollectValues(const SheetModel &source, int column, const CountRange &range)
{
    ValueTable values;
    std::unordered_map<QString, int, TextHash, TextEqual> slot;
    const int to = clampedTo(source, range.to);
    for (int r = std::max(range.from, 1); r <= to; ++r) {
        if (!counted(source, r, range))
            continue;
        QString text = source.CellText(r, column);
        const auto [it, added] = slot.try_emplace(std::move(text), int(values.size()));
        if (added)
            values.push_back({it->first, 0});
        values[size_t(it->second)].count += 1;
    }
    return values;
}

RangeTotals CountRows(const SheetModel &source, const CountRange &range)
{
    RangeTotals totals;
    const int to = clampedTo(source, range.to);
    for (int r = std::max(range.from, 1); r <= to; ++r) {
        if (!source.RowVisible(r))
            continue;
        ++totals.listed;
        if (range.skipArchived && range.archived.contains(source.RowKey(r)))
            ++totals.archived;
    }
    return totals;
}

QString Sentence(const RangeTotals &totals, bool skipArchived)
{
    if (!skipArchived)
        return QStringLiteral("  Tổng số danh sách: %1; ").arg(totals.listed);
    QString text = QStringLiteral("  Tổng số danh sách: %1; Tổng số xét: %2").arg(totals.listed).arg(totals.base());
    if (totals.archived > 0)
        text += QStringLiteral("; Chuyển hồ sơ lưu: %1").arg(totals.archived);
    return text;
}

QString ShareText(double count, int base)
{
    if (count <= 0 || base <= 0)
        return {};
    return core::formatNumber(count * 100.0 / base, QStringLiteral("#0.00")) + QStringLiteral("% ");
}

core::Result<QSet<QString>> ArchivedStudents(core::Database &db)
{
    const auto rows = db.query(QStringLiteral("select MaHS from udeHosoSV where luu = :archived"),
                               {{QStringLiteral("archived"), 1}});
    if (!rows.ok())
        return rows.error();
    QSet<QString> codes;
    for (int i = 0; i < rows.value().size(); ++i)
        codes.insert(rows.value().text(i, QStringLiteral("MaHS")));
    return codes;
}

core::Result<QStringList> Categories(core::Database &db, const QString &columnKey)
{
    const QString kind = columnKey.compare(QLatin1String("XEPLOAIRL"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("RL%")
        : QStringLiteral("HA%");
    const auto rows = db.query(QStringLiteral("select ten from udeTieuthuc where length(ma) > 2 and ma like :kind"
                                              " order by trongso desc, ma"),
                               {{QStringLiteral("kind"), kind}});
    if (!rows.ok())
        return rows.error();
    QStringList names;
    for (int i = 0; i < rows.value().size(); ++i)
        names << rows.value().text(i, QStringLiteral("ten"));
    return names;
}

ValueTable Classify(const ValueTable &values, const QStringList &categories)
{
    ValueTable out;
    for (const QString &name : categories)
        out.push_back({name, 0});
    bool prefixed = false;
    const int matchable = std::min(int(out.size()), kClassifyLimit);
    for (const ValueCount &value : values) {
        QString text = value.text;
        if (text.startsWith(QLatin1String("SV "), Qt::CaseInsensitive)
            || text.startsWith(QLatin1String("HS "), Qt::CaseInsensitive)) {
            text = text.mid(3);
            prefixed = true;
        }
        for (int i = 0; i < matchable; ++i) {
            if (text.compare(out[i].text, Qt::CaseInsensitive) == 0) {
                out[i].count += value.count;
                break;
            }
        }
    }
    if (prefixed && int(out.size()) > kPrefixedKept)
        out.resize(kPrefixedKept);
    return out;
}

QString JoinKeys(const QStringList &keys)
{
    QString list;
    for (const QString &key : keys)
        list += key + QLatin1Char(',');
    return list;
}

QStringList SplitKeys(const QString &list)
{
    QStringList keys;
    for (const QString &part : list.split(QLatin1Char(','))) {
        if (!part.isEmpty())
            keys << part;
    }
    return keys;
}

} // namespace grid::sheetstats
