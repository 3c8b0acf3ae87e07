/*
 * Shows and edits the staff of one unit in a grid, with a second grid for the vouchers of the
 * person double-clicked. Setting the unit code loads the window if needed and runs LoadHoSo, which
 * rebuilds the columns and reads the rows. m_changed records unsaved edits and decides whether a
 * reload or close asks first; m_loaded keeps what was read, so that SaveHoso can pass it along
 * with the current rows. Dates and coded values are entered through two shared editors placed over
 * the cell remembered in m_editRow and m_editCol.
 */
#include "records/ui/udeListHosoGV.h"

#include <QResizeEvent>

#include "core/activitylog.h"
#include "core/apppaths.h"
#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/rowguard.h"
#include "grid/sheethelpers.h"
#include "grid/ui/celleditors.h"
#include "grid/ui/combofill.h"
#include "grid/ui/datebox.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "core/fieldkind.h"
#include "records/giaodich.h"
#include "records/ui/gridrows.h"
#include "records/ui/transactionsview.h"
#include "records/hosogvsave.h"
#include "records/ui/staffregisterview.h"
#include "shell/rights.h"
#include "shell/savedchanges.h"
#include "shell/ui/formhost.h"
#include "shell/ui/sheetplace.h"

namespace records {

using namespace hosogv;

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// Lists the names of the hooks that are not set; an empty list means the set is complete. LoadHoSo
// calls statusChecks without testing it, so that hook must be there before a unit is set.
QStringList StaffWindowHooks::missing() const
{
    QStringList out;
    if (!statusChecks)
        out << QStringLiteral("statusChecks");
    if (!addClipGV)
        out << QStringLiteral("addClipGV");
    if (!basket)
        out << QStringLiteral("basket");
    return out;
}

udeListHosoGV::udeListHosoGV(shell::FormHost &host, StaffWindowHooks hooks)
    : ChildWindow(host, QStringLiteral("udeListHosoGV"))
    , m_hooks(std::move(hooks))
    , m_lookups(std::make_unique<core::Lookups>(host.database()))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(s("Danh sách giảng viên"));
    m_font = QFont(QStringLiteral("Times New Roman"), 10);
    buildControls();
    // Staff saved in another window: the register reads itself again in place, unless it holds edits; their save
    // refuses rows changed since and offers to read again.
    reloadOnChanges({core::ChangeKind::Staff}, [this] {
        if (!m_changed && !m_unit.isEmpty())
            shell::readAgainInPlace(*m_grid, [this] { LoadHoSo(); });
    });
}

udeListHosoGV::~udeListHosoGV() = default;

udeListHosoGV *udeListHosoGV::open(shell::FormHost &host, const StaffWindowHooks &hooks,
                                   const shell::CommandContext &context)
{
    auto *form = new udeListHosoGV(host, hooks);
    // Rights and unit name go in before the unit code, because setBoPhanma reads the register at
    // once: setupGrid needs the rights for its layout and LoadHoSo takes the name as the grid's
    // caption.
    form->setFormRights(context.rights, host.currentUser().isAdmin);
    form->setBoPhanten(context.unitName);
    form->setBoPhanma(context.unitCode);
    form->ChildWindow::open(context, s("Danh sách giảng viên: ") + context.unitName);
    return form;
}

