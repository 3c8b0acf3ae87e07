/*
 * Runs a window that lists the fee receipts matching its filters, and prints the list, reprints
 * one receipt or hands student codes on to the basket. The constructor builds the controls, onLoad
 * adds the tools and fills the combos, and after that a tool, a preset or a change in another
 * window starts a read. A read gathers the controls into one ReceiptStatsFilter and streams the
 * receipts into the grid's model, from which printing, reprinting and the basket then take their
 * data. The year is the one filter with a cached number, so code that ticks or unticks its box
 * must refresh that number before reading.
 */
#include "fees/ui/HP_udeThuHocPhi_TK.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/ui/controlstates.h"
#include "core/ui/dialogs.h"
#include "core/utility.h"
#include "fees/receiptdispatch.h"
#include "fees/thuhocphilist.h"
#include "fees/ui/checkstate.h"
#include "fees/ui/receiptlistfit.h"
#include "fees/ui/receiptprinting.h"
#include "fees/ui/receiptstatsview.h"
#include "fees/ui/rptHoaDon.h"
#include "grid/sheethelpers.h"
#include "grid/ui/combofill.h"
#include "grid/ui/datebox.h"
#include "grid/ui/sheet.h"
#include "grid/ui/tickcombo.h"
#include "grid/ui/txcombo.h"
#include "reportlib/clsReport.h"
#include "shell/rights.h"
#include "shell/ui/formhost.h"
#include "shell/ui/sheetplace.h"
#include "shell/ui/unitselection.h"
#include "fees/ui/stoppableload.h"

namespace fees {

namespace {

// Decodes narrow literals as UTF-8, which the Vietnamese captions and the strings held in kTools
// need; read as Latin-1 their accented letters would break.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kFormName = QStringLiteral("HP_udeThuHocPhi_TK");
// Points to the one open window without owning it. The window deletes itself on close
// (WA_DeleteOnClose) and the QPointer then turns null, so instance() returns null and not a
// dangling pointer.
QPointer<HP_udeThuHocPhi_TK> s_single;

// One tool of the bar, copied field by field into a shell::ToolSpec by onLoad. The caption and the
// tip are decoded as UTF-8, the command as Latin-1, so a command must stay plain ASCII.
struct Tool
{
    const char *command;
    const char *caption;
    const char *tip;
    int icon;
    int rights;
    bool separator;
};

// The tools are added in this order. DoToolBar compares the command exactly, case included, so a
// new or renamed row needs its branch there: a command without one passes through and does
// nothing.
const Tool kTools[] = {
    {"Doc1", "Xem phiếu", "Danh sách phiếu thu ", 70, 0, true},
    {"InPhieu", "In Phiếu thu", "In phiếu thu nhiều khoản", 23, shell::RightBit::Print, false},
    {"In", "In danh sách", "In danh sách (F9)", 42, shell::RightBit::Print, true},
    {"clipsel", "Clip", "Chọn hồ sơ vào Clipboard", 125, shell::RightBit::Print, false},
    {"clipselall", "Clip All", "Chọn tất cả hồ sơ vào Clipboard", 134, shell::RightBit::Print, true},
};

// Copies the state of a combo into a plain value, so that bookList and GetlistKhoan need no
// widget. Ticks count only in multi-select mode: those left in a combo switched back to single
// choice are copied as unticked, and the selected index alone then tells the choice.
ComboPick pickOf(const grid::TxCombo &combo)
{
    ComboPick pick;
    pick.selected = combo.ListIndex();
    pick.multiSelect = combo.MultiSelect();
    for (int i = 0; i < combo.ListCount(); ++i)
        pick.items.append({combo.ItemKey(i), combo.ItemLevel(i), combo.MultiSelect() && combo.ItemChecked(i)});
    return pick;
}

QLabel *caption(const char *text, QWidget *parent)
{
    return new QLabel(s(text), parent);
}

} // namespace

// The controls must exist before reloadOnChanges gets its callback, because the callback
// dereferences m_grid. The combos stay empty until InitForm fills them.
HP_udeThuHocPhi_TK::HP_udeThuHocPhi_TK(shell::FormHost &host, FeeWindowHooks hooks,
                                       const shell::CommandContext &)
    : ChildWindow(host, QStringLiteral("hocphiTK"))
    , m_hooks(std::move(hooks))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(s("Thống kê phiếu thu"));
    buildControls();
    // A receipt saved or deleted, or a book changed, in another window: the list reads itself again in place.
    reloadOnChanges({core::ChangeKind::Receipt, core::ChangeKind::ReceiptBook},
                    [this] { shell::readAgainInPlace(*m_grid, [this] { LoadPhieu(); }); });
}

