/*
 * Builds sheets in memory and writes a worksheet to disk row after row. XlsSheet keeps cells,
 * styles, sizes and merges in containers that may be filled in any row order; XlsWriter reads them
 * back by ascending row and hands them to libxlsxwriter. A write goes through the constructor,
 * writeColumns, then writeRows and writeRow in turns as the rows ascend, and ends with finish.
 * These steps share one Book, whose first failure stops the rows after it and is what finish
 * returns. Cell styles become library formats through FormatCache, so equal styles share one.
 */
#include "grid/xlsxsheet.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <xlsxwriter.h>

namespace grid {

void XlsStyle::apply(const XlsStyle &over)
{
    // The test is on presence, not on value: a bold of false set in over does replace a true here.
    auto take = [](auto &mine, const auto &theirs) {
        if (theirs)
            mine = theirs;
    };
    take(font, over.font);
    take(size, over.size);
    take(bold, over.bold);
    take(italic, over.italic);
    take(underline, over.underline);
    take(wrap, over.wrap);
    take(verticalCentre, over.verticalCentre);
    take(border, over.border);
    take(fill, over.fill);
    take(align, over.align);
    take(rotation, over.rotation);
}

// Finds or makes the cell; col must be 1 or more, as col - 1 is the index. The reference holds
// until a cell further right in the same row is made, since that resize may move the row's cells.
XlsCell &XlsSheet::cell(int row, int col)
{
    // Cells are mostly made and styled in order, row by row: the row reached last, or the one after it, is
    // tried before a search.
    Rows::iterator at = m_rows.end();
    // The kept iterator stays good while rows are added, as a map's insertions move nothing, and
    // no method erases a row.
    if (m_last.valid && m_last.at->first == row) {
        at = m_last.at;
    } else if (m_last.valid && m_last.at->first < row) {
        // With rows 3 and 7 held and 3 reached last, row 7 is found here and row 5 is inserted
        // just before 7; row 9 is left to the search below.
        const auto next = std::next(m_last.at);
        if (next != m_rows.end() && next->first == row)
            at = next;
        else if (next == m_rows.end() || row < next->first)
            at = m_rows.try_emplace(next, row);
    }
    if (at == m_rows.end())
        at = m_rows.try_emplace(row).first;
    // A new row is mostly as wide as the one before it: room for that many cells is made at once.
    if (at->second.empty() && at != m_rows.begin())
        at->second.reserve(std::max(size_t(col), std::prev(at)->second.size()));
    m_last.at = at;
    m_last.valid = true;
    Row &cells = at->second;
    // Columns passed over become empty slots: a first cell in column 5 gives five slots, one of
    // them filled.
    if (cells.size() < size_t(col))
        cells.resize(size_t(col));
    std::optional<XlsCell> &slot = cells[size_t(col - 1)];
    // Only a cell made now starts from the column's style; one that existed already got it from
    // styleColumn.
    if (!slot) {
        slot.emplace();
        const auto column = m_columnStyles.find(col);
        if (column != m_columnStyles.end())
            slot->style = column->second;
    }
    return *slot;
}

// Unlike cell(), makes nothing. The pointer is good only until the row is next widened.
const XlsCell *XlsSheet::findCell(int row, int col) const
{
    const auto it = m_rows.find(row);
    // col < 1 has to be ruled out before the cast: column 0 would pass the size test and then
    // index slot -1.
    if (it == m_rows.end() || col < 1 || it->second.size() < size_t(col) || !it->second[size_t(col - 1)])
        return nullptr;
    return &*it->second[size_t(col - 1)];
}

// The number is dropped because the writer prefers a number to a text. An empty text still leaves
// a cell, which is written if it has a style.
void XlsSheet::setText(int row, int col, const QString &text)
{
    XlsCell &c = cell(row, col);
    c.text = text;
    c.number.reset();
}

void XlsSheet::setNumber(int row, int col, double value)
{
    XlsCell &c = cell(row, col);
    c.text.clear();
    c.number = value;
}

// Makes every cell of the range that is not there yet, so that borders and fills also show where
// there is no content.
void XlsSheet::styleRange(const XlsRange &range, const XlsStyle &style)
{
    for (int row = std::min(range.row1, range.row2); row <= std::max(range.row1, range.row2); ++row)
        for (int col = std::min(range.col1, range.col2); col <= std::max(range.col1, range.col2); ++col)
            styleCell(row, col, style);
}

// The order of calls counts: a property a cell was given before this call is replaced, one given
// afterwards wins. The style is also stored, merged with earlier ones, for cells still to be made.
void XlsSheet::styleColumn(int col, const XlsStyle &style)
{
    m_columnStyles[col].apply(style);
    // Rows shorter than col, or with an empty slot there, have no cell to style and get none.
    for (auto &[row, cells] : m_rows)
        if (cells.size() >= size_t(col) && cells[size_t(col - 1)])
            cells[size_t(col - 1)]->style.apply(style);
}

// Nothing is remembered, unlike styleColumn: cells added to the row later do not get the style,
// and a row without cells stays absent.
void XlsSheet::styleRow(int row, const XlsStyle &style)
{
    const auto it = m_rows.find(row);
    if (it == m_rows.end())
        return;
    for (std::optional<XlsCell> &c : it->second)
        if (c)
            c->style.apply(style);
}

void XlsSheet::merge(XlsRange range)
{
    // Everything after this, the overlap test and the writer's loops included, relies on row1 <=
    // row2 and col1 <= col2.
    range = {std::min(range.row1, range.row2), std::min(range.col1, range.col2), std::max(range.row1, range.row2),
             std::max(range.col1, range.col2)};
    if (range.row1 < 1 || range.col1 < 1)
        return;
    // Two ranges overlap when both their row spans and their column spans meet. Rows 1-2, columns
    // 1-2 and rows 2-3, columns 2-3 share the cell at row 2, column 2, so the earlier one goes.
    std::erase_if(m_merges, [&](const XlsRange &m) {
        return m.row1 <= range.row2 && range.row1 <= m.row2 && m.col1 <= range.col2 && range.col1 <= m.col2;
    });
    // A single cell is not stored, as the library refuses to merge one; the call has still undone
    // whatever merge covered it.
    if (range.row1 != range.row2 || range.col1 != range.col2)
        m_merges.push_back(range);
}

void XlsSheet::setRowHeight(int row, double points)
{
    m_rowHeights[row] = points;
}

void XlsSheet::setColumnWidth(int col, double width)
{
    m_columnWidths[col] = width;
}

// Empty means never set, which differs from a stored 0, the mark of a hidden row.
std::optional<double> XlsSheet::rowHeight(int row) const
{
    const auto it = m_rowHeights.find(row);
    return it == m_rowHeights.end() ? std::nullopt : std::optional<double>(it->second);
}

bool XlsSheet::rowHidden(int row) const
{
    const auto height = rowHeight(row);
    return height && *height <= 0;
}

std::optional<double> XlsSheet::columnWidth(int col) const
{
    const auto it = m_columnWidths.find(col);
    return it == m_columnWidths.end() ? std::nullopt : std::optional<double>(it->second);
}

const XlsStyle *XlsSheet::columnStyle(int col) const
{
    const auto it = m_columnStyles.find(col);
    return it == m_columnStyles.end() ? nullptr : &it->second;
}

// A row that has a height but no cell counts too, while a merge alone does not. With heights up to
// row 9 and cells up to row 4 the result is 9; an empty sheet gives 0.
int XlsSheet::lastRow() const
{
    int last = m_rowHeights.empty() ? 0 : m_rowHeights.rbegin()->first;
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
        if (std::any_of(it->second.begin(), it->second.end(), [](const auto &c) { return c.has_value(); }))
            return std::max(last, it->first);
    }
    return last;
}

