/*
 * Edits the monthly charges of a unit's students, one row per student and one column per charge
 * item. load() turns the boxes and the selected unit into a request, loadChargeSheet fills m_sheet
 * from it, and m_view draws m_sheet in the grid. Typed cells, levels, the daily rate and copying
 * all change m_sheet, and save() writes that sheet rather than the grid. m_loaded keeps the
 * request behind the rows on screen, so readAgain() can repeat it although the boxes may have
 * moved on. Anything that replaces the rows at the user's wish goes through reload(), which
 * settles unsaved charges first.
 */
#include "fees/ui/HP_Thang.h"

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/displayoptions.h"
#include "core/identity.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/recordfilter.h"
#include "core/rowguard.h"
#include "core/ui/controlstates.h"
#include "core/utility.h"
#include "fees/hocphithang.h"
#include "fees/ui/chargesheetview.h"
#include "fees/monthlock.h"
#include "fees/nodestudents.h"
#include "fees/ui/feenotices.h"
#include "grid/sheethelpers.h"
#include "grid/ui/sheet.h"
#include "grid/ui/tmClipImport.h"
#include "grid/ui/txcombo.h"
#include "shell/rights.h"
#include "shell/savedchanges.h"
#include "shell/ui/formhost.h"
#include "shell/ui/gridfit.h"
#include "shell/ui/unitselection.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kFormName = QStringLiteral("HP_Thang");

// One toolbar button. addTools() copies these fields into a ToolSpec, and the command text is what
// DoToolBar later compares.
struct Tool
{
    const char *command;
    const char *caption;
    const char *tip;   // nullptr: the caption
    int icon;
    int rights;
    bool separator;
    bool captionShown;
};

// The buttons are added in this order. Each command needs its branch in DoToolBar, and the right
// given here goes along as the button's rightsNeeded.
const Tool kTools[] = {
    {"refresh", "Đọc dữ liệu", "Đọc dữ liệu", 67, 0, true, true},
    {"dinhmuc", "Định mức cột", "Lấy định mức thu theo cột", 68, shell::RightBit::Edit, true, true},
    {"dinhmucall", "Định mức All", "Lấy định mức thu All", 68, shell::RightBit::Edit, true, true},
    {"save", "Lưu học phí tháng", nullptr, 49, shell::RightBit::Edit, true, true},
    {"update", "Chuyển", "Chuyển mức thu từ tháng trước", 111, shell::RightBit::Edit, true, true},
    {"copy", "Copy cột từ dòng đang chọn", nullptr, 46, shell::RightBit::Edit, true, false},
    {"del", "Xóa học phí tháng", nullptr, 47, shell::RightBit::Delete, true, false},
    {"in", "In phiếu", "In phiếu thông báo lựa chọn", 42, shell::RightBit::Print, false, true},
    {"inall", "In phiếu All", "In phiếu thông báo cả lớp", 79, shell::RightBit::Print, false, true},
    {"inclip", "In phiếu clipboard", "In thông báo theo danh sách clipboard", 110, shell::RightBit::Print, true, true},
    {"clipsel", "Chọn hồ sơ vào Clipboard", nullptr, 125, shell::RightBit::Print, false, false},
    {"clipselall", "Chọn tất cả hồ sơ vào Clipboard", nullptr, 134, shell::RightBit::Print, true, false},
    {"excel", "Cập nhật dữ liệu từ Windows Clipboard", nullptr, 87, shell::RightBit::Edit, false, false},
};

} // namespace

// The unit of the opening command is kept as a fallback; load() prefers the unit selected in the
// host at that time.
HP_Thang::HP_Thang(shell::FormHost &host, FeeWindowHooks hooks, const shell::CommandContext &context)
    : MonthSheetWindow(host, kFormName, PeriodValue::Text)
    , m_hooks(std::move(hooks))
    , m_openingCode(context.unitCode)
    , m_openingName(context.unitName)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(s("Định mức Học phí theo tháng"));
    buildControls();
    // Must follow buildControls(), which makes the grid whose model the view works on.
    m_view = std::make_unique<ChargeSheetView>(m_grid->model());
    // Levels, charges or students changed in another window: the sheet reads its rows again in place. Charges
    // typed and not saved stay; their save refuses what changed since and offers to read again.
    reloadOnChanges({core::ChangeKind::FeeLevel, core::ChangeKind::Charge, core::ChangeKind::Student}, [this] {
        if (!m_sheet.hasChanges())
            readAgain();
    });
}

HP_Thang::~HP_Thang() = default;

