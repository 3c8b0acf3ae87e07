/*
 * Gives each test a database of its own, on SQLite or, where the environment names a server, on
 * PostgreSQL. SQLite lives in memory and vanishes with its connection; on PostgreSQL a schema is
 * created through a separate admin connection and dropped through another at the end. A failed
 * step is reported to GoogleTest and leaves the object not ok.
 */
#include "tests/support/testdb.h"

#include <atomic>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "core/schema.h"

namespace testing_support {

namespace {
std::atomic<int> counter {0};
}

bool postgresAvailable()
{
    return !qEnvironmentVariable("TAMIVO_PG_HOST").isEmpty();
}

std::vector<core::Engine> testEngines()
{
    std::vector<core::Engine> engines {core::Engine::Sqlite};
    if (postgresAvailable())
        engines.push_back(core::Engine::Postgres);
    return engines;
}

std::string engineName(core::Engine engine)
{
    return engine == core::Engine::Sqlite ? "Sqlite" : "Postgres";
}

core::ConnectionSettings postgresSettings()
{
    core::ConnectionSettings s;
    s.engine = core::Engine::Postgres;
    s.server = qEnvironmentVariable("TAMIVO_PG_HOST");
    s.port = qEnvironmentVariableIntValue("TAMIVO_PG_PORT");
    // The integer is 0 when the variable is unset or not a number.
    if (s.port == 0)
        s.port = 5432;
    s.database = qEnvironmentVariable("TAMIVO_PG_DB");
    s.user = qEnvironmentVariable("TAMIVO_PG_USER");
    s.password = qEnvironmentVariable("TAMIVO_PG_PASSWORD");
    return s;
}

TestDatabase::TestDatabase(core::Engine engine, bool migrate)
{
    // The process id keeps parallel test processes apart, the counter the databases within one:
    // process 4711 names its second "test4711_2", with schema "t_4711_2".
    const int n = ++counter;
    const QString name = QStringLiteral("test%1_%2").arg(QCoreApplication::applicationPid()).arg(n);
    m_db = std::make_unique<core::Database>(name);
    if (engine == core::Engine::Sqlite) {
        m_settings.engine = core::Engine::Sqlite;
        m_settings.sqliteFile = QStringLiteral(":memory:");
    } else {
        m_settings = postgresSettings();
        m_schema = QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(n);
        core::Database admin(name + QStringLiteral("_admin"));
        // Opened before pgSchema is set, as the schema does not exist yet.
        auto st = admin.open(m_settings);
        if (!st.ok()) {
            ADD_FAILURE() << "PostgreSQL: " << st.error().message.toStdString();
            return;
        }
        // Clears a schema left by an earlier process with the same id; only the result of the
        // CREATE after it is checked.
        auto made = admin.exec(QStringLiteral("DROP SCHEMA IF EXISTS ") + m_schema + QStringLiteral(" CASCADE"));
        made = admin.exec(QStringLiteral("CREATE SCHEMA ") + m_schema);
        if (!made.ok()) {
            ADD_FAILURE() << made.error().message.toStdString();
            return;
        }
        m_settings.pgSchema = m_schema;
    }
    auto st = m_db->open(m_settings);
    if (!st.ok()) {
        ADD_FAILURE() << "open: " << st.error().message.toStdString();
        return;
    }
    if (migrate) {
        auto m = core::applyMigrations(*m_db);
        if (!m.ok()) {
            ADD_FAILURE() << "migrations: " << m.error().message.toStdString();
            return;
        }
    }
    m_ok = true;
}

TestDatabase::~TestDatabase()
{
    // Closed first, so that the test's own connection holds no locks that the DROP would wait for.
    m_db->close();
    if (!m_schema.isEmpty()) {
        core::Database admin(m_db->connectionName() + QStringLiteral("_drop"));
        core::ConnectionSettings s = m_settings;
        s.pgSchema.clear();
        if (admin.open(s).ok())
            (void)admin.exec(QStringLiteral("DROP SCHEMA IF EXISTS ") + m_schema + QStringLiteral(" CASCADE"));
    }
}

} // namespace testing_support
