#include "grid/xlsxsheet.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <xlsxwriter.h>

namespace grid {

void XlsStyle::apply(const XlsStyle &over)
{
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

XlsCell &XlsSheet::cell(int row, int col)
{
    // Cells are mostly made and styled in order, row by row: the row reached last, or the one after it, is
    // tried before a search.
    Rows::iterator at = m_rows.end();
    if (m_last.valid && m_last.at->first == row) {
        at = m_last.at;
    } else if (m_last.valid && m_last.at->first < row) {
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
    if (cells.size() < size_t(col))
        cells.resize(size_t(col));
    std::optional<XlsCell> &slot = cells[size_t(col - 1)];
    if (!slot) {
        slot.emplace();
        const auto column = m_columnStyles.find(col);
        if (column != m_columnStyles.end())
            slot->style = column->second;
    }
    return *slot;
}

const XlsCell *XlsSheet::findCell(int row, int col) const
{
    const auto it = m_rows.find(row);
    if (it == m_rows.end() || col < 1 || it->second.size() < size_t(col) || !it->second[size_t(col - 1)])
        return nullptr;
    return &*it->second[size_t(col - 1)];
}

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

void XlsSheet::styleRange(const XlsRange &range, const XlsStyle &style)
{
    for (int row = std::min(range.row1, range.row2); row <= std::max(range.row1, range.row2); ++row)
        for (int col = std::min(range.col1, range.col2); col <= std::max(range.col1, range.col2); ++col)
            styleCell(row, col, style);
}

void XlsSheet::styleColumn(int col, const XlsStyle &style)
{
    m_columnStyles[col].apply(style);
    for (auto &[row, cells] : m_rows)
        if (cells.size() >= size_t(col) && cells[size_t(col - 1)])
            cells[size_t(col - 1)]->style.apply(style);
}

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
    range = {std::min(range.row1, range.row2), std::min(range.col1, range.col2), std::max(range.row1, range.row2),
             std::max(range.col1, range.col2)};
    if (range.row1 < 1 || range.col1 < 1)
        return;
    std::erase_if(m_merges, [&](const XlsRange &m) {
        return m.row1 <= range.row2 && range.row1 <= m.row2 && m.col1 <= range.col2 && range.col1 <= m.col2;
    });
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

int XlsSheet::lastRow() const
{
    int last = m_rowHeights.empty() ? 0 : m_rowHeights.rbegin()->first;
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
        if (std::any_of(it->second.begin(), it->second.end(), [](const auto &c) { return c.has_value(); }))
            return std::max(last, it->first);
    }
    return last;
}

int XlsSheet::lastColumn() const
{
    int last = 0;
    for (const auto &[row, cells] : m_rows) {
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

lxw_color_t rgbOf(int gridColour)
{
    const auto c = static_cast<unsigned>(gridColour) & 0xFFFFFFu;
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// One lxw_format per distinct style.
class FormatCache
{
public:
    explicit FormatCache(lxw_workbook *book) : m_book(book) { }

    lxw_format *get(const XlsStyle &style) { return get(style, m_lastFound); }

    // hint: the format found last for cells like this one (a column's), compared first and then updated.
    lxw_format *get(const XlsStyle &style, size_t &hint)
    {
        if (hint < m_formats.size() && m_formats[hint].first == style)
            return m_formats[hint].second;
        if (style == XlsStyle {})
            return nullptr;
        for (size_t i = 0; i < m_formats.size(); ++i) {
            if (m_formats[i].first == style) {
                hint = i;
                return m_formats[i].second;
            }
        }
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
        if (style.verticalCentre.value_or(false))
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (style.border.value_or(false))
            format_set_border(f, LXW_BORDER_THIN);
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
    const char *operator()(const QString &text)
    {
        m_buffer.resize(size_t(m_encoder.requiredSpace(text.size())) + 1);
        char *end = m_encoder.appendToBuffer(m_buffer.data(), text);
        *end = '\0';
        return m_buffer.data();
    }

private:
    QStringEncoder m_encoder {QStringEncoder::Utf8};
    std::vector<char> m_buffer;
};

core::Error lxwError(lxw_error error, const QString &where)
{
    return {static_cast<int>(error), QStringLiteral("%1: %2").arg(where, QString::fromUtf8(lxw_strerror(error)))};
}

} // namespace

core::Status XlsSheet::save(const QString &path) const
{
    const QFileInfo target(path);
    QTemporaryFile temp(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temp.open())
        return core::Error {-1, QStringLiteral("%1: %2").arg(path, temp.errorString())};
    const QString tempPath = temp.fileName();
    temp.close();  // libxlsxwriter writes the file itself; the temporary object removes it on every path

    lxw_workbook *book = workbook_new(QFile::encodeName(tempPath).constData());
    if (!book)
        return core::Error {-1, QStringLiteral("%1: không tạo được tệp").arg(path)};
    lxw_worksheet *ws = workbook_add_worksheet(book, nullptr);
    FormatCache formats(book);
    lxw_error failed = LXW_NO_ERROR;
    auto check = [&failed](lxw_error e) {
        if (e != LXW_NO_ERROR && failed == LXW_NO_ERROR)
            failed = e;
    };

    std::map<int, bool> columns;
    for (const auto &entry : m_columnWidths)
        columns[entry.first] = true;
    for (const auto &entry : m_columnStyles)
        columns[entry.first] = true;
    for (const auto &entry : columns) {
        const int col = entry.first;
        const double width = columnWidth(col).value_or(LXW_DEF_COL_WIDTH);
        const auto style = m_columnStyles.find(col);
        check(worksheet_set_column(ws, lxw_col_t(col - 1), lxw_col_t(col - 1), width,
                                   style == m_columnStyles.end() ? nullptr : formats.get(style->second)));
    }
    for (const auto &[row, height] : m_rowHeights) {
        lxw_row_col_options hidden {1, 0, 0};
        check(worksheet_set_row_opt(ws, lxw_row_t(row - 1), height > 0 ? height : LXW_DEF_ROW_HEIGHT, nullptr,
                                    height > 0 ? nullptr : &hidden));
    }

    Utf8Texts utf8;
    auto writeCell = [&](int row, int col, const XlsCell &c, lxw_format *f) {
        const auto r = lxw_row_t(row - 1);
        const auto k = lxw_col_t(col - 1);
        if (c.number)
            check(worksheet_write_number(ws, r, k, *c.number, f));
        else if (!c.text.isEmpty())
            check(worksheet_write_string(ws, r, k, utf8(c.text), f));
        else if (f)
            check(worksheet_write_blank(ws, r, k, f));
    };
    // The rows any merge reaches; a cell of another row is never merged away.
    std::set<int> mergedRows;
    for (const XlsRange &m : m_merges)
        for (int row = m.row1; row <= m.row2; ++row)
            mergedRows.insert(row);
    auto mergedAway = [this](int row, int col) {
        return std::any_of(m_merges.begin(), m_merges.end(), [&](const XlsRange &m) {
            return m.contains(row, col) && !(row == m.row1 && col == m.col1);
        });
    };
    for (const XlsRange &m : m_merges) {
        const XlsCell *first = findCell(m.row1, m.col1);
        check(worksheet_merge_range(ws, lxw_row_t(m.row1 - 1), lxw_col_t(m.col1 - 1), lxw_row_t(m.row2 - 1),
                                    lxw_col_t(m.col2 - 1), "", first ? formats.get(first->style) : nullptr));
    }
    // Cells of a column mostly share a format: each column's last one is compared first.
    std::vector<size_t> columnHints;
    for (const auto &[row, cells] : m_rows) {
        const bool merged = mergedRows.count(row) > 0;
        if (columnHints.size() < cells.size())
            columnHints.resize(cells.size(), size_t(-1));
        for (size_t i = 0; i < cells.size(); ++i) {
            if (!cells[i])
                continue;
            const int col = int(i) + 1;
            const XlsCell &c = *cells[i];
            lxw_format *f = formats.get(c.style, columnHints[i]);
            if (!merged || !mergedAway(row, col))
                writeCell(row, col, c, f);
            else if (f)
                check(worksheet_write_blank(ws, lxw_row_t(row - 1), lxw_col_t(col - 1), f));
        }
    }

    if (landscape)
        worksheet_set_landscape(ws);
    else
        worksheet_set_portrait(ws);
    if (marginPoints >= 0) {
        const double inches = marginPoints / 72.0;
        worksheet_set_margins(ws, inches, inches, inches, inches);
    }
    if (centreHorizontally)
        worksheet_center_horizontally(ws);

    const lxw_error closed = workbook_close(book);
    if (failed != LXW_NO_ERROR)
        return lxwError(failed, path);
    if (closed != LXW_NO_ERROR)
        return lxwError(closed, path);

    QFile::setPermissions(tempPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    std::error_code renamed;
    std::filesystem::rename(QFile::encodeName(tempPath).toStdString(), QFile::encodeName(path).toStdString(),
                            renamed);
    if (renamed)
        return core::Error {renamed.value(), QStringLiteral("%1: %2").arg(path, QString::fromStdString(renamed.message()))};
    temp.setAutoRemove(false);
    return {};
}

} // namespace grid
