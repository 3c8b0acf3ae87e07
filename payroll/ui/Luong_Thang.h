#pragma once

#include <memory>

#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>

#include "shell/ui/monthsheetwindow.h"

class QCheckBox;
class QPushButton;

namespace grid {
class TxCombo;
}

namespace payroll {

class PayMonthDocument;
class PaySheetView;

// The monthly pay sheet: one row per active staff member of the tree's unit, one column per item of the
// chosen pay formula template, for the chosen month and year. The grid shows a PayMonthDocument and hands it
// each typed cell; the document loads, computes and saves the month.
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

    PayMonthDocument &document() const { return *m_document; }
    PaySheetView &view() const { return *m_view; }
    // The document's draft key: made anew by each load and save, kept by a save that failed.
    const QString &draftKey() const;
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
    std::unique_ptr<PayMonthDocument> m_document;
    std::unique_ptr<PaySheetView> m_view;
    // While the grid sorts its rows (the grid menu): each staff row as it was, followed to where it goes.
    QList<QPersistentModelIndex> m_sortedRows;
    grid::TxCombo *m_template = nullptr;
    grid::TxCombo *m_group = nullptr;
    grid::TxCombo *m_staff = nullptr;
    QPushButton *m_fillStaff = nullptr;
    QCheckBox *m_lock = nullptr;
    // One window per main window.
    static inline QHash<const shell::FormHost *, QPointer<Luong_Thang>> s_instances;
};

} // namespace payroll
