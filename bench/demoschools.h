#pragma once

#include <map>
#include <memory>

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

// The engine's demo school, or nullptr when it could not be made (asked once: a failure is not retried).
inline core::Database *demoSchool(core::Engine engine, const demo::DemoOptions &options)
{
    auto [it, fresh] = demoSchools().try_emplace(engine);
    if (fresh) {
        auto t = std::make_unique<testing_support::TestDatabase>(engine);
        if (t->ok() && demo::buildDemoSchool(t->db(), options).ok())
            it->second = std::move(t);
    }
    return it->second ? &it->second->db() : nullptr;
}

inline void releaseDemoSchools()
{
    demoSchools().clear();
}

} // namespace benchbase
