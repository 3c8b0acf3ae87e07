// Sorting the rows of the grid by its sort keys.
#include "grid/sheetmodel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string_view>

#include <QCollator>
#include <QCollatorSortKey>
#include <QDate>
#include <QLocale>

#include "core/numberformat.h"
#include "grid/sheetmodel_p.h"

namespace grid {

namespace {

// Stands for blank cells and unreadable dates. It lies below every finite number, so they come
// first in ascending order and last in descending, and they tie with one another.
constexpr double Lowest = -std::numeric_limits<double>::infinity();

// Day number of a date text: dd/MM/yyyy, d/M/yy (1930-2029), yyyy-MM-dd, with "/", "-" or "." between.
double dateNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Lowest;
    QStringList parts;
    QString current;
    // The text is cut at the separators. "05/03/2024 14:30" ends at the space, so the colon is
    // never reached; any other character makes the whole text unreadable.
    for (QChar c : trimmed) {
        if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.')) {
            parts << current;
            current.clear();
        } else if (c.isDigit())
            current += c;
        else if (c == QLatin1Char(' '))
            break; // a time after the date does not count
        else
            return Lowest;
    }
    parts << current;
    if (parts.size() != 3)
        return Lowest;
    bool ok1 = false, ok2 = false, ok3 = false;
    int a = parts[0].toInt(&ok1), b = parts[1].toInt(&ok2), c = parts[2].toInt(&ok3);
    if (!ok1 || !ok2 || !ok3)
        return Lowest;
    int day = a, month = b, year = c;
    // Four characters in the first part mean year first: "2024-03-05" is 5 March 2024. Otherwise
    // the day leads, and a last part of at most two digits gets a century: "5/3/24" gives 2024,
    // "5/3/45" gives 1945.
    if (parts[0].size() == 4) {
        year = a;
        day = c;
    } else if (parts[2].size() <= 2)
        year = c < 30 ? 2000 + c : 1900 + c;
    const QDate date(year, month, day);
    // QDate turns down days that do not exist, such as 31/02, and those sort like blanks.
    return date.isValid() ? double(date.toJulianDay()) : Lowest;
}

// A string's UTF-16 code units, compared one by one (no collation).
std::u16string_view codeUnits(const QString &text)
{
    // The view borrows the string's buffer, so the string must stay alive and unchanged while the
    // view is used.
    return { reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()) };
}

enum class KeyKind
{
    Number,
    Collated,
    CodeUnits
};

// One sort key's values for all blocks, worked out before sorting so that comparisons do no
// parsing. Only the vector that belongs to kind is filled, and it is indexed by block number, not
// by row.
struct KeyMaterial
{
    KeyKind kind = KeyKind::Number;
    bool descending = false;
    std::vector<double> numbers;
    std::vector<QCollatorSortKey> texts;
    std::vector<QString> keys;

    // Gives the ascending result; the direction is applied by the caller.
    int compare(int a, int b) const
    {
        switch (kind) {
        case KeyKind::Collated:
            return texts[a].compare(texts[b]);
        case KeyKind::CodeUnits: {
            const int cmp = codeUnits(keys[a]).compare(codeUnits(keys[b]));
            return cmp < 0 ? -1 : cmp > 0 ? 1 : 0;
        }
        case KeyKind::Number:
            break;
        }
        return numbers[a] < numbers[b] ? -1 : numbers[b] < numbers[a] ? 1 : 0;
    }
};

} // namespace

// A number outside the stored keys gives a default SortKey rather than an error.
SortKey SheetModel::SortKeys(int n) const
{
    if (n < 1 || n > int(d->sortKeys.size()))
        return SortKey();
    return d->sortKeys[n - 1];
}

void SheetModel::setSortKeys(int n, ColumnRef ref, int order, int sortType)
{
    if (n < 1)
        return;
    // Keys may be set in any order: setting key 3 first makes three slots, and the first two hold
    // default keys until they are set.
    if (int(d->sortKeys.size()) < n)
        d->sortKeys.resize(n);
    // Any order value other than Descending becomes Ascending. A negative sortType is kept and
    // makes Sort use the column's own type.
    d->sortKeys[n - 1] = { col(ref), order == Descending ? Descending : Ascending, sortType };
}

void SheetModel::ClearSortKeys()
{
    d->sortKeys.clear();
}

int SheetModel::SortKeyCount() const
{
    return int(d->sortKeys.size());
}

void SheetModel::Sort()
{
    Sort(1, Rows());
}

