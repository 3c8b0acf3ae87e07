/*
 * Edits, copies, deletes and posts the uniform items sold to the students of one class or block in
 * a month. LoadData reads the selected unit and period into m_sheet, shows it through
 * ClassSalesView, and records the posted stamps and the loaded month and year. Typed edits and
 * copied values both pass through writeCells, which shows them and saves them against m_sheet.
 * Deleting and posting use the recorded month and year, not the combos. When one of these writes
 * reports that the data has changed, the user is offered a reload.
 */
#include "stock_cash/ui/DP_Thang.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>

#include "core/activitylog.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/messages.h"
#include "core/rowguard.h"
#include "core/ui/controlstates.h"
#include "fees/dichvuthang.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/rights.h"
#include "shell/ui/formhost.h"
#include "shell/ui/unitselection.h"
#include "stock_cash/stockclasssales.h"

namespace stock_cash {

using namespace fees::dichvu;

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Also the name under which the period choice is saved and restored, so changing it would leave
// users' saved choices unfound.
const QString kWindowName = QStringLiteral("DP_Thang");

struct Tool
{
    const char *command;
    const char *caption;
    const char *tip;
    int icon;
    int rights;
};

// Each command string is matched again in DoToolBar, so a new entry needs a branch there. Rights
// of 0 name no right for reading, and a null tip becomes an empty string in onLoad.
const Tool kTools[] = {
    {"refresh", "Đọc dữ liệu", "Đọc dữ liệu", 67, 0},
    {"chuyen", "Kết Chuyển", "Kết chuyển Phiếu xuất + Học phí", 111, shell::RightBit::Edit},
    {"copy", "Copy cột từ dòng đang chọn", nullptr, 46, shell::RightBit::Edit},
    {"del", "Xóa xuất kho tháng", nullptr, 47, shell::RightBit::Delete},
};

grid::TxCombo *makeCombo(QWidget *parent, const char *name)
{
    auto *combo = new grid::TxCombo(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setHeaderVisible(false);
    return combo;
}

} // namespace

DP_Thang::DP_Thang(shell::FormHost &host)
    : MonthSheetWindow(host, QStringLiteral("dpthang"), PeriodValue::Data)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(s("Bán đồng phục theo lớp"));
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(s("Năm"), this));
    m_year = makeCombo(this, "cboNam");
    top->addWidget(m_year);
    top->addWidget(new QLabel(s("Tháng"), this));
    m_month = makeCombo(this, "cboThang");
    top->addWidget(m_month);
    top->addStretch(1);
    formLayout()->addLayout(top);
    makeSheet(kWindowName);
    formLayout()->addWidget(m_grid, 1);

    // Each connection captures its own combo, so onPeriodChanged saves only the choice that
    // changed.
    for (grid::TxCombo *combo : {m_year, m_month})
        connect(combo, &grid::TxCombo::changed, this, [this, combo] { onPeriodChanged(combo); });
    connect(m_grid, &grid::Sheet::BeforeEdit, this, [this](int r, int, bool &cancel, const QString &) {
        // The price row and the total row are the sheet's own.
        if (!view().isStudentRow(r))
            cancel = true;
    });
    connect(m_grid, &grid::Sheet::AfterEdit, this, &DP_Thang::onAfterEdit);
}

DP_Thang::~DP_Thang() = default;

// Builds a new view over the grid's model at each call. setUp and show run on separate
// temporaries, so whatever they set has to live in the model or in m_sheet, not in the view
// object.
ClassSalesView DP_Thang::view() const
{
    return ClassSalesView(m_grid->model());
}

// Creates a new window on each call. The unit is stored before the base class opens the window, so
// it is in place as soon as loading needs it. The window deletes itself on close, so the returned
// pointer must not be used after that.
DP_Thang *DP_Thang::open(shell::FormHost &host, const shell::CommandContext &context)
{
    auto *form = new DP_Thang(host);
    form->m_openCode = context.unitCode;
    form->m_openName = context.unitName;
    form->ChildWindow::open(context);
    return form;
}

