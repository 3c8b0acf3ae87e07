#pragma once

#include <memory>

#include <QString>

#include "fees/chargesheet.h"
#include "fees/hocphithang.h"
#include "fees/ui/feeswindows.h"
#include "shell/ui/monthsheetwindow.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace core {
struct Error;
}

namespace grid {
class TxCombo;
}

namespace fees {

class ChargeSheetView;

// The monthly charge sheet "Định mức Học phí theo tháng": one row per student of the tree's block or class and
// one column per fee item, for the chosen month and year. Each command opens a new window.
class HP_Thang final : public shell::MonthSheetWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HP_Thang)

public:
    HP_Thang(shell::FormHost &host, FeeWindowHooks hooks, const shell::CommandContext &context);
    ~HP_Thang() override;

    static HP_Thang *open(shell::FormHost &host, const FeeWindowHooks &hooks, const shell::CommandContext &context);

    // LoadHocPhiThang for the tree's node (one student for a 12-character code), after asking to save typed
    // charges into the month that is on screen. False when the reload was given up (a failed save).
    bool reload(const QString &studentCode = {});
    // TimHocSinh: the student typed or chosen in the search box alone.
    void TimHocSinh();

    const ChargeSheet &sheet() const { return m_sheet; }
    ChargeSheetView &view() const { return *m_view; }
    grid::TxCombo &studentBox() const { return *m_student; }
    QCheckBox &lockBox() const { return *m_lock; }
    QLineEdit &soNgayBox() const { return *m_soNgay; }
    QPushButton &dailyRateButton() const { return *m_daily; }
    QGroupBox &dailyRateFrame() const { return *m_dailyFrame; }

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    bool queryClose() override;

private:
    void buildControls();
    void addTools();
    void fillCombos();
    void onPeriodChanged(grid::TxCombo *combo);
    void onLockClicked(bool checked);
    void onDailyRate();
    void fillStudentBox();
    bool askSave();
    void load(const QString &studentCode);
    // Reads the rows of the last load again (node, student, month and year as loaded), the current cell kept.
    void readAgain();
    bool save();
    // Rows changed by another workstation since the load: the refusal, then the offer to read them again.
    // True when the sheet was read again.
    bool offerReload(const core::Error &refusal);
    // The block's levels behind the rates of column col (every column when 0) as loaded; otherwise the
    // refusal and the offer to read again, and false.
    bool levelsAsLoaded(int col);
    // The month may be written; its refusal shown otherwise.
    bool mayWrite();

    FeeWindowHooks m_hooks;
    QString m_openingCode;
    QString m_openingName;
    QString m_shownStudent;   // the one student shown, empty for the whole node
    HPThangRequest m_loaded;  // what the last load read
    ChargeSheet m_sheet;
    std::unique_ptr<ChargeSheetView> m_view;
    grid::TxCombo *m_student = nullptr;
    QPushButton *m_fillStudents = nullptr;
    QCheckBox *m_lock = nullptr;
    QGroupBox *m_dailyFrame = nullptr;
    QLineEdit *m_soNgay = nullptr;
    QPushButton *m_daily = nullptr;
};

} // namespace fees
