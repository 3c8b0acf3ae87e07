#pragma once

#include <QDialog>

#include "core/appearance.h"

class QLineEdit;
class QPushButton;

namespace core {
class ActivityLog;
class Database;
struct CurrentUser;
} // namespace core

namespace shell {

enum class PasswordChange;

// The password change "Đổi mật khẩu" (command "sys_pass", modal): the logged-in user types his old password
// and the new one twice. The old one is verified against the stored hash; the new one is stored as a hash.
class sysPass final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(sysPass)

public:
    sysPass(core::Database &db, const core::CurrentUser &user, core::ActivityLog &log,
        const core::Appearance &appearance, QWidget *owner);
    ~sysPass() override;

    QLineEdit *oldField() const { return m_old; }
    QLineEdit *newField() const { return m_new; }
    QLineEdit *repeatField() const { return m_repeat; }
    QPushButton *acceptButton() const { return m_accept; }

    // "&Chấp nhận": true when the password was changed (the dialog then closes).
    bool ChapNhan();

protected:
    void showEvent(QShowEvent *event) override;

private:
    core::Database &m_db;
    const core::CurrentUser &m_user;
    core::ActivityLog &m_log;
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_repeat;
    QPushButton *m_accept;
};

} // namespace shell