void DP_Thang::onLoad()
{
    AddFormMenu(s("Hồ sơ miễn giảm"));
    for (const Tool &t : kTools) {
        shell::ToolSpec spec;
        spec.command = QString::fromLatin1(t.command);
        spec.caption = s(t.caption);
        spec.tip = t.tip ? s(t.tip) : QString();
        spec.icon = t.icon;
        spec.shift = 2;
        spec.separatorAfter = true;
        spec.rightsNeeded = t.rights;
        AddFormTool(spec);
    }
    {
        // The restored period loads once, below.
        const QSignalBlocker blockYear(m_year);
        const QSignalBlocker blockMonth(m_month);
        // With signals live, filling and restoring the combos would run onPeriodChanged, which
        // saves the choice back and loads data before the items are read. The blockers end with
        // this scope, so later choices by the user do get through.
        fillPeriod(true, true);
        restorePeriod(core::Config(host().database(), host().currentUser().staffCode), kWindowName);
    }
    auto items = fees::loadServiceItems(host().database(), kKindUniform);
    if (!items.ok())
        core::ShowError(items.error().message);
    // A failed read leaves an empty item list and the window still opens. The list must be in
    // m_sheet before setUp and LoadData, as both work from it.
    m_sheet.items = items.valueOr({});
    view().setUp(m_sheet.items);
    m_grid->RefreshLayout();
    LoadData();
}




// The unit selected in the host wins; the one given at opening serves only while nothing is
// selected. Code and name are replaced together so that they name the same unit.
void DP_Thang::takeNode()
{
    m_nodeCode = m_openCode;
    m_nodeName = m_openName;
    const shell::UnitSelection &unit = host().selectedUnit();
    if (!unit.code.isEmpty()) {
        m_nodeCode = unit.code;
        m_nodeName = unit.name;
    }
}

void DP_Thang::LoadData()
{
    takeNode();
    fees::DichVuLoadArgs args;
    args.nodeCode = m_nodeCode;
    args.nodeName = m_nodeName;
    args.thang = month();
    args.nam = year();
    args.table = kClassSalesTable;
    auto loaded = fees::LoadDichVuThang(host().database(), m_sheet, args);
    if (!loaded.ok()) {
        core::ShowError(loaded.error().message);
        return;
    }
    // The read can succeed without loading anything. Only a missing unit prompts the user, through
    // the caption; other cases return quietly.
    if (!loaded.value().loaded) {
        if (loaded.value().noNode)
            m_grid->model().setCaption(s("Chọn Ngành/Lớp"));
        return;
    }
    view().show(m_sheet, shell::toolAllowed(formRights(), shell::RightBit::Edit, formIsAdmin()),
                shell::toolAllowed(formRights(), shell::RightBit::Print, formIsAdmin()));
    // What a posting from this sheet would write over, read with the quantities.
    auto posted = fees::readPosted(host().database(),
                                   fees::PostingRequest {kKindUniform, m_nodeCode, m_nodeName, args.thang,
                                                         args.nam});
    if (!posted.ok())
        core::ShowError(posted.error().message);
    // If the stamps cannot be read, the error is shown and empty stamps replace those of the
    // earlier load, while the rows stay visible.
    m_posted = posted.valueOr({});
    // Recorded only after a successful load. If month 3 is loaded and reading month 4 then fails,
    // the combo says 4 but this stays 3.
    m_loadedMonth = args.thang;
    m_loadedYear = args.nam;
    m_grid->RefreshLayout();
}

void DP_Thang::onPeriodChanged(grid::TxCombo *combo)
{
    // Uses the same staff code and window name as the restore in onLoad. The result of saving is
    // ignored on purpose: a choice that cannot be stored must not stop the month from loading.
    core::Config config(host().database(), host().currentUser().staffCode);
    (void)core::SaveComboState(config, kWindowName, *combo, true);
    LoadData();
}


core::Status DP_Thang::DoToolBar(const QString &vKey, bool, const QString &)
{
    // No command runs, not even a refresh, until a period is chosen. The commands show their own
    // errors, so the status returned is the default one.
    if (!periodChosen())
        return {};
    if (vKey == QStringLiteral("del"))
        cmdDel();
    else if (vKey == QStringLiteral("copy"))
        cmdCopy();
    else if (vKey == QStringLiteral("refresh"))
        LoadData();
    else if (vKey == QStringLiteral("chuyen"))
        cmdChuyen();
    return {};
}

