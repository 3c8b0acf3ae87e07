#pragma once

#include <memory>

#include <QImage>
#include <QPageLayout>
#include <QString>

#include "core/result.h"
#include "reportlib/engine/reportlayout.h"
#include "tamivorpt_export.h"

class QPainter;

namespace report {

// Paints one computed page. The painter's units are device units; unitsPerTwip converts (device dpi / 1440).
// The page's origin is the paper's top-left corner.
TAMIVORPT_EXPORT void paintPage(QPainter &painter, const LayoutPage &page, double unitsPerTwip);

// paintPage() for the pages of one print: the fonts it makes, and what their texts measure, serve every page.
class TAMIVORPT_EXPORT PagePainter
{
public:
    PagePainter();
    ~PagePainter();
    PagePainter(const PagePainter &) = delete;
    PagePainter &operator=(const PagePainter &) = delete;
    void paint(QPainter &painter, const LayoutPage &page, double unitsPerTwip);

private:
    struct Fonts;
    std::unique_ptr<Fonts> m_fonts;
};

// The paper of a computed report as Qt's page layout, without margins (the layout already holds them).
TAMIVORPT_EXPORT QPageLayout pageLayoutOf(const PageSetup &page);

// One page as a picture on white at the given resolution.
TAMIVORPT_EXPORT QImage renderPageImage(const ReportPages &pages, int pageIndex, double dpi);

} // namespace report
