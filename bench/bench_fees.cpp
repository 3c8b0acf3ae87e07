// Loading the monthly charge sheet of every major in turn for one month of the demo school (20 000 students by
// default, TAMIVO_BENCH_STUDENTS to change), and the annual debt sheet of every major with the twelve months of the
// school year ticked, each against the bare SQL of the same rows plus a plain fill of the same cells (into a grid
// model for the charge sheet, a bare model of texts for the annual sheet). The baselines read each major's rows
// by the range of its codes (the indexes of the list reads serve it), the best plain SQL for the same rows.
// SQLite always, PostgreSQL when the test server's settings are in the environment. The ratios and their goal
// (within 1.5 x the baseline) are printed after the runs.
//
// One major: the annual debt sheet of the major with the most students, on its own (goal: under 1 s). The whole
// school is every major in turn: the window lists a major or a class, never the school's root.
//
// Growth: every major's annual debt sheet and the whole school's receipt statistics of the year on schools of
// 2,000 and 20,000 students, and of 100,000 when TAMIVO_BENCH_LARGE=1 is set (that school alone takes minutes to
// build, so the test script leaves it out); the times and the ratio of each step are printed, and should grow
// about as the school does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDate>
#include <QHash>

#include "bench/baseline.h"
#include "bench/demoschools.h"
#include "bench/plainmodel.h"
#include "core/coderange.h"
#include "core/database.h"
#include "fees/debtyear.h"
#include "fees/hocphithang.h"
#include "fees/receiptstats.h"
#include "grid/sheetmodel.h"
#include "tests/support/testdb.h"
#include "tools/demoschool.h"

namespace {

constexpr int Month = 10;
constexpr int Year = 2024;

using School = benchbase::MajorsSchool;

School &school(core::Engine engine)
{
    return benchbase::schoolWithMajors(engine, Year);
}

void BM_ChargeSheetEveryMajor(benchmark::State &state, core::Engine engine)
{
    School &s = school(engine);
    if (!s.ok) {
        state.SkipWithError("demo school");
        return;
    }
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const QString &major : std::as_const(s.majors)) {
            grid::SheetModel grid;
            fees::HocPhiThang sheet(*s.db, grid);
            fees::HPThangRequest request;
            request.node = major;
            request.nodeName = major;
            request.thang = Month;
            request.nam = Year;
            request.editable = true;
            if (!sheet.InitGrid(Month).ok() || !sheet.LoadHocPhiThang(request).ok()) {
                state.SkipWithError("load");
                return;
            }
            rows += sheet.studentRows();
        }
    }
    state.counters["students"] = double(rows);
}

