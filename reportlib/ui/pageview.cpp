/*
 * Shows report pages in one vertical column and turns scroll positions into page numbers and back.
 * A new report, zoom or fitted resize settles the zoom first, then the scroll ranges, then the
 * position, since each is computed from the one before. Painting works out which pages meet the
 * exposed area and draws each from a small store of rendered images. Those images are keyed by
 * page number alone, so whatever changes the report or the zoom must empty the store.
 */
#include "reportlib/ui/pageview.h"

#include <algorithm>
#include <cmath>

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "reportlib/engine/report.h"
#include "reportlib/engine/reportrenderer.h"

namespace report {

namespace {

constexpr int kGap = 12;          // pixels around and between pages
constexpr qreal kZoomStep = 1.25;
constexpr qreal kLeastZoom = 0.05;
constexpr qreal kMostZoom = 4;
// The pictures kept take at most this many bytes; the one just painted is always kept.
constexpr qsizetype kKeptBytes = 96 * 1024 * 1024;

} // namespace

PageView::PageView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

PageView::~PageView() = default;

void PageView::setReport(const Report *report)
{
    m_report = report;
    m_pages = report ? report->pageCount() : 0;
    m_paper = report ? report->definition().page.paperSize : QSizeF();
    m_kept.clear();
    m_shownPage = 0;
    applyFit();
    updateScrollBars();
    setCurrentPage(1);
    viewport()->update();
}

QSizeF PageView::pageSize() const
{
    // Twips become logical pixels here; the one-pixel floor below keeps an empty paper size from
    // giving a page without extent.
    const double perTwip = m_zoom * logicalDpiX() / kTwipsPerInch;
    return QSizeF(std::max(1.0, m_paper.width() * perTwip), std::max(1.0, m_paper.height() * perTwip));
}

double PageView::pageStep() const
{
    return std::round(pageSize().height()) + kGap;
}

int PageView::currentPage() const
{
    if (m_pages == 0)
        return 0;
    if (m_shownPage > 0)
        return m_shownPage;
    // The border between two pages lies halfway through their gap. With a step of 1012, a view 600
    // high scrolled to 800 has its middle at 1100, and floor(1094 / 1012) + 1 gives page 2.
    const double middle = verticalScrollBar()->value() + viewport()->height() / 2.0;
    return std::clamp(int(std::floor((middle - kGap / 2.0) / pageStep())) + 1, 1, m_pages);
}

void PageView::setCurrentPage(int page)
{
    if (m_pages == 0)
        return;
    page = std::clamp(page, 1, m_pages);
    verticalScrollBar()->setValue(int(std::round((page - 1) * pageStep())));
    if (currentPage() != page) {
        // The last pages cannot scroll to the top: the view stands at its end.
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }
    // Set only after scrolling, because a moving scroll bar calls scrollContentsBy, which resets
    // it to 0. It lets a page that cannot reach the top still count as current.
    m_shownPage = page;
    emit currentPageChanged(page);
    viewport()->update();
}

void PageView::zoomIn()
{
    setZoom(m_zoom * kZoomStep, Fit::None);
}

void PageView::zoomOut()
{
    setZoom(m_zoom / kZoomStep, Fit::None);
}

void PageView::fitToWidth()
{
    m_fit = Fit::Width;
    setZoom(m_zoom, Fit::Width);
}

void PageView::fitInView()
{
    m_fit = Fit::Page;
    setZoom(m_zoom, Fit::Page);
}

void PageView::setZoom(qreal zoom, Fit fit)
{
    // Taken before the zoom changes, as the same scroll value would then fall on another page.
    const int page = m_pages > 0 ? (m_shownPage > 0 ? m_shownPage : currentPage()) : 0;
    m_fit = fit;
    m_zoom = std::clamp(zoom, kLeastZoom, kMostZoom);
    applyFit();
    m_kept.clear();
    updateScrollBars();
    if (page > 0)
        setCurrentPage(page);
    viewport()->update();
}

// Overrides m_zoom while a fit is on. With a view 824 wide and a page 1000 wide at zoom 1, the
// width fit gives (824 - 24) / 1000 = 0.8. It leaves the kept images alone; the callers clear
// them.
void PageView::applyFit()
{
    if (m_fit == Fit::None || m_paper.isEmpty())
        return;
    const double atOne = m_paper.width() * logicalDpiX() / kTwipsPerInch;
    const double heightAtOne = m_paper.height() * logicalDpiX() / kTwipsPerInch;
    // The width the pages have beside the vertical scroll bar, which a long report always shows.
    const double width = std::max(1, viewport()->width() - 2 * kGap);
    const double height = std::max(1, viewport()->height() - 2 * kGap);
    qreal zoom = width / atOne;
    if (m_fit == Fit::Page)
        zoom = std::min(zoom, height / heightAtOne);
    m_zoom = std::clamp(zoom, kLeastZoom, kMostZoom);
}

void PageView::updateScrollBars()
{
    const QSizeF size = pageSize();
    const int contentHeight = m_pages == 0 ? 0 : int(std::round(m_pages * pageStep())) + kGap;
    const int contentWidth = int(std::round(size.width())) + 2 * kGap;
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(20, int(size.height() / 20)));
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(20);
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_fit != Fit::None) {
        setZoom(m_zoom, m_fit);
        return;
    }
    updateScrollBars();
}

