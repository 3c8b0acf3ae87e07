/*
 * Shows the debt balance of one month, loading as soon as both a month and a year are chosen. A
 * change in either combo is stored and leads to LoadCanDoi, which reads the user's month list,
 * tells in a label which of those months count as old debt, then reads and shows the rows. The
 * month list is only read here, never written. The detail box shows or hides the item columns of
 * the loaded sheet without reading again.
 */
#include "fees/ui/HP_Thang_Thang.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/messages.h"
#include "core/ui/controlstates.h"
#include "fees/debtmonth.h"
#include "fees/ui/debtbalanceview.h"
#include "fees/monthlist.h"
#include "fees/ui/debtfilterbar.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/rights.h"
#include "shell/ui/formhost.h"
#include "fees/ui/stoppableload.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kFormName = QStringLiteral("HP_Thang_Thang");

// "inall" prints like "in" and needs the print right as well.
const DebtWindow::Tool kTools[] = {
    {"refresh", "Đọc dữ liệu", "Đọc dữ liệu", 67, 0, true, false, true},
    {"in", "In phiếu", "In phiếu thông báo lựa chọn", 42, shell::RightBit::Print, false, false, true},
    {"inall", "In phiếu All", "In phiếu thông báo cả lớp", 79, shell::RightBit::Print, false, true, true},
    {"inclip", "In phiếu clipboard", "In thông báo theo danh sách clipboard", 110, shell::RightBit::Print, true, false,
     true},
    {"clipsel", "Chọn hồ sơ vào Clipboard", nullptr, 125, 0, false, false, false},
    {"clipselall", "Chọn tất cả hồ sơ vào Clipboard", nullptr, 134, 0, false, false, false},
};

} // namespace

// The view works on the grid's model, so buildControls, which has the grid made, must run before
// the view is created.
HP_Thang_Thang::HP_Thang_Thang(shell::FormHost &host, FeeWindowHooks hooks, const shell::CommandContext &context)
    : DebtWindow(host, std::move(hooks), context, kFormName, s("Cân đối công nợ"), false)
{
    buildControls();
    m_sheet = std::make_unique<DebtBalanceView>(m_grid->model());
}

// Defined here because deleting the view through unique_ptr needs the complete DebtBalanceView,
// which the header only declares.
HP_Thang_Thang::~HP_Thang_Thang() = default;

HP_Thang_Thang *HP_Thang_Thang::open(shell::FormHost &host, const FeeWindowHooks &hooks,
                                     const shell::CommandContext &context)
{
    auto *form = new HP_Thang_Thang(host, hooks, context);
    form->ChildWindow::open(context, s("Cân đối công nợ"));
    return form;
}

void HP_Thang_Thang::buildControls()
{
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(s("Năm"), this));
    bar->addWidget(makeYearCombo());
    bar->addWidget(new QLabel(s("Tháng"), this));
    m_month = new grid::TxCombo(this);
    m_month->setObjectName(QStringLiteral("cboThang"));
    bar->addWidget(m_month);
    m_detail = new QCheckBox(s("Ẩn/hiện chi tiết các khoản thu"), this);
    m_detail->setObjectName(QStringLiteral("bmCheck1"));
    bar->addWidget(m_detail);
    bar->addStretch(1);
    // Has to precede the lines that place m_filter and m_grid in the layouts.
    makeSheet();
    bar->addWidget(m_filter);
    formLayout()->addLayout(bar);
    // Which months the old debt ("Nợ trước") counts: the user's month list, chosen in "Công nợ năm".
    m_debtMonths = new QLabel(this);
    m_debtMonths->setObjectName(QStringLiteral("lblThangNo"));
    m_debtMonths->setWordWrap(true);
    m_debtMonths->setToolTip(s("Các tháng tính nợ cũ được chọn trong \"Công nợ năm\" (riêng cho từng người dùng)."));
    m_debtMonths->hide();
    formLayout()->addWidget(m_debtMonths);
    formLayout()->addWidget(m_grid, 1);

    // Both combos share one handler; the context keeps their saved states apart.
    connect(m_year, &grid::TxCombo::changed, this, [this] { onComboChanged(m_year, QStringLiteral("namhocphi")); });
    connect(m_month, &grid::TxCombo::changed, this, [this] { onComboChanged(m_month, QStringLiteral("thanghocphi")); });
    connect(m_detail, &QCheckBox::clicked, this, [this](bool on) { m_sheet->showItems(on); });
}

