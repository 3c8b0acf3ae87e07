/*
 * Reads and changes staff accounts, passwords and rights scopes in udeHosoGV, and the menu rights
 * in udeRights. The UserAdmin methods that list staff or write data pass requireAdmin before they
 * touch the database, while changePassword stands outside the class and relies on the old password
 * instead. Saveaccount feeds its rows one at a time to saveAccount, which finishes its checks
 * before its single UPDATE. Every UPDATE of udeHosoGV here also raises the row's rowver by one.
 */
#include "shell/users.h"

#include <QVariant>

#include "core/coderange.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/passwords.h"
#include "core/strutil.h"
#include "core/textcheck.h"

namespace shell {

namespace {

// Must agree with the column's width: saveAccount hands it to CheckInputText as the limit for a
// typed account.
constexpr int kAccountSize = 50; // udeHosoGV.account

// No scope becomes a null value that still has the int type, so it is bound as NULL and not as 0,
// which is a scope of its own.
QVariant scopeValue(std::optional<int> scope)
{
    return scope ? QVariant(*scope) : QVariant(QMetaType::fromType<int>());
}

// Converts through text, so a number and its text form read alike: 9999 and " 9999 " both give
// 9999. NULL, blanks and text that is no int, such as "12a", all give no scope.
std::optional<int> scopeOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const int n = value.toString().trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace

QString passwordMask()
{
    return QStringLiteral("*****");
}

QString lockedPassword()
{
    return QStringLiteral("!");
}

bool isLockedPassword(const QString &stored)
{
    return stored == lockedPassword();
}

UserAdmin::UserAdmin(core::Database &db, const core::CurrentUser &user)
    : m_db(db)
    , m_user(user)
{
}

bool UserAdmin::allowed() const
{
    // Read through the reference at each call, so a change to the user record counts from the next
    // check on.
    return m_user.isAdmin;
}

core::Status UserAdmin::requireAdmin() const
{
    if (allowed())
        return {};
    return core::Error { kErrorNotAdmin, core::NoRightText() };
}

core::Result<QList<UserRecord>> UserAdmin::LoadData(const QString &unitCode) const
{
    if (core::Status st = requireAdmin(); !st.ok())
        return st.error();
    // The name "code" must be the same in codeRangeSql and codeRangeParams, as one writes the
    // placeholder and the other fills it. The LEFT JOIN keeps staff whose machucvu has no match in
    // udeTieuthuc.
    auto rows = m_db.query(QStringLiteral("SELECT g.mahs, g.HoTen, g.account, g.matkhau, g.accountRight, t.ten "
                                          "FROM udeHosoGV g LEFT JOIN udeTieuthuc t ON g.machucvu = t.ma "
                                          "WHERE ")
                               + core::codeRangeSql(m_db.dialect(), u"g.mahs", u"code")
                               + QStringLiteral(" ORDER BY g.stt, g.mahs"),
                           core::codeRangeParams(u"code", unitCode));
    if (!rows.ok())
        return rows.error();
    const core::QueryResult &q = rows.value();
    QList<UserRecord> list;
    list.reserve(q.size());
    for (int i = 0; i < q.size(); ++i) {
        UserRecord r;
        r.mahs = q.text(i, QStringLiteral("mahs"));
        r.hoten = q.text(i, QStringLiteral("HoTen"));
        r.chucvu = q.text(i, QStringLiteral("ten"));
        r.account = q.text(i, QStringLiteral("account"));
        // Only this flag leaves the method, not the stored text. A locked account counts as having
        // a password, since its "!" is not empty.
        r.hasPassword = !q.text(i, QStringLiteral("matkhau")).isEmpty();
        r.scope = scopeOf(q.value(i, QStringLiteral("accountRight")));
        list << r;
    }
    return list;
}

core::Result<QString> UserAdmin::scopeText(std::optional<int> scope) const
{
    if (!scope)
        return QString();
    // Tested before the lookup, which would otherwise take 9999 for unit "999".
    if (*scope == kScopeGranted)
        return QStringLiteral("Phân quyền");
    if (*scope == 0)
        return QString();
    core::Lookups lookups(m_db);
    // 1234 is looked up as "123"; a shorter number goes in whole and without leading zeros, so 12
    // is looked up as "12".
    const QString unit = lookups.GetTenDonVi(QString::number(*scope).left(3));
    // The lookup returns plain text, so a failed read shows only here and not in the name itself.
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return unit;
}

QString UserAdmin::proposedAccount(const QString &command, const QString &mahs, const QString &hoten)
{
    if (command == QStringLiteral("init"))
        return mahs;
    if (command == QStringLiteral("initten"))
        return core::GetTenTaiKhoan(hoten);
    return {};
}

core::Status UserAdmin::saveAccount(const UserEdit &row)
{
    if (core::Status st = requireAdmin(); !st.ok())
        return st;
    const QString account = row.account.trimmed();
    const core::TextField accountField {QStringLiteral("Tài khoản"), kAccountSize, false};
    if (core::Status st = core::CheckInputText(account, accountField, row.row); !st.ok())
        return st;
    const bool keepPassword = row.password == passwordMask();
    QString stored;
    // stored stays empty for an empty account, and for an empty cell without lockEmptyPassword;
    // the UPDATE below then clears matkhau.
    if (!keepPassword && !account.isEmpty()) {
        if (!row.password.isEmpty())
            stored = core::hashPassword(row.password);
        else if (row.lockEmptyPassword)
            stored = lockedPassword();
        // An empty hash of a typed password means hashing failed. Saving it would leave the
        // account without a password, which changePassword opens to an empty old one.
        if (!row.password.isEmpty() && stored.isEmpty())
            return core::Error { -1, QStringLiteral("hashPassword") };
    }

    // Staff without an account are not compared, since many rows may be empty. Leaving out the
    // row's own mahs lets a member keep his account or change only its letter case.
    if (!account.isEmpty()) {
        auto other = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM udeHosoGV "
                                                "WHERE lower(account) = lower(:account) AND mahs <> :mahs"),
            { { QStringLiteral(":account"), account }, { QStringLiteral(":mahs"), row.mahs } });
        if (!other.ok())
            return other.error();
        if (other.value().toInt() > 0)
            return core::Error { kErrorDuplicateAccount,
                QStringLiteral("Tài khoản '") + account + QStringLiteral("' đã có người sử dụng") };
    }