void PageView::scrollContentsBy(int, int)
{
    // Scrolling by hand drops the page that was asked for, so currentPage works from the position
    // again.
    m_shownPage = 0;
    viewport()->update();
    emit currentPageChanged(currentPage());
}

// The reference holds until the image is evicted or the store cleared, so use it before asking for
// another page.
const QImage &PageView::pageImage(int page)
{
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
        if (it->first == page) {
            // Splicing moves the entry to the front without copying the image, which keeps the
            // least recently used at the back.
            m_kept.splice(m_kept.begin(), m_kept, it);
            return m_kept.front().second;
        }
    }
    const qreal ratio = devicePixelRatioF();
    const QSizeF size = pageSize() * ratio;
    QImage image(QSize(int(std::round(size.width())), int(std::round(size.height()))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        const LayoutPage laid = m_report->layoutPage(page);
        paintPage(painter, laid, m_zoom * logicalDpiX() / kTwipsPerInch * ratio);
    }
    // Set after painting: the scale passed to paintPage already includes the ratio, and QPainter
    // would otherwise apply it twice.
    image.setDevicePixelRatio(ratio);
    m_kept.emplace_front(page, std::move(image));
    qsizetype bytes = 0;
    for (const auto &kept : m_kept)
        bytes += kept.second.sizeInBytes();
    // Images of 2000 by 3000 pixels take 24,000,000 bytes each, so four fit the byte limit and a
    // fifth evicts the oldest.
    while (m_kept.size() > 1 && (int(m_kept.size()) > kKeptPages || bytes > kKeptBytes)) {
        bytes -= m_kept.back().second.sizeInBytes();
        m_kept.pop_back();
    }
    return m_kept.front().second;
}

void PageView::paintEvent(QPaintEvent *event)
{
    if (!m_report || m_pages == 0)
        return;
    QPainter painter(viewport());
    const QSizeF size = pageSize();
    const double step = pageStep();
    const int top = verticalScrollBar()->value();
    const int width = int(std::round(size.width()));
    const int left = std::max(kGap, (viewport()->width() - width) / 2) - horizontalScrollBar()->value();
    const QRect shown = event->rect();
    const int first = std::max(1, int(std::floor((top + shown.top() - kGap) / step)) + 1);
    // Leaves out the top gap, so it may name a page that starts just below the exposed area; the
    // intersection test skips that one.
    const int last = std::min(m_pages, int(std::floor((top + shown.bottom()) / step)) + 1);
    for (int page = first; page <= last; ++page) {
        const QRect place(left, int(std::round(kGap + (page - 1) * step)) - top, width, int(std::round(size.height())));
        if (!place.intersects(shown))
            continue;
        painter.fillRect(place.translated(3, 3), palette().shadow());
        painter.drawImage(place.topLeft(), pageImage(page));
        painter.setPen(palette().color(QPalette::Mid));
        // One pixel less each way, since drawRect's outline otherwise falls just outside the right
        // and bottom edges.
        painter.drawRect(place.adjusted(0, 0, -1, -1));
    }
}

} // namespace report
