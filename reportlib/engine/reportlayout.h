#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "reportlib/engine/reportdefinition.h"
#include "tamivorpt_export.h"

namespace report {

class TextMeasurer;

// One item as it prints: its rect is absolute on the paper, in twips from the paper's top-left corner, and its
// text is final (page numbers filled in, legacy fonts converted).
struct PlacedItem
{
    SectionKind section = SectionKind::Detail;
    int detailRow = -1;  // index into ReportDefinition::detailRows for detail items
    ReportItem item;
};

struct TAMIVORPT_EXPORT LayoutPage
{
    int number = 0;  // from 1
    std::vector<PlacedItem> items;

    // The first item of that name on this page, or nullptr.
    const PlacedItem *find(const QString &name) const;
};

// A computed report: what the renderer paints, page by page.
struct TAMIVORPT_EXPORT ReportPages
{
    PageSetup page;
    QString documentName;
    std::vector<LayoutPage> pages;

    int pageCount() const { return int(pages.size()); }
    // Every placed item of that name, in page order.
    std::vector<const PlacedItem *> findAll(const QString &name) const;
};

// Converts a text for a legacy 8-bit font; called only for items whose font asks for it.
using LegacyTextEncoder = std::function<QString(LegacyEncoding encoding, const QString &text)>;

// Lays the report out on pages. Bands print in this order: page header at the top of every page, report header,
// column header, detail rows, group footer, report footer, page footer at the bottom of every page. A column
// header marked repeatOnEveryPage prints again above the detail rows of each later page. A detail row or a
// section that does not fit in what is left of a page moves to the next one; a report header or footer taller than
// a whole page is split between its items. Hidden items and sections are left out. Never fails.
TAMIVORPT_EXPORT ReportPages layoutReport(const ReportDefinition &definition, const TextMeasurer &measurer,
                                          const LegacyTextEncoder &encoder = {});

// The section as it prints: grown items, equal heights, the final height. Hidden items stay in the list.
TAMIVORPT_EXPORT Section resolveSection(const Section &section, const TextMeasurer &measurer);

// Takes each laid-out page; returns false to stop the layout there.
using PageSink = std::function<bool(LayoutPage &&page)>;
// Per detail row, what the first pass measured: the height its items take (rows of equal heights), the row's
// height as it prints and whether it prints; kept between the passes of a stream.
struct RowFit
{
    double tallest = -1;
    double height = -1;  // -1: not measured
    bool shown = true;
};
using RowFits = std::vector<RowFit>;

// The layout of layoutReport() one page at a time: a page is handed over as soon as it is complete and is not
// kept, so a long report holds one page in memory. The page count (for the page tokens and a progress) comes
// from a first pass that places nothing and keeps only the detail rows' heights, so the rows are measured once
// and later passes make a row's items only on the pages they lay out. The definition and measurer must outlive
// the stream.
class TAMIVORPT_EXPORT PageStream
{
public:
    PageStream(const ReportDefinition &definition, const TextMeasurer &measurer, LegacyTextEncoder encoder = {});
    int pageCount();
    // Lays the pages out in order into the sink; false when the sink stopped it.
    bool run(const PageSink &sink);
    // The same for pages firstPage to lastPage (from 1) only: the pages before them are counted, not laid out.
    bool run(const PageSink &sink, int firstPage, int lastPage);

private:
    const ReportDefinition &m_definition;
    const TextMeasurer &m_measurer;
    LegacyTextEncoder m_encoder;
    RowFits m_fits;
    int m_pageCount = -1;
};

} // namespace report
