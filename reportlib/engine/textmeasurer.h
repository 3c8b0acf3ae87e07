#pragma once

#include <memory>

#include <QString>

#include "reportlib/engine/reportdefinition.h"
#include "tamivorpt_export.h"

class QFont;

namespace report {

// Measures text in twips. The layout asks it how tall a wrapped text is; report designs ask it for line heights.
class TAMIVORPT_EXPORT TextMeasurer
{
public:
    virtual ~TextMeasurer() = default;
    // Height of the text broken into lines at the given width (at its own line breaks only when !wordWrap).
    virtual double textHeight(const QString &text, const ReportFont &font, double width, bool wordWrap) const = 0;
    // Width of the longest line of the text.
    virtual double textWidth(const QString &text, const ReportFont &font) const = 0;
    // Height of one line of the font.
    virtual double lineHeight(const ReportFont &font) const = 0;
};

// Qt's font metrics on fonts sized in twips. Needs a QGuiApplication. A list repeats its texts (amounts, dates,
// classes) down its rows: each text is measured once per font and width.
class TAMIVORPT_EXPORT QtTextMeasurer final : public TextMeasurer
{
public:
    QtTextMeasurer();
    ~QtTextMeasurer() override;
    QtTextMeasurer(const QtTextMeasurer &) = delete;
    QtTextMeasurer &operator=(const QtTextMeasurer &) = delete;

    double textHeight(const QString &text, const ReportFont &font, double width, bool wordWrap) const override;
    double textWidth(const QString &text, const ReportFont &font) const override;
    double lineHeight(const ReportFont &font) const override;

private:
    struct Measured;
    std::unique_ptr<Measured> m_measured;
};

// A font whose pixel size is its size in twips: drawn on a painter scaled to twips, it has its point size.
TAMIVORPT_EXPORT QFont qtFont(const ReportFont &font);

// Space kept between a text and the edges of its box, twips.
constexpr double kTextPadding = 30;

// A one-line text too wide for its box prints smaller, half a point at a time down to the smallest size, rather
// than cut. Needs a QGuiApplication.
TAMIVORPT_EXPORT void shrinkToFit(ReportItem &item, double smallest);

} // namespace report
