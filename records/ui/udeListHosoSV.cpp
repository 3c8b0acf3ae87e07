/*
 * Runs the student register of one unit or class: it shows the students in a grid built from field
 * metadata, edits their cells and saves the changed rows. Setting the unit code starts everything:
 * the window is set up once, then LoadHoSo builds the columns and fills the rows, keeping in
 * m_loaded what was read. Edits from typing, lists and the calendar all end in a row's changed
 * flag and m_changed, which together decide whether there is something to save. SaveHoso hands the
 * changed rows over with m_loaded, so rows changed elsewhere in the meantime are refused and the
 * user is offered a reload. Rows can be edited and saved only when the unit code is that of a
 * class.
 */
#include "records/ui/udeListHosoSV.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "core/activitylog.h"
#include "core/apppaths.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/dateutil.h"
#include "core/identity.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/rowguard.h"
#include "core/strutil.h"
#include "grid/sheethelpers.h"
#include "grid/ui/celleditors.h"
#include "grid/ui/combofill.h"
#include "grid/ui/datebox.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "core/fieldkind.h"
#include "records/ui/gridrows.h"
#include "records/hososvcodes.h"
#include "records/hososvsave.h"
#include "records/ui/registerview.h"
#include "records/ui/addresseditor.h"
#include "records/ui/recordcombos.h"
#include "records/ui/schoolpicker.h"
#include "shell/rights.h"
#include "shell/savedchanges.h"
#include "shell/ui/formhost.h"
#include "shell/ui/gridfit.h"
#include "shell/ui/sheetplace.h"

