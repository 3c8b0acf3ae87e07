#include "reportlib/engine/reportlayout.h"

#include <algorithm>
#include <limits>

#include "reportlib/engine/textmeasurer.h"

namespace report {

namespace {

bool isText(const ReportItem &item)
{
    return item.kind == ItemKind::Label || item.kind == ItemKind::Field;
}

// The height the tallest visible item of the section takes once grown to its text.
double tallestItem(const Section &s, const TextMeasurer &measurer)
{
    double tallest = 0;
    for (const ReportItem &item : s.items) {
        if (!item.visible)
            continue;
        double h = item.rect.height();
        if (item.canGrow && isText(item) && !item.text.isEmpty()) {
            const double needed = item.rotation != 0
                ? measurer.textWidth(item.text, item.font) + 2 * kTextPadding
                : measurer.textHeight(item.text, item.font, item.rect.width() - item.insetRight, item.wordWrap)
                    + 2 * kTextPadding;
            h = std::max(h, needed);
        }
        tallest = std::max(tallest, h);
    }
    return tallest;
}

// The height of a section of equal heights whose items take tallest.
double fittedHeight(const Section &s, double tallest)
{
    if (!s.visible)
        return 0;
    double h = s.height;
    if (s.growToFit) {
        for (const ReportItem &item : s.items) {
            if (item.visible)
                h = std::max(h, item.rect.top() + (item.kind != ItemKind::Line ? tallest : item.rect.height()));
        }
    }
    return h;
}

// Lays pages out one at a time and hands each to the sink as soon as its footer is placed, so no more than one
// page is held. Without a sink only the page breaks are worked out (nothing is placed); with one, only the pages
// first to last are placed and handed over.
class Paginator
{
public:
    Paginator(const ReportDefinition &def, const TextMeasurer &measurer, const PageSink *sink, RowFits &fits,
              int first = 1, int last = std::numeric_limits<int>::max())
        : m_def(def)
        , m_measurer(measurer)
        , m_sink(sink)
        , m_fits(fits)
        , m_first(first)
        , m_last(last)
        , m_left(def.page.margins.left())
        , m_top(def.page.margins.top())
        , m_bottom(def.page.paperSize.height() - def.page.margins.bottom())
    {
        m_pageHeader = resolveSection(def.pageHeader, measurer);
        m_pageFooter = resolveSection(def.pageFooter, measurer);
        m_contentTop = m_top + height(m_pageHeader);
        m_contentBottom = std::max(m_contentTop + 1, m_bottom - height(m_pageFooter));
    }

    // The number of pages laid out; stops early when the sink says so.
    int run()
    {
        newPage();
        placeSplittable(resolveSection(m_def.reportHeader, m_measurer), SectionKind::ReportHeader);

        const Section columnHeader = resolveSection(m_def.columnHeader, m_measurer);
        const size_t rowCount = m_def.detailRowCount();
        if (m_fits.size() != rowCount)
            m_fits.assign(rowCount, RowFit {});

        const double firstRow = rowCount == 0 ? 0 : rowHeight(0);
        if (!fits(height(columnHeader) + firstRow))
            newPage();
        place(columnHeader, SectionKind::ColumnHeader, -1);
        double rowsTop = m_y;
        for (int r = 0; r < int(rowCount) && !m_halted; ++r) {
            const double h = rowHeight(size_t(r));
            if (!m_fits[size_t(r)].shown)
                continue;
            if (m_y + h > m_contentBottom && m_y > rowsTop) {
                newPage();
                if (m_halted)
                    break;
                if (columnHeader.repeatOnEveryPage)
                    place(columnHeader, SectionKind::ColumnHeader, -1);
                rowsTop = m_y;
            }
            if (!placing()) {
                m_y += h;
                continue;
            }
            Section made;
            const Section &row = rowAt(size_t(r), made);
            if (row.equalHeights)
                placeFitted(row, m_fits[size_t(r)].tallest, h, r);
            else
                place(resolveSection(row, m_measurer), SectionKind::Detail, r);
        }
        if (m_halted)
            return m_pageCount;

        const Section groupFooter = resolveSection(m_def.groupFooter, m_measurer);
        if (!fits(height(groupFooter)))
            newPage();
        place(groupFooter, SectionKind::GroupFooter, -1);
        placeSplittable(resolveSection(m_def.reportFooter, m_measurer), SectionKind::ReportFooter);
        finishPage();
        return m_pageCount;
    }

