#pragma once

#include <QString>

#include "fees/dichvupost.h"
#include "fees/dichvuthang.h"
#include "shell/ui/monthsheetwindow.h"
#include "stock_cash/ui/classsalesview.h"

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace stock_cash {

// "Bán đồng phục theo lớp": per student of the tree's block or class the month's uniform items, each edit
// written at once while its row is as the sheet read it; "Kết Chuyển" posts the month into the next month's
// charges and one goods-issue voucher.
// No command opens it (the uniform services sheet does this work); open() is its only door.
class DP_Thang final : public shell::MonthSheetWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DP_Thang)

public:
    explicit DP_Thang(shell::FormHost &host);
    ~DP_Thang() override;

    static DP_Thang *open(shell::FormHost &host, const shell::CommandContext &context);

    // Loads the tree's node for the chosen year and month.
    void LoadData();


protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;

private:
    void takeNode();
    void onPeriodChanged(grid::TxCombo *combo);
    void onAfterEdit(int row, int col);
    ClassSalesView view() const;
    // Shows the sheet's cells and writes them; logLine, when not empty, is the activity-log line written with them.
    bool writeCells(const QList<fees::ServiceCell> &cells, const QString &logLine = {});
    void offerReload();
    void cmdDel();
    void cmdCopy();
    void cmdChuyen();

    QString m_openCode;
    QString m_openName;
    QString m_nodeCode;
    QString m_nodeName;
    int m_loadedMonth = 0;
    int m_loadedYear = 0;
    fees::ServiceSheet m_sheet;     // the rows shown with their versions, kept by every write
    fees::PostedStamps m_posted;    // what a posting writes over, as read with the rows

};

} // namespace stock_cash
