#pragma once

#include <functional>
#include <optional>

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>

#include "shell/ui/childwindow.h"
#include "shell/users.h"

namespace grid {
class Sheet;
}

namespace shell {

class MenuFile;
class sysRights;

// The user list "Quản trị người dùng" (command "sys_user"): the staff of the unit chosen in the organisation
// tree with their account, password and rights scope. The administrator alone opens it and runs its commands:
// the command handler, DoToolBar and the rules each check it. A password is never shown: the password cell
// reads "*****" for a stored one; a new one is typed into a masked box and held until "Lưu".
class sysGV final : public ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(sysGV)

public:
    // unitOfKind0 gives the organisation tree's selected unit (GetBoPhanChon kind 0): code and name.
    using UnitSource = std::function<void(QString &code, QString &name)>;
    // menuFilePath: the menu definition the rights editor lists (empty: MenuFile::defaultPath()).
    sysGV(FormHost &host, UnitSource unitOfKind0, QWidget *rightsOwner, QString menuFilePath = {},
        QWidget *parent = nullptr);
    ~sysGV() override;

    static constexpr const char *kCommandKey = "sys_user";

    grid::Sheet *grid() const { return m_grid; }
    sysRights *rightsEditor() const;
    const QString &copiedCode() const { return m_copied; }

    void LoadData();
    void Saveaccount();
    // A new password for the row's account (the masked box's answer); empty clears it at "Lưu".
    void setRowPassword(int row, const QString &password);
    // The rights editor's Phamvi: the scope of the staff member saved, shown in column 7 of his row (whichever
    // row is current); the row is not marked changed.
    void MyRights_Phamvi(const QString &staffCode, int scope, bool any);

    // Columns of the grid.
    enum Column : int
    {
        ColNo = 1,
        ColCode,
        ColName,
        ColPosition,
        ColAccount,
        ColPassword,
        ColScope
    };

protected:
    void onLoad() override;
    QString gridCaption() const override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;

private:
    void buildGrid();
    void proposeAccounts(const QString &command);
    void PasteRights();
    void openRightsEditor();
    core::Status showScope(int row, std::optional<int> scope);
    std::optional<int> rowScope(int row) const;
    void askPassword(int row);

    UserAdmin m_admin;
    UnitSource m_unitSource;
    QPointer<QWidget> m_rightsOwner;
    QString m_menuFilePath;
    grid::Sheet *m_grid;
    QPointer<sysRights> m_rights;
    QString m_unitCode;
    QString m_copied;
    QHash<QString, QString> m_newPasswords; // staff code -> password typed, until saved
    QSet<QString> m_proposed; // staff codes whose account "init"/"initten" proposed
};

} // namespace shell
