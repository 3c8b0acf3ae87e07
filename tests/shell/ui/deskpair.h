#pragma once

// Two workstations on one database, for the window tests of rows that two people load, edit and save: the
// school's database reached through a connection of each desk's own, each desk with its own activity log,
// rights, command registry and router, and its own main window shown.

#include <memory>

#include <QString>
#include <QTemporaryDir>

#include "core/clock.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/messages.h"
#include "shell/commandregistry.h"

class QWidget;

namespace core {
class ActivityLog;
}

namespace shell {
class CommandRouter;
class Rights;
class udeMain;
struct CommandContext;
} // namespace shell

namespace testing_support {
class TestDatabase;
}

namespace shell_ui_test {

// The small school in one database that two desks share: a SQLite file in a folder of its own (an in-memory
// database has one connection only) or a schema of its own on the test server. The program's clock stands at
// 09:30 of the school's day, the program folder holds the small menu file, and one recorder takes the messages
// of both desks (a test answers the questions in the order the desks ask them).
class SharedSchool
{
public:
    explicit SharedSchool(core::Engine engine);
    ~SharedSchool();
    SharedSchool(const SharedSchool &) = delete;
    SharedSchool &operator=(const SharedSchool &) = delete;

    bool ok() const { return m_ok; }
    const core::ConnectionSettings &settings() const { return m_settings; }
    // A connection of the test's own, for set-up rows and checks.
    core::Database &db() { return *m_check; }
    core::MessageRecorder &messages() { return m_messages; }
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    QString scalarText(const QString &sql, const core::Params &params = {});

private:
    core::ClockOverride m_clock;
    QTemporaryDir m_dir;
    core::MessageRecorder m_messages;
    std::unique_ptr<testing_support::TestDatabase> m_server;
    std::unique_ptr<core::Database> m_check;
    core::ConnectionSettings m_settings;
    bool m_ok = false;
};

// One workstation on the shared school, logged in as the administrator under the staff code given (its name is
// the one the other desk's refusals show), its main window shown.
class Desk
{
public:
    Desk(SharedSchool &school, const QString &account, const QString &staffCode);
    ~Desk();
    Desk(const Desk &) = delete;
    Desk &operator=(const Desk &) = delete;

    bool ok() const { return m_ok; }
    core::Database &db() { return *m_db; }
    shell::udeMain &main() { return *m_main; }
    shell::CommandRegistry &registry() { return m_registry; }
    const core::CurrentUser &user() const { return m_user; }

    // Runs a command key as the menu does, with every right, on the unit given (the tree's selected node).
    bool run(const QString &key, const QString &unitCode = {}, const QString &unitName = {});
    // Brings the desk's main window to the front and waits until it is the active window.
    bool activate();
    // Clicks the organisation tree's node (its parents opened by a click and the arrow key, as a hand does).
    bool clickNode(const QString &nodeKey);

private:
    core::CurrentUser m_user;
    std::unique_ptr<core::Database> m_db;
    std::unique_ptr<core::ActivityLog> m_log;
    shell::CommandRegistry m_registry;
    std::unique_ptr<shell::Rights> m_rights;
    std::unique_ptr<shell::CommandRouter> m_router;
    std::unique_ptr<shell::udeMain> m_main;
    bool m_ok = false;
};

} // namespace shell_ui_test
