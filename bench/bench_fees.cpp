// Loading the monthly charge sheet of every major in turn for the month of the demo school's heaviest day
// (bench/heaviestday.h: 31 August of its second school year; 20 000 students by default, TAMIVO_BENCH_STUDENTS to
// change), and the annual debt sheet of every major with the twelve months of that school year ticked (the functions their windows call, which build the columns and the total row), each against
// the engine's limit for the same rows (bench/enginerows.h: the same statements through the engine's own
// interface, every value kept as it comes, no text made). The baselines read each major's rows by the range of its codes (the indexes of the list reads serve it) and the
// class names from the classes of that range. SQLite always, PostgreSQL when the test server's settings are in the
// environment. The goals: within 1.5 x the baseline; every major's annual debt sheets together under a second.
//
// One major: the annual debt sheet of the major with the most students, on its own (goal: under 1 s). The whole
// school is every major in turn: the window lists a major or a class, never the school's root.
//
// Growth: every major's annual debt sheet beside the best plain SQL for the same rows (plain Qt SQL,
// bench/plainsql.h) plus a plain fill of the same cells into a bare model of texts, on schools of 2,000, 20,000 and (TAMIVO_BENCH_LARGE=1)
// 100,000 students on their heaviest day (bench/growth.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QSqlQuery>

#include "bench/baseline.h"
#include "bench/demoschools.h"
#include "bench/enginerows.h"
#include "bench/growth.h"
#include "bench/heaviestday.h"
#include "bench/nodestudents.h"
#include "bench/plainmodel.h"
#include "bench/plainsql.h"
#include "core/coderange.h"
#include "core/database.h"
#include "core/hugepages.h"
#include "fees/debtyear.h"
#include "fees/ui/annualdebtview.h"
#include "fees/hocphithang.h"
#include "fees/ui/chargesheetview.h"
#include "grid/sheetmodel.h"
#include "tests/support/testdb.h"
#include "tools/demoschool.h"

