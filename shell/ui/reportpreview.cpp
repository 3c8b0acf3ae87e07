#include "shell/ui/reportpreview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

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
    if (!active || !active->isVisible() || active == hostWindowOf(host) || active->isModal()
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
    setFocusProxy(m_viewer);
    // Over a floating window the preview is a window of its own, owned by that window and so above it;
    // ShowChild shows it as it is.
    if (QWidget *opener = parent ? nullptr : floatingOpener(host)) {
        m_opener = opener;
        setParent(opener, Qt::Window);
        setAttribute(Qt::WA_DeleteOnClose);
        resize(opener->size().expandedTo(QSize(900, 650)));
        move(opener->pos());
    } else {
        MainWindowServices *main = host.mainWindowServices();
        m_opener = main ? main->activeChildFrame() : nullptr;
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

void ReportPreviewWindow::giveFrontBack()
{
    // The client area would bring forward the child window next in opening order, not the one printed from.
    if (m_frontGiven || !m_opener || !m_opener->isVisible())
        return;
    m_frontGiven = true;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(m_opener.data()); frame && frame->mdiArea()) {
        frame->mdiArea()->setActiveSubWindow(frame);
        return;
    }
    m_opener->raise();
    m_opener->activateWindow();
}

void ReportPreviewWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the preview; it comes here from the pages and tools, which leave it to their window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    ChildWindow::keyPressEvent(event);
}

void ReportPreviewWindow::closeEvent(QCloseEvent *event)
{
    // Before the frame goes, so that the client area finds another window already in front.
    giveFrontBack();
    ChildWindow::closeEvent(event);
    if (event->isAccepted())
        m_viewer->setReport(nullptr);
}

} // namespace shell