HP_udeThuHocPhi_TK::~HP_udeThuHocPhi_TK() = default;

HP_udeThuHocPhi_TK *HP_udeThuHocPhi_TK::openSingle(shell::FormHost &host, const FeeWindowHooks &hooks,
                                                   const shell::CommandContext &context)
{
    return showSingle(s_single, context, s("Thống kê phiếu thu"),
                      [&] { return new HP_udeThuHocPhi_TK(host, hooks, context); });
}

HP_udeThuHocPhi_TK *HP_udeThuHocPhi_TK::instance()
{
    return s_single.data();
}

// Creates the widgets and wires their signals. QCheckBox::clicked follows a user's click but not
// setChecked, so code that ticks a box itself must also set the enabled state of the fields beside
// it, as InitForm and Init do.
void HP_udeThuHocPhi_TK::buildControls()
{
    auto *band = new QHBoxLayout;
    m_chkYear = new QCheckBox(s("Năm:"), this);
    m_chkYear->setObjectName(QStringLiteral("bmCheck1"));
    m_chkYear->setChecked(true);
    band->addWidget(m_chkYear);
    m_year = new grid::TxCombo(this);
    m_year->setObjectName(QStringLiteral("CboKeHoach"));
    m_year->setHeaderVisible(false);
    band->addWidget(m_year);
    m_chkMonth = new QCheckBox(s("Tháng HP:"), this);
    m_chkMonth->setObjectName(QStringLiteral("lblhocKy"));
    m_chkMonth->setChecked(true);
    band->addWidget(m_chkMonth);
    m_month = new grid::TxCombo(this);
    m_month->setObjectName(QStringLiteral("cboHK"));
    m_month->setHeaderVisible(false);
    band->addWidget(m_month);
    m_chkDate = new QCheckBox(s("Ngày"), this);
    m_chkDate->setObjectName(QStringLiteral("bmCheck2"));
    m_chkDate->setChecked(true);
    band->addWidget(m_chkDate);
    m_from = new grid::DateBox(this);
    m_from->setObjectName(QStringLiteral("bmNgay1"));
    m_from->setMinimumWidth(100);
    band->addWidget(m_from);
    band->addWidget(caption("đến:", this));
    m_to = new grid::DateBox(this);
    m_to->setObjectName(QStringLiteral("bmNgay2"));
    m_to->setMinimumWidth(100);
    band->addWidget(m_to);
    band->addStretch(1);
    formLayout()->addLayout(band);

    // This row is begun before band2 but added to the form after it, so it shows as the lower one.
    // Its first two combos are still created earlier, and Qt's default tab order follows creation.
    auto *band3 = new QHBoxLayout;
    band3->addWidget(caption("Nhân viên:", this));
    m_cashier = new grid::TxCombo(this);
    m_cashier->setObjectName(QStringLiteral("cboNhanVien"));
    m_cashier->setMinimumWidth(110);
    band3->addWidget(m_cashier);
    band3->addWidget(caption("Hình thức:", this));
    m_form = new grid::TxCombo(this);
    m_form->setObjectName(QStringLiteral("CbohinhThuc"));
    m_form->setMinimumWidth(110);
    band3->addWidget(m_form);

    auto *band2 = new QHBoxLayout;
    band2->addWidget(caption("Khoản thu:", this));
    m_item = new grid::TxCombo(this);
    m_item->setObjectName(QStringLiteral("cboLoai"));
    m_item->setMinimumWidth(180);
    band2->addWidget(m_item);
    m_itemMulti = new QPushButton(QStringLiteral("..."), this);
    m_itemMulti->setObjectName(QStringLiteral("bmButton1"));
    m_itemMulti->setToolTip(s("Chọn nhiều dòng"));
    m_itemMulti->setMaximumWidth(30);
    band2->addWidget(m_itemMulti);
    band2->addWidget(caption("Quyển sổ:", this));
    m_book = new grid::TxCombo(this);
    m_book->setObjectName(QStringLiteral("CboSo"));
    m_book->setMinimumWidth(180);
    band2->addWidget(m_book);
    m_bookMulti = new QPushButton(QStringLiteral("..."), this);
    m_bookMulti->setObjectName(QStringLiteral("bmButton2"));
    m_bookMulti->setToolTip(s("Chọn nhiều dòng"));
    m_bookMulti->setMaximumWidth(30);
    band2->addWidget(m_bookMulti);
    band2->addStretch(1);
    formLayout()->addLayout(band2);
    m_chkDetail = new QCheckBox(s("Xem chi tiết phiếu thu"), this);
    m_chkDetail->setObjectName(QStringLiteral("chkChitiet"));
    band3->addWidget(m_chkDetail);
    band3->addStretch(1);
    m_lblSP = new QLabel(this);
    m_lblSP->setObjectName(QStringLiteral("lblSP"));
    m_lblSP->setToolTip(s("Tổng số phiếu"));
    m_lblSP->setMinimumWidth(60);
    band3->addWidget(m_lblSP);
    m_lblTT = new QLabel(this);
    m_lblTT->setObjectName(QStringLiteral("lblTT"));
    m_lblTT->setToolTip(s("Tổng tiền"));
    m_lblTT->setMinimumWidth(100);
    band3->addWidget(m_lblTT);
    formLayout()->addLayout(band3);

    m_grid = new grid::Sheet(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setName(QStringLiteral("Grid"));
    formLayout()->addWidget(m_grid, 1);

    connect(m_year, &grid::TxCombo::changed, this, &HP_udeThuHocPhi_TK::onYearChanged);
    // Unlike the year, the month has no cached number: a change is only saved, and filter() reads
    // the combo's text when a list is asked for.
    connect(m_month, &grid::TxCombo::changed, this, [this] {
        core::Config config(host().database(), QString());
        (void)core::SaveComboState(config, kFormName, *m_month, true);
    });
    connect(m_chkYear, &QCheckBox::clicked, this, &HP_udeThuHocPhi_TK::onYearClicked);
    connect(m_chkMonth, &QCheckBox::clicked, this, [this] { m_month->setEnabled(m_chkMonth->isChecked()); });
    connect(m_chkDate, &QCheckBox::clicked, this, [this] {
        m_from->setEnabled(m_chkDate->isChecked());
        m_to->setEnabled(m_chkDate->isChecked());
    });
    connect(m_chkDetail, &QCheckBox::clicked, this, &HP_udeThuHocPhi_TK::onDetailClicked);
    // Each button flips its own combo between single and multiple choice, and a tick in the list
    // goes through ToggleComboChecks. The capture is spelled combo = combo because C++17 has no
    // plain capture of a structured binding.
    for (auto [button, combo] : {std::pair {m_itemMulti, m_item}, std::pair {m_bookMulti, m_book}}) {
        connect(button, &QPushButton::clicked, this, [combo = combo] {
            combo->setMultiSelect(!combo->MultiSelect());
            core::SetFocusSelect(combo);
        });
        connect(combo, &grid::TxCombo::itemTicked, this, [combo = combo](int index) { grid::ToggleComboChecks(*combo, index); });
    }
    connect(m_grid, &grid::Sheet::HeaderClick, this,
            [this](int c) { shell::checkGridMenu(this->host(), m_grid, c, 2, formRights(), kFormName); });
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            showFormPopup();
    });
    // The context limits F12 to the time the focus is in this window or one of its children, so
    // the key stays free for other windows of the program.
    auto *f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    f12->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f12, &QShortcut::activated, this, [this] { handleKey(Qt::Key_F12, Qt::NoModifier); });
}