// Makes a new window on each call. It deletes itself when closed, so a caller must not keep the
// pointer beyond that.
HP_Thang *HP_Thang::open(shell::FormHost &host, const FeeWindowHooks &hooks, const shell::CommandContext &context)
{
    auto *form = new HP_Thang(host, hooks, context);
    // The class name is needed because this static open hides the inherited one.
    form->ChildWindow::open(context, s("Định mức Học phí theo tháng"));
    return form;
}

void HP_Thang::buildControls()
{
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(s("Năm"), this));
    m_year = new grid::TxCombo(this);
    m_year->setObjectName(QStringLiteral("cboNam"));
    bar->addWidget(m_year);
    bar->addWidget(new QLabel(s("Tháng"), this));
    m_month = new grid::TxCombo(this);
    m_month->setObjectName(QStringLiteral("cboThang"));
    bar->addWidget(m_month);
    m_lock = new QCheckBox(s("Khóa dữ liệu tháng này"), this);
    m_lock->setObjectName(QStringLiteral("chkLock"));
    bar->addWidget(m_lock);
    bar->addStretch(1);
    formLayout()->addLayout(bar);

    makeSheet(formKey());
    formLayout()->addWidget(m_grid, 1);

    auto *bottom = new QHBoxLayout;
    m_dailyFrame = new QGroupBox(this);
    auto *daily = new QHBoxLayout(m_dailyFrame);
    daily->addWidget(new QLabel(s("Số ngày học:"), m_dailyFrame));
    // A starting value only; load() and readAgain() replace it with the school days of the sheet.
    m_soNgay = new QLineEdit(QStringLiteral("10"), m_dailyFrame);
    m_soNgay->setObjectName(QStringLiteral("txtSoNgay"));
    m_soNgay->setMaximumWidth(60);
    daily->addWidget(m_soNgay);
    m_daily = new QPushButton(s("Tinh tiền"), m_dailyFrame);
    m_daily->setObjectName(QStringLiteral("bmButton2"));
    m_daily->setProperty("itemRight", shell::RightBit::Edit);
    daily->addWidget(m_daily);
    bottom->addWidget(m_dailyFrame);
    bottom->addStretch(1);
    auto *search = new QGroupBox(this);
    search->setObjectName(QStringLiteral("Fsv"));
    auto *find = new QHBoxLayout(search);
    find->addWidget(new QLabel(s("Mã:"), search));
    m_student = new grid::TxCombo(search);
    m_student->setObjectName(QStringLiteral("cboSV"));
    m_student->setEditable(true);
    m_student->setMinimumWidth(160);
    find->addWidget(m_student);
    m_fillStudents = new QPushButton(QStringLiteral("..."), search);
    m_fillStudents->setObjectName(QStringLiteral("Cmd1"));
    find->addWidget(m_fillStudents);
    bottom->addWidget(search);
    formLayout()->addLayout(bottom);

    connect(m_year, &grid::TxCombo::changed, this, [this] { onPeriodChanged(m_year); });
    connect(m_month, &grid::TxCombo::changed, this, [this] { onPeriodChanged(m_month); });
    connect(m_lock, &QCheckBox::clicked, this, &HP_Thang::onLockClicked);
    connect(m_daily, &QPushButton::clicked, this, &HP_Thang::onDailyRate);
    connect(m_fillStudents, &QPushButton::clicked, this, &HP_Thang::fillStudentBox);
    connect(m_student, &grid::TxCombo::changed, this, &HP_Thang::TimHocSinh);
    // Enter searches for the typed code just as a choice from the list does.
    if (QLineEdit *typed = m_student->lineEdit())
        connect(typed, &QLineEdit::returnPressed, this, &HP_Thang::TimHocSinh);
    // Only student rows stand for data in m_sheet, so typing in any other row is cancelled before
    // it starts.
    connect(m_grid, &grid::Sheet::BeforeEdit, this, [this](int row, int, bool &cancel, const QString &) {
        if (!m_view->isStudentRow(row))
            cancel = true;
    });
    // Hands the typed cell on to m_sheet. Without this the grid would show a value that save()
    // never sees.
    connect(m_grid, &grid::Sheet::AfterEdit, this, [this](int row, int col) { m_view->afterEdit(m_sheet, row, col); });
}

