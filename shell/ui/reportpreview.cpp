#include "shell/ui/reportpreview.h"

#include <QCloseEvent>

#include "reportlib/engine/report.h"
#include "reportlib/ui/udeRptPrev.h"

namespace shell {

ReportPreviewWindow::ReportPreviewWindow(FormHost &host, QWidget *parent)
    : ChildWindow(host, QStringLiteral("udeRptPrev"), parent)
    , m_viewer(new report::udeRptPrev(this))
{
    setWindowTitle(m_viewer->windowTitle());
    formLayout()->addWidget(m_viewer, 1);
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