void HP_Thang_Thang::onLoad()
{
    addTools(kTools, int(std::size(kTools)));
    fillYears(false);
    const core::Config shared(host().database(), QString());
    // The saved year first (no month yet: nothing loads), then the saved month, which loads.
    core::LoadComboState(shared, QStringLiteral("namhocphi"), *m_year, true, true);
    // The months must be listed before the saved one can be selected. The number is the item's
    // text, which is what month() reads back.
    m_month->Clear();
    m_month->setHeaderVisible(false);
    for (int m = 1; m <= 12; ++m)
        m_month->AddItem(QString::number(m), QString(), m);
    core::LoadComboState(shared, QStringLiteral("thanghocphi"), *m_month, true, true);
}

// Read from the visible text: "2024" gives 2024, while an empty or non-numeric text gives 0, which
// LoadCanDoi takes as not chosen.
int HP_Thang_Thang::year() const
{
    return m_year->currentText().trimmed().toInt();
}

int HP_Thang_Thang::month() const
{
    return m_month->currentText().trimmed().toInt();
}

// The result of the save is dropped on purpose: a choice that could not be stored still loads.
void HP_Thang_Thang::onComboChanged(grid::TxCombo *combo, const QString &context)
{
    core::Config shared(host().database(), QString());
    (void)core::SaveComboState(shared, context, *combo, true);
    LoadCanDoi();
}

void HP_Thang_Thang::load()
{
    LoadCanDoi();
}

void HP_Thang_Thang::showColumns()
{
    m_sheet->showItems(m_detail->isChecked());
}

void HP_Thang_Thang::LoadCanDoi()
{
    // Also what keeps the window quiet while onLoad has restored the year but not yet the month.
    if (month() == 0 || year() == 0)
        return;
    // Read anew at each load, as the list can be changed in "Công nợ năm" while this window is
    // open. Without it the old debt cannot be worked out, so a failure ends the load.
    auto list = core::Config(host().database(), host().currentUser().staffCode).GetConfig(monthListKey(), QString(), true);
    if (!list.ok()) {
        core::ShowError(list.error().message);
        return;
    }
    showDebtMonths(list.value());
    const DebtSheetRequest asked = request();
    // A list the user asked for over a whole node may take a report's time on a big school; the user may stop it.
    StoppableLoad load(host().database(), host().progress(), this, windowTitle());
    auto loaded = loadDebtBalance(host().database(), asked, month(), year(), list.value(), load.progress());
    // Stopping the load gives an error too, but the user needs no message about it; the rows on
    // screen are kept.
    if (!loaded.ok()) {
        if (!load.stopped())
            core::ShowError(loaded.error().message);
        return;
    }
    // No sheet and no error: the request for a node appears only if none is chosen.
    if (!loaded.value()) {
        if (!debtNodeChosen(asked.node))
            m_sheet->askForNode();
        return;
    }
    // The box's state goes along, so new rows appear with the item columns as the user last set
    // them.
    m_sheet->show(*loaded.value(), m_detail->isChecked());
    layOutLoaded();
}

// If the text cannot be made, the label is hidden rather than left with the months of an earlier
// choice.
void HP_Thang_Thang::showDebtMonths(const QString &list)
{
    auto text = debtMonthsText(list, month(), year());
    if (!text.ok()) {
        m_debtMonths->hide();
        return;
    }
    m_debtMonths->setText(text.value());
    // Red and bold when no month counts as old debt. The empty style sheet in the other case
    // removes the red of an earlier load.
    m_debtMonths->setStyleSheet(noDebtMonths(text.value()) ? QStringLiteral("QLabel { color: #c00000; font-weight: bold; }")
                                                           : QString());
    m_debtMonths->show();
}

// The month comes from the combo, not from the grid's column, and the check applies to every
// command. The parameters hide the methods of the same name, hence this->.
bool HP_Thang_Thang::noticeMonth(const QString &, int &year, int &month)
{
    if (m_month->currentText().isEmpty()) {
        core::ShowError(s("Chọn tháng...."));
        return false;
    }
    year = this->year();
    month = this->month();
    return true;
}

} // namespace fees