// The combos are filled before the columns are laid, because layColumns needs month(), and the
// items are read before it for the same reason. If the items cannot be read the error is shown and
// the window still opens, without them.
void HP_Thang::onLoad()
{
    addTools();
    fillCombos();
    auto items = loadChargeItems(host().database());
    if (items.ok())
        m_sheet.items = std::move(items.value());
    else
        core::ShowError(items.error().message);
    m_view->layColumns(m_sheet.items, month());
    (void)m_grid->LoadLayout(core::programFolder() + m_grid->LayoutName() + QStringLiteral(".bml"));
    (void)grid::LoadColCaption(m_grid->model(), core::Config(host().database(), QString()), kFormName);
    m_grid->RefreshLayout();
    // Column number 0 means the sheet has no such column; the daily rate then has nowhere to go
    // and its frame is hidden.
    m_dailyFrame->setVisible(m_view->columns().toan != 0);
    m_lock->setEnabled(host().currentUser().isAdmin);
    auto locked = isMonthLocked(host().database(), month(), year());
    // If the lock cannot be read, the box is simply left unticked.
    m_lock->setChecked(locked.ok() && locked.value());
    m_daily->setEnabled(mayEdit());
}

void HP_Thang::addTools()
{
    AddFormMenu(s("Hồ sơ miễn giảm"));
    for (const Tool &t : kTools) {
        shell::ToolSpec spec;
        spec.command = QString::fromLatin1(t.command);
        spec.caption = s(t.caption);
        spec.tip = t.tip ? s(t.tip) : spec.caption;
        spec.icon = t.icon;
        spec.shift = 2;
        spec.separatorAfter = t.separator;
        spec.rightsNeeded = t.rights;
        spec.captionShown = t.captionShown;
        AddFormTool(spec);
    }
}

void HP_Thang::fillCombos()
{
    m_year->setHeader(QStringLiteral("<header"));
    m_year->setHeaderVisible(false);
    m_month->setHeaderVisible(false);
    // The lists must be filled before anything can be selected in them. Today's year and month
    // come first as a default, and restorePeriod runs last so that its choice is the one that
    // stays.
    fillPeriod(true, false);
    const QDate today = core::today();
    m_year->SelectByText(QString::number(today.year()));
    m_month->SelectByData(today.month());
    restorePeriod(core::Config(host().database(), QString()), kFormName);
}







// Returns true only when the sheet was stored. askSave() passes the answer on, so a failed save
// also stops the reload or the closing that led to it.
bool HP_Thang::save()
{
    // DoToolBar holds such a guard too, but a save can also come from askSave() on a period change
    // or on closing, where no other guard is active.
    const shell::SavedChanges::Saving saving(host().savedChanges(), this);
    const core::Status saved = saveChargeSheet(host().database(), m_sheet, core::numberValue(m_soNgay->text()),
                                               host().currentUser().staffCode, progress());
    if (saved.ok())
        m_view->showSaved();
    // A refusal because the data changed since loading gets the offer to read again; other
    // failures are only shown. The answer to the offer does not matter to the caller, as the save
    // has failed either way.
    if (!saved.ok() && saved.error().kind == core::ErrorKind::Changed)
        offerReload(saved.error());
    else
        showFailure(saved);
    // Saved: the sheet shows what is stored now, other workstations' cells and the row totals with them.
    if (saved.ok())
        readAgain();
    return saved.ok();
}

// Repeats the last successful request, so the rows stay on the loaded month and unit even when the
// boxes show another. It does not ask about unsaved charges: callers must be sure there are none,
// as after a save or a hasChanges() test.
void HP_Thang::readAgain()
{
    if (!m_sheet.isLoaded())
        return;
    const int row = m_grid->Row();
    const int col = m_grid->Col();
    auto loaded = loadChargeSheet(host().database(), m_loaded, m_sheet, progress());
    // Leaves before the view is touched, so the grid keeps its rows when the reading fails.
    if (!loaded.ok()) {
        core::ShowError(loaded.error().message);
        return;
    }
    m_view->layRows(m_sheet, m_loaded);
    m_soNgay->setText(QString::number(m_sheet.schoolDays));
    m_lock->setChecked(m_sheet.locked);
    // The list may have become shorter: a cursor on row 30 is not put back when only 28 rows are
    // left.
    if (row > 0 && row <= m_grid->Rows())
        m_grid->setRow(row);
    if (col > 0 && col <= m_grid->Columns())
        m_grid->setCol(col);
}

