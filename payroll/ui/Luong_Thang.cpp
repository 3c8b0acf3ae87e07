/*
 * Runs the month's pay sheet window, from the choice of period, template and column group to
 * editing, saving and deleting the pay. PayMonthDocument holds the sheet and does the database
 * work and the sums, while PaySheetView lays that sheet on the grid and hands edits back. A load
 * gathers a request from the boxes, gives it to the document and then lets the view draw the
 * result. Toolbar commands go the other way: rows still marked in the grid are taken into the
 * document first, the document acts, and the view shows the amounts again. Formula faults are
 * reported after the amounts are shown.
 */
#include "payroll/ui/Luong_Thang.h"

#include <algorithm>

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
#include "core/draftcheck.h"
#include "core/identity.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/rowguard.h"
#include "core/ui/amountcell.h"
#include "core/ui/controlstates.h"
#include "core/utility.h"
#include "grid/sheethelpers.h"
#include "grid/ui/combofill.h"
#include "grid/ui/sheet.h"
#include "grid/ui/tmClipImport.h"
#include "grid/ui/txcombo.h"
#include "payroll/paymonthdocument.h"
#include "payroll/paysheet.h"
#include "payroll/paystats.h"
#include "payroll/ui/payrollwindows.h"
#include "payroll/ui/paysheetview.h"
#include "shell/commandrouter.h"
#include "shell/rights.h"
#include "shell/savedchanges.h"
#include "shell/ui/formhost.h"
#include "shell/ui/gridfit.h"
#include "shell/ui/sheetplace.h"

