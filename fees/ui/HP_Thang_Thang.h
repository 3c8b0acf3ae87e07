#pragma once

#include <memory>

#include <QString>

#include "fees/ui/feeswindows.h"
#include "shell/ui/childwindow.h"

class QCheckBox;

namespace core {
class ProgressSink;
}

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace fees {

class CanDoi;
class DebtFilterBar;

// The monthly debt balance "Cân đối công nợ": per student of the tree's major or class (finished classes too),
// the old debt of the user's listed months, the chosen month's charges, what was paid for it and what remains.
// Each command opens a new window.
class HP_Thang_Thang final : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HP_Thang_Thang)

public:
    HP_Thang_Thang(shell::FormHost &host, FeeWindowHooks hooks, const shell::CommandContext &context);
    ~HP_Thang_Thang() override;

    static HP_Thang_Thang *open(shell::FormHost &host, const FeeWindowHooks &hooks,
                                const shell::CommandContext &context);

    // LoadCanDoi for the chosen month and year; without either it does nothing.
    void LoadCanDoi();
    // Runs a command as the tool bar does (rights checked).
    core::Status runCommand(const QString &command);

    grid::Sheet &grid() const { return *m_grid; }
    grid::TxCombo &yearCombo() const { return *m_year; }
    grid::TxCombo &monthCombo() const { return *m_month; }
    QCheckBox &detailBox() const { return *m_detail; }
    DebtFilterBar &filterBar() const { return *m_filter; }

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    QString gridCaption() const override;

private:
    void buildControls();
    void addTools();
    void onComboChanged(grid::TxCombo *combo, const QString &context);
    int year() const;
    int month() const;
    core::ProgressSink *progress();

    FeeWindowHooks m_hooks;
    QString m_openingCode;
    QString m_openingName;
    grid::Sheet *m_grid = nullptr;
    std::unique_ptr<CanDoi> m_sheet;
    grid::TxCombo *m_year = nullptr;
    grid::TxCombo *m_month = nullptr;
    QCheckBox *m_detail = nullptr;
    DebtFilterBar *m_filter = nullptr;
};

} // namespace fees
