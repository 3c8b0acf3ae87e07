#pragma once

#include <list>
#include <utility>

#include <QAbstractScrollArea>
#include <QImage>
#include <QSizeF>

namespace report {

class Report;

// The pages of a report one under the other, as the preview shows them. A page is laid out and painted when it
// comes into view, and only the last few painted are kept, so a report of thousands of pages costs what the
// pages on the screen cost.
class PageView final : public QAbstractScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageView)

public:
    explicit PageView(QWidget *parent = nullptr);
    ~PageView() override;

    // The report whose pages it shows (not owned: it must outlive the view or be replaced); nullptr shows none.
    void setReport(const Report *report);

    int pageCount() const { return m_pages; }
    int currentPage() const;  // from 1: the page at the middle of the view
    void setCurrentPage(int page);
    void zoomIn();
    void zoomOut();
    void fitToWidth();
    void fitInView();
    qreal zoomFactor() const { return m_zoom; }

    // The pages painted and kept for the screen: this many at most, fewer when zoomed in far.
    static constexpr int kKeptPages = 6;
    int keptPages() const { return int(m_kept.size()); }

signals:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Fit
    {
        None,
        Width,
        Page
    };

    QSizeF pageSize() const;  // of a page on the screen, in pixels
    double pageStep() const;  // from one page's top to the next one's
    void setZoom(qreal zoom, Fit fit);
    void applyFit();
    void updateScrollBars();
    const QImage &pageImage(int page);

    const Report *m_report = nullptr;
    int m_pages = 0;
    QSizeF m_paper;  // twips
    qreal m_zoom = 1;
    Fit m_fit = Fit::Width;
    int m_shownPage = 0;
    std::list<std::pair<int, QImage>> m_kept;  // the last painted first
};

} // namespace report
