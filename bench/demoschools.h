#pragma once

#include <cstdio>
#include <map>
#include <memory>

#include <QDate>
#include <QElapsedTimer>
#include <QStringList>
#include <QtGlobal>

#include "core/database.h"
#include "bench/schoolcache.h"
#include "tests/support/testdb.h"
#include "tools/demoschool.h"

// The demo school of a benchmark, one per engine and process, generated once per build (bench/schoolcache.h).
// releaseDemoSchools() closes the databases while the application still stands.
namespace benchbase {

inline std::map<core::Engine, std::unique_ptr<BenchSchool>> &demoSchools()
{
    static std::map<core::Engine, std::unique_ptr<BenchSchool>> all;
    return all;
}

// Settles a database for measuring after a bulk load. On PostgreSQL its tables are vacuumed and analysed: a
// fresh database has no statistics until autovacuum comes by, and that vacuum would then run beside whichever
// benchmark came first, so the first of a pair would get the planner's guesses and a busy server.
inline bool settleForMeasuring(core::Database &db)
{
    return db.engine() != core::Engine::Postgres || db.exec(QStringLiteral("VACUUM ANALYZE")).ok();
}

// Builds a demo school for measuring, settled.
inline bool buildMeasuredSchool(core::Database &db, const demo::DemoOptions &options)
{
    return demo::buildDemoSchool(db, options).ok() && settleForMeasuring(db);
}

// Builds a demo school for measuring, settled, and says on stderr how long it took: the benchmarks' school is
// made once per engine and process, and its cost is part of every run.
inline bool buildTimedSchool(core::Database &db, const demo::DemoOptions &options)
{
    QElapsedTimer timer;
    timer.start();
    const bool built = buildMeasuredSchool(db, options);
    std::fprintf(stderr, "demo school of %d students over %d school year(s) on %s: %s in %.1f s\n", options.students,
                 options.years, db.engine() == core::Engine::Postgres ? "PostgreSQL" : "SQLite",
                 built ? "built" : "failed", double(timer.elapsed()) / 1000.0);
    return built;
}

// The engine's demo school, or nullptr when it could not be made (asked once: a failure is not retried). One school
// per engine and process: the first caller's options make it.
inline core::Database *demoSchool(core::Engine engine, const demo::DemoOptions &options)
{
    auto [it, fresh] = demoSchools().try_emplace(engine);
    if (fresh)
        it->second = BenchSchool::open(engine, options, buildTimedSchool);
    return it->second ? &it->second->db() : nullptr;
}

// A demo school with its majors' codes in order; ok is false when it could not be made.
struct MajorsSchool
{
    core::Database *db = nullptr;
    QStringList majors;
    int students = 0;
    bool ok = false;
};

// The school's majors' codes in code order; false when they could not be read.
inline bool readMajors(core::Database &db, QStringList &majors)
{
    auto read = db.query(QStringLiteral("SELECT manganh FROM udeNganh ORDER BY manganh"));
    if (!read.ok())
        return false;
    for (const QVariantList &row : read.value().rows())
        majors << row.at(0).toString();
    return true;
}

// The engine's demo school (see demoSchool) with its majors, made from options once per engine and process.
inline MajorsSchool &schoolWithMajors(core::Engine engine, const demo::DemoOptions &options)
{
    static std::map<core::Engine, MajorsSchool> all;
    auto [it, fresh] = all.try_emplace(engine);
    MajorsSchool &s = it->second;
    if (!fresh)
        return s;
    s.students = options.students;
    s.db = demoSchool(engine, options);
    if (!s.db)
        return s;
    s.ok = readMajors(*s.db, s.majors);
    return s;
}

inline void releaseDemoSchools()
{
    demoSchools().clear();
}

} // namespace benchbase