// The tools are added here and not in InitForm, because Init runs InitForm again on a window that
// may already be loaded, and each tool would then be added twice.
void HP_udeThuHocPhi_TK::onLoad()
{
    AddFormMenu(s("  hoc phi"));
    for (const Tool &t : kTools) {
        shell::ToolSpec spec;
        spec.command = QString::fromLatin1(t.command);
        spec.caption = s(t.caption);
        spec.tip = s(t.tip);
        spec.icon = t.icon;
        spec.shift = 2;
        spec.separatorAfter = t.separator;
        spec.rightsNeeded = t.rights;
        spec.captionShown = true;
        AddFormTool(spec);
    }
    InitForm();
}

// Brings the window to its starting state: today's dates, filled combos, the grid's columns, then
// the saved ticks. It runs at load and again at the start of Init, so the year and month combos
// are cleared before they are filled. The enabled states come last because they follow from the
// ticks just loaded.
void HP_udeThuHocPhi_TK::InitForm()
{
    core::Database &db = host().database();
    const core::Config shared(db, QString());
    m_from->resetToToday();
    m_to->resetToToday();
    m_grid->setCaption(s("Chi tiết học phí"));

    const int thisYear = core::today().year();
    m_year->Clear();
    // Five years, the newest first: in 2024 the entries are 2026, 2025, 2024, 2023 and 2022. Key
    // and text are the same digits, so a year can be selected by its text and read back as a
    // number.
    for (int y = thisYear + 2; y >= thisYear - 2; --y)
        m_year->AddItem(QString::number(y), QString::number(y));
    m_year->SelectByKey(QString::number(thisYear));
    core::LoadComboState(shared, kFormName, *m_year, true, true);
    m_month->Clear();
    for (int m = 1; m <= 12; ++m)
        m_month->AddItem(QString::number(m), QString::number(m), m);
    // Selects by the data value, the third argument of AddItem above, which is the month's number:
    // in March the entry with data 3.
    m_month->SelectByData(core::today().month());
    core::LoadComboState(shared, kFormName, *m_month, true, false);
    (void)grid::FillComboTieuThucTrongSo(*m_item, db, QStringLiteral("TO"), true);
    (void)grid::FillComboNhanVien(*m_cashier, db);

    // The heading of the student code column can be renamed in udeSysFields. The text set here
    // stands when the query fails or yields an empty name, and it has to be settled before
    // SetupGridPhieu builds the columns.
    QString studentCaption = s("Mã SV");
    if (auto c = db.scalar(QStringLiteral("SELECT TenGoi FROM udeSysFields WHERE lower(Tab) = 'udehososv'"
                                          " AND lower(TenField) = 'masv'"));
        c.ok() && !c.value().toString().isEmpty())
        studentCaption = c.value().toString();
    // The columns are set up first, because the stored layout and the column captions loaded next
    // apply to columns that must already be there; RefreshLayout then shows the outcome.
    ReceiptStatsView(m_grid->model()).SetupGridPhieu(formRights(), studentCaption);
    (void)m_grid->LoadLayout(core::programFolder() + m_grid->LayoutName() + QStringLiteral(".bml"));
    (void)grid::LoadColCaption(m_grid->model(), shared, kFormName);
    m_grid->RefreshLayout();

    (void)grid::FillComboTieuThuc(*m_form, db, QStringLiteral("H1"), true);
    (void)grid::FillComboQuyenThu(*m_book, db);
    // The ticks are kept under the user's staff code, while the year and month combos use the
    // shared configuration. queryClose writes the same four boxes with the same form name, so a
    // box added to one loop belongs in the other too.
    const core::Config own(db, host().currentUser().staffCode);
    for (QCheckBox *box : {m_chkDetail, m_chkYear, m_chkDate, m_chkMonth}) {
        CheckBoxState state(*box);
        core::LoadCheckState(own, kFormName, state, false);
    }
    // Loading the ticks from code emits no clicked signal, so the year's handler is called by
    // hand. It also sets m_yearValue, which filter() relies on.
    onYearClicked();
    m_from->setEnabled(m_chkDate->isChecked());
    m_to->setEnabled(m_chkDate->isChecked());
    m_month->setEnabled(m_chkMonth->isChecked());
}