    bool stopped() const { return m_stopped; }

private:
    static double height(const Section &s) { return s.visible ? s.height : 0; }

    // Pages are placed (items kept and handed over) only with a sink and within the pages asked for.
    bool placing() const { return m_sink && m_pageCount >= m_first && m_pageCount <= m_last; }

    // The detail row: the one held, or one made into made.
    const Section &rowAt(size_t r, Section &made) const
    {
        if (!m_def.rowSource)
            return m_def.detailRows[r];
        made = m_def.rowSource->row(r);
        return made;
    }

    // A detail row's height as it prints. A row is measured once: the first pass keeps its height (and, for a row
    // of equal heights, the height its items take), and later passes use it without measuring again, making or
    // copying the row.
    double rowHeight(size_t r)
    {
        RowFit &fit = m_fits[r];
        if (fit.height < 0) {
            Section made;
            const Section &row = rowAt(r, made);
            fit.shown = row.visible;
            if (!row.visible) {
                fit.height = 0;
            } else if (!row.equalHeights) {
                fit.height = height(resolveSection(row, m_measurer));
            } else {
                fit.tallest = tallestItem(row, m_measurer);
                fit.height = fittedHeight(row, fit.tallest);
            }
        }
        return fit.height;
    }

    // Places a row of equal heights whose items take tallest, the row h high.
    void placeFitted(const Section &row, double tallest, double h, int r)
    {
        if (placing()) {
            for (const ReportItem &item : row.items) {
                if (!item.visible)
                    continue;
                PlacedItem placed {SectionKind::Detail, r, item};
                placed.item.rect.translate(m_left, m_y);
                if (item.kind != ItemKind::Line)
                    placed.item.rect.setHeight(tallest);
                m_page.items.push_back(std::move(placed));
            }
        }
        m_y += h;
    }

    // True when a block of that height fits below y, or when the page is still empty (nothing gains by moving).
    bool fits(double h) const { return m_y + h <= m_contentBottom || m_y <= m_contentTop; }

    void newPage()
    {
        if (m_pageCount > 0)
            finishPage();
        if (m_halted)
            return;
        ++m_pageCount;
        m_page = LayoutPage {};
        m_page.number = m_pageCount;
        m_y = m_top;
        place(m_pageHeader, SectionKind::PageHeader, -1);
        m_y = m_contentTop;
    }

    void finishPage()
    {
        const double y = m_y;
        m_y = m_contentBottom;
        place(m_pageFooter, SectionKind::PageFooter, -1);
        m_y = y;
        if (placing() && !m_halted) {
            LayoutPage page = std::move(m_page);
            m_page = LayoutPage {};
            if (!(*m_sink)(std::move(page)))
                m_stopped = m_halted = true;
        }
        if (m_sink && m_pageCount >= m_last)
            m_halted = true;
    }

    void put(const ReportItem &item, double top, SectionKind kind, int row)
    {
        if (!placing())
            return;
        PlacedItem placed {kind, row, item};
        placed.item.rect.translate(m_left, top);
        m_page.items.push_back(std::move(placed));
    }

    void place(const Section &s, SectionKind kind, int row)
    {
        if (!s.visible)
            return;
        for (const ReportItem &item : s.items) {
            if (item.visible)
                put(item, m_y, kind, row);
        }
        m_y += s.height;
    }

    void placeSplittable(const Section &s, SectionKind kind)
    {
        if (!s.visible)
            return;
        const double h = s.height;
        if (m_y + h > m_contentBottom && m_y > m_contentTop && h <= m_contentBottom - m_contentTop)
            newPage();
        if (m_y + h <= m_contentBottom) {
            place(s, kind, -1);
            return;
        }
        // Taller than what is left even of an empty page: break between items.
        std::vector<const ReportItem *> items;
        for (const ReportItem &item : s.items) {
            if (item.visible)
                items.push_back(&item);
        }
        std::stable_sort(items.begin(), items.end(),
                         [](const ReportItem *a, const ReportItem *b) { return a->rect.top() < b->rect.top(); });
        double origin = m_y;
        for (const ReportItem *item : items) {
            const double top = origin + item->rect.top();
            if (top + item->rect.height() > m_contentBottom && top > m_contentTop) {
                newPage();
                origin = m_contentTop - item->rect.top();
            }
            put(*item, origin, kind, -1);
        }
        m_y = std::max(m_y, origin + h);
    }

