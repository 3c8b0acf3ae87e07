/*
 * Exports the visible rows and columns of a grid to an xlsx workbook with a heading, a caption
 * row, the table and a footer with the signers. GridToExcel measures the grid into a Layout, from
 * which the writers take their row and column numbers. Heading, captions and footer are built in
 * an XlsSheet, while the table's rows go straight to the XlsWriter one at a time. The order
 * matters: readVariant may move the caption row, and writeWidths leaves the column styles that
 * writeTable starts from. A "HOTEN" column takes two written columns, so code that counts written
 * columns has to step twice for it.
 */
#include "grid/excelexport.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include <QDateTime>

#include "core/numberformat.h"
#include "core/strutil.h"
#include "grid/headinglabels.h"
#include "grid/sheetmodel.h"
#include "grid/sheettypes.h"

namespace grid {

namespace {

const QString kTimes = QStringLiteral("Times New Roman");
// Keeps signers' titles apart when several share one text.
const QString kBlanks24(24, QLatin1Char(' '));

// An omitted argument stays unset, which differs from false: fontStyle(true, {}, 18) asks for bold
// and size 18 and says nothing about italic.
XlsStyle fontStyle(std::optional<bool> bold = {}, std::optional<bool> italic = {}, std::optional<double> size = {})
{
    XlsStyle s;
    s.bold = bold;
    s.italic = italic;
    s.size = size;
    return s;
}

// Accepts the plain numbers 0, 1 and 2 as well as the named flags. Another value gives none, and
// writeWidths then sets no column style.
std::optional<XlsAlign> valueAlign(int flags)
{
    switch (flags) {
    case 1:
    case AlignCentre:
        return XlsAlign::Centre;
    case 0:
    case AlignLeft:
        return XlsAlign::Left;
    case 2:
    case AlignRight:
        return XlsAlign::Right;
    default:
        return std::nullopt;
    }
}

bool isNumberColumn(const SheetModel &g, int col)
{
    const int type = g.ColumnType(col);
    return type == EditNumber || type == ReadOnlyNumber;
}

// The value of a number cell's text, none when the text is not wholly a number. Whole numbers (a sign, up to 15
// digits, exact in a double, spaces anywhere as the money format groups them) are read here; other texts go through
// the general reading, which ignores spaces the same way.
std::optional<double> numberOf(const QString &text)
{
    const qsizetype n = text.size();
    qint64 v = 0;
    int digits = 0;
    bool minus = false;
    bool sign = false;
    qsizetype i = 0;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9') {
            // Fifteen digits fit a double exactly; at the sixteenth the loop stops and the general
            // reading takes over. Leading zeros count as digits too.
            if (++digits > 15)
                break;
            v = v * 10 + (c.unicode() - u'0');
        } else if (c == u' ' || c.isSpace()) {
            continue;
        } else if ((c == u'-' || c == u'+') && digits == 0 && !sign) {
            // One sign is taken, and only before the first digit: "- 1 200" gives -1200, while
            // "1-2" leaves the loop at the minus.
            sign = true;
            minus = c == u'-';
        } else {
            break;
        }
    }
    // Reaching the end means that no character was refused: "1 250 000" gives 1250000. A text of
    // blanks or a lone sign also reaches it, but has no digit and goes on to the general test.
    if (i == n && digits > 0)
        return minus ? -double(v) : double(v);
    if (!core::isNumberText(text))
        return std::nullopt;
    return core::numberValue(text);
}

// A text written as it stands into a merged range.
void writeMerged(XlsSheet &sheet, int row, int col1, int col2, const QString &text, const XlsStyle &style)
{
    // A grid without visible columns has N = 1 and half = 0, so the left heading block would run
    // from 1 to 0; it becomes the single column 1.
    if (col2 < col1)
        col2 = col1;
    sheet.merge({row, col1, row, col2});
    sheet.setText(row, col1, text);
    sheet.styleCell(row, col1, style);
}