// InitForm comes first, since it would otherwise overwrite the presets with today's dates and the
// saved choices. The presets follow, and the list is read once at the end, when the filters agree
// with each other.
void HP_udeThuHocPhi_TK::Init(const QString &kehoach, const QString &maSo, const QString &sNhanVien,
                              const QString &khoanThu, const QDate &tungay, const QDate &denngay)
{
    (void)ini().save(QStringLiteral("Position"), QStringLiteral("Tuyensinh"), QStringLiteral("2"));
    InitForm();
    m_item->SelectByKey(khoanThu);
    // A book the combo does not list (no book row, or older than its years) is still the one asked for.
    if (!maSo.isEmpty() && m_book->SelectByKey(maSo) < 0)
        m_book->setListIndex(m_book->AddItem(maSo, maSo, 0, 8));
    m_cashier->SelectByKey(sNhanVien, true);
    // Both ends must be valid: a single valid date switches the date filter off just as two
    // invalid ones do, and the date boxes then keep today's date but are disabled.
    const bool dated = tungay.isValid() && denngay.isValid();
    m_chkDate->setChecked(dated);
    if (dated) {
        m_from->setDate(tungay);
        m_to->setDate(denngay);
    }
    m_from->setEnabled(dated);
    m_to->setEnabled(dated);
    // Only a book code of three or more characters switches the year and month off. The year is
    // then decided once more below: with the code "A01" and the year "2024" the month stays off
    // while the year is ticked again.
    if (maSo.size() > 2) {
        m_chkYear->setChecked(false);
        m_chkMonth->setChecked(false);
        m_year->setEnabled(false);
        m_month->setEnabled(false);
    }
    if (!kehoach.isEmpty()) {
        m_year->SelectByKey(kehoach);
        m_chkYear->setChecked(true);
    } else {
        m_chkYear->setChecked(false);
    }
    // Must come before LoadPhieu: it enables the year combo to match its box and refreshes
    // m_yearValue, from which the filter takes the year.
    onYearClicked();
    LoadPhieu();
}