    const ReportDefinition &m_def;
    const TextMeasurer &m_measurer;
    const PageSink *m_sink;
    RowFits &m_fits;
    int m_first;
    int m_last;
    Section m_pageHeader;
    Section m_pageFooter;
    double m_left;
    double m_top;
    double m_bottom;
    double m_contentTop = 0;
    double m_contentBottom = 0;
    double m_y = 0;
    LayoutPage m_page;
    int m_pageCount = 0;
    bool m_stopped = false;  // by the sink
    bool m_halted = false;   // by the sink or past the last page asked for
};

// Fills the texts the layout gives a page: its number, the page count, legacy font encodings.
void finishTexts(LayoutPage &page, int pageCount, const LegacyTextEncoder &encoder)
{
    const QString count = QString::number(pageCount);
    for (PlacedItem &placed : page.items) {
        ReportItem &item = placed.item;
        if (item.token == PageToken::PageNumber)
            item.text = QString::number(page.number);
        else if (item.token == PageToken::PageCount)
            item.text = count;
        const LegacyEncoding encoding = legacyEncodingOf(item.font.family);
        if (encoder && encoding != LegacyEncoding::None && isText(item))
            item.text = encoder(encoding, item.text);
    }
}

} // namespace

const PlacedItem *LayoutPage::find(const QString &name) const
{
    for (const PlacedItem &placed : items) {
        if (placed.item.name == name)
            return &placed;
    }
    return nullptr;
}

std::vector<const PlacedItem *> ReportPages::findAll(const QString &name) const
{
    std::vector<const PlacedItem *> found;
    for (const LayoutPage &page : pages) {
        for (const PlacedItem &placed : page.items) {
            if (placed.item.name == name)
                found.push_back(&placed);
        }
    }
    return found;
}

Section resolveSection(const Section &section, const TextMeasurer &measurer)
{
    Section s = section;
    if (!s.visible)
        return s;
    double tallest = 0;
    for (ReportItem &item : s.items) {
        if (!item.visible)
            continue;
        if (item.canGrow && isText(item) && !item.text.isEmpty()) {
            const double needed = item.rotation != 0
                ? measurer.textWidth(item.text, item.font) + 2 * kTextPadding
                : measurer.textHeight(item.text, item.font, item.rect.width() - item.insetRight, item.wordWrap)
                    + 2 * kTextPadding;
            if (needed > item.rect.height())
                item.rect.setHeight(needed);
        }
        tallest = std::max(tallest, item.rect.height());
    }
    if (s.equalHeights) {
        for (ReportItem &item : s.items) {
            if (item.visible && item.kind != ItemKind::Line)
                item.rect.setHeight(tallest);
        }
    }
    if (s.growToFit) {
        for (const ReportItem &item : s.items) {
            if (item.visible)
                s.height = std::max(s.height, item.rect.bottom());
        }
    }
    return s;
}

PageStream::PageStream(const ReportDefinition &definition, const TextMeasurer &measurer, LegacyTextEncoder encoder)
    : m_definition(definition)
    , m_measurer(measurer)
    , m_encoder(std::move(encoder))
{
}

int PageStream::pageCount()
{
    if (m_pageCount < 0)
        m_pageCount = Paginator(m_definition, m_measurer, nullptr, m_fits).run();
    return m_pageCount;
}

bool PageStream::run(const PageSink &sink)
{
    return run(sink, 1, std::numeric_limits<int>::max());
}

bool PageStream::run(const PageSink &sink, int firstPage, int lastPage)
{
    const int count = pageCount();
    if (lastPage < firstPage || firstPage > count)
        return true;
    const PageSink finishing = [&](LayoutPage &&page) {
        finishTexts(page, count, m_encoder);
        return sink(std::move(page));
    };
    Paginator paginator(m_definition, m_measurer, &finishing, m_fits, firstPage, lastPage);
    paginator.run();
    return !paginator.stopped();
}

ReportPages layoutReport(const ReportDefinition &definition, const TextMeasurer &measurer,
                         const LegacyTextEncoder &encoder)
{
    ReportPages result;
    result.page = definition.page;
    result.documentName = definition.documentName;
    PageStream stream(definition, measurer, encoder);
    stream.run([&result](LayoutPage &&page) {
        result.pages.push_back(std::move(page));
        return true;
    });
    return result;
}

} // namespace report
