#include "shell/ui/reportpreview.h"

#include <QApplication>
#include <QCloseEvent>

#include "reportlib/engine/report.h"
#include "reportlib/ui/udeRptPrev.h"

namespace shell {

namespace {

// The window a print was asked from when it floats above the main window (the fee levels, a grid's
// statistics): a preview in the client area would open behind it. A modal dialog is no owner: the preview
// waits in the client area until the dialog is answered, and outlives it.
QWidget *floatingOpener(FormHost &host)
{
    QWidget *active = QApplication::activeWindow();
    if (!active || !active->isVisible() || active == dynamic_cast<QWidget *>(&host) || active->isModal()
        || active->windowType() == Qt::Popup)
        return nullptr;
    return active;
}

} // namespace

ReportPreviewWindow::ReportPreviewWindow(FormHost &host, QWidget *parent)
    : ChildWindow(host, QStringLiteral("udeRptPrev"), parent)
    , m_viewer(new report::udeRptPrev(this))
{
    setWindowTitle(m_viewer->windowTitle());
    formLayout()->addWidget(m_viewer, 1);
    // Over a floating window the preview is a window of its own, owned by that window and so above it;
    // ShowChild shows it as it is.
    if (QWidget *opener = parent ? nullptr : floatingOpener(host)) {
        setParent(opener, Qt::Window);
        setAttribute(Qt::WA_DeleteOnClose);
        resize(opener->size().expandedTo(QSize(900, 650)));
        move(opener->pos());
    }
}

ReportPreviewWindow::~ReportPreviewWindow() = default;

void ReportPreviewWindow::setReport(std::unique_ptr<report::Report> report)
{
    m_viewer->setReport(std::move(report));
}

core::Status ReportPreviewWindow::DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap)
{
    // The viewer carries its own tools; the window declares none.
    Q_UNUSED(vKey)
    Q_UNUSED(bCheck)
    Q_UNUSED(btnCap)
    return {};
}

void ReportPreviewWindow::closeEvent(QCloseEvent *event)
{
    ChildWindow::closeEvent(event);
    if (event->isAccepted())
        m_viewer->setReport(nullptr);
}

} // namespace shell
