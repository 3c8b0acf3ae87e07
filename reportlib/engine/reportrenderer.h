#pragma once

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

// The paper of a computed report as Qt's page layout, without margins (the layout already holds them).
TAMIVORPT_EXPORT QPageLayout pageLayoutOf(const PageSetup &page);

// One page as a picture on white at the given resolution.
TAMIVORPT_EXPORT QImage renderPageImage(const ReportPages &pages, int pageIndex, double dpi);

} // namespace report
