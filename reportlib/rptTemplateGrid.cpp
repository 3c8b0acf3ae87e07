// The table of the list report: header cells from the grid's columns, the note column, the cell cache and one
// detail row per printed grid row.
#include "reportlib/rptTemplate.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include "core/strutil.h"
#include "reportlib/engine/textmeasurer.h"
#include "reportlib/listrows.h"

namespace report {

namespace {

const QColor kHeaderBack(224, 240, 240);
constexpr double kGivenNameWidth = 800;   // the box of the given name at the right end of a name cell
constexpr double kEmptyColumnWidth = 300;
constexpr size_t kMeasuredTexts = 64;     // per column, the longest
constexpr double kShrink = 0.8;           // a code, date or amount prints down to this share of its size

double toDouble(const QString &text, double fallback)
{
    return grid::layoutNumber(text, fallback);
}

// The span of a "CELL<n>" field: the number in characters 5 to 14. A count below 1, above a byte or not a number
// counts as 1, so the header loop always moves on.
int cellSpan(const QString &field)
{
    if (!field.startsWith(QLatin1String("CELL")))
        return 1;
    bool ok = false;
    const double n = field.mid(4, 10).trimmed().toDouble(&ok);
    if (!ok)
        return 1;
    const long rounded = std::lround(n);
    return rounded >= 1 && rounded <= 255 ? int(rounded) : 1;
}

HAlign valueAlignment(int flags)
{
    if (flags > -1 && (flags & 37) == 37)
        return HAlign::Center;
    if (flags > -1 && (flags & 38) == 38)
        return HAlign::Right;
    return HAlign::Left;
}

bool isCheckBox(int type)
{
    return type == 6 || type == 11;
}

// The words a text wraps between. A space between two digits groups an amount's digits ("1 050 000"), so it
// parts no words.
QStringList wrapWords(const QString &text)
{
    static const QRegularExpression between(QStringLiteral("(?<!\\d)\\s+|\\s++(?!\\d)"));
    return text.split(between, Qt::SkipEmptyParts);
}

} // namespace

QString rptTemplate::printedText(int printed, int column) const
{
    const int r = m_printedRows[size_t(printed)];
    const GridSnapshot::Column &col = m_grid.columns[size_t(column)];
    if (!col.visible)
        return {};
    const QString text = m_cells->text(r, column);
    if (text.isEmpty())
        return {};
    if (isCheckBox(col.type)) {
        if (col.key.toUpper() == QLatin1String("GIOITINH"))
            return text == QLatin1String("1") ? QStringLiteral("Nam") : QStringLiteral("Nữ");
        return text == QLatin1String("1") ? QStringLiteral("x") : QString();
    }
    if (text == QLatin1String("0"))
        return QStringLiteral("0");
    if (m_inSub) {
        const QString sub = m_cells->subText(r, column);
        if (!sub.isEmpty())
            return m_cells->formattedText(r, column) + QLatin1Char('\n') + sub;
    }
    return m_cells->formattedText(r, column);
}

const GridSnapshot::Cell &GridSnapshot::cell(int row, int column) const
{
    static const Cell empty;
    if (row < 0 || row >= int(rows.size()) || column < 0 || column >= int(rows[size_t(row)].cells.size()))
        return empty;
    return rows[size_t(row)].cells[size_t(column)];
}

void rptTemplate::set_myGrid(GridSnapshot grid, const GridCells *cells)
{
    m_grid = std::move(grid);
    m_hasGrid = true;
    if (!cells) {
        m_snapshotCells = std::make_unique<SnapshotCells>(m_grid);
        cells = m_snapshotCells.get();
    }
    m_cells = cells;
    const grid::ReportLayoutOptions &o = m_options;
    m_def.columnHeader.repeatOnEveryPage = !o.layRep_InlapTieuDe;
    m_noHeader = m_grid.tag == QLatin1String("NOHEADER");
    const auto &columns = m_grid.columns;

    m_printedRows.clear();
    const int rows = m_cells->rows();
    for (int r = 0; r < rows; ++r) {
        if (m_cells->rowVisible(r))
            m_printedRows.push_back(r);
    }

    m_visibleColumns = 0;
    for (const GridSnapshot::Column &column : columns)
        m_visibleColumns += column.visible ? 1 : 0;
    m_measuredRows = {};
    fitColumnWidths();
    m_measuredRows = {};

    // Header cells.
    const double designHeight = toDouble(o.Rep_TDeHight, 0);
    m_headerHeight = designHeight != 0 ? std::round(designHeight * kTwipsPerMm)
                                       : m_grid.headerHeight * kTwipsPerPixel + 200;
    double x = 0;
    int counter = 0;
    for (int i = 0; i < int(columns.size());) {
        if (!columns[size_t(i)].visible) {
            ++i;
            continue;
        }
        const int span = cellSpan(columns[size_t(i)].field);
        buildHeaderCell(i, span, x, counter);
        i += span;
    }
    if (o.Rep_GhiChu) {
        ReportItem note;
        note.name = QStringLiteral("H9999");
        note.tag = 9999;
        note.text = o.Rep_GhiChuText;
        note.font = ReportFont {QStringLiteral("Times New Roman"), 10, true, false, false};
        note.rect = QRectF(x, 0, m_noteWidth, m_headerHeight);
        note.backColor = o.layRep_mauTieuDe ? QColor(Qt::white) : kHeaderBack;
        note.align = HAlign::Center;
        note.canGrow = true;
        note.borders = Borders::all();
        m_def.columnHeader.add(note);
    }
    m_def.columnHeader.height = m_headerHeight;
    m_def.columnHeader.equalHeights = true;
}

double rptTemplate::givenNameWidth(const QString &given, const ReportFont &font, QHash<QString, double> &cache) const
{
    const QString key = given + QLatin1Char('\t') + font.family + QLatin1Char('\t') + QString::number(font.size)
                        + (font.bold ? u'b' : u'-') + (font.italic ? u'i' : u'-');
    auto it = cache.constFind(key);
    if (it == cache.constEnd())
        it = cache.insert(key, std::max(kGivenNameWidth, m_measurer.textWidth(given, font) + 2 * kTextPadding));
    return *it;
}

const std::vector<int> &rptTemplate::measuredRows(int column) const
{
    if (m_measuredRows.size() != m_grid.columns.size())
        m_measuredRows.assign(m_grid.columns.size(), {});
    std::optional<std::vector<int>> &measured = m_measuredRows[size_t(column)];
    if (!measured)
        measured = longestRows(column);
    return *measured;
}

std::vector<int> rptTemplate::longestRows(int column) const
{
    // The width of a text follows its length closely, so the longest texts of the column are the ones measured.
    const int printed = int(m_printedRows.size());
    std::vector<std::pair<qsizetype, int>> candidates;  // (length, printed row)
    for (int p = 0; p < printed; ++p) {
        const qsizetype length = printedText(p, column).size();
        if (length > 0 && m_cells->extraIcon(m_printedRows[size_t(p)], column) <= 1000) // not a heading across columns
            candidates.emplace_back(length, p);
    }
    const auto longer = [](const auto &a, const auto &b) { return a.first > b.first; };
    if (candidates.size() > kMeasuredTexts) {
        std::nth_element(candidates.begin(), candidates.begin() + kMeasuredTexts, candidates.end(), longer);
        candidates.resize(kMeasuredTexts);
    }
    std::vector<int> rows;
    rows.reserve(candidates.size() + 1);
    for (const auto &candidate : candidates)
        rows.push_back(candidate.second);
    const bool totalRow = m_coSum || m_grid.summary;
    if (totalRow && printed > 0 && !printedText(printed - 1, column).isEmpty())
        rows.push_back(printed - 1); // printed bold
    return rows;
}

double rptTemplate::contentWidth(int column, double *longestWord) const
{
    const GridSnapshot::Column &col = m_grid.columns[size_t(column)];
    const bool names = col.key.toUpper() == QLatin1String("HOTEN");
    double widest = 0;
    // The header wraps between words; its longest word must fit, however narrow the column gets. An upright
    // header or one spanning several columns does not set the column's width.
    if (col.headerAlign != 6 && cellSpan(col.field) == 1) {
        const grid::FontSpec &f = m_options.Font_Tieude;
        const ReportFont font {f.name, f.size, f.bold, f.italic, f.underline};
        for (const QString &word : wrapWords(col.header))
            widest = std::max(widest, m_measurer.textWidth(word, font));
        if (longestWord)
            *longestWord = std::max(*longestWord, widest);
    }
    // The cells print on one line, as the screen shows them.
    const int printed = int(m_printedRows.size());
    const bool totalRow = m_coSum || m_grid.summary;
    const std::vector<int> &candidates = measuredRows(column);
    for (const int p : candidates) {
        const QString text = printedText(p, column);
        ReportFont font = m_cells->font(m_printedRows[size_t(p)], column);
        if (totalRow && p == printed - 1)
            font.bold = true;
        QString given;
        const QString family = names ? core::TachHoTen(text, given, m_context.splitNames) : text;
        double w = m_measurer.textWidth(family, font);
        if (!given.isEmpty())
            w += 2 * kTextPadding + std::max(kGivenNameWidth, m_measurer.textWidth(given, font) + 2 * kTextPadding);
        widest = std::max(widest, w);
        if (longestWord) {
            // A name's family part wraps beside the box of its given name, which does not.
            double longest = 0;
            for (const QString &word : wrapWords(family))
                longest = std::max(longest, m_measurer.textWidth(word, font));
            if (!given.isEmpty())
                longest += 2 * kTextPadding + std::max(kGivenNameWidth, m_measurer.textWidth(given, font) + 2 * kTextPadding);
            *longestWord = std::max(*longestWord, longest);
        }
    }
    if (longestWord && *longestWord > 0)
        *longestWord = std::ceil(*longestWord + 2 * kTextPadding + 1);
    return widest > 0 ? std::ceil(widest + 2 * kTextPadding + 1) : 0;
}

std::vector<double> rptTemplate::wrappedWidths(int column) const
{
    const bool names = m_grid.columns[size_t(column)].key.toUpper() == QLatin1String("HOTEN");
    const int printed = int(m_printedRows.size());
    const bool totalRow = m_coSum || m_grid.summary;
    std::vector<double> widest; // per lines − 1, the widest text's width at that many lines
    QSet<QString> seen;
    for (const int p : measuredRows(column)) {
        const QString text = printedText(p, column);
        ReportFont font = m_cells->font(m_printedRows[size_t(p)], column);
        if (totalRow && p == printed - 1)
            font.bold = true;
        if (seen.contains(text + (font.bold ? u'b' : u'-')))
            continue;
        seen.insert(text + (font.bold ? u'b' : u'-'));
        QString given;
        const QString family = names ? core::TachHoTen(text, given, m_context.splitNames) : text;
        // A name's family part wraps beside the box of its given name, which does not.
        const double box = given.isEmpty()
            ? 0
            : 2 * kTextPadding + std::max(kGivenNameWidth, m_measurer.textWidth(given, font) + 2 * kTextPadding);
        const QStringList parts = wrapWords(family);
        if (parts.isEmpty())
            continue;
        std::vector<double> word;
        for (const QString &part : parts)
            word.push_back(m_measurer.textWidth(part, font));
        const double space = m_measurer.textWidth(QStringLiteral("a a"), font) - m_measurer.textWidth(QStringLiteral("aa"), font);
        // Lines the words take broken greedily at a width, as a paragraph breaks.
        const auto linesAt = [&](double width) {
            int lines = 1;
            double line = word[0];
            for (size_t i = 1; i < word.size(); ++i) {
                if (line + space + word[i] <= width) {
                    line += space + word[i];
                } else {
                    ++lines;
                    line = word[i];
                }
            }
            return lines;
        };
        double whole = word[0];
        for (size_t i = 1; i < word.size(); ++i)
            whole += space + word[i];
        const double longest = *std::max_element(word.begin(), word.end());
        if (widest.size() < word.size())
            widest.resize(word.size(), 0);
        for (size_t lines = 1; lines <= widest.size(); ++lines) {
            double need = whole;
            if (lines >= word.size()) {
                need = longest;
            } else if (lines > 1) {
                double low = longest;
                double high = whole;
                while (high - low > 1) {
                    const double mid = (low + high) / 2;
                    (linesAt(mid) <= int(lines) ? high : low) = mid;
                }
                need = linesAt(low) <= int(lines) ? low : high;
            }
            widest[lines - 1] = std::max(widest[lines - 1], need + box);
        }
    }
    for (double &w : widest)
        w = std::ceil(w + 2 * kTextPadding + 1);
    return widest;
}

void rptTemplate::turnPageForOneLine(const std::vector<double> &oneLine, double note)
{
    // A portrait page of no paper the layout chose turns landscape when its width would wrap texts that the
    // landscape page prints on one line each.
    const QString &code = m_options.Giay_loai;
    const QString turned = code == QLatin1String("90") ? QStringLiteral("91")
        : code == QLatin1String("80")                  ? QStringLiteral("81")
                                                       : QString();
    if (!m_options.layRep_VuaTrang || m_options.paperChosen || turned.isEmpty() || m_def.page.landscape)
        return;
    double need = note;
    for (size_t c = 0; c < oneLine.size(); ++c)
        need += m_grid.columns[c].visible ? oneLine[c] : 0;
    PageSetup landscape = m_def.page;
    if (need <= m_pw || !applyPaperCode(landscape, turned) || need > landscape.printWidth())
        return;
    m_def.page = landscape;
    m_options.Giay_loai = turned;
    m_pw = landscape.printWidth();
}

void rptTemplate::fitColumnWidths()
{
    const grid::ReportLayoutOptions &o = m_options;
    const auto &columns = m_grid.columns;
    // Each visible column is as wide as the grid shows it, and wide enough for its content measured in the
    // printed fonts (floor: what the content needs; an empty column keeps a little room).
    m_colWidth.assign(columns.size(), 0);
    m_colFontScale.assign(columns.size(), 1);
    std::vector<double> floor(columns.size(), 0);
    std::vector<double> words(columns.size(), 0); // the longest word: below it a text is cut, not wrapped
    std::vector<double> lowest(columns.size(), 0); // the narrowest a column of one-word texts prints them
    double wanted = 0;
    double least = 0;
    double leastWords = 0;
    for (int c = 0; c < int(columns.size()); ++c) {
        if (!columns[size_t(c)].visible)
            continue;
        const double shown = kTwipsPerPixel * columns[size_t(c)].width;
        double word = 0;
        const double content = contentWidth(c, &word);
        m_colWidth[size_t(c)] = std::max(shown, content);
        floor[size_t(c)] = content > 0 ? content : std::min(shown, kEmptyColumnWidth);
        words[size_t(c)] = std::min(floor[size_t(c)], word > 0 ? word : floor[size_t(c)]);
        // A column of one-word texts (codes, dates, amounts) may print them smaller, never below its header's
        // longest word.
        double headerWord = 0;
        const GridSnapshot::Column &col = columns[size_t(c)];
        if (col.headerAlign != 6 && cellSpan(col.field) == 1) {
            const grid::FontSpec &f = o.Font_Tieude;
            const ReportFont font {f.name, f.size, f.bold, f.italic, f.underline};
            for (const QString &part : wrapWords(col.header))
                headerWord = std::max(headerWord, m_measurer.textWidth(part, font));
        }
        lowest[size_t(c)] = words[size_t(c)] < floor[size_t(c)]
            ? floor[size_t(c)]
            : std::min(floor[size_t(c)], std::max(std::ceil(headerWord + 2 * kTextPadding + 1), floor[size_t(c)] * kShrink));
        wanted += m_colWidth[size_t(c)];
        leastWords += words[size_t(c)];
    }
    const double note = o.Rep_GhiChu ? o.Rep_GhiChuRong * kTwipsPerPixel : 0;
    wanted += note;
    turnPageForOneLine(floor, note);

    if (!o.layRep_VuaTrang) {
        // The paper becomes exactly as wide as the table plus the margins; the print width is the table's.
        PageSetup &page = m_def.page;
        const QString &code = o.Giay_loai;
        if (code == QLatin1String("90") || code == QLatin1String("80") || code == QLatin1String("91")
            || code == QLatin1String("81")) {
            const bool landscape = code.endsWith(QLatin1Char('1'));
            const double height = code == QLatin1String("90") || code == QLatin1String("81") ? 16839.9
                : code == QLatin1String("91")                                                ? 11907
                                                                                              : 23814;
            page.paperSize.setHeight(height);
            page.landscape = landscape;
        }
        page.paperCode.clear();
        page.paperSize.setWidth(wanted + page.margins.left() + page.margins.right());
        m_pw = wanted;
        m_noteWidth = note;
        return;
    }
    if (wanted <= 0)
        return;
    if (wanted <= m_pw) {
        // Stretched to the print width, every column alike.
        const double k = m_pw / wanted;
        for (double &w : m_colWidth)
            w *= k;
        m_noteWidth = note * k;
        return;
    }
    // Too wide for the paper: columns give up their room beyond their content first, then, their texts
    // wrapping between words, down to their longest word (codes and dates are one word).
    for (int c = 0; c < int(columns.size()); ++c)
        if (columns[size_t(c)].visible)
            least += floor[size_t(c)];
    least += note;
    leastWords += note;
    // The widths between a narrower and a wider set at which the table fills the print width.
    const auto fill = [this, note](const std::vector<double> &narrow, double narrowSum, const std::vector<double> &wide,
                                   double wideSum) {
        const double k = (m_pw - narrowSum) / (wideSum - narrowSum);
        for (size_t c = 0; c < m_colWidth.size(); ++c)
            m_colWidth[c] = narrow[c] + (wide[c] - narrow[c]) * k;
        m_noteWidth = note;
    };
    if (least < m_pw) {
        const std::vector<double> want = m_colWidth;
        fill(floor, least, want, wanted);
        return;
    }
    double leastShrunk = note;
    for (int c = 0; c < int(columns.size()); ++c)
        if (columns[size_t(c)].visible)
            leastShrunk += words[size_t(c)] < floor[size_t(c)] ? words[size_t(c)] : lowest[size_t(c)];
    if (leastShrunk < m_pw) {
        // Texts wrap evenly: rows take the fewest lines the page holds, each text column as narrow as its texts
        // allow in that many lines, codes, dates and amounts printed smaller as far as they may.
        std::vector<std::vector<double>> wrapped(columns.size());
        size_t most = 1;
        for (int c = 0; c < int(columns.size()); ++c) {
            if (columns[size_t(c)].visible && words[size_t(c)] < floor[size_t(c)]) {
                wrapped[size_t(c)] = wrappedWidths(c);
                most = std::max(most, wrapped[size_t(c)].size());
            }
        }
        const auto at = [&](size_t c, size_t lines) {
            const std::vector<double> &w = wrapped[c];
            const double need = w.empty() ? floor[c] : w[std::min(lines, w.size()) - 1];
            return std::clamp(need, words[c], floor[c]);
        };
        std::vector<double> base(columns.size(), 0);
        for (size_t lines = 2; lines <= most + 1; ++lines) {
            double sum = note;
            for (size_t c = 0; c < columns.size(); ++c) {
                const bool wraps = words[c] < floor[c];
                base[c] = !columns[c].visible ? 0 : !wraps ? lowest[c] : lines > most ? words[c] : at(c, lines);
            }
            for (const double w : base)
                sum += w;
            if (sum <= m_pw)
                break;
        }
        double rest = m_pw - note;
        for (const double w : base)
            rest -= w;
        // The room left gives codes, dates and amounts their full size first,
        double shrunk = 0;
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].visible && words[c] >= floor[c])
                shrunk += floor[c] - base[c];
        const double back = shrunk > 0 ? std::min(1.0, rest / shrunk) : 0;
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].visible && words[c] >= floor[c])
                base[c] += (floor[c] - base[c]) * back;
        rest -= shrunk * back;
        // then makes whole the columns that take least to show their texts on one line (a class name
        // beside long places), then widens the ones still wrapping alike, toward one line.
        std::vector<size_t> wrapping;
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].visible && base[c] < floor[c])
                wrapping.push_back(c);
        std::sort(wrapping.begin(), wrapping.end(),
                  [&](size_t a, size_t b) { return floor[a] - base[a] < floor[b] - base[b]; });
        // Columns that take the same room (the same texts) are made whole together or not at all.
        std::vector<size_t> still;
        for (size_t i = 0; i < wrapping.size();) {
            const double cost = floor[wrapping[i]] - base[wrapping[i]];
            size_t end = i + 1;
            while (end < wrapping.size() && floor[wrapping[end]] - base[wrapping[end]] - cost < 1)
                ++end;
            if (cost * double(end - i) <= rest) {
                for (size_t k = i; k < end; ++k) {
                    rest -= floor[wrapping[k]] - base[wrapping[k]];
                    base[wrapping[k]] = floor[wrapping[k]];
                }
            } else {
                still.insert(still.end(), wrapping.begin() + long(i), wrapping.begin() + long(end));
            }
            i = end;
        }
        double gap = 0;
        for (const size_t c : still)
            gap += floor[c] - base[c];
        for (const size_t c : still)
            base[c] += gap > 0 ? (floor[c] - base[c]) * (rest / gap) : 0;
        m_colWidth = base;
        m_noteWidth = note;
        // A column of codes, dates or amounts narrowed below its texts prints them all one size smaller.
        for (size_t c = 0; c < columns.size(); ++c) {
            const double room = floor[c] - 2 * kTextPadding - 1;
            if (columns[c].visible && words[c] >= floor[c] && base[c] < floor[c] && room > 0)
                m_colFontScale[c] = std::max(kShrink, (base[c] - 2 * kTextPadding - 1) / room);
        }
        return;
    }
    const double k = m_pw / leastWords;
    for (size_t c = 0; c < m_colWidth.size(); ++c)
        m_colWidth[c] = words[c] * k;
    m_noteWidth = note * k;
}

