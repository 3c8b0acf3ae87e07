/*
 * Counts how often each distinct text occurs in chosen grid columns and turns the counts into
 * totals, shares and grade categories. A CountRange picks the rows: CollectValues and CountRows
 * apply the same limits and filters, so the counts of one collected table add up to the base() of
 * the totals. Tally does the counting behind CollectValues. Classify can then replace a table by
 * the categories that Categories reads from the database. The archived codes must be fetched with
 * ArchivedStudents and put into the range by the caller, since the counting functions do not touch
 * the database.
 */
#include "grid/sheetstats.h"

#include <cstring>

#include "core/database.h"
#include "core/numberformat.h"
#include "grid/sheetmodel.h"

namespace grid::sheetstats {

namespace {

constexpr int kClassifyLimit = 11;
constexpr int kPrefixedKept = 3;

// Cuts the end of a range to the grid: with 40 rows, a to of 100 becomes 40. A to of 0 or less
// passes through and leaves the row loops nothing to do.
int clampedTo(const SheetModel &source, int to)
{
    return std::min(to, source.Rows());
}

// A column's tally: its distinct texts in order of first appearance with their counts, found through an open
// table of (hash, place) pairs sized a power of two. The hash takes four UTF-16 units a step; the comparison
// runs only when the hashes agree.
class Tally
{
public:
    // The value table must be empty and must outlive the tally: entries already in it would have
    // no cell and would be added a second time.
    explicit Tally(ValueTable &values) : m_values(values), m_cells(64) {}

    void add(QString &&text)
    {
        const quint64 h = hashOf(text);
        size_t mask = m_cells.size() - 1;
        // Linear probing. It ends because grow() keeps at least half of the cells free, so a free
        // cell is met even when the text is new.
        for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
            Cell &cell = m_cells[i];
            if (cell.place < 0) {
                // The cell keeps an index rather than a pointer, because push_back may move the
                // table's elements.
                cell = {h, int(m_values.size())};
                m_values.push_back({std::move(text), 1});
                // With 64 cells the 33rd distinct text triggers the doubling to 128.
                if (m_values.size() * 2 > m_cells.size())
                    grow();
                return;
            }
            if (cell.hash == h && sameText(m_values[size_t(cell.place)].text, text)) {
                m_values[size_t(cell.place)].count += 1;
                return;
            }
        }
    }

private:
    struct Cell
    {
        quint64 hash = 0;
        int place = -1;
    };

    // Texts are hashed in whole words first, then unit by unit: 10 units give two words and two
    // single steps. The length is mixed into the start value.
    static quint64 hashOf(const QString &text)
    {
        const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
        const qsizetype n = text.size();
        quint64 h = 0x9E3779B97F4A7C15ull ^ quint64(n);
        qsizetype i = 0;
        for (; i + 4 <= n; i += 4) {
            quint64 word;
            // Copied with memcpy because the text need not be aligned for a 64-bit read.
            std::memcpy(&word, p + i, sizeof word);
            h = (h ^ word) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 29;
        }
        for (; i < n; ++i)
            h = (h ^ p[i]) * 0xC4CEB9FE1A85EC53ull;
        // Folds the high half into the low bits, since the table picks its cell from the low bits
        // alone.
        return h ^ (h >> 32);
    }

    static bool sameText(const QString &a, const QString &b)
    {
        return a.size() == b.size()
            && std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0;
    }

    // Re-places the cells by their stored hashes. No text is compared, as the entries are already
    // distinct, and the places stay valid because the value table is not reordered.
    void grow()
    {
        std::vector<Cell> cells(m_cells.size() * 2);
        const size_t mask = cells.size() - 1;
        for (const Cell &cell : m_cells) {
            if (cell.place < 0)
                continue;
            size_t i = size_t(cell.hash) & mask;
            while (cells[i].place >= 0)
                i = (i + 1) & mask;
            cells[i] = cell;
        }
        m_cells.swap(cells);
    }

    ValueTable &m_values;
    std::vector<Cell> m_cells;
};

// The archived set is looked at only with skipArchived; otherwise its content has no effect.
bool counted(const SheetModel &source, int row, const CountRange &range)
{
    if (!source.RowVisible(row))
        return false;
    return !(range.skipArchived && range.archived.contains(source.RowKey(row)));
}

} // namespace