// Saves the choice and caches the year as a number, 0 standing for no year filter. With the box
// ticked and "2024" chosen m_yearValue is 2024; with the box unticked or nothing chosen it is 0.
void HP_udeThuHocPhi_TK::onYearChanged()
{
    core::Config config(host().database(), QString());
    (void)core::SaveComboState(config, kFormName, *m_year, true);
    m_yearValue = m_chkYear->isChecked() && !m_year->SelectedKey().isEmpty()
        ? int(core::numberValue(m_year->currentText()))
        : 0;
}

void HP_udeThuHocPhi_TK::onYearClicked()
{
    m_year->setEnabled(m_chkYear->isChecked());
    onYearChanged();
}

// Shows or hides the detail rows already in the grid without reading the database; the other rows
// keep their visibility. Redrawing is held back so that a long list is painted once and not for
// each row.
void HP_udeThuHocPhi_TK::onDetailClicked()
{
    grid::SheetModel &model = m_grid->model();
    model.setRedraw(false);
    for (int row = 1; row <= model.Rows(); ++row) {
        if (model.CellLevel(row, tkcol::TT) == grid::LevelDetail)
            model.setRowVisible(row, m_chkDetail->isChecked());
    }
    model.setRedraw(true);
}

// Reads the controls afresh at each call, apart from the year, which comes from m_yearValue. A
// filter whose box is unticked keeps the default of ReceiptStatsFilter. For the cashier the key
// only tells whether one is chosen, while the text shown is what the filter receives.
ReceiptStatsFilter HP_udeThuHocPhi_TK::filter() const
{
    ReceiptStatsFilter f;
    f.unitCode = host().selectedUnit().code;
    f.year = m_chkYear->isChecked() ? m_yearValue : 0;
    if (m_chkMonth->isChecked())
        f.month = int(core::numberValue(m_month->currentText()));
    if (m_chkDate->isChecked()) {
        f.from = m_from->date();
        f.to = m_to->date();
    }
    if (!m_cashier->SelectedKey().isEmpty())
        f.cashier = m_cashier->currentText();
    f.hinhthuc = m_form->SelectedKey();
    f.books = bookList(pickOf(*m_book));
    f.details = m_chkDetail->isChecked();
    if (m_item->MultiSelect()) {
        f.itemMode = ReceiptStatsFilter::Items::Several;
        f.items = GetlistKhoan(pickOf(*m_item));
    } else if (!m_item->SelectedKey().isEmpty()) {
        f.itemMode = ReceiptStatsFilter::Items::One;
    }
    return f;
}