namespace {

// The month of the heaviest day for the charge sheet; its school year for the annual debt.
const int Month = benchbase::heaviestDay().month();
const int MonthYear = benchbase::heaviestDay().year();
constexpr int Year = benchbase::kHeaviestSchoolYear;

using School = benchbase::MajorsSchool;

School &school(core::Engine engine)
{
    return benchbase::heaviestSchool(engine);
}

void BM_ChargeSheetEveryMajor(benchmark::State &state, core::Engine engine)
{
    School &s = school(engine);
    if (!s.ok) {
        state.SkipWithError("demo school");
        return;
    }
    qint64 rows = 0;
    qint64 cells = 0;
    for (auto _ : state) {
        rows = 0;
        cells = 0;
        // The items once, as the window reads them when it opens and as the baseline does.
        auto items = fees::loadChargeItems(*s.db);
        if (!items.ok()) {
            state.SkipWithError("items");
            return;
        }
        for (const QString &major : std::as_const(s.majors)) {
            grid::SheetModel grid;
            fees::ChargeSheetView view(grid);
            fees::ChargeSheet sheet;
            fees::HPThangRequest request;
            request.node = major;
            request.nodeName = major;
            request.thang = Month;
            request.nam = MonthYear;
            request.editable = true;
            sheet.items = items.value();
            view.layColumns(sheet.items, Month);
            if (!fees::loadChargeSheet(*s.db, request, sheet).ok()) {
                state.SkipWithError("load");
                return;
            }
            view.layRows(sheet, request);
            rows += view.studentRows();
            for (const fees::ChargeRow &row : sheet.rows)
                cells += std::count_if(row.cells.begin(), row.cells.end(), [](const fees::ChargeCell &c) { return c.shown; });
        }
    }
    state.counters["students"] = double(rows);
    state.counters["charges"] = double(cells);
}

// The read of a node's open classes (KetThuc 0 or empty) by the range of the node's codes.
QString openClassesSql(const core::Dialect &dialect)
{
    return QStringLiteral("SELECT malop, tenlop FROM udeLop WHERE (ketthuc IS NULL OR ketthuc = 0) AND ")
        + core::codeRangeSql(dialect, u"malop", u"node");
}

// A node's open classes by their codes, through q prepared with openClassesSql.
QHash<QString, QString> openClasses(QSqlQuery &q, const QString &node)
{
    QHash<QString, QString> names;
    if (benchbase::plainExec(q, core::codeRangeParams(u"node", node)))
        while (q.next())
            names.insert(q.value(0).toString(), q.value(1).toString());
    return names;
}

// The same with a statement of its own.
QHash<QString, QString> openClasses(core::Database &db, const QString &node)
{
    QSqlQuery q = benchbase::plainQuery(db);
    if (!q.prepare(openClassesSql(db.dialect())))
        return {};
    return openClasses(q, node);
}

using benchbase::Student;
using benchbase::studentsOf;

// Whole amounts below 10^15 print as their integer; any other in fifteen significant digits.
QString amountText(double v)
{
    const double whole = std::trunc(v);
    return whole == v && std::abs(v) < 1e15 ? QString::number(qint64(v)) : QString::number(v, 'g', 15);
}

// Per major, at the engine's limit (bench/enginerows.h): the open classes, the students and the month's charges and
// notes, each by the range of the major's codes; the fee items once. Every row read is one the sheet shows; every
// value kept as the engine gives it, no text made.
void BM_ChargeSheetEngineLimit(benchmark::State &state, core::Engine engine)
{
    School &s = school(engine);
    if (!s.ok) {
        state.SkipWithError("demo school");
        return;
    }
    core::Database &db = *s.db;
    const QString itemsSql = QStringLiteral("SELECT ma FROM udeTieuthuc WHERE ma >= 'TO' AND ma < 'TP'"
                                            " AND length(ma) > 2 ORDER BY stt, ten")
        + db.dialect().collateVi();
    const QString chargesSql = QStringLiteral("SELECT MaHS, Loai, SoTien, GhiChu FROM udeHocPhiThang WHERE ")
        + core::codeRangeSql(db.dialect(), u"MaHS", u"node") + QStringLiteral(" AND Nam = :n AND Thang = :t");
    const QString reads[] = {openClassesSql(db.dialect()), benchbase::studentsSql(db.dialect()), chargesSql};
    benchbase::EngineRows items;
    std::vector<benchbase::EngineRows> kept(std::size(reads));
    qint64 rows = 0;
    qint64 charges = 0;
    for (auto _ : state) {
        rows = 0;
        charges = 0;
        if (!benchbase::engineReadNamed(db, itemsSql, {}, items)) {
            state.SkipWithError("items");
            return;
        }
        for (const QString &major : std::as_const(s.majors)) {
            const core::Params params =
                core::withCodeRange({{QStringLiteral(":t"), Month}, {QStringLiteral(":n"), MonthYear}}, u"node", major);
            for (size_t i = 0; i < kept.size(); ++i) {
                if (!benchbase::engineReadNamed(db, reads[i], params, kept[i])) {
                    state.SkipWithError("engine read");
                    return;
                }
            }
            rows += kept[1].rows();
            charges += kept[2].rows();
        }
        benchmark::DoNotOptimize(kept.data());
    }
    state.counters["students"] = double(rows);
    state.counters["charges"] = double(charges);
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
    fees::DebtSheetRequest request;
    request.node = major;
    request.nodeName = major;
    auto loaded = fees::loadAnnualDebt(db, request, boxes, Year);
    if (!loaded.ok() || !loaded.value())
        return -1;
    fees::AnnualDebtView(grid).show(*loaded.value());
    return grid.Rows() - 1;
}

// Every major's annual debt sheet in turn.
void annualDebtEveryMajor(benchmark::State &state, School &s)
{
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

// Per major, by the range of its codes: the charges and the receipts of the school year's months (September to
// December of its first calendar year, January to August of its second), each summed per student and month in one
// grouped read, the open classes and the students; one text per cell into a plain model: number, class, name,
// birth date, boarding, the due and paid amount of each of the twelve months (empty when the month has no row),
// the student's due, paid and owed totals, an empty note; then the total row of every amount column. Amounts in
// the general number form ("0" for zero); a month's column is its distance from September of the first year.
// On SQLite each read hands back one sum per student and month of the major, grouped in the order of the code index
// that serves it (no sort of its own): the limit of the engine. SQLite keeps no statistics of the school (its query
// plan takes the years' index and reads the whole school's year for each major), so there the years are kept off
// the index by a unary plus and the range of codes picks it. PostgreSQL hands back one row per student, a filtered
// sum per month (twelve times fewer rows to send), aggregated serially in memory; its charges are read by the months
// listed one by one, through the index led by the year and month, which then holds only the major's rows of the
// school year's months (the code index holds the other months of its students' years as well). It reads as the
// program does there: without parallel workers and with 32 MB to sum in (a major's school year at 100,000 students
// sorted on disk in the server's default 4 MB).
void annualDebtBare(benchmark::State &state, School &s)
{
    core::Database &db = *s.db;
    const benchbase::ServerSettingsOnPostgres serial(db, QStringLiteral("32MB"));
    constexpr int months = 12;
    constexpr int firstAmount = 4;   // boarding, then the month pairs and the three totals
    constexpr int amountColumns = 1 + 2 * months + 3;
    constexpr int columns = firstAmount + amountColumns + 1;
    const QString code = QStringLiteral("MaHS") + db.dialect().collateBinary();
    const bool sqlite = db.engine() == core::Engine::Sqlite;
    const QString plus = sqlite ? QStringLiteral("+") : QString();
    // SQLite: one sum per student and month, in the code index's order. PostgreSQL: one row per student, a filtered
    // sum per month, the months listed one by one for the index led by the year and month.
    const auto monthSums = [&](const QString &year, const QString &month, const QString &amount) {
        QStringList sums;
        for (int m = 0; m < months; ++m)
            sums << QStringLiteral("SUM(%1) FILTER (WHERE %2 = %3 AND %4 = %5)")
                        .arg(amount, year, QString::number(Year + (m + 8) / 12), month, QString::number((m + 8) % 12 + 1));
        return sums.join(QStringLiteral(", "));
    };
    const QString dueSql = sqlite
        ? QString(QStringLiteral("SELECT ") + code + QStringLiteral(", Thang, Nam, SUM(SoTien) FROM udeHocPhiThang WHERE ((")
            + plus + QStringLiteral("Nam = :y1 AND Thang >= 9) OR (") + plus
            + QStringLiteral("Nam = :y2 AND Thang < 9)) AND Loai <> 'GhiChu' AND ")
            + core::codeRangeSql(db.dialect(), u"MaHS", u"node") + QStringLiteral(" GROUP BY ") + code
            + QStringLiteral(", Thang, Nam"))
        : QStringLiteral("SELECT ") + code + QStringLiteral(", ") + monthSums(QStringLiteral("Nam"), QStringLiteral("Thang"), QStringLiteral("SoTien"))
            + QStringLiteral(" FROM udeHocPhiThang WHERE ((Nam = :y1 AND Thang IN (9, 10, 11, 12))"
                             " OR (Nam = :y2 AND Thang IN (1, 2, 3, 4, 5, 6, 7, 8))) AND Loai <> 'GhiChu' AND ")
            + core::codeRangeSql(db.dialect(), u"MaHS", u"node") + QStringLiteral(" GROUP BY ") + code;
    const QString paidWhere = QStringLiteral(" FROM udeHocPhi WHERE ((nam = :y1 AND dot >= 9) OR (nam = :y2 AND dot < 9))"
                                             " AND ")
        + core::codeRangeSql(db.dialect(), u"mahs", u"node") + QStringLiteral(" GROUP BY ") + code;
    const QString paidSql = sqlite
        ? QString(QStringLiteral("SELECT ") + code + QStringLiteral(", dot, nam, SUM(sotien)") + paidWhere
                  + QStringLiteral(", nam, dot HAVING SUM(sotien) > 0"))
        : QStringLiteral("SELECT ") + code + QStringLiteral(", ") + monthSums(QStringLiteral("nam"), QStringLiteral("dot"), QStringLiteral("sotien")) + paidWhere;
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const QString &major : std::as_const(s.majors)) {
            core::Params params {{QStringLiteral(":y1"), Year}, {QStringLiteral(":y2"), Year + 1}};
            core::bindCodeRange(params, u"node", major);
            const QHash<QString, QString> classes = openClasses(db, major);
            const std::vector<Student> st = studentsOf(db, major, &classes);
            if (st.empty()) {
                state.SkipWithError("query");
                return;
            }
            QHash<QString, int> rowOf;
            rowOf.reserve(qsizetype(st.size()));
            for (size_t i = 0; i < st.size(); ++i)
                rowOf.insert(st[i].mahs, int(i));
            // Per student: due and paid of each month in turn; NaN where the month has no row.
            std::vector<double> sums(st.size() * 2 * months, std::numeric_limits<double>::quiet_NaN());
            // Each read runs when the one before it was read to its end: PostgreSQL's driver, reading forward only,
            // drops the rows of a read still open when the next one runs.
            const auto place = [&](const QString &sql, int offset) {
                QSqlQuery r = benchbase::plainQuery(db);
                if (!benchbase::plainRun(r, sql, params))
                    return false;
                while (r.next()) {
                    const auto row = rowOf.constFind(r.value(0).toString());
                    if (row == rowOf.constEnd())
                        continue;
                    double *sum = &sums[size_t(*row) * 2 * months + size_t(offset)];
                    if (sqlite) {
                        const int month = (r.value(2).toInt() - Year) * 12 + r.value(1).toInt() - 9;
                        if (month >= 0 && month < months)
                            sum[2 * month] = r.value(3).toDouble();
                        continue;
                    }
                    // A month without rows sums to NULL; a month's payments show only when they sum above zero.
                    for (int m = 0; m < months; ++m) {
                        const QVariant v = r.value(1 + m);
                        if (!v.isNull() && (offset == 0 || v.toDouble() > 0))
                            sum[2 * m] = v.toDouble();
                    }
                }
                return true;
            };
            if (!place(dueSql, 0) || !place(paidSql, 1)) {
                state.SkipWithError("query");
                return;
            }
            double totals[amountColumns] = {};
            benchbase::PlainModel model(columns);
            model.beginFill(int(st.size()) + 1);
            for (size_t i = 0; i < st.size(); ++i) {
                const Student &r = st[i];
                model.append(QString::number(i + 1));
                model.append(classes.value(r.mahs.left(10)));
                model.append(r.hoten);
                model.append(r.born.toString(QStringLiteral("dd/MM/yyyy")));
                const bool boards = r.noitru;
                model.append(boards ? QStringLiteral("1") : QStringLiteral("0"));
                totals[0] += boards ? 1 : 0;
                double year[2] = {0, 0};   // due, paid
                const double *sum = &sums[i * 2 * months];
                for (int m = 0; m < 2 * months; ++m) {
                    if (std::isnan(sum[m])) {
                        model.append(QString());
                        continue;
                    }
                    model.append(amountText(sum[m]));
                    year[m % 2] += sum[m];
                    totals[1 + m] += sum[m];
                }
                model.append(amountText(year[0]));
                model.append(amountText(year[1]));
                model.append(amountText(year[0] - year[1]));
                totals[amountColumns - 3] += year[0];
                totals[amountColumns - 2] += year[1];
                totals[amountColumns - 1] += year[0] - year[1];
                model.append(QString());
            }
            for (int c = 0; c < firstAmount; ++c)
                model.append(c == 2 ? QStringLiteral("Tổng cộng") : QString());
            for (double total : totals)
                model.append(amountText(total));
            model.append(QString());
            model.endFill();
            rows += model.rowCount() - 1;
        }
    }
    state.counters["students"] = double(rows);
}

