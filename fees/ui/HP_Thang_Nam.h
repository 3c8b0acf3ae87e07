#pragma once

#include <memory>

#include <QList>

#include "fees/ui/debtwindow.h"

class QCheckBox;
class QLabel;

namespace fees {

class AnnualDebtView;

// The annual debt sheet "Công nợ năm": per student of the tree's major or class, what was charged and paid in
// each ticked month of a school year. The ticked months are the user's month list of old debts (danhsachThang),
// rewritten at every load and every click on a month box. Each command opens a new window.
class HP_Thang_Nam final : public DebtWindow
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

    QCheckBox &monthBox(int index) const { return *m_boxes.at(index); }
    QCheckBox &dueBox() const { return *m_showDue; }
    QCheckBox &paidBox() const { return *m_showPaid; }
    QLabel &firstYearLabel() const { return *m_lN1; }
    QLabel &secondYearLabel() const { return *m_lN2; }

protected:
    void onLoad() override;
    bool noticeMonth(const QString &vKey, int &year, int &month) override;
    bool runOwnCommand(const QString &vKey) override;
    void load() override;
    void showColumns() override;

private:
    void buildControls();
    void onYearChanged();
    void onMonthBoxClicked(int index);
    void onViewBoxClicked(QCheckBox *box);
    void saveMonthList();
    void HienCotThang();
    int firstYear() const;

    std::unique_ptr<AnnualDebtView> m_sheet;
    QLabel *m_lN1 = nullptr;
    QLabel *m_lN2 = nullptr;
    QList<QCheckBox *> m_boxes;
    QCheckBox *m_showDue = nullptr;
    QCheckBox *m_showPaid = nullptr;
};

} // namespace fees
