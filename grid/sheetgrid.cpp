// Grid properties, header rows, widths and the clipboard text.
#include "grid/sheetmodel.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <QHash>

#include "core/numberformat.h"
#include "grid/sheetmodel_p.h"

namespace grid {

// The measure used when setTextMeasure is given none. A font sized in pixels reports no point size
// and is taken as 9 points.
int estimateTextWidth(const QString &text, const QFont &font)
{
    // An average glyph of 0.55 em: good enough without a screen (tests, rules code).
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
    // Points become pixels at 96 to the inch, and the half added rounds to the nearest. Ten
    // characters at 9 points give 10 * 9 * 0.55 * 96 / 72 = 66.
    return int(text.size() * points * 0.55 * 96.0 / 72.0 + 0.5);
}

// Makes a getter and a setter. look says whether a new value alters what is drawn; then the grid
// is touched, even if the value is the same as before.
#define SHEET_GRID_PROPERTY(Type, Name, setter, member, look)                                                          \
    Type SheetModel::Name() const                                                                                      \
    {                                                                                                                  \
        return d->member;                                                                                              \
    }                                                                                                                  \
    void SheetModel::setter(Type value)                                                                                \
    {                                                                                                                  \
        d->member = value;                                                                                             \
        if (look)                                                                                                      \
            touchGrid();                                                                                               \
    }

SHEET_GRID_PROPERTY(int, FindColumn, setFindColumn, findColumn, false)
SHEET_GRID_PROPERTY(bool, EnableCopy, setEnableCopy, enableCopy, false)
SHEET_GRID_PROPERTY(int, CaptionHeight, setCaptionHeight, captionHeight, true)
SHEET_GRID_PROPERTY(int, HeaderHeight, setHeaderHeight, headerHeight, true)
SHEET_GRID_PROPERTY(int, FrozenColumns, setFrozenColumns, frozenColumns, true)

#undef SHEET_GRID_PROPERTY

#define SHEET_TEXT_PROPERTY(Name, setter, member, look)                                                                \
    QString SheetModel::Name() const                                                                                   \
    {                                                                                                                  \
        return d->member;                                                                                              \
    }                                                                                                                  \
    void SheetModel::setter(const QString &value)                                                                      \
    {                                                                                                                  \
        d->member = value;                                                                                             \
        if (look)                                                                                                      \
            touchGrid();                                                                                               \
    }

SHEET_TEXT_PROPERTY(Caption, setCaption, caption, true)
SHEET_TEXT_PROPERTY(ReportTitle, setReportTitle, reportTitle, false)
SHEET_TEXT_PROPERTY(LayoutName, setLayoutName, layoutName, false)
SHEET_TEXT_PROPERTY(Tag, setTag, tag, false)
SHEET_TEXT_PROPERTY(Name, setName, name, false)

#undef SHEET_TEXT_PROPERTY

int SheetModel::DefaultRowHeight() const
{
    return d->defaultRowHeight;
}

void SheetModel::setDefaultRowHeight(int height)
{
    // At least 1, so that rows without their own height never vanish. RowHeight reads this value
    // at each call, so such rows follow it at once.
    d->defaultRowHeight = std::max(1, height);
    touchGrid();
}

bool SheetModel::Summary() const
{
    return d->summary;
}

// Adds or removes no row: it only decides whether the last row is treated as the total.
void SheetModel::setSummary(bool on)
{
    if (d->summary == on)
        return;
    d->summary = on;
    // The last row gains or loses its number and may now be folded away or not, so both tables
    // have to be built again.
    d->autoNumbersValid = false;
    d->shownValid = false;
    if (Rows() > 0)
        touchCells(1, 1, Rows(), Columns());
}

bool SheetModel::AutoNumber() const
{
    return d->autoNumber;
}

// The numbers are laid over the first column and never stored in it, so its own texts come back
// when this is switched off.
void SheetModel::setAutoNumber(bool on)
{
    if (d->autoNumber == on)
        return;
    d->autoNumber = on;
    if (Rows() > 0 && Columns() > 0)
        touchCells(1, 1, Rows(), 1);
}

bool SheetModel::RowCheckBoxes() const
{
    return d->rowCheckBoxes;
}

void SheetModel::setRowCheckBoxes(bool on)
{
    // Read before the flag is overwritten. The column layout is touched only for a real change,
    // the cells in either case.
    const bool changed = on != d->rowCheckBoxes;
    d->rowCheckBoxes = on;
    if (changed && Columns() > 0)
        touchColumns(1); // the view gives the first column room for the box
    if (Rows() > 0 && Columns() > 0)
        touchCells(1, 1, Rows(), 1);
}

bool SheetModel::Editable() const
{
    return d->editable;
}

void SheetModel::setEditable(bool on)
{
    d->editable = on;
    if (Rows() > 0 && Columns() > 0)
        touchCells(1, 1, Rows(), Columns());
}

int SheetModel::VertMode() const
{
    return d->vertMode;
}

void SheetModel::setVertMode(int mode)
{
    d->vertMode = mode;
    touchColumns(0);
}

QFont SheetModel::Font() const
{
    return d->font;
}

// This font is the last choice after those of cell, row and column, and it also measures the
// headers in AutoFitColumns.
void SheetModel::setFont(const QFont &font)
{
    d->font = font;
    touchGrid();
    if (Rows() > 0 && Columns() > 0)
        touchCells(1, 1, Rows(), Columns());
}

int SheetModel::HeaderBackColor() const
{
    return d->headerBackColor;
}

void SheetModel::setHeaderBackColor(int color)
{
    d->headerBackColor = color;
    touchColumns(0);
}

// ---- header rows

int SheetModel::HeaderRows() const
{
    return d->headerRows;
}

// Header cells below the new last row are not dropped here; HeaderText ignores them while they lie
// outside the range.
void SheetModel::setHeaderRows(int rows)
{
    d->headerRows = std::clamp(rows, 1, MaxHeaderRows);
    touchColumns(0);
}

QString SheetModel::HeaderText(int headerRow, ColumnRef ref) const
{
    const int c = col(ref);
    if (!c || headerRow < 1 || headerRow > d->headerRows)
        return QString();
    // A cell without its own text that reaches down to the bottom row shows the column's header.
    const auto it = d->headerCells.constFind(cellId(headerRow, c));
    if (it != d->headerCells.cend() && !it->text.isEmpty())
        return it->text;
    // With two header rows, a cell in row 1 that spans both has its bottom at 1 + 2 - 1 = 2 and
    // shows the column's header. With a span of 1 its bottom is 1 and it stays empty.
    const int bottom = headerRow + (it != d->headerCells.cend() ? it->rowSpan : 1) - 1;
    return bottom == d->headerRows ? d->columns[c - 1].header : QString();
}

// Setting an empty text does not blank a cell that reaches the bottom row: HeaderText then falls
// back to the column's header.
void SheetModel::setHeaderText(int headerRow, ColumnRef ref, const QString &text)
{
    const int c = col(ref);
    if (!c || headerRow < 1 || headerRow > d->headerRows)
        return;
    d->headerCells[cellId(headerRow, c)].text = text;
    touchColumns(0);
}

// Joins header cells, with the given one as the top left. The cell keeps its text, and spans of 1
// by 1 undo the merge.
void SheetModel::MergeHeader(int headerRow, ColumnRef ref, int rowSpan, int columnSpan)
{
    const int c = col(ref);
    if (!c || headerRow < 1 || headerRow > d->headerRows)
        return;
    HeaderCell &cell = d->headerCells[cellId(headerRow, c)];
    // The span is cut at the edge of the header: with 3 header rows, a span of 5 from row 2
    // becomes 2.
    cell.rowSpan = std::clamp(rowSpan, 1, d->headerRows - headerRow + 1);
    cell.columnSpan = std::clamp(columnSpan, 1, Columns() - c + 1);
    touchColumns(0);
}

// Finds the merged area that covers a header cell and gives its top left cell and size, so all
// cells of one merge get the same answer. Merges should not overlap, because the hash is walked in
// no fixed order and the first match is returned.
HeaderSpan SheetModel::HeaderSpanAt(int headerRow, int column) const
{
    for (auto it = d->headerCells.cbegin(); it != d->headerCells.cend(); ++it) {
        // Undoes the packing of cellId: the row is in the upper 32 bits, the column in the lower.
        const int hr = int(it.key() >> 32);
        const int hc = int(it.key() & 0xFFFFFFFF);
        // Entries of 1 by 1 exist just to hold a text and are passed over.
        if (headerRow >= hr && headerRow < hr + it->rowSpan && column >= hc && column < hc + it->columnSpan
            && (it->rowSpan > 1 || it->columnSpan > 1))
            return { hr, hc, it->rowSpan, it->columnSpan };
    }
    return { headerRow, column, 1, 1 };
}

void SheetModel::RefreshLayout()
{
    touchColumns(0);
    touchGrid();
}

// ---- widths and copying

void SheetModel::setTextMeasure(TextMeasure measure)
{
    // An empty function is replaced by the estimate, because AutoFitColumns calls the measure
    // without testing it.
    d->measure = measure ? std::move(measure) : TextMeasure(estimateTextWidth);
}

// A lastRow of 0 or less means all rows.
void SheetModel::AutoFitColumn(ColumnRef ref, int lastRow)
{
    if (const int c = col(ref))
        AutoFitColumns(c, c, lastRow);
}

// Sets each column's width from its headers and its shown texts in three steps: measure the
// headers, rank the texts of all rows by an estimate, then measure the best candidates for real.
// Columns are made narrower as well as wider.
void SheetModel::AutoFitColumns(int first, int last, int lastRow)
{
    first = std::max(first, 1);
    last = std::min(last, Columns());
    if (first > last)
        return;
    // A whole school's rows are not each measured: every shown text is ranked by the sum of its characters'
    // advances in its font (each character measured once per font), and the widest few by that sum are measured
    // whole. Kerning moves a text's width from the sum by far less than the widest few stand apart. The rows are
    // read once for all the columns, each row's cells together: a column at a time would walk a big list's rows
    // once a column.
    constexpr size_t kMeasured = 16;
    constexpr char16_t kTabled = 0x2000;   // Latin and Vietnamese letters: advances in a table, the rest hashed
    // The character widths known so far for one font. A value of -1 means not measured yet, as 0
    // is a real width for some characters.
    struct Advances
    {
        QFont font;
        std::vector<float> table = std::vector<float>(kTabled, -1.0f);
        QHash<char16_t, float> others;
    };
    // Held by pointer so that an Advances stays where it is when the vector grows;
    // Fit::lastAdvances keeps such addresses across rows.
    std::vector<std::unique_ptr<Advances>> fonts;
    // Compares fonts by value, so separate font objects that are equal share one set of widths.
    // The search is linear, which suits a grid with a handful of fonts.
    const auto advancesOf = [&](const QFont &font) -> Advances & {
        for (const auto &a : fonts) {
            if (a->font == font)
                return *a;
        }
        fonts.push_back(std::make_unique<Advances>());
        fonts.back()->font = font;
        return *fonts.back();
    };
    // Adds up the widths of single UTF-16 units. Kerning and characters made of two units are not
    // treated exactly, which is enough because the sum serves for ranking.
    const auto estimate = [&](QStringView text, Advances &a) {
        float sum = 0;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            float *known = u < kTabled ? &a.table[u] : nullptr;
            if (!known) {
                auto it = a.others.find(u);
                if (it == a.others.end())
                    it = a.others.insert(u, -1.0f);
                // The address is good only until the next insertion into the hash, so it is used
                // at once and not kept.
                known = &*it;
            }
            // Each character is measured when first met. A negative measure is raised to 0, or the
            // character would look unmeasured each time.
            if (*known < 0)
                *known = float(std::max(0, d->measure(QString(ch), a.font)));
            sum += *known;
        }
        return sum;
    };
    // Holds the row instead of the text, which is read again at the end, so ranking a long list
    // keeps no strings. The font pointer leads into the row, the cell's extras or Fit::font, none
    // of which may change before the final measuring.
    struct Candidate
    {
        float estimate;
        int row;
        const QFont *font;
    };
    // The widest candidates so far, the narrowest of them first.
    const auto narrower = [](const Candidate &a, const Candidate &b) { return a.estimate > b.estimate; };
    // What is gathered for one column: the widest whole measurement so far, the heap of
    // candidates, and the font met last with its widths.
    struct Fit
    {
        int width = 0;
        std::vector<Candidate> widest;
        QFont font;
        const QFont *lastFont = nullptr;
        Advances *lastAdvances = nullptr;
    };
    // Made in its full size at the start and never grown, because candidates point at the font
    // inside each entry.
    std::vector<Fit> fits(size_t(last - first + 1));
    for (int c = first; c <= last; ++c) {
        Fit &fit = fits[size_t(c - first)];
        for (int hr = 1; hr <= d->headerRows; ++hr) {
            const HeaderSpan span = HeaderSpanAt(hr, c);
            // A header that spans several columns has their joint width to itself and must not
            // widen one of them.
            if (span.columnSpan > 1)
                continue;
            // A header may have several lines, and the widest line counts.
            for (const QString &line : HeaderText(hr, c).split(QLatin1Char('\n')))
                fit.width = std::max(fit.width, d->measure(line, d->font));
        }
        // Room for one more than is kept, as a new candidate is added before the narrowest is
        // taken out.
        fit.widest.reserve(kMeasured + 1);
        fit.font = ColumnFont(c);
    }
    const int rows = lastRow > 0 ? std::min(lastRow, Rows()) : Rows();
    for (int r = 1; r <= rows; ++r) {
        // Rows that are hidden or folded away do not widen a column.
        if (!RowShown(r))
            continue;
        const Row &row = d->rows[r - 1];
        const bool total = IsTotalRow(r);
        for (int c = first; c <= last; ++c) {
            Fit &fit = fits[size_t(c - first)];
            // An empty cell measures nothing: a list's empty rows cost no font look-up.
            const QString text = displayText(r, c);
            if (text.isEmpty())
                continue;
            // The same order as in CellFont, but with a pointer to the font instead of a copy. The
            // column's font was looked up once before the loop.
            const CellExtra *own = row.extraAt(c);
            const QFont &font = own && own->rare && own->rare->font ? *own->rare->font
                : row.font()                                        ? *row.font()
                                                                    : fit.font;
            // The total row is measured in bold. Being a single row, it is measured whole at once
            // and takes no place among the candidates.
            if (total) {
                QFont bold = font;
                bold.setBold(true);
                fit.width = std::max(fit.width, d->measure(text, bold));
                continue;
            }
            // Neighbouring rows mostly use the very same font object, so comparing addresses
            // spares the search through the fonts for most cells.
            if (&font != fit.lastFont) {
                fit.lastFont = &font;
                fit.lastAdvances = &advancesOf(font);
            }
            const Candidate candidate {estimate(text, *fit.lastAdvances), r, &font};
            std::vector<Candidate> &widest = fit.widest;
            // The front of the heap is the narrowest of the 16 kept. A text that is no wider
            // cannot be among the widest, so most rows end here once the heap is full.
            if (widest.size() == kMeasured && candidate.estimate <= widest.front().estimate)
                continue;
            widest.push_back(candidate);
            std::push_heap(widest.begin(), widest.end(), narrower);
            if (widest.size() > kMeasured) {
                // pop_heap moves the narrowest candidate to the back, where pop_back removes it,
                // and the 16 widest remain.
                std::pop_heap(widest.begin(), widest.end(), narrower);
                widest.pop_back();
            }
        }
    }
    // Only now are texts measured whole, at most 16 a column however many rows there are.
    for (int c = first; c <= last; ++c) {
        Fit &fit = fits[size_t(c - first)];
        for (const Candidate &candidate : fit.widest)
            fit.width = std::max(fit.width, d->measure(displayText(candidate.row, c), *candidate.font));
        // The 8 leaves room beside the text: a widest text of 92 gives a column of 100.
        setColumnWidth(c, fit.width + 8);
    }
}

