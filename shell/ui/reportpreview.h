#pragma once

#include <memory>

#include <QPointer>

#include "shell/ui/childwindow.h"

namespace report {
class Report;
class udeRptPrev;
} // namespace report

namespace shell {

// The preview child window of a printed list ("Xem trang in"): the report viewer filling the window. It holds
// the report it shows and lets it go as the window closes; each print opens a new one. Asked for from a window
// that floats above the main window, it is a window of its own above that one instead of a child window.
// Escape closes it, and closing gives the front back to the window the print was asked from.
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
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void giveFrontBack();

    report::udeRptPrev *m_viewer;
    // The child window (its frame) or floating window in front when the print was asked for.
    QPointer<QWidget> m_opener;
    bool m_frontGiven = false;
};

} // namespace shell
