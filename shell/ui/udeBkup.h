#pragma once

#include <QDialog>

#include "core/result.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace core {
class Database;
class IniFile;
struct CurrentUser;
} // namespace core

namespace shell {

class Rights;

// BackupDatabase under a progress dialog owned by parent. Failures come back as
// "Không sao lưu được CSDL" followed by the reason.
core::Result<QString> BackupWithProgress(core::Database &db, const QString &folder, bool pack, QWidget *parent);

// "Sao lưu dữ liệu" (command "dbzip", modal): the target folder, backup at exit, and the backup itself.
class udeBkup final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(udeBkup)

public:
    udeBkup(core::Database &db, core::IniFile &ini, Rights &rights, const core::CurrentUser &user, QWidget *owner);

    QLineEdit *folderField() const { return m_folder; }
    QCheckBox *autoBox() const { return m_auto; }
    QCheckBox *packBox() const { return m_pack; }
    QPushButton *backupButton() const { return m_backup; }

    // Cmd(0): true when a backup was made. The two settings are saved after a refusal too.
    bool SaoLuu();

private:
    void chooseFolder();
    void saveSettings();

    core::Database &m_db;
    core::IniFile &m_ini;
    Rights &m_rights;
    const core::CurrentUser &m_user;
    QLineEdit *m_folder;
    QToolButton *m_browse;
    QCheckBox *m_auto;
    QCheckBox *m_pack;
    QPushButton *m_backup;
    QPushButton *m_close;
};

} // namespace shell