struct Layout
{
    // The caption row, 7 or 12. The table fills rows R + 1 to R + D and the footer follows.
    int R = 7;
    // Width of the heading: the visible grid columns plus one. Five visible columns give N = 6 and
    // half = 3, so the left block takes columns 1 to 3 and the right one 4 to 6.
    int N = 1;
    int half = 0;
    // Written columns, where "HOTEN" counts as two: five visible columns with one "HOTEN" give 6.
    int W = 0;
    // Number of table rows, hidden ones not counted.
    int D = 0;
    QList<int> columns;  // visible grid columns
    QList<int> rows;     // visible grid rows
    bool variant = false;  // the grade-sheet heading
    QString classCode, courseCode, third;
};

} // namespace

// Gives at most two letters, so n must not go beyond 702 ("ZZ"). Below 1 the result is empty.
QString ColumnLetter(int n)
{
    if (n < 1)
        return {};
    auto letter = [](int k) { return QChar(u'A' + k - 1); };
    if (n <= 26)
        return QString(letter(n));
    // A remainder of 0 stands for Z, and n - 1 keeps the first letter from moving on too early: 52
    // gives 51 / 26 = 1 and remainder 0, "AZ"; 53 gives 2 and 1, "BA".
    const int second = n % 26;
    return QString(letter((n - 1) / 26)) + letter(second == 0 ? 26 : second);
}

// Reads the letters as digits 1 to 26 in base 26, in either case: "AB" gives 1 * 26 + 2 = 28. An
// empty text or another character gives 0.
int ColumnNumber(const QString &letters)
{
    int n = 0;
    for (const QChar c : letters.toUpper()) {
        if (c < u'A' || c > u'Z')
            return 0;
        n = n * 26 + (c.unicode() - u'A' + 1);
    }
    return n;
}

// The ranks are tried in the order Rep_Giamdoc, Rep_TruongKhoa, Rep_TruongPhong, Rep_NguoiLap, and
// the first chosen one with a title becomes the main signer. With the first, third and fourth
// chosen and titled, main is Rep_Giamdoc1 and second is Rep_NguoiLap1, 24 blanks,
// Rep_TruongPhong1.
ExcelSigners excelSigners(const ReportLayoutOptions &o)
{
    ExcelSigners s;
    auto add = [&s](bool chosen, const QString &title) {
        if (chosen)
            s.second = s.second + kBlanks24 + title;
    };
    if (o.Rep_Giamdoc) {
        s.main = o.Rep_Giamdoc1;
        if (o.Rep_NguoiLap)
            s.second = o.Rep_NguoiLap1;
        add(o.Rep_TruongPhong, o.Rep_TruongPhong1);
        add(o.Rep_TruongKhoa, o.Rep_TruongKhoa1);
    }
    // Testing main for emptiness, not the option above, also lets this rank step in when the
    // higher one was chosen without a title.
    if (s.main.isEmpty() && o.Rep_TruongKhoa) {
        s.main = o.Rep_TruongKhoa1;
        if (o.Rep_NguoiLap)
            s.second = o.Rep_NguoiLap1;
        add(o.Rep_TruongPhong, o.Rep_TruongPhong1);
    }
    if (s.main.isEmpty() && o.Rep_TruongPhong) {
        s.main = o.Rep_TruongPhong1;
        if (o.Rep_NguoiLap)
            s.second = o.Rep_NguoiLap1;
    }
    if (s.main.isEmpty() && o.Rep_NguoiLap) {
        s.main = o.Rep_NguoiLap1;
        // Rep_NguoiLap1 is now the main signer, so it must not appear in the second text as well.
        s.second.clear();
    }
    return s;
}

