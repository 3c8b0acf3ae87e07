#pragma once

#include <QString>

#include "shell/ui/childwindow.h"

namespace core {
class Config;
class ProgressSink;
} // namespace core

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace shell {

// What the month sheets share: the year and month combos with the period they show, the sheet "Grid" with its
// column and popup menus, the check that a period is chosen before a command, the edit right, the progress and
// the failure shown. Each window builds and lays out its own controls.
class MonthSheetWindow : public ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MonthSheetWindow)

public:
    ~MonthSheetWindow() override;

    // Runs a command as the tool bar does (rights checked).
    core::Status runCommand(const QString &command);

    grid::Sheet &grid() const { return *m_grid; }
    grid::TxCombo &yearCombo() const { return *m_year; }
    grid::TxCombo &monthCombo() const { return *m_month; }
    // The chosen year and month, 0 when none.
    int year() const;
    int month() const;

protected:
    // How year() and month() read the combos: their shown number, or the chosen item's data.
    enum class PeriodValue
    {
        Text,
        Data
    };

    MonthSheetWindow(FormHost &host, const QString &formKey, PeriodValue value);

    // The sheet "Grid"; its column menu goes under menuKey.
    void makeSheet(const QString &menuKey);
    // Fills the combos anew: the years from three before today's to three after, keyed by their last two digits
    // or whole (with the year as data when yearData), and the months 1 to 12 with the month as data.
    void fillPeriod(bool twoDigitYearKeys, bool yearData);
    void restorePeriod(const core::Config &config, const QString &context);
    // The chosen period's check before a command: "Chọn năm....", then "Chọn tháng....".
    bool periodChosen();
    bool mayEdit() const;
    core::ProgressSink *progress();
    static void showFailure(const core::Status &status);
    QString gridCaption() const override;

    grid::Sheet *m_grid = nullptr;
    grid::TxCombo *m_year = nullptr;
    grid::TxCombo *m_month = nullptr;

private:
    PeriodValue m_value;
};

} // namespace shell
