#pragma once

#include <memory>

#include "fees/receiptprint.h"
#include "reportlib/engine/reportdefinition.h"

namespace report {
class Report;
}

namespace fees {

// The report of a loaded receipt on one of the fixed designs: A4 portrait (margins left 600, right 480, top
// 600, bottom 0 twips), two copies "LIÊN 1" and "LIÊN 2", each on its own page. Every item is named as on the
// paper form (Label10, Field1, Barcode1, L1…L16, T1…T16…). A logo file that cannot be read prints as no logo.
report::ReportDefinition receiptReportDefinition(ReceiptDesign design, const ReceiptPrintData &data,
                                                 const ReceiptPrintSettings &settings);

std::unique_ptr<report::Report> receiptReport(ReceiptDesign design, const ReceiptPrintData &data,
                                              const ReceiptPrintSettings &settings);

} // namespace fees
