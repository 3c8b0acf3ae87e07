#include "fees/ui/HP_Thang_Thang.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/identity.h"
#include "core/ui/controlstates.h"
#include "core/utility.h"
#include "fees/debtmonth.h"
#include "fees/monthlist.h"
#include "fees/ui/debtfilterbar.h"
#include "fees/ui/debtwindow_p.h"
#include "grid/sheethelpers.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/rights.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kFormName = QStringLiteral("HP_Thang_Thang");

struct Tool
{
    const char *command;
    const char *caption;
    const char *tip;   // nullptr: the caption
    int icon;
    int rights;
    bool separator;
    bool check;
    bool captionShown;
};

// "inall" prints like "in" and needs the print right as well.
const Tool kTools[] = {
    {"refresh", "Đọc dữ liệu", "Đọc dữ liệu", 67, 0, true, false, true},
    {"in", "In phiếu", "In phiếu thông báo lựa chọn", 42, shell::RightBit::Print, false, false, true},
    {"inall", "In phiếu All", "In phiếu thông báo cả lớp", 79, shell::RightBit::Print, false, true, true},
    {"inclip", "In phiếu clipboard", "In thông báo theo danh sách clipboard", 110, shell::RightBit::Print, true, false,
     true},
    {"clipsel", "Chọn hồ sơ vào Clipboard", nullptr, 125, 0, false, false, false},
    {"clipselall", "Chọn tất cả hồ sơ vào Clipboard", nullptr, 134, 0, false, false, false},
};

} // namespace

HP_Thang_Thang::HP_Thang_Thang(shell::FormHost &host, FeeWindowHooks hooks, const shell::CommandContext &context)
    : ChildWindow(host, kFormName)
    , m_hooks(std::move(hooks))
    , m_openingCode(context.unitCode)
    , m_openingName(context.unitName)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(s("Cân đối công nợ"));
    buildControls();
    m_sheet = std::make_unique<CanDoi>(host.database(), m_grid->model());
}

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
    m_year = new grid::TxCombo(this);
    m_year->setObjectName(QStringLiteral("cboNam"));
    bar->addWidget(m_year);
    bar->addWidget(new QLabel(s("Tháng"), this));
    m_month = new grid::TxCombo(this);
    m_month->setObjectName(QStringLiteral("cboThang"));
    bar->addWidget(m_month);
    m_detail = new QCheckBox(s("Ẩn/hiện chi tiết các khoản thu"), this);
    m_detail->setObjectName(QStringLiteral("bmCheck1"));
    bar->addWidget(m_detail);
    bar->addStretch(1);
    m_grid = new grid::Sheet(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setName(QStringLiteral("Grid"));
    m_filter = new DebtFilterBar(*m_grid, this);
    bar->addWidget(m_filter);
    formLayout()->addLayout(bar);
    formLayout()->addWidget(m_grid, 1);

    connect(m_year, &grid::TxCombo::changed, this, [this] { onComboChanged(m_year, QStringLiteral("namhocphi")); });
    connect(m_month, &grid::TxCombo::changed, this, [this] { onComboChanged(m_month, QStringLiteral("thanghocphi")); });
    connect(m_detail, &QCheckBox::clicked, this, [this](bool on) { m_sheet->showItems(on); });
    connect(m_grid, &grid::Sheet::HeaderClick, this,
            [this](int c) { this->host().CheckGridMenu(m_grid, c, 2, formRights(), formKey()); });
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            showFormPopup();
    });
}

void HP_Thang_Thang::onLoad()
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
        spec.checkBox = t.check;
        spec.rightsNeeded = t.rights;
        spec.captionShown = t.captionShown;
        AddFormTool(spec);
    }
    const QDate today = core::today();
    m_year->Clear();
    m_year->setHeaderVisible(false);
    for (int y = today.year() - 3; y <= today.year() + 3; ++y)
        m_year->AddItem(QString::number(y), QString::number(y).right(2));
    const core::Config shared(host().database(), QString());
    // The saved year first (no month yet: nothing loads), then the saved month, which loads.
    core::LoadComboState(shared, QStringLiteral("namhocphi"), *m_year, true, true);
    m_month->Clear();
    m_month->setHeaderVisible(false);
    for (int m = 1; m <= 12; ++m)
        m_month->AddItem(QString::number(m), QString(), m);
    core::LoadComboState(shared, QStringLiteral("thanghocphi"), *m_month, true, true);
}

int HP_Thang_Thang::year() const
{
    return m_year->currentText().trimmed().toInt();
}

int HP_Thang_Thang::month() const
{
    return m_month->currentText().trimmed().toInt();
}

core::ProgressSink *HP_Thang_Thang::progress()
{
    return &host().progress();
}

QString HP_Thang_Thang::gridCaption() const
{
    return m_grid->CaptionText();
}

void HP_Thang_Thang::onComboChanged(grid::TxCombo *combo, const QString &context)
{
    core::Config shared(host().database(), QString());
    (void)core::SaveComboState(shared, context, *combo, true);
    LoadCanDoi();
}

void HP_Thang_Thang::LoadCanDoi()
{
    if (month() == 0 || year() == 0)
        return;
    auto list = core::Config(host().database(), host().currentUser().staffCode).GetConfig(monthListKey(), QString(), true);
    if (!list.ok()) {
        core::ShowError(list.error().message);
        return;
    }
    const DebtSheetRequest request =
        debtwindow::request(host(), m_hooks, m_openingCode, m_openingName, formRights(), formIsAdmin());
    auto loaded = m_sheet->LoadCanDoi(request, month(), year(), m_detail->isChecked(), list.value(), progress());
    if (!loaded.ok()) {
        core::ShowError(loaded.error().message);
        return;
    }
    if (!loaded.value())
        return;
    m_filter->reset();
    (void)m_grid->LoadLayout(core::programFolder() + m_grid->LayoutName() + QStringLiteral(".bml"));
    (void)grid::LoadColCaption(m_grid->model(), core::Config(host().database(), QString()), kFormName);
    m_sheet->showItems(m_detail->isChecked());
    m_grid->RefreshLayout();
}

core::Status HP_Thang_Thang::runCommand(const QString &command)
{
    return RunToolBar(command, false, QString());
}

core::Status HP_Thang_Thang::DoToolBar(const QString &vKey, bool, const QString &)
{
    if (m_year->currentText().isEmpty()) {
        core::ShowError(s("Chọn năm...."));
        return {};
    }
    if (m_month->currentText().isEmpty()) {
        core::ShowError(s("Chọn tháng...."));
        return {};
    }
    QStringList codes;
    if (vKey == QLatin1String("in")) {
        codes = tickedCodes(m_grid->model(), false, m_grid->Row());
    } else if (vKey == QLatin1String("inall")) {
        codes = allCodes(m_grid->model(), false);
    } else if (vKey == QLatin1String("inclip")) {
        codes = debtwindow::basket(m_hooks);
    } else if (vKey == QLatin1String("refresh")) {
        LoadCanDoi();
        return {};
    } else if (vKey == QLatin1String("clipsel") || vKey == QLatin1String("clipselall")) {
        addToBasket(m_hooks, basketCodes(m_grid->model(), vKey == QLatin1String("clipselall")));
        return {};
    } else {
        return {};
    }
    debtwindow::printNotices(host(), codes, year(), month());
    return {};
}

} // namespace fees