// The same students and charges by two bare queries per major, filled cell by cell into a plain model with the
// sheet's columns.
void BM_BareSqlPlainFill(benchmark::State &state, core::Engine engine)
{
    School &s = school(engine);
    if (!s.ok) {
        state.SkipWithError("demo school");
        return;
    }
    core::Database &db = *s.db;
    auto items = db.query(QStringLiteral("SELECT ma, ten FROM udeTieuthuc WHERE substr(ma, 1, 2) = 'TO' AND length(ma) > 2"
                                         " ORDER BY stt, ten"));
    if (!items.ok()) {
        state.SkipWithError("items");
        return;
    }
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const QString &major : std::as_const(s.majors)) {
            grid::SheetModel grid;
            QHash<QString, int> column;
            for (const char *key : {"~tt", "mahs", "Hoten", "ngaysinh", "Noitru", "ThueXe"})
                grid.AddColumn(QString::fromLatin1(key), QString::fromLatin1(key));
            for (const QVariantList &item : items.value().rows()) {
                grid.AddColumn(item.at(0).toString(), item.at(1).toString());
                column.insert(item.at(0).toString(), grid.Columns());
            }
            grid.AddColumn(QStringLiteral("sotien"), QStringLiteral("sotien"));
            grid.AddColumn(QStringLiteral("GhiChu"), QStringLiteral("GhiChu"));
            core::Params node {{QStringLiteral(":t"), Month}, {QStringLiteral(":n"), Year}};
            core::bindCodeRange(node, u"node", major);
            auto students = db.query(QStringLiteral("SELECT h.MaHS, h.masv, h.HoTen, h.NgaySinh, h.Noitru, h.ThueXe"
                                                    " FROM udeHosoSV h INNER JOIN udeLop l ON l.malop = substr(h.MaHS, 1, 10)"
                                                    " WHERE (l.ketthuc IS NULL OR l.ketthuc <> 1) AND ")
                                         + core::codeRangeSql(db.dialect(), u"h.MaHS", u"node")
                                         + QStringLiteral(" ORDER BY substr(h.MaHS, 1, 10), h.stt"),
                                     core::codeRangeParams(u"node", major));
            auto charges = db.query(QStringLiteral("SELECT MaHS, Loai, SoTien FROM udeHocPhiThang WHERE ")
                                        + core::codeRangeSql(db.dialect(), u"MaHS", u"node")
                                        + QStringLiteral(" AND Thang = :t AND Nam = :n"),
                                    node);
            if (!students.ok() || !charges.ok()) {
                state.SkipWithError("query");
                return;
            }
            QHash<QString, int> rowOf;
            grid::FillScope scope(grid);
            for (const QVariantList &st : students.value().rows()) {
                const int row = grid.AddRow(-1, st.at(0).toString());
                rowOf.insert(st.at(0).toString(), row);
                grid.setCellText(row, 1, QString::number(row));
                grid.setCellText(row, 2, st.at(1).toString());
                grid.setCellText(row, 3, st.at(2).toString());
                grid.setCellText(row, 4, st.at(3).toDate().toString(QStringLiteral("dd/MM/yyyy")));
                grid.setCellText(row, 5, st.at(4).toInt() ? QStringLiteral("1") : QStringLiteral("0"));
                grid.setCellText(row, 6, st.at(5).toInt() ? QStringLiteral("1") : QStringLiteral("0"));
            }
            for (const QVariantList &c : charges.value().rows()) {
                const int row = rowOf.value(c.at(0).toString());
                const int col = column.value(c.at(1).toString());
                if (row > 0 && col > 0)
                    grid.setCellText(row, col, QString::number(c.at(2).toDouble(), 'f', 0));
            }
            rows += grid.Rows();
        }
    }
    state.counters["students"] = double(rows);
}

// September of the first year to August of the second: boxes 8 to 19.
fees::MonthBoxes schoolYearBoxes()
{
    fees::MonthBoxes boxes {};
    for (int box = 8; box < 20; ++box)
        boxes[box] = true;
    return boxes;
}

// One major's annual debt sheet with the school year's months ticked; its student rows, -1 when it failed.
int loadAnnualDebt(core::Database &db, const QString &major, const fees::MonthBoxes &boxes)
{
    grid::SheetModel grid;
    fees::CongNoNam sheet(db, grid);
    fees::DebtSheetRequest request;
    request.node = major;
    request.nodeName = major;
    auto loaded = sheet.LoadCongNoNam(request, boxes, Year);
    return loaded.ok() && loaded.value() ? grid.Rows() - 1 : -1;
}

void BM_AnnualDebtEveryMajor(benchmark::State &state, core::Engine engine)
{
    School &s = school(engine);
    if (!s.ok) {
        state.SkipWithError("demo school");
        return;
    }
    const fees::MonthBoxes boxes = schoolYearBoxes();
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const QString &major : std::as_const(s.majors)) {
            const int students = loadAnnualDebt(*s.db, major, boxes);
            if (students < 0) {
                state.SkipWithError("load");
                return;
            }
            rows += students;
        }
    }
    state.counters["students"] = double(rows);
}

// The annual debt sheet of the major with the most students.
void BM_AnnualDebtOneMajor(benchmark::State &state, core::Engine engine)
{
    School &s = school(engine);
    if (!s.ok) {
        state.SkipWithError("demo school");
        return;
    }
    auto largest = s.db->query(QStringLiteral("SELECT substr(MaHS, 1, 5) AS major, COUNT(*) AS n FROM udeHosoSV"
                                              " GROUP BY substr(MaHS, 1, 5) ORDER BY n DESC, major"));
    if (!largest.ok() || largest.value().isEmpty()) {
        state.SkipWithError("majors");
        return;
    }
    const QString major = largest.value().text(0, 0);
    const fees::MonthBoxes boxes = schoolYearBoxes();
    int rows = 0;
    for (auto _ : state) {
        rows = loadAnnualDebt(*s.db, major, boxes);
        if (rows < 0) {
            state.SkipWithError("load");
            return;
        }
    }
    state.counters["students"] = double(rows);
}