// Goes by cells alone: column widths, column styles and merges do not count.
int XlsSheet::lastColumn() const
{
    int last = 0;
    for (const auto &[row, cells] : m_rows) {
        // Only slots to the right of the best column so far are looked at. Once column 5 is known,
        // a row of three slots costs nothing.
        for (size_t i = cells.size(); i > size_t(last); --i) {
            if (cells[i - 1]) {
                last = int(i);
                break;
            }
        }
    }
    return last;
}

namespace {

// Swaps the first and third bytes, as the library wants red highest: 0x112233 becomes 0x332211.
// Bits above the low 24 are dropped.
lxw_color_t rgbOf(int gridColour)
{
    const auto c = static_cast<unsigned>(gridColour) & 0xFFFFFFu;
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// One lxw_format per distinct style.
class FormatCache
{
public:
    // The workbook is borrowed and owns the formats made here, so no format may be used once it is
    // closed.
    explicit FormatCache(lxw_workbook *book) : m_book(book) { }

    lxw_format *get(const XlsStyle &style) { return get(style, m_lastFound); }

    // hint: the format found last for cells like this one (a column's), compared first and then updated.
    lxw_format *get(const XlsStyle &style, size_t &hint)
    {
        // A hint of size_t(-1) stands for none yet and fails the size test.
        if (hint < m_formats.size() && m_formats[hint].first == style)
            return m_formats[hint].second;
        // A style with nothing set needs no format; the library takes nullptr as its default. The
        // hint is left as it was, so a plain cell between two styled ones does not spoil it.
        if (style == XlsStyle {})
            return nullptr;
        // A plain search, run when the hint misses; its cost grows with the number of distinct
        // styles, not with the cells.
        for (size_t i = 0; i < m_formats.size(); ++i) {
            if (m_formats[i].first == style) {
                hint = i;
                return m_formats[i].second;
            }
        }
        // Styles are told apart by their properties as set, so bold unset and bold false get
        // separate formats that look the same.
        lxw_format *f = workbook_add_format(m_book);
        if (style.font)
            format_set_font_name(f, style.font->toUtf8().constData());
        if (style.size)
            format_set_font_size(f, *style.size);
        if (style.bold.value_or(false))
            format_set_bold(f);
        if (style.italic.value_or(false))
            format_set_italic(f);
        if (style.underline.value_or(false))
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (style.wrap.value_or(false))
            format_set_text_wrap(f);
        // The library keeps vertical and horizontal alignment apart, so this does not clash with
        // the align set further down.
        if (style.verticalCentre.value_or(false))
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (style.border.value_or(false))
            format_set_border(f, LXW_BORDER_THIN);
        // A negative colour means no fill, the same as an unset one.
        if (style.fill && *style.fill >= 0)
            format_set_bg_color(f, rgbOf(*style.fill));
        if (style.align) {
            switch (*style.align) {
            case XlsAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
            case XlsAlign::Centre: format_set_align(f, LXW_ALIGN_CENTER); break;
            case XlsAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
            }
        }
        if (style.rotation && *style.rotation != 0)
            format_set_rotation(f, static_cast<int16_t>(*style.rotation));
        // Taken before the new entry is added, when the size is still the index it will get.
        hint = m_formats.size();
        m_formats.emplace_back(style, f);
        return f;
    }

private:
    lxw_workbook *m_book;
    std::vector<std::pair<XlsStyle, lxw_format *>> m_formats;
    size_t m_lastFound = size_t(-1);
};

// Writes texts as the library takes them, UTF-8 and NUL-ended, through one buffer reused cell after cell.
class Utf8Texts
{
public:
    // The pointer is good until the next call, which writes over the same buffer, so it must be
    // used up at once.
    const char *operator()(const QString &text)
    {
        // The buffer only grows: a shorter text than the longest so far takes no resize.
        const size_t needed = size_t(m_encoder.requiredSpace(text.size())) + 1;
        // At least doubles, so texts that get slightly longer each time do not resize each time: a
        // buffer of 100 that needs 101 becomes 200.
        if (m_buffer.size() < needed)
            m_buffer.resize(std::max(needed, 2 * m_buffer.size()));
        char *end = m_encoder.appendToBuffer(m_buffer.data(), text);
        *end = '\0';
        return m_buffer.data();
    }

private:
    QStringEncoder m_encoder {QStringEncoder::Utf8};
    std::vector<char> m_buffer;
};

} // namespace

// The state of one write, shared by all of XlsWriter's methods. Its destructor body runs before
// the members go, so the workbook is closed before temp removes the file.
struct XlsWriter::Book
{
    QString path;
    QString tempPath;
    std::unique_ptr<QTemporaryFile> temp;
    lxw_workbook *book = nullptr;
    lxw_worksheet *sheet = nullptr;
    // Made last in the constructor, hence null after a failure there; the writing methods test
    // ok() before they reach it.
    std::unique_ptr<FormatCache> formats;
    Utf8Texts utf8;
    // Cells of a column mostly share a format: each column's last one is compared first.
    std::vector<size_t> columnHints;
    int lastRow = 0;
    std::optional<core::Error> failed;

