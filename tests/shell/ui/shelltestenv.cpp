/*
 * Sets up what the shell's windows need to run in a test: a filled database, a menu file in a
 * temporary folder, a user, and the log, rights and router built on them. The constructor stops at
 * the first step that fails and leaves ok() false with those three services still null, so a test
 * checks ok() before it uses them. A test that wants another user calls asCashier or asUnitUser
 * before context(), which fills in the user as it is at that moment.
 */
#include "tests/shell/ui/shelltestenv.h"

#include <QFile>

#include <gtest/gtest.h>

#include "core/apppaths.h"
#include "core/database.h"
#include "tests/fixtures/school.h"

namespace shell_ui_test {

// The items are a flat list in which order matters: an entry with indent 1 belongs to the nearest
// entry above it without one. So ql_sv, ql_canbo, ql_loplist and ql_hocphi fall under grp_hoso,
// which the rights editor's test relies on when it ticks the group.
QByteArray smallMenuFile()
{
    return QByteArrayLiteral(R"({
  "format": "tamivo-menu", "version": 1,
  "items": [
    {"key": "grp_hethong", "caption": "&Hệ thống", "rights": 1},
    {"key": "sys_user", "caption": "Quản trị người dùng", "indent": 1, "icon": "users"},
    {"key": "sys_pass", "caption": "Đổi mật khẩu", "indent": 1, "icon": "password"},
    {"caption": "-", "indent": 1},
    {"key": "sys_exit", "caption": "Thoát chương trình", "indent": 1, "icon": "exit"},
    {"key": "grp_hoso", "caption": "Hồ &sơ", "rights": 1},
    {"key": "ql_sv", "caption": "Danh sách sinh viên", "indent": 1, "rights": 14, "icon": "students"},
    {"key": "ql_canbo", "caption": "Danh sách cán bộ - giảng viên", "indent": 1, "rights": 14, "icon": "staff"},
    {"key": "ql_loplist", "caption": "Danh sách lớp", "indent": 1, "rights": 14, "icon": "classes"},
    {"key": "ql_hocphi", "caption": "Thu học phí", "indent": 1, "rights": 14, "icon": "receipt"},
    {"key": "help", "caption": "&Trợ giúp"},
    {"key": "help_about", "caption": "Liên hệ và Tác giả", "indent": 1, "icon": "about"},
    {"key": "mychild", "caption": "Cửa sổ làm việc", "icon": "window"},
    {"key": "grdmenu", "caption": "Lưới dữ liệu"},
    {"key": "g_print", "caption": "In danh sách", "indent": 1, "icon": "print"}
  ],
  "ribbon": [
    {"caption": "Hệ thống", "groups": [{"caption": "Người dùng", "keys": ["sys_user", "sys_pass"]},
                                       {"caption": "Thoát", "keys": ["sys_exit"]}]},
    {"caption": "Hồ sơ", "groups": [{"caption": "Hồ sơ", "keys": ["ql_sv", "ql_canbo", "no_such_key"]}]}
  ]
})");
}

ShellEnv::ShellEnv(core::Engine engine)
    : ShellEnv(engine, [](core::Database &db) { return testing_support::buildSchool(db); })
{
}

// The clock is the first member, so time already stands still while the database is built and
// filled, and it is released last.
ShellEnv::ShellEnv(core::Engine engine, const std::function<core::Status(core::Database &)> &fill)
    : m_clock(testing_support::school::schoolDay, core::ClockMode::Stands)
    , m_testDb(std::make_unique<testing_support::TestDatabase>(engine))
{
    if (!m_testDb->ok() || !m_dir.isValid())
        return;
    const core::Status built = fill(db());
    if (!built.ok()) {
        // A false ok() does not say why, so the database's own message is added to the test's
        // failures.
        ADD_FAILURE() << built.error().message.toStdString();
        return;
    }
    // The program folder is a setting of the whole process, not of this object; the destructor
    // takes it back.
    core::setProgramFolder(folder());
    QFile menu(menuPath());
    if (!menu.open(QIODevice::WriteOnly) || menu.write(smallMenuFile()) < 0)
        return;
    // Closing flushes the buffered text, so a window that opens the file by its path reads it
    // whole.
    menu.close();

    m_user.account = QStringLiteral("ADMIN");
    m_user.isAdmin = true;
    m_user.staffCode = testing_support::school::staffAdmin;
    m_user.accountRight = QStringLiteral("9999");
    m_user.rightScope = QStringLiteral("9999");
    m_org.parentName = QStringLiteral("Sở Giáo dục và Đào tạo");
    m_org.orgName = QStringLiteral("Trường Cao đẳng Tamivo");
    m_org.address = QStringLiteral("12 Nguyễn Huệ, Quận 1");
    m_org.phone = QStringLiteral("028 3822 0000");
    m_log = std::make_unique<core::ActivityLog>(db());
    m_log->setAccount(m_user.account);
    // The router is built on the rights and the log, so it comes last; the member order destroys
    // it before them.
    m_rights = std::make_unique<shell::Rights>(db(), m_user);
    m_router = std::make_unique<shell::CommandRouter>(m_registry, *m_rights, *m_log);
    m_ok = true;
}

ShellEnv::~ShellEnv()
{
    // The temporary folder is removed with m_dir after this body, and the process must not keep
    // pointing to it.
    core::setProgramFolder(QString());
}

void ShellEnv::asCashier()
{
    // The user is changed in place and no service is rebuilt. The log holds an account name of its
    // own, so it is set along with the user.
    m_user.account = QStringLiteral("THUNGAN");
    m_user.isAdmin = false;
    m_user.staffCode = testing_support::school::staffCashier;
    m_user.accountRight = QStringLiteral("9999");
    m_user.rightScope = QStringLiteral("9999");
    m_log->setAccount(m_user.account);
}

void ShellEnv::asUnitUser()
{
    m_user.account = QStringLiteral("BICH");
    m_user.isAdmin = false;
    m_user.staffCode = testing_support::school::staffUnitUser;
    m_user.accountRight = QStringLiteral("102");
    m_user.rightScope = QStringLiteral("102");
    m_log->setAccount(m_user.account);
}

shell::MainContext ShellEnv::context()
{
    shell::MainContext c(db(), *m_log, m_registry, *m_router, *m_rights);
    c.user = m_user;
    c.org = m_org;
    c.settingsPath = iniPath();
    c.menuFilePath = menuPath();
    return c;
}

int ShellEnv::logLines(const QString &text)
{
    // The whole text must match. A failed query gives -1, which a test cannot mistake for a count
    // of zero.
    auto n = db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat WHERE NoiDung = :t"),
                         {{QStringLiteral(":t"), text}});
    return n.ok() ? n.value().toInt() : -1;
}

QString ShellEnv::config(const QString &key)
{
    // Both sides are lower-cased, so the case of the key does not matter. A failed query gives
    // "<error>", which differs from an empty value.
    auto v = db().scalar(QStringLiteral("SELECT VarValue FROM udeConfig WHERE lower(VarName) = lower(:k)"),
                         {{QStringLiteral(":k"), key}});
    return v.ok() ? v.value().toString() : QStringLiteral("<error>");
}

} // namespace shell_ui_test
