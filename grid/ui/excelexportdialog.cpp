/*
 * Asks for a target path, has GridToExcel write the sheet there, and turns the returned Status
 * into a path or an error message. The export runs synchronously inside ExportGridWithDialog, so
 * its local progress dialog and timer can serve the callback.
 */
#include "grid/ui/excelexportdialog.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProgressDialog>

#include "core/clock.h"
#include "core/messages.h"
#include "core/programlog.h"
#include "core/ui/dialogs.h"
#include "grid/sheetmodel.h"

namespace grid {

namespace {

// An empty function is the normal state and selects ShowFileDialog. The static is built on first
// use and shared by the setter and the export.
ExcelPathChooser &chooser()
{
    static ExcelPathChooser instance;
    return instance;
}

} // namespace

void setExcelPathChooser(ExcelPathChooser c)
{
    chooser() = std::move(c);
}

QString ExportGridWithDialog(QWidget *owner, const SheetModel &grid, ExcelExportSettings settings)
{
    const QString proposal = excelFileProposal(core::now());
    const QString path = chooser() ? chooser()(owner, proposal)
                                   : core::ShowFileDialog(owner, QStringLiteral("Chọn file"),
                                                          QStringLiteral("Excel Workbook (*.xlsx)|*.xlsx"), 1,
                                                          proposal, QString(), true);
    if (path.isEmpty())
        return {};
    QProgressDialog progress(owner);
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(500);
    progress.setWindowModality(Qt::WindowModal);
    QElapsedTimer running;
    running.start();
    // The callbacks hold references to locals, so they must not outlive this call.
    settings.progress = pacedProgress(
        [&progress](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
        },
        [&running] { return running.elapsed(); });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const core::Status written = GridToExcel(grid, path, settings, true, true);
    // Override cursors stack, so this pairs with the set above. It comes before ShowError, which
    // would otherwise appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    progress.reset();
    if (!written.ok()) {
        if (!written.error().detail.isEmpty())
            core::logLine(QStringLiteral("GridToExcel"), written.error().detail);
        core::ShowError(written.error().message);
        return {};
    }
    return path;
}

} // namespace grid
