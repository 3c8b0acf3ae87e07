#pragma once

#include <QString>

#include "fees/ui/feeswindows.h"
#include "shell/ui/childwindow.h"

namespace grid {
class DateBox;
class Sheet;
} // namespace grid

namespace fees {

// The health insurance list "Danh sách BHYT": the students of the selected unit who paid an insurance item
// between two dates, with sex, address, identity card and hospital. No command of the main window opens it.
class HP_BHYT final : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HP_BHYT)

public:
    HP_BHYT(shell::FormHost &host, FeeWindowHooks hooks);
    ~HP_BHYT() override;

    static HP_BHYT *open(shell::FormHost &host, const FeeWindowHooks &hooks, const shell::CommandContext &context);

    void LoadBHYT();
    core::Status runCommand(const QString &command);

    grid::Sheet &grid() const { return *m_grid; }
    grid::DateBox &fromBox() const { return *m_from; }
    grid::DateBox &toBox() const { return *m_to; }

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    QString gridCaption() const override;

private:
    void unit(QString &code) const;

    FeeWindowHooks m_hooks;
    QString m_openCode;
    grid::Sheet *m_grid = nullptr;
    grid::DateBox *m_from = nullptr;
    grid::DateBox *m_to = nullptr;
};

} // namespace fees