void udeListHosoGV::buildControls()
{
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("fraLuoi"));
    formLayout()->addWidget(m_area, 1);
    m_grid = new grid::Sheet(m_area);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setName(QStringLiteral("Grid"));
    m_grid1 = new grid::Sheet(m_area);
    m_grid1->setObjectName(QStringLiteral("Grid1"));
    m_grid1->setName(QStringLiteral("Grid1"));
    m_grid1->hide();

    // Both editors are children of the main grid, so they move with it and are placed in its
    // coordinates.
    m_date = new grid::DateBox(m_grid);
    m_date->setObjectName(QStringLiteral("bmLich"));
    m_list = new grid::TxCombo(m_grid);
    m_list->setObjectName(QStringLiteral("bmCbo"));
    m_list->setHeaderVisible(false);
    hideEditors();

    connect(m_grid, &grid::Sheet::BeforeEdit, this,
            [this](int r, int c, bool &cancel, const QString &) { onBeforeEdit(r, c, cancel); });
    // The same check runs before the edit and on its text, so the code of a saved person is
    // refused at either point.
    connect(m_grid, &grid::Sheet::ValidateText, this,
            [this](int r, int c, QString &, bool &cancel) { onBeforeEdit(r, c, cancel); });
    connect(m_grid, &grid::Sheet::AfterEdit, this, [this](int r, int) {
        m_changed = true;
        m_grid->setRowChanged(r, true);
    });
    // A value reported as duplicate is emptied rather than kept.
    connect(m_grid, &grid::Sheet::DuplicateValue, this, [this](int r, int c) { m_grid->setCellText(r, c, QString()); });
    connect(m_grid, &grid::Sheet::EditorRequest, this, [this](int r, int c, int, int) { onEditorRequest(r, c); });
    connect(m_grid, &grid::Sheet::KeyDown, this, [this](int key, int) {
        if (key == 27)
            hideEditors();
    });
    // The editors float over a cell and do not follow the content, so scrolling has to close them.
    connect(m_grid, &grid::Sheet::Scrolled, this, [this] {
        hideEditors();
        m_grid->setFocus();
    });
    connect(m_grid, &grid::Sheet::CellEnter, this, [this](int row, int) {
        if (auto *mainServices = this->host().mainWindowServices())
            mainServices->ShowAnhGV(m_grid->RowKey(row));
    });
    connect(m_grid, &grid::Sheet::GridDoubleClick, this, [this] {
        if (m_grid->Row() > 0)
            LoadGiaoDich(m_grid->RowKey(m_grid->Row()));
    });
    // sheet is captured by value, as each handler needs its own grid after the loop has ended.
    for (grid::Sheet *sheet : {m_grid, m_grid1}) {
        connect(sheet, &grid::Sheet::HeaderClick, this,
                [this, sheet](int c) { shell::checkGridMenu(this->host(), sheet, c, 2, formRights(), formKey()); });
    }
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            showFormPopup();
    });
    connect(m_list, &grid::TxCombo::changed, this, &udeListHosoGV::onComboPicked);
    connect(m_date, &grid::DateBox::dateChanged, this, &udeListHosoGV::onDatePicked);
    connect(m_date, &grid::DateBox::refused, this,
            [](const QString &text) { core::ShowError(s(grid::kNoSuchDate) + text); });
}

void udeListHosoGV::onLoad()
{
    addTools();
    TransactionsView(m_grid1->model()).setupGrid();
    (void)m_grid1->LoadLayout(core::programFolder() + QStringLiteral("GiaoDich.bml"));
    // Set after the stored layout, so these heights hold whatever the file contains.
    m_grid1->setHeaderHeight(32);
    m_grid1->setCaptionHeight(25);
    m_grid1->RefreshLayout();
}

void udeListHosoGV::hideEditors()
{
    m_date->closeCalendar();
    m_date->hide();
    m_list->hide();
}

void udeListHosoGV::resizeEvent(QResizeEvent *event)
{
    ChildWindow::resizeEvent(event);
    placeGrids();
}

// The main grid fills the area and the voucher grid takes the right two thirds over it. An area
// 1000 wide gives left = 333 and a width of 667; subtracting instead of computing two thirds
// leaves no gap from rounding.
void udeListHosoGV::placeGrids()
{
    if (isMinimized())
        return;
    const QSize size = m_area->size();
    m_grid->setGeometry(0, 0, size.width(), size.height());
    const int left = size.width() / 3;
    m_grid1->setGeometry(left, 0, size.width() - left, size.height());
}

bool udeListHosoGV::saveAllowed() const
{
    return shell::toolAllowed(formRights(), shell::RightBit::Edit, formIsAdmin());
}

QString udeListHosoGV::gridCaption() const
{
    return m_grid->CaptionText();
}

void udeListHosoGV::setBoPhanma(const QString &code)
{
    // The register works with the first three characters: "A01B2" becomes "A01", and a shorter
    // code stays whole.
    m_unit = code.left(3);
    if (!isLoaded())
        load();
    LoadHoSo();
}

void udeListHosoGV::setupGrid()
{
    core::Database &db = host().database();
    // Taken anew on each call, because the layout depends on the rights the window has at that
    // moment.
    m_options.isAdmin = formIsAdmin();
    m_options.rights = formRights();
    auto layout = registerLayout(db, m_options);
    if (!layout.ok()) {
        core::ShowError(layout.error().message);
        return;
    }
    m_layout = layout.value();
    layColumns(m_grid->model(), m_layout, m_font);
    m_grid->setLayoutName(QStringLiteral("udehosogv"));
    // Remembered for LoadHoSo, which fits the column widths itself when no layout file could be
    // loaded.
    m_hasLayout = m_grid->LoadLayout(core::programFolder() + QStringLiteral("udehosogv.bml")).ok();
    const core::Status captions =
        grid::LoadColCaption(m_grid->model(), core::Config(db, QString()), QStringLiteral("udeListHosoGV"));
    if (!captions.ok())
        core::ShowReadError(captions.error());
    // Must follow LoadColCaption, so that m_layout takes over the captions now in the grid.
    readCaptions(m_grid->model(), m_layout);
    m_grid->RefreshLayout();
}

