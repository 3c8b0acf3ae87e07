#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QTemporaryDir>

#include "core/activitylog.h"
#include "core/appearance.h"
#include "core/clock.h"
#include "core/identity.h"
#include "core/messages.h"
#include "shell/commandregistry.h"
#include "shell/commandrouter.h"
#include "shell/rights.h"
#include "shell/ui/maincontext.h"
#include "tests/support/testdb.h"

namespace shell_ui_test {

// A small menu definition: two pop-ups of the menu bar, the help pop-up, the window tool, the grid menu, and a
// ribbon whose second page names a key the file lacks.
QByteArray smallMenuFile();

// A migrated database holding the small school, the services the main window is built on, a settings file in
// a private folder and a message recorder. The user is the administrator unless asUser() picks another. The
// program's clock stands at 09:30 of the school's day (school::schoolDay) while the environment lives.
class ShellEnv
{
public:
    explicit ShellEnv(core::Engine engine);
    // The same over the school that fill writes instead of the small one.
    ShellEnv(core::Engine engine, const std::function<core::Status(core::Database &)> &fill);
    ~ShellEnv();

    bool ok() const { return m_ok; }
    core::Database &db() { return m_testDb->db(); }
    core::ActivityLog &log() { return *m_log; }
    shell::CommandRegistry &registry() { return m_registry; }
    shell::CommandRouter &router() { return *m_router; }
    shell::Rights &rights() { return *m_rights; }
    core::MessageRecorder &messages() { return m_messages; }
    core::CurrentUser &user() { return m_user; }
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    QString iniPath() const { return folder() + QStringLiteral("Tamivo.ini"); }
    QString menuPath() const { return folder() + QStringLiteral("TAMIVO.bmm"); }

    // The cashier THUNGAN (2010002, scope 9999): ql_hocphi 14, ql_loplist 2.
    void asCashier();
    // BICH (1020001), scoped to unit 102: ql_canbo 8.
    void asUnitUser();

    shell::MainContext context();

    // Rows of the activity log with that text.
    int logLines(const QString &text);
    QString config(const QString &key);

private:
    core::ClockOverride m_clock;
    std::unique_ptr<testing_support::TestDatabase> m_testDb;
    QTemporaryDir m_dir;
    core::MessageRecorder m_messages;
    core::CurrentUser m_user;
    core::OrgIdentity m_org;
    std::unique_ptr<core::ActivityLog> m_log;
    shell::CommandRegistry m_registry;
    std::unique_ptr<shell::Rights> m_rights;
    std::unique_ptr<shell::CommandRouter> m_router;
    bool m_ok = false;
};

} // namespace shell_ui_test