// Reads a text such as "[14,I]Title": the options before "]" give size 14 and italic, and "Title"
// becomes the cell's text. A text without "]" leaves the cell as it is.
void ApplyTitleMarkup(const QString &text, XlsSheet &sheet, int row, int col)
{
    const QStringList parts = text.split(QLatin1Char(']'));
    if (parts.size() < 2)
        return;
    const QString &options = parts.at(0);
    XlsCell &cell = sheet.cell(row, col);
    cell.text = parts.at(1);
    // The cell now holds a text, so a number left in it must go.
    cell.number.reset();
    XlsStyle s;
    s.italic = options.contains(QLatin1Char('I'));
    s.underline = options.contains(QLatin1Char('U'));
    // Bold is the rule here and "E" switches it off. Italic, underline and bold are set either
    // way, so they replace what the cell had before.
    s.bold = !options.contains(QLatin1Char('E'));
    const QStringList fields = QString(options).remove(QLatin1Char('[')).split(QLatin1Char(','));
    bool numeric = false;
    const double size = fields.at(0).trimmed().toDouble(&numeric);
    // The size counts only with a comma after it: "[14,]Title" sets 14, while "[14]Title" has one
    // field and keeps the cell's size.
    if (fields.size() >= 2 && numeric)
        s.size = size;
    cell.style.apply(s);
}

void WriteTitleLine(XlsSheet &sheet, int colFrom, int rowFrom, int colTo, int rowTo, const QString &text,
                    double rowHeight, double size, bool bold, bool center, bool italic)
{
    // An empty text writes nothing and hides the row. When two calls share a row, the later one
    // decides its height, so callers must mind their order.
    if (text.isEmpty()) {
        sheet.setRowHeight(rowFrom, 0);
        return;
    }
    if (colTo < colFrom)
        colTo = colFrom;
    sheet.merge({rowFrom, colFrom, rowTo, colTo});
    sheet.setText(rowFrom, colFrom, text);
    XlsStyle left;
    left.align = XlsAlign::Left;
    // The whole range is aligned left first; centring then replaces this on the first cell, the
    // one that holds the merged range's text.
    sheet.styleRange({rowFrom, colFrom, rowTo, colTo}, left);
    sheet.styleCell(rowFrom, colFrom, fontStyle(bold, italic, size));
    if (center) {
        XlsStyle centre;
        centre.align = XlsAlign::Centre;
        sheet.styleCell(rowFrom, colFrom, centre);
    }
    XlsStyle line;
    line.wrap = false;
    line.font = kTimes;
    sheet.styleRow(rowFrom, line);
    sheet.setRowHeight(rowFrom, rowHeight);
    // Comes last, because the markup must replace both the raw text and the font set above.
    ApplyTitleMarkup(text, sheet, rowFrom, colFrom);
}

namespace {

// Tells the progress at most a few hundred times over the whole export: a modal progress dialog runs the event
// loop at every step.
class ProgressSteps
{
public:
    // The step is a 256th of the total, at least 1: a total of 1000 tells every 3 steps, a total
    // of 100 at each one.
    ProgressSteps(const ExcelExportSettings &settings, int total)
        : m_progress(settings.progress), m_total(total), m_step(std::max(1, total / 256))
    {
    }

