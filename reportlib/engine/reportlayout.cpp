#include "reportlib/engine/reportlayout.h"

#include <algorithm>

#include "reportlib/engine/textmeasurer.h"

namespace report {

namespace {

bool isText(const ReportItem &item)
{
    return item.kind == ItemKind::Label || item.kind == ItemKind::Field;
}

class Paginator
{
public:
    Paginator(const ReportDefinition &def, const TextMeasurer &measurer)
        : m_def(def)
        , m_measurer(measurer)
        , m_left(def.page.margins.left())
        , m_top(def.page.margins.top())
        , m_bottom(def.page.paperSize.height() - def.page.margins.bottom())
    {
        m_pageHeader = resolveSection(def.pageHeader, measurer);
        m_pageFooter = resolveSection(def.pageFooter, measurer);
        m_contentTop = m_top + height(m_pageHeader);
        m_contentBottom = std::max(m_contentTop + 1, m_bottom - height(m_pageFooter));
    }

    std::vector<LayoutPage> run()
    {
        newPage();
        placeSplittable(resolveSection(m_def.reportHeader, m_measurer), SectionKind::ReportHeader);

        const Section columnHeader = resolveSection(m_def.columnHeader, m_measurer);
        std::vector<Section> rows;
        rows.reserve(m_def.detailRows.size());
        for (const Section &row : m_def.detailRows)
            rows.push_back(resolveSection(row, m_measurer));

        const double firstRow = rows.empty() ? 0 : height(rows.front());
        if (!fits(height(columnHeader) + firstRow))
            newPage();
        place(columnHeader, SectionKind::ColumnHeader, -1);
        double rowsTop = m_y;
        for (int r = 0; r < int(rows.size()); ++r) {
            const Section &row = rows[size_t(r)];
            if (!row.visible)
                continue;
            if (m_y + height(row) > m_contentBottom && m_y > rowsTop) {
                newPage();
                if (columnHeader.repeatOnEveryPage)
                    place(columnHeader, SectionKind::ColumnHeader, -1);
                rowsTop = m_y;
            }
            place(row, SectionKind::Detail, r);
        }

        const Section groupFooter = resolveSection(m_def.groupFooter, m_measurer);
        if (!fits(height(groupFooter)))
            newPage();
        place(groupFooter, SectionKind::GroupFooter, -1);
        placeSplittable(resolveSection(m_def.reportFooter, m_measurer), SectionKind::ReportFooter);
        finishPage();
        return std::move(m_pages);
    }

private:
    static double height(const Section &s) { return s.visible ? s.height : 0; }

    // True when a block of that height fits below y, or when the page is still empty (nothing gains by moving).
    bool fits(double h) const { return m_y + h <= m_contentBottom || m_y <= m_contentTop; }

    void newPage()
    {
        if (!m_pages.empty())
            finishPage();
        LayoutPage page;
        page.number = int(m_pages.size()) + 1;
        m_pages.push_back(std::move(page));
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
    }

    void put(const ReportItem &item, double top, SectionKind kind, int row)
    {
        PlacedItem placed {kind, row, item};
        placed.item.rect.translate(m_left, top);
        m_pages.back().items.push_back(std::move(placed));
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
    Section m_pageHeader;
    Section m_pageFooter;
    double m_left;
    double m_top;
    double m_bottom;
    double m_contentTop = 0;
    double m_contentBottom = 0;
    double m_y = 0;
    std::vector<LayoutPage> m_pages;
};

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

ReportPages layoutReport(const ReportDefinition &definition, const TextMeasurer &measurer,
                         const LegacyTextEncoder &encoder)
{
    ReportPages result;
    result.page = definition.page;
    result.documentName = definition.documentName;
    result.pages = Paginator(definition, measurer).run();
    const QString count = QString::number(result.pageCount());
    for (LayoutPage &page : result.pages) {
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
    return result;
}

} // namespace report
