// Everything after the table: footer lines, the preformatted block, the footer table, the page number and the
// signature block.
#include "reportlib/rptTemplate.h"

#include <algorithm>

#include <QStringList>

#include "grid/fontspec.h"
#include "reportlib/engine/textmeasurer.h"

namespace report {

namespace {

// Builds what follows the table: closing lines or one preformatted block, a small footer table,
// the signature block and the page number. m_z is the running top of the report footer in twips:
// AddFooterMulti and the footer table place items at it and push it down, and the signature block
// hangs from where it ends. PrintFooter leaves m_z above the signatures, so AddFooterMulti calls
// belong before it; a later one would print over them and reset the section height. Items are laid
// out against m_pw as it stands at the call, and set_myGrid can change that width.
const ReportFont kSignerFont {QStringLiteral("Times New Roman"), 11, true, false, false};

} // namespace

void rptTemplate::AddFooterMulti(const QString &caption, int pos, const QString &block)
{
    Section &footer = m_def.reportFooter;
    const HAlign align = pos == 1 ? HAlign::Right : pos == 2 ? HAlign::Center : HAlign::Left;
    if (block.isEmpty()) {
        const QStringList lines = caption.isEmpty() ? QStringList() : caption.split(QLatin1Char('|'));
        for (const QString &line : lines) {
            ReportItem field;
            field.kind = ItemKind::Field;
            field.name = QStringLiteral("Cuoi");
            // Copied afresh for each line, so changes SetFormattedText makes to the font do not
            // carry over to the next line.
            grid::FontSpec font {m_options.Font_CuoiBC};
            field.text = line;
            grid::SetFormattedText(line, field.text, font);
            field.font = ReportFont {font.name, font.size, font.bold, font.italic, font.underline};
            field.align = align;
            const double h = textBoxHeight(field.text, field.font, m_pw);
            field.rect = QRectF(0, m_z, m_pw, h);
            footer.add(field);
            m_z += h;
        }
    } else {
        // The block keeps its own line breaks and spacing; what follows starts below it.
        ReportItem field;
        field.kind = ItemKind::Field;
        field.name = QStringLiteral("NTEXT");
        field.text = block;
        field.font = ReportFont {QStringLiteral("Courier New"), 10, false, true, false};
        field.align = align;
        field.valign = VAlign::Top;
        field.wordWrap = false;
        const double h = m_measurer.textHeight(block, field.font, m_pw, false) + 2 * kTextPadding;
        field.rect = QRectF(0, m_z, m_pw, h);
        footer.add(field);
        // A very low block still moves the running top by 100 twips, while its own box keeps the
        // measured height.
        m_z += std::max(100.0, h);
    }
    footer.height = m_z;
}

void rptTemplate::PrintFooter(bool /*mNhap*/, const QString &texts, const QString &widths, bool coSum)
{
    const grid::ReportLayoutOptions &o = m_options;
    Section &footer = m_def.reportFooter;
    // buildDetailRows reads this to treat the last printed grid row as the total row; the column
    // measuring reads it too.
    m_coSum = coSum;

    if (!texts.isEmpty() && !widths.isEmpty()) {
        QList<double> w;
        for (const QString &part : widths.split(QLatin1Char('|')))
            w << part.trimmed().toDouble() * kTwipsPerMm;
        const qsizetype n = w.size();
        const QStringList parts = texts.split(QLatin1Char('|'));
        const qsizetype last = parts.size() - 1;
        const ReportFont cellFont = cachedCellFont();
        // Cancels the step that opens the first row, so R rows advance m_z by exactly 300 * R, and
        // no rows leave it unchanged.
        m_z -= 300;
        // Six texts over three widths give last = 5 and rows at 0 and 3. A trailing bar makes last
        // = 6, and 6 <= 5 fails, so it opens no extra row.
        for (qsizetype r = 0; r * n <= last - 1; ++r) {
            m_z += 300;
            double x = 0;
            for (qsizetype i = 0; i < n; ++i) {
                ReportItem label;
                label.name = QStringLiteral("InfoF");
                const qsizetype index = r * n + i;
                // A short last row is filled up with empty labels.
                label.text = index < parts.size() ? parts.at(index) : QString();
                label.font = cellFont;
                // Sets off the closing row: with six texts and three widths the limit is 5 - 3 - 1
                // = 1, so the row at 0 stays regular and the row at 3 is bold.
                label.font.bold = r * n >= last - n - 1;
                label.rect = QRectF(x, m_z, w.at(i), textBoxHeight(label.text, label.font, w.at(i)));
                footer.add(label);
                x += w.at(i);
            }
        }
        m_z += 300;
    }

    ReportItem page;
    page.name = QStringLiteral("lPage");
    page.token = PageToken::PageNumber;
    page.align = HAlign::Center;
    page.rect = QRectF((m_pw - 7890) / 2, 0, 7890, 270);
    // The item is added even when page numbers are off; only its visibility changes.
    page.visible = o.Rep_InSoTrang;
    m_def.pageFooter.add(page);
    m_showDate = o.Rep_InngayThang;

    struct Signer
    {
        bool chosen;
        QString title;
        QString name;
        double cao;
        double caoT;
    };
    const Signer signers[4] = {
        {o.Rep_NguoiLap, o.Rep_NguoiLap1, o.Rep_NguoiLap2, o.Rep_NguoiLapCao, o.Rep_NguoiLapCaoT},
        {o.Rep_TruongPhong, o.Rep_TruongPhong1, o.Rep_TruongPhong2, o.Rep_TruongPhongCao, o.Rep_TruongPhongCaoT},
        {o.Rep_TruongKhoa, o.Rep_TruongKhoa1, o.Rep_TruongKhoa2, o.Rep_TruongKhoaCao, o.Rep_TruongKhoaCaoT},
        {o.Rep_Giamdoc, o.Rep_Giamdoc1, o.Rep_Giamdoc2, o.Rep_GiamdocCao, o.Rep_GiamdocCaoT},
    };
    double tallest = 0;
    int chosen = 0;
    for (const Signer &s : signers) {
        tallest = std::max(tallest, s.cao);
        chosen += s.chosen ? 1 : 0;
    }
    const double titleHeight = 270;
    // One chosen signer signs on the right half; several share the print width from the left.
    const double columnWidth = chosen == 1 ? m_pw / 2 : chosen > 0 ? m_pw / chosen : 0;
    // Starting at 1 puts a lone signer's left edge at m_pw / 2.
    int column = chosen == 1 ? 1 : 0;
    for (int k = 0; k < 4; ++k) {
        const Signer &s = signers[k];
        if (!s.chosen)
            continue;
        const double designTop = 270 + m_z;
        const double left = column * columnWidth;
        // Counts chosen signers only, so one left out leaves no gap, while the label names still
        // follow the fixed position k.
        ++column;
        ReportItem title;
        title.name = QStringLiteral("Label%1").arg(k + 1);
        title.text = s.title;
        title.font = kSignerFont;
        title.align = HAlign::Center;
        title.canGrow = true;
        // caoT raises the title alone; the name below is placed from designTop and does not move
        // with it.
        title.rect = QRectF(left, designTop - s.caoT * kTwipsPerMm, columnWidth, titleHeight);
        footer.add(title);

        // The copy keeps the title's font, centring, left edge and size; only name, text and top
        // differ.
        ReportItem name = title;
        name.name = QStringLiteral("Label%1").arg(12 + k);
        name.text = s.name;
        name.rect.moveTop(designTop + s.cao * kTwipsPerMm);
        footer.add(name);

        // Only the fourth signer gets the Rep_Kythay lines, directly under the title at 260 twips
        // each; without any, an empty 540-twip box is still added.
        if (k == 3) {
            ReportItem delegation = title;
            delegation.name = QStringLiteral("Label5");
            const QStringList lines = o.Rep_Kythay.isEmpty() ? QStringList() : o.Rep_Kythay.split(QLatin1Char('|'));
            delegation.text = lines.join(QLatin1Char('\n'));
            delegation.rect = QRectF(left, title.rect.top() + titleHeight, columnWidth,
                                     lines.isEmpty() ? 540.0 : 260.0 * double(lines.size()));
            delegation.valign = VAlign::Top;
            footer.add(delegation);
        }
    }
    // The lowest name can end at m_z + 270 + cao + 270, so this total leaves 30 twips below it.
    footer.height = m_z + titleHeight + tallest * kTwipsPerMm + 300;
}

} // namespace report