    ~Book()
    {
        // finish() clears book before it closes the workbook, so a finished write does not close
        // it twice.
        if (book)
            workbook_close(book);  // an abandoned write: the temporary file goes with temp
    }

    bool ok() const { return !failed.has_value(); }

    void fail(const QString &detail, int code = -1)
    {
        // The first failure is kept, as later ones may merely follow from it.
        if (!failed)
            failed = core::Error {code,
                                  QStringLiteral("Không ghi được tệp %1. Tệp cũ cùng tên (nếu có) vẫn được giữ nguyên.")
                                      .arg(QDir::toNativeSeparators(path)),
                                  core::ErrorKind::Other, detail};
    }

    void check(lxw_error error, const char *where)
    {
        if (error != LXW_NO_ERROR)
            fail(QStringLiteral("%1: %2 (%3)").arg(path, QString::fromUtf8(lxw_strerror(error)), QLatin1String(where)),
                 static_cast<int>(error));
    }

    // col counts from 0 here, while writeCell's counts from 1.
    lxw_format *format(const XlsStyle &style, size_t col)
    {
        if (columnHints.size() <= col)
            columnHints.resize(col + 1, size_t(-1));
        return formats->get(style, columnHints[col]);
    }

    // A number wins over a text, and a text over a blank; a cell with no content and no format is
    // skipped.
    void writeCell(int row, int col, const XlsCell &c, lxw_format *f)
    {
        // The library counts rows and columns from 0.
        const auto r = lxw_row_t(row - 1);
        const auto k = lxw_col_t(col - 1);
        // A refusal by the library, such as a text beyond Excel's 32,767 characters, becomes the
        // failure of the whole write.
        if (c.number)
            check(worksheet_write_number(sheet, r, k, *c.number, f), "number");
        else if (!c.text.isEmpty())
            check(worksheet_write_string(sheet, r, k, utf8(c.text), f), "text");
        else if (f)
            check(worksheet_write_blank(sheet, r, k, f), "blank");
    }