// For an empty grid this gives 1 while DefaultToRow gives 0, a range that counts nothing.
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
    // The total row is the last one, so 31 rows with a summary give 30. The test for rows keeps an
    // empty grid from giving -1.
    return source.Summary() && source.Rows() > 0 ? source.Rows() - 1 : source.Rows();
}

ValueTable CollectValues(const SheetModel &source, int column, const CountRange &range)
{
    return std::move(CollectValues(source, std::vector<int> {column}, range).front());
}

std::vector<ValueTable> CollectValues(const SheetModel &source, const std::vector<int> &columns,
                                      const CountRange &range)
{
    // Sized once, before the tallies are built, because they hold references to its elements;
    // resizing it later would leave them dangling.
    std::vector<ValueTable> values(columns.size());
    std::vector<Tally> tallies;
    tallies.reserve(columns.size());
    for (ValueTable &table : values)
        tallies.emplace_back(table);
    const int to = clampedTo(source, range.to);
    for (int r = std::max(range.from, 1); r <= to; ++r) {
        if (!counted(source, r, range))
            continue;
        for (size_t i = 0; i < columns.size(); ++i)
            tallies[i].add(source.CellText(r, columns[i]));
    }
    return values;
}

// Must keep the same row rules as counted(), or the shares worked out over base() would no longer
// fit the collected counts.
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

// With 40 listed and 3 archived the figures are 40, 37 and 3.
QString Sentence(const RangeTotals &totals, bool skipArchived)
{
    if (!skipArchived)
        return QStringLiteral("  Tổng số danh sách: %1; ").arg(core::moneyText(totals.listed));
    QString text = QStringLiteral("  Tổng số danh sách: %1; Tổng số xét: %2")
                       .arg(core::moneyText(totals.listed), core::moneyText(totals.base()));
    if (totals.archived > 0)
        text += QStringLiteral("; Chuyển hồ sơ lưu: %1").arg(core::moneyText(totals.archived));
    return text;
}

QString ShareText(double count, int base)
{
    // Also guards the division. A count of 1 over a base of 3 gives "33,33% ".
    if (count <= 0 || base <= 0)
        return {};
    // Written as Vietnamese writes a fraction: a comma before the decimals ("50,00%").
    return core::formatNumber(count * 100.0 / base, QStringLiteral("#0.00")).replace(QLatin1Char('.'), QLatin1Char(','))
        + QStringLiteral("% ");
}

core::Result<QSet<QString>> ArchivedStudents(core::Database &db)
{
    const auto rows = db.query(QStringLiteral("select MaHS from udeHosoSV where luu = :archived"),
                               {{QStringLiteral("archived"), 1}});
    // A failed query is passed on, so that it is not taken for an empty set, which would count
    // archived students as well.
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
    // The length test leaves out the bare two-letter codes "RL" and "HA", which the pattern would
    // match too. The order matters to Classify, which works by position.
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

// Values that differ only in case or prefix add up: "Khá" 5 and "SV khá" 2 give 7. Because
// unmatched values are dropped, the sum can be below the base.
ValueTable Classify(const ValueTable &values, const QStringList &categories)
{
    ValueTable out;
    for (const QString &name : categories)
        out.push_back({name, 0});
    bool prefixed = false;
    // Categories past the limit stay in the result with a count of 0.
    const int matchable = std::min(int(out.size()), kClassifyLimit);
    for (const ValueCount &value : values) {
        QString text = value.text;
        if (text.startsWith(QLatin1String("SV "), Qt::CaseInsensitive)
            || text.startsWith(QLatin1String("HS "), Qt::CaseInsensitive)) {
            text = text.mid(3);
            // Set even if the rest of the text matches no category.
            prefixed = true;
        }
        for (int i = 0; i < matchable; ++i) {
            if (text.compare(out[i].text, Qt::CaseInsensitive) == 0) {
                out[i].count += value.count;
                // The first match takes the count, so a repeated category name stays at 0 in its
                // later places.
                break;
            }
        }
    }
    // Cut only after the counting: counts gathered by the fourth and later categories go with
    // them.
    if (prefixed && int(out.size()) > kPrefixedKept)
        out.resize(kPrefixedKept);
    return out;
}

// "A" and "B" become "A,B,". A key must not hold a comma itself, or SplitKeys returns it as two.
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
        // Drops the piece after the closing comma. Parts are not trimmed, so blanks around a key
        // stay part of it.
        if (!part.isEmpty())
            keys << part;
    }
    return keys;
}

} // namespace grid::sheetstats