    core::Params p { { QStringLiteral(":account"), account }, { QStringLiteral(":scope"), scopeValue(row.scope) },
        { QStringLiteral(":mahs"), row.mahs } };
    QString sql = QStringLiteral("UPDATE udeHosoGV SET account = :account, accountRight = :scope, rowver = rowver + 1");
    // matkhau joins the UPDATE only when it changes, so the mask itself is never written as a
    // password.
    if (!keepPassword) {
        sql += QStringLiteral(", matkhau = :matkhau");
        p.insert(QStringLiteral(":matkhau"), stored);
    }
    sql += QStringLiteral(" WHERE mahs = :mahs");
    auto done = m_db.exec(sql, p);
    if (!done.ok())
        return done.error();
    return {};
}

SaveAccountsOutcome UserAdmin::Saveaccount(const QList<UserEdit> &rows)
{
    SaveAccountsOutcome out;
    // Checked here as well as in saveAccount, so that an empty list is refused too.
    if (core::Status st = requireAdmin(); !st.ok()) {
        out.error = st.error();
        return out;
    }
    for (const UserEdit &row : rows) {
        core::Status st = saveAccount(row);
        if (!st.ok()) {
            // saved is then also the index of the failing row: with saved at 2, rows[2] was
            // refused.
            out.error = st.error();
            return out;
        }
        ++out.saved;
    }
    return out;
}

core::Result<QString> UserAdmin::pasteQuestion(const QString &sourceCode, const QString &targetCode) const
{
    core::Lookups lookups(m_db);
    const QString question = QStringLiteral("Chắc chắn cập nhật quyền của <<") + lookups.GetHoTenGV(targetCode).toUpper()
        + QStringLiteral(">> giống quyền của <<") + lookups.GetHoTenGV(sourceCode).toUpper() + QStringLiteral(">>");
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return question;
}