// Callers put the new values into m_sheet first, because showCell draws from it. The cells are
// shown before they are saved, so after a failure the screen still holds what was typed. All cells
// go in one save call.
bool DP_Thang::writeCells(const QList<fees::ServiceCell> &cells, const QString &logLine)
{
    ClassSalesView shown = view();
    for (const fees::ServiceCell &cell : cells)
        shown.showCell(m_sheet, cell);
    const core::Status written = saveClassSalesCells(host().database(), m_sheet, cells, host().currentUser().staffCode,
                                                     {&host().activityLog(), logLine});
    if (!written.ok()) {
        core::ShowError(written.error().message);
        if (written.error().kind == core::ErrorKind::Changed)
            offerReload();
        return false;
    }
    return true;
}

// The window is the context object of the queued call, so Qt drops the question if the window is
// destroyed before it runs.
void DP_Thang::offerReload()
{
    // The typed values stay on screen until the user agrees to read the month again; asked once the edit has
    // closed, since reading again replaces the rows under the editor.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (core::AskYesNo(core::reloadQuestion()))
                LoadData();
        },
        Qt::QueuedConnection);
}

void DP_Thang::onAfterEdit(int row, int col)
{
    const ClassSalesView shown = view();
    fees::ServiceCell cell;
    // The order matters: cellAt fills in the cell, then takeEdit moves the typed value into
    // m_sheet. If either returns false, nothing is saved or logged.
    if (!shown.cellAt(row, col, cell) || !shown.takeEdit(row, col, m_sheet))
        return;
    writeCells({cell}, s("Luu: ") + windowTitle() + QStringLiteral(" -> ") + m_sheet.rows.at(cell.row).hoten);
}

void DP_Thang::cmdDel()
{
    // A unit code must be longer than four characters: one of 4 is refused and one of 5 passes. An
    // empty code, meaning no unit, is refused by the same test.
    if (m_nodeCode.size() <= 4 || m_grid->Rows() == 0) {
        core::ShowError(s("Chọn Ngành/Lớp"));
        return;
    }
    if (!core::AskYesNo(s("Chắc chắn xoá định múc học phí tháng này?")))
        return;
    const core::Status gone =
        deleteClassSalesMonth(host().database(), m_nodeCode, m_loadedMonth, m_loadedYear, m_sheet);
    if (!gone.ok()) {
        core::ShowError(gone.error().message);
        // Nothing was deleted: the sheet stays as read until the user reads it again.
        if (gone.error().kind == core::ErrorKind::Changed && core::AskYesNo(core::reloadQuestion()))
            LoadData();
        return;
    }
    // Reads the month again so that the rows and the posted stamps reflect the table after the
    // deletion.
    LoadData();
}

void DP_Thang::cmdCopy()
{
    fees::ServiceCell from;
    // from.item is read only once cellAt has succeeded. The note column cannot be a source for
    // copying.
    if (!view().cellAt(m_grid->Row(), m_grid->Col(), from) || from.item == fees::kNoteItem) {
        core::ShowError(s("xác định ô (cell) để Copy"));
        return;
    }
    // The copy does not go through the cell editor, so the sheet's read-only state has to be
    // checked here.
    if (!m_grid->Editable())
        return;
    // Copied values are written as edits are, so the sheet and the table agree.
    const QList<fees::ServiceCell> cells = fees::copyDown(m_sheet, from.row, from.item);
    // An empty list means there is nothing to write. No log line is passed, unlike for a typed
    // edit.
    if (!cells.isEmpty())
        writeCells(cells);
}

void DP_Thang::cmdChuyen()
{
    core::Database &db = host().database();
    // Posting takes two steps: the plan brings its own question, and the same plan the user
    // confirms is handed to postClassSales.
    auto plan = prepareClassSalesPosting(db, m_nodeCode, m_nodeName, m_loadedMonth, m_loadedYear);
    if (!plan.ok()) {
        core::ShowError(plan.error().message);
        return;
    }
    if (!core::AskYesNo(plan.value().question))
        return;
    // m_posted carries the stamps read with the rows, so posting can tell whether what it would
    // overwrite has changed since the load.
    const core::Status posted =
        postClassSales(db, m_sheet, plan.value(), m_posted, host().currentUser().staffCode);
    if (!posted.ok()) {
        core::ShowError(posted.error().message);
        // Nothing was posted: the sheet stays as read until the user reads it again.
        if (posted.error().kind == core::ErrorKind::Changed && core::AskYesNo(core::reloadQuestion()))
            LoadData();
    }
}

} // namespace stock_cash
