// Student cards of 2,000 students to PDF against the same pages with empty cards plus the bare query of those
// rows, on the demo school (SQLite); the discount list of a major of about 1,000 students (about one in eight with a
// discount in the term) against one statement of the same cells at the engine's limit (bench/enginerows.h), on
// SQLite and, when its test server is set, PostgreSQL.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>

#include "bench/baseline.h"
#include "bench/demoschools.h"
#include "bench/enginerows.h"
#include "core/coderange.h"
#include "core/database.h"
#include "core/hugepages.h"
#include "core/messages.h"
#include "grid/sheetmodel.h"
#include "records/cards.h"
#include "records/ui/TheSVNew.h"
#include "records/ui/discountlistview.h"
#include "records/uutien.h"
#include "reportlib/engine/report.h"
#include "tests/support/testdb.h"

namespace {

constexpr int kCards = 2000;

struct Fixture
{
    core::Database *db = nullptr;
    QStringList codes;
    QString major;
    int majorStudents = 0;
    bool ok = false;
};

// The engine's demo school, its first cards' codes and the major nearest a thousand students, made once.
Fixture &fixture(core::Engine engine = core::Engine::Sqlite)
{
    static std::map<core::Engine, Fixture> all;
    Fixture &f = all[engine];
    if (f.db)
        return f;
    f.db = benchbase::demoSchool(engine, {12000, 7, 2024});
    if (!f.db)
        return f;
    auto codes = f.db->query(QStringLiteral("SELECT MaHS FROM udeHosoSV ORDER BY MaHS"));
    if (!codes.ok() || codes.value().size() < kCards)
        return f;
    for (int r = 0; r < kCards; ++r)
        f.codes << codes.value().text(r, QStringLiteral("MaHS"));
    // The major whose student count is nearest to 1,000.
    auto majors = f.db->query(QStringLiteral("SELECT substr(MaHS, 1, 5) AS m, COUNT(*) AS n FROM udeHosoSV "
                                             "GROUP BY substr(MaHS, 1, 5) ORDER BY abs(COUNT(*) - 1000) LIMIT 1"));
    if (!majors.ok() || majors.value().isEmpty())
        return f;
    f.major = majors.value().text(0, QStringLiteral("m"));
    f.majorStudents = majors.value().value(0, QStringLiteral("n")).toInt();
    f.ok = true;
    return f;
}

void BM_CardsToPdf(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ok) {
        state.SkipWithError("no demo school");
        return;
    }
    core::MessageRecorder quiet;
    QTemporaryDir dir;
    const QString list = f.codes.join(QLatin1Char(','));
    for (auto _ : state) {
        auto report = records::buildCardReport(*f.db, list, QStringLiteral("Hà Nội, ngày 05 tháng 09 năm 2025"));
        if (!report.ok() || !report.value()->writePdf(dir.filePath(QStringLiteral("cards.pdf"))).ok()) {
            state.SkipWithError("cards failed");
            return;
        }
    }
    state.counters["cards"] = kCards;
}

// The bare query of the same rows, and the same pages with empty cards.
void BM_EmptyCardsAndBareQuery(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ok) {
        state.SkipWithError("no demo school");
        return;
    }
    QTemporaryDir dir;
    for (auto _ : state) {
        int read = 0;
        for (qsizetype start = 0; start < f.codes.size(); start += 500) {
            QStringList marks;
            core::Params params;
            const QStringList part = f.codes.mid(start, 500);
            for (int i = 0; i < part.size(); ++i) {
                marks << QStringLiteral(":c%1").arg(i);
                params.insert(marks.last(), part.at(i));
            }
            auto rows = f.db->query(QStringLiteral("SELECT s.mahs, s.masv, s.Hoten, s.ngaySinh, l.tenLop FROM udeHosoSV s "
                                                   "LEFT JOIN udeLop l ON substr(s.mahs, 1, 10) = l.malop WHERE s.mahs IN (")
                                        + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                                    params);
            read += rows.ok() ? rows.value().size() : 0;
        }
        QList<records::cards::CardData> empty(kCards);
        auto report = records::TheSVNew(empty, {});
        if (!report->writePdf(dir.filePath(QStringLiteral("empty.pdf"))).ok()) {
            state.SkipWithError("pdf failed");
            return;
        }
        benchmark::DoNotOptimize(read);
    }
}