namespace payroll {

namespace {

// Text with Vietnamese letters goes through here, since fromLatin1 would turn each byte of a
// multi-byte letter into a character of its own.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kFormName = QStringLiteral("Luong_Thang");
constexpr int kWidestText = 280; // pixels a name, post, account or bank column grows to at most

// The strings are pointers to literals, so the table owns nothing; addTools makes QStrings of
// them.
struct Tool
{
    const char *command;
    const char *caption;
    const char *tip; // nullptr: the caption
    int rights;
    bool separator;
};

// The order here is the order in which the tools are added. Each command text must match a branch
// in DoToolBar, because a command without a branch there does nothing and still returns an ok
// status.
const Tool kTools[] = {
    {"refresh", "Đọc dữ liệu", "Đọc dữ liệu", 0, true},
    {"save", "Lưu lương tháng", "Lưu lương tháng", shell::RightBit::Edit, true},
    {"update", "Chuyển", "Chuyển lương từ tháng trước", shell::RightBit::Edit, true},
    {"tinhlai", "Tính lại", "Tính lại bảng lương", shell::RightBit::Edit, true},
    {"copy", "Copy cột từ dòng đang chọn", nullptr, shell::RightBit::Edit, true},
    {"del1", "Xóa một cột lương", nullptr, shell::RightBit::Delete, true},
    {"del", "Xóa lương tháng", nullptr, shell::RightBit::Delete, true},
    {"excel", "Cập nhật dữ liệu từ Windows Clipboard", nullptr, shell::RightBit::Edit, false},
};

// Keeps the error and drops the saved value, so that a save can go to showFailure like the calls
// that return a plain Status.
core::Status statusOf(const core::Result<PayMonthSaved> &saved)
{
    return saved.ok() ? core::Status {} : core::Status(saved.error());
}

} // namespace

Luong_Thang::Luong_Thang(shell::FormHost &host, const shell::CommandContext &context)
    : MonthSheetWindow(host, kFormName, PeriodValue::Text)
    , m_openingCode(context.unitCode)
    , m_openingName(context.unitName)
{
    setWindowTitle(s("Bảng lương tháng"));
    // The controls come first because the view below takes the model of the grid made here. The
    // handlers connected in buildControls use m_document and m_view, so none of them may fire
    // before both are set.
    buildControls();
    m_document = std::make_unique<PayMonthDocument>(host.database());
    m_view = std::make_unique<PaySheetView>(m_grid->model());
    m_document->setUser(host.currentUser().staffCode);
    // Pay, a template or staff changed in another window: the month is read again in place, with its
    // template's columns. Pay typed and not saved stays; its save refuses what changed since.
    reloadOnChanges({core::ChangeKind::PaySheet, core::ChangeKind::PayTemplate, core::ChangeKind::Staff}, [this] {
        if (!m_document->isLoaded() || hasUnsavedPay())
            return;
        // The columns are laid before the rows are read, and passing loadedStaff() keeps a sheet
        // opened for one staff member on that staff member.
        shell::readAgainInPlace(*m_grid, [this] {
            setupGrid();
            load(m_document->loadedStaff());
        });
    });
}

// Defaulted here, where the includes make PayMonthDocument and PaySheetView complete types, as
// deleting them through unique_ptr needs.
Luong_Thang::~Luong_Thang() = default;

const QString &Luong_Thang::draftKey() const
{
    return m_document->draftKey();
}

Luong_Thang *Luong_Thang::openSingle(shell::FormHost &host, const shell::CommandContext &context)
{
    // The slot is found by the host's address, so each host has its own window. The lambda holds
    // both arguments by reference and must not be kept beyond this call.
    return showSingle(s_instances[&host], context, QString(),
                      [&host, &context] { return new Luong_Thang(host, context); });
}

void Luong_Thang::buildControls()
{
    auto *bar = new QHBoxLayout;
    // Adds a label and its box to the end of the bar, so the order of the four calls below is the
    // order on screen.
    auto combo = [this, bar](const char *label, const char *name, int width) {
        bar->addWidget(new QLabel(s(label), this));
        auto *c = new grid::TxCombo(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(width);
        bar->addWidget(c);
        return c;
    };
    m_year = combo("Năm:", "cboNam", 70);
    m_month = combo("Tháng", "cboThang", 50);
    m_template = combo("Bảng lương:", "cboCongthuc", 160);
    m_group = combo("Nhóm:", "cboMau", 110);
    m_lock = new QCheckBox(s("Khóa dữ liệu tháng này"), this);
    m_lock->setObjectName(QStringLiteral("chkLock"));
    bar->addWidget(m_lock);
    bar->addStretch(1);
    formLayout()->addLayout(bar);
    // The staff finder keeps to the right edge, under the period boxes.
    auto *second = new QHBoxLayout;
    second->addStretch(1);
    auto *find = new QGroupBox(this);
    find->setObjectName(QStringLiteral("Fsv"));
    auto *findRow = new QHBoxLayout(find);
    findRow->setContentsMargins(4, 0, 4, 0);
    findRow->addWidget(new QLabel(s("Mã:"), find));
    m_staff = new grid::TxCombo(find);
    m_staff->setObjectName(QStringLiteral("cboSV"));
    m_staff->setEditable(true);
    m_staff->setMinimumWidth(160);
    findRow->addWidget(m_staff);
    m_fillStaff = new QPushButton(QStringLiteral("..."), find);
    m_fillStaff->setObjectName(QStringLiteral("Cmd"));
    m_fillStaff->setFixedWidth(32);
    findRow->addWidget(m_fillStaff);
    second->addWidget(find);
    formLayout()->addLayout(second);

    // The sheet must exist before the connects below, which use m_grid and its model as senders.
    makeSheet(formKey());
    formLayout()->addWidget(m_grid, 1);

    connect(m_year, &grid::TxCombo::changed, this, [this] { onPeriodChanged(m_year); });
    connect(m_month, &grid::TxCombo::changed, this, [this] { onPeriodChanged(m_month); });
    // The template is remembered through a Config made with the user's staff code, the same way
    // onLoad reads it back. The result is dropped: a choice that could not be stored still changes
    // the columns.
    connect(m_template, &grid::TxCombo::changed, this, [this] {
        setupGrid();
        core::Config config(host().database(), host().currentUser().staffCode);
        (void)core::SaveComboState(config, kFormName, *m_template, false);
    });
    connect(m_group, &grid::TxCombo::changed, this, &Luong_Thang::onGroupChanged);
    // The signal is clicked and not toggled, because setChecked emits no clicked. Setting the box
    // from onLoad, load or onLockClicked itself therefore never writes a lock.
    connect(m_lock, &QCheckBox::clicked, this, &Luong_Thang::onLockClicked);
    connect(m_fillStaff, &QPushButton::clicked, this, &Luong_Thang::fillStaffBox);
    connect(m_staff, &grid::TxCombo::changed, this, [this] {
        load(m_staff->SelectedKey());
        m_staff->setFocus();
    });
    if (QLineEdit *typed = m_staff->lineEdit())
        connect(typed, &QLineEdit::returnPressed, this, [this] {
            // A chosen entry's key wins over the text. With no key, the typed text is used as the
            // code without its outer blanks, so " 0012 " loads "0012" even when the list was never
            // filled.
            const QString code = m_staff->SelectedKey().isEmpty() ? m_staff->currentText().trimmed() : m_staff->SelectedKey();
            load(code);
        });
    connect(m_grid, &grid::Sheet::BeforeEdit, this, [this](int row, int, bool &cancel, const QString &) {
        if (!m_view->isStaffRow(row))
            cancel = true;
    });
    // The guide and total rows are never typed into, by the editor or by a committed text.
    connect(m_grid, &grid::Sheet::ValidateText, this, [this](int row, int col, QString &text, bool &cancel) {
        // The row is tested before the column, so a row that is not a staff row is refused even in
        // a cash column.
        if (!m_view->isStaffRow(row))
            cancel = true;
        // Cash items ("CH…") are amounts; the other items keep their decimals (coefficients, days).
        else if (m_grid->ColumnKey(col).startsWith(QLatin1String("CH"), Qt::CaseInsensitive))
            core::validateAmountCell(text, cancel);
    });
    // The edited cell goes into the document first; the fault list read afterwards then belongs to
    // the sheet with that edit in it.
    connect(m_grid, &grid::Sheet::AfterEdit, this, [this](int row, int col) {
        m_view->takeEdit(*m_document, row, col);
        reportFaults();
    });
    // A sort from the grid menu orders the document's staff rows as the grid now shows them, and the sheet is laid
    // again from the document: the guide row first, the total row last, every amount on its own staff member.
    connect(&m_grid->model(), &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
        // Emptied first, so that a sort with no month loaded leaves nothing for the layoutChanged
        // handler to act on.
        m_sortedRows.clear();
        if (!m_document->isLoaded())
            return;
        // Marked rows are found by their place in the grid, so they must reach the document before
        // the sort moves them.
        m_view->takeMarkedRows(*m_document);
        // Entry n of the list follows document row n: a persistent index keeps pointing at its row
        // while the model reorders. The 1 is taken off because grid rows count one higher than
        // model rows, so grid row 3 is model row 2.
        for (int row = 0; row < int(m_document->sheet().rows.size()); ++row)
            m_sortedRows << QPersistentModelIndex(m_grid->model().index(PaySheetView::gridRow(row) - 1, 0));
    });
    connect(&m_grid->model(), &QAbstractItemModel::layoutChanged, this, [this] {
        if (m_sortedRows.isEmpty())
            return;
        // Pairs each row's new place in the model with its document row. If document rows 0, 1, 2
        // now stand at model rows 3, 1, 2, the pairs are (3,0), (1,1), (2,2); sorted by place they
        // give the order 1, 2, 0.
        std::vector<std::pair<int, int>> gridRowOf;
        for (int row = 0; row < m_sortedRows.size(); ++row)
            gridRowOf.emplace_back(m_sortedRows.at(row).row(), row);
        // The places are copied out by now. Letting the indexes go means a later layoutChanged
        // that had no announcement before it finds an empty list and returns.
        m_sortedRows.clear();
        std::sort(gridRowOf.begin(), gridRowOf.end());
        std::vector<int> order;
        for (const auto &[gridRow, row] : gridRowOf)
            order.push_back(row);
        if (m_document->orderRows(order))
            m_view->layRows(m_document->sheet());
    });
}

void Luong_Thang::onLoad()
{
    addTools();
    // The period is filled before the lock is read, since month() and year() below come from these
    // boxes.
    fillCombos();
    m_lock->setEnabled(host().currentUser().isAdmin);
    auto locked = isPayMonthLocked(host().database(), month(), year());
    // A lock state that could not be read shows as unticked here; each load that brings rows sets
    // the box again from the document.
    m_lock->setChecked(locked.ok() && locked.value());
    core::Database &db = host().database();
    grid::FillComboTieuThuc(*m_template, db, QStringLiteral("LM"), false);
    core::Config config(db, host().currentUser().staffCode);
    // With no remembered template to restore, the first in the list is taken, so setupGrid below
    // has a key whenever the list has entries.
    if (core::LoadComboState(config, kFormName, *m_template, false, false).isEmpty() && m_template->ListCount() > 0)
        m_template->setListIndex(0);
    setupGrid();
    // "Tất cả" (key "0") first and chosen.
    grid::FillComboTieuThuc(*m_group, db, QStringLiteral("LT"), true);
}

void Luong_Thang::addTools()
{
    AddFormMenu(s("Hồ sơ miễn giảm"));
    for (const Tool &t : kTools) {
        shell::ToolSpec spec;
        spec.command = QString::fromLatin1(t.command);
        spec.caption = s(t.caption);
        spec.tip = t.tip ? s(t.tip) : spec.caption;
        spec.rightsNeeded = t.rights;
        spec.separatorAfter = t.separator;
        AddFormTool(spec);
    }
}

void Luong_Thang::fillCombos()
{
    m_year->setHeaderVisible(false);
    m_month->setHeaderVisible(false);
    fillPeriod(false, false);
    // Today's month is only the starting value. restorePeriod comes last so that a remembered
    // period can replace it.
    const QDate today = core::today();
    m_year->SelectByText(QString::number(today.year()));
    m_month->SelectByData(today.month());
    restorePeriod(core::Config(host().database(), QString()), kFormName);
}

bool Luong_Thang::hasUnsavedPay() const
{
    // Typing can be in two places: already in the document, or still in rows marked in the grid
    // that takeMarkedRows has not collected. Both must be asked, or a reload could drop the second
    // kind.
    return m_document->hasChanges() || m_view->hasMarkedRows();
}

void Luong_Thang::setupGrid()
{
    const core::Status built = m_document->useTemplate(m_template->SelectedKey());
    // The columns are laid even when the template failed, so the grid matches the sheet the
    // document holds before the message appears.
    m_view->layColumns(m_document->sheet());
    showFailure(built);
    // Faults in single columns are shown only when the template itself was built, so the user gets
    // one message and not two.
    if (built.ok() && !m_document->columnFaults().empty())
        core::ShowError(m_document->columnFaultsText());
    (void)m_grid->LoadLayout(core::programFolder() + m_grid->LayoutName() + QStringLiteral(".bml"));
    // Set after the stored layout is loaded, so this height holds whatever that layout brought.
    m_grid->setHeaderHeight(50);
    m_grid->RefreshLayout();
}

// Shows the first fault only, with the number of all faults, so a bad formula gives one message
// and not one per cell. Rows count from 0 in the document and from 1 in the message: three faults,
// the first at row 4, read as row 5 and 3 cells. Without faults it stays silent, so it can follow
// any change.
void Luong_Thang::reportFaults()
{
    const std::vector<FormulaFault> &faults = m_document->faults();
    if (faults.empty())
        return;
    const FormulaFault &f = faults.front();
    core::ShowError(s("Công thức cột %1 chia cho 0 ở dòng %2 (%3 ô không tính được)")
                        .arg(m_document->sheet().items[size_t(f.item)].caption)
                        .arg(f.row + 1)
                        .arg(faults.size()));
}

void Luong_Thang::load(const QString &staffCode)
{
    PaySheetRequest request;
    const PayUnit unit = chosenUnit(host(), m_openingCode, m_openingName);
    request.unit = unit.code;
    request.unitName = unit.name;
    request.staffCode = staffCode;
    request.thang = month();
    request.nam = year();
    request.editable = mayEdit();
    request.copyable = shell::toolAllowed(formRights(), shell::RightBit::Print, formIsAdmin());
    // There are three outcomes: an error, true when there are rows to lay, and false when only the
    // caption is shown. After an error the view is left as it was.
    auto loaded = m_document->load(request, progress());
    if (loaded.ok())
        loaded.value() ? m_view->layRows(m_document->sheet()) : m_view->showCaption(m_document->sheet());
    if (!loaded.ok()) {
        core::ShowError(loaded.error().message);
        return;
    }
    if (loaded.value()) {
        // The box takes the lock state of the month just read, with its signals held back so that
        // this is not announced as a change.
        const QSignalBlocker quiet(m_lock);
        m_lock->setChecked(m_document->locked());
        // The chosen group is applied again to the newly laid sheet, so the visible columns agree
        // with the box.
        onGroupChanged();
        // Names, posts, accounts and banks show whole, up to a limit.
        QList<int> texts;
        for (const char *key : {"Hoten", "machucVu", "TAIKHOAN", "NGANHANG"})
            texts << m_grid->model().ColumnIndex(QString::fromLatin1(key));
        shell::widenToContents(*m_grid, texts, kWidestText);
    }
}

void Luong_Thang::onPeriodChanged(grid::TxCombo *combo)
{
    // Only the box that changed is stored, and the month is read whether or not storing it worked.
    core::Config config(host().database(), QString());
    (void)core::SaveComboState(config, kFormName, *combo, true);
    load();
}

void Luong_Thang::onGroupChanged()
{
    const QString group = m_group->SelectedKey();
    grid::FillScope fill(m_grid->model());
    // Only the item columns, first to last inclusive, are shown or hidden, so the columns outside
    // that range stay as they are. Key "0" or no key shows all items; otherwise a column stays
    // when its kind equals the group, upper or lower case alike.
    const PaySheetColumns &c = m_view->columns();
    for (int col = c.firstItem; col <= c.lastItem; ++col)
        m_grid->setColumnVisible(col, group.isEmpty() || group == QLatin1String("0")
                                          || m_grid->ColumnKind(col).compare(group, Qt::CaseInsensitive) == 0);
}

void Luong_Thang::onLockClicked(bool checked)
{
    // Only the administrator locks or unlocks a month, whatever enabled the box.
    if (!host().currentUser().isAdmin) {
        // The box has already flipped when this runs, so the opposite of checked is its former
        // state.
        m_lock->setChecked(!checked);
        core::ShowKhongCoQuyen();
        return;
    }
    if (month() == 0 || year() == 0)
        return;
    // The load follows a failure too. When it brings rows it sets the box from the document, so a
    // lock that was not stored does not stay ticked.
    showFailure(setPayMonthLocked(host().database(), month(), year(), checked));
    load();
}

void Luong_Thang::fillStaffBox()
{
    // The list follows the unit of the sheet on screen, and the unit the window was opened with
    // while nothing is loaded.
    QString unit = m_document->isLoaded() ? m_document->loadedUnit() : m_openingCode;
    auto staff = activeStaff(host().database(), unit);
    if (!staff.ok()) {
        core::ShowError(staff.error().message);
        return;
    }
    // Held back because clearing, filling and resetting the box could each send changed, whose
    // handler loads a sheet.
    const QSignalBlocker quiet(m_staff);
    m_staff->Clear();
    for (const StaffEntry &e : staff.value())
        m_staff->AddItem(e.mahs + QLatin1Char('\t') + e.hoTen, e.mahs);
    // No entry is chosen after filling, so the first name in the list is not taken for the user's
    // pick.
    m_staff->setListIndex(-1);
}

// Each path returns an ok status, because the branches show their failures themselves. The Saving
// object lives until the return, so it also covers the loads that follow a write.
core::Status Luong_Thang::DoToolBar(const QString &vKey, bool, const QString &)
{
    if (!periodChosen())
        return {};
    // What the sheet writes is its own: it shows it already.
    const shell::SavedChanges::Saving saving(host().savedChanges(), this);
    PayMonthDocument &document = *m_document;
    if (vKey == QLatin1String("refresh")) {
        load();
    } else if (vKey == QLatin1String("save")) {
        // Without this, pay still waiting in marked rows would be missing from the save.
        m_view->takeMarkedRows(document);
        const auto saved = document.save(progress());
        if (saved.ok())
            m_view->showAmounts(document.sheet());
        showFailure(statusOf(saved));
        // Tested before storedBefore, since that branch reloads the month and would drop the
        // differing cells without asking.
        if (saved.ok() && saved.value().differs()) {
            // An earlier save of this draft was stored though its answer was lost, and cells were typed since: the
            // user chooses between the month as stored and the typing.
            const QString month = s("Lương tháng %1/%2").arg(document.loadedMonth()).arg(document.loadedYear());
            // Answering no gives up the typing: the stored month is read and the command ends.
            // Answering yes goes on to store the typing.
            if (!core::AskYesNo(core::draftDifferenceQuestion(month, saved.value().differences))) {
                load(document.loadedStaff());
                return {};
            }
            // The typing becomes a change of the month as stored, saved under its stamps and a key of its own.
            const auto again = document.takeDifference(progress());
            m_view->showAmounts(document.sheet());
            showFailure(statusOf(again));
            // Only a Changed error offers a reload; after another error the message is all, and
            // the typing stays on the sheet.
            if (!again.ok() && again.error().kind == core::ErrorKind::Changed && core::AskYesNo(core::reloadQuestion()))
                load(document.loadedStaff());
        } else if (saved.ok() && saved.value().storedBefore) {
            // An earlier save of this draft was stored though its answer was lost: the month as stored.
            core::ShowInfo(payStoredBeforeText(document.loadedMonth(), document.loadedYear()));
            load(document.loadedStaff());
        }
        // Changed on another workstation: what was typed stays until the user asks for the stored rows.
        if (!saved.ok() && saved.error().kind == core::ErrorKind::Changed && core::AskYesNo(core::reloadQuestion()))
            load(document.loadedStaff());
    } else if (vKey == QLatin1String("update")) {
        if (!document.isLoaded())
            load();
        // Asked before the question below, so the user does not confirm a transfer that would then
        // be refused.
        if (const core::Status open = document.refuseWrite(); !open.ok()) {
            showFailure(open);
            return {};
        }
        int prevThang = 0;
        int prevNam = 0;
        // The period comes from the document and not from the boxes, because carryOver works on
        // the document, and the question must name that same month.
        LuongThang::previousMonth(document.loadedMonth(), document.loadedYear(), prevThang, prevNam);
        if (!core::AskYesNo(s("Chắc chắn chuyển lương từ tháng %1/%2 sang tháng %3/%4")
                                .arg(prevThang)
                                .arg(prevNam)
                                .arg(document.loadedMonth())
                                .arg(document.loadedYear())))
            return {};
        const core::Status carried = document.carryOver(progress());
        showFailure(carried);
        // The month is read again after a failure as well, so the sheet shows what is stored.
        load();
    } else if (vKey == QLatin1String("tinhlai")) {
        // Typed cells go in first so that the recalculation uses them. The amounts are shown even
        // after a failure, and the faults come last, when the sheet on screen matches them.
        m_view->takeMarkedRows(document);
        showFailure(document.recompute());
        m_view->showAmounts(document.sheet());
        reportFaults();
    } else if (vKey == QLatin1String("copy")) {
        m_view->takeMarkedRows(document);
        // The grid's current cell is translated into a document row and a pay item, as the
        // document knows nothing of guide rows or grid columns.
        showFailure(document.copyDown(m_view->rowOf(m_grid->Row()), m_view->itemOf(m_grid->Col())));
        m_view->showAmounts(document.sheet());
        reportFaults();
    } else if (vKey == QLatin1String("del1")) {
        m_view->takeMarkedRows(document);
        // Only the column of the current cell matters here; the row it stands in is not passed on.
        showFailure(document.clearItem(m_view->itemOf(m_grid->Col())));
        m_view->showAmounts(document.sheet());
        reportFaults();
    } else if (vKey == QLatin1String("del")) {
        if (!document.isLoaded())
            return {};
        // The lock is checked before the question, so a locked month is never offered for
        // deletion.
        if (m_lock->isChecked()) {
            core::ShowError(s("Lương tháng này đã khóa. Không thể xóa được"));
            return {};
        }
        if (!core::AskYesNo(s("Chắc chắn xoá lương tháng này?")))
            return {};
        const core::Status deleted = document.deleteMonth();
        showFailure(deleted);
        // Changed on another workstation: nothing was deleted, and the sheet stays as read until the user asks.
        if (!deleted.ok() && deleted.error().kind == core::ErrorKind::Changed) {
            if (core::AskYesNo(core::reloadQuestion()))
                load(document.loadedStaff());
            // Both answers end here. Going on would reach the load below and replace the sheet
            // even after a no.
            return {};
        }
        load();
    } else if (vKey == QLatin1String("excel")) {
        // The reasons are tried in order: a loaded month that refuses writing gives its own
        // message, then an editable grid opens the import, and otherwise the missing right is
        // reported. With nothing loaded there is no month to ask, so the grid's Editable() alone
        // decides.
        const core::Status open = document.isLoaded() ? document.refuseWrite() : core::Status {};
        if (!open.ok())
            showFailure(open);
        else if (m_grid->Editable())
            grid::tmClipImport::open({&host().database(), &host().activityLog(), host().currentUser().staffCode, {}},
                                     *m_grid, window());
        else
            core::ShowError(s("Không có quyền thêm hồ sơ học sinh"));
    }
    return {};
}

} // namespace payroll
