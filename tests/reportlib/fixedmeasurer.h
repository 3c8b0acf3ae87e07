#pragma once

#include <algorithm>
#include <cmath>

#include <QStringList>

#include "reportlib/engine/textmeasurer.h"

// Text measured by counting: every character is size × 10 twips wide, every line size × 25 twips high, so that
// positions in tests do not depend on the fonts installed.
class FixedMeasurer final : public report::TextMeasurer
{
public:
    double lineHeight(const report::ReportFont &font) const override { return font.size * 25; }

    double textWidth(const QString &text, const report::ReportFont &font) const override
    {
        qsizetype longest = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            longest = std::max(longest, line.size());
        return double(longest) * font.size * 10;
    }

    double textHeight(const QString &text, const report::ReportFont &font, double width, bool wordWrap) const override
    {
        const double room = std::max(1.0, width - 2 * report::kTextPadding);
        double lines = 0;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            const double w = double(line.size()) * font.size * 10;
            lines += wordWrap ? std::max(1.0, std::ceil(w / room)) : 1.0;
        }
        return lines * lineHeight(font);
    }
};