// Returns true when the user agreed to read again, whether or not that reading then succeeded.
bool HP_Thang::offerReload(const core::Error &refusal)
{
    // What was typed stays on screen until the user agrees to drop it.
    core::ShowError(refusal.message);
    if (!core::AskYesNo(core::reloadQuestion()))
        return false;
    // load() and not reload(): the latter would ask to save the very charges that were just
    // refused. Passing m_shownStudent keeps a sheet opened for one student on that student.
    load(m_shownStudent);
    return true;
}

// Guards commands that work out amounts from the levels held in m_sheet: they must still match the
// database. It returns false even if the user had the sheet read again, so the command has to be
// given once more on the new figures.
bool HP_Thang::levelsAsLoaded(int col)
{
    const core::Status same = checkLevels(host().database(), m_sheet, m_view->itemAt(col));
    if (same.ok())
        return true;
    if (same.error().kind == core::ErrorKind::Changed)
        offerReload(same.error());
    else
        showFailure(same);
    return false;
}

// Tells the caller whether it may go on. The answer is false only when a save was tried and
// failed; with no changes, with a "no" from the user or without the right to edit it is true and
// nothing is written.
bool HP_Thang::askSave()
{
    if (!m_sheet.hasChanges() || !core::AskSaveChanges(true))
        return true;
    // Into the month and year that were loaded, whatever the boxes show now.
    return !mayEdit() || save();
}

// Replaces the rows without asking about unsaved charges, so use reload() unless they have already
// been dealt with. An empty student code asks for the whole unit.
void HP_Thang::load(const QString &studentCode)
{
    HPThangRequest request;
    request.node = m_openingCode;
    request.nodeName = m_openingName;
    // The host's selected unit wins; the unit the window was opened with serves only while none is
    // selected.
    if (const shell::UnitSelection &unit = host().selectedUnit(); !unit.code.isEmpty()) {
        request.node = unit.code;
        request.nodeName = unit.name;
    }
    request.studentCode = studentCode;
    request.thang = month();
    request.nam = year();
    request.editable = mayEdit();
    request.copyable = shell::toolAllowed(formRights(), shell::RightBit::Print, formIsAdmin());
    // The student condition arrives as SQL for the database's dialect with its parameters apart,
    // and both must go into the request together.
    const core::RecordCondition condition =
        core::GetDieuKienHoSoSV(host().database().dialect(), m_hooks.statusChecks(), QString());
    request.condition = condition.sql;
    request.conditionParams = condition.params;
    auto loaded = loadChargeSheet(host().database(), request, m_sheet, progress());
    if (!loaded.ok()) {
        core::ShowError(loaded.error().message);
        return;
    }
    // False without an error means there was no sheet to show. Only for a unit code of four
    // characters or fewer does the view then ask for a node to be chosen.
    if (!loaded.value()) {
        if (request.node.size() <= 4)
            m_view->showChooseNode();
        return;
    }
    m_view->layRows(m_sheet, request);
    // Codes and birth dates show whole whatever the font and the saved layout; the names keep their width.
    grid::SheetModel &model = m_grid->model();
    shell::widenToContents(*m_grid, {model.ColumnIndex(QStringLiteral("mahs")), model.ColumnIndex(QStringLiteral("ngaysinh"))});
    // Stored only after success, so readAgain() never repeats a request that failed.
    m_loaded = request;
    // Only a 12-character code counts as a single student; with any other the sheet is remembered
    // as showing the whole unit.
    m_shownStudent = studentCode.size() == 12 ? studentCode : QString();
    m_soNgay->setText(QString::number(m_sheet.schoolDays));
    m_lock->setChecked(m_sheet.locked);
}

// False means a save failed and the old rows are still there. True means only that loading was
// tried; load() shows its own errors.
bool HP_Thang::reload(const QString &studentCode)
{
    if (!askSave())
        return false;
    load(studentCode);
    return true;
}

// The choice is saved before the reload. If the reload is given up, the boxes show the new period
// while m_sheet still holds the old one, which is why writing goes by m_sheet.month and
// m_sheet.year.
void HP_Thang::onPeriodChanged(grid::TxCombo *combo)
{
    core::Config config(host().database(), QString());
    (void)core::SaveComboState(config, kFormName, *combo, true);
    reload();
}

void HP_Thang::onLockClicked(bool checked)
{
    // Only the administrator locks or unlocks a month, whatever enabled the box.
    if (!host().currentUser().isAdmin) {
        // clicked delivers the state after the click, so its opposite restores the box. setChecked
        // does not emit clicked, so this handler is not entered again.
        m_lock->setChecked(!checked);
        core::ShowKhongCoQuyen();
        return;
    }
    if (month() == 0 || year() == 0)
        return;
    showFailure(setMonthLocked(host().database(), month(), year(), checked));
}