// The same two grouped reads per major (charges and receipts of the two calendar years, summed per student and
// month, in code order) and the same students with their class names (finished classes left out), one text per
// cell into a plain model: number, class, name, birth date, boarding, the due and paid amount of each of the
// twelve months (empty when the month has no row), the student's due, paid and owed totals, an empty note; then
// the total row of every amount column. Amounts in the general number form ("0" for zero); a month's column is
// its distance from September of the first year.
void BM_AnnualDebtBareSql(benchmark::State &state, core::Engine engine)
{
    School &s = school(engine);
    if (!s.ok) {
        state.SkipWithError("demo school");
        return;
    }
    core::Database &db = *s.db;
    constexpr int months = 12;
    constexpr int firstAmount = 4;   // boarding, then the month pairs and the three totals
    constexpr int amountColumns = 1 + 2 * months + 3;
    constexpr int columns = firstAmount + amountColumns + 1;
    // Whole amounts below 10^15 print as their integer; any other in fifteen significant digits.
    const auto amount = [](double v) {
        const double whole = std::trunc(v);
        return whole == v && std::abs(v) < 1e15 ? QString::number(qint64(v)) : QString::number(v, 'g', 15);
    };
    const QString code = QStringLiteral("MaHS") + db.dialect().collateBinary();
    const QString dueSql = QStringLiteral("SELECT ") + code
        + QStringLiteral(", Thang, Nam, SUM(SoTien) FROM udeHocPhiThang WHERE (+Nam = :y1 OR +Nam = :y2)"
                         " AND Loai <> 'GhiChu' AND ")
        + core::codeRangeSql(db.dialect(), u"MaHS", u"node") + QStringLiteral(" GROUP BY ") + code
        + QStringLiteral(", Nam, Thang");
    const QString paidSql = QStringLiteral("SELECT ") + code
        + QStringLiteral(", dot, nam, SUM(sotien) FROM udeHocPhi WHERE (nam = :y1 OR nam = :y2) AND ")
        + core::codeRangeSql(db.dialect(), u"mahs", u"node") + QStringLiteral(" GROUP BY ") + code
        + QStringLiteral(", dot, nam HAVING SUM(sotien) > 0");
    const QString studentSql = QStringLiteral("SELECT h.MaHS, l.tenlop, h.HoTen, h.NgaySinh, h.Noitru"
                                              " FROM udeHosoSV h INNER JOIN udeLop l ON l.malop = substr(h.MaHS, 1, 10)"
                                              " WHERE (l.ketthuc IS NULL OR l.ketthuc = 0) AND ")
        + core::codeRangeSql(db.dialect(), u"h.MaHS", u"node")
        + QStringLiteral(" ORDER BY substr(h.MaHS, 1, 10), h.stt, h.MaHS");
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const QString &major : std::as_const(s.majors)) {
            core::Params params {{QStringLiteral(":y1"), Year}, {QStringLiteral(":y2"), Year + 1}};
            core::bindCodeRange(params, u"node", major);
            // +Nam: the range of codes picks the index, as in the program.
            auto due = db.query(dueSql, params);
            auto paid = db.query(paidSql, params);
            auto students = db.query(studentSql, core::codeRangeParams(u"node", major));
            if (!due.ok() || !paid.ok() || !students.ok()) {
                state.SkipWithError("query");
                return;
            }
            const auto &st = students.value().rows();
            QHash<QString, int> rowOf;
            rowOf.reserve(st.size());
            for (int i = 0; i < st.size(); ++i)
                rowOf.insert(st.at(i).at(0).toString(), i);
            // Per student: due and paid of each month in turn; NaN where the month has no row.
            std::vector<double> sums(size_t(st.size()) * 2 * months, std::numeric_limits<double>::quiet_NaN());
            const auto place = [&](const core::QueryResult &r, int offset) {
                for (const QVariantList &c : r.rows()) {
                    const auto row = rowOf.constFind(c.at(0).toString());
                    const int month = (c.at(2).toInt() - Year) * 12 + c.at(1).toInt() - 9;
                    if (row != rowOf.constEnd() && month >= 0 && month < months)
                        sums[size_t(*row) * 2 * months + size_t(2 * month + offset)] = c.at(3).toDouble();
                }
            };
            place(due.value(), 0);
            place(paid.value(), 1);
            double totals[amountColumns] = {};
            benchbase::PlainModel model(columns);
            model.beginFill(int(st.size()) + 1);
            for (int i = 0; i < st.size(); ++i) {
                const QVariantList &r = st.at(i);
                model.append(QString::number(i + 1));
                model.append(r.at(1).toString());
                model.append(r.at(2).toString());
                model.append(r.at(3).toDate().toString(QStringLiteral("dd/MM/yyyy")));
                const bool boards = r.at(4).toInt() != 0;
                model.append(boards ? QStringLiteral("1") : QStringLiteral("0"));
                totals[0] += boards ? 1 : 0;
                double year[2] = {0, 0};   // due, paid
                const double *sum = &sums[size_t(i) * 2 * months];
                for (int m = 0; m < 2 * months; ++m) {
                    if (std::isnan(sum[m])) {
                        model.append(QString());
                        continue;
                    }
                    model.append(amount(sum[m]));
                    year[m % 2] += sum[m];
                    totals[1 + m] += sum[m];
                }
                model.append(amount(year[0]));
                model.append(amount(year[1]));
                model.append(amount(year[0] - year[1]));
                totals[amountColumns - 3] += year[0];
                totals[amountColumns - 2] += year[1];
                totals[amountColumns - 1] += year[0] - year[1];
                model.append(QString());
            }
            for (int c = 0; c < firstAmount; ++c)
                model.append(c == 2 ? QStringLiteral("Tổng cộng") : QString());
            for (double total : totals)
                model.append(amount(total));
            model.append(QString());
            model.endFill();
            rows += model.rowCount() - 1;
        }
    }
    state.counters["students"] = double(rows);
}

