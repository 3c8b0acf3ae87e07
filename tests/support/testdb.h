#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QString>

#include "core/database.h"

namespace testing_support {

// Engines the database tests run on: SQLite always, PostgreSQL when TAMIVO_PG_HOST is set.
std::vector<core::Engine> testEngines();
bool postgresAvailable();
std::string engineName(core::Engine engine);

// A fresh database built by the real migrations: a private in-memory SQLite database, or a schema of its own
// on the test PostgreSQL server (dropped when the object goes). Fails the calling test when it cannot be made.
class TestDatabase
{
public:
    explicit TestDatabase(core::Engine engine, bool migrate = true);
    ~TestDatabase();

    core::Database &db() { return *m_db; }
    core::ConnectionSettings settings() const { return m_settings; }
    bool ok() const { return m_ok; }

private:
    std::unique_ptr<core::Database> m_db;
    core::ConnectionSettings m_settings;
    QString m_schema;
    bool m_ok = false;
};

// Settings of the test PostgreSQL server (schema empty).
core::ConnectionSettings postgresSettings();

} // namespace testing_support

namespace core {
inline void PrintTo(Engine engine, std::ostream *os)
{
    *os << testing_support::engineName(engine);
}
} // namespace core