// Right, loaded sheet and unchanged levels are checked in this order before any amount is touched.
// putDailyRate then reports the cells it set, and only those are drawn again.
void HP_Thang::onDailyRate()
{
    if (!mayEdit()) {
        core::ShowKhongCoQuyen();
        return;
    }
    if (!m_sheet.isLoaded())
        return;
    if (m_view->columns().toan != 0 && !levelsAsLoaded(m_view->columns().toan))
        return;
    auto set = putDailyRate(host().database(), m_sheet, core::numberValue(m_soNgay->text()));
    if (set.ok())
        m_view->showCells(m_sheet, set.value());
    else
        showFailure(set.error());
}

// Lists the students of the loaded sheet's node, not of the unit selected now.
void HP_Thang::fillStudentBox()
{
    if (!m_sheet.isLoaded())
        return;
    auto students = loadNodeStudents(host().database(), m_sheet.node, QString());
    if (!students.ok()) {
        core::ShowError(students.error().message);
        return;
    }
    // Blocks signals until the end of the method: changed is connected to TimHocSinh, and filling
    // the list must not start a search.
    const QSignalBlocker quiet(m_student);
    m_student->Clear();
    // The tab separates the student number from the name, while the key holds the code that
    // TimHocSinh falls back on.
    for (const NodeStudent &st : students.value())
        m_student->AddItem(st.masv + QLatin1Char('\t') + st.hoten, st.mahs);
    m_student->setListIndex(-1);
}

// Looks the typed text up as a student code, falls back on the key of the chosen list item, and
// reloads the sheet for that student.
void HP_Thang::TimHocSinh()
{
    QString typed = m_student->currentText();
    typed.remove(QLatin1Char('\''));
    core::Database &db = host().database();
    // The setting "ma58" decides what the user types: "1" searches by masv, any other value or a
    // failed read by MaHS.
    auto byNumber = core::Config(db, QString()).GetConfigShared(QStringLiteral("ma58"), QStringLiteral("0"));
    const bool number = byNumber.ok() && byNumber.value().trimmed() == QLatin1String("1");
    auto found = core::DLookup(db, QStringLiteral("MaHS"), QStringLiteral("udeHosoSV"),
                               number ? QStringLiteral("masv = :c") : QStringLiteral("MaHS = :c"),
                               {{QStringLiteral(":c"), typed.trimmed()}});
    QString code = found.ok() ? found.value() : QString();
    if (code.isEmpty())
        code = m_student->SelectedKey();
    // Twelve characters is the same test as in load(). An empty or shorter code, also after a
    // failed lookup, ends in the message that no student was found.
    if (code.size() == 12)
        reload(code);
    else
        core::ShowError(s("Không tìm thấy học viên này"));
    m_student->setFocus();
}


// Asks the database whether this sheet may be written and shows the reason if not, so callers just
// return. It does not replace mayEdit(), which is tested separately.
bool HP_Thang::mayWrite()
{
    const core::Status open = refuseWrite(host().database(), m_sheet);
    if (open.ok())
        return true;
    showFailure(open);
    return false;
}

