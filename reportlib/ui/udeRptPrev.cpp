/*
 * Shows a report page by page, with tools that move, zoom, print and write a PDF. The view holds
 * the current page: the tools and the page box ask it to move, and its currentPageChanged signal
 * brings the box and the total up to date. The report itself is owned here and the view works on a
 * plain pointer to it, so the two must be changed in step. Printing and the PDF tool run through
 * one progress wrapper, whose callback answers after each call whether the work may go on.
 */
#include "reportlib/ui/udeRptPrev.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/messages.h"
#include "core/numberformat.h"
#include "reportlib/engine/reportrenderer.h"
#include "reportlib/ui/pageview.h"

namespace report {

udeRptPrev::udeRptPrev(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Xem trang in"));
    setObjectName(QStringLiteral("udeRptPrev"));

    auto *tools = new QToolBar(this);
    tools->setIconSize(QSize(18, 18));
    // The handler is auto so that a button can take either a member function or a lambda; with
    // this as the context object, the connection ends with the widget.
    const auto add = [this, tools](QStyle::StandardPixmap icon, const QString &tip, auto handler) {
        QAction *action = tools->addAction(style()->standardIcon(icon), tip);
        action->setToolTip(tip);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add(QStyle::SP_DialogApplyButton, QStringLiteral("In"), &udeRptPrev::printReport);
    add(QStyle::SP_DialogSaveButton, QStringLiteral("Lưu tệp PDF"), &udeRptPrev::savePdf);
    tools->addSeparator();
    add(QStyle::SP_MediaSkipBackward, QStringLiteral("Trang đầu"), [this] { goToPage(1); });
    add(QStyle::SP_MediaSeekBackward, QStringLiteral("Trang trước"), [this] { goToPage(currentPage() - 1); });
    m_page = new QSpinBox(tools);
    m_page->setMinimum(1);
    m_page->setToolTip(QStringLiteral("Trang"));
    tools->addWidget(m_page);
    m_pages = new QLabel(tools);
    tools->addWidget(m_pages);
    add(QStyle::SP_MediaSeekForward, QStringLiteral("Trang sau"), [this] { goToPage(currentPage() + 1); });
    add(QStyle::SP_MediaSkipForward, QStringLiteral("Trang cuối"), [this] { goToPage(pageCount()); });
    tools->addSeparator();
    QAction *in = tools->addAction(QStringLiteral("+"));
    in->setToolTip(QStringLiteral("Phóng to"));
    connect(in, &QAction::triggered, this, &udeRptPrev::zoomIn);
    QAction *out = tools->addAction(QStringLiteral("−"));
    out->setToolTip(QStringLiteral("Thu nhỏ"));
    connect(out, &QAction::triggered, this, &udeRptPrev::zoomOut);
    QAction *width = tools->addAction(QStringLiteral("↔"));
    width->setToolTip(QStringLiteral("Vừa chiều rộng"));
    connect(width, &QAction::triggered, this, &udeRptPrev::fitWidth);
    QAction *whole = tools->addAction(QStringLiteral("▢"));
    whole->setToolTip(QStringLiteral("Cả trang"));
    connect(whole, &QAction::triggered, this, &udeRptPrev::fitPage);

    m_view = new PageView(this);
    // The keyboard goes to the pages, so the arrow keys and Escape reach the preview as it opens.
    setFocusProxy(m_view);
    // These two connections form a circle: the view moves the page box and the page box moves the
    // view. The signal blocker in updatePageTools() is what keeps one move from coming back as
    // another.
    connect(m_view, &PageView::currentPageChanged, this, &udeRptPrev::updatePageTools);
    connect(m_page, &QSpinBox::valueChanged, this, [this](int page) { m_view->setCurrentPage(page); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(m_view, 1);
}

udeRptPrev::~udeRptPrev() = default;

void udeRptPrev::setReport(std::unique_ptr<Report> report)
{
    // The view lets the old report go before it does.
    m_view->setReport(report.get());
    m_report = std::move(report);
    // Comes after the move because pageCount() reads m_report: a page change signalled while the
    // view switched would still have counted the old report's pages.
    updatePageTools();
}

int udeRptPrev::pageCount() const
{
    return m_report ? m_report->pageCount() : 0;
}

int udeRptPrev::currentPage() const
{
    return m_view->currentPage();
}

// Lets the tools ask for a page past either end. In a 12-page report, "next" on page 12 asks for
// 13 and stays on 12, and "previous" on page 1 asks for 0 and stays on 1. The early return is also
// needed by std::clamp, whose upper bound must not be below its lower one, as 1 and 0 would be.
void udeRptPrev::goToPage(int page)
{
    if (pageCount() == 0)
        return;
    m_view->setCurrentPage(std::clamp(page, 1, pageCount()));
    updatePageTools();
}

void udeRptPrev::zoomIn()
{
    m_view->zoomIn();
}

void udeRptPrev::zoomOut()
{
    m_view->zoomOut();
}

void udeRptPrev::fitWidth()
{
    m_view->fitToWidth();
}

void udeRptPrev::fitPage()
{
    m_view->fitInView();
}

qreal udeRptPrev::zoomFactor() const
{
    return m_view->zoomFactor();
}

// Passes no progress callback, so no box appears and nothing here can stop the write; savePdf()
// calls writePdf() itself for that reason.
core::Status udeRptPrev::saveAsPdf(const QString &path) const
{
    if (!m_report)
        return core::Error {-1, QStringLiteral("Chưa có báo cáo để lưu.")};
    return m_report->writePdf(path);
}

void udeRptPrev::printReport()
{
    if (!m_report)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so that it starts from the report's own paper and page range
    // and the user's changes come after.
    printer.setPageLayout(pageLayoutOf(m_report->definition().page));
    printer.setFromTo(1, pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The from and to pages count only when the user chose a page range. Any other choice passes 0
    // and 0, not the 1 to pageCount() filled in above.
    const bool range = printer.printRange() == QPrinter::PageRange;
    const core::Status printed = withProgress(QStringLiteral("In"), [&](const PrintProgress &progress) {
        return m_report->print(printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0, progress);
    });
    // A stop arrives as an error too, so its code is tested first: the user's own choice is told
    // as information and only a real failure as an error.
    if (!printed && printed.error().code == kPrintStopped)
        core::ShowInfo(QStringLiteral("Đã huỷ in: các trang chưa in không được gửi tới máy in."));
    else if (!printed)
        core::ShowError(printed.error().message);
}

void udeRptPrev::savePdf()
{
    if (!m_report)
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString name = m_report->definition().documentName;
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Chọn file"),
                                                      folder + QLatin1Char('/') + name + QStringLiteral(".pdf"),
                                                      QStringLiteral("PDF (*.pdf)"));
    // An empty path means that the file dialog was cancelled.
    if (path.isEmpty())
        return;
    const core::Status saved = withProgress(QStringLiteral("Lưu tệp PDF"), [&](const PrintProgress &progress) {
        return m_report->writePdf(path, progress);
    });
    if (!saved && saved.error().code == kPrintStopped)
        core::ShowInfo(QStringLiteral("Đã huỷ lưu tệp PDF: không có tệp mới nào được ghi, tệp đã có ở đó (nếu có) "
                                      "vẫn giữ nguyên."));
    else if (!saved)
        core::ShowError(saved.error().message);
}

// The callback refers to locals of this method, so run must finish with it before returning, and
// must call it in the GUI thread because it creates and updates a widget. The box is a local as
// well: it is gone by the time the caller shows its message.
core::Status udeRptPrev::withProgress(const QString &title,
                                      const std::function<core::Status(const PrintProgress &)> &run)
{
    std::unique_ptr<QProgressDialog> box;
    // Not started yet, so isValid() is false and the first call fills in the box without waiting
    // for the pace.
    QElapsedTimer told;
    const auto grouped = [](int n) { return core::formatNumber(n, QStringLiteral("### ### ##0")); };
    const PrintProgress progress = [&](int page, int pages) {
        // Made on the first call that reports enough pages: a 9-page print never shows a box, a
        // 10-page one does at once.
        if (!box && pages >= kLongPrintPages) {
            box = std::make_unique<QProgressDialog>(this);
            box->setObjectName(QStringLiteral("printProgress"));
            box->setWindowTitle(title);
            box->setWindowModality(Qt::ApplicationModal);
            box->setCancelButtonText(QStringLiteral("Huỷ"));
            // By default the dialog resets and hides itself on reaching its maximum and waits some
            // seconds before it appears. Here it shows immediately and stays until withProgress()
            // returns.
            box->setAutoClose(false);
            box->setAutoReset(false);
            box->setMinimumDuration(0);
            box->setRange(0, pages);
            box->show();
        }
        if (!box)
            return true;
        // A modal box takes the clicks when it is given a value, which runs the event loop: a few times a second, so
        // the pages between are not held up by it, and the last page always.
        // Between updates the pending events still run, with nothing to repaint: a click on "Huỷ" stops the next
        // page even in a print shorter than one update's pace.
        constexpr qint64 kPaceMs = 100;
        // With pages that take 20 ms each, about one call in five gets past this test and updates
        // the box.
        if (page < pages && told.isValid() && told.elapsed() < kPaceMs) {
            QCoreApplication::processEvents();
            return !box->wasCanceled();
        }
        told.start();
        box->setLabelText(QStringLiteral("Đang in trang %1 / %2…").arg(grouped(page), grouped(pages)));
        // The page named in the label is still being worked on, so the bar counts the ones before
        // it: page 3 of 10 sets 2.
        box->setValue(page - 1);
        return !box->wasCanceled();
    };
    return run(progress);
}

// Lowering the maximum can change the box's value by itself: going from page 20 to a 5-page report
// would clamp it to 5 and, without the blocker, send the view there. Both values are kept at 1 or
// more because a maximum of 0 would pull the minimum down with it; with no report the tools read 1
// / 0.
void udeRptPrev::updatePageTools()
{
    const int count = pageCount();
    const QSignalBlocker block(m_page);
    m_page->setMaximum(std::max(1, count));
    m_page->setValue(std::max(1, m_view->currentPage()));
    m_pages->setText(QStringLiteral(" / %1 ").arg(count));
}

} // namespace report