core::Status UserAdmin::PasteRights(const QString &sourceCode, const QString &targetCode)
{
    if (core::Status st = requireAdmin(); !st.ok())
        return st;
    if (sourceCode.size() != 7)
        return core::Error { -1, QStringLiteral("Cần chọn cán bộ đã phân quyền để copy") };
    if (targetCode.isEmpty())
        return core::Error { -1, QStringLiteral("Chọn cán bộ để COPY") };

    // Read the source first: pasting a user's rights onto himself must not lose them.
    auto source = m_db.query(QStringLiteral("SELECT menukey, quyen FROM udeRights WHERE mahs = :mahs"),
        { { QStringLiteral(":mahs"), sourceCode } });
    if (!source.ok())
        return source.error();
    auto scope = m_db.query(QStringLiteral("SELECT accountRight FROM udeHosoGV WHERE mahs = :mahs"),
        { { QStringLiteral(":mahs"), sourceCode } });
    if (!scope.ok())
        return scope.error();

    // From here the delete, the inserts and the scope belong together; each early return below
    // leaves before the commit.
    core::Transaction tx(m_db);
    if (!tx.started().ok())
        return tx.started();
    auto removed = m_db.exec(
        QStringLiteral("DELETE FROM udeRights WHERE mahs = :mahs"), { { QStringLiteral(":mahs"), targetCode } });
    if (!removed.ok())
        return removed.error();
    const core::QueryResult &rows = source.value();
    // A source without rights rows adds nothing, so the target ends with none.
    for (int i = 0; i < rows.size(); ++i) {
        auto added = m_db.exec(QStringLiteral("INSERT INTO udeRights (mahs, menukey, quyen) VALUES (:mahs, :key, :q)"),
            { { QStringLiteral(":mahs"), targetCode },
                { QStringLiteral(":key"), rows.value(i, QStringLiteral("menukey")) },
                { QStringLiteral(":q"), rows.value(i, QStringLiteral("quyen")) } });
        if (!added.ok())
            return added.error();
    }
    // Without a staff row for the source there is no scope to copy, and the target keeps its own.
    if (!scope.value().isEmpty()) {
        // A source without a scope passes that on too.
        auto set = m_db.exec(
            QStringLiteral("UPDATE udeHosoGV SET accountRight = :scope, rowver = rowver + 1 WHERE mahs = :mahs"),
            { { QStringLiteral(":scope"), scopeValue(scopeOf(scope.value().value(0, QStringLiteral("accountRight")))) },
                { QStringLiteral(":mahs"), targetCode } });
        if (!set.ok())
            return set.error();
    }
    return tx.commit();
}

core::Result<PasswordChange> changePassword(core::Database &db, const QString &account, const QString &oldPassword,
    const QString &newPassword, const QString &repeated)
{
    if (newPassword != repeated)
        return PasswordChange::Mismatch;
    auto row = db.query(QStringLiteral("SELECT mahs, matkhau FROM udeHosoGV WHERE lower(account) = lower(:account)"),
        { { QStringLiteral(":account"), account } });
    if (!row.ok())
        return row.error();
    // A blank account could match staff who have none, and an account matching several rows does
    // not tell whose password to change; both are refused.
    if (account.trimmed().isEmpty() || row.value().size() != 1)
        return PasswordChange::NoUser;
    const QString stored = row.value().text(0, QStringLiteral("matkhau"));
    // An empty matkhau holds no hash to verify against, so it is compared directly: only an empty
    // old password fits it.
    const bool oldOk = stored.isEmpty() ? oldPassword.isEmpty() : core::verifyPassword(stored, oldPassword);
    if (!oldOk)
        return PasswordChange::WrongOld;
    QString hash;
    if (!newPassword.isEmpty()) {
        hash = core::hashPassword(newPassword);
        if (hash.isEmpty())
            return core::Error { -1, QStringLiteral("hashPassword") };
    }
    auto done = db.exec(QStringLiteral("UPDATE udeHosoGV SET matkhau = :hash, rowver = rowver + 1 WHERE mahs = :mahs"),
        { { QStringLiteral(":hash"), hash },
            { QStringLiteral(":mahs"), row.value().text(0, QStringLiteral("mahs")) } });
    if (!done.ok())
        return done.error();
    return PasswordChange::Changed;
}

} // namespace shell