core::ProgressSink *HP_udeThuHocPhi_TK::progress()
{
    return &host().progress();
}

void HP_udeThuHocPhi_TK::LoadPhieu()
{
    // Filter and unit name are taken before the read begins, so the caption names the unit the
    // list was read for.
    const ReceiptStatsFilter f = filter();
    const QString unitName = host().selectedUnit().name;
    ReceiptStatsTotals totals;
    {
        // The list read before goes first, and the receipts go from the driver into the grid as they are read: a
        // year of receipts stands in memory once, in the grid.
        ReceiptStatsView view(m_grid->model());
        view.clear();
        // A list the user asked for over a whole node may take a report's time on a big school; the user may stop
        // it, and the list is then left empty (the one read before went first), with nothing of the read shown.
        StoppableLoad load(host().database(), host().progress(), this, windowTitle());
        const core::Status loaded = fees::LoadPhieu(host().database(), f, view, load.progress());
        if (loaded.ok()) {
            // The totals are copied out because the view ends with this block, while the labels
            // are set after it, once the load object is gone too.
            view.finish();
            totals = view.totals();
        } else {
            view.show({});
        }
        m_grid->setCaption(unitName);
        // After a failed or stopped read the count and the sum are cleared as well, so they never
        // stand beside an empty list. A stop by the user is no error and brings no message.
        if (!loaded.ok()) {
            m_lblSP->clear();
            m_lblTT->clear();
            if (!load.stopped())
                core::ShowError(QStringLiteral("Do - ") + loaded.error().message);
            return;
        }
    }
    fitReceiptList(*m_grid);
    m_lblSP->setText(core::moneyText(totals.receipts));
    m_lblTT->setText(core::moneyText(totals.amount));
}

QString HP_udeThuHocPhi_TK::gridCaption() const
{
    return m_grid->CaptionText();
}

core::IniFile &HP_udeThuHocPhi_TK::ini()
{
    return host().settings();
}

void HP_udeThuHocPhi_TK::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers held = modifiers & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    if (key == Qt::Key_F12 && held == Qt::NoModifier)
        (void)RunToolBar(QStringLiteral("InPhieu"), false, QString());
}

