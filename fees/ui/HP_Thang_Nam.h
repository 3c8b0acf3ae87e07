#pragma once

#include <memory>

#include <QList>
#include <QString>

#include "fees/ui/feeswindows.h"
#include "shell/ui/childwindow.h"

class QCheckBox;
class QLabel;

namespace core {
class ProgressSink;
}

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace fees {

class CongNoNam;
class DebtFilterBar;

// The annual debt sheet "Công nợ năm": per student of the tree's major or class, what was charged and paid in
// each ticked month of a school year. The ticked months are the user's month list of old debts (danhsachThang),
// rewritten at every load and every click on a month box. Each command opens a new window.
class HP_Thang_Nam final : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HP_Thang_Nam)

public:
    HP_Thang_Nam(shell::FormHost &host, FeeWindowHooks hooks, const shell::CommandContext &context);
    ~HP_Thang_Nam() override;

    static HP_Thang_Nam *open(shell::FormHost &host, const FeeWindowHooks &hooks,
                              const shell::CommandContext &context);

    // LoadCongNoNam: saves the month list from the boxes, then loads the school year chosen. Without a year it
    // does nothing.
    void LoadCongNoNam();
    // Runs a command as the tool bar does (rights checked).
    core::Status runCommand(const QString &command);

    grid::Sheet &grid() const { return *m_grid; }
    grid::TxCombo &yearCombo() const { return *m_year; }
    QCheckBox &monthBox(int index) const { return *m_boxes.at(index); }
    QCheckBox &dueBox() const { return *m_showDue; }
    QCheckBox &paidBox() const { return *m_showPaid; }
    QLabel &firstYearLabel() const { return *m_lN1; }
    QLabel &secondYearLabel() const { return *m_lN2; }
    DebtFilterBar &filterBar() const { return *m_filter; }

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    QString gridCaption() const override;

private:
    void buildControls();
    void addTools();
    void onYearChanged();
    void onMonthBoxClicked(int index);
    void onViewBoxClicked(QCheckBox *box);
    void saveMonthList();
    void HienCotThang();
    int firstYear() const;
    core::ProgressSink *progress();

    FeeWindowHooks m_hooks;
    QString m_openingCode;
    QString m_openingName;
    grid::Sheet *m_grid = nullptr;
    std::unique_ptr<CongNoNam> m_sheet;
    grid::TxCombo *m_year = nullptr;
    QLabel *m_lN1 = nullptr;
    QLabel *m_lN2 = nullptr;
    QList<QCheckBox *> m_boxes;
    QCheckBox *m_showDue = nullptr;
    QCheckBox *m_showPaid = nullptr;
    DebtFilterBar *m_filter = nullptr;
};

} // namespace fees