// The same reads at the engine's limit (bench/enginerows.h): per major the open classes, the students and the
// two grouped reads of the school year's charges and receipts above, by the range of the major's codes, with the
// server's settings of the program's read on PostgreSQL. Every value kept as the engine gives it, no text made.
void annualDebtEngine(benchmark::State &state, School &s)
{
    core::Database &db = *s.db;
    const benchbase::ServerSettingsOnPostgres serial(db, QStringLiteral("32MB"));
    constexpr int months = 12;
    const QString code = QStringLiteral("MaHS") + db.dialect().collateBinary();
    const bool sqlite = db.engine() == core::Engine::Sqlite;
    const QString range = core::codeRangeSql(db.dialect(), u"MaHS", u"node");
    const auto monthSums = [&](const QString &year, const QString &month, const QString &amount) {
        QStringList sums;
        for (int m = 0; m < months; ++m)
            sums << QStringLiteral("SUM(%1) FILTER (WHERE %2 = %3 AND %4 = %5)")
                        .arg(amount, year, QString::number(Year + (m + 8) / 12), month, QString::number((m + 8) % 12 + 1));
        return sums.join(QStringLiteral(", "));
    };
    const QString dueSql = sqlite
        ? QString(QStringLiteral("SELECT ") + code + QStringLiteral(", Thang, Nam, SUM(SoTien) FROM udeHocPhiThang"
                                                                 " WHERE ((+Nam = :y1 AND Thang >= 9) OR (+Nam = :y2 AND Thang < 9))"
                                                                 " AND Loai <> 'GhiChu' AND ")
                  + range + QStringLiteral(" GROUP BY ") + code + QStringLiteral(", Thang, Nam"))
        : QStringLiteral("SELECT ") + code + QStringLiteral(", ") + monthSums(QStringLiteral("Nam"), QStringLiteral("Thang"), QStringLiteral("SoTien"))
            + QStringLiteral(" FROM udeHocPhiThang WHERE ((Nam = :y1 AND Thang IN (9, 10, 11, 12))"
                             " OR (Nam = :y2 AND Thang IN (1, 2, 3, 4, 5, 6, 7, 8))) AND Loai <> 'GhiChu' AND ")
            + range + QStringLiteral(" GROUP BY ") + code;
    const QString paidWhere = QStringLiteral(" FROM udeHocPhi WHERE ((nam = :y1 AND dot >= 9) OR (nam = :y2 AND dot < 9))"
                                             " AND ")
        + core::codeRangeSql(db.dialect(), u"mahs", u"node") + QStringLiteral(" GROUP BY ") + code;
    const QString paidSql = sqlite
        ? QString(QStringLiteral("SELECT ") + code + QStringLiteral(", dot, nam, SUM(sotien)") + paidWhere
                  + QStringLiteral(", nam, dot HAVING SUM(sotien) > 0"))
        : QStringLiteral("SELECT ") + code + QStringLiteral(", ") + monthSums(QStringLiteral("nam"), QStringLiteral("dot"), QStringLiteral("sotien")) + paidWhere;
    const QString reads[] = {openClassesSql(db.dialect()), benchbase::studentsSql(db.dialect()), dueSql, paidSql};
    std::vector<benchbase::EngineRows> kept(std::size(reads));
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const QString &major : std::as_const(s.majors)) {
            core::Params params {{QStringLiteral(":y1"), Year}, {QStringLiteral(":y2"), Year + 1}};
            core::bindCodeRange(params, u"node", major);
            for (size_t i = 0; i < kept.size(); ++i) {
                if (!benchbase::engineReadNamed(db, reads[i], params, kept[i])) {
                    state.SkipWithError("engine read");
                    return;
                }
            }
            rows += kept[1].rows();
        }
        benchmark::DoNotOptimize(kept.data());
    }
    state.counters["students"] = double(rows);
}

} // namespace

