// LoadClip of a basket of 1,000 students (one read of their rows, class names, the grid filled) against the
// engine's limit for those rows (bench/enginerows.h), on the demo school; SQLite, and PostgreSQL when its test
// server is set.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDate>

#include "bench/baseline.h"
#include "bench/demoschools.h"
#include "bench/enginerows.h"
#include "core/database.h"
#include "core/hugepages.h"
#include "core/messages.h"
#include "grid/sheetmodel.h"
#include "grid/ui/sheet.h"
#include "shell/basket.h"
#include "shell/ui/basketpane.h"
#include "tests/support/testdb.h"
#include "tools/demoschool.h"

namespace {

constexpr int kBasket = 1000;

struct Fixture
{
    core::Database *db = nullptr;
    QStringList codes;
    bool ok = false;
};

// The engine's demo school and the basket's codes (a thousand students in the order of their names), made once.
Fixture &fixture(core::Engine engine)
{
    static std::map<core::Engine, Fixture> all;
    Fixture &f = all[engine];
    if (f.db)
        return f;
    f.db = benchbase::demoSchool(engine, {2000, 7, 2024});
    if (!f.db)
        return f;
    auto codes = f.db->query(QStringLiteral("SELECT MaHS FROM udeHosoSV ORDER BY tenViet, MaHS"));
    if (!codes.ok() || codes.value().size() < kBasket)
        return f;
    for (int r = 0; r < kBasket; ++r)
        f.codes << codes.value().text(r, QStringLiteral("MaHS"));
    f.ok = true;
    return f;
}

void BM_LoadClip(benchmark::State &state, core::Engine engine)
{
    Fixture &f = fixture(engine);
    if (!f.ok) {
        state.SkipWithError("no demo school");
        return;
    }
    core::MessageRecorder quiet;
    shell::Baskets baskets;
    for (const QString &code : f.codes)
        baskets.students.add(code);
    shell::BasketPane pane(*f.db, baskets);
    for (auto _ : state) {
        pane.LoadClip();
        benchmark::DoNotOptimize(pane.grid().Rows());
    }
    if (pane.grid().Rows() != kBasket)
        state.SkipWithError("basket grid incomplete");
}

// The same rows at the engine's limit (bench/enginerows.h): the basket's students by their codes bound as a list,
// as the program reads them, with their classes' names joined in the same statement; every value kept as the
// engine gives it, no text made.
void BM_BasketEngineLimit(benchmark::State &state, core::Engine engine)
{
    Fixture &f = fixture(engine);
    if (!f.ok) {
        state.SkipWithError("no demo school");
        return;
    }
    std::vector<QVariant> codes;
    std::string marks;
    for (const QString &code : std::as_const(f.codes)) {
        codes.emplace_back(code);
        marks += marks.empty() ? "?" : ",?";
    }
    const std::string sql = "SELECT s.mahs, s.HoTen, s.ngaySinh, s.masv, s.sohs, s.luu, l.tenlop FROM udeHosoSV s"
                            " LEFT JOIN udeLop l ON l.malop = substr(s.mahs, 1, 10) WHERE s.mahs IN ("
        + marks + ")";
    benchbase::EngineRows kept;
    for (auto _ : state) {
        if (!benchbase::engineRead(*f.db, sql, codes, kept)) {
            state.SkipWithError("engine read");
            return;
        }
        benchmark::DoNotOptimize(kept.rows());
    }
    if (kept.rows() != kBasket)
        state.SkipWithError("basket incomplete");
}

} // namespace

int main(int argc, char **argv)
{
    core::startWithHugePageHeap(argv);   // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<benchbase::Pair> pairs;
    for (core::Engine engine : testing_support::testEngines()) {
        const std::string suffix = "/" + testing_support::engineName(engine);
        benchmark::RegisterBenchmark(("BM_LoadClip" + suffix).c_str(), benchbase::withMemory(BM_LoadClip), engine)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_BasketEngineLimit" + suffix).c_str(), benchbase::withMemory(BM_BasketEngineLimit),
                                     engine)
            ->Unit(benchmark::kMillisecond);
        pairs.emplace_back("BM_LoadClip" + suffix, "BM_BasketEngineLimit" + suffix);
    }
    const int rc = benchbase::runWithBaselines(argc, argv, pairs);
    benchbase::releaseDemoSchools();
    return rc;
}
