// The grid menu (CheckGridMenu, DoGridMenu) and list printing (ShowReport) of the main window.

#include "shell/ui/udeMain.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QPointer>

#include "core/apppaths.h"
#include "core/appinfo.h"
#include "core/messages.h"
#include "core/displayoptions.h"
#include "core/ui/windowplace.h"
#include "grid/excellookups.h"
#include "grid/mauinluoi.h"
#include "grid/sheethelpers.h"
#include "grid/ui/MauInLuoi.h"
#include "grid/ui/SheetOption.h"
#include "grid/ui/Sheet_TK.h"
#include "grid/ui/excelexportdialog.h"
#include "grid/ui/udeRptOption.h"
#include "reportlib/clsReport.h"
#include "shell/childform.h"
#include "shell/rights.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/commandbar.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/reportpreview.h"

namespace shell {

namespace {

const QString kGridMenu = QStringLiteral("grdmenu");

} // namespace

// Remembers the grid, column, rights and window name on which DoGridMenu will act once a command
// is picked. The connection to the previous grid is cut first; otherwise that grid's destruction
// would grey out the tools of the new one. A null grid forgets the target and disables the grid
// tools.
void udeMain::CheckGridMenu(grid::Sheet *grd, int CurCol, int m_Colma, int m_userRight, const QString &vFormName)
{
    Q_UNUSED(m_Colma)
    disconnect(m_gridGone);
    if (!grd) {
        m_gridMenu.forget();
        enableGridTools(-1);
        return;
    }
    ChildWindow *owner = owningChildWindow(grd);
    QString windowName = vFormName;
    // The name is settled in this order: the caller's, the form key of the grid's owner, the form
    // key of the current child window, and last an empty string.
    if (windowName.isEmpty()) {
        const ChildWindow *form = owner ? owner : childOf(m_mdi->currentSubWindow());
        windowName = form ? form->formKey() : QString();
    }
    // A CurCol of -1 stands for the grid's own current column: with Col() at 4, column 4 is
    // remembered.
    m_gridMenu.remember(grd, CurCol == -1 ? grd->Col() : CurCol, m_userRight, windowName, owner);
    // A grid that goes away (its window closed) leaves its tools greyed out until the next header click.
    m_gridGone = connect(grd, &QObject::destroyed, this, [this] { enableGridTools(-1); });
    enableGridTools(m_gridMenu.rights());
    // The tick has to match the grid before the menu opens, because "g_vert" later takes the
    // wanted mode from the tick and not from the grid.
    if (QAction *vert = m_bar->tool(QStringLiteral("g_vert")))
        vert->setChecked(grd->VertMode() == 1);
    MyPopupMenu(kGridMenu);
}

void udeMain::enableGridTools(int rights)
{
    // A negative value disables every tool whose key starts with "g_", whatever the command needs;
    // that is how callers say there is no grid.
    for (const QString &key : m_bar->toolKeysWithPrefix(QStringLiteral("g_")))
        m_bar->setToolEnabled(key, rights >= 0 && hasRights(rights, gridCommandNeeds(key)));
}

int udeMain::gridMenuRights() const
{
    return m_gridMenu.rights();
}

QString udeMain::gridMenuWindowCaption() const
{
    // The owner's caption comes first, then the remembered window name, and the main window's
    // object name only when both are lacking.
    if (const ChildWindow *owner = m_gridMenu.owner())
        return owner->formCaption();
    return m_gridMenu.windowName().isEmpty() ? objectName() : m_gridMenu.windowName();
}

core::Status udeMain::DoGridMenu(const QString &key)
{
    grid::Sheet *sheet = m_gridMenu.grid();
    // No grid counts as success, so a command arriving after the grid has gone passes without a
    // message.
    if (!sheet)
        return {};
    // Checked here as well as in the router: the command also arrives from the window itself ("g_find").
    if (!hasRights(m_gridMenu.rights(), gridCommandNeeds(key))) {
        core::ShowKhongCoQuyen();
        return core::Error {kErrorNoRight, QString()};
    }
    const core::Status done = runGridCommand(key, *sheet);
    if (!done.ok()) {
        // A failure "X" with code 5 reads "X (5-", then the product code, then ")-DoGridMenu".
        // Since the user has seen it, success is returned below.
        core::ShowError(QStringLiteral("%1 (%2-%3)-DoGridMenu")
                            .arg(done.error().message, QString::number(done.error().code), core::ProductCode));
    }
    return {};
}

void udeMain::ExportGridToExcel(const grid::SheetModel &g)
{
    grid::ExcelExportSettings settings;
    settings.options = grid::LoadLayoutFile(gridLayoutFile(g, QStringLiteral(".brt")), &m_config);
    settings.superiorBody = m_ctx.org.parentName;
    settings.orgName = m_ctx.org.orgName;
    settings.dateLine = m_reportDateLine;
    settings.splitNames = core::displayOptions().inTachHoTen;
    grid::DatabaseExcelLookups lookups(m_ctx.db);
    // settings keeps only a pointer, so lookups must stay alive until ExportGridWithDialog has
    // returned.
    settings.lookups = &lookups;
    grid::ExportGridWithDialog(this, g, settings);
    // A database failure met during the lookups is collected from the object afterwards and shown
    // separately from the export.
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        core::ShowReadError(looked.error());
}

// Carries out one command on the remembered grid; an unknown key falls through to success. It
// makes no rights check, since DoGridMenu has made it for the key that was picked, and "g_find"
// calls it again for its sort. Commands that need a column do nothing when the remembered one is
// not valid.
core::Status udeMain::runGridCommand(const QString &key, grid::Sheet &sheet)
{
    grid::SheetModel &g = sheet.model();
    const int column = m_gridMenu.column();
    const bool columnOk = m_gridMenu.columnValid();

    if (key == QLatin1String("g_mau")) {
        // One template window at a time; the previous one gives its grid back its base key as it closes.
        static QPointer<grid::MauInLuoi> open;
        // QPointer turns null when the window is deleted, so one that the user has already closed
        // is not touched here.
        if (open)
            open->close();
        const grid::TemplateFolders folders {
            core::programFolder(),
            grid::publicReportFolder(m_ini.read(QStringLiteral("kivServer"), QStringLiteral("Sql_SharedFolder")))};
        auto *window = new grid::MauInLuoi(m_ctx.db, folders, m_ctx.user.staffCode, this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setVCustomgrid(&sheet);
        window->setPrintHandler([this](const grid::TemplatePrint &print, const grid::SheetModel &printed) {
            report::TemplateReportTexts texts;
            texts.rptHeaderCenter = print.heading;
            texts.rptFieldHead = print.above;
            texts.rptFieldFoot = print.below;
            // With MauMangLan true, ShowReport takes print.path as it stands and adds only ".brt";
            // no program folder is put in front.
            const auto shown = ShowReport(print.path, &printed, texts, false, true);
            return shown.ok() ? core::Status {} : core::Status {shown.error()};
        });
        window->Init(m_gridMenu.windowName());
        window->show();
        open = window;
        return {};
    }

    if (key == QLatin1String("g_excel")) {
        ExportGridToExcel(g);
    } else if (key == QLatin1String("g_an")) {
        hideEmptyColumns(g);
    } else if (key == QLatin1String("g_dong")) {
        hideTickedRows(g);
        renumberRows(g);
    } else if (key == QLatin1String("g_rong")) {
        grid::AutoSizeCols(g, 6);
    } else if (key == QLatin1String("g_vert")) {
        const QAction *vert = m_bar->tool(key);
        // The grid follows the tick: ticked gives mode 1, unticked gives 0, and a missing tool
        // also gives 0.
        g.setVertMode(vert && vert->isChecked() ? 1 : 0);
    } else if (key == QLatin1String("g_clipboard")) {
        sheet.CopyToClipboard();
    } else if (key == QLatin1String("g_hide")) {
        if (columnOk)
            g.setColumnVisible(column, false);
    } else if (key == QLatin1String("g_find")) {
        if (!columnOk)
            return {};
        // Finding works in four steps: mark the column, make it read-only text, sort it ascending,
        // then open the editor in its first row. A failed sort ends the command before the editor
        // opens.
        g.setFindColumn(column);
        g.setColumnType(column, grid::ReadOnlyText);
        const core::Status sorted = runGridCommand(QStringLiteral("g_az"), sheet);
        if (!sorted.ok())
            return sorted;
        // Rows are addressed from 1 here, so an empty grid has no cell to select or edit.
        if (g.Rows() > 0) {
            g.setCellSelected(1, column, true);
            sheet.EditCell(1, column);
        }
    } else if (key == QLatin1String("g_save")) {
        // The layout goes to a ".bml" file, apart from the ".brt" file that the export and the
        // report options use. The status is returned so that DoGridMenu can show a failed save.
        return g.SaveLayout(gridLayoutFile(g, QStringLiteral(".bml")));
    } else if (key == QLatin1String("g_aup") || key == QLatin1String("g_adown")) {
        stepFontSize(g, key == QLatin1String("g_aup") ? 1 : -1);
    } else if (key == QLatin1String("g_az") || key == QLatin1String("g_za")) {
        if (!columnOk)
            return {};
        // Override cursors are stacked, so each set needs its restore; a return added between
        // these two calls would leave the wait cursor on.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        sortByColumn(g, column, key == QLatin1String("g_az") ? grid::Ascending : grid::Descending);
        QApplication::restoreOverrideCursor();
        renumberRows(g);
    } else if (key == QLatin1String("g_rpt")) {
        // show() returns at once, so the dialog outlives this call. It is therefore made on the
        // heap and deletes itself on closing, like the two windows below.
        auto *dialog = new grid::udeRptOption(this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setDatabase(&m_ctx.db, m_ctx.user.staffCode);
        dialog->set_tenBaocao(g.ReportTitle());
        dialog->set_maBaocao(gridLayoutFile(g, QStringLiteral(".brt")));
        dialog->show();
    } else if (key == QLatin1String("g_show")) {
        auto *options = new grid::SheetOption(this);
        options->setAttribute(Qt::WA_DeleteOnClose);
        options->setDatabase(&m_ctx.db, m_ctx.user.staffCode);
        options->set_vFName(m_gridMenu.windowName());
        options->set_Customgrid(&sheet);
        options->show();
    } else if (key == QLatin1String("g_tk")) {
        auto *stats = new grid::Sheet_TK(this);
        stats->setAttribute(Qt::WA_DeleteOnClose);
        stats->setServices(&m_ctx.db, m_ctx.user.staffCode, m_ctx.utility);
        // Prints the grid handed over by the statistics window, not the one the menu was opened
        // on, with its caption as heading and no totals.
        stats->setListPrinter([this](const grid::SheetModel &printed) -> core::Status {
            // The printed grid's own texts above and below the table.
            const ListPrint print = listPrintOf(printed);
            report::TemplateReportTexts texts;
            texts.rptHeaderCenter = printed.Caption();
            texts.rptFieldHead = print.texts.rptFieldHead;
            texts.rptFieldFoot = print.texts.rptFieldFoot;
            const auto shown = ShowReport(printed.LayoutName(), &printed, texts, false, false);
            if (!shown.ok())
                return shown.error();
            return {};
        });
        stats->set_vFName(m_gridMenu.windowName());
        stats->set_Customgrid(&sheet);
        stats->show();
        core::centreOver(stats, m_mdi);
    } else if (key == QLatin1String("g_print")) {
        const ListPrint print = listPrintOf(g);
        const auto shown = ShowReport(print.rptKey, &g, print.texts, print.coSum, false);
        if (!shown.ok())
            return shown.error();
    }
    return {};
}

// Builds the report from a layout file and shows it in a preview window. The returned pointer is
// for reference only: the window is already on show and must not be deleted by the caller.
core::Result<ChildWindow *> udeMain::ShowReport(const QString &rptKey, const grid::SheetModel *Grid,
                                                const report::TemplateReportTexts &texts, bool coSum,
                                                bool MauMangLan)
{
    if (!m_ctx.reportLibrary)
        return core::Error {-1, QStringLiteral("Thư viện báo cáo chưa sẵn sàng")};
    // With MauMangLan, rptKey "D:/mau/list" gives "D:/mau/list.brt". Otherwise rptKey is not used:
    // folder "C:/app/" and layout name "ds" give "C:/app/ds.brt". No slash is inserted, so one of
    // the two parts has to bring it.
    const QString layoutFile = MauMangLan ? QString(rptKey + QStringLiteral(".brt"))
                                          : QString(core::programFolder() + (Grid ? Grid->LayoutName() : QString())
                                                    + QStringLiteral(".brt"));
    // The library takes the flag by address, hence a local copy; its value after the call is not
    // read.
    bool total = coSum;
    std::unique_ptr<report::Report> built = m_ctx.reportLibrary->GetTemplateReport(
        layoutFile, Grid, texts.rptHeaderCenter, texts.rptHeaderLeft, texts.rptFieldHead, texts.rptFieldFoot,
        texts.rptFooter, texts.mNhap, texts.Ntext, texts.TenBaoCao, texts.s_arrH, texts.s_arrWidthH, texts.s_arrF,
        texts.s_arrWidthF, &total);
    if (!built)
        return core::Error {-1, QStringLiteral("GetTemplateReport")};
    // The window owns the report from here and lets it go as it closes.
    auto *preview = new ReportPreviewWindow(*this);
    // The report has to be in place before ShowChild, which calls load() on the window first. The
    // empty caption there leaves the preview's own title alone.
    preview->setReport(std::move(built));
    ShowChild(preview, QString());
    return static_cast<ChildWindow *>(preview);
}

} // namespace shell
