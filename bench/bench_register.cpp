// Opening the student register of a major with 2,000 students: the column set-up, the one query of the
// students and the grid fill, on a file-less SQLite database built by the real schema. It runs beside its
// baseline: the same query of the same students, run bare, every field filled as text into a bare model.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include "bench/baseline.h"
#include "bench/plainmodel.h"
#include "core/database.h"
#include "core/lookups.h"
#include "grid/sheetmodel.h"
#include "records/hososv.h"
#include "tests/fixtures/school.h"
#include "tests/support/testdb.h"

namespace {

constexpr int ClassCount = 20;
constexpr int StudentsPerClass = 100;

bool addStudents(core::Database &db)
{
    core::Transaction tx(db);
    const QStringList family = {QStringLiteral("Nguyễn Văn "), QStringLiteral("Trần Thị "), QStringLiteral("Lê Minh "),
                                QStringLiteral("Phạm Thu "), QStringLiteral("Đặng Quốc ")};
    const QStringList given = {QStringLiteral("An"), QStringLiteral("Ánh"), QStringLiteral("Bình"), QStringLiteral("Đức"),
                               QStringLiteral("Hà"), QStringLiteral("Yến"), QStringLiteral("Dũng")};
    for (int c = 0; c < ClassCount; ++c) {
        const QString cls = QStringLiteral("1010124") + QChar(u'C' + c) + QStringLiteral("11");
        if (!db.insert(QStringLiteral("udeLop"), {{QStringLiteral("malop"), cls}, {QStringLiteral("tenlop"), cls},
                                                  {QStringLiteral("ketthuc"), 0}, {QStringLiteral("Khoa"), QStringLiteral("K24")}})
                 .ok())
            return false;
        for (int s = 0; s < StudentsPerClass; ++s) {
            const int n = c * StudentsPerClass + s;
            const QVariantMap row{
                {QStringLiteral("MaHS"), QString(cls + QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0')))},
                {QStringLiteral("masv"), QStringLiteral("B%1").arg(n, 5, 10, QLatin1Char('0'))},
                {QStringLiteral("stt"), s + 1},
                {QStringLiteral("HoTen"), QString(family.at(n % family.size()) + given.at(n % given.size()))},
                {QStringLiteral("NgaySinh"), QDate(2006, 1 + n % 12, 1 + n % 28)},
                {QStringLiteral("NoiSinh"), n % 2 ? QStringLiteral("79") : QStringLiteral("011010")},
                {QStringLiteral("Gioitinh"), n % 2},
                {QStringLiteral("ThueXe"), n % 3 == 0 ? 1 : 0},
                {QStringLiteral("Doituong"), n % 10 == 0 ? QStringLiteral("DO01") : QString()},
                {QStringLiteral("luu"), n % 50 == 0 ? 1 : 0},
            };
            if (!db.insert(QStringLiteral("udeHosoSV"), row).ok())
                return false;
        }
    }
    return tx.commit().ok();
}

void BM_RegisterOpen(benchmark::State &state)
{
    testing_support::TestDatabase t(core::Engine::Sqlite);
    if (!t.ok() || !testing_support::buildSchool(t.db()).ok() || !addStudents(t.db())) {
        state.SkipWithError("database");
        return;
    }
    core::Lookups lookups(t.db());
    records::hososv::RegisterOptions options;
    options.rights = 15;
    int rows = 0;
    for (auto _ : state) {
        grid::SheetModel grid;
        if (!records::hososv::SetupGrid(t.db(), grid, options).ok()) {
            state.SkipWithError("setup");
            return;
        }
        auto loaded = records::hososv::LoadHoSo(t.db(), lookups, grid, QStringLiteral("10101"), {});
        if (!loaded.ok()) {
            state.SkipWithError("load");
            return;
        }
        rows = loaded.value();
        benchmark::DoNotOptimize(grid.CellText(rows, 4));
    }
    state.counters["students"] = rows;
}
BENCHMARK(BM_RegisterOpen)->Unit(benchmark::kMillisecond);

void BM_RegisterQueryBaseline(benchmark::State &state)
{
    testing_support::TestDatabase t(core::Engine::Sqlite);
    if (!t.ok() || !testing_support::buildSchool(t.db()).ok() || !addStudents(t.db())) {
        state.SkipWithError("database");
        return;
    }
    const core::RecordCondition sql = records::hososv::registerQuery(t.db().dialect(), {}, QStringLiteral("10101"));
    int rows = 0;
    for (auto _ : state) {
        QSqlQuery query(QSqlDatabase::database(t.db().connectionName()));
        query.setForwardOnly(true);
        if (!query.prepare(sql.sql)) {
            state.SkipWithError("prepare");
            return;
        }
        for (auto it = sql.params.cbegin(); it != sql.params.cend(); ++it)
            query.bindValue(it.key(), it.value());
        if (!query.exec()) {
            state.SkipWithError("query");
            return;
        }
        const int fields = query.record().count();
        benchbase::PlainModel model(fields);
        model.beginFill(0);
        while (query.next()) {
            for (int f = 0; f < fields; ++f)
                model.append(query.value(f).toString());
        }
        model.endFill();
        rows = model.rowCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["students"] = rows;
}
BENCHMARK(BM_RegisterQueryBaseline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return benchbase::runWithBaselines(argc, argv, {{"BM_RegisterOpen", "BM_RegisterQueryBaseline"}});
}
