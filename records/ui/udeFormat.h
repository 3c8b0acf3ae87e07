#pragma once

#include <QPointer>

#include "records/fieldmetadata.h"
#include "shell/ui/childwindow.h"

class QRadioButton;
class QToolButton;
class QWidget;

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace records {

// The field metadata window "Định dạng hiển thị": the fields of the student or staff table with their
// captions, groups, order and list flags (display mode), or a user's update rights per field (update mode).
class udeFormat final : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(udeFormat)

public:
    explicit udeFormat(shell::FormHost &host);
    ~udeFormat() override;

    // The command "sys_format".
    static udeFormat *open(shell::FormHost &host, const shell::CommandContext &context);

    fieldmeta::Table table() const { return m_table; }
    bool updateMode() const { return m_update; }
    void chooseTable(fieldmeta::Table table);
    void chooseMode(bool update);
    // Reloads in the current mode (the tool "refresh").
    void refresh();
    // SaveFormat with the chosen user(s); true when done.
    bool SaveFormat();

    grid::Sheet &grid() const { return *m_grid; }
    grid::TxCombo &userCombo() const { return *m_users; }
    QWidget *userFrame() const { return m_userFrame; }

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    QString gridCaption() const override;

private:
    void buildControls();
    void fillUsers();
    void InitGridFormat();
    void applyColumns();
    void onUserChosen();
    QString selectedUser() const;
    QString GetListAcc(const QString &suffix) const;

    fieldmeta::Table m_table = fieldmeta::Table::Students;
    bool m_update = false;
    grid::Sheet *m_grid = nullptr;
    QRadioButton *m_students = nullptr;
    QRadioButton *m_staff = nullptr;
    QRadioButton *m_display = nullptr;
    QRadioButton *m_updateOption = nullptr;
    QWidget *m_userFrame = nullptr;
    grid::TxCombo *m_users = nullptr;
    QToolButton *m_multi = nullptr;
};

} // namespace records
