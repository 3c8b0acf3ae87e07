#pragma once

#include <memory>

#include "shell/ui/childwindow.h"

namespace report {
class Report;
class udeRptPrev;
} // namespace report

namespace shell {

// The preview child window of a printed list ("Xem trang in"): the report viewer filling the window. It holds
// the report it shows and lets it go as the window closes; each print opens a new one. Asked for from a window
// that floats above the main window, it is a window of its own above that one instead of a child window.
class ReportPreviewWindow final : public ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportPreviewWindow)

public:
    explicit ReportPreviewWindow(FormHost &host, QWidget *parent = nullptr);
    ~ReportPreviewWindow() override;

    void setReport(std::unique_ptr<report::Report> report);
    report::udeRptPrev *viewer() const { return m_viewer; }

protected:
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    void closeEvent(QCloseEvent *event) override;

private:
    report::udeRptPrev *m_viewer;
};

} // namespace shell
