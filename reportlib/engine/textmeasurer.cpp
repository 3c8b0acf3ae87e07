#include "reportlib/engine/textmeasurer.h"

#include <algorithm>
#include <cmath>

#include <utility>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QHash>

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

namespace {

// A text measured in a font, at a width for heights (-1 for widths).
struct MeasureKey
{
    QString text;
    ReportFont font;
    double width = -1;
    bool wordWrap = false;

    bool operator==(const MeasureKey &) const = default;
};

size_t qHash(const MeasureKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font.family, key.font.size, key.width,
                      int(key.wordWrap) | int(key.font.bold) << 1 | int(key.font.italic) << 2
                          | int(key.font.underline) << 3);
}

// Measures kept at most, so a list of unique texts does not keep them all.
constexpr qsizetype kKeptMeasures = 100000;
constexpr size_t kKeptFonts = 16;

} // namespace

struct QtTextMeasurer::Measured
{
    std::vector<std::pair<ReportFont, QFontMetricsF>> fonts;
    QHash<MeasureKey, double> sizes;

    const QFontMetricsF &metrics(const ReportFont &font)
    {
        for (const auto &[held, metrics] : fonts) {
            if (held == font)
                return metrics;
        }
        if (fonts.size() >= kKeptFonts)
            fonts.clear();
        fonts.emplace_back(font, QFontMetricsF(qtFont(font)));
        return fonts.back().second;
    }

    double remember(MeasureKey &&key, double size)
    {
        if (sizes.size() >= kKeptMeasures)
            sizes.clear();
        sizes.insert(std::move(key), size);
        return size;
    }
};

QtTextMeasurer::QtTextMeasurer()
    : m_measured(std::make_unique<Measured>())
{
}

QtTextMeasurer::~QtTextMeasurer() = default;

double QtTextMeasurer::textHeight(const QString &text, const ReportFont &font, double width, bool wordWrap) const
{
    const QFontMetricsF &metrics = m_measured->metrics(font);
    if (text.isEmpty())
        return metrics.height();
    MeasureKey key {text, font, width, wordWrap};
    if (const auto it = m_measured->sizes.constFind(key); it != m_measured->sizes.constEnd())
        return *it;
    const int flags = wordWrap ? int(Qt::TextWordWrap) : 0;
    const QRectF box(0, 0, std::max(1.0, width - 2 * kTextPadding), 1e9);
    return m_measured->remember(std::move(key), metrics.boundingRect(box, flags, text).height());
}

double QtTextMeasurer::textWidth(const QString &text, const ReportFont &font) const
{
    MeasureKey key {text, font};
    if (const auto it = m_measured->sizes.constFind(key); it != m_measured->sizes.constEnd())
        return *it;
    const QFontMetricsF &metrics = m_measured->metrics(font);
    double widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return m_measured->remember(std::move(key), widest);
}

double QtTextMeasurer::lineHeight(const ReportFont &font) const
{
    return m_measured->metrics(font).height();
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
