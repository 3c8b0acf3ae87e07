#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QVariant>

#include "core/notice.h"
#include "core/startup.h"

namespace core {

class Database;
class IniFile;
class PasswordCipher;

// What the log-in hands the report library, in the order it is to be set: the open connection (the library
// never gets a password), then the parent body, the organisation, the address (after both names: the library
// moves them when there is no parent body), the school names, the scale, the product code, the staff code,
// the logo path (the library keeps it only when udeConfig inlogo is "1") and last the administrator flag.
struct ReportHandOver
{
    Database *db = nullptr;
    QString parentName;
    QString orgName;
    QString address;
    QString schoolName;
    QString schoolNameMarked;
    double scale = 0;
    QString appKey;
    QString staffCode;
    QString logoPath;
    bool adminMode = false;
};

enum class LoginResult
{
    LoggedIn,
    EmptyAccount,
    NoServer,
    OpenFailed,
    WrongCredentials,
    AdminPasswordNotChosen,
    InProgress,   // a log-in is already running or done: the second request is ignored
};

// What the log-in asks of the windows around it. Every hook may be empty.
struct LoginHooks
{
    // Asks for the first ADMIN password (typed twice, already checked); nullopt when the user cancels.
    std::function<std::optional<QString>()> chooseAdminPassword;
    // EndLogin(True): opens the main window.
    std::function<void()> endLogin;
    std::function<void(const ReportHandOver &)> handToReport;
};

// What a log-in gives: how it ended, and the boxes for the start form to show, in order, once it returns
// (refusals, failed writes after the main window opened, the version notice).
struct LoginOutcome
{
    LoginResult result = LoginResult::LoggedIn;
    Notices notices;
};

// The log-in (DoLogin) without its window: checks the account and password against udeHosoGV, fills the
// current user, the appearance and the colour table in the state, opens the main window through the hook,
// logs the event, hands the report library its values, marks the account logged in (udeConfig
// "BatDau<ACCOUNT>") and compares versions. It shows nothing: what there is to say comes back as notices.
class LoginService
{
public:
    LoginService(Database &db, IniFile &ini, const PasswordCipher &cipher, AppState &state);

    // accountText as typed in the account box (upper-cased for the query and the keys, saved as typed).
    LoginOutcome DoLogin(const QString &accountText, const QString &password, const LoginHooks &hooks);

    // The text of the version box a user other than the administrator sees when the published version differs.
    static QString versionMessage(const QString &publishedVersion);

private:
    enum class Check
    {
        Ok,
        Wrong,
        Cancelled
    };
    Check checkPassword(const QString &account, const QString &password, const LoginHooks &hooks, Notices &notices);
    void fillUser(const QString &account);
    void afterMainWindow(const LoginHooks &hooks, Notices &notices);
    void readSecondConnection();

    Database &m_db;
    IniFile &m_ini;
    const PasswordCipher &m_cipher;
    AppState &m_state;
    struct AccountRow
    {
        QString mahs;
        QString hoten;
        QString matkhau;
        QVariant accountRight;
    };
    std::optional<AccountRow> m_row;
};

} // namespace core