// The growth steps: students of each school.
std::vector<int> growthSteps()
{
    std::vector<int> steps {2000, 20000};
    if (qEnvironmentVariableIntValue("TAMIVO_BENCH_LARGE") == 1)
        steps.push_back(100000);
    return steps;
}

// A school of the given size and its majors, built once per engine and size (the 20,000-student one is the
// benchmarks' own school when that is its size).
struct SizedSchool
{
    std::unique_ptr<testing_support::TestDatabase> owned;
    core::Database *db = nullptr;
    QStringList majors;
};

// The schools of the growth steps; main() closes them while the application still stands.
std::map<std::pair<core::Engine, int>, SizedSchool> &sizedSchools()
{
    static std::map<std::pair<core::Engine, int>, SizedSchool> all;
    return all;
}

SizedSchool *schoolOfSize(core::Engine engine, int students)
{
    auto [it, fresh] = sizedSchools().try_emplace({engine, students});
    SizedSchool &s = it->second;
    if (!fresh)
        return s.db ? &s : nullptr;
    School &main = school(engine);
    if (main.ok && main.students == students) {
        s.db = main.db;
        s.majors = main.majors;
        return &s;
    }
    s.owned = std::make_unique<testing_support::TestDatabase>(engine);
    demo::DemoOptions options;
    options.students = students;
    options.firstYear = Year;
    if (!s.owned->ok() || !benchbase::buildMeasuredSchool(s.owned->db(), options))
        return nullptr;
    auto majors = s.owned->db().query(QStringLiteral("SELECT manganh FROM udeNganh ORDER BY manganh"));
    if (!majors.ok())
        return nullptr;
    for (const QVariantList &row : majors.value().rows())
        s.majors << row.at(0).toString();
    s.db = &s.owned->db();
    return &s;
}

void BM_AnnualDebtGrowth(benchmark::State &state, core::Engine engine, int students)
{
    SizedSchool *s = schoolOfSize(engine, students);
    if (!s) {
        state.SkipWithError("demo school");
        return;
    }
    const fees::MonthBoxes boxes = schoolYearBoxes();
    for (auto _ : state) {
        for (const QString &major : std::as_const(s->majors)) {
            if (loadAnnualDebt(*s->db, major, boxes) < 0) {
                state.SkipWithError("load");
                return;
            }
        }
    }
}

// The receipt statistics of the whole school (the root node) for the school year's first calendar year.
void BM_ReceiptStatsGrowth(benchmark::State &state, core::Engine engine, int students)
{
    SizedSchool *s = schoolOfSize(engine, students);
    if (!s) {
        state.SkipWithError("demo school");
        return;
    }
    fees::ReceiptStatsFilter filter;
    filter.year = Year;
    for (auto _ : state) {
        grid::SheetModel grid;
        if (!fees::LoadPhieu(*s->db, grid, filter, nullptr).ok()) {
            state.SkipWithError("load");
            return;
        }
    }
}

