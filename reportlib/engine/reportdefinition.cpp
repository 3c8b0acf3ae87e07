/*
 * Holds the lookups behind the plain report data: the text encoding a font name implies, where the
 * detail rows come from, and the paper a code stands for.
 */
#include "reportlib/engine/reportdefinition.h"

namespace report {

LegacyEncoding legacyEncodingOf(const QString &fontFamily)
{
    if (fontFamily.startsWith(QLatin1Char('.')))
        return LegacyEncoding::Tcvn3;
    // The hyphen is part of the prefix: "vni-times" gives Vni, "VNI Times" gives None.
    if (fontFamily.startsWith(QStringLiteral("VNI-"), Qt::CaseInsensitive))
        return LegacyEncoding::Vni;
    return LegacyEncoding::None;
}

DetailRows::~DetailRows() = default;

size_t ReportDefinition::detailRowCount() const
{
    // A row source replaces detailRows even when its count is 0.
    return rowSource ? rowSource->count() : detailRows.size();
}

Section ReportDefinition::detailRow(size_t index) const
{
    // The index must be below detailRowCount(); the vector access does not check it.
    return rowSource ? rowSource->row(index) : detailRows[index];
}

bool applyPaperCode(PageSetup &page, const QString &code)
{
    const double a4Short = 210 * kTwipsPerMm;
    const double a4Long = 297 * kTwipsPerMm;
    const double a3Long = 420 * kTwipsPerMm;
    struct Paper
    {
        const char *code;
        double width;
        double height;
        bool landscape;
    };
    // Sizes are as oriented, so "91" is 16839.9 twips wide and 11907 high. Margins are left as
    // they were.
    static const Paper papers[] = {
        {"90", a4Short, a4Long, false},
        {"91", a4Long, a4Short, true},
        {"80", a4Long, a3Long, false},
        {"81", a3Long, a4Long, true},
    };
    for (const Paper &paper : papers) {
        if (code == QLatin1String(paper.code)) {
            page.paperCode = code;
            page.paperSize = QSizeF(paper.width, paper.height);
            page.landscape = paper.landscape;
            return true;
        }
    }
    return false;
}

} // namespace report
