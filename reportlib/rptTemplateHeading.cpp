// The fixed furniture of the report header (national title, motto, underlines, date line, logo) and the rule that
// keeps it clear of the flowing heading lines: the letterhead stays at the top left; the national title block
// keeps its place unless it would print over the letterhead, then it moves right when the paper leaves room, else
// below; the logo moves below whatever it would cover; the lines that follow the letterhead (title, headings,
// information table) move down together below every fixed item they would cover.
#include "reportlib/rptTemplate.h"

#include <algorithm>
#include <optional>

#include <QImage>

#include "grid/fontspec.h"
#include "reportlib/engine/textmeasurer.h"

namespace report {

namespace {

const QString kTimes = QStringLiteral("Times New Roman");
constexpr double kNationalWidth = 5000;
constexpr double kClearance = 60;  // twips left between heading items moved apart

// The area an item prints on, or nothing for an item that prints nothing (hidden, empty text without borders or
// back colour, picture without image, line of no length). Lines count with their thickness.
std::optional<QRectF> inkOf(const ReportItem &item)
{
    if (!item.visible)
        return std::nullopt;
    switch (item.kind) {
    case ItemKind::Line: {
        const QRectF r = QRectF(item.rect.topLeft(), item.rect.bottomRight()).normalized();
        if (r.width() <= 0 && r.height() <= 0)
            return std::nullopt;
        const double half = std::max(1.0, item.lineWidth) / 2;
        return r.adjusted(-half, -half, half, half);
    }
    case ItemKind::Picture:
        if (item.image.isNull())
            return std::nullopt;
        break;
    case ItemKind::Label:
    case ItemKind::Field:
        if (item.text.isEmpty() && !item.borders.any() && !item.backColor.isValid())
            return std::nullopt;
        break;
    case ItemKind::Barcode:
        if (item.text.isEmpty())
            return std::nullopt;
        break;
    case ItemKind::Box:
        break;
    }
    if (item.rect.width() <= 0 || item.rect.height() <= 0)
        return std::nullopt;
    return item.rect;
}

bool overlaps(const QRectF &a, const QRectF &b)
{
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

std::vector<QRectF> inksOf(const std::vector<ReportItem> &items, size_t from, size_t to)
{
    std::vector<QRectF> out;
    for (size_t i = from; i < std::min(to, items.size()); ++i) {
        if (const auto ink = inkOf(items[i]))
            out.push_back(*ink);
    }
    return out;
}

bool anyOverlap(const std::vector<QRectF> &group, const std::vector<QRectF> &obstacles, double dx = 0)
{
    for (const QRectF &g : group) {
        for (const QRectF &o : obstacles) {
            if (overlaps(g.translated(dx, 0), o))
                return true;
        }
    }
    return false;
}

// How far the group must move down so that none of its items overlaps an obstacle. Each step puts one item below
// the obstacle it meets; the distance only grows, so every pair is settled once.
double clearanceBelow(const std::vector<QRectF> &group, const std::vector<QRectF> &obstacles)
{
    double dy = 0;
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRectF &g : group) {
            for (const QRectF &o : obstacles) {
                if (overlaps(g.translated(0, dy), o)) {
                    dy = o.bottom() + kClearance - g.top();
                    moved = true;
                }
            }
        }
    }
    return dy;
}

void moveItems(std::vector<ReportItem> &items, size_t from, size_t to, double dx, double dy)
{
    for (size_t i = from; i < std::min(to, items.size()); ++i)
        items[i].rect.translate(dx, dy);
}

} // namespace

void rptTemplate::fitLetterheadToPaper()
{
    // Lines wider than the paper's print width (the print width may have shrunk to a narrow table) wrap within it.
    auto &items = m_def.reportHeader.items;
    const double room = m_pw + 200;
    if (m_letterheadEnd == 0 || m_letterheadWidth <= room)
        return;
    double y = 0;
    for (size_t i = 0; i < m_letterheadEnd; ++i) {
        ReportItem &line = items[i];
        line.rect = QRectF(line.rect.left(), y, room, textBoxHeight(line.text, line.font, room));
        y = line.rect.bottom();
    }
    m_letterheadWidth = room;
    m_letterheadBottom = y;
}