// Offers to save pending edits, then reads the unit again. If the save is refused because rows
// changed elsewhere, offerReload may already have called this method a second time from inside;
// m_refused is then still true and makes the outer call return instead of reading twice.
void udeListHosoGV::LoadHoSo()
{
    // A refused save has offered the reload itself; declined, what was typed stays on screen.
    if (core::AskSaveChanges(m_changed) && saveAllowed() && !SaveHoso() && m_refused)
        return;
    // An open editor points at a row and column of the old content, so it is closed before the
    // grid is rebuilt.
    hideEditors();
    setupGrid();
    m_grid->setCaptionText(m_boPhanTen);
    const core::StatusChecks status = m_hooks.statusChecks();
    // Both lists describe the rows on screen and go with them; loadRows fills m_loaded again for
    // the next save.
    m_deleted.clear();
    m_loaded.clear();
    auto loaded = loadRows(m_grid->model(), host().database(), *m_lookups, m_layout.fields, m_unit,
                           core::GetDieuKienHoSoGV(status), &m_loaded);
    if (!loaded.ok())
        core::ShowError(loaded.error().message);
    // Without a saved layout the columns fit what they show.
    if (!m_hasLayout) {
        m_grid->AutoFitColumns(ColMa, m_grid->Columns());
    }
    // Cleared at the end, when the grid matches what was read. Left set, it would also keep the
    // window from following staff changes made elsewhere.
    m_changed = false;
}

// True means that nothing is left unsaved, not merely that the save ran without error; queryClose
// relies on this to keep the window open.
bool udeListHosoGV::SaveHoso()
{
    // Needs a name, since an unnamed object would end on this line instead of lasting until the
    // method returns.
    const shell::SavedChanges::Saving saving(host().savedChanges(), this);
    // Reset first, or a refusal from an earlier save would make LoadHoSo stop after a later one.
    m_refused = false;
    const hosogv::SaveOutcome saved
        = hosogv::SaveHoso(host().database(), m_layout, listedRows(m_grid->model(), m_layout.fields), m_unit,
                           formIsAdmin(), host().currentUser().staffCode, m_loaded, m_deleted);
    // Shown before the status is tested, so that saved rows and refused rows are reported even
    // when the save as a whole failed.
    showSaved(m_grid->model(), saved);
    core::ShowRowErrors(saved.refused);
    if (!saved.status.ok()) {
        if (saved.status.error().kind == core::ErrorKind::Changed) {
            m_refused = true;
            offerReload(saved.status.error());
        } else {
            core::ShowErrorInfo(QStringLiteral("SaveHoso"), saved.status.error().message, saved.status.error().code);
        }
        return false;
    }
    // A save can succeed in part: with status ok but two entries in unsavedRows, the window still
    // counts as changed and the result is false.
    m_changed = saved.stopped || !saved.unsavedRows.isEmpty();
    return !m_changed;
}

void udeListHosoGV::offerReload(const core::Error &refusal)
{
    core::ShowError(refusal.message);
    if (!core::AskYesNo(core::reloadQuestion()))
        return;
    // Cleared before the reload, otherwise LoadHoSo would offer to save the very edits that were
    // just refused. When the user declines above, the flag stays set and the typed values remain.
    m_changed = false;
    LoadHoSo();
}

void udeListHosoGV::LoadGiaoDich(const QString &maKH)
{
    QFont bold = m_grid1->Font();
    bold.setBold(true);
    const auto loaded = giaodich::LoadGiaoDich(host().database(), *m_lookups, maKH);
    // A failed read leaves the vouchers laid before in place.
    if (!loaded.ok()) {
        core::ShowReadError(loaded.error());
        return;
    }
    TransactionsView(m_grid1->model()).lay(loaded.value(), bold);
}

