/*
 * Common frame of the debt windows: it owns the sheet, the year box and the filter bar, and turns
 * tool commands into loads, notices and basket entries. makeYearCombo and makeSheet must have run
 * before a command or a reload arrives, as both use what they create. request() decides which node
 * to read and remembers it in m_readCode and m_readName. A change saved elsewhere reads that same
 * node again, with m_readingAgain telling request() to keep it.
 */
#include "fees/ui/debtwindow.h"

#include <QCheckBox>
#include <QDate>

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/messages.h"
#include "core/recordfilter.h"
#include "core/ui/controlstates.h"
#include "core/utility.h"
#include "fees/debtsheet.h"
#include "fees/ui/debtsheetview.h"
#include "fees/ui/checkstate.h"
#include "fees/ui/debtfilterbar.h"
#include "fees/ui/feenotices.h"
#include "grid/sheethelpers.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/rights.h"
#include "shell/ui/formhost.h"
#include "shell/ui/sheetplace.h"
#include "shell/ui/unitselection.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

DebtWindow::DebtWindow(shell::FormHost &host, FeeWindowHooks hooks, const shell::CommandContext &context,
    const QString &formName, const QString &title, bool yearSheet)
    : ChildWindow(host, formName)
    , m_formName(formName)
    , m_hooks(std::move(hooks))
    , m_openingCode(context.unitCode)
    , m_openingName(context.unitName)
    , m_yearSheet(yearSheet)
{
    // Qt deletes the window once it is closed, so it must be created with new and no plain pointer
    // to it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    // Receipts, charges or services saved in another window: a sheet on screen reads its node again in place.
    reloadOnChanges({core::ChangeKind::Receipt, core::ChangeKind::Charge, core::ChangeKind::Service}, [this] {
        // No node read yet, or no rows on screen: there is nothing to bring up to date.
        if (m_readCode.isEmpty() || m_grid->Rows() == 0)
            return;
        // The flag holds only during this call, so load() has to ask for its request before
        // readAgainInPlace returns.
        m_readingAgain = true;
        shell::readAgainInPlace(*m_grid, [this] { load(); });
        m_readingAgain = false;
    });
}

DebtWindow::~DebtWindow() = default;

grid::TxCombo *DebtWindow::makeYearCombo()
{
    m_year = new grid::TxCombo(this);
    m_year->setObjectName(QStringLiteral("cboNam"));
    return m_year;
}

void DebtWindow::makeSheet()
{
    m_grid = new grid::Sheet(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setName(QStringLiteral("Grid"));
    // The filter bar keeps a reference to the sheet and connects to its clicks, so the sheet has
    // to exist first.
    m_filter = new DebtFilterBar(*m_grid, this);
    connect(m_grid, &grid::Sheet::HeaderClick, this,
        [this](int c) { shell::checkGridMenu(this->host(), m_grid, c, 2, formRights(), formKey()); });
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            showFormPopup();
    });
}

