#include "reportlib/engine/reportrenderer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QFontMetricsF>
#include <QHash>
#include <QLineF>
#include <QPainter>

#include "reportlib/engine/barcode.h"
#include "reportlib/engine/textmeasurer.h"

namespace report {

namespace {

int textFlags(const ReportItem &item)
{
    int flags = 0;
    switch (item.align) {
    case HAlign::Left: flags |= Qt::AlignLeft; break;
    case HAlign::Center: flags |= Qt::AlignHCenter; break;
    case HAlign::Right: flags |= Qt::AlignRight; break;
    }
    switch (item.valign) {
    case VAlign::Top: flags |= Qt::AlignTop; break;
    case VAlign::Middle: flags |= Qt::AlignVCenter; break;
    case VAlign::Bottom: flags |= Qt::AlignBottom; break;
    }
    if (item.wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

QPen linePen(const ReportItem &item)
{
    QPen pen(item.foreColor);
    pen.setWidthF(std::max(1.0, item.lineWidth));
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

void paintBorders(QPainter &painter, const ReportItem &item)
{
    if (!item.borders.any())
        return;
    painter.setPen(linePen(item));
    const QRectF r = item.rect;
    QLineF lines[4];
    int count = 0;
    if (item.borders.left)
        lines[count++] = QLineF(r.topLeft(), r.bottomLeft());
    if (item.borders.top)
        lines[count++] = QLineF(r.topLeft(), r.topRight());
    if (item.borders.right)
        lines[count++] = QLineF(r.topRight(), r.bottomRight());
    if (item.borders.bottom)
        lines[count++] = QLineF(r.bottomLeft(), r.bottomRight());
    painter.drawLines(lines, count);
}

// A font of the page with what tells whether a one-line text stays inside its cell: per character met, its advance
// (a text's width, kerning aside) and how far its ink reaches above and below the baseline and past its advance,
// all in the page's twips.
struct TextFit
{
    explicit TextFit(const QFont &f)
        : font(f)
        , metrics(f)
    {
    }
    struct Glyph
    {
        double advance = 0;
        double above = 0;     // ink above the baseline
        double below = 0;     // ink below the baseline
        double overhang = 0;  // ink left of the pen's start or right of the advance, the larger
        bool inFont = false;  // drawn from this font, not from a fallback font
    };
    const Glyph &glyph(QChar c)
    {
        auto it = glyphs.constFind(c.unicode());
        if (it == glyphs.constEnd()) {
            Glyph g;
            g.inFont = metrics.inFont(c);
            g.advance = metrics.horizontalAdvance(c);
            const QRectF ink = metrics.boundingRect(c);
            if (!ink.isEmpty()) {
                g.above = -ink.top();
                g.below = ink.bottom();
                g.overhang = std::max(-ink.left(), ink.right() - g.advance);
            }
            it = glyphs.insert(c.unicode(), g);
        }
        return *it;
    }

    QFont font;
    QFontMetricsF metrics;
    QHash<char16_t, Glyph> glyphs;
};

// Whether the text may reach outside its cell, so that only a clip keeps it in: a turned, multi-line or underlined
// text, one wider than the cell's room, a character drawn from another font or a combining mark, or a line whose
// ink (Vietnamese letters stack two marks above a capital) comes near the cell's top or bottom. A text that surely
// stays inside is drawn without a clip: a clip per cell makes the PDF save and restore its graphics state for
// every cell.
bool mayOverflow(const ReportItem &item, TextFit &fit)
{
    if (item.rotation == 90 || fit.font.underline() || fit.font.strikeOut())
        return true;
    const QRectF r = item.rect;
    const QRectF room = r.adjusted(kTextPadding, kTextPadding, -kTextPadding - item.insetRight, -kTextPadding);
    double width = 0;
    double above = 0;
    double below = 0;
    double overhang = 0;
    for (QChar c : item.text) {
        if (c.unicode() < 0x20 || c.isSurrogate() || c.isMark())
            return true;
        const TextFit::Glyph &g = fit.glyph(c);
        if (!g.inFont)
            return true;
        width += g.advance;
        above = std::max(above, g.above);
        below = std::max(below, g.below);
        overhang = std::max(overhang, g.overhang);
    }
    // Kerning stays inside the padding; the first and last glyphs' overhang must too.
    constexpr double kSlack = 2;
    if (width > room.width() || overhang > kTextPadding - kSlack)
        return true;
    const double line = fit.metrics.ascent() + fit.metrics.descent();
    double top = room.top();
    if (item.valign == VAlign::Middle)
        top = room.top() + (room.height() - line) / 2;
    else if (item.valign == VAlign::Bottom)
        top = room.bottom() - line;
    // Where the line's baseline lands may differ from this by the font's leading and a rounding.
    const double baseline = top + fit.metrics.ascent();
    const double drift = std::abs(fit.metrics.leading()) + 1 + kSlack;
    return baseline - drift - above < r.top() || baseline + drift + below > r.bottom();
}

// The painter's font, set only when it changes: setting a font makes the painter resolve it again.
class FontInUse
{
public:
    explicit FontInUse(QPainter &painter)
        : m_painter(painter)
    {
    }
    void use(const TextFit &fit)
    {
        if (!m_font || !(*m_font == fit.font)) {
            m_painter.setFont(fit.font);
            m_font = fit.font;
        }
    }
    // The painter's font was changed behind this.
    void forget() { m_font.reset(); }

private:
    QPainter &m_painter;
    std::optional<QFont> m_font;
};

// A cell's text and borders share one pen (a text takes only its colour), so that a run of cells alike changes
// nothing in the painter between them.
void paintText(QPainter &painter, const ReportItem &item, TextFit &fit, FontInUse &fonts)
{
    if (item.text.isEmpty())
        return;
    const QRectF r = item.rect;
    fonts.use(fit);
    painter.setPen(linePen(item));
    if (!mayOverflow(item, fit)) {
        painter.drawText(r.adjusted(kTextPadding, kTextPadding, -kTextPadding - item.insetRight, -kTextPadding),
                         textFlags(item), item.text);
        return;
    }
    painter.save();
    painter.setClipRect(r.adjusted(-1, -1, 1, 1));
    if (item.rotation == 90) {
        painter.translate(r.left(), r.bottom());
        painter.rotate(-90);
        const QRectF turned(kTextPadding, kTextPadding, r.height() - 2 * kTextPadding, r.width() - 2 * kTextPadding);
        painter.drawText(turned, textFlags(item), item.text);
    } else {
        painter.drawText(r.adjusted(kTextPadding, kTextPadding, -kTextPadding - item.insetRight, -kTextPadding),
                         textFlags(item), item.text);
    }
    painter.restore();
}

void paintPicture(QPainter &painter, const ReportItem &item)
{
    if (item.image.isNull() || item.rect.isEmpty())
        return;
    const QSizeF fitted = QSizeF(item.image.size()).scaled(item.rect.size(), Qt::KeepAspectRatio);
    const QRectF target(item.rect.left() + (item.rect.width() - fitted.width()) / 2,
                        item.rect.top() + (item.rect.height() - fitted.height()) / 2, fitted.width(), fitted.height());
    painter.drawImage(target, item.image);
}

} // namespace

// The fonts met so far, each with what its texts measure: made once for all the pages a painter paints.
struct PagePainter::Fonts
{
    std::vector<std::pair<ReportFont, std::unique_ptr<TextFit>>> held;
    size_t last = 0;

    TextFit &of(const ReportFont &wanted)
    {
        if (last < held.size() && held[last].first == wanted)
            return *held[last].second;
        for (size_t i = 0; i < held.size(); ++i) {
            if (held[i].first == wanted) {
                last = i;
                return *held[i].second;
            }
        }
        // A report holds a few fonts; a page of many more starts over rather than keep them all.
        constexpr size_t kHeld = 32;
        if (held.size() >= kHeld)
            held.clear();
        held.emplace_back(wanted, std::make_unique<TextFit>(qtFont(wanted)));
        last = held.size() - 1;
        return *held.back().second;
    }
};

PagePainter::PagePainter()
    : m_fonts(std::make_unique<Fonts>())
{
}

PagePainter::~PagePainter() = default;

void PagePainter::paint(QPainter &painter, const LayoutPage &page, double unitsPerTwip)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(unitsPerTwip, unitsPerTwip);
    FontInUse fonts(painter);
    for (const PlacedItem &placed : page.items) {
        const ReportItem &item = placed.item;
        if (!item.visible)
            continue;
        switch (item.kind) {
        case ItemKind::Line:
            painter.setPen(linePen(item));
            painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
            break;
        case ItemKind::Box:
            if (item.backColor.isValid())
                painter.fillRect(item.rect, item.backColor);
            painter.setPen(linePen(item));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(item.rect);
            break;
        case ItemKind::Picture:
            if (item.backColor.isValid())
                painter.fillRect(item.rect, item.backColor);
            paintPicture(painter, item);
            paintBorders(painter, item);
            break;
        case ItemKind::Barcode:
            paintBarcode(painter, item.rect, item.text, item.foreColor, item.symbology);
            fonts.forget();
            break;
        case ItemKind::Label:
        case ItemKind::Field:
            if (item.backColor.isValid())
                painter.fillRect(item.rect, item.backColor);
            if (!item.text.isEmpty())
                paintText(painter, item, m_fonts->of(item.font), fonts);
            paintBorders(painter, item);
            break;
        }
    }
    painter.restore();
}

void paintPage(QPainter &painter, const LayoutPage &page, double unitsPerTwip)
{
    PagePainter().paint(painter, page, unitsPerTwip);
}

QPageLayout pageLayoutOf(const PageSetup &page)
{
    const QSizeF size = page.paperSize;
    const bool landscape = size.width() > size.height();
    QPageSize pageSize;
    if (page.paperCode == QLatin1String("90") || page.paperCode == QLatin1String("91"))
        pageSize = QPageSize(QPageSize::A4);
    if (page.paperCode == QLatin1String("80") || page.paperCode == QLatin1String("81"))
        pageSize = QPageSize(QPageSize::A3);
    const QSizeF portraitPoints(std::min(size.width(), size.height()) / kTwipsPerPoint,
                                std::max(size.width(), size.height()) / kTwipsPerPoint);
    const QSizeF standard = pageSize.isValid() ? pageSize.size(QPageSize::Point) : QSizeF();
    const bool sameSize = std::abs(standard.width() - portraitPoints.width()) < 1
        && std::abs(standard.height() - portraitPoints.height()) < 1;
    // A custom width (a table narrower or wider than the paper) keeps its own size.
    if (!sameSize)
        pageSize = QPageSize(portraitPoints, QPageSize::Point, QString(), QPageSize::ExactMatch);
    return QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

QImage renderPageImage(const ReportPages &pages, int pageIndex, double dpi)
{
    if (pageIndex < 0 || pageIndex >= pages.pageCount())
        return {};
    const double scale = dpi / kTwipsPerInch;
    const double width = std::round(pages.page.paperSize.width() * scale);
    const double height = std::round(pages.page.paperSize.height() * scale);
    // An image side beyond what QImage takes (or a non-number) gives no image.
    constexpr double kMaxSide = 32767;
    if (!(width >= 1 && width <= kMaxSide && height >= 1 && height <= kMaxSide))
        return {};
    const QSize size(static_cast<int>(width), static_cast<int>(height));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    QPainter painter(&image);
    paintPage(painter, pages.pages[size_t(pageIndex)], scale);
    return image;
}

} // namespace report
