#include "reportlib/engine/textmeasurer.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetricsF>

namespace report {

QFont qtFont(const ReportFont &font)
{
    // Printed forms name "Times New Roman"; where it is not installed the metric-compatible Liberation Serif
    // (with Vietnamese letters) stands in, whatever the system's own font aliases say.
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        return true;
    }();
    Q_UNUSED(substituted)
    QFont f(font.family);
    // A size from a stored layout may be anything: keep it a pixel size a font engine can draw.
    constexpr double kMaxPixels = 800 * kTwipsPerPoint;
    const double pixels = font.size * kTwipsPerPoint;
    f.setPixelSize(std::isnan(pixels) ? 1 : int(std::clamp(std::round(pixels), 1.0, kMaxPixels)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // Metrics must not depend on the screen's hinting: the same layout serves the preview, PDF and paper.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::ForceOutline);
    return f;
}

double QtTextMeasurer::textHeight(const QString &text, const ReportFont &font, double width, bool wordWrap) const
{
    const QFontMetricsF metrics(qtFont(font));
    if (text.isEmpty())
        return metrics.height();
    const int flags = wordWrap ? int(Qt::TextWordWrap) : 0;
    const QRectF box(0, 0, std::max(1.0, width - 2 * kTextPadding), 1e9);
    return metrics.boundingRect(box, flags, text).height();
}

double QtTextMeasurer::textWidth(const QString &text, const ReportFont &font) const
{
    const QFontMetricsF metrics(qtFont(font));
    double widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

double QtTextMeasurer::lineHeight(const ReportFont &font) const
{
    return QFontMetricsF(qtFont(font)).height();
}

void shrinkToFit(ReportItem &item, double smallest)
{
    if (item.text.isEmpty())
        return;
    static const QtTextMeasurer measurer;
    const double room = item.rect.width() - 2 * kTextPadding;
    while (item.font.size > smallest && measurer.textWidth(item.text, item.font) > room)
        item.font.size -= 0.5;
}

} // namespace report