namespace records {

using namespace hososv;

namespace {

constexpr int kWidestTyped = 280; // pixels a column grows to at most for a typed text

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The combos start hidden because one combo serves many cells; onEditorRequest places it over the
// cell being edited.
grid::TxCombo *makeCombo(QWidget *parent, const char *name)
{
    auto *combo = new grid::TxCombo(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setHeaderVisible(false);
    combo->hide();
    return combo;
}

} // namespace

// Calling an empty std::function throws, and LoadHoSo calls statusChecks without testing it, so
// empty hooks have to be found before a window is made.
QStringList StudentWindowHooks::missing() const
{
    QStringList out;
    if (!statusChecks)
        out << QStringLiteral("statusChecks");
    if (!addClipHS)
        out << QStringLiteral("addClipHS");
    if (!basket)
        out << QStringLiteral("basket");
    if (!showBasket)
        out << QStringLiteral("showBasket");
    return out;
}

udeListHosoSV::udeListHosoSV(shell::FormHost &host, StudentWindowHooks hooks)
    : ChildWindow(host, QStringLiteral("udeListHosoSV"))
    , m_hooks(std::move(hooks))
    , m_lookups(std::make_unique<core::Lookups>(host.database()))
{
    // The window deletes itself when closed, so the pointer that open returns must not be deleted
    // by the caller or kept past the close.
    setAttribute(Qt::WA_DeleteOnClose);
    m_codeFont = QFont(QStringLiteral("Times New Roman"), 10);
    buildControls();
    // Students or classes saved in another window: the register reads itself again in place, unless it holds
    // edits; their save refuses rows changed since and offers to read again.
    reloadOnChanges({core::ChangeKind::Student, core::ChangeKind::Class}, [this] {
        if (!changed() && !m_boPhanMa.isEmpty())
            shell::readAgainInPlace(*m_grid, [this] { LoadHoSo(); });
    });
}

udeListHosoSV::~udeListHosoSV() = default;

// The order matters: setBoPhanma already sets up and loads the window, and that load uses the
// rights for editing and the unit name for the grid caption. Both must therefore be set before it.
udeListHosoSV *udeListHosoSV::open(shell::FormHost &host, const StudentWindowHooks &hooks,
                                   const shell::CommandContext &context)
{
    auto *form = new udeListHosoSV(host, hooks);
    form->setFormRights(context.rights, host.currentUser().isAdmin);
    form->setBoPhanten(context.unitName);
    form->setBoPhanma(context.unitCode);
    form->ChildWindow::open(context, s("Danh sách sinh viên: ") + context.unitName);
    return form;
}

// Creates the grid, its cell editors and the two pickers, then connects the events. The cell
// editors are children of the grid so they can lie over its cells; the pickers are children of the
// window. The lists are filled later, in onLoad or when a cell asks for them.
void udeListHosoSV::buildControls()
{
    buildCodePanel();
    m_grid = new grid::Sheet(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setName(QStringLiteral("Grid"));
    formLayout()->addWidget(m_grid, 1);

    m_date = new grid::DateBox(m_grid);
    m_date->setObjectName(QStringLiteral("bmLich"));
    m_text = new grid::LongTextBox(m_grid);
    m_text->setObjectName(QStringLiteral("txtLongText"));
    m_cboDP = makeCombo(m_grid, "cboDP");
    m_cboTr = makeCombo(m_grid, "CboTr");
    m_cboDQ = makeCombo(m_grid, "cboDQ");
    m_bmCbo = makeCombo(m_grid, "bmCbo");
    m_cboTinhTrang = makeCombo(m_grid, "cboTinhTrang");
    m_schoolPicker = new SchoolPicker(host().database(), this);
    m_schoolPicker->setObjectName(QStringLiteral("fraTruong"));
    m_schoolPicker->hide();
    m_addressEditor = new AddressEditor(host().database(), this);
    m_addressEditor->setObjectName(QStringLiteral("fraDiaChi"));
    m_addressEditor->hide();
    hideEditors();

    connect(m_grid, &grid::Sheet::BeforeEdit, this,
            [this](int r, int c, bool &cancel, const QString &) { onBeforeEdit(r, c, cancel); });
    connect(m_grid, &grid::Sheet::ValidateText, this, &udeListHosoSV::onValidateText);
    connect(m_grid, &grid::Sheet::AfterEditText, this, [this](int r, int c, const QString &) { onAfterEditText(r, c); });
    connect(m_grid, &grid::Sheet::AfterEdit, this, &udeListHosoSV::onAfterEdit);
    connect(m_grid, &grid::Sheet::DuplicateValue, this, &udeListHosoSV::onDuplicateValue);
    connect(m_grid, &grid::Sheet::EditorRequest, this, [this](int r, int c, int, int) { onEditorRequest(r, c); });
    connect(m_grid, &grid::Sheet::KeyDown, this, [this](int key, int) { onKeyDown(key); });
    // Both pickers work on the current cell, so entering another cell closes them. The main
    // window's services may be absent, hence the test before the photo is shown.
    connect(m_grid, &grid::Sheet::CellEnter, this, [this](int row, int) {
        m_schoolPicker->hide();
        m_addressEditor->hide();
        if (auto *mainServices = this->host().mainWindowServices())
            mainServices->ShowAnh(m_grid->RowKey(row));
    });
    // An open editor lies over one cell and would be left over another when the grid scrolls.
    connect(m_grid, &grid::Sheet::Scrolled, this, [this] {
        hideEditors();
        m_grid->setFocus();
    });
    connect(m_grid, &grid::Sheet::HeaderClick, this,
            [this](int c) { shell::checkGridMenu(this->host(), m_grid, c, 2, formRights(), formKey()); });
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            showFormPopup();
    });
    // The five combos share one handler, which needs the sender to know how to cut the picked
    // text.
    for (grid::TxCombo *combo : {m_cboDP, m_cboTr, m_cboDQ, m_bmCbo, m_cboTinhTrang})
        connect(combo, &grid::TxCombo::changed, this, [this, combo] { onComboPicked(combo); });
    connect(m_date, &grid::DateBox::dateChanged, this, &udeListHosoSV::onDatePicked);
    connect(m_date, &grid::DateBox::refused, this,
            [](const QString &text) { core::ShowError(s(grid::kNoSuchDate) + text); });
}

// Picks the combo for a field kind. Place, School, Unit and Code have their own; other kinds,
// Major among them, share m_bmCbo, whose items are filled for the cell that asks.
grid::TxCombo &udeListHosoSV::listEditor(const QString &kind) const
{
    if (kind == core::fieldkind::Place)
        return *m_cboDP;
    if (kind == core::fieldkind::School)
        return *m_cboTr;
    if (kind == core::fieldkind::Unit)
        return *m_cboDQ;
    if (kind == core::fieldkind::Code)
        return *m_cboTinhTrang;
    return *m_bmCbo;
}

// Closes the cell editors but not the two pickers. The long text is committed first, so hiding it
// does not lose what was typed.
void udeListHosoSV::hideEditors()
{
    m_text->commit();
    m_date->closeCalendar();
    m_date->hide();
    for (grid::TxCombo *combo : {m_cboDP, m_cboTr, m_cboDQ, m_bmCbo, m_cboTinhTrang})
        combo->hide();
}

// Runs once, from the first setBoPhanma. The cohort list goes from 2005 to two years ahead, and
// each year's key is its last two digits: 2005 has "05", 2024 has "24".
void udeListHosoSV::onLoad()
{
    addTools();
    m_cohort->Clear();
    const int year = core::today().year();
    for (int y = 2005; y <= year + 2; ++y)
        m_cohort->AddItem(QString::number(y), QString::number(y).right(2));
    // Preselects the current year through the same two-digit key.
    m_cohort->SelectByKey(QString::number(year).right(2));
    core::Database &db = host().database();
    grid::FillComboDiaPhuong(*m_cboDP, db, false, QString());
    grid::FillComboDiaPhuong(*m_cboTr, db, false, QStringLiteral("TR"));
    // The unit list is filled only here; onEditorRequest fills the others again for the cell but
    // leaves this one as it is.
    grid::FillComboDiaPhuong(*m_cboDQ, db, false, QStringLiteral("DQ"));
    m_schoolPicker->fillProvinces();
    m_addressEditor->fillProvinces();
}

// Looks at the row flags as well as m_changed, so a row flagged without m_changed still counts as
// an edit. A text still open in the long text editor is not seen, which is why callers commit it
// first.
bool udeListHosoSV::changed() const
{
    if (m_changed)
        return true;
    for (int r = 1; r <= m_grid->Rows(); ++r) {
        if (m_grid->RowChanged(r))
            return true;
    }
    return false;
}

// A class code has 10 characters; a shorter code names a larger unit, whose students are listed
// for reading only.
bool udeListHosoSV::isClass() const
{
    return m_boPhanMa.size() == 10;
}

bool udeListHosoSV::saveAllowed() const
{
    return isClass() && shell::toolAllowed(formRights(), shell::RightBit::Edit, formIsAdmin());
}

QString udeListHosoSV::gridCaption() const
{
    return m_grid->CaptionText();
}

// The result is dropped on purpose: a log entry that cannot be written does not stop the command.
void udeListHosoSV::log(const QString &text)
{
    (void)host().activityLog().GhiGiamSat(text);
}

// The entry point for showing a unit, also usable later to switch the same window to another one;
// load runs only the first time.
void udeListHosoSV::setBoPhanma(const QString &code)
{
    m_boPhanMa = code;
    // The set-up (tools by group length) needs the code, and runs before the first load.
    if (!isLoaded())
        load();
    LoadHoSo();
}

// Runs on every LoadHoSo, before the rows are read. Failing to read the options is shown and the
// set-up goes on, but without a field layout it stops, leaving the previous m_layout in place.
void udeListHosoSV::setupGrid()
{
    core::Database &db = host().database();
    m_options.staffCode = host().currentUser().staffCode;
    m_options.isAdmin = formIsAdmin();
    m_options.rights = formRights();
    if (const core::Status read = readRegisterOptions(db, m_options); !read.ok())
        core::ShowError(read.error().message);
    auto layout = registerLayout(db, m_options);
    if (!layout.ok()) {
        core::ShowError(layout.error().message);
        return;
    }
    m_layout = layout.value();
    // The columns must exist before the saved layout and the captions can be applied to them, and
    // the grid is refreshed once at the end.
    layColumns(m_grid->model(), m_layout, m_codeFont);
    m_grid->setLayoutName(QStringLiteral("udehososvDKTS"));
    // The layout file lies in the program folder under the layout name with ".bml". If it cannot
    // be read, m_hasLayout is false and LoadHoSo fits the columns to their contents.
    m_hasLayout = m_grid->LoadLayout(core::programFolder() + m_grid->LayoutName() + QStringLiteral(".bml")).ok();
    m_grid->setHeaderHeight(50);
    const core::Status captions =
        grid::LoadColCaption(m_grid->model(), core::Config(db, QString()), QStringLiteral("udeListHosoSV"));
    if (!captions.ok())
        core::ShowReadError(captions.error());
    m_grid->RefreshLayout();
}

// Reads the list again from the database, first offering to save what is pending. The status
// filter is taken at the start and used for both the query and m_allStatuses.
void udeListHosoSV::LoadHoSo()
{
    const core::StatusChecks status = m_hooks.statusChecks();
    // True only when the filter's first item has the key "TC" and is ticked. SaveHoso passes it
    // on, so the save works with the filter the list was loaded under, even if the boxes were
    // changed since.
    m_allStatuses = !status.items.isEmpty() && status.items.first().key == QStringLiteral("TC")
        && status.items.first().ticked;
    m_text->commit(); // a text still being typed counts as a change
    // A refused save has offered the reload itself; declined, what was typed stays on screen.
    if (core::AskSaveChanges(changed()) && saveAllowed() && !SaveHoso() && m_refused)
        return;
    hideEditors();
    setupGrid();
    m_grid->setCaptionText(isClass() ? s("Lớp: ") + m_boPhanTen : m_boPhanTen);
    const bool mayEdit = shell::toolAllowed(formRights(), shell::RightBit::Edit, formIsAdmin());
    // The same two conditions as saveAllowed, so the user cannot type where a save would not be
    // allowed.
    m_grid->setEditable(mayEdit && isClass());
    core::Database &db = host().database();
    // loadRows fills this again. Entries of the previous list must go, or a save could compare
    // against rows no longer shown.
    m_loaded.clear();
    auto loaded = loadRows(m_grid->model(), db, *m_lookups, m_layout.fields, m_boPhanMa,
                           core::GetDieuKienHoSoSV(db.dialect(), status, QString()), &m_loaded);
    if (!loaded.ok())
        core::ShowError(loaded.error().message);
    // Without a saved layout the columns fit what they show.
    if (!m_hasLayout) {
        m_grid->AutoFitColumns(ColMaHS, m_grid->Columns());
    }
    m_changed = false;
    // After the load, the student whose code is in the shared setting "Mahstim" is highlighted. An
    // unreadable or empty setting leaves the grid as it is.
    auto found = core::Config(db, QString()).GetConfigShared(QStringLiteral("Mahstim"), QString());
    if (found.ok() && !found.value().isEmpty())
        HighlightGridRow(*m_grid, found.value());
}

// Returns true when there was nothing to save or everything was saved. m_refused separates a
// refusal because rows changed elsewhere from other failures; LoadHoSo and queryClose read it
// straight after the call.
bool udeListHosoSV::SaveHoso()
{
    // Held for the whole save, so that the register's own write does not make it read itself
    // again.
    const shell::SavedChanges::Saving saving(host().savedChanges(), this);
    m_refused = false;
    m_text->commit();
    if (!changed())
        return true;
    SaveContext context{m_boPhanMa, host().currentUser().staffCode, formIsAdmin(), m_allStatuses,
                        m_options.fixedAddress};
    const SaveOutcome out = hososv::SaveHoso(host().database(), *m_lookups, m_layout.fields,
                                             changedRows(m_grid->model(), m_layout.fields), context, m_loaded);
    // The outcome goes into the grid and the row errors are shown before the status is tested, so
    // the user sees them even when the save as a whole failed.
    showSaved(m_grid->model(), out);
    core::ShowRowErrors(out.refused);
    if (!out.status.ok()) {
        if (out.status.error().kind == core::ErrorKind::Changed) {
            m_refused = true;
            offerReload(out.status.error());
        } else {
            core::ShowErrorInfo(QStringLiteral("SaveHoso"), out.status.error().message, out.status.error().code);
        }
        return false;
    }
    // The list stays changed while a row is unsaved: with three rows sent and one left in
    // unsavedRows, m_changed is true and the result is false.
    m_changed = out.stopped || !out.unsavedRows.isEmpty();
    return !m_changed;
}

// Shows the refusal and reads the list again if the user agrees. When declined, flags and typed
// text stay as they are.
void udeListHosoSV::offerReload(const core::Error &refusal)
{
    core::ShowError(refusal.message);
    if (!core::AskYesNo(core::reloadQuestion()))
        return;
    // Both the row flags and m_changed must be cleared before LoadHoSo. Otherwise it would find
    // the list changed and offer to save the rows that have just been refused.
    for (int r = 1; r <= m_grid->Rows(); ++r)
        m_grid->setRowChanged(r, false);
    m_changed = false;
    LoadHoSo();
}

// Brings one student's row up to date after the record was changed elsewhere. Nothing happens if
// the code is not in the grid, or if the student no longer passes the current status filter.
void udeListHosoSV::UpdateMotHoso(const QString &bmahs)
{
    const int row = m_grid->FindRow(bmahs, ColMaHS);
    if (row == 0)
        return;
    const core::StatusChecks status = m_hooks.statusChecks();
    // The row shows the stored record again, so it takes that record's stamp too.
    StudentRow read;
    bool found = false;
    auto loaded = hososv::LoadHoSo(host().database(), *m_lookups, m_layout.fields, bmahs,
                                   core::GetDieuKienHoSoSV(host().database().dialect(), status, QString()),
                                   [&](const StudentRow &student) {
                                       // Only the first student reported is kept, so later ones
                                       // cannot overwrite the row.
                                       if (!found)
                                           read = student;
                                       found = true;
                                   },
                                   &m_loaded);
    if (!loaded.ok() || !found)
        return;
    grid::FillScope fill(m_grid->model());
    showStudent(m_grid->model(), row, m_layout.fields, read);
    m_changed = false;
}

void udeListHosoSV::onDeactivated()
{
    if (auto *mainServices = host().mainWindowServices())
        mainServices->HideAnh();
}

// Asks about unsaved changes and returns false to keep the window open. After a refused save it
// does so even if the user agreed to the reload, since m_refused stays set and the fresh list
// should remain on view.
bool udeListHosoSV::queryClose()
{
    if (auto *mainServices = host().mainWindowServices())
        mainServices->HideAnh();
    const QString caption = formCaption();
    // Committed before changed() is asked, so that a long text still being typed also brings up
    // the question.
    m_text->commit();
    if (core::AskSaveChanges(changed())) {
        // A save refused because the rows changed keeps the window, and what was typed, open.
        if (saveAllowed() && !SaveHoso() && m_refused)
            return false;
        log(caption + s(" -> Đóng cửa sổ -> Lưu thông tin"));
    } else {
        log(caption + s(" -> Đóng cửa sổ - Không lưu thông tin"));
    }
    return true;
}

// ---- Grid events

void udeListHosoSV::onBeforeEdit(int row, int col, bool &cancel)
{
    Q_UNUSED(row);
    // Codes come from "new" and "masv" only.
    if (col == ColMaHS)
        cancel = true;
}

// Checks and tidies a typed text before the cell takes it; text is changed in place. Column keys
// are put in upper case first, so the comparison does not depend on how the metadata writes them.
void udeListHosoSV::onValidateText(int row, int col, QString &text, bool &cancel)
{
    // Uses the edit rule again, so a student code cannot be typed on this path either.
    onBeforeEdit(row, col, cancel);
    if (cancel)
        return;
    const QString key = m_grid->ColumnKey(col).toUpper();
    if (key == QStringLiteral("NGAYSINH")) {
        // birthDateCellText returns the text in the form the cell keeps and clears ok when it is
        // no date; the edit is then cancelled with the text named in the message.
        bool ok = true;
        const QString normal = hososv::birthDateCellText(text, ok, m_grid->ColumnKind(col) == core::fieldkind::Date);
        if (!ok) {
            core::ShowError(s(grid::kNoSuchDate) + text.trimmed());
            cancel = true;
            return;
        }
        text = normal;
    }
    else if (key == QStringLiteral("HOTEN"))
        text = core::ProperCase(core::TrimSpaces(text));
}

void udeListHosoSV::onAfterEditText(int row, int col)
{
    if (m_grid->ColumnKey(col).toUpper() != QStringLiteral("MAHS"))
        return;
    const QString code = m_grid->CellText(row, col);
    // A student code is the 10 characters of the class followed by 2 more. Anything else, such as
    // a code of another class, is cleared from the cell.
    if (code.size() != 12 || code.left(10) != m_boPhanMa) {
        core::ShowError(s("Mã học sinh chưa đúng, Dùng chức năng PHÁT SINH mã CHO HỒ SƠ MỚI"));
        m_grid->setCellText(row, col, QString());
    }
}

// Marks the row for saving, then checks a student number for duplicates. The row is marked before
// the check, so it stays changed even when the number is cleared again.
void udeListHosoSV::onAfterEdit(int row, int col)
{
    m_changed = true;
    m_grid->setRowChanged(row, true);
    // A typed text (a new student's name) shows whole, as the loaded ones do, up to a limit.
    shell::widenToCell(*m_grid, row, col, kWidestTyped);
    if (m_grid->ColumnKey(col).toUpper() != QStringLiteral("MASV"))
        return;
    const QString number = m_grid->CellText(row, col);
    if (number.isEmpty())
        return;
    // An empty number is never looked up, so any number of students may be without one. If the
    // lookup itself fails, the error is shown and the typed number stays.
    auto taken = masvTaken(host().database(), number, m_grid->RowKey(row));
    if (!taken.ok()) {
        core::ShowError(taken.error().message);
        return;
    }
    if (taken.value()) {
        core::ShowError(s("Mã này đã tồn tại"));
        m_grid->setCellText(row, col, QString());
    }
}

void udeListHosoSV::onDuplicateValue(int, int)
{
    // The grid refused the value, so the cell still holds its own code.
    core::ShowError(s("Trùng mã"));
}

// Opens the editor that suits the column's kind: the calendar, the long text box or a filled
// combo. The other editors are closed first, so at most one lies over the grid.
void udeListHosoSV::onEditorRequest(int row, int col)
{
    hideEditors();
    // The picked handlers write to this remembered cell, not to the grid's current one.
    m_editRow = row;
    m_editCol = col;
    const QString kind = m_grid->ColumnKind(col);
    core::Database &db = host().database();
    if (kind == core::fieldkind::Date) {
        // A birth date reads a two-digit year as the cell does: in the past.
        const bool birth = m_grid->ColumnKey(col).compare(QStringLiteral("NGAYSINH"), Qt::CaseInsensitive) == 0;
        m_date->setTypedYears(birth ? core::TypedYear::Past : core::TypedYear::Near);
        grid::ShowLichInCell(*m_grid, row, col, *m_date);
        return;
    }
    if (kind == core::fieldkind::LongText) {
        m_text->open(*m_grid, row, col);
        return;
    }
    grid::TxCombo &combo = listEditor(kind);
    // Filling and preselecting would emit changed, and onComboPicked would take that for the
    // user's choice. The block lasts until the end of the method, so it also covers ShowCboInCell.
    const QSignalBlocker block(&combo);
    if (kind == core::fieldkind::Place) {
        if (m_options.fixedAddress)
            grid::FillComboTinhHuyen(QString(), combo, db);
        else
            grid::FillComboDiaPhuong(combo, db, false, QString());
    } else if (kind == core::fieldkind::School) {
        const QString key = m_grid->CellKey(row, col);
        QString province;
        // A school key starts with the two characters of its province, so key "0123" lists the
        // schools of "01". A key shorter than two characters passes an empty province.
        grid::FillListDiaPhuong(combo, db, key.size() < 2 ? QString() : key.left(2), province);
    } else if (kind == core::fieldkind::Major) {
        // The majors are looked up by the first three characters of the unit code.
        grid::FillComboNganh(combo, db, m_boPhanMa.left(3));
    } else if (kind == core::fieldkind::Code) {
        grid::FillComboTinhTrang(combo);
    } else if (kind != core::fieldkind::Unit) {
        grid::FillComboTieuThuc(combo, db, kind, false);
    }
    grid::ShowCboInCell(*m_grid, row, col, combo, grid::CellMatch::Key);
    if (kind == core::fieldkind::School)
        m_grid->setCellText(row, col, QString());
    combo.setFocus();
}

void udeListHosoSV::onComboPicked(grid::TxCombo *combo)
{
    // Ignores signals that are no choice for a cell: from a combo that is not showing, before any
    // cell was opened, or with no item selected.
    if (!combo->isVisible() || m_editRow == 0 || combo->ListIndex() < 0)
        return;
    QString text = combo->ItemColumnText(combo->ListIndex(), 0);
    // These lists show items as code, hyphen, name, and the cell keeps only the name: "01 - Hà
    // Nội" becomes "Hà Nội". The cut is at the first hyphen, so one inside the name stays.
    if ((combo == m_cboDP || combo == m_cboTr || combo == m_cboDQ) && text.contains(QLatin1Char('-')))
        text = text.mid(text.indexOf(QLatin1Char('-')) + 1).trimmed();
    m_grid->setCellText(m_editRow, m_editCol, text);
    // The key is stored beside the text, because the text alone no longer holds the code.
    m_grid->setCellKey(m_editRow, m_editCol, combo->SelectedKey());
    m_grid->setRowChanged(m_editRow, true);
    m_changed = true;
    combo->hide();
    m_grid->RefreshCell(m_editRow, m_editCol);
    m_grid->setFocus();
}

void udeListHosoSV::onDatePicked()
{
    // The calendar may report a change while hidden or without a valid date; neither may reach the
    // cell.
    if (!m_date->isVisible() || m_editRow == 0 || !m_date->date().isValid())
        return;
    m_grid->setCellText(m_editRow, m_editCol, m_date->date().toString(QStringLiteral("dd/MM/yyyy")));
    m_grid->setRowChanged(m_editRow, true);
    m_changed = true;
    m_date->hide();
    m_grid->RefreshCell(m_editRow, m_editCol);
}

// Escape (27) closes the editors. Enter (13) opens the picker that belongs to the current column,
// if it has one.
void udeListHosoSV::onKeyDown(int keyCode)
{
    if (keyCode == 27) {
        hideEditors();
        return;
    }
    if (keyCode != 13)
        return;
    const int row = m_grid->Row();
    const QString key = m_grid->ColumnKey(m_grid->Col()).toUpper();
    // Tested before the editable check, so Enter closes the panel in a read-only list too.
    if (key.startsWith(QStringLiteral("CSKH"))) {
        m_panel->hide();
        return;
    }
    if (row == 0 || !m_grid->Editable())
        return;
    if (key == QStringLiteral("TNPTTH")) {
        m_schoolPicker->HienKhungTruong(*m_grid);
        // With a stored school the picker opens at its province, taken from the first two
        // characters of the key. A key of two characters or fewer preselects nothing.
        const QString code = m_grid->CellKey(row, m_grid->Col());
        if (code.size() > 2)
            m_schoolPicker->provinces().SelectByKey(code.left(2), true);
        m_schoolPicker->show();
        m_schoolPicker->raise();
        m_schoolPicker->provinces().setFocus();
        return;
    }
    // The address editor is used only with the fixed address option; without it Enter does nothing
    // more here.
    if (!m_options.fixedAddress)
        return;
    if (key == QStringLiteral("LIENLAC") || key.startsWith(QStringLiteral("DIACHI"))) {
        // The current address is split into the editor's parts before it is shown, so the user
        // corrects the existing address instead of typing it anew.
        m_addressEditor->TachDiaChi(m_grid->CellText(row, m_grid->Col()));
        m_addressEditor->HienKhungDiaChi(*m_grid);
        m_addressEditor->show();
        m_addressEditor->raise();
        m_addressEditor->houseNumber().setFocus();
    } else {
        m_addressEditor->hide();
        m_grid->setFocus();
    }
}

} // namespace records
