#pragma once

#include <functional>
#include <memory>

#include <QWidget>

#include "core/result.h"
#include "reportlib/engine/report.h"

class QAction;
class QLabel;
class QSpinBox;

namespace report {

class PageView;

// The preview child window of a list report ("Xem trang in"): pages of the report with tools to print, save as
// PDF, zoom and move between pages. It owns the report it shows; each print of a list opens a new one.
class udeRptPrev final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(udeRptPrev)

public:
    explicit udeRptPrev(QWidget *parent = nullptr);
    ~udeRptPrev() override;

    // Takes the report over and shows its first page. The pages are laid out and painted as they come into view.
    void setReport(std::unique_ptr<Report> report);
    const Report *report() const { return m_report.get(); }

    int pageCount() const;
    int currentPage() const;  // from 1
    void goToPage(int page);
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void fitPage();
    qreal zoomFactor() const;
    const PageView *pageView() const { return m_view; }

    // Writes the report to a PDF file; the save tool asks for the path first.
    core::Status saveAsPdf(const QString &path) const;

    // A print of this many pages or more shows its progress, with a button that stops it.
    static constexpr int kLongPrintPages = 10;

private:
    // Runs a print or PDF write; a long one shows "Đang in trang n / m…" and "Huỷ" in a box titled title.
    core::Status withProgress(const QString &title, const std::function<core::Status(const PrintProgress &)> &run);
    void printReport();
    void savePdf();
    void updatePageTools();

    std::unique_ptr<Report> m_report;
    PageView *m_view = nullptr;
    QSpinBox *m_page = nullptr;
    QLabel *m_pages = nullptr;
};

} // namespace report
