#include "reportlib/engine/reportrenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QFontMetricsF>
#include <QHash>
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
    if (item.borders.left)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (item.borders.top)
        painter.drawLine(r.topLeft(), r.topRight());
    if (item.borders.right)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (item.borders.bottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

// A font of the page with what tells a one-line text that stays inside its cell: the advance of each character met
// (a text's width, kerning aside) and the line's ascent and descent, all in the page's twips.
struct TextFit
{
    explicit TextFit(const QFont &f)
        : font(f)
        , metrics(f)
    {
    }
    double advance(QChar c)
    {
        auto it = advances.constFind(c.unicode());
        if (it == advances.constEnd())
            it = advances.insert(c.unicode(), metrics.horizontalAdvance(c));
        return *it;
    }

    QFont font;
    QFontMetricsF metrics;
    QHash<char16_t, double> advances;
};

// Whether the text may reach outside its cell, so that only a clip keeps it in: a turned or multi-line text, one
// wider than the cell's room, or a line whose marks (Vietnamese letters stack two above a capital) may pass the
// cell's top or bottom. A text that surely stays inside is drawn without a clip: a clip per cell makes the PDF
// save and restore its graphics state for every cell.
bool mayOverflow(const ReportItem &item, TextFit &fit)
{
    if (item.rotation == 90)
        return true;
    const QRectF r = item.rect;
    const QRectF room = r.adjusted(kTextPadding, kTextPadding, -kTextPadding - item.insetRight, -kTextPadding);
    double width = 0;
    for (QChar c : item.text) {
        if (c.unicode() < 0x20 || c.isSurrogate())
            return true;
        width += fit.advance(c);
    }
    // Kerning and the last glyph's overhang stay inside the padding.
    if (width > room.width())
        return true;
    const double line = fit.metrics.ascent() + fit.metrics.descent();
    double top = room.top();
    if (item.valign == VAlign::Middle)
        top = room.top() + (room.height() - line) / 2;
    else if (item.valign == VAlign::Bottom)
        top = room.bottom() - line;
    const double size = fit.font.pixelSize();
    return top - 0.4 * size < r.top() - 1 || top + line + 0.1 * size > r.bottom() + 1;
}

void paintText(QPainter &painter, const ReportItem &item, TextFit &fit)
{
    if (item.text.isEmpty())
        return;
    const QRectF r = item.rect;
    if (!mayOverflow(item, fit)) {
        painter.setFont(fit.font);
        painter.setPen(item.foreColor);
        painter.drawText(r.adjusted(kTextPadding, kTextPadding, -kTextPadding - item.insetRight, -kTextPadding),
                         textFlags(item), item.text);
        return;
    }
    painter.save();
    painter.setClipRect(r.adjusted(-1, -1, 1, 1));
    painter.setFont(fit.font);
    painter.setPen(item.foreColor);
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

void paintPage(QPainter &painter, const LayoutPage &page, double unitsPerTwip)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(unitsPerTwip, unitsPerTwip);
    // Cells down a list share their font: it is made once for a run of them.
    const ReportFont *made = nullptr;
    std::optional<TextFit> fit;
    const auto fontOf = [&made, &fit](const ReportFont &wanted) -> TextFit & {
        if (!made || !(*made == wanted)) {
            fit.emplace(qtFont(wanted));
            made = &wanted;
        }
        return *fit;
    };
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
            break;
        case ItemKind::Label:
        case ItemKind::Field:
            if (item.backColor.isValid())
                painter.fillRect(item.rect, item.backColor);
            paintText(painter, item, fontOf(item.font));
            paintBorders(painter, item);
            break;
        }
    }
    painter.restore();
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