core::Status HP_udeThuHocPhi_TK::runCommand(const QString &command)
{
    return RunToolBar(command, false, QString());
}

// Reprints the receipt of the current row, whose row key is the receipt's id. The heading and the
// last row are no receipts to this method and end it silently. decidePrint chooses the way: a
// designed form is printed in its own branch, and the fixed kind leaves the switch for
// printReceipt below.
void HP_udeThuHocPhi_TK::InPhieuHienTai()
{
    const grid::SheetModel &list = m_grid->model();
    const int row = m_grid->Row();
    if (row <= 0 || row >= list.Rows())
        return;
    PrintRequest request;
    request.mauIn = int(core::numberValue(ini().read(QStringLiteral("Option"), QStringLiteral("MauIn"), QStringLiteral("1"))));
    request.fromList = true;
    request.rowInList = true;
    request.rowId = list.RowKey(row).toLongLong();
    const PrintDecision decision = decidePrint(request);
    switch (decision.kind) {
    case PrintDecision::Kind::Nothing:
        return;
    case PrintDecision::Kind::Refused:
        core::ShowError(decision.message);
        return;
    case PrintDecision::Kind::Designed: {
        const core::Status printed = InPhieuThu(host(), ini(), decision.id, true, decision.khoan);
        if (!printed.ok())
            core::ShowError(printed.error().message);
        return;
    }
    case PrintDecision::Kind::Fixed:
        break;
    }
    const core::Status printed =
        printReceipt(host(), ini(), ReceiptDesign(decision.design), decision.id, QString(), false);
    if (!printed.ok())
        core::ShowError(printed.error().message);
}

// Collects the row keys of column TT for the basket. Hidden rows are passed over even when all are
// asked for, as are rows with an empty key; without all the row must also be ticked. Codes are not
// merged here, so two rows with one code hand it over twice.
void HP_udeThuHocPhi_TK::clip(bool all)
{
    const grid::SheetModel &model = m_grid->model();
    QStringList codes;
    for (int row = 1; row <= model.Rows(); ++row) {
        const QString code = model.CellKey(row, tkcol::TT);
        if (code.isEmpty() || !model.RowVisible(row) || (!all && !model.RowChecked(row)))
            continue;
        codes << code;
    }
    addToBasket(m_hooks, codes);
}

// Failures are shown to the user where they occur, so the status returned is the default one
// whatever the outcome, and a command not named here ends the same way.
core::Status HP_udeThuHocPhi_TK::DoToolBar(const QString &vKey, bool, const QString &)
{
    if (vKey == QLatin1String("clipsel")) {
        clip(false);
    } else if (vKey == QLatin1String("clipselall")) {
        clip(true);
    } else if (vKey == QLatin1String("Doc1")) {
        LoadPhieu();
    } else if (vKey == QLatin1String("In")) {
        report::TemplateReportTexts texts;
        // The heading names a date range only when the list was read for one.
        if (m_chkDate->isChecked())
            texts.rptHeaderCenter = QStringLiteral("Từ ngày ") + m_from->text() + QStringLiteral(" đến ngày ")
                + m_to->text();
        auto shown = shell::showReport(host(), m_grid->LayoutName(), &m_grid->model(), texts, false, false);
        if (!shown.ok())
            core::ShowError(QStringLiteral("Do - ") + shown.error().message);
    } else if (vKey == QLatin1String("InPhieu")) {
        InPhieuHienTai();
    }
    return {};
}

// Closing is never refused; the call is used to save the four ticks that InitForm loads the next
// time.
bool HP_udeThuHocPhi_TK::queryClose()
{
    core::Config own(host().database(), host().currentUser().staffCode);
    for (QCheckBox *box : {m_chkYear, m_chkMonth, m_chkDate, m_chkDetail}) {
        const CheckBoxState state(*box);
        (void)core::SaveCheckState(own, kFormName, state, false);
    }
    return true;
}

} // namespace fees
