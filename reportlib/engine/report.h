#pragma once

#include <memory>

#include "core/result.h"
#include "reportlib/engine/reportdefinition.h"
#include "reportlib/engine/reportlayout.h"
#include "tamivorpt_export.h"

class QPrinter;

namespace report {

class TextMeasurer;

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

    core::Status print(QPrinter &printer, int fromPage = 0, int toPage = 0) const;
    core::Status writePdf(const QString &path) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace report