core::Status HP_Thang::DoToolBar(const QString &vKey, bool, const QString &)
{
    // What the sheet writes it shows: its own saves do not read it again.
    const shell::SavedChanges::Saving saving(host().savedChanges(), this);
    // Without a chosen year and month no command does anything, not even the ones that only print
    // or collect codes.
    if (!periodChosen())
        return {};
    core::Database &db = host().database();
    const HPThangColumns &cols = m_view->columns();
    if (vKey == QLatin1String("refresh")) {
        reload();
    } else if (vKey == QLatin1String("dinhmuc") || vKey == QLatin1String("dinhmucall")) {
        const bool one = vKey == QLatin1String("dinhmuc");
        const int col = one ? m_grid->Col() : 0;
        // A single column must lie to the right of thueXe and have a key starting with "TO" in any
        // case: "to05" passes, while thueXe itself is refused.
        if (one && (col <= cols.thueXe || !m_grid->ColumnKey(col).startsWith(QLatin1String("TO"), Qt::CaseInsensitive))) {
            core::ShowError(s("Chọn một cột để lấy định mức"));
            return {};
        }
        // An empty grid is loaded first, so that there are rows to put the levels into.
        if (m_grid->Rows() == 0)
            load(QString());
        if (!mayWrite() || !levelsAsLoaded(col))
            return {};
        // -1 stands for all items, which is why a negative item for a single column is stopped by
        // the condition below.
        const int item = one ? m_view->itemAt(col) : -1;
        if (core::AskYesNo(s("Chắc chắn lấy định mức cho cột: ") + m_grid->ColumnHeader(col).toUpper())
            && (!one || item >= 0)) {
            auto set = putLevels(db, m_sheet, item);
            if (set.ok())
                m_view->showCells(m_sheet, set.value());
            else
                showFailure(set.error());
        }
    } else if (vKey == QLatin1String("save")) {
        save();
    } else if (vKey == QLatin1String("update")) {
        if (!m_sheet.isLoaded() || !mayWrite())
            return {};
        int prevThang = 0;
        int prevNam = 0;
        // Counted from the month of the loaded sheet, not from the boxes. The year goes in and out
        // as well, because the month before January lies in the previous year.
        previousMonth(m_sheet.month, m_sheet.year, prevThang, prevNam);
        if (!core::AskYesNo(s("Chắc chắn chuyển mức thu từ tháng %1/%2 sang tháng %3/%4")
                                .arg(prevThang).arg(prevNam).arg(m_sheet.month).arg(m_sheet.year)))
            return {};
        const core::Status carried = carryOver(db, m_sheet, host().currentUser().staffCode, progress());
        showFailure(carried);
        // The sheet is read afresh for the whole unit, even if it showed one student before.
        if (carried.ok())
            load(QString());
    } else if (vKey == QLatin1String("copy")) {
        // Grid positions are translated first: sheetRow gives the row within m_sheet and itemAt
        // the charge item, the terms the data functions work in.
        auto set = putCopyDown(db, m_sheet, m_view->sheetRow(m_grid->Row()), m_view->itemAt(m_grid->Col()));
        if (set.ok())
            m_view->showCells(m_sheet, set.value());
        else
            showFailure(set.error());
    } else if (vKey == QLatin1String("del")) {
        // Tested before the question, so the user is not asked to confirm a deletion that would be
        // refused.
        if (!m_sheet.isLoaded() || !mayWrite())
            return {};
        if (!core::AskYesNo(s("Chắc chắn xoá định múc học phí tháng này?")))
            return {};
        const core::Status deleted = deleteChargeMonth(db, m_sheet);
        if (!deleted.ok() && deleted.error().kind == core::ErrorKind::Changed)
            offerReload(deleted.error());
        else
            showFailure(deleted);
        if (deleted.ok())
            load(QString());
    } else if (vKey == QLatin1String("in") || vKey == QLatin1String("inall") || vKey == QLatin1String("inclip")) {
        QStringList students;
        // "in" takes its students from the ticked rows and the current row, "inall" from the whole
        // sheet, and "inclip" from the basket, which does not depend on the sheet.
        if (vKey == QLatin1String("in"))
            students = noticeStudents(m_sheet, m_view->tickedRows(), m_view->sheetRow(m_grid->Row()));
        else if (vKey == QLatin1String("inall"))
            students = allNoticeStudents(m_sheet);
        else
            students = *m_hooks.basket();
        return InThongBao(host(), students.join(QLatin1Char(',')), year(), month());
    } else if (vKey == QLatin1String("clipsel") || vKey == QLatin1String("clipselall")) {
        QStringList codes;
        // Data rows start at 1, and the count stops before rows that are not students. Rows
        // without a key are left out, as the key is the code put in the basket.
        for (int row = 1; row <= m_view->studentRows(); ++row) {
            if (!m_grid->RowKey(row).isEmpty() && (vKey == QLatin1String("clipselall") || m_grid->RowChecked(row)))
                codes << m_grid->RowKey(row);
        }
        addToBasket(m_hooks, codes);
    } else if (vKey == QLatin1String("excel")) {
        // With a sheet loaded its own month is tested; without one the month in the boxes is,
        // since the import can be started on an empty grid.
        const core::Status open = m_sheet.isLoaded() ? refuseWrite(db, m_sheet) : refuseIfLocked(db, month(), year());
        if (!open.ok())
            showFailure(open);
        else if (m_grid->Editable())
            grid::tmClipImport::open({&db, &host().activityLog(), host().currentUser().staffCode, {}}, *m_grid,
                                     window());
        else
            core::ShowError(s("Không có quyền thêm hồ sơ học sinh"));
    }
    return {};
}

// The window stays open only when a wanted save failed, so the typed charges are not lost with it.
bool HP_Thang::queryClose()
{
    return askSave();
}

} // namespace fees
