#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include "core/appearance.h"
#include "shell/rightseditor.h"

class QLabel;

namespace core {
class ActivityLog;
class Database;
struct CurrentUser;
} // namespace core

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace shell {

// The rights editor "Phân quyền truy cập": the commands of the menu file as a tree with one tick per right,
// and the user's scope. Modeless, owned by the main window; the user list keeps one for its life. Saving
// needs the administrator (checked again by the rules) and replaces the user's scope and rights in one
// transaction; the grid is never copied to the clipboard.
class sysRights final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(sysRights)

public:
    sysRights(core::Database &db, const core::CurrentUser &user, core::ActivityLog &log,
        const core::Appearance &appearance, QString menuFilePath, QWidget *owner);
    ~sysRights() override;

    // Fills the editor for one user: his account and name, his rights, and the scope combo with his scope
    // (scopeText: accountRight as text, empty for none).
    void CheckUser(const QString &code, const QString &account, const QString &name, const QString &scopeText);
    void LoadRights();
    // "&Lưu"; false when nothing was saved (no scope chosen, refused or failed: the ticks stay on screen).
    bool saveRights();
    void tickAll(bool ticked); // "Chọn tất" (rows below the group headings) and "Xóa tất" (every row)
    void showAll(); // "Xem tất"

    grid::Sheet *grid() const { return m_grid; }
    grid::TxCombo *scopeCombo() const { return m_scope; }
    const QString &staffCode() const { return m_code; }
    // The rows as they stand in the grid.
    QList<RightsRow> rows() const;

    enum Column : int
    {
        ColMenu = 1,
        ColValue
    };

signals:
    // After a save: the staff code saved, the scope stored and whether any rights row was written.
    void Phamvi(const QString &staffCode, int scope, bool any);

private:
    void fillRows(const QList<RightsRow> &rows);
    void onTicked(int row, int col);
    void onScopeChanged();
    void logButton(const QString &caption);

    core::Database &m_db;
    const core::CurrentUser &m_user;
    core::ActivityLog &m_log;
    core::Appearance m_appearance;
    QString m_menuFilePath;
    QString m_code;
    QLabel *m_account;
    QLabel *m_name;
    grid::TxCombo *m_scope;
    grid::Sheet *m_grid;
};

} // namespace shell