bool udeListHosoGV::queryClose()
{
    if (auto *mainServices = host().mainWindowServices())
        mainServices->HideAnh();
    // Returning false keeps the window open. The question is asked for pending edits, and the log
    // entry tells whether the window closed with or without saving.
    const QString caption = formCaption();
    if (core::AskSaveChanges(m_changed)) {
        if (!saveAllowed())
            return true;
        // A refused save keeps the window, and what was refused, open.
        if (!SaveHoso())
            return false;
        (void)host().activityLog().GhiGiamSat(caption + s(" -> Đóng cửa sổ -> Lưu thông tin"));
    } else {
        (void)host().activityLog().GhiGiamSat(caption + s(" -> Đóng cửa sổ -> Không lưu thông tin"));
    }
    return true;
}

void udeListHosoGV::onDeactivated()
{
    if (auto *mainServices = host().mainWindowServices())
        mainServices->HideAnh();
}

// ---- Cell editing

void udeListHosoGV::onBeforeEdit(int row, int col, bool &cancel)
{
    // Just the code column has rules here; edits in other columns pass.
    if (col != ColMa)
        return;
    if (!m_grid->RowKey(row).isEmpty()) {
        cancel = true; // a saved person's code only changes by a move
        return;
    }
    // A row without a key is a new person. A blank code is filled with a proposal before editing
    // starts; if none can be made, the cell stays blank for typing.
    if (m_grid->CellText(row, col).trimmed().isEmpty()) {
        auto code = newStaffCode(host().database(), shownCodes(), m_unit);
        if (code.ok())
            m_grid->setCellText(row, col, code.value());
    }
}

void udeListHosoGV::onEditorRequest(int row, int col)
{
    hideEditors();
    // The editors' signals do not carry a cell, so onComboPicked and onDatePicked write to the one
    // remembered here. Row 0 is the header and means no cell.
    m_editRow = row;
    m_editCol = col;
    const QString kind = m_grid->ColumnKind(col);
    core::Database &db = host().database();
    if (kind == core::fieldkind::Date) {
        grid::ShowLichInCell(*m_grid, row, col, *m_date);
        return;
    }
    // Filling and positioning the list may change its selection; unblocked, that would reach
    // onComboPicked and overwrite the cell without a choice by the user.
    const QSignalBlocker block(m_list);
    if (kind == core::fieldkind::Place) {
        // The value "1" selects the fixed list of places; another value or a failed read falls
        // back to the other list.
        auto fixed = core::Config(db, QString()).GetConfigShared(QStringLiteral("nhapdiachicodinh"), QStringLiteral("0"));
        if (fixed.ok() && fixed.value() == QStringLiteral("1"))
            grid::FillComboTinhHuyen(QString(), *m_list, db);
        else
            grid::FillComboDiaPhuong(*m_list, db, false, QString());
    } else {
        grid::FillComboTieuThuc(*m_list, db, kind, false);
    }
    grid::ShowCboInCell(*m_grid, row, col, *m_list, grid::CellMatch::Key);
    m_list->setFocus();
}

void udeListHosoGV::onComboPicked()
{
    if (!m_list->isVisible() || m_editRow == 0 || m_list->ListIndex() < 0)
        return;
    QString text = m_list->ItemColumnText(m_list->ListIndex(), 0);
    // For places the text up to the first hyphen is cut off and later hyphens stay: "A - B - C"
    // becomes "B - C". The full selection is still kept through its key.
    if (m_grid->ColumnKind(m_editCol) == core::fieldkind::Place && text.contains(QLatin1Char('-')))
        text = text.mid(text.indexOf(QLatin1Char('-')) + 1).trimmed();
    m_grid->setCellText(m_editRow, m_editCol, text);
    m_grid->setCellKey(m_editRow, m_editCol, m_list->SelectedKey());
    m_changed = true;
    m_list->hide();
    m_grid->RefreshCell(m_editRow, m_editCol);
    m_grid->setFocus();
}

void udeListHosoGV::onDatePicked()
{
    if (!m_date->isVisible() || m_editRow == 0 || !m_date->date().isValid())
        return;
    // Day and month are padded to two digits, so 5 March 2024 is written as 05/03/2024.
    m_grid->setCellText(m_editRow, m_editCol, m_date->date().toString(QStringLiteral("dd/MM/yyyy")));
    m_changed = true;
    m_date->hide();
    m_grid->RefreshCell(m_editRow, m_editCol);
}

// Collects the codes on screen, including those of rows not saved yet, so that newStaffCode can
// take them into account as well as the database. Grid rows run from 1 to Rows() inclusive; blank
// codes are passed on as empty strings.
QStringList udeListHosoGV::shownCodes() const
{
    QStringList out;
    for (int r = 1; r <= m_grid->Rows(); ++r)
        out << m_grid->CellText(r, ColMa).trimmed();
    return out;
}

} // namespace records
