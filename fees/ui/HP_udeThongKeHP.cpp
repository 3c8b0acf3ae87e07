#include "fees/ui/HP_udeThongKeHP.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QPointer>

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/displayoptions.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/ui/controlstates.h"
#include "core/utility.h"
#include "fees/feestats.h"
#include "fees/ui/feestatsview.h"
#include "grid/sheethelpers.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "reportlib/clsReport.h"
#include "shell/rights.h"
#include "shell/ui/formhost.h"
#include "shell/ui/gridfit.h"
#include "shell/ui/sheetplace.h"
#include "fees/ui/stoppableload.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kFormName = QStringLiteral("HP_udeThongKeHP");
QPointer<HP_udeThongKeHP> s_single;

} // namespace

HP_udeThongKeHP::HP_udeThongKeHP(shell::FormHost &host)
    : ChildWindow(host, QStringLiteral("G"))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(s("Thống kê học phí"));
    buildControls();
    // Receipts or charges saved in another window: figures on screen are read again in place.
    reloadOnChanges({core::ChangeKind::Receipt, core::ChangeKind::Charge}, [this] {
        if (m_grid->Rows() > 0)
            shell::readAgainInPlace(*m_grid, [this] { LoadThongKe(); });
    });
}

HP_udeThongKeHP::~HP_udeThongKeHP() = default;

HP_udeThongKeHP *HP_udeThongKeHP::openSingle(shell::FormHost &host, const shell::CommandContext &context)
{
    return showSingle(s_single, context, s("Thống kê học phí"), [&] { return new HP_udeThongKeHP(host); });
}

void HP_udeThongKeHP::buildControls()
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
    m_chkMonth = new QCheckBox(s("Tháng"), this);
    m_chkMonth->setObjectName(QStringLiteral("lblhocKy"));
    m_chkMonth->setChecked(true);
    band->addWidget(m_chkMonth);
    m_month = new grid::TxCombo(this);
    m_month->setObjectName(QStringLiteral("cboHK"));
    m_month->setHeaderVisible(false);
    band->addWidget(m_month);
    band->addStretch(1);
    formLayout()->addLayout(band);

    m_grid = new grid::Sheet(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setName(QStringLiteral("Grid"));
    formLayout()->addWidget(m_grid, 1);

    for (grid::TxCombo *combo : {m_year, m_month}) {
        connect(combo, &grid::TxCombo::changed, this, [this, combo] {
            core::Config config(host().database(), QString());
            (void)core::SaveComboState(config, kFormName, *combo, true);
        });
    }
    connect(m_grid, &grid::Sheet::HeaderClick, this,
            [this](int c) { shell::checkGridMenu(this->host(), m_grid, c, 2, formRights(), kFormName); });
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            showFormPopup();
    });
}

void HP_udeThongKeHP::onLoad()
{
    AddFormMenu(s("listthongketien"));
    const struct
    {
        const char *command;
        const char *caption;
        int rights;
    } tools[] = {
        {"HocPhiLop", "Đọc danh sách học phí", 0},
        {"In", "In danh sách chứng từ", shell::RightBit::Print},
    };
    for (const auto &t : tools) {
        shell::ToolSpec spec;
        spec.command = QString::fromLatin1(t.command);
        spec.caption = s(t.caption);
        spec.rightsNeeded = t.rights;
        spec.captionShown = true;
        AddFormTool(spec);
    }
    const QDate today = core::today();
    m_year->Clear();
    for (int y = today.year() + 2; y >= today.year() - 2; --y)
        m_year->AddItem(QString::number(y), QString::number(y));
    m_year->SelectByKey(QString::number(today.year()));
    m_month->Clear();
    for (int m = 1; m <= 12; ++m)
        m_month->AddItem(QString::number(m), QString::number(m), m);
    m_month->SelectByData(today.month());
    const core::Config shared(host().database(), QString());
    core::LoadComboState(shared, kFormName, *m_year, true, false);
    core::LoadComboState(shared, kFormName, *m_month, true, false);
    FeeStatsView(m_grid->model()).setUp(formRights());
    (void)m_grid->LoadLayout(core::programFolder() + m_grid->LayoutName() + QStringLiteral(".bml"));
    (void)grid::LoadColCaption(m_grid->model(), shared, kFormName);
    m_grid->RefreshLayout();
}

core::ProgressSink *HP_udeThongKeHP::progress()
{
    return &host().progress();
}

void HP_udeThongKeHP::LoadThongKe()
{
    // The figures are those of the month and year shown, so a load needs both.
    const int year = int(core::numberValue(m_year->currentText()));
    const int month = int(core::numberValue(m_month->currentText()));
    if (m_year->currentText().trimmed().isEmpty() || year <= 0) {
        core::ShowInfo(s("Phải chọn năm."));
        return;
    }
    if (m_month->currentText().trimmed().isEmpty() || month < 1 || month > 12) {
        core::ShowInfo(s("Phải chọn tháng."));
        return;
    }
    // A list the user asked for over a whole node may take a report's time on a big school; the user may stop it,
    // and the list then stays as it was.
    StoppableLoad load(host().database(), host().progress(), this, windowTitle());
    auto loaded = fees::loadFeeStats(host().database(), month, year, load.progress());
    if (load.stopped())
        return;
    // The rebuilt columns keep the widths they had (saved or set by the user).
    std::vector<int> widths;
    for (int c = 1; c <= m_grid->Columns(); ++c)
        widths.push_back(m_grid->ColumnWidth(c));
    FeeStatsView view(m_grid->model());
    view.setUp(formRights());
    if (int(widths.size()) == m_grid->Columns()) {
        for (int c = 1; c <= m_grid->Columns(); ++c)
            m_grid->setColumnWidth(c, widths[size_t(c - 1)]);
    }
    (void)grid::LoadColCaption(m_grid->model(), core::Config(host().database(), QString()), kFormName);
    view.show(loaded.ok() ? loaded.value() : QList<FeeStatsRow>());
    // A name or amount column narrower than its widest text widens to it, so no name or amount shows cut.
    QList<int> figures;
    for (int c = tkhpcol::Ten; c <= tkhpcol::Thieu; ++c)
        figures << c;
    shell::widenToContents(*m_grid, figures);
    m_grid->RefreshLayout();
    if (!loaded.ok())
        core::ShowError(loaded.error().message);
}

core::Status HP_udeThongKeHP::runCommand(const QString &command)
{
    return RunToolBar(command, false, QString());
}

core::Status HP_udeThongKeHP::DoToolBar(const QString &vKey, bool, const QString &)
{
    if (vKey == QLatin1String("HocPhiLop")) {
        LoadThongKe();
    } else if (vKey == QLatin1String("In")) {
        const report::TemplateReportTexts texts;
        auto shown = shell::showReport(host(), m_grid->LayoutName(), &m_grid->model(), texts, false, false);
        if (!shown.ok())
            core::ShowError(shown.error().message);
    }
    return {};
}

} // namespace fees
