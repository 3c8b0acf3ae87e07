/*
 * Keeps a report's definition and turns it into pages on demand, for viewing, printing or PDF.
 * Pages come from one of two lazily filled caches: the full set laid out by pages(), which wins
 * once it exists, or a PageStream that makes them one at a time. Printing, PDF writing and
 * single-page layout hand eachPage a sink, which returns false to stop the run. The const methods
 * fill the caches without a lock, so concurrent calls on one report need outside locking.
 */
#include "reportlib/engine/report.h"

#include <limits>
#include <optional>

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include "reportlib/engine/reportrenderer.h"
#include "reportlib/engine/textmeasurer.h"

namespace report {

struct Report::Private
{
    ReportDefinition definition;
    LegacyTextEncoder encoder;
    QtTextMeasurer measurer;
    mutable std::optional<ReportPages> pages;
    // Kept between prints, so its rows are measured once.
    mutable std::unique_ptr<PageStream> stream;

    PageStream &pageStream() const
    {
        if (!stream)
            stream = std::make_unique<PageStream>(definition, measurer, encoder);
        return *stream;
    }

    // Lays pages first to last out one at a time into the sink: the pages kept when there are, else from the
    // stream.
    bool eachPage(const std::function<bool(const LayoutPage &page, int pageCount)> &sink, int first = 1,
                  int last = std::numeric_limits<int>::max()) const
    {
        if (pages) {
            for (const LayoutPage &page : pages->pages) {
                if (page.number >= first && page.number <= last && !sink(page, pages->pageCount()))
                    return false;
            }
            return true;
        }
        PageStream &s = pageStream();
        // The count is needed before the first page goes out, because the sink is told the total
        // with each page.
        const int count = s.pageCount();
        return s.run([&](LayoutPage &&page) { return sink(page, count); }, first, last);
    }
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

// Both caches were made with the previous encoder, so they are dropped and the next request lays
// out anew. A reference got earlier from pages() is no longer valid after this call.
void Report::setLegacyEncoder(LegacyTextEncoder encoder)
{
    d->encoder = std::move(encoder);
    d->pages.reset();
    d->stream.reset();
}

// The measurer counts only on the call that fills the cache; later calls return the kept pages
// whatever they pass. From then on pageCount(), print() and writePdf() follow these pages too,
// while before that they use the report's own measurer.
const ReportPages &Report::pages(const TextMeasurer *measurer) const
{
    if (!d->pages)
        d->pages = layoutReport(d->definition, measurer ? *measurer : d->measurer, d->encoder);
    return *d->pages;
}

int Report::pageCount() const
{
    if (d->pages)
        return d->pages->pageCount();
    return d->pageStream().pageCount();
}

LayoutPage Report::layoutPage(int number) const
{
    LayoutPage laid;
    d->eachPage(
        [&laid](const LayoutPage &page, int) {
            laid = page;
            return false;
        },
        number, number);
    return laid;
}

namespace {

core::Error stoppedError()
{
    return core::Error {kPrintStopped, QStringLiteral("Đã dừng in.")};
}

} // namespace

core::Status Report::print(QPrinter &printer, int fromPage, int toPage, const PrintProgress &progress) const
{
    // Puts the painter's origin at the corner of the paper instead of the printable area.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return core::Error {-1, QStringLiteral("Không mở được máy in.")};
    const double scale = printer.resolution() / kTwipsPerInch;
    // Both ends must be positive, else the whole report prints. Pages 2 to 9 of a 5-page report
    // become 2 to 5, and the progress hears 1 of 4 up to 4 of 4.
    const bool range = fromPage > 0 && toPage > 0;
    bool started = false;
    bool stopped = false;
    const int first = range ? std::max(1, fromPage) : 1;
    const int last = range ? std::min(pageCount(), toPage) : pageCount();
    PagePainter pagePainter;
    d->eachPage(
        [&](const LayoutPage &page, int) {
            if (progress && !progress(page.number - first + 1, last - first + 1)) {
                stopped = true;
                return false;
            }
            // Beginning the painter has opened the first sheet already. A flag is used because a
            // range may start at a page number above 1.
            if (started)
                printer.newPage();
            started = true;
            pagePainter.paint(painter, page, scale);
            return true;
        },
        first, last);
    if (stopped) {
        // Nothing of a stopped print reaches the paper, nor a half file.
        printer.abort();
        painter.end();
        // Deleting the PDF waits until painter.end() has finished the output.
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
            QFile::remove(printer.outputFileName());
        return stoppedError();
    }
    if (!painter.end())
        return core::Error {-1, QStringLiteral("Không in được: máy in không nhận hết các trang.")};
    return {};
}

core::Status Report::writePdf(const QString &path, const PrintProgress &progress) const
{
    const QString shown = QFileInfo(path).absoluteFilePath();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return core::Error {-1, QStringLiteral("Không ghi được tệp PDF: %1").arg(shown), core::ErrorKind::Other,
                            file.errorString()};
    bool stopped = false;
    bool painted = false;
    {
        // The writer holds a pointer to the file, so the inner scope ends it before the file is
        // committed or cancelled.
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setTitle(d->definition.documentName);
        writer.setCreator(QStringLiteral("Tamivo"));
        // Set before the painter begins, so that the first page has this size as well.
        writer.setPageLayout(pageLayoutOf(d->definition.page));
        QPainter painter;
        if (painter.begin(&writer)) {
            const double scale = writer.resolution() / kTwipsPerInch;
            PagePainter pagePainter;
            d->eachPage([&](const LayoutPage &page, int pageCount) {
                if (progress && !progress(page.number, pageCount)) {
                    stopped = true;
                    return false;
                }
                if (page.number > 1)
                    writer.newPage();
                pagePainter.paint(painter, page, scale);
                return true;
            });
            painted = painter.end();
        }
    }
    if (stopped) {
        file.cancelWriting();
        return stoppedError();
    }
    // When painting failed, commit() is not reached, and QSaveFile drops its temporary file on
    // destruction.
    if (!painted || !file.commit())
        return core::Error {-1,
                            QStringLiteral("Không ghi được tệp PDF: %1. Tệp đã có ở đó (nếu có) vẫn giữ nguyên.")
                                .arg(shown),
                            core::ErrorKind::DiskFull, file.errorString()};
    return {};
}

} // namespace report
