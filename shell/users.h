#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "core/result.h"

namespace core {
class Database;
struct CurrentUser;
} // namespace core

namespace shell {

// The password cell of the user list shows this for an account that has a stored password; a cell still
// reading it keeps the stored value when the row is saved. The password itself never reaches a window.
QString passwordMask();

// What matkhau holds for an account that has no usable password yet (one made by "init" or "initten"): not a
// hash, so no typed text verifies against it, and not empty, so an empty password box does not open it.
// The administrator gives such an account a password in the user list.
QString lockedPassword();
bool isLockedPassword(const QString &stored);

// Rights scope accountRight: 9999 rights as granted ("Phân quyền"), a training unit's code number, 0 none.
constexpr int kScopeGranted = 9999;

// Error codes of the user administration.
constexpr int kErrorDuplicateAccount = -409;
constexpr int kErrorNotAdmin = -403; // the same value as the child-form protocol's refusal

// One staff member of the user list (LoadData).
struct UserRecord
{
    QString mahs;
    QString hoten;
    QString chucvu; // name of the position (udeTieuthuc.ten)
    QString account;
    bool hasPassword = false; // matkhau is not empty
    std::optional<int> scope; // accountRight; none when NULL
};

// One changed row of the user list as Saveaccount takes it.
struct UserEdit
{
    QString mahs;
    QString account;
    QString password; // the cell: passwordMask() keeps the stored password, "" none, else new
    std::optional<int> scope; // written as it is: a NULL scope stays NULL
    bool lockEmptyPassword = false; // the account was proposed by "init"/"initten": an empty cell locks it
    int row = 0; // the list row, named in refusals of the typed account (0 none)
};

struct SaveAccountsOutcome
{
    int saved = 0; // rows saved, in order, before the failure (all of them on success)
    std::optional<core::Error> error;
};

// The widget-free half of the user list sysGV. Reading the list and every operation that changes data check in
// code that the current user is the administrator ("sys_user" is his alone) and refuse with kErrorNotAdmin.
// The database and the user record are held by reference and must outlive this object.
class UserAdmin
{
public:
    UserAdmin(core::Database &db, const core::CurrentUser &user);

    bool allowed() const;

    // Staff of the unit (mahs begins with unitCode) with their position, account and scope, in list order.
    core::Result<QList<UserRecord>> LoadData(const QString &unitCode) const;

    // Column 7 of the list: "Phân quyền" for 9999, else the name of the unit whose code is the first three
    // characters of the number (empty when there is none, as for 0 and for no scope).
    core::Result<QString> scopeText(std::optional<int> scope) const;

    // The account "init" ("initten") proposes for a staff member without one: the staff code (the initials
    // and given name of GetTenTaiKhoan). Empty for any other command.
    static QString proposedAccount(const QString &command, const QString &mahs, const QString &hoten);

    // Saves one row: another staff member holding the account (any case) refuses it with
    // "Tài khoản '<account>' đã có người sử dụng" (kErrorDuplicateAccount) and nothing is written. The account
    // is stored without the blanks around it; one holding control characters or longer than its column is
    // refused (core::kErrorBadInput) with a message naming the row.
    // An empty account clears the password too, unless the cell still reads the mask.
    core::Status saveAccount(const UserEdit &row);
    // Saveaccount: the rows in order, stopping at the first that fails; the rows before it stay saved.
    SaveAccountsOutcome Saveaccount(const QList<UserEdit> &rows);

    // The confirmation PasteRights asks before it runs.
    core::Result<QString> pasteQuestion(const QString &sourceCode, const QString &targetCode) const;
    // Replaces the target's rights rows and scope by the source's, in one transaction. A source code that is
    // not 7 characters long is refused with "Cần chọn cán bộ đã phân quyền để copy".
    core::Status PasteRights(const QString &sourceCode, const QString &targetCode);

private:
    core::Status requireAdmin() const;

    core::Database &m_db;
    const core::CurrentUser &m_user;
};

// sysPass: the logged-in user changes his own password.
enum class PasswordChange
{
    Changed,
    Mismatch, // the new password and its repetition differ
    NoUser, // "Không xác định được người sử dụng"
    WrongOld, // "Mật khẩu cũ không đúng"
};

// The old password must verify against the stored hash (an account without a password takes an empty old
// password; a locked one takes none). The new one is stored as an argon2id hash, or empty when it is empty.
core::Result<PasswordChange> changePassword(core::Database &db, const QString &account, const QString &oldPassword,
    const QString &newPassword, const QString &repeated);

} // namespace shell
