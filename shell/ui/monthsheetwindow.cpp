/*
 * Holds the behaviour shared by windows that work on one year and month. The constructor creates
 * no controls: a derived window has to set m_year and m_month before it calls fillPeriod or reads
 * the period, and to call makeSheet before the grid or its caption is used. After that,
 * restorePeriod brings back the saved choice, and periodChosen guards a command by way of year()
 * and month().
 */
#include "shell/ui/monthsheetwindow.h"

#include <QDate>

#include "core/clock.h"
#include "core/config.h"
#include "core/messages.h"
#include "core/ui/controlstates.h"
#include "core/utility.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/rights.h"
#include "shell/ui/formhost.h"

namespace shell {

MonthSheetWindow::MonthSheetWindow(FormHost &host, const QString &formKey, PeriodValue value)
    : ChildWindow(host, formKey)
    , m_value(value)
{
}

MonthSheetWindow::~MonthSheetWindow() = default;

void MonthSheetWindow::makeSheet(const QString &menuKey)
{
    m_grid = new grid::Sheet(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setName(QStringLiteral("Grid"));
    // The menu key is copied into the handler, while the rights are asked for at each click.
    connect(m_grid, &grid::Sheet::HeaderClick, this,
        [this, menuKey](int c) { shell::checkGridMenu(this->host(), m_grid, c, 2, formRights(), menuKey); });
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            showFormPopup();
    });
}

void MonthSheetWindow::fillPeriod(bool twoDigitYearKeys, bool yearData)
{
    // If today is in 2025 the list runs from 2022 to 2028, with keys "22" to "28" or "2022" to
    // "2028". A window that reads its period as Data needs yearData, since year() then returns the
    // item's data.
    const int now = core::today().year();
    m_year->Clear();
    for (int y = now - 3; y <= now + 3; ++y) {
        const QString key = twoDigitYearKeys ? QString::number(y).right(2) : QString::number(y);
        if (yearData)
            m_year->AddItem(QString::number(y), key, y);
        else
            m_year->AddItem(QString::number(y), key);
    }
    m_month->Clear();
    for (int m = 1; m <= 12; ++m)
        m_month->AddItem(QString::number(m), QString::number(m), m);
}

void MonthSheetWindow::restorePeriod(const core::Config &config, const QString &context)
{
    // Comes after fillPeriod, which empties both combos.
    core::LoadComboState(config, context, *m_year, true, false);
    core::LoadComboState(config, context, *m_month, true, false);
}

int MonthSheetWindow::year() const
{
    if (m_value == PeriodValue::Data)
        return m_year->ListIndex() < 0 ? 0 : m_year->SelectedData();
    // toInt() gives 0 for empty or non-numeric text, the same "none" as a missing selection in
    // Data mode.
    return m_year->currentText().trimmed().toInt();
}

int MonthSheetWindow::month() const
{
    if (m_value == PeriodValue::Data)
        return m_month->ListIndex() < 0 ? 0 : m_month->SelectedData();
    return m_month->currentText().trimmed().toInt();
}

bool MonthSheetWindow::periodChosen()
{
    if (year() == 0) {
        core::ShowError(QString::fromUtf8("Chọn năm...."));
        return false;
    }
    if (month() == 0) {
        core::ShowError(QString::fromUtf8("Chọn tháng...."));
        return false;
    }
    return true;
}

bool MonthSheetWindow::mayEdit() const
{
    return toolAllowed(formRights(), RightBit::Edit, formIsAdmin());
}

core::ProgressSink *MonthSheetWindow::progress()
{
    return &host().progress();
}

void MonthSheetWindow::showFailure(const core::Status &status)
{
    // A good status is ignored, so callers can pass on a result untested.
    if (!status.ok())
        core::ShowError(status.error().message);
}

QString MonthSheetWindow::gridCaption() const
{
    return m_grid->CaptionText();
}

core::Status MonthSheetWindow::runCommand(const QString &command)
{
    return RunToolBar(command, false, QString());
}

} // namespace shell
