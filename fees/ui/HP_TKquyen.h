#pragma once

#include <optional>

#include <QString>

#include "fees/bookstats.h"
#include "fees/ui/feeswindows.h"
#include "shell/ui/childwindow.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace core {
class ProgressSink;
}

namespace grid {
class DateBox;
class Sheet;
class TxCombo;
} // namespace grid

namespace fees {

class HP_udeThuHocPhi_TK;

// The receipt-book statistics "Thống kê sổ": per book used, the receipts counted, the first and last number,
// the missing numbers and the amount, for all cashiers ("docso") or per cashier ("doc", the kind options);
// "docct" and a double click open the receipt list on the current book. One instance ("ql_so").
class HP_TKquyen final : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HP_TKquyen)

public:
    HP_TKquyen(shell::FormHost &host, FeeWindowHooks hooks);
    ~HP_TKquyen() override;

    static HP_TKquyen *openSingle(shell::FormHost &host, const FeeWindowHooks &hooks,
                                  const shell::CommandContext &context);

    // The filters as the controls set them (the kind from the options).
    BookStatsFilter filter() const;
    void LoadTKQuyen(bool byBook);
    // "docct": the receipt list preset on the current row's book; null without a current row.
    HP_udeThuHocPhi_TK *openDetail();
    core::Status runCommand(const QString &command);
    // The four-digit year handed to the receipt list ("" when "Năm:" is not ticked).
    QString yearForList() const;

    grid::Sheet &grid() const { return *m_grid; }
    grid::TxCombo &yearCombo() const { return *m_year; }
    QCheckBox &yearBox() const { return *m_chkYear; }
    QCheckBox &dateBox() const { return *m_chkDate; }
    grid::DateBox &fromDate() const { return *m_from; }
    grid::DateBox &toDate() const { return *m_to; }
    QRadioButton &option(int index) const { return *m_options[index]; }

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    bool queryClose() override;

private:
    void buildControls();
    void onYearChanged();
    void onYearClicked();
    core::ProgressSink *progress();

    FeeWindowHooks m_hooks;
    int m_yearValue = 0;
    std::optional<bool> m_readByBook;   // how the statistics were last read, none before the first
    grid::Sheet *m_grid = nullptr;
    QRadioButton *m_options[3] = {};
    QCheckBox *m_chkYear = nullptr;
    QCheckBox *m_chkDate = nullptr;
    grid::TxCombo *m_year = nullptr;
    grid::TxCombo *m_item = nullptr;
    QPushButton *m_itemMulti = nullptr;
    grid::DateBox *m_from = nullptr;
    grid::DateBox *m_to = nullptr;
};

} // namespace fees
