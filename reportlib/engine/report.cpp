#include "reportlib/engine/report.h"

#include <optional>

#include "reportlib/engine/reportrenderer.h"
#include "reportlib/engine/textmeasurer.h"

namespace report {

struct Report::Private
{
    ReportDefinition definition;
    LegacyTextEncoder encoder;
    mutable std::optional<ReportPages> pages;
};

Report::Report(ReportDefinition definition)
    : d(std::make_unique<Private>())
{
    d->definition = std::move(definition);
}

Report::~Report() = default;

const ReportDefinition &Report::definition() const
{
    return d->definition;
}

void Report::setLegacyEncoder(LegacyTextEncoder encoder)
{
    d->encoder = std::move(encoder);
    d->pages.reset();
}

const ReportPages &Report::pages(const TextMeasurer *measurer) const
{
    if (!d->pages) {
        const QtTextMeasurer qtMeasurer;
        d->pages = layoutReport(d->definition, measurer ? *measurer : qtMeasurer, d->encoder);
    }
    return *d->pages;
}

core::Status Report::print(QPrinter &printer, int fromPage, int toPage) const
{
    return printPages(pages(), printer, fromPage, toPage);
}

core::Status Report::writePdf(const QString &path) const
{
    return report::writePdf(pages(), path);
}

} // namespace report