void rptTemplate::applyNationalTitle()
{
    fitLetterheadToPaper();
    Section &header = m_def.reportHeader;
    const size_t fixedStart = header.items.size();
    const QString &code = m_options.Giay_loai;
    double left = 2477;
    if (code == QLatin1String("90"))
        left = m_pw - 5000;
    else if (code == QLatin1String("91") || code == QLatin1String("80"))
        left = m_pw - 6000;
    else if (code == QLatin1String("81"))
        left = m_pw - 6500;
    // On paper narrower than the block the block takes the print width; it never starts outside it.
    const double width = std::max(0.0, std::min(kNationalWidth, m_pw));
    left = std::clamp(left, 0.0, std::max(0.0, m_pw - width));
    const bool show = !m_noHeader;

    ReportItem title;
    title.name = QStringLiteral("Label8");
    title.text = QStringLiteral("CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM");
    title.font = ReportFont {kTimes, 11, true, false, false};
    title.align = HAlign::Center;
    title.rect = QRectF(left, 0, width, std::max(288.0, textBoxHeight(title.text, title.font, width)));
    title.visible = show;
    header.add(title);

    ReportItem motto = title;
    motto.name = QStringLiteral("Label9");
    motto.text = QStringLiteral("Độc lập - Tự do - Hạnh phúc");
    motto.font = ReportFont {kTimes, 12, true, false, false};
    motto.rect = QRectF(left, std::max(346.0, title.rect.bottom()), width,
                        std::max(288.0, textBoxHeight(motto.text, motto.font, width)));
    header.add(motto);

    // The underlines of the design were rows of underscores; here they are lines of the same length.
    const ReportFont underscoreFont {kTimes, 11, false, false, false};
    ReportItem mottoLine;
    mottoLine.kind = ItemKind::Line;
    mottoLine.name = QStringLiteral("Gach2");
    const double mottoLength =
        std::min(width, m_measurer.textWidth(QString(24, QLatin1Char('_')), underscoreFont));
    const double mottoText = m_measurer.textHeight(motto.text, motto.font, width, true);
    const double mottoY = motto.rect.center().y() + mottoText / 2 + 50;
    mottoLine.rect = QRectF(QPointF(left + (width - mottoLength) / 2, mottoY),
                            QPointF(left + (width + mottoLength) / 2, mottoY));
    mottoLine.visible = show;
    header.add(mottoLine);

    ReportItem date;
    date.name = QStringLiteral("Label6");
    date.text = m_context.dateLine;
    const grid::FontSpec &closing = m_options.Font_CuoiBC;
    date.font = ReportFont {closing.name, closing.size, closing.bold, closing.italic, closing.underline};
    date.align = HAlign::Center;
    date.rect = QRectF(left, std::max(765.0, mottoY + kClearance), width, 360);
    date.canGrow = true;
    date.visible = m_showDate;
    // Grown here already, so that the rule below sees the height it prints with.
    if (!date.text.isEmpty())
        date.rect.setHeight(std::max(360.0, textBoxHeight(date.text, date.font, width)));
    header.add(date);

    const double longest = double(std::max(m_context.parentName.size(), m_context.unitName.size()));
    const double unitWidth = m_context.letterSpacingHeader * longest - 400;
    ReportItem unitLine = mottoLine;
    unitLine.name = QStringLiteral("gach");
    const double unitLength = std::min(unitWidth, m_measurer.textWidth(QString(17, QLatin1Char('_')), underscoreFont));
    const double unitY = m_letterheadBottom >= 0 ? m_letterheadBottom + 20 : 335;
    // Centred under the letterhead lines (which start 200 twips left of the band).
    const double unitCentre = m_letterheadWidth > 0 ? m_letterheadWidth / 2 - 200 : unitWidth / 2;
    unitLine.rect = QRectF(QPointF(unitCentre - unitLength / 2, unitY), QPointF(unitCentre + unitLength / 2, unitY));
    // No letterhead names, no underline: a short stroke under nothing would print as a stray dash.
    unitLine.visible = show && unitLength > 0;
    header.add(unitLine);

    ReportItem logo;
    logo.kind = ItemKind::Picture;
    logo.name = QStringLiteral("Image1");
    // As wide as the unit underline, within the print width; the design's own width when there are no names.
    logo.rect = QRectF(0, 585, std::min(unitWidth > 0 ? unitWidth : 1080, m_pw), 1485);
    if (!m_context.logoPath.isEmpty())
        logo.image = QImage(m_context.logoPath);
    logo.visible = show && m_context.printLogo;
    header.add(logo);

    settleHeading(fixedStart);
}

void rptTemplate::settleHeading(size_t fixedStart)
{
    auto &items = m_def.reportHeader.items;
    // Added by applyNationalTitle in this order: title, motto, its underline, date line, unit underline, logo.
    const size_t nationalEnd = fixedStart + 4;
    const size_t unitLine = nationalEnd;
    const size_t logo = nationalEnd + 1;

    // The letterhead with its underline: fixed at the top left.
    std::vector<QRectF> placed = inksOf(items, 0, m_letterheadEnd);
    const std::vector<QRectF> underline = inksOf(items, unitLine, unitLine + 1);
    placed.insert(placed.end(), underline.begin(), underline.end());

    // The national title block: right of the letterhead when the paper leaves room, else below it.
    std::vector<QRectF> national = inksOf(items, fixedStart, nationalEnd);
    if (anyOverlap(national, placed)) {
        double letterheadRight = 0;
        for (const QRectF &r : placed)
            letterheadRight = std::max(letterheadRight, r.right());
        const double blockLeft = items[fixedStart].rect.left();
        const double dx = letterheadRight + kClearance - blockLeft;
        if (dx > 0 && blockLeft + dx + items[fixedStart].rect.width() <= m_pw && !anyOverlap(national, placed, dx)) {
            moveItems(items, fixedStart, nationalEnd, dx, 0);
        } else {
            moveItems(items, fixedStart, nationalEnd, 0, clearanceBelow(national, placed));
        }
        national = inksOf(items, fixedStart, nationalEnd);
    }
    placed.insert(placed.end(), national.begin(), national.end());

    // The logo under whatever it would cover.
    const std::vector<QRectF> logoInk = inksOf(items, logo, logo + 1);
    if (!logoInk.empty()) {
        moveItems(items, logo, logo + 1, 0, clearanceBelow(logoInk, placed));
        const std::vector<QRectF> moved = inksOf(items, logo, logo + 1);
        placed.insert(placed.end(), moved.begin(), moved.end());
    }

    // The flowing lines after the letterhead move down as one, keeping their own spacing.
    const double dy = clearanceBelow(inksOf(items, m_letterheadEnd, fixedStart), placed);
    if (dy > 0) {
        moveItems(items, m_letterheadEnd, fixedStart, 0, dy);
        m_def.reportHeader.height += dy;
    }
}

} // namespace report