void registerGrowth(core::Engine engine)
{
    const std::string name = testing_support::engineName(engine);
    for (int students : growthSteps()) {
        benchmark::RegisterBenchmark(("BM_AnnualDebtGrowth/" + name + "/" + std::to_string(students)).c_str(),
                                     BM_AnnualDebtGrowth, engine, students)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_ReceiptStatsGrowth/" + name + "/" + std::to_string(students)).c_str(),
                                     BM_ReceiptStatsGrowth, engine, students)
            ->Unit(benchmark::kMillisecond);
    }
}

// "growth <benchmark>: 2000 12.3 ms, 20000 130.1 ms (x10.58 for x10.0 students), ..."
void printGrowth(const benchbase::BaselineReporter &reporter)
{
    for (core::Engine engine : testing_support::testEngines()) {
        const std::string name = testing_support::engineName(engine);
        for (const char *bench : {"BM_AnnualDebtGrowth", "BM_ReceiptStatsGrowth"}) {
            std::string line;
            double previous = -1;
            int previousStudents = 0;
            for (int students : growthSteps()) {
                const std::string key = std::string(bench) + "/" + name + "/" + std::to_string(students);
                const double ms = reporter.milliseconds(key);
                if (ms < 0)
                    continue;
                char step[160];
                if (previous > 0)
                    std::snprintf(step, sizeof step, ", %d %.1f ms (x%.2f for x%.1f students)", students, ms,
                                  ms / previous, double(students) / previousStudents);
                else
                    std::snprintf(step, sizeof step, "%d %.1f ms", students, ms);
                line += step;
                previous = ms;
                previousStudents = students;
            }
            if (!line.empty())
                std::printf("growth %s/%s: %s\n", bench, name.c_str(), line.c_str());
        }
    }
    for (core::Engine engine : testing_support::testEngines()) {
        const std::string name = testing_support::engineName(engine);
        const double one = reporter.milliseconds("BM_AnnualDebtOneMajor/" + name);
        if (one >= 0)
            std::printf("BM_AnnualDebtOneMajor/%s %.3f ms, goal under 1000 ms, met %s\n", name.c_str(), one,
                        one < 1000 ? "yes" : "no");
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark("BM_ChargeSheetEveryMajor/Sqlite", BM_ChargeSheetEveryMajor, core::Engine::Sqlite)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BareSqlPlainFill/Sqlite", BM_BareSqlPlainFill, core::Engine::Sqlite)
        ->Unit(benchmark::kMillisecond);
    if (testing_support::postgresAvailable()) {
        benchmark::RegisterBenchmark("BM_ChargeSheetEveryMajor/Postgres", BM_ChargeSheetEveryMajor, core::Engine::Postgres)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_BareSqlPlainFill/Postgres", BM_BareSqlPlainFill, core::Engine::Postgres)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_AnnualDebtEveryMajor/Sqlite", BM_AnnualDebtEveryMajor, core::Engine::Sqlite)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_AnnualDebtBareSql/Sqlite", BM_AnnualDebtBareSql, core::Engine::Sqlite)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_AnnualDebtOneMajor/Sqlite", BM_AnnualDebtOneMajor, core::Engine::Sqlite)
        ->Unit(benchmark::kMillisecond);
    if (testing_support::postgresAvailable()) {
        benchmark::RegisterBenchmark("BM_AnnualDebtOneMajor/Postgres", BM_AnnualDebtOneMajor, core::Engine::Postgres)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_AnnualDebtEveryMajor/Postgres", BM_AnnualDebtEveryMajor, core::Engine::Postgres)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_AnnualDebtBareSql/Postgres", BM_AnnualDebtBareSql, core::Engine::Postgres)
            ->Unit(benchmark::kMillisecond);
    }
    for (core::Engine engine : testing_support::testEngines())
        registerGrowth(engine);
    const int status =
        benchbase::runWithBaselines(argc, argv,
                                    {{"BM_ChargeSheetEveryMajor/Sqlite", "BM_BareSqlPlainFill/Sqlite", 1.5},
                                     {"BM_ChargeSheetEveryMajor/Postgres", "BM_BareSqlPlainFill/Postgres", 1.5},
                                     {"BM_AnnualDebtEveryMajor/Sqlite", "BM_AnnualDebtBareSql/Sqlite", 1.5},
                                     {"BM_AnnualDebtEveryMajor/Postgres", "BM_AnnualDebtBareSql/Postgres", 1.5}},
                                    printGrowth);
    sizedSchools().clear();
    benchbase::releaseDemoSchools();
    return status;
}