void rptTemplate::buildHeaderCell(int column, int span, double &x, int &visibleCounter)
{
    const grid::ReportLayoutOptions &o = m_options;
    const auto &columns = m_grid.columns;
    const GridSnapshot::Column &first = columns[size_t(column)];
    QString caption;
    double w = 0;
    if (span == 1) {
        caption = first.header;
        w = m_colWidth[size_t(column)];
        ++visibleCounter;
    } else {
        const int last = std::min(int(columns.size()), column + span) - 1;
        for (int k = column; k <= last; ++k) {
            const GridSnapshot::Column &c = columns[size_t(k)];
            if (!c.visible)
                continue;
            ++visibleCounter;
            w += m_colWidth[size_t(k)];
            if (!c.header.trimmed().isEmpty())
                caption += c.header + QLatin1Char('\n');
        }
        caption.chop(1);
    }
    ReportItem label;
    label.name = QStringLiteral("H%1").arg(column + 1);
    label.tag = column + 1;
    label.rect = QRectF(x, 0, w, m_headerHeight);
    label.align = HAlign::Center;
    label.font = ReportFont {o.Font_Tieude.name, o.Font_Tieude.size, o.Font_Tieude.bold, o.Font_Tieude.italic,
                             o.Font_Tieude.underline};
    label.backColor = o.layRep_mauTieuDe ? QColor(Qt::white) : kHeaderBack;
    label.canGrow = true;
    if (first.headerAlign == 6) {
        label.rotation = 90;
        if (o.Rep_TieuDeVNI) {
            // The upright VNI font draws these syllables badly; the design spells them without the accent.
            caption.replace(QStringLiteral("Lý "), QStringLiteral("Ly' "));
            caption.replace(QStringLiteral(" lý "), QStringLiteral(" ly' "));
            caption.replace(QStringLiteral("Ký "), QStringLiteral("Ky' "));
            caption.replace(QStringLiteral(" ký "), QStringLiteral(" ky' "));
            caption.replace(QStringLiteral("iò"), QStringLiteral("i"));
            label.font.family = QStringLiteral("VNI-times");
            label.font.underline = false;
        }
    }
    label.text = caption;
    label.borders = Borders {true, true, visibleCounter == m_visibleColumns && !o.Rep_GhiChu, true};
    m_def.columnHeader.add(label);
    x += w;
}