    void step()
    {
        ++m_done;
        if (m_progress && (m_done - m_told >= m_step || m_done >= m_total)) {
            m_told = m_done;
            m_progress(m_done, m_total);
        }
    }
    // Hidden rows and columns are in the total but are never stepped, so the count can stop short
    // of it; this call brings the display to its end.
    void end()
    {
        if (m_progress)
            m_progress(m_total, m_total);
    }

private:
    // A reference, not a copy: the settings must outlive this object.
    const std::function<void(int, int)> &m_progress;
    int m_total = 0;
    int m_step = 1;
    int m_done = 0;
    int m_told = 0;
};

void writeCaptions(const SheetModel &g, const ExcelExportSettings &settings, const Layout &l, XlsSheet &sheet)
{
    XlsStyle caption;
    caption.fill = ExcelCaptionFill;
    caption.bold = true;
    caption.align = XlsAlign::Centre;
    caption.verticalCentre = true;
    caption.wrap = true;
    int j = 0;
    for (const int col : l.columns) {
        ++j;
        // Each column starts from the common caption style, so a rotation does not carry over to
        // the next one.
        XlsStyle first = caption;
        if (g.ColumnAlign(col) == HeaderVertical)
            first.rotation = 90;
        if (g.ColumnKey(col).toUpper() == QLatin1String("HOTEN")) {
            QString given;
            // The heading is split by the same function as the names below it, so the two captions
            // stand over the two parts. Only the first can be rotated.
            const QString family = core::TachHoTen(g.ColumnHeader(col), given, settings.splitNames);
            sheet.setText(l.R, j, family);
            sheet.styleCell(l.R, j, first);
            ++j;
            sheet.setText(l.R, j, given);
            sheet.styleCell(l.R, j, caption);
        } else {
            sheet.setText(l.R, j, g.ColumnHeader(col));
            sheet.styleCell(l.R, j, first);
        }
    }
    sheet.setRowHeight(l.R, g.HeaderHeight());
}

void writeWidths(const SheetModel &g, const Layout &l, XlsSheet &sheet, ProgressSteps &progress)
{
    int j = 0;
    for (const int col : l.columns) {
        ++j;
        progress.step();
        sheet.setColumnWidth(j, g.ColumnWidth(col) / 9);
        // This column style is what writeTable later takes as the base of the column's cells.
        if (const auto align = valueAlign(g.ColumnValueAlign(col))) {
            XlsStyle s;
            s.align = align;
            sheet.styleColumn(j, s);
        }
        // Steps over the given-name column, which gets no width or alignment of its own.
        if (g.ColumnKey(col).toUpper() == QLatin1String("HOTEN"))
            ++j;
    }
}

// The grade-sheet variant: a first-column formula text "<class>||<course>||<text>".
void readVariant(const SheetModel &g, const ExcelExportSettings &settings, Layout &l)
{
    const QString formula = g.Columns() >= 1 ? g.ColumnFormula(1) : QString();
    l.variant = !formula.isEmpty();
    if (!l.variant)
        return;
    // The added separators guarantee three parts. "A||B" becomes "A||B|| ||", whose third part is
    // one blank; writeHeading trims it and treats it as no text.
    const QStringList parts = QString(formula + QStringLiteral("|| ||")).split(QStringLiteral("||"));
    l.classCode = parts.value(0);
    l.courseCode = parts.value(1);
    l.third = parts.value(2);
    // Only codes of exactly 10 and 7 characters are looked up. Without a term found, the formula's
    // third part stays.
    if (l.classCode.size() == 10 && l.courseCode.size() == 7 && settings.lookups) {
        if (const auto term = settings.lookups->termOf(l.courseCode, l.classCode))
            l.third = GetHocKyText(*term, l.classCode);
    }
    // Makes room for the four information rows 6 to 9. Every writer places its rows by R, so this
    // has to be settled before any of them runs.
    if (settings.options.leftAlignedInfo)
        l.R = 12;
}

void writeHeading(const SheetModel &g, const ExcelExportSettings &settings, bool withHeader, const Layout &l,
                  XlsSheet &sheet)
{
    const ReportLayoutOptions &o = settings.options;
    const bool variant = l.variant;
    const QString &classCode = l.classCode;
    const QString &courseCode = l.courseCode;
    const QString &third = l.third;
    const bool facultyHeading = variant && o.layRep_InTenKhoa;
    const XlsStyle boldCentre = [] {
        XlsStyle s = fontStyle(true);
        s.align = XlsAlign::Centre;
        return s;
    }();

    if (withHeader) {
        // The superior body stands above the organisation; without one the organisation moves up
        // to row 1 and row 2 stays empty.
        QString row1 = settings.superiorBody.isEmpty() ? settings.orgName : settings.superiorBody;
        QString row2 = settings.superiorBody.isEmpty() ? QString() : settings.orgName;
        if (facultyHeading) {
            row1 = settings.orgName;
            row2 = settings.lookups ? settings.lookups->facultyName(classCode) : QString();
        }
        writeMerged(sheet, 1, 1, l.half, row1, boldCentre);
        writeMerged(sheet, 2, 1, l.half, row2, boldCentre);
    } else {
        // The rows are hidden, not dropped, so the title stays in row 4 and the row numbers hold
        // in both cases.
        for (int row = 1; row <= 3; ++row)
            sheet.setRowHeight(row, 0);
    }
    // The right half is left out under the faculty heading; writeFooter then prints the date line
    // beside or below the notes.
    if (!facultyHeading) {
        const bool on = withHeader;
        writeMerged(sheet, 1, l.half + 1, l.N, on ? QStringLiteral("CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM") : QString(),
                    fontStyle(true));
        writeMerged(sheet, 2, l.half + 1, l.N, on ? QStringLiteral("Độc lập - Tự do - Hạnh phúc") : QString(),
                    fontStyle(true));
        writeMerged(sheet, 3, l.half + 1, l.N, on ? settings.dateLine : QString(), fontStyle({}, true));
    }

    XlsStyle title = fontStyle(true, {}, 18);
    title.align = XlsAlign::Centre;
    title.wrap = true;
    writeMerged(sheet, 4, 1, l.N, o.Rep_tenBC, title);
    sheet.setRowHeight(4, 25);

    XlsStyle plainCentre = fontStyle(false);
    plainCentre.align = XlsAlign::Centre;
    // The same two conditions move R to 12 in readVariant. They must stay in step, or these rows
    // would run into the captions.
    if (variant && o.leftAlignedInfo) {
        if (!third.trimmed().isEmpty()) {
            XlsStyle big = fontStyle(true, {}, 16);
            big.align = XlsAlign::Centre;
            writeMerged(sheet, 5, 1, l.N, third.toUpper(), big);
            sheet.setRowHeight(5, 30);
        }
        QStringList labels = settings.lookups ? settings.lookups->headerLabels(classCode, courseCode) : QStringList();
        // The loop below reads up to index 4 * 3 + 3 = 15, so a short or missing list is filled up
        // with empty texts.
        while (labels.size() < 16)
            labels << QString();
        // Block by block, so that an empty fourth text leaves its row hidden.
        const int blocks[4][2] = {{2, 2}, {3, 5}, {6, 8}, {9, l.N}};
        for (int b = 0; b < 4; ++b)
            for (int k = 0; k < 4; ++k)
                WriteTitleLine(sheet, blocks[b][0], 6 + k, blocks[b][1], 6 + k, labels.at(4 * k + b), 15, 12,
                               b % 2 == 1, false, false);
    } else {
        XlsStyle caption = plainCentre;
        caption.wrap = true;
        writeMerged(sheet, 5, 1, l.N, g.Caption(), caption);
        sheet.setRowHeight(5, 35);
    }
    // Stands right above the captions, in row 6 or 11, and is hidden when empty.
    writeMerged(sheet, l.R - 1, 1, l.N, o.Rep_TruocBC, plainCentre);
    if (o.Rep_TruocBC.isEmpty())
        sheet.setRowHeight(l.R - 1, 0);
}

// The table's rows, each written as it is read from the grid. A cell takes its column's style, the row's colour
// (across the grid's column count, not the written columns), its own colour and bold, the column's colour (the
// last colour wins) and the frame.
void writeTable(const SheetModel &g, const ExcelExportSettings &settings, const Layout &l, const XlsSheet &sheet,
                bool withBorder, XlsWriter &out, ProgressSteps &progress)
{
    // How each column's cells are written, decided once per column.
    enum class Kind
    {
        AsText,   // identity numbers and dates, as they stand
        Sex,
        Name,     // family and given name in two cells
        Value,
        Number,   // a number column: numbers written as numbers
    };
    // Runs parallel to l.columns: entry i belongs to the i-th visible column.
    std::vector<Kind> kinds;
    kinds.reserve(size_t(l.columns.size()));
    for (const int col : l.columns) {
        const QString key = g.ColumnKey(col).toUpper();
        // Tested before the number type, so that an identity number in a number column stays a
        // text and keeps its leading zeros.
        if (key == QLatin1String("CMND") || key.startsWith(QLatin1String("NGAY")))
            kinds.push_back(Kind::AsText);
        else if (key.startsWith(QLatin1String("GIOITINH")))
            kinds.push_back(Kind::Sex);
        else if (key == QLatin1String("HOTEN"))
            kinds.push_back(Kind::Name);
        else
            kinds.push_back(isNumberColumn(g, col) ? Kind::Number : Kind::Value);
    }
    // Each written column's style before a row's own: its whole-column style, the frame and its colour, which wins
    // over the row's and the cell's (a "HOTEN" column's colour goes to its second written column).
    const int width = std::max(l.W, g.Columns());
    XlsStyle frame;
    frame.font = kTimes;
    if (withBorder)
        frame.border = true;
    std::vector<XlsStyle> base(static_cast<size_t>(width));
    for (int j = 1; j <= width; ++j) {
        if (const XlsStyle *style = sheet.columnStyle(j))
            base[size_t(j - 1)] = *style;
        // Positions past W carry only a row's colour, so they get no frame.
        if (j <= l.W)
            base[size_t(j - 1)].apply(frame);
    }
    // Marks the written columns with a colour of their own, so that row and cell colours leave
    // them alone.
    std::vector<char> columnFilled(static_cast<size_t>(width), 0);
    {
        int j = 0;
        for (const int col : l.columns) {
            ++j;
            if (g.ColumnKey(col).toUpper() == QLatin1String("HOTEN"))
                ++j;
            if (const int fill = g.ColumnBackColor(col); fill != -1) {
                base[size_t(j - 1)].fill = fill;
                columnFilled[size_t(j - 1)] = 1;
            }
        }
    }

    // A name is split on a record's row alone: the total row and caption rows (no record key in a keyed list)
    // keep their text whole.
    const bool keyed = std::any_of(l.rows.cbegin(), l.rows.cend(), [&g](int k) { return !g.RowKey(k).isEmpty(); });
    // The cells of a row, each in its column's style unless the row before gave it one of its own (restyled).
    std::vector<XlsCell> cells(static_cast<size_t>(width));
    std::vector<char> restyled(static_cast<size_t>(width), 0);
    for (int j = 1; j <= width; ++j)
        cells[size_t(j - 1)].style = base[size_t(j - 1)];
    // Every change to a cell's style in the row loop has to go through here; the mark is what
    // makes the next row put the column's style back.
    auto restyle = [&cells, &restyled](int j) -> XlsStyle & {
        restyled[size_t(j - 1)] = 1;
        return cells[size_t(j - 1)].style;
    };
    int row = l.R;
    for (const int k : l.rows) {
        ++row;
        // A list without any row key counts each row except a total row as a record.
        const bool record = !g.IsTotalRow(k) && (!keyed || !g.RowKey(k).isEmpty());
        progress.step();
        const int rowFill = g.RowBackColor(k);
        // With 10 grid columns and 6 written ones, a coloured row is written over 10 cells and a
        // plain one over 6.
        const int count = rowFill != -1 ? width : l.W;
        // The cells are reused from row to row, so what the last row left must go first. Cells
        // past count may keep an old style; they are not written now, and the next coloured row
        // resets them.
        for (int j = 1; j <= count; ++j) {
            XlsCell &c = cells[size_t(j - 1)];
            c.text.clear();
            c.number.reset();
            if (restyled[size_t(j - 1)]) {
                c.style = base[size_t(j - 1)];
                restyled[size_t(j - 1)] = 0;
            }
            if (rowFill != -1 && j <= g.Columns() && !columnFilled[size_t(j - 1)])
                restyle(j).fill = rowFill;
        }
        auto setText = [&cells](int j, const QString &text) { cells[size_t(j - 1)].text = text; };
        int j = 0;
        for (qsizetype i = 0; i < l.columns.size(); ++i) {
            const int col = l.columns.at(i);
            const Kind kind = kinds[size_t(i)];
            ++j;
            const QString text = g.CellText(k, col);
            if (kind == Kind::AsText || kind == Kind::Value) {
                setText(j, text);
            } else if (kind == Kind::Sex) {
                setText(j, text == QLatin1String("1") ? QStringLiteral("Nam")
                           : text == QLatin1String("0") ? QStringLiteral("Nữ") : text);
            } else if (kind == Kind::Name && !record) {
                // The whole text goes into the first cell; the step keeps the following columns in
                // their places, with the second cell empty.
                setText(j, text);
                ++j;
            } else if (kind == Kind::Name) {
                QString given;
                // The split fills given, so it has to run before the second cell is written.
                setText(j, core::TachHoTen(text, given, settings.splitNames));
                ++j;
                setText(j, given);
            } else if (!text.isEmpty()) {
                // Reached only for a non-empty text, so an empty number cell stays empty and does
                // not become 0. A text that is no number is kept as text.
                if (const std::optional<double> number = numberOf(text))
                    cells[size_t(j - 1)].number = *number;
                else
                    setText(j, text);
            }
            // Runs after the row's colour was set and so replaces it, unless the column has its
            // own.
            if (const int fill = g.CellBackColor(k, col); fill != -1 && !columnFilled[size_t(j - 1)])
                restyle(j).fill = fill;
            if (g.CellBold(k, col))
                restyle(j).bold = true;
        }
        // The cells are refilled for the next row, so the writer must be done with them when this
        // returns.
        out.writeRow(row, cells.data(), count);
    }
}

void writeFooter(const ExcelExportSettings &settings, bool withHeader, const Layout &l, XlsSheet &sheet)
{
    const ReportLayoutOptions &o = settings.options;
    const ExcelSigners signers = excelSigners(o);
    // The first row below the table: with R = 7 and D = 20 the table ends in row 27 and F is 28.
    const int F = l.R + l.D + 1;
    // Splitting an empty text would give one empty line, so it is turned into no lines at all.
    const QStringList lines = o.Rep_SauBC.isEmpty() ? QStringList() : o.Rep_SauBC.split(QLatin1Char('|'));
    const QString dateLine = withHeader ? settings.dateLine : QString();
    // The right block starts at J; a narrow table still gets it to the right of the left block B..I.
    const int leftFrom = 2, leftTo = 9, rightFrom = 10, rightTo = std::max(l.W, rightFrom);
    auto left = [&](int row, const QString &text, bool bold, bool centre, bool italic) {
        WriteTitleLine(sheet, leftFrom, row, leftTo, row, text, 15, 12, bold, centre, italic);
    };
    auto right = [&](int row, const QString &text, bool bold, bool centre, bool italic) {
        WriteTitleLine(sheet, rightFrom, row, rightTo, row, text, 15, 12, bold, centre, italic);
    };

    // Row F stays free, the notes follow from F + 1, and one centred row across the table names
    // the signers, the main one last. The date is not repeated, since the heading has it in this
    // case.
    if (!o.layRep_InTenKhoa) {
        int row = F + 1;
        for (const QString &line : lines)
            left(row++, line, false, false, true);
        const QString signerRow =
            signers.second.isEmpty() ? signers.main : signers.second + kBlanks24 + signers.main;
        XlsStyle s = fontStyle(true, {}, 12);
        s.align = XlsAlign::Centre;
        s.font = kTimes;
        writeMerged(sheet, row, 1, std::max(l.W, 1), signerRow, s);
        return;
    }
    // The notes come first, then the date, then both signers side by side: two notes take F and F
    // + 1, the date F + 2, the signers F + 3.
    if (!lines.isEmpty() && !signers.second.isEmpty()) {
        int row = F;
        for (const QString &line : lines)
            left(row++, line, true, false, true);
        right(row, dateLine, false, true, true);
        ++row;
        left(row, signers.second, true, true, false);
        right(row, signers.main, true, true, false);
    } else if (!lines.isEmpty()) {
        // The right side is written first: an empty date line hides row F, and a note written
        // afterwards gives the row its height back.
        right(F, dateLine, false, true, true);
        right(F + 1, signers.main, true, true, false);
        int row = F;
        for (const QString &line : lines)
            left(row++, line, true, false, true);
    } else {
        right(F, dateLine, false, true, true);
        // An empty second signer hides this row; the main signer, written after it, opens it
        // again.
        left(F + 1, signers.second, true, true, false);
        right(F + 1, signers.main, true, true, false);
    }
}

} // namespace

