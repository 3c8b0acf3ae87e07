#pragma once

#include <functional>
#include <memory>

#include "core/result.h"
#include "reportlib/engine/reportdefinition.h"
#include "reportlib/engine/reportlayout.h"
#include "tamivorpt_export.h"

class QPrinter;

namespace report {

class TextMeasurer;

// Told before each page is painted: the page's place in the print (from 1) and the pages the print holds.
// Returns false to stop the print there.
using PrintProgress = std::function<bool(int page, int pageCount)>;
// The error code of a print the progress stopped.
inline constexpr int kPrintStopped = -2;

// A built report, ready to run: its definition and, once asked for, its pages. The report owns everything it
// prints (no reference to the grid or data it was built from), so it can outlive them.
class TAMIVORPT_EXPORT Report
{
public:
    explicit Report(ReportDefinition definition);
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    const ReportDefinition &definition() const;
    // Converter for items printed in legacy 8-bit fonts; set it before the first pages() call.
    void setLegacyEncoder(LegacyTextEncoder encoder);
    // Lays the report out on the first call (with the measurer given, else Qt's font metrics) and keeps the result.
    const ReportPages &pages(const TextMeasurer *measurer = nullptr) const;
    // The number of pages, worked out without keeping them.
    int pageCount() const;
    // Page number (from 1) laid out alone, the pages before it counted only; an empty page beyond the last.
    LayoutPage layoutPage(int number) const;

    // Print and PDF lay the pages out and paint them one at a time, holding one page in memory (the pages kept by
    // pages() when it was called). A print stopped by the progress fails with kPrintStopped.
    core::Status print(QPrinter &printer, int fromPage = 0, int toPage = 0, const PrintProgress &progress = {}) const;
    // Writes into a new file beside the path and puts it in the path's place only once it is whole: a failed or
    // stopped write leaves the file that was there as it was.
    core::Status writePdf(const QString &path, const PrintProgress &progress = {}) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace report