void SheetModel::Sort(int firstRow, int lastRow)
{
    // The summary row is the last one and stays in place. With 10 rows and a summary, Sort(1, 10)
    // gives first = 0 and end = 9, so rows 1 to 9 are sorted.
    const int count = Rows() - (d->summary && Rows() > 0 ? 1 : 0);
    const int first = std::max(firstRow, 1) - 1;
    const int end = std::min(lastRow, count); // one past the last index
    if (end - first < 2)
        return;

    // Blocks: a row of the lowest level and the deeper rows after it move together.
    int base = d->rows[first].level;
    for (int i = first + 1; i < end; ++i)
        base = std::min(base, d->rows[i].level);
    std::vector<int> heads;
    for (int i = first; i < end; ++i)
        if (i == first || d->rows[i].level <= base)
            heads.push_back(i);

    const QCollator collator { QLocale(QLocale::Vietnamese, QLocale::Vietnam) };
    std::vector<KeyMaterial> keys;
    for (const SortKey &key : d->sortKeys) {
        // A key whose column is not in the grid is passed over, and the next key takes its place
        // in the comparison.
        if (key.column < 1 || key.column > Columns())
            continue;
        const int type = key.sortType >= 0 ? key.sortType : d->columns[key.column - 1].sortType;
        KeyMaterial m;
        m.descending = key.order == Descending;
        m.kind = type == SortNumeric || type == SortDate ? KeyKind::Number
            : type == SortCellKey                        ? KeyKind::CodeUnits
                                                         : KeyKind::Collated;
        // Only the head row is looked at; the deeper rows of a block have no say in where it goes.
        for (int head : heads) {
            const grid::CellText &text = d->textAt(d->rows[head], key.column);
            if (type == SortNumeric) {
                const QString shown = CellText(head + 1, key.column);
                m.numbers.push_back(shown.trimmed().isEmpty() ? Lowest : core::numberValue(shown));
            } else if (type == SortDate) {
                m.numbers.push_back(dateNumber(text.toString()));
            } else if (type == SortCellKey) {
                m.keys.push_back(d->keyAt(d->rows[head], key.column).toString());
            } else {
                // A collator sort key is costly to make but cheap to compare, so it is made once
                // per block.
                m.texts.push_back(collator.sortKey(CellText(head + 1, key.column)));
            }
        }
        keys.push_back(std::move(m));
    }
    // Without a usable key the rows stay as they are and no signal is sent.
    if (keys.empty())
        return;

    std::vector<int> blocks(heads.size());
    std::iota(blocks.begin(), blocks.end(), 0);
    // The first key that differs decides. When all keys tie the answer must be false, as the sort
    // needs a strict order, and stability then keeps the blocks in their former order. Descending
    // swaps the test instead of reversing the result, so ties keep their order there too.
    std::stable_sort(blocks.begin(), blocks.end(), [&keys](int a, int b) {
        for (const KeyMaterial &m : keys) {
            const int cmp = m.compare(a, b);
            if (cmp != 0)
                return m.descending ? cmp > 0 : cmp < 0;
        }
        return false;
    });

    // Lists the old index for each new position. Rows before and after the range are put in
    // unchanged, because applyPermutation needs the whole grid.
    std::vector<int> order;
    order.reserve(Rows());
    for (int i = 0; i < first; ++i)
        order.push_back(i);
    for (int b : blocks) {
        const int stop = b + 1 < int(heads.size()) ? heads[b + 1] : end;
        for (int i = heads[b]; i < stop; ++i)
            order.push_back(i);
    }
    for (int i = end; i < Rows(); ++i)
        order.push_back(i);
    applyPermutation(order);
}

// order must hold every old row index exactly once: rows are moved out of the old vector, so a
// repeated index would pick up an emptied row and a left-out one would be lost.
void SheetModel::applyPermutation(const std::vector<int> &order)
{
    const bool signal = d->redraw;
    if (signal)
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    else
        beginStructure();

    // The inverse of order, from old index to new. For order 2, 0, 1 it holds 1, 2, 0: old row 0
    // is now at index 1.
    std::vector<int> newRowOf(order.size());
    for (int i = 0; i < int(order.size()); ++i)
        newRowOf[order[i]] = i;
    std::vector<Row> rows;
    rows.reserve(d->rows.size());
    for (int old : order)
        rows.push_back(std::move(d->rows[old]));
    d->rows = std::move(rows);
    if (!d->selected.isEmpty()) {
        QSet<quint64> moved;
        // The upper 32 bits of an id are the 1-based row and the lower 32 the column. Only the row
        // part changes, so the selection follows the cells it was made on.
        for (quint64 id : std::as_const(d->selected))
            moved.insert(cellId(newRowOf[int(id >> 32) - 1] + 1, int(id & 0xFFFFFFFF)));
        d->selected = moved;
    }
    endStructure();

    if (signal) {
        // Views hold on to cells, such as the current one, through persistent indexes. They must
        // be remapped before layoutChanged is sent, or the views would go on pointing at the old
        // positions.
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex &index : from)
            to << this->index(newRowOf[index.row()], index.column());
        changePersistentIndexList(from, to);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        emit rowsShownChanged();
    } else
        d->shownDirty = true;
}

} // namespace grid