    // The library keeps one row at a time: a row before the one written last cannot be reached again.
    bool nextRow(int row)
    {
        // After a failure each row is turned away here, so callers may go on without testing and
        // learn of it from finish().
        if (!ok())
            return false;
        // The same row may come again, as when a row is written in two calls; only a step back is
        // an error.
        if (row < lastRow) {
            fail(QStringLiteral("row %1 written after row %2").arg(row).arg(lastRow));
            return false;
        }
        lastRow = row;
        return true;
    }
};

// A failure here is only recorded: the object can still be used, its write calls do nothing, and
// finish() returns the error.
XlsWriter::XlsWriter(const QString &path)
    : m_book(std::make_unique<Book>())
{
    Book &b = *m_book;
    b.path = path;
    const QFileInfo target(path);
    // Being in the target's own folder keeps the later rename within one file system, where it can
    // replace the target in one step.
    b.temp = std::make_unique<QTemporaryFile>(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!b.temp->open()) {
        b.fail(QStringLiteral("%1: %2").arg(path, b.temp->errorString()));
        return;
    }
    b.tempPath = b.temp->fileName();
    b.temp->close();  // the library writes the file itself; the temporary object removes it unless renamed
    // The rows wait in the library's own temporary files, on the target's disk rather than a memory file system.
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    // The options hold a bare pointer into folder, which is why that is a named variable and not a
    // temporary.
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(folder.constData());
    b.book = workbook_new_opt(QFile::encodeName(b.tempPath).constData(), &options);
    b.sheet = b.book ? workbook_add_worksheet(b.book, nullptr) : nullptr;
    if (!b.sheet) {
        b.fail(QStringLiteral("%1: the workbook could not be made").arg(path));
        return;
    }
    b.formats = std::make_unique<FormatCache>(b.book);
}

// Stands here because the unique_ptr needs the complete Book to delete it.
XlsWriter::~XlsWriter() = default;

void XlsWriter::writeColumns(const XlsSheet &sheet)
{
    Book &b = *m_book;
    if (!b.ok())
        return;
    // One library call sets both width and format, and a second call for a column would replace
    // the first. So each column is taken once, with the default width if it has only a style.
    std::set<int> columns;
    for (const auto &entry : sheet.m_columnWidths)
        columns.insert(entry.first);
    for (const auto &entry : sheet.m_columnStyles)
        columns.insert(entry.first);
    for (const int col : columns) {
        const double width = sheet.columnWidth(col).value_or(LXW_DEF_COL_WIDTH);
        const XlsStyle *style = sheet.columnStyle(col);
        b.check(worksheet_set_column(b.sheet, lxw_col_t(col - 1), lxw_col_t(col - 1), width,
                                     style ? b.formats->get(*style) : nullptr),
                "column");
    }
}

// Both ends are included. A list can write its heading with one call, its table with writeRow and
// its footer with another call, so long as the rows ascend.
void XlsWriter::writeRows(const XlsSheet &sheet, int fromRow, int toRow)
{
    Book &b = *m_book;
    // Collects the rows with a cell, a height or a merge, sorted and without duplicates; other
    // rows are not touched. A merge is clipped to the range: rows 2 to 6 asked for from 4 to 10
    // add 4, 5 and 6.
    std::set<int> rows;
    for (auto it = sheet.m_rows.lower_bound(fromRow); it != sheet.m_rows.end() && it->first <= toRow; ++it)
        rows.insert(it->first);
    for (auto it = sheet.m_rowHeights.lower_bound(fromRow); it != sheet.m_rowHeights.end() && it->first <= toRow; ++it)
        rows.insert(it->first);
    for (const XlsRange &m : sheet.m_merges)
        for (int row = std::max(m.row1, fromRow); row <= std::min(m.row2, toRow); ++row)
            rows.insert(row);

    for (const int row : rows) {
        if (!b.nextRow(row))
            return;
        if (const auto height = sheet.rowHeight(row)) {
            // A height of 0 or below goes out as the hidden flag with the default height, so the
            // row has a usual size when it is shown again.
            lxw_row_col_options hidden {1, 0, 0};
            b.check(worksheet_set_row_opt(b.sheet, lxw_row_t(row - 1), *height > 0 ? *height : LXW_DEF_ROW_HEIGHT,
                                          nullptr, *height > 0 ? nullptr : &hidden),
                    "row");
        }
        const auto cells = sheet.m_rows.find(row);
        // Null for a row that is here only for its height or a merge.
        const XlsSheet::Row *own = cells == sheet.m_rows.end() ? nullptr : &cells->second;
        auto cellAt = [own](int col) -> const XlsCell * {
            return own && col >= 1 && own->size() >= size_t(col) && (*own)[size_t(col - 1)] ? &*(*own)[size_t(col - 1)]
                                                                                             : nullptr;
        };
        // A merge is given to the library on its last row, once its cells above are written; the cells of it that
        // the sheet does not hold take the format of its first cell, as the library pads the last row itself.
        for (const XlsRange &m : sheet.m_merges) {
            if (row < m.row1 || row > m.row2)
                continue;
            // The first cell may lie in a row already written, so it is looked up in the sheet.
            // Without it the merge has no format and its upper rows get no blanks.
            const XlsCell *first = sheet.findCell(m.row1, m.col1);
            lxw_format *f = first ? b.format(first->style, size_t(m.col1 - 1)) : nullptr;
            if (row == m.row2) {
                // Comes before the row's own cells: the library fills the merge's part of this row
                // with an empty text and blanks, and the loop below then puts the held cells over
                // them.
                b.check(worksheet_merge_range(b.sheet, lxw_row_t(m.row1 - 1), lxw_col_t(m.col1 - 1),
                                              lxw_row_t(m.row2 - 1), lxw_col_t(m.col2 - 1), "", f),
                        "merge");
            } else if (f) {
                // Columns where the sheet holds a cell are left to the loop below, which writes
                // them in their own format.
                for (int col = m.col1; col <= m.col2; ++col)
                    if (!cellAt(col))
                        b.check(worksheet_write_blank(b.sheet, lxw_row_t(row - 1), lxw_col_t(col - 1), f), "blank");
            }
        }
        if (!own)
            continue;
        // True for a cell covered by a merge, its top left cell excepted. For a merge from row 2,
        // column 2 to row 3, column 4, cell (2, 2) keeps its content, while (2, 3) and (3, 2) lose
        // theirs.
        auto mergedAway = [&sheet, row](int col) {
            return std::any_of(sheet.m_merges.begin(), sheet.m_merges.end(), [&](const XlsRange &m) {
                return m.contains(row, col) && !(row == m.row1 && col == m.col1);
            });
        };
        for (size_t i = 0; i < own->size(); ++i) {
            if (!(*own)[i])
                continue;
            const int col = int(i) + 1;
            const XlsCell &c = *(*own)[i];
            lxw_format *f = b.format(c.style, i);
            // A covered cell gives up its content but keeps its own format, so a border round the
            // merge stays whole.
            if (!mergedAway(col))
                b.writeCell(row, col, c, f);
            else if (f)
                b.check(worksheet_write_blank(b.sheet, lxw_row_t(row - 1), lxw_col_t(col - 1), f), "blank");
        }
    }
}

// Takes nothing from a sheet: the styles are the cells' own, and no height or merge is written. A
// count of 0 writes no cell but still moves the last row on.
void XlsWriter::writeRow(int row, const XlsCell *cells, int count)
{
    Book &b = *m_book;
    if (!b.nextRow(row))
        return;
    for (int i = 0; i < count; ++i)
        b.writeCell(row, i + 1, cells[i], b.format(cells[i].style, size_t(i)));
}

// The last call on a writer, since closing the workbook frees the worksheet too.
core::Status XlsWriter::finish(const XlsPageSetup &page)
{
    Book &b = *m_book;
    // The workbook is closed even after a failure, so that the library lets go of its memory and
    // files; the error is returned further down.
    if (b.book) {
        if (page.landscape)
            worksheet_set_landscape(b.sheet);
        else
            worksheet_set_portrait(b.sheet);
        if (page.marginPoints >= 0) {
            // The library takes inches: 36 points give 0.5.
            const double inches = page.marginPoints / 72.0;
            worksheet_set_margins(b.sheet, inches, inches, inches, inches);
        }
        if (page.centreHorizontally)
            worksheet_center_horizontally(b.sheet);
        // The library does not check its writes of the rows to its temporary file: a full disk would leave the
        // workbook cut short and closed without an error. The rows but the last are on that file by now.
        if (FILE *rows = b.sheet->optimize_tmpfile; rows && (std::fflush(rows) != 0 || std::ferror(rows)))
            b.fail(QStringLiteral("%1: the rows could not be written (%2)")
                       .arg(b.path, QString::fromLocal8Bit(std::strerror(errno))));
        lxw_workbook *book = std::exchange(b.book, nullptr);
        b.check(workbook_close(book), "close");
    }
    // On this way out temp still removes its file, and the target has not been touched.
    if (!b.ok())
        return *b.failed;

    // A QTemporaryFile is made readable by its owner alone. Widening this before the rename means
    // the target does not appear under its name with the narrower rights.
    QFile::setPermissions(b.tempPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    std::error_code renamed;
    // Replaces an existing target, which QFile::rename would refuse to do.
    std::filesystem::rename(QFile::encodeName(b.tempPath).toStdString(), QFile::encodeName(b.path).toStdString(),
                            renamed);
    if (renamed) {
        b.fail(QStringLiteral("%1: %2").arg(b.path, QString::fromStdString(renamed.message())), renamed.value());
        return *b.failed;
    }
    // The file now bears the target's name, so there is nothing left for temp to remove.
    b.temp->setAutoRemove(false);
    return {};
}

} // namespace grid
