#pragma once

#include <QImage>
#include <QPageLayout>
#include <QString>

#include "core/result.h"
#include "reportlib/engine/reportlayout.h"
#include "tamivorpt_export.h"

class QPainter;
class QPrinter;

namespace report {

// Paints one computed page. The painter's units are device units; unitsPerTwip converts (device dpi / 1440).
// The page's origin is the paper's top-left corner.
TAMIVORPT_EXPORT void paintPage(QPainter &painter, const LayoutPage &page, double unitsPerTwip);

// The paper of a computed report as Qt's page layout, without margins (the layout already holds them).
TAMIVORPT_EXPORT QPageLayout pageLayoutOf(const PageSetup &page);

// Prints every page (or fromPage..toPage, counted from 1, when both are above 0) on a printer that is already
// set up with pageLayoutOf(); fails when the printer cannot be started.
TAMIVORPT_EXPORT core::Status printPages(const ReportPages &pages, QPrinter &printer, int fromPage = 0,
                                         int toPage = 0);

// Writes the report to a PDF file (overwriting it); fails when the file cannot be written.
TAMIVORPT_EXPORT core::Status writePdf(const ReportPages &pages, const QString &path);

// One page as a picture on white at the given resolution.
TAMIVORPT_EXPORT QImage renderPageImage(const ReportPages &pages, int pageIndex, double dpi);

} // namespace report
