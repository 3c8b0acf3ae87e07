#pragma once

#include <memory>

#include <QHash>
#include <QPointer>
#include <QString>

#include "shell/ui/monthsheetwindow.h"

class QCheckBox;
class QPushButton;

namespace grid {
class TxCombo;
}

namespace payroll {

class LuongThang;
class PaySheetView;

// The monthly pay sheet: one row per active staff member of the tree's unit, one column per item of the
// chosen pay formula template, for the chosen month and year.
class Luong_Thang final : public shell::MonthSheetWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Luong_Thang)

public:
    explicit Luong_Thang(shell::FormHost &host, const shell::CommandContext &context);
    ~Luong_Thang() override;

    static Luong_Thang *openSingle(shell::FormHost &host, const shell::CommandContext &context);

    // LoadLuongThang for the tree's unit; a staff code of seven characters loads that staff member alone.
    void load(const QString &staffCode = {});

    LuongThang &sheet() const { return *m_sheet; }
    PaySheetView &view() const { return *m_view; }
    // The key of the draft on screen: made anew by each load and save, kept by a save that failed.
    const QString &draftKey() const { return m_draftKey; }
    grid::TxCombo &templateCombo() const { return *m_template; }
    grid::TxCombo &groupCombo() const { return *m_group; }
    grid::TxCombo &staffBox() const { return *m_staff; }
    QCheckBox &lockBox() const { return *m_lock; }

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;

private:
    void buildControls();
    void addTools();
    void fillCombos();
    void setupGrid();
    // A staff row typed and not saved.
    bool hasUnsavedPay() const;
    void onPeriodChanged(grid::TxCombo *combo);
    void onGroupChanged();
    void onLockClicked(bool checked);
    void fillStaffBox();
    void reportFaults();

    QString m_openingCode;
    QString m_openingName;
    QString m_loadedStaff; // the staff code of the last load, empty for the whole unit
    QString m_draftKey;
    std::unique_ptr<LuongThang> m_sheet;
    std::unique_ptr<PaySheetView> m_view;
    grid::TxCombo *m_template = nullptr;
    grid::TxCombo *m_group = nullptr;
    grid::TxCombo *m_staff = nullptr;
    QPushButton *m_fillStaff = nullptr;
    QCheckBox *m_lock = nullptr;
    // One window per main window.
    static inline QHash<const shell::FormHost *, QPointer<Luong_Thang>> s_instances;
};

} // namespace payroll
