#pragma once

#include <map>
#include <memory>

#include <QDate>
#include <QStringList>
#include <QtGlobal>

#include "core/database.h"
#include "tests/support/testdb.h"
#include "tools/demoschool.h"

// The demo school of a benchmark, generated once per engine and process. releaseDemoSchools() closes the
// databases while the application still stands.
namespace benchbase {

inline std::map<core::Engine, std::unique_ptr<testing_support::TestDatabase>> &demoSchools()
{
    static std::map<core::Engine, std::unique_ptr<testing_support::TestDatabase>> all;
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

// The engine's demo school, or nullptr when it could not be made (asked once: a failure is not retried).
inline core::Database *demoSchool(core::Engine engine, const demo::DemoOptions &options)
{
    auto [it, fresh] = demoSchools().try_emplace(engine);
    if (fresh) {
        auto t = std::make_unique<testing_support::TestDatabase>(engine);
        if (t->ok() && buildMeasuredSchool(t->db(), options))
            it->second = std::move(t);
    }
    return it->second ? &it->second->db() : nullptr;
}

// The demo school of the size TAMIVO_BENCH_STUDENTS gives (20 000 by default) from firstYear, with its majors'
// codes in order; ok is false when it could not be made.
struct MajorsSchool
{
    core::Database *db = nullptr;
    QStringList majors;
    int students = 0;
    bool ok = false;
};

inline MajorsSchool &schoolWithMajors(core::Engine engine, int firstYear)
{
    static std::map<core::Engine, MajorsSchool> all;
    auto [it, fresh] = all.try_emplace(engine);
    MajorsSchool &s = it->second;
    if (!fresh)
        return s;
    demo::DemoOptions options;
    options.students = qEnvironmentVariableIntValue("TAMIVO_BENCH_STUDENTS");
    if (options.students <= 0)
        options.students = 20000;
    options.firstYear = firstYear;
    // The whole school year's receipts, whatever day the program's clock stands at.
    options.until = QDate(firstYear + 1, 8, 31);
    s.students = options.students;
    s.db = demoSchool(engine, options);
    if (!s.db)
        return s;
    auto majors = s.db->query(QStringLiteral("SELECT manganh FROM udeNganh ORDER BY manganh"));
    if (!majors.ok())
        return s;
    for (const QVariantList &row : majors.value().rows())
        s.majors << row.at(0).toString();
    s.ok = true;
    return s;
}

inline void releaseDemoSchools()
{
    demoSchools().clear();
}

} // namespace benchbase
