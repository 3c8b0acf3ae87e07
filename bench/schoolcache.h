#pragma once

#include <memory>

#include <QString>

#include "core/database.h"
#include "tools/demoschool.h"

namespace testing_support {
class TestDatabase;
}

// The benchmarks' demo schools, built once for every benchmark program of a build. A school of given options is
// generated on first use and kept in the build's cache (bench-cache/, or TAMIVO_BENCH_CACHE): on SQLite as a file
// that later programs copy byte for byte and open as the program opens its database (TAMIVO_BENCH_IN_MEMORY=1: load
// into a private in-memory database), on PostgreSQL as a template database that later programs copy. A cached school is named by the stamp of the generator and the schema it was built with
// (the build writes it, bench/schoolstamp.cmake) and by its options; a new stamp builds anew and drops the old.
namespace benchbase {

// A demo school a benchmark measures on: its own copy, dropped with the object.
class BenchSchool
{
public:
    ~BenchSchool();

    core::Database &db() { return *m_db; }
    core::ConnectionSettings settings() const { return m_settings; }

    // The school of options on engine: loaded from the cache, or built (build) and cached. Null when it could
    // not be made; why it failed goes to stderr.
    using Build = bool (*)(core::Database &db, const demo::DemoOptions &options);
    static std::unique_ptr<BenchSchool> open(core::Engine engine, const demo::DemoOptions &options, Build build);

private:
    BenchSchool() = default;

    std::unique_ptr<testing_support::TestDatabase> m_test;   // SQLite: the private in-memory database
    std::unique_ptr<core::Database> m_own;                   // the connection to the copy (a file on SQLite)
    core::Database *m_db = nullptr;
    core::ConnectionSettings m_settings;
    QString m_copy;                                          // PostgreSQL: the copy's database, dropped at the end
    QString m_file;                                          // SQLite: the copy's file, removed at the end
};

// Where a PostgreSQL school lies, as one argument for a child process ("<database>/<schema>"), and back.
QString schoolPlace(const core::ConnectionSettings &settings);
core::ConnectionSettings postgresSchoolSettings(const QString &place);

} // namespace benchbase
