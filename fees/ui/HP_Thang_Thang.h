#pragma once

#include <memory>

#include "fees/ui/debtwindow.h"

class QCheckBox;
class QLabel;

namespace grid {
class TxCombo;
}

namespace fees {

class DebtBalanceView;

// The monthly debt balance "Cân đối công nợ": per student of the tree's major or class (finished classes too),
// the old debt of the user's listed months, the chosen month's charges, what was paid for it and what remains.
// Each command opens a new window.
class HP_Thang_Thang final : public DebtWindow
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

    grid::TxCombo &monthCombo() const { return *m_month; }
    QCheckBox &detailBox() const { return *m_detail; }
    QLabel &debtMonthsLabel() const { return *m_debtMonths; }

protected:
    void onLoad() override;
    bool noticeMonth(const QString &vKey, int &year, int &month) override;
    void load() override;
    void showColumns() override;

private:
    void buildControls();
    void onComboChanged(grid::TxCombo *combo, const QString &context);
    int year() const;
    int month() const;
    // Says which months of the list the old debt counts for the chosen month.
    void showDebtMonths(const QString &list);

    std::unique_ptr<DebtBalanceView> m_sheet;
    grid::TxCombo *m_month = nullptr;
    QCheckBox *m_detail = nullptr;
    QLabel *m_debtMonths = nullptr;
};

} // namespace fees