core::Status GridToExcel(const SheetModel &g, const QString &fileName, const ExcelExportSettings &settings,
                         bool withHeader, bool withBorder)
{
    // Refused before the writer is created, so nothing is written for a grid that is too wide.
    if (g.Columns() > MaxExcelColumns)
        return core::Error {-1, QStringLiteral("Số cột > 265 cột nên không chuyển được sang excel.")};
    Layout l;
    for (int col = 1; col <= g.Columns(); ++col) {
        if (!g.ColumnVisible(col))
            continue;
        l.columns << col;
        l.W += g.ColumnKey(col).toUpper() == QLatin1String("HOTEN") ? 2 : 1;
    }
    for (int row = 1; row <= g.Rows(); ++row)
        if (g.RowVisible(row))
            l.rows << row;
    l.N = int(l.columns.size()) + 1;
    l.half = l.N / 2;
    l.D = int(l.rows.size());
    const int total = g.Rows() + g.Columns();
    ProgressSteps progress(settings, total);

    // The heading and the caption row are built whole (a few rows), then written before the table.
    XlsSheet sheet;
    // Has to come first, since it may move l.R, which the calls below use.
    readVariant(g, settings, l);
    writeCaptions(g, settings, l, sheet);
    writeWidths(g, l, sheet, progress);
    writeHeading(g, settings, withHeader, l, sheet);
    XlsStyle frame;
    frame.font = kTimes;
    if (withBorder)
        frame.border = true;
    // Frames the caption row only; writeTable puts the frame into its own cells. Without written
    // columns the range would end before it starts.
    if (l.W > 0)
        sheet.styleRange({l.R, 1, l.R, l.W}, frame);
    XlsStyle top;
    top.font = kTimes;
    top.verticalCentre = true;
    top.wrap = true;
    // Covers the wider of heading and captions: N is larger than W unless a "HOTEN" column adds to
    // W.
    sheet.styleRange({1, 1, l.R, std::max({l.N, l.W, 1})}, top);

    XlsWriter out(fileName);
    // An xlsx sheet holds its column widths before its rows, and the rows in rising order, so
    // columns, heading, table and footer must go out in this sequence.
    out.writeColumns(sheet);
    out.writeRows(sheet, 1, l.R);
    writeTable(g, settings, l, sheet, withBorder, out, progress);
    writeFooter(settings, withHeader, l, sheet);
    // The footer was added to the same sheet after rows 1 to R had gone out, so only the rows
    // below the table are taken now.
    out.writeRows(sheet, l.R + l.D + 1, std::numeric_limits<int>::max());

    XlsPageSetup page;
    page.marginPoints = 10;
    page.centreHorizontally = true;
    page.landscape = settings.options.Giay_loai.endsWith(QLatin1Char('1'));
    const core::Status written = out.finish(page);
    // Called before the status is returned, so the progress reaches its end after a failed write
    // too.
    progress.end();
    return written;
}

// The returned function remembers when it last told. The first call and the one that reaches the
// total pass at once; others wait for the pace: with 100 ms, calls at 0, 40 and 120 ms tell at 0
// and 120.
std::function<void(int, int)> pacedProgress(std::function<void(int, int)> tell, std::function<qint64()> elapsedMs,
                                            qint64 paceMs)
{
    return [tell = std::move(tell), elapsedMs = std::move(elapsedMs), paceMs, told = std::optional<qint64>()](
               int done, int total) mutable {
        const qint64 now = elapsedMs();
        if (done < total && told && now - *told < paceMs)
            return;
        told = now;
        tell(done, total);
    };
}

QString excelFileProposal(const QDateTime &now)
{
    // The time uses dots because Windows file names cannot hold colons; without an AM/PM mark, hh
    // counts 24 hours.
    return QStringLiteral("Book_") + now.toString(QStringLiteral("dd.MM.yy_hh.mm.ss")) + QStringLiteral(".xlsx");
}

} // namespace grid