// tools must point to at least count entries. A tool without a tip shows its caption as the tip.
void DebtWindow::addTools(const Tool *tools, int count)
{
    AddFormMenu(s("Hồ sơ miễn giảm"));
    for (int i = 0; i < count; ++i) {
        const Tool &t = tools[i];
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
}

void DebtWindow::fillYears(bool schoolYears)
{
    const QDate today = core::today();
    m_year->Clear();
    m_year->setHeaderVisible(false);
    // Seven years around the current one: in 2024 the list runs from 2021 to 2027.
    for (int y = today.year() - 3; y <= today.year() + 3; ++y) {
        const QString text
            = schoolYears ? QString::number(y) + QStringLiteral(" - ") + QString::number(y + 1) : QString::number(y);
        // 2024 is listed as "2024 - 2025" for school years and as "2024" otherwise; the second
        // value is "24" in both cases.
        m_year->AddItem(text, QString::number(y).right(2));
    }
}

// The tree's node (the node the window opened on when the tree has none), the rights and the status condition.
DebtSheetRequest DebtWindow::request()
{
    DebtSheetRequest r;
    r.node = m_openingCode;
    r.nodeName = m_openingName;
    if (const shell::UnitSelection &unit = host().selectedUnit(); !unit.code.isEmpty()) {
        r.node = unit.code;
        r.nodeName = unit.name;
    }
    // Comes last so that it wins over the tree: the user may have selected another node since the
    // sheet was read, and a refresh must not switch to it.
    if (m_readingAgain) {
        r.node = m_readCode;
        r.nodeName = m_readName;
    }
    // Asking for a request therefore changes the window's state: the node given out here is the
    // one the next automatic reload reads.
    m_readCode = r.node;
    m_readName = r.nodeName;
    r.editable = shell::toolAllowed(formRights(), shell::RightBit::Edit, formIsAdmin());
    r.copyable = shell::toolAllowed(formRights(), shell::RightBit::Print, formIsAdmin());
    const core::RecordCondition condition =
        core::GetDieuKienHoSoSV(host().database().dialect(), m_hooks.statusChecks(), QString());
    r.condition = condition.sql;
    r.conditionParams = condition.params;
    return r;
}

core::ProgressSink *DebtWindow::progress()
{
    return &host().progress();
}

void DebtWindow::layOutLoaded()
{
    // Needs the loaded columns in place. The filter forgets its column first, because its position
    // may mean another column now. showColumns() follows the saved layout so that the layout
    // cannot undo what it sets. The results of loading layout and captions are dropped, so a
    // failure there does not stop the sheet from showing.
    m_filter->reset();
    (void)m_grid->LoadLayout(core::programFolder() + m_grid->LayoutName() + QStringLiteral(".bml"));
    (void)grid::LoadColCaption(m_grid->model(), core::Config(host().database(), QString()), m_formName);
    showColumns();
    m_grid->RefreshLayout();
}

// Restores a box only when a state was saved for it, so a box ticked in the design stays ticked until the user
// unticks it once.
void DebtWindow::restoreCheck(const core::Config &config, const QString &context, QCheckBox &box, bool shared)
{
    CheckBoxState state(box);
    // The state is looked up under the box's object name, which must be set before this call. A
    // failed lookup counts as nothing saved and leaves the box alone.
    auto saved = config.Exists(core::SavedStateKey(config, context, box.objectName(), shared));
    if (saved.ok() && saved.value())
        core::LoadCheckState(config, context, state, shared);
}

void DebtWindow::saveCheck(core::Config &config, const QString &context, QCheckBox &box, bool shared)
{
    CheckBoxState state(box);
    (void)core::SaveCheckState(config, context, state, shared);
}

QString DebtWindow::gridCaption() const
{
    return m_grid->CaptionText();
}

core::Status DebtWindow::runCommand(const QString &command)
{
    return RunToolBar(command, false, QString());
}

bool DebtWindow::runOwnCommand(const QString &)
{
    // False tells DoToolBar that the command was not handled here, so it goes on to the shared
    // commands.
    return false;
}

// Checks come first, then the window's own commands, then the shared ones. The notice commands
// only collect student codes and meet at the end for printing, while the others return at once.
// Errors are shown here in a message, and the caller gets a default status either way.
core::Status DebtWindow::DoToolBar(const QString &vKey, bool, const QString &)
{
    // Stands before any command is looked at, so even a refresh needs a chosen year.
    if (m_year->currentText().isEmpty()) {
        core::ShowError(s("Chọn năm...."));
        return {};
    }
    int year = 0;
    int month = 0;
    if (!noticeMonth(vKey, year, month))
        return {};
    // Asked before the shared commands, so a window's own handling of a name takes the place of
    // the one below.
    if (runOwnCommand(vKey))
        return {};
    QStringList codes;
    if (vKey == QLatin1String("in")) {
        // A year sheet leaves out rows hidden by the filter; the other sheet takes ticked rows
        // whether visible or not.
        codes = tickedCodes(m_grid->model(), m_yearSheet, m_grid->Row());
    } else if (vKey == QLatin1String("inall")) {
        codes = allCodes(m_grid->model(), m_yearSheet);
    } else if (vKey == QLatin1String("inclip")) {
        // Taken from the basket, whatever rows are ticked or shown in the grid.
        codes = *m_hooks.basket();
    } else if (vKey == QLatin1String("refresh")) {
        load();
        return {};
    } else if (vKey == QLatin1String("clipsel") || vKey == QLatin1String("clipselall")) {
        addToBasket(m_hooks, basketCodes(m_grid->model(), vKey == QLatin1String("clipselall")));
        return {};
    } else {
        return {};
    }
    // The notices of the students, codes joined by commas. No student or no month, no preview.
    if (month == 0 || codes.isEmpty())
        return {};
    // The codes go over as one text: A1 and B2 become "A1,B2".
    const core::Status printed = InThongBao(host(), codes.join(QLatin1Char(',')), year, month);
    if (!printed.ok())
        core::ShowError(printed.error().message);
    return {};
}

} // namespace fees
