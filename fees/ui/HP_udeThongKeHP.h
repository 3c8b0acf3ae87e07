#pragma once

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

// The fee statistics "Thống kê học phí": for the month and year shown, each training unit with its open
// classes, what they owed before, were charged, paid and still owe. One instance ("rep_TKHP").
class HP_udeThongKeHP final : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HP_udeThongKeHP)

public:
    explicit HP_udeThongKeHP(shell::FormHost &host);
    ~HP_udeThongKeHP() override;

    static HP_udeThongKeHP *openSingle(shell::FormHost &host, const shell::CommandContext &context);

    core::Status runCommand(const QString &command);
    // LoadThongKe for the month and year shown; without either the message and nothing loaded.
    void LoadThongKe();

    grid::Sheet &grid() const { return *m_grid; }
    grid::TxCombo &yearCombo() const { return *m_year; }
    grid::TxCombo &monthCombo() const { return *m_month; }
    QCheckBox &yearBox() const { return *m_chkYear; }
    QCheckBox &monthBox() const { return *m_chkMonth; }

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;

private:
    void buildControls();
    core::ProgressSink *progress();

    grid::Sheet *m_grid = nullptr;
    QCheckBox *m_chkYear = nullptr;
    QCheckBox *m_chkMonth = nullptr;
    grid::TxCombo *m_year = nullptr;
    grid::TxCombo *m_month = nullptr;
};

} // namespace fees
