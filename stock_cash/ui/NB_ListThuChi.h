#pragma once

#include <QHash>
#include <QString>

#include "core/rowguard.h"
#include "shell/ui/childwindow.h"
#include "stock_cash/voucherkinds.h"

class QLabel;

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace stock_cash {

class PeriodSelector;

// The list of cash receipts (tag "LISTTHU") or payments (tag "LISTCHI") over a period, with
// the filters of cash item, creator and person. "nb_thu" and "nb_chi" each open a new one.
class NB_ListThuChi final : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NB_ListThuChi)

public:
    enum Column : int { ColTT = 1, ColSoct, ColNgay, ColSotien, ColHoten, ColNguoi, ColKhoan, ColDiengiai, ColLop, ColNhanvien };

    NB_ListThuChi(shell::FormHost &host, QWidget *mainWindow);
    ~NB_ListThuChi() override;

    static NB_ListThuChi *openList(shell::FormHost &host, QWidget *mainWindow, const shell::CommandContext &context,
                               CashKind kind);

    // LoaiChungTu: the kind, its tag and caption, the item filter, and a first load.
    void setLoaiChungTu(CashKind kind);
    CashKind kind() const { return m_kind; }
    // LoadCT: the list for the current filters (RefreshList calls it after a save).
    Q_INVOKABLE void LoadCT();
    // Runs a command as the tool bar does (rights checked).
    core::Status runCommand(const QString &command);
    // A double click on a data row: the same rules as "open".
    void openCurrent();

    grid::Sheet &grid() const { return *m_grid; }
    QLabel &titleLabel() const { return *m_lblCap; }
    PeriodSelector &period() const { return *m_period; }
    grid::TxCombo &itemFilter() const { return *m_cboLydo; }
    grid::TxCombo &staffFilter() const { return *m_cboNhanVien; }
    grid::TxCombo &personFilter() const { return *m_cboKhach; }

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    QString gridCaption() const override;

private:
    void buildControls();
    void setupGrid();
    void LoadNhanVien();
    void XoaCT();
    bool isDataRow(int row) const;
    bool ownsRow(int row);
    void sumAmounts();

    QWidget *m_mainWindow;
    CashKind m_kind = CashKind::Receipt;
    grid::Sheet *m_grid = nullptr;
    QLabel *m_lblCap = nullptr;
    PeriodSelector *m_period = nullptr;
    grid::TxCombo *m_cboLydo = nullptr;
    grid::TxCombo *m_cboNhanVien = nullptr;
    grid::TxCombo *m_cboKhach = nullptr;
    QHash<qint64, core::RowStamp> m_stamps; // each listed voucher's stamp as read, by ID
};

} // namespace stock_cash
