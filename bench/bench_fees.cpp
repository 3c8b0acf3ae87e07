// Loading the monthly charge sheet of every major in turn for one month of the demo school (20 000 students by
// default, TAMIVO_BENCH_STUDENTS to change), and the annual debt sheet of every major with the twelve months of the
// school year ticked, each against the bare SQL of the same rows plus a plain fill of the same cells into a grid
// model. SQLite always, PostgreSQL when the test server's settings are in the environment. The ratios are printed
// after the runs.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include <QCoreApplication>
#include <QDate>
#include <QHash>

#include "bench/baseline.h"
#include "bench/demoschools.h"
#include "core/database.h"
#include "fees/debtyear.h"
#include "fees/hocphithang.h"
#include "grid/sheetmodel.h"
#include "tests/support/testdb.h"
#include "tools/demoschool.h"

namespace {

constexpr int Month = 10;
constexpr int Year = 2024;

struct School
{
    core::Database *db = nullptr;
    QStringList majors;
    bool ok = false;
};

School &school(core::Engine engine)
{
    static std::map<core::Engine, School> all;
    auto [it, fresh] = all.try_emplace(engine);
    School &s = it->second;
    if (!fresh)
        return s;
    demo::DemoOptions options;
    options.students = qEnvironmentVariableIntValue("TAMIVO_BENCH_STUDENTS");
    if (options.students <= 0)
        options.students = 20000;
    options.firstYear = Year;
    s.db = benchbase::demoSchool(engine, options);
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
            const core::Params node {{QStringLiteral(":node"), major}, {QStringLiteral(":t"), Month},
                                     {QStringLiteral(":n"), Year}};
            auto students = db.query(QStringLiteral("SELECT h.MaHS, h.masv, h.HoTen, h.NgaySinh, h.Noitru, h.ThueXe"
                                                    " FROM udeHosoSV h INNER JOIN udeLop l ON l.malop = substr(h.MaHS, 1, 10)"
                                                    " WHERE (l.ketthuc IS NULL OR l.ketthuc <> 1)"
                                                    " AND substr(h.MaHS, 1, 5) = :node ORDER BY substr(h.MaHS, 1, 10), h.stt"),
                                     {{QStringLiteral(":node"), major}});
            auto charges = db.query(QStringLiteral("SELECT MaHS, Loai, SoTien FROM udeHocPhiThang"
                                                   " WHERE substr(MaHS, 1, 5) = :node AND Thang = :t AND Nam = :n"),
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
            grid::SheetModel grid;
            fees::CongNoNam sheet(*s.db, grid);
            fees::DebtSheetRequest request;
            request.node = major;
            request.nodeName = major;
            auto loaded = sheet.LoadCongNoNam(request, boxes, Year);
            if (!loaded.ok() || !loaded.value()) {
                state.SkipWithError("load");
                return;
            }
            rows += grid.Rows() - 1;
        }
    }
    state.counters["students"] = double(rows);
}

// The same two grouped reads and students per major, the same cells filled as plain texts.
void BM_AnnualDebtBareSql(benchmark::State &state, core::Engine engine)
{
    School &s = school(engine);
    if (!s.ok) {
        state.SkipWithError("demo school");
        return;
    }
    core::Database &db = *s.db;
    QStringList monthKeys;   // month & year of each ticked box, in box order
    for (int box = 8; box < 20; ++box)
        monthKeys << QString::number(fees::boxMonth(box)) + QString::number(fees::boxYear(box, Year));
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const QString &major : std::as_const(s.majors)) {
            const core::Params params {{QStringLiteral(":y1"), Year}, {QStringLiteral(":y2"), Year + 1},
                                       {QStringLiteral(":node"), major}};
            auto due = db.query(QStringLiteral("SELECT MaHS, Thang, Nam, SUM(SoTien) FROM udeHocPhiThang"
                                               " WHERE (Nam = :y1 OR Nam = :y2) AND Loai <> 'GhiChu'"
                                               " AND substr(MaHS, 1, 5) = :node GROUP BY MaHS, Nam, Thang"),
                                params);
            auto paid = db.query(QStringLiteral("SELECT mahs, dot, nam, SUM(sotien) FROM udeHocPhi"
                                                " WHERE (nam = :y1 OR nam = :y2) AND substr(mahs, 1, 5) = :node"
                                                " GROUP BY mahs, dot, nam HAVING SUM(sotien) > 0"),
                                 params);
            auto students = db.query(QStringLiteral("SELECT h.MaHS, l.tenlop, h.HoTen, h.NgaySinh, h.Noitru"
                                                    " FROM udeHosoSV h INNER JOIN udeLop l ON l.malop = substr(h.MaHS, 1, 10)"
                                                    " WHERE (l.ketthuc IS NULL OR l.ketthuc = 0)"
                                                    " AND substr(h.MaHS, 1, 5) = :node ORDER BY substr(h.MaHS, 1, 10), h.stt"),
                                     {{QStringLiteral(":node"), major}});
            if (!due.ok() || !paid.ok() || !students.ok()) {
                state.SkipWithError("query");
                return;
            }
            grid::SheetModel grid;
            for (const char *key : {"~tt", "mahs", "Hoten", "ngaysinh", "Noitru"})
                grid.AddColumn(QString::fromLatin1(key), QString::fromLatin1(key));
            for (const QString &m : std::as_const(monthKeys)) {
                grid.AddColumn(QStringLiteral("T") + m, m);
                grid.AddColumn(QStringLiteral("DT") + m, m);
            }
            for (const char *key : {"sotien", "danop", "conno", "GhiChu"})
                grid.AddColumn(QString::fromLatin1(key), QString::fromLatin1(key));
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
            }
            const int firstMonth = 6;
            auto fill = [&](const core::QueryResult &r, int offset) {
                for (const QVariantList &c : r.rows()) {
                    const int row = rowOf.value(c.at(0).toString());
                    const int index = int(monthKeys.indexOf(QString::number(c.at(1).toInt()) + QString::number(c.at(2).toInt())));
                    if (row > 0 && index >= 0)
                        grid.setCellText(row, firstMonth + 2 * index + offset, QString::number(c.at(3).toDouble(), 'f', 0));
                }
            };
            fill(due.value(), 0);
            fill(paid.value(), 1);
            rows += grid.Rows();
        }
    }
    state.counters["students"] = double(rows);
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
    if (testing_support::postgresAvailable()) {
        benchmark::RegisterBenchmark("BM_AnnualDebtEveryMajor/Postgres", BM_AnnualDebtEveryMajor, core::Engine::Postgres)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_AnnualDebtBareSql/Postgres", BM_AnnualDebtBareSql, core::Engine::Postgres)
            ->Unit(benchmark::kMillisecond);
    }
    const int status = benchbase::runWithBaselines(argc, argv,
                                                   {{"BM_ChargeSheetEveryMajor/Sqlite", "BM_BareSqlPlainFill/Sqlite"},
                                                    {"BM_ChargeSheetEveryMajor/Postgres", "BM_BareSqlPlainFill/Postgres"},
                                                    {"BM_AnnualDebtEveryMajor/Sqlite", "BM_AnnualDebtBareSql/Sqlite"},
                                                    {"BM_AnnualDebtEveryMajor/Postgres", "BM_AnnualDebtBareSql/Postgres"}});
    benchbase::releaseDemoSchools();
    return status;
}