void BM_DiscountListOfAMajor(benchmark::State &state, core::Engine engine)
{
    Fixture &f = fixture(engine);
    if (!f.ok) {
        state.SkipWithError("no demo school");
        return;
    }
    core::MessageRecorder quiet;
    grid::SheetModel grid;
    records::uutien::TermStamps stamps;
    for (auto _ : state) {
        auto groups = records::uutien::loadGroups(*f.db);
        records::uutien::DiscountListView view(grid);
        view.SetupGrid(groups.valueOr({}));
        records::uutien::LoadArgs args;
        args.unitCode = f.major;
        args.term = 1;
        stamps.clear();
        auto loaded = records::uutien::LoadHoSo(*f.db, args, &stamps);
        if (!loaded.ok()) {
            state.SkipWithError("load failed");
            return;
        }
        view.show(loaded.value());
        benchmark::DoNotOptimize(grid.Rows());
    }
    state.counters["students"] = f.majorStudents;
    state.counters["discounted"] = double(stamps.size());
}

// The limit of the discount list at the engine's limit (bench/enginerows.h): the groups, then the unit's students
// with every cell the window shows in one statement, each table reached by its index (SQLite's EXPLAIN QUERY PLAN:
// SEARCH s USING INDEX udeHosoSV_MaHS (MaHS>? AND MaHS<?), the class, place, group, term's discount row and the two
// levels each SEARCH by their keys). Left to itself SQLite walks the whole class-code index to spare the sort,
// hence INDEXED BY there. The amount is the class's level of the group, else the major's. Every value kept as the
// engine gives it, no text made.
void BM_DiscountEngineLimit(benchmark::State &state, core::Engine engine)
{
    Fixture &f = fixture(engine);
    if (!f.ok) {
        state.SkipWithError("no demo school");
        return;
    }
    const core::CodeRange range = core::codeRange(f.major);
    const std::string binary = f.db->dialect().collateBinary().toStdString();
    const std::string sql =
        "SELECT s.MaHS, s.HoTen, s.ngaySinh, l.tenlop, p.tendp, g.ten, m.Doituong, m.Ghichu,"
        " COALESCE(NULLIF(lc.sotien, 0), lm.sotien, 0)"
        " FROM udeHosoSV s" + std::string(engine == core::Engine::Sqlite ? " INDEXED BY udeHosoSV_MaHS" : "")
        + " LEFT JOIN udeLop l ON l.malop = substr(s.MaHS, 1, 10)"
          " LEFT JOIN udeDiaPhuong p ON p.madp = s.NoiSinh"
          " LEFT JOIN udeTieuthuc g ON g.ma = s.Doituong"
          " LEFT JOIN udemiengiam m ON m.mahs = s.MaHS AND m.HocKy = ?"
          " LEFT JOIN udeMucHP lc ON lc.manganh = substr(s.MaHS, 1, 10)"
          "  AND lc.nam = 2000 + CAST(substr(s.MaHS, 6, 2) AS INTEGER) AND lc.mahocky = ?"
          "  AND lc.loai = m.Doituong AND lc.mahedt = CAST(substr(s.MaHS, 10, 1) AS INTEGER)"
          " LEFT JOIN udeMucHP lm ON lm.manganh = substr(s.MaHS, 1, 5)"
          "  AND lm.nam = 2000 + CAST(substr(s.MaHS, 6, 2) AS INTEGER) AND lm.mahocky = ?"
          "  AND lm.loai = m.Doituong AND lm.mahedt = CAST(substr(s.MaHS, 10, 1) AS INTEGER)"
          " WHERE s.MaHS" + binary + " >= ? AND s.MaHS" + binary + " < ?"
          " ORDER BY substr(s.MaHS, 1, 10), s.stt";
    const std::vector<QVariant> values {1, 1, 1, range.lo, range.hi};
    benchbase::EngineRows groups, students;
    int rows = 0;
    for (auto _ : state) {
        if (!benchbase::engineRead(*f.db, "SELECT ma FROM udeTieuthuc WHERE ma >= 'DO' AND ma < 'DP' AND length(ma) > 2",
                                   {}, groups)
            || !benchbase::engineRead(*f.db, sql, values, students)) {
            state.SkipWithError("engine read");
            return;
        }
        rows = students.rows();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["students"] = rows;
}

BENCHMARK(BM_CardsToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_EmptyCardsAndBareQuery)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    core::startWithHugePageHeap(argv);   // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<benchbase::Pair> pairs {{"BM_CardsToPdf", "BM_EmptyCardsAndBareQuery"}};
    for (core::Engine engine : testing_support::testEngines()) {
        const std::string suffix = "/" + testing_support::engineName(engine);
        benchmark::RegisterBenchmark(("BM_DiscountListOfAMajor" + suffix).c_str(),
                                     benchbase::withMemory(BM_DiscountListOfAMajor), engine)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_DiscountEngineLimit" + suffix).c_str(),
                                     benchbase::withMemory(BM_DiscountEngineLimit), engine)
            ->Unit(benchmark::kMillisecond);
        pairs.emplace_back("BM_DiscountListOfAMajor" + suffix, "BM_DiscountEngineLimit" + suffix, 1.5);
    }
    const int rc = benchbase::runWithBaselines(argc, argv, pairs);
    benchbase::releaseDemoSchools();
    return rc;
}
