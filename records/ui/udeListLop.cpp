/*
 * Shows the classes of one unit in an editable grid, where they can be added, pasted, saved and
 * deleted. One window serves all commands: open reuses it if it exists, and setBoPhanma rebuilds
 * the grid for the unit it is given. Button clicks pass through clickButton, which checks the
 * rights before calling the method that does the work. Added classes stay in the grid until
 * SaveLopList writes them, while a deletion goes to the database at once. The in-cell editors
 * share m_editRow and m_editCol, set when an editor is requested and read when a value is picked.
 */
#include "records/ui/udeListLop.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/activitylog.h"
#include "core/apppaths.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/textcheck.h"
#include "grid/sheethelpers.h"
#include "grid/ui/celleditors.h"
#include "grid/ui/combofill.h"
#include "grid/ui/datebox.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "records/classlist.h"
#include "records/ui/classlistview.h"
#include "records/ui/gridrows.h"
#include "records/ui/clipboardrows.h"
#include "shell/commandregistry.h"
#include "shell/rights.h"
#include "shell/ui/formhost.h"
#include "shell/ui/formmenus.h"
#include "shell/ui/gridmenu.h"
#include "shell/ui/savekey.h"

namespace records {

namespace {

using namespace records::classlist;

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The command under which onLoad has the form's rights checked.
const QString kCommandKey = QStringLiteral("ql_loplist");
const QString kListTitle = QString::fromUtf8("Danh sách lớp");

// The right each button needs. It is read twice, for the button's itemRight property and again on
// the click, so the two cannot drift apart. Viewing and closing need none and yield 0.
int buttonNeeds(int button)
{
    switch (button) {
    case udeListLop::Add:
    case udeListLop::Save:
        return shell::RightBit::Edit;
    case udeListLop::Delete:
        return shell::RightBit::Delete;
    case udeListLop::Paste:
        return shell::RightBit::Edit;
    default:
        return 0;
    }
}

} // namespace

// Only builds the controls; the grid stays without classes until setBoPhanma supplies a unit.
udeListLop::udeListLop(shell::FormHost &host)
    : ChildWindow(host, QStringLiteral("udeListLop"))
{
    setWindowTitle(kListTitle);
    buildControls();
}

udeListLop::~udeListLop() = default;

// Shows the unit in the window that is already open, or creates that window first.
udeListLop *udeListLop::open(shell::FormHost &host, const shell::CommandContext &context)
{
    if (s_instance) {
        // The name must be set before the code, because setBoPhanma builds the caption from both
        // and would otherwise show the previous unit's name.
        s_instance->setBoPhanten(context.unitName);
        s_instance->setBoPhanma(context.unitCode);
        s_instance->activate();
        return s_instance.data();
    }
    auto *form = new udeListLop(host);
    s_instance = form;
    // The rights come first: setBoPhanma passes them on to setupGrid, so a later call would set
    // the grid up without them.
    form->setFormRights(context.rights, host.currentUser().isAdmin);
    form->load();
    form->setBoPhanten(context.unitName);
    form->setBoPhanma(context.unitCode);
    // The qualified name is needed because this class's own static open hides the one of the base
    // class.
    form->ChildWindow::open(context, kListTitle);
    return form;
}

void udeListLop::buildControls()
{
    m_captionBar = new QLabel(this);
    m_captionBar->setObjectName(QStringLiteral("lblCaption"));
    QFont bold = m_captionBar->font();
    bold.setBold(true);
    m_captionBar->setFont(bold);
    formLayout()->addWidget(m_captionBar);
    m_grid = new grid::Sheet(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    formLayout()->addWidget(m_grid, 1);
    shell::wireGridMenu(*this, *m_grid);

    // The choices on one row and the buttons under them: on one row they need more than a small screen's width.
    auto *frame = new QGroupBox(s("Xác lập lớp"), this);
    auto *rows = new QVBoxLayout(frame);
    auto *row = new QHBoxLayout;
    rows->addLayout(row);
    m_hideFinished = new QCheckBox(s("Ẩn/Hiện các lớp đã kết thúc"), frame);
    m_hideFinished->setChecked(true);
    row->addWidget(m_hideFinished);
    row->addWidget(new QLabel(s("Năm:"), frame));
    m_year = new grid::TxCombo(frame);
    m_year->setObjectName(QStringLiteral("cboNam"));
    row->addWidget(m_year);
    row->addWidget(new QLabel(s("Thứ tự:"), frame));
    m_letter = new QLineEdit(frame);
    m_letter->setObjectName(QStringLiteral("txtThuTu"));
    m_letter->setMaxLength(1);
    m_letter->setMaximumWidth(30);
    row->addWidget(m_letter);
    row->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    rows->addLayout(buttons);
    struct Spec
    {
        const char *caption;
        const char *tip;
    };
    // The order must follow the button enum, since position i becomes the button's id in
    // buttonNeeds, clickButton and m_buttons.
    const Spec specs[ButtonCount] = {
        {"Thêm", "Thêm lớp mới cùng khoa"}, {"Lưu", "Lưu thông tin"}, {"Xóa", "Xóa lớp đang chọn"},
        {"Xem", "Xem danh sácg lớp"},       {"Paste", ""},            {"&Xong", "Đóng cửa sổ"},
    };
    for (int i = 0; i < ButtonCount; ++i) {
        auto *b = new QPushButton(s(specs[i].caption), frame);
        b->setObjectName(QStringLiteral("Cmd%1").arg(i));
        b->setToolTip(s(specs[i].tip));
        b->setProperty("itemRight", buttonNeeds(i));
        connect(b, &QPushButton::clicked, this, [this, i] { clickButton(i); });
        buttons->addWidget(b);
        m_buttons[i] = b;
    }
    m_buttons[Paste]->setToolTip(s("Cập nhật danh sách từ Excel"));
    shell::answerSaveKey(this, m_buttons[Save]);
    formLayout()->addWidget(frame);

    // The editors are children of the grid so that they can be laid over its cells. They start
    // hidden and appear when onEditorRequest places them.
    m_schedule = new grid::TxCombo(m_grid);
    m_schedule->setObjectName(QStringLiteral("cboLichHoc"));
    m_teacher = new grid::TxCombo(m_grid);
    m_teacher->setObjectName(QStringLiteral("cboGiaoVien"));
    m_lookup = new grid::TxCombo(m_grid);
    m_lookup->setObjectName(QStringLiteral("cboMauIn"));
    m_date = new grid::DateBox(m_grid);
    m_date->setObjectName(QStringLiteral("Lich"));
    hideEditors();

    // clicked fires for the user's action only, not for a setChecked in code. setBoPhanma
    // therefore applies the filter itself after loading.
    connect(m_hideFinished, &QCheckBox::clicked, this,
            [this] { ClassListView(m_grid->model()).applyFinishedFilter(m_hideFinished->isChecked()); });
    connect(m_grid, &grid::Sheet::CellEnter, this, [this](int r, int) { TachMaLop(r); });
    connect(m_grid, &grid::Sheet::EditorRequest, this, [this](int r, int c, int, int) { onEditorRequest(r, c); });
    // An open editor lies over one particular cell. After scrolling it would cover a different
    // one, so it is closed and the focus goes back to the grid.
    connect(m_grid, &grid::Sheet::Scrolled, this, [this] {
        hideEditors();
        m_grid->setFocus();
    });
    // The three lists share one handler, which is told which list was used.
    for (grid::TxCombo *combo : {m_schedule, m_teacher, m_lookup})
        connect(combo, &grid::TxCombo::changed, this, [this, combo] { onComboPicked(combo); });
    connect(m_date, &grid::DateBox::dateChanged, this, &udeListLop::onDatePicked);
    connect(m_date, &grid::DateBox::refused, this,
            [](const QString &text) { core::ShowError(s(grid::kNoSuchDate) + text); });
}

// Returns null for an index outside the button range; clickButton relies on this to ignore unknown
// numbers.
QPushButton *udeListLop::button(int index) const
{
    return index >= 0 && index < ButtonCount ? m_buttons[index] : nullptr;
}

void udeListLop::onLoad()
{
    InitData();
    CheckFormRight(kCommandKey);
}

// Offers the years from 2005 to two years ahead, so classes can be prepared early: in 2024 the
// list ends with 2026 and has 22 entries. Text and key are the same, which lets TachMaLop select
// by the year it finds.
void udeListLop::InitData()
{
    m_year->Clear();
    m_year->setHeaderVisible(false);
    m_year->setRowHeight(20);
    for (int y = 2005; y <= core::today().year() + 2; ++y)
        m_year->AddItem(QString::number(y), QString::number(y));
}

bool udeListLop::allowed(int bits) const
{
    return shell::toolAllowed(formRights(), bits, formIsAdmin());
}

QString udeListLop::captionBarText() const
{
    return m_captionBar->text();
}

QString udeListLop::gridCaption() const
{
    return m_captionBar->text();
}

// Refills the teacher list with the name as text and mahs as key. Binary collation orders tenViet
// by its raw characters rather than by the database's language rules, and HoTen decides between
// equal values. After a failed query the list stays empty.
void udeListLop::fillTeachers()
{
    m_teacher->Clear();
    core::Database &db = host().database();
    auto rows = db.query(QStringLiteral("SELECT mahs, HoTen FROM udeHosoGV ORDER BY tenViet") + db.dialect().collateBinary()
                         + QStringLiteral(", HoTen"));
    if (!rows.ok()) {
        core::ShowError(rows.error().message);
        return;
    }
    for (int i = 0; i < rows.value().size(); ++i)
        m_teacher->AddItem(rows.value().text(i, QStringLiteral("HoTen")), rows.value().text(i, QStringLiteral("mahs")));
}

// Switches the window to a unit, or reads the same one again. The order matters: columns are set
// up first, then the stored layout and captions are laid over them, then the rows are shown and
// filtered. Rows in the grid are replaced, so edits not yet saved do not survive the call.
void udeListLop::setBoPhanma(const QString &code)
{
    m_boPhanMa = code;
    m_schedule->Clear();
    m_schedule->setHeaderVisible(false);
    m_schedule->setRowHeight(20);
    for (const Schedule &p : schedulePresets())
        m_schedule->AddItem(p.text, p.key);
    fillTeachers();
    m_captionBar->setText(code + QStringLiteral(": ") + m_boPhanTen);

    core::Database &db = host().database();
    ClassListView view(m_grid->model());
    view.setupGrid(code, formRights());
    (void)m_grid->LoadLayout(core::programFolder() + layoutName(code) + QStringLiteral(".bml"));
    // Captions are kept by the first character of the unit code: a code starting with 7 reads the
    // section 7udeListLop.
    const core::Status captions = grid::LoadColCaption(m_grid->model(), core::Config(db, QString()),
                                                       code.left(1) + QStringLiteral("udeListLop"));
    if (!captions.ok())
        core::ShowReadError(captions.error());
    m_grid->RefreshLayout();
    auto loaded = loadClasses(db, code);
    if (!loaded.ok())
        core::ShowError(loaded.error().message);
    // After a failed load an empty list is shown, so the classes of the previous unit do not
    // remain under the new caption.
    view.show(loaded.ok() ? loaded.value() : QList<ClassRow>());
    m_letter->clear();
    // Must follow show, because the filter works on the rows now in the grid.
    view.applyFinishedFilter(m_hideFinished->isChecked());
}

// Runs when the cursor enters a cell and copies the year and letter of that row's class code into
// the boxes, which ThemLop then takes as its input. A code that cannot be split leaves both boxes
// as they were.
void udeListLop::TachMaLop(int row)
{
    if (const auto parts = classlist::TachMaLop(m_grid->CellText(row, ColMaLop))) {
        m_letter->setText(parts->letter);
        m_year->SelectByKey(parts->year);
    }
}

// Writes one activity line made of the caption bar, the list title and the tail, joined by arrows.
// Its result is dropped on purpose: the logged action has already happened.
void udeListLop::log(const QString &tail)
{
    (void)host().activityLog().GhiGiamSat(captionBarText() + QStringLiteral(" -> ") + kListTitle
                                          + QStringLiteral(" -> ") + tail);
}

// The single way in for all buttons. The right is checked here as well, so a click that gets
// through on a button the user may not use still ends in a message.
void udeListLop::clickButton(int index)
{
    if (!button(index))
        return;
    if (!allowed(buttonNeeds(index))) {
        core::ShowKhongCoQuyen();
        return;
    }
    switch (index) {
    case Add:
        ThemLop();
        break;
    case Save:
        SaveLopList();
        break;
    case Delete:
        XoaLop();
        break;
    case View:
        // Viewing simply loads the current unit again.
        setBoPhanma(m_boPhanMa);
        break;
    case Paste:
        pasteClipboardRows(*m_grid, true);
        break;
    case Close:
        // Through the frame, which closes this form first and then itself: closing the form alone would
        // leave an empty frame.
        if (QMdiSubWindow *frame = subWindow())
            frame->close();
        else
            close();
        break;
    default:
        break;
    }
}

// Adds a class whose code is worked out from the unit, the chosen year and the letter, checked
// against the codes already in the grid. Nothing is written to the database here; SaveLopList does
// that later.
void udeListLop::ThemLop()
{
    ClassListView view(m_grid->model());
    const AddOutcome added = classlist::ThemLop(view.codes(), m_boPhanMa, m_year->currentText(), m_letter->text());
    // When the code is already listed, its row is selected before the refusal is shown, so the
    // user can see which class is in the way.
    if (added.existingRow > 0)
        m_grid->setCellSelected(added.existingRow, ColMaLop, true);
    if (!added.refusal.isEmpty()) {
        core::ShowError(added.refusal);
        return;
    }
    m_grid->setRow(view.addClass(added.code));
    log(core::ActivityLog::caption(m_buttons[Add]->text()) + QStringLiteral(" - ") + added.code);
}

// Hands all rows of the grid to the save and returns true only if it succeeded. After a failure
// the row marks stay, so the edits still count as unsaved.
bool udeListLop::SaveLopList()
{
    auto saved = classlist::SaveLopList(host().database(), ClassListView(m_grid->model()).rows(), m_boPhanMa);
    // Bad input is something the user can correct, so it is shown as a plain message; other
    // failures are reported with the method name and error code.
    if (!saved.ok() && saved.error().code == core::kErrorBadInput) {
        core::ShowError(saved.error().message);
        return false;
    }
    if (!saved.ok()) {
        core::ShowErrorInfo(QStringLiteral("SaveLopList"), saved.error().message, saved.error().code);
        return false;
    }
    for (int row = 1; row <= m_grid->Rows(); ++row) {
        // The class code may have been typed since the row was read, so after the save the key is
        // set to the code just stored. Doing this before a successful save would make the key name
        // a class the database does not have.
        m_grid->setRowKey(row, m_grid->CellText(row, ColMaLop));
        m_grid->setRowChanged(row, false);
    }
    log(core::ActivityLog::caption(m_buttons[Save]->text()));
    return true;
}

// Deletes the current class after a confirmation. The call can end in three ways: an error, a
// refusal with its reason, or a deletion. Only the last removes the row from the grid, so the list
// keeps showing what still exists.
void udeListLop::XoaLop()
{
    const int row = m_grid->Row();
    if (row < 1)
        return;
    if (!core::AskYesNo(s("Nếu xáo lớp này, toàn bộ học sinh hiện có trong lớp\nvà các thông tin liên quan sẽ bị xóa.\n"
                          "Chắc chắn chưa?")))
        return;
    const QString code = m_grid->CellText(row, ColMaLop);
    const QString name = m_grid->CellText(row, ColTenLop);
    // The activity log, caption and button text are passed along, which is why no separate log
    // call follows here as it does in ThemLop.
    auto done = classlist::XoaLop(host().database(), &host().activityLog(), captionBarText(), m_buttons[Delete]->text(),
                                  code, name);
    if (!done.ok()) {
        core::ShowError(done.error().message);
        return;
    }
    if (!done.value().deleted) {
        core::ShowError(done.value().refusal);
        return;
    }
    m_grid->RemoveRow(row);
}

void udeListLop::hideEditors()
{
    m_schedule->hide();
    m_teacher->hide();
    m_lookup->hide();
    m_date->closeCalendar();
    m_date->hide();
}

// Picks the editor for a cell. Date columns are decided by type, the others by column number, key
// or kind, in that order. A column that matches none of these gets no editor.
void udeListLop::onEditorRequest(int row, int col)
{
    hideEditors();
    // Remembered because the signals of the lists and the date box do not say which cell they
    // belong to.
    m_editRow = row;
    m_editCol = col;
    m_grid->setRow(row);
    m_grid->setCol(col);
    const QString key = m_grid->ColumnKey(col);
    if (grid::isDateType(m_grid->ColumnType(col))) {
        grid::ShowLichInCell(*m_grid, row, col, *m_date);
        return;
    }
    grid::TxCombo *combo = nullptr;
    if (col == ColLichHoc) {
        combo = m_schedule;
    } else if (key.toUpper() == QLatin1String("MAUGIAYBAO")) {
        // Templates and places share this one list, so it is filled again on each request;
        // otherwise it could still hold the other column's entries.
        combo = m_lookup;
        grid::FillComboMauIn(*m_lookup, host().database(), QStringLiteral("9"));
    } else if (key == QLatin1String("diadiemhoc")) {
        combo = m_lookup;
        grid::FillComboTieuThuc(*m_lookup, host().database(), QStringLiteral("VT"), false);
    } else if (m_grid->ColumnKind(col) == QLatin1String("GV")) {
        combo = m_teacher;
    }
    if (combo)
        grid::ShowCboInCell(*m_grid, row, col, *combo, grid::CellMatch::Key);
}

// Writes the chosen entry into the remembered cell.
void udeListLop::onComboPicked(grid::TxCombo *combo)
{
    // A list can also change while hidden, for instance when it is refilled, and that must not
    // overwrite the cell edited last.
    if (!combo->isVisible() || m_editRow < 1)
        return;
    const int row = m_editRow;
    const int col = m_editCol;
    const int index = combo->ListIndex();
    m_grid->setCellText(row, col, combo->ItemColumnText(index, 0).trimmed());
    // Templates keep their id (the item data) as the key; the other lists their code.
    const bool byData = m_grid->ColumnKey(col).toUpper() == QLatin1String("MAUGIAYBAO");
    // For a template whose item data is 12 the cell keeps the key 12, whatever the list's own key
    // is; for a teacher it keeps mahs.
    m_grid->setCellKey(row, col, byData ? QString::number(combo->ItemData(index)) : combo->ItemKey(index));
    m_grid->RefreshCell(row, col);
    combo->hide();
    m_grid->setFocus();
}

// Stores the date as text in both the cell text and its key: 5 September 2024 becomes 05/09/2024.
// A date box without a valid date empties the cell.
void udeListLop::onDatePicked()
{
    if (m_editRow < 1)
        return;
    const QString text = m_date->date().isValid() ? m_date->date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    m_grid->setCellText(m_editRow, m_editCol, text);
    m_grid->setCellKey(m_editRow, m_editCol, text);
    m_grid->RefreshCell(m_editRow, m_editCol);
    m_date->hide();
    m_grid->setFocus();
}

// Has nothing to dispatch, because the actions of this window come from its buttons through
// clickButton.
core::Status udeListLop::DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap)
{
    Q_UNUSED(vKey)
    Q_UNUSED(bCheck)
    Q_UNUSED(btnCap)
    return {};
}

void udeListLop::closeEvent(QCloseEvent *event)
{
    // The class list registers no tools and writes no closing line.
    host().formMenus().RemoveFormMenu(formKey(), windowId());
    event->accept();
}

} // namespace records