int main(int argc, char **argv)
{
    core::startWithHugePageHeap(argv);   // as the program starts
    QCoreApplication app(argc, argv);
    const core::ClockOverride clock = benchbase::standOnHeaviestDay();
    std::vector<benchbase::Pair> pairs;
    for (core::Engine engine : testing_support::testEngines()) {
        const std::string name = testing_support::engineName(engine);
        const auto add = [engine, &name](const char *bench, void (*run)(benchmark::State &, core::Engine)) {
            benchmark::RegisterBenchmark((bench + ("/" + name)).c_str(), benchbase::withMemory(run), engine)
                ->Unit(benchmark::kMillisecond);
        };
        add("BM_ChargeSheetEveryMajor", BM_ChargeSheetEveryMajor);
        add("BM_ChargeSheetEngineLimit", BM_ChargeSheetEngineLimit);
        add("BM_AnnualDebtEveryMajor", benchbase::onHeaviestSchool<annualDebtEveryMajor>);
        add("BM_AnnualDebtEngineLimit", benchbase::onHeaviestSchool<annualDebtEngine>);
        add("BM_AnnualDebtOneMajor", BM_AnnualDebtOneMajor);
        benchbase::registerGrowth(engine, "BM_AnnualDebtGrowth", benchbase::onGrowthSchool<annualDebtEveryMajor>);
        benchbase::registerGrowth(engine, "BM_AnnualDebtGrowthBareSql", benchbase::onGrowthSchool<annualDebtBare>);
        pairs.emplace_back("BM_ChargeSheetEveryMajor/" + name, "BM_ChargeSheetEngineLimit/" + name, 1.5);
        pairs.emplace_back("BM_AnnualDebtEveryMajor/" + name, "BM_AnnualDebtEngineLimit/" + name, 1.5);
    }
    const int status = benchbase::runWithBaselines(argc, argv, pairs, [](benchbase::BaselineReporter &reporter) {
        for (core::Engine engine : testing_support::testEngines()) {
            const std::string name = testing_support::engineName(engine);
            reporter.printUnder("BM_AnnualDebtEveryMajor/" + name, reporter.milliseconds("BM_AnnualDebtEveryMajor/" + name),
                                1000, "ms");
            reporter.printUnder("BM_AnnualDebtOneMajor/" + name, reporter.milliseconds("BM_AnnualDebtOneMajor/" + name),
                                1000, "ms");
        }
        benchbase::printGrowth(reporter, {{"BM_AnnualDebtGrowth", "BM_AnnualDebtGrowthBareSql"}});
    });
    benchbase::releaseGrowthSchools();
    benchbase::releaseDemoSchools();
    return status;
}
