#pragma once

#include <QDate>
#include <QString>

#include "fees/receiptstats.h"
#include "fees/ui/feeswindows.h"
#include "shell/ui/childwindow.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace core {
class IniFile;
class ProgressSink;
} // namespace core

namespace grid {
class DateBox;
class Sheet;
class TxCombo;
} // namespace grid

namespace fees {

// The receipt statistics "Thống kê phiếu thu": the receipts of the tree's node filtered by year, fee month,
// dates, cashier, payment form and books, optionally with their lines; reprints a receipt (F12), prints the
// list and puts students into the basket. One instance ("ql_phieu"); the book statistics preset it (Init).
class HP_udeThuHocPhi_TK final : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HP_udeThuHocPhi_TK)

public:
    HP_udeThuHocPhi_TK(shell::FormHost &host, FeeWindowHooks hooks, const shell::CommandContext &context);
    ~HP_udeThuHocPhi_TK() override;

    static HP_udeThuHocPhi_TK *openSingle(shell::FormHost &host, const FeeWindowHooks &hooks,
                                          const shell::CommandContext &context);
    static HP_udeThuHocPhi_TK *instance();

    // Presets the filters and loads: the four-digit year (empty: no year), a book code, a cashier account, an
    // item code and a date range (invalid dates: no dates). A book code turns the year and month filters off.
    void Init(const QString &kehoach, const QString &maSo, const QString &sNhanVien, const QString &khoanThu,
              const QDate &tungay, const QDate &denngay);
    // LoadPhieu with the window's filters; a failure shows "Do - <description>".
    void LoadPhieu();
    // The filters as the window's controls set them.
    ReceiptStatsFilter filter() const;
    // Runs a command as the tool bar and the keys do (rights checked).
    core::Status runCommand(const QString &command);
    // F12 without Shift, Ctrl or Alt: the reprint of the current receipt.
    void handleKey(int key, Qt::KeyboardModifiers modifiers);

    grid::Sheet &grid() const { return *m_grid; }
    grid::TxCombo &yearCombo() const { return *m_year; }
    grid::TxCombo &monthCombo() const { return *m_month; }
    grid::TxCombo &itemCombo() const { return *m_item; }
    grid::TxCombo &bookCombo() const { return *m_book; }
    grid::TxCombo &cashierCombo() const { return *m_cashier; }
    grid::TxCombo &formCombo() const { return *m_form; }
    QCheckBox &yearBox() const { return *m_chkYear; }
    QCheckBox &monthBox() const { return *m_chkMonth; }
    QCheckBox &dateBox() const { return *m_chkDate; }
    QCheckBox &detailBox() const { return *m_chkDetail; }
    grid::DateBox &fromDate() const { return *m_from; }
    grid::DateBox &toDate() const { return *m_to; }
    QLabel &countLabel() const { return *m_lblSP; }
    QLabel &totalLabel() const { return *m_lblTT; }

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    QString gridCaption() const override;
    bool queryClose() override;

private:
    void buildControls();
    void InitForm();
    void onYearChanged();
    void onYearClicked();
    void onDetailClicked();
    void InPhieuHienTai();
    void clip(bool all);
    core::IniFile &ini();
    core::ProgressSink *progress();

    FeeWindowHooks m_hooks;
    int m_yearValue = 0;
    grid::Sheet *m_grid = nullptr;
    QCheckBox *m_chkYear = nullptr;
    QCheckBox *m_chkMonth = nullptr;
    QCheckBox *m_chkDate = nullptr;
    QCheckBox *m_chkDetail = nullptr;
    grid::TxCombo *m_year = nullptr;
    grid::TxCombo *m_month = nullptr;
    grid::TxCombo *m_item = nullptr;
    grid::TxCombo *m_book = nullptr;
    grid::TxCombo *m_cashier = nullptr;
    grid::TxCombo *m_form = nullptr;
    grid::DateBox *m_from = nullptr;
    grid::DateBox *m_to = nullptr;
    QPushButton *m_itemMulti = nullptr;
    QPushButton *m_bookMulti = nullptr;
    QLabel *m_lblSP = nullptr;
    QLabel *m_lblTT = nullptr;
};

} // namespace fees
