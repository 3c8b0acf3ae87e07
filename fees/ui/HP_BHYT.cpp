/*
 * Shows a window that lists the BHYT rows of a date range and unit in a grid, and hands their keys
 * to the basket or prints them. open() creates the form and gives it its rights and unit, and
 * onLoad() then fills in the dates, tools and columns. Tool commands arrive in DoToolBar; its
 * "open" command runs LoadBHYT, which streams the rows into the grid's model. Copying and printing
 * work on what the grid then holds.
 */
#include "fees/ui/HP_BHYT.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/apppaths.h"
#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "fees/bhyt.h"
#include "fees/ui/bhytview.h"
#include "grid/sheethelpers.h"
#include "grid/ui/datebox.h"
#include "grid/ui/sheet.h"
#include "reportlib/clsReport.h"
#include "shell/rights.h"
#include "shell/ui/formhost.h"
#include "shell/ui/unitselection.h"

namespace fees {

namespace {

// The captions contain Vietnamese letters outside Latin-1, so they must be decoded as UTF-8.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kWindowName = QStringLiteral("HP_BHYT");
// Serves as the child window's key, the name of the .bml layout file and the report's name, so a
// change here affects all three.
const QString kLayoutKey = QStringLiteral("DanhsachBHYT");

struct Tool
{
    const char *command;
    const char *caption;
    int rights;
    bool separator;
};

// The command texts must match those compared in DoToolBar; one that matches none there does
// nothing and still returns success.
const Tool kTools[] = {
    {"open", "Đọc dữ liệu", 0, true},
    {"clipsel", "Chọn hồ sơ vào Clipboard", shell::RightBit::Print, false},
    {"clipselall", "Chọn tất cả hồ sơ vào Clipboard", shell::RightBit::Print, true},
    {"in", "In danh sách", shell::RightBit::Print, false},
};

} // namespace

HP_BHYT::HP_BHYT(shell::FormHost &host, FeeWindowHooks hooks)
    : ChildWindow(host, kLayoutKey)
    , m_hooks(std::move(hooks))
{
    // Qt deletes the window when it closes, so a pointer returned by open() must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(s("Danh sách BHYT"));
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(s("Từ ngày:"), this));
    m_from = new grid::DateBox(this);
    m_from->setObjectName(QStringLiteral("bmngay1"));
    top->addWidget(m_from);
    top->addWidget(new QLabel(s("đến ngày:"), this));
    m_to = new grid::DateBox(this);
    m_to->setObjectName(QStringLiteral("bmngay2"));
    top->addWidget(m_to);
    top->addStretch(1);
    formLayout()->addLayout(top);
    m_grid = new grid::Sheet(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setName(QStringLiteral("Grid"));
    formLayout()->addWidget(m_grid, 1);
    // this->host() is needed because the constructor's parameter host hides the method. The rights
    // are read at the click, since open() sets them only after construction.
    connect(m_grid, &grid::Sheet::HeaderClick, this,
            [this](int c) { shell::checkGridMenu(this->host(), m_grid, c, 2, formRights(), kWindowName); });
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            showFormPopup();
    });
}

HP_BHYT::~HP_BHYT() = default;

HP_BHYT *HP_BHYT::open(shell::FormHost &host, const FeeWindowHooks &hooks, const shell::CommandContext &context)
{
    auto *form = new HP_BHYT(host, hooks);
    // Rights and unit go in before the window opens, because onLoad sets up the grid from the
    // rights and unit() falls back on the stored code.
    form->setFormRights(context.rights, host.currentUser().isAdmin);
    form->m_openCode = context.unitCode;
    form->ChildWindow::open(context, s("Danh sách BHYT"));
    return form;
}

void HP_BHYT::onLoad()
{
    m_from->resetToToday();
    m_to->resetToToday();
    AddFormMenu(s("Học sinh"));
    for (const Tool &t : kTools) {
        shell::ToolSpec spec;
        spec.command = QString::fromLatin1(t.command);
        spec.caption = s(t.caption);
        spec.separatorAfter = t.separator;
        spec.rightsNeeded = t.rights;
        AddFormTool(spec);
    }
    // The columns are set up first, then the saved layout and the captions are applied to them,
    // and the refresh comes last. The layout's result is ignored and a caption error is only
    // shown, so the window opens either way.
    bhyt::BhytView(m_grid->model()).setUp(shell::toolAllowed(formRights(), shell::RightBit::Print, formIsAdmin()));
    (void)m_grid->LoadLayout(core::programFolder() + kLayoutKey + QStringLiteral(".bml"));
    const core::Status captions =
        grid::LoadColCaption(m_grid->model(), core::Config(host().database(), QString()), kWindowName);
    if (!captions.ok())
        core::ShowReadError(captions.error());
    m_grid->RefreshLayout();
}

QString HP_BHYT::gridCaption() const
{
    return m_grid->CaptionText();
}

// A unit selected in the host wins over the one the window was opened with. It is asked at each
// load, so the next load follows a changed selection.
void HP_BHYT::unit(QString &code) const
{
    code = host().selectedUnit().code.isEmpty() ? m_openCode : host().selectedUnit().code;
}

void HP_BHYT::LoadBHYT()
{
    QString code;
    unit(code);
    core::Status read;
    {
        // The lines go from the driver into the grid as they are read; a failed read leaves the list empty.
        bhyt::BhytView view(m_grid->model());
        view.begin();
        read = bhyt::LoadBHYT(host().database(), m_from->date(), m_to->date(), code,
                              [&view](bhyt::BhytRow &&row) { view.add(row); });
        // Rows may already have been added before the read failed, so the list is started afresh
        // to drop them.
        if (!read.ok())
            view.begin();
    }
    if (!read.ok()) {
        core::ShowReadError(read.error());
        return;
    }
    // Reached only after a successful read; the printed header takes this caption too.
    m_grid->setCaptionText(bhyt::captionOf(m_from->date(), m_to->date()));
    m_grid->RefreshLayout();
}

core::Status HP_BHYT::runCommand(const QString &command)
{
    return RunToolBar(command, false, QString());
}

// A failed "open" still returns success because LoadBHYT has shown the error itself, while a
// failed report is returned to the caller.
core::Status HP_BHYT::DoToolBar(const QString &vKey, bool, const QString &)
{
    if (vKey == QLatin1String("open")) {
        LoadBHYT();
    } else if (vKey == QLatin1String("clipsel") || vKey == QLatin1String("clipselall")) {
        QStringList codes;
        // Rows count from 1 up to and including Rows(). Hidden rows and rows without a key are
        // skipped even by clipselall, which only drops the need for a check mark.
        for (int row = 1; row <= m_grid->Rows(); ++row) {
            if (m_grid->RowVisible(row) && !m_grid->RowKey(row).isEmpty()
                && (vKey == QLatin1String("clipselall") || m_grid->RowChecked(row)))
                codes << m_grid->RowKey(row);
        }
        addToBasket(m_hooks, codes);
    } else if (vKey == QLatin1String("in")) {
        report::TemplateReportTexts texts;
        texts.rptHeaderCenter = m_grid->CaptionText();
        auto shown = shell::showReport(host(), kLayoutKey, &m_grid->model(), texts, false, false);
        if (!shown.ok())
            return shown.error();
    }
    return {};
}

} // namespace fees
