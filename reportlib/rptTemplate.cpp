/*
 * Builds a report definition from the top down: each heading call adds boxes to the report header
 * at m_y and moves m_y below them by their measured height. Paper, margins and fonts come from the
 * layout options, so set_maBaocao() has to run before the headings that depend on them. finish()
 * then turns the grid into detail rows, adds the closing parts, evens out the fonts and moves the
 * definition out, so one object serves one report.
 */
#include "reportlib/rptTemplate.h"

#include <algorithm>

#include <QFile>
#include <QImageReader>
#include <QStringList>

#include "grid/fontspec.h"
#include "reportlib/engine/textmeasurer.h"

namespace report {

namespace {

const QString kTimes = QStringLiteral("Times New Roman");

ReportFont toReportFont(const grid::FontSpec &f)
{
    return ReportFont {f.name, f.size, f.bold, f.italic, f.underline};
}

grid::FontSpec toFontSpec(const ReportFont &f)
{
    return grid::FontSpec {f.family, f.size, f.bold, f.italic, f.underline};
}

HAlign alignByPos(int pos)
{
    return pos == 1 ? HAlign::Right : pos == 2 ? HAlign::Center : HAlign::Left;
}

// VB's Split: an empty text has no parts.
QStringList splitLines(const QString &text)
{
    // Qt's split() gives one empty part for an empty text, which would add an empty box to the
    // header.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('|'));
}

} // namespace

// The measurer is held by reference and must outlive the template.
rptTemplate::rptTemplate(TemplateContext context, const TextMeasurer &measurer)
    : m_context(std::move(context))
    , m_measurer(measurer)
{
    m_def.documentName = QStringLiteral("rptTemplate");
    m_def.pageHeader.height = 252;
    m_def.columnHeader.height = 270;
    m_def.pageFooter.height = 360;
    m_pw = m_def.page.printWidth();
}

void rptTemplate::set_maBaocao(const QString &path)
{
    m_options = grid::LoadLayoutFile(path);
    // Each signer has its own bit, so any combination fits one number: the first and the last give
    // 1 + 8 = 9.
    m_signers = (m_options.Rep_NguoiLap ? 1 : 0) | (m_options.Rep_TruongPhong ? 2 : 0)
        | (m_options.Rep_TruongKhoa ? 4 : 0) | (m_options.Rep_Giamdoc ? 8 : 0);
    applyPaperCode(m_def.page, m_options.Giay_loai);
    m_def.page.margins = QMarginsF(m_options.Giay_Trai * kTwipsPerMm, m_options.Giay_Tren * kTwipsPerMm,
                                   m_options.Giay_Phai * kTwipsPerMm, m_options.Giay_Duoi * kTwipsPerMm);
    // The width is read again once paper and margins are set, because headings without a width of
    // their own use m_pw.
    m_pw = m_def.page.printWidth();
}

double rptTemplate::textBoxHeight(const QString &text, const ReportFont &font, double width) const
{
    // Padding is added above and below, so a text 240 twips high gets a box of 300. The full box
    // width is passed on, as QtTextMeasurer takes off the side padding itself.
    return m_measurer.textHeight(text, font, width, true) + 2 * kTextPadding;
}

ReportFont rptTemplate::fontByIndex(int fontIndex, bool multi) const
{
    ReportFont font;
    switch (fontIndex) {
    case 0:
        return toReportFont(m_options.Font_tenBC);
    case 1:
        return toReportFont(m_options.Font_Tieude);
    case 2:
        font = toReportFont(m_options.Font_Tieude);
        font.bold = false;
        return font;
    case 3:
        return toReportFont(m_options.Font_CuoiBC);
    case 4:
        font = toReportFont(m_options.Font_Tieude);
        font.underline = true;
        // A single heading is forced bold here; for a multi-line one the weight of the heading
        // font in the options stays.
        if (!multi)
            font.bold = true;
        return font;
    case 5:
        return ReportFont {kTimes, 11, true, false, false};
    case 6:
        return ReportFont {kTimes, 11, false, false, false};
    default:
        // An index outside 0 to 6 gives the default ReportFont.
        return font;
    }
}

void rptTemplate::addLetterhead()
{
    const QString &parent = m_context.parentName;
    const QString &unit = m_context.unitName;
    // The width is estimated from the longer name: 30 characters at a spacing of 120 give 3600
    // twips.
    const double w = double(std::max(parent.size(), unit.size())) * m_context.letterSpacing;
    // Without a parent body the unit's name moves up to the first line and the address takes the
    // second.
    AddTieude(parent.isEmpty() ? unit : parent.toUpper(), 6, 2, w, -1, 0);
    AddTieude(parent.isEmpty() ? m_context.addressLine : unit.toUpper(), 5, 2, w, 120, 0);
    // The 120 twips of space added after the second line are taken off again, which leaves the
    // bottom of its box.
    m_letterheadBottom = m_y - 120;
    m_letterheadWidth = w;
    // Header items below this index were added no later than the letterhead.
    m_letterheadEnd = m_def.reportHeader.items.size();
}

void rptTemplate::AddTieude(const QString &caption, int fontIndex, int pos, double width, double extra, double left)
{
    ReportItem field;
    field.kind = ItemKind::Field;
    field.name = QStringLiteral("Tieude");
    field.text = caption;
    field.font = fontByIndex(fontIndex, false);
    field.align = alignByPos(pos);
    // -1 means "not given" for three arguments: the full print width, no extra space and left
    // position 0.
    const double w = width == -1 ? m_pw : width;
    const double h = textBoxHeight(caption, field.font, w);
    // The box starts 200 twips left of the position asked for, so left 0 gives x = -200;
    // AddTieudeMulti() makes no such shift.
    field.rect = QRectF((left == -1 ? 0 : left) - 200, m_y, w, h);
    m_def.reportHeader.add(field);
    m_y += h + (extra == -1 ? 0 : extra);
    m_def.reportHeader.height = m_y;
}

void rptTemplate::AddTieudeMulti(const QString &caption, int fontIndex, int pos, double width, double extra,
                                 double left)
{
    for (const QString &line : splitLines(caption)) {
        ReportItem field;
        field.kind = ItemKind::Field;
        field.name = QStringLiteral("Tieude");
        grid::FontSpec font = toFontSpec(fontByIndex(fontIndex, true));
        field.text = line;
        // The call works on the line's text and font, so the height is measured after it, from
        // what the two then hold.
        grid::SetFormattedText(line, field.text, font);
        field.font = toReportFont(font);
        field.align = alignByPos(pos);
        const double w = width == -1 ? m_pw : width;
        const double h = textBoxHeight(field.text, field.font, w);
        field.rect = QRectF(left == -1 ? 0 : left, m_y, w, h);
        m_def.reportHeader.add(field);
        m_y += h + (extra == -1 ? 0 : extra);
    }
    m_def.reportHeader.height = m_y;
}

void rptTemplate::PrintTenBaocao(const QString &title)
{
    // An empty title falls back to the report name in the layout options; each part between bars
    // becomes a centred line.
    for (const QString &line : splitLines(title.isEmpty() ? m_options.Rep_tenBC : title)) {
        ReportItem field;
        field.kind = ItemKind::Field;
        field.name = QStringLiteral("TenBC");
        grid::FontSpec font = m_options.Font_tenBC;
        field.text = line;
        grid::SetFormattedText(line, field.text, font);
        field.font = toReportFont(font);
        field.align = HAlign::Center;
        const double h = textBoxHeight(field.text, field.font, m_pw);
        field.rect = QRectF(0, m_y, m_pw, h);
        m_def.reportHeader.add(field);
        m_y += h + 100;
    }
    // The 400 twips go into the height but not into m_y, so a heading added later starts right
    // after the title and sets the height anew.
    m_def.reportHeader.height = m_y + 400;
}

ReportFont rptTemplate::cachedCellFont() const
{
    // The font of the second column of the third printed row stands for the list's body font.
    if (m_printedRows.size() >= 3 && m_grid.columns.size() >= 2)
        return m_cells->font(m_printedRows[2], 1);
    return ReportFont {};
}

void rptTemplate::PrintHeader(const QString &texts, const QString &widths)
{
    if (widths.isEmpty())
        return;
    QList<double> w;
    const QStringList widthParts = widths.split(QLatin1Char('|'));
    // The part before the first bar is skipped: "|2000|3000" gives the two widths 2000 and 3000.
    for (int i = 1; i < widthParts.size(); ++i)
        w << widthParts.at(i).trimmed().toDouble();
    const qsizetype n = w.size();
    if (n == 0)
        return;
    const QStringList parts = texts.split(QLatin1Char('|'));
    const qsizetype last = parts.size() - 1;
    const ReportFont font = cachedCellFont();
    // The texts fill rows of n. "A|B|C|D|" with two widths has five parts, so last is 4: rows 0
    // and 1 pass, and the empty part after the final bar starts no third row. Empty texts print no
    // row.
    for (qsizetype r = 0; r * n <= last - 1; ++r) {
        m_y += 250;
        double x = 0;
        for (qsizetype i = 0; i < n; ++i) {
            ReportItem label;
            label.name = QStringLiteral("InfoH");
            const qsizetype index = r * n + i;
            // A last row with too few texts is filled up with empty labels.
            label.text = index < parts.size() ? parts.at(index) : QString();
            label.font = font;
            label.rect = QRectF(x, m_y + 270, w.at(i), textBoxHeight(label.text, font, w.at(i)));
            m_def.reportHeader.add(label);
            x += w.at(i);
        }
    }
    m_y += 250;
}

ReportDefinition rptTemplate::finish()
{
    // This comes first because it reads the grid's cells, which are let go right after.
    buildDetailRows();
    // The rows hold what they print; the grid's cells are no longer read.
    m_cells = nullptr;
    m_snapshotCells.reset();
    // The rows are freed after the reader that refers to them; the columns stay.
    m_grid.rows = {};
    applyNationalTitle();
    applyStatisticsPicture();
    if (m_noHeader) {
        for (ReportItem &item : m_def.reportFooter.items) {
            // Without a header the footer's labels are hidden, while items of other kinds still
            // print.
            if (item.kind == ItemKind::Label)
                item.visible = false;
        }
    }
    // The fonts are evened out last, so that items added by the steps above are covered too.
    applyFaces();
    return std::move(m_def);
}

void rptTemplate::applyStatisticsPicture()
{
    Section &footer = m_def.groupFooter;
    // The height is set before the checks, so the group footer keeps it even without a picture.
    footer.height = 1000;
    const QString &path = m_context.statisticsPicture;
    if (path.isEmpty() || !QFile::exists(path))
        return;
    QImageReader reader(path);
    const QImage image = reader.read();
    // The file is removed even when it could not be decoded, so a picture serves one report.
    QFile::remove(path);
    if (image.isNull())
        return;
    // Half the picture's size in hundredths of a millimetre, plus 300 twips.
    const auto himetric = [](int pixels, int dotsPerMeter) {
        // 3780 dots per metre, about 96 dpi, stand in for an unknown resolution. A picture 600
        // pixels high then measures about 15873, and its box is 15873 / 2 + 300, about 8236 twips
        // high.
        return double(pixels) / (dotsPerMeter > 0 ? dotsPerMeter : 3780) * 100000.0;
    };
    ReportItem picture;
    picture.kind = ItemKind::Picture;
    picture.name = QStringLiteral("imgTK");
    picture.image = image;
    picture.rect = QRectF(0, 100, m_pw, himetric(image.height(), image.dotsPerMeterY()) / 2 + 300);
    footer.add(picture);
}

void rptTemplate::applyFaces()
{
    const auto force = [](Section &section) {
        for (ReportItem &item : section.items) {
            // Legacy 8-bit fonts keep their family, because their texts are coded for those fonts'
            // own letters and would be unreadable in another. Elsewhere the family alone changes;
            // size and weight stay.
            if (item.name != QLatin1String("NTEXT") && legacyEncodingOf(item.font.family) == LegacyEncoding::None)
                item.font.family = kTimes;
        }
    };
    force(m_def.reportHeader);
    force(m_def.pageHeader);
    force(m_def.columnHeader);
    for (Section &row : m_def.detailRows)
        force(row);
    force(m_def.pageFooter);
    force(m_def.reportFooter);
}

} // namespace report
