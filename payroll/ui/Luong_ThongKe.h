#pragma once

#include <QPointer>
#include <QString>

#include "shell/ui/childwindow.h"

class QPushButton;

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace payroll {

// The default pay item of every active staff member of the tree's unit, month by month for a year, with each
// person's total and a total row. Reads only.
class Luong_ThongKe final : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Luong_ThongKe)

public:
    explicit Luong_ThongKe(shell::FormHost &host, const shell::CommandContext &context);
    ~Luong_ThongKe() override;

    static Luong_ThongKe *openSingle(shell::FormHost &host, const shell::CommandContext &context);

    // LoadLuongNam: the unit's staff, or the one person of a seven-character code.
    void LoadLuongNam(const QString &staffCode = {});

    grid::Sheet &grid() const { return *m_grid; }
    grid::TxCombo &yearCombo() const { return *m_year; }
    grid::TxCombo &staffBox() const { return *m_staff; }

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    QString gridCaption() const override;

private:
    void buildControls();
    void SetupGrid();
    void fillStaffBox();

    QString m_openingCode;
    QString m_openingName;
    grid::Sheet *m_grid = nullptr;
    grid::TxCombo *m_year = nullptr;
    grid::TxCombo *m_staff = nullptr;
    QPushButton *m_fillStaff = nullptr;
    static inline QPointer<Luong_ThongKe> s_instance;
};

} // namespace payroll
