/*
 * Checks an account and password against the staff table and, once they pass, fills the program's
 * shared state. DoLogin runs the steps in a fixed order: database opening, checkPassword,
 * fillUser, appearance, hooks, and afterMainWindow, which logs the start and compares versions.
 * checkPassword leaves the row it found in m_row for fillUser, so the second depends on the first.
 * Problems are gathered as notices for the caller rather than shown here. Once the database is
 * open, readSecondConnection runs last, whatever the password check gave.
 */
#include "core/login.h"

#include <QRegularExpression>
#include <QStringList>

#include "core/activitylog.h"
#include "core/appinfo.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/inifile.h"
#include "core/passwords.h"

namespace core {

namespace {

const QString kAdmin = QStringLiteral("ADMIN");

// The number a text starts with, as text ("0" when it starts with none), as the rights scope keeps it.
QString numberText(const QVariant &value)
{
    // Reads "12abc" as "12", "+07" as "7", and a null or a number beyond 64 bits as "0".
    static const QRegularExpression leading(QStringLiteral("^\\s*([-+]?\\d+)"));
    const auto m = leading.match(value.isNull() ? QString() : value.toString());
    return m.hasMatch() ? QString::number(m.captured(1).toLongLong()) : QStringLiteral("0");
}

// A hash to verify against when the account does not exist, so that a missing account costs the same time
// as a wrong password and the two cannot be told apart.
const QString &decoyHash()
{
    static const QString hash = hashPassword(QStringLiteral("decoy-password-never-used"));
    return hash;
}

Notice dbError(const Error &e, const QString &where)
{
    return Notice::error(e.message + QStringLiteral(" (") + QString::number(e.code) + QStringLiteral(")-") + where);
}

} // namespace

LoginService::LoginService(Database &db, IniFile &ini, const PasswordCipher &cipher, AppState &state)
    : m_db(db)
    , m_ini(ini)
    , m_cipher(cipher)
    , m_state(state)
{
}

QString LoginService::versionMessage(const QString &publishedVersion)
{
    return QStringList {QStringLiteral("Bạn đang sử dụng phiên bản Tamivo ") + AppVersion,
                        QStringLiteral("Phiên bản mới nhất là: ") + publishedVersion,
                        QStringLiteral("Bạn liên hệ ADMIN để được hỗ trợ nâng cấp nhé."),
                        QStringLiteral("Cảm ơn nhiều.")}
        .join(QLatin1Char('\n'));
}

// Each early refusal sets its own result and returns before m_state.user is changed. On success
// out.result keeps the value LoginOutcome starts with.
LoginOutcome LoginService::DoLogin(const QString &accountText, const QString &password, const LoginHooks &hooks)
{
    LoginOutcome out;
    // Upper case is needed both for the upper(account) comparison in checkPassword and for the
    // match with kAdmin.
    const QString account = accountText.trimmed().toUpper();
    if (account.isEmpty()) {
        out.notices << Notice::error(QStringLiteral("Phải có tên người sử dụng"));
        out.result = LoginResult::EmptyAccount;
        return out;
    }
    if (!CheckServerInfo(m_state.server)) {
        out.notices << Notice::error(QStringLiteral("Cần chọn cơ sở dữ liệu"));
        out.result = LoginResult::NoServer;
        return out;
    }
    Status opened = openMainDatabase(m_db, m_state.server.connection);
    if (!opened.ok()) {
        out.notices << Notice::error(opened.error().message + QStringLiteral(" Open DB"))
                    << Notice::error(QStringLiteral("Không mở được Cơ sở dữ liệu"));
        out.result = LoginResult::OpenFailed;
        return out;
    }

    m_state.user.account = account;
    switch (checkPassword(account, password, hooks, out.notices)) {
    case Check::Ok:
        // Must come before the calls below: afterMainWindow reads the staff code and isAdmin that
        // fillUser sets. The account is saved afterwards as typed, and a failure to save it does
        // not stop the log-in.
        fillUser(account);
        m_state.appearance = readAppearance(m_ini, account);
        m_state.colors = ColorTable {};
        (void)m_ini.save(QStringLiteral("Options"), QStringLiteral("user"), accountText);
        if (hooks.endLogin)
            hooks.endLogin();
        afterMainWindow(hooks, out.notices);
        break;
    case Check::Wrong:
        out.notices << Notice::error(QStringLiteral("Kiểm tra lại tên người dùng và mật khẩu truy cập"));
        out.result = LoginResult::WrongCredentials;
        break;
    case Check::Cancelled:
        out.result = LoginResult::AdminPasswordNotChosen;
        break;
    }
    readSecondConnection();
    return out;
}

LoginService::Check LoginService::checkPassword(const QString &account, const QString &password,
                                                const LoginHooks &hooks, Notices &notices)
{
    // Forgets the row of an earlier attempt, so that m_row is set only when this query found the
    // account.
    m_row.reset();
    // The lowest ID comes first, and only row 0 is used when several rows share an account.
    auto r = m_db.query(QStringLiteral("SELECT mahs, HoTen, matkhau, accountRight FROM udeHosoGV "
                                       "WHERE upper(account) = :account ORDER BY ID"),
                        {{QStringLiteral(":account"), account}});
    if (!r.ok()) {
        notices << Notice::error(ReadErrorText(r.error().message, r.error().code));
        return Check::Wrong;
    }
    if (r.value().isEmpty()) {
        // The result is dropped: the answer is Wrong even if the typed text matched the decoy.
        verifyPassword(decoyHash(), password);
        return Check::Wrong;
    }
    const QueryResult &q = r.value();
    m_row = AccountRow {q.text(0, QStringLiteral("mahs")), q.text(0, QStringLiteral("HoTen")),
                        q.text(0, QStringLiteral("matkhau")), q.value(0, QStringLiteral("accountRight"))};

    if (!m_row->matkhau.isEmpty())
        return verifyPassword(m_row->matkhau, password) ? Check::Ok : Check::Wrong;
    // No password set: the box must be empty too. ADMIN chooses one now instead of going on without.
    if (!password.isEmpty())
        return Check::Wrong;
    if (account != kAdmin)
        return Check::Ok;
    // Without a hook or a choice the log-in ends as Cancelled and nothing is stored, so the
    // password stays unset.
    if (!hooks.chooseAdminPassword)
        return Check::Cancelled;
    const std::optional<QString> chosen = hooks.chooseAdminPassword();
    if (!chosen)
        return Check::Cancelled;
    Status st = setAdminPassword(m_db, *chosen);
    if (!st.ok()) {
        notices << Notice::error(st.error().message);
        return Check::Cancelled;
    }
    return Check::Ok;
}

void LoginService::fillUser(const QString &account)
{
    CurrentUser &u = m_state.user;
    u.isAdmin = account == kAdmin;
    if (m_row) {
        u.fullName = m_row->hoten;
        // Taken from the row even for ADMIN, whose accountRight becomes "9999" whatever the row
        // holds. For others a null right gives "0" here and an empty accountRight.
        u.rightScope = numberText(m_row->accountRight);
        u.staffCode = m_row->mahs;
        u.accountRight = u.isAdmin ? QStringLiteral("9999")
                                   : (m_row->accountRight.isNull() ? QString() : m_row->accountRight.toString());
    }
    // unitCode() is cut from staffCode, so the row must be applied first: "0120034" looks up unit
    // "012".
    auto unit = m_db.query(QStringLiteral("SELECT tendv FROM udeDonvi WHERE madv = :madv"),
                           {{QStringLiteral(":madv"), u.unitCode()}});
    if (unit.ok() && !unit.value().isEmpty())
        u.unitName = unit.value().text(0, QStringLiteral("tendv"));
}

void LoginService::afterMainWindow(const LoginHooks &hooks, Notices &notices)
{
    const CurrentUser &u = m_state.user;

    // A log line that cannot be written does not stop the log-in.
    ActivityLog log(m_db);
    log.setAccount(u.account);
    (void)log.GhiGiamSat(QStringLiteral("Đăng nhập chương trình"));

    // The report gets the address of the database this service uses, not one of its own, so m_db
    // must outlive its use there.
    if (hooks.handToReport) {
        const OrgIdentity &org = m_state.org;
        ReportHandOver v;
        v.db = &m_db;
        v.parentName = org.parentName;
        v.orgName = org.orgName;
        v.address = org.address;
        v.schoolName = org.schoolName();
        v.scale = 0;
        v.schoolNameMarked = org.schoolNameMarked;
        v.appKey = ProductCode;
        v.staffCode = u.staffCode;
        v.logoPath = m_ini.read(QStringLiteral("Option"), QStringLiteral("LogoTruong"));
        v.adminMode = u.isAdmin;
        hooks.handToReport(v);
    }

    Config config(m_db, u.staffCode);
    // The server's clock is preferred; this machine's time stands in when it cannot be had.
    const QString when = log.GetServerTime().valueOr(ActivityLog::formatTime(core::now()));
    Status st = config.SaveConfig(QStringLiteral("BatDau") + u.account, QStringLiteral("1"), when);
    if (!st.ok())
        notices << dbError(st.error(), QStringLiteral("dbquery"));

    // ADMIN's log-in publishes its program version under "VerApp" and returns without comparing.
    // Others record theirs under "VerApp" plus the staff code, then read the published one.
    if (u.isAdmin) {
        st = config.SaveConfig(QStringLiteral("VerApp"), AppVersion);
        if (!st.ok())
            notices << dbError(st.error(), QStringLiteral("dbquery"));
        return;
    }
    st = config.SaveConfig(QStringLiteral("VerApp") + u.staffCode, AppVersion);
    if (!st.ok())
        notices << dbError(st.error(), QStringLiteral("dbquery"));
    auto published = config.GetConfig(QStringLiteral("VerApp"), QString());
    if (!published.ok()) {
        notices << dbError(published.error(), QStringLiteral("GetConfig"));
        return;
    }
    if (published.value() != AppVersion)
        notices << Notice::info(versionMessage(published.value()));
}

void LoginService::readSecondConnection()
{
    Config config(m_db, QString());
    SecondConnection &s = m_state.second;
    // Each setting falls back on the value already held, which is passed as the default and used
    // again through valueOr when the read fails.
    s.user = config.GetConfig(QStringLiteral("kivServerSql_UserDK"), s.user).valueOr(s.user);
    s.server = config.GetConfig(QStringLiteral("kivServerSql_ServerDK"), s.server).valueOr(s.server);
    s.database = config.GetConfig(QStringLiteral("kivServerSql_DatabaseDK"), s.database).valueOr(s.database);
    // The shared table never carries this password; each workstation keeps its own, enciphered.
    const QString stored = m_ini.read(QStringLiteral("kivServer"), QStringLiteral("Sql_PasswordDK"));
    // An absent or undecipherable password leaves the current one in place.
    if (!stored.isEmpty())
        s.password = m_cipher.Decipher(stored).valueOr(s.password);
}

} // namespace core