void rptTemplate::buildDetailRows()
{
    if (!m_hasGrid)
        return;
    const grid::ReportLayoutOptions &o = m_options;
    const auto &columns = m_grid.columns;
    const int printed = int(m_printedRows.size());

    // A long list holds each row's texts and a style per cell; the rows' items are made as their pages are laid
    // out.
    auto rows = std::make_shared<ListRows>();
    rows->rowHeight = std::round(toDouble(o.Rep_RowHight, 5) * kTwipsPerMm);
    rows->totalRow = m_coSum;
    rows->gridRows = m_cells->rows();
    rows->whiteCells = o.layRep_maunoidung;
    rows->note = o.Rep_GhiChu;
    rows->noteWidth = m_noteWidth;
    std::vector<bool> names;  // per grid column: a name column, split into family part and given name
    for (int c = 0; c < int(columns.size()); ++c) {
        const GridSnapshot::Column &column = columns[size_t(c)];
        ListRows::Column printedColumn;
        printedColumn.name = QStringLiteral("D%1").arg(c + 1);
        printedColumn.visible = column.visible;
        printedColumn.width = column.visible ? m_colWidth[size_t(c)] : 0;
        printedColumn.fontScale = m_colFontScale[size_t(c)];
        const QString key = column.key.toUpper();
        printedColumn.align = valueAlignment(column.valueAlign);
        if (key.contains(QLatin1String("STT")) || key.contains(QLatin1String("TT"))
            || key.contains(QLatin1String("~1")))
            printedColumn.align = HAlign::Center;
        names.push_back(key == QLatin1String("HOTEN"));
        rows->columns.push_back(std::move(printedColumn));
    }
    rows->begin(size_t(printed));
    const std::vector<int> &shown = rows->shownColumns();

    QHash<QString, double> givenWidths; // given names repeat down a list: each is measured once per font
    for (int p = 0; p < printed; ++p) {
        const int g = m_printedRows[size_t(p)];
        const bool totalRow = m_coSum && p == printed - 1;
        ListRows::Row row;
        row.texts.reserve(shown.size());
        row.styles.reserve(shown.size());
        for (int j = 0; j < int(shown.size()); ++j) {
            const int c = shown[size_t(j)];
            const ListRows::Style style {m_cells->font(g, c), m_cells->backColor(g, c), m_cells->extraIcon(g, c)};
            row.styles.push_back(rows->styleIndex(style));
            QString text = printedText(p, c);
            // A cell that opens a merge is a heading across columns, not a name.
            if (names[size_t(c)] && !totalRow && style.extraIcon <= 1000) {
                QString givenName;
                text = core::TachHoTen(text, givenName, m_context.splitNames);
                if (!givenName.isEmpty()) {
                    // The font the cell prints in (a name is not printed smaller, and this is no total row).
                    ReportFont font = style.font;
                    if (m_colFontScale[size_t(c)] < 1)
                        font.size = std::floor(font.size * m_colFontScale[size_t(c)] * 4) / 4;
                    const double w = m_colWidth[size_t(c)];
                    ListRows::GivenName given;
                    given.shown = j;
                    given.text = givenName;
                    given.width = givenNameWidth(givenName, font, givenWidths);
                    // The family part ends where the given name's box starts, unless that leaves it less than
                    // its longest word (then at least half the cell).
                    double familyWord = 0;
                    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                        familyWord = std::max(familyWord, m_measurer.textWidth(word, font));
                    given.insetRight = std::min(given.width, std::max(w / 2, w - familyWord - 2 * kTextPadding));
                    row.givenNames.push_back(std::move(given));
                }
            }
            row.texts.push_back(std::move(text));
        }
        rows->add(std::move(row));
    }
    rows->forceFamily(QStringLiteral("Times New Roman"));
    m_def.rowSource = std::move(rows);
}

} // namespace report
