#pragma once

#include <functional>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "core/login.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace core {

class Database;
class IniFile;
class PasswordCipher;

// The start form: a borderless window with the organisation's identity, the database in use, the version,
// the account and password boxes and the buttons "Máy chủ", "Đăng nhập", "Hủy bỏ". Its construction is the
// form's Load: it reads the settings, opens the main connection, loads the identity and the update reminder.
// The log-in itself is LoginService; this window supplies its hooks and opens the main window.
class udeStart final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(udeStart)

public:
    // Builds the window the log-in opens; it is shown by the start form and owned by the caller.
    using MainWindowFactory = std::function<QWidget *()>;
    using AdminPasswordPrompt = std::function<std::optional<QString>()>;
    using ServerDialog = std::function<std::optional<ServerSettings>(const ServerSettings &current)>;

    udeStart(Database &db, IniFile &ini, const PasswordCipher &cipher, AppState &state, QWidget *parent = nullptr);
    ~udeStart() override;

    void setMainWindowFactory(MainWindowFactory factory) { m_mainFactory = std::move(factory); }
    // The upgrade steps (UpdateCSDL) that EndLogin runs after the main window is shown. Empty by default.
    void setUpgradeHook(std::function<void()> hook) { m_upgrade = std::move(hook); }
    void setReportHandOver(std::function<void(const ReportHandOver &)> hook) { m_handToReport = std::move(hook); }
    // Default: AdminPasswordDialog. Tests answer without a window.
    void setAdminPasswordPrompt(AdminPasswordPrompt prompt) { m_adminPrompt = std::move(prompt); }
    // Default: udeServer run modally. Tests answer without a window.
    void setServerDialog(ServerDialog dialog) { m_serverDialog = std::move(dialog); }

    LoginResult DoLogin();
    void EndLogin(bool ok);
    void CancelLogin();
    void ShowServer();   // Cmd(0)

    // The window the log-in opened, while it lives.
    QWidget *mainWindow() const { return m_main; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void load();
    void showIdentity();
    void showReminder();
    void openUpdatePage(bool markSeen);

    Database &m_db;
    IniFile &m_ini;
    const PasswordCipher &m_cipher;
    AppState &m_state;

    MainWindowFactory m_mainFactory;
    std::function<void()> m_upgrade;
    std::function<void(const ReportHandOver &)> m_handToReport;
    AdminPasswordPrompt m_adminPrompt;
    ServerDialog m_serverDialog;
    QPointer<QWidget> m_main;
    bool m_loggingIn = false;

    QLineEdit *m_account = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_cmd[3] = {};
    QLabel *m_lblCon = nullptr;
    QLabel *m_lblTruong = nullptr;
    QLabel *m_lblDiaChi = nullptr;
    QLabel *m_lblDthoai = nullptr;
    QLabel *m_lblVer = nullptr;
    QLabel *m_link = nullptr;
    QLabel *m_updateIcon = nullptr;
    QLabel *m_reminder = nullptr;
    QPoint m_dragOffset;
};

} // namespace core