// Gives the headers and the shown rows as lines of fields separated by tabs, each line closed by a
// line feed. The current selection plays no part.
QString SheetModel::ClipboardText() const
{
    if (!d->enableCopy)
        return QString();
    // The columns go out in the order seen on the screen, which can differ from their numbers, and
    // hidden ones are left out.
    std::vector<int> columns;
    for (int p = 1; p <= Columns(); ++p)
        if (const int c = ColumnAtPosition(p); c && d->columns[c - 1].visible)
            columns.push_back(c);
    // A field holding a quote, a tab or a line break goes out quoted, inner quotes doubled, as spreadsheets
    // write it; the clipboard import reads it back whole.
    auto clean = [](QString text) -> QString {
        if (!text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\r'))
            && !text.contains(QLatin1Char('\n')))
            return text;
        // The inner quotes are doubled before the outer ones are added, or the outer ones would be
        // doubled too: a"b becomes "a""b".
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    };
    QString out;
    QStringList line;
    for (int c : columns)
        line << clean(d->columns[c - 1].header);
    // The bottom header texts of the columns are written once, as the first line; texts and merges
    // of further header rows are not copied.
    out += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (int r = 1; r <= Rows(); ++r) {
        if (!RowShown(r))
            continue;
        // The list is used again for each row, so the fields of the line before, at first the
        // headers, have to go.
        line.clear();
        for (int c : columns) {
            // The stored text and not the shown one. It is passed on only if it is a number;
            // captions of empty cells and the automatic numbers of the first column come from
            // displayText.
            const QString text = d->textAt(d->rows[r - 1], c).toString();
            // Numbers go out unformatted so that a spreadsheet reads them as numbers.
            line << clean(core::isNumberText(text) && !(d->autoNumber && c == 1) ? text : displayText(r, c));
        }
        out += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out;
}

} // namespace grid
