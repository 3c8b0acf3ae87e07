#pragma once

#include <memory>

#include <QString>

#include "fees/ui/feeswindows.h"
#include "shell/ui/childwindow.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace core {
class ProgressSink;
struct Error;
} // namespace core

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace fees {

class HocPhiThang;

// The monthly charge sheet "Định mức Học phí theo tháng": one row per student of the tree's block or class and
// one column per fee item, for the chosen month and year. Each command opens a new window.
class HP_Thang final : public shell::ChildWindow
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
    // Runs a command as the tool bar does (rights checked).
    core::Status runCommand(const QString &command);

    grid::Sheet &grid() const { return *m_grid; }
    HocPhiThang &sheet() const { return *m_sheet; }
    grid::TxCombo &yearCombo() const { return *m_year; }
    grid::TxCombo &monthCombo() const { return *m_month; }
    grid::TxCombo &studentBox() const { return *m_student; }
    QCheckBox &lockBox() const { return *m_lock; }
    QLineEdit &soNgayBox() const { return *m_soNgay; }
    QPushButton &dailyRateButton() const { return *m_daily; }
    QGroupBox &dailyRateFrame() const { return *m_dailyFrame; }

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    QString gridCaption() const override;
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
    bool save();
    void showFailure(const core::Status &status);
    // Rows changed by another workstation since the load: the refusal, then the offer to read them again.
    // True when the sheet was read again.
    bool offerReload(const core::Error &refusal);
    // The block's levels behind the rates of column col (every column when 0) as loaded; otherwise the
    // refusal and the offer to read again, and false.
    bool levelsAsLoaded(int col);
    int year() const;
    int month() const;
    bool mayEdit() const;
    core::ProgressSink *progress();

    FeeWindowHooks m_hooks;
    QString m_openingCode;
    QString m_openingName;
    QString m_shownStudent;   // the one student shown, empty for the whole node
    grid::Sheet *m_grid = nullptr;
    std::unique_ptr<HocPhiThang> m_sheet;
    grid::TxCombo *m_year = nullptr;
    grid::TxCombo *m_month = nullptr;
    grid::TxCombo *m_student = nullptr;
    QPushButton *m_fillStudents = nullptr;
    QCheckBox *m_lock = nullptr;
    QGroupBox *m_dailyFrame = nullptr;
    QLineEdit *m_soNgay = nullptr;
    QPushButton *m_daily = nullptr;
};

} // namespace fees
