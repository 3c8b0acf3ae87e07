#pragma once

#include <QString>

#include "fees/dichvupost.h"
#include "fees/dichvuthang.h"
#include "fees/ui/feeswindows.h"
#include "fees/ui/servicesheetview.h"
#include "shell/ui/monthsheetwindow.h"

class QLabel;
class QPushButton;

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace fees {

// The monthly services sheet of one kind ("TX" bus, "AN" meals, "VU" uniforms): per student of the tree's
// block or class the month's quantities of the kind's items under their prices. Every edit is written at once,
// while its row is as the sheet read it;
// "Kết Chuyển" posts the totals into the next month's charges (uniforms with the month's goods-issue voucher).
// Each command opens a new window whose kind is fixed for its life.
class TXe_Thang final : public shell::MonthSheetWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TXe_Thang)

public:
    TXe_Thang(shell::FormHost &host, FeeWindowHooks hooks);
    ~TXe_Thang() override;

    // "ql_xe" (TX), "ql_an" (AN), "ql_dplop" (VU): a new window of that kind for the tree's node.
    static TXe_Thang *open(shell::FormHost &host, const FeeWindowHooks &hooks, const shell::CommandContext &context);
    static QString kindOfCommand(const QString &key);

    // Sets the kind before showing: the posting item, the label "Khoản: …", the item box of the uniforms and,
    // through the window's set-up, the kind's columns.
    void vLoaiTieuThuc(const QString &kind);
    const QString &kind() const { return m_kind; }
    const QString &postingItem() const { return m_postingItem; }

    // Loads the node of the tree (the whole node, or only the 12-character student given).
    void LoadDichVuThang(const QString &mahs = {});
    // Finds the student typed in the search box and loads that student alone.
    void TimHocSinh();
    // The item scan of the uniform box (Enter): with one student shown, one unit more of the item.
    void scanItem();

    grid::TxCombo &studentBox() const { return *m_student; }
    grid::TxCombo &itemBox() const { return *m_item; }
    QLabel &khoanLabel() const { return *m_khoan; }

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;

private:
    void buildControls();
    void addTools();
    void InitGrid();
    void setPostingItem();
    void takeNode();
    void onPeriodChanged(grid::TxCombo *combo);
    void onBeforeEdit(int row, int col, bool &cancel);
    void onAfterEdit(int row, int col);
    ServiceSheetView view() const;
    // Shows the sheet's cells, marks their rows and writes them; logLine, when not empty, is the activity-log line
    // written with them.
    bool writeCells(const QList<ServiceCell> &cells, const QString &logLine = {});
    void fillStudents();
    void cmdDel();
    void cmdCopy();
    void cmdChuyen();
    void progress(int done, int total);

    FeeWindowHooks m_hooks;
    QString m_kind;
    QString m_postingItem;
    QString m_openCode;     // the tree's node when the command ran
    QString m_openName;
    QString m_nodeCode;     // the node of the rows shown
    QString m_nodeName;
    QString m_studentCode;  // the one student shown, empty for the whole node
    int m_loadedMonth = 0;
    int m_loadedYear = 0;
    bool m_progressOn = false;
    bool m_refusedEdit = false;   // a write was refused: the typed value shows until the month is read again
    ServiceSheet m_sheet;     // the rows shown with their versions, kept by every write
    PostedStamps m_posted;    // what a posting writes over, as read with the rows

    grid::TxCombo *m_student = nullptr;
    grid::TxCombo *m_item = nullptr;
    QLabel *m_khoan = nullptr;
    QPushButton *m_people = nullptr;
};

} // namespace fees
