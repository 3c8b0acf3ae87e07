// Student cards of 2,000 students to PDF against the same pages with empty cards plus the bare query of those
// rows; the discount list of a major of about 1,000 students against the bare student query plus the grid fill.
// On the demo school (SQLite).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>

#include "bench/baseline.h"
#include "bench/demoschools.h"
#include "core/database.h"
#include "core/messages.h"
#include "grid/sheetmodel.h"
#include "records/cards.h"
#include "records/ui/TheSVNew.h"
#include "records/uutien.h"
#include "reportlib/engine/report.h"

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

Fixture &fixture()
{
    static Fixture f;
    if (f.db)
        return f;
    f.db = benchbase::demoSchool(core::Engine::Sqlite, {12000, 7, 2024});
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

void BM_DiscountListOfAMajor(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ok) {
        state.SkipWithError("no demo school");
        return;
    }
    core::MessageRecorder quiet;
    grid::SheetModel grid;
    for (auto _ : state) {
        auto groups = records::uutien::loadGroups(*f.db);
        records::uutien::SetupGrid(grid, groups.valueOr({}));
        records::uutien::LoadArgs args;
        args.unitCode = f.major;
        args.term = 1;
        auto loaded = records::uutien::LoadHoSo(*f.db, grid, args);
        if (!loaded.ok()) {
            state.SkipWithError("load failed");
            return;
        }
        benchmark::DoNotOptimize(grid.Rows());
    }
    state.counters["students"] = f.majorStudents;
}

void BM_BareStudentsAndFill(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ok) {
        state.SkipWithError("no demo school");
        return;
    }
    grid::SheetModel grid;
    for (int c = 0; c < 8; ++c)
        grid.AddColumn(QStringLiteral("c%1").arg(c), QString());
    for (auto _ : state) {
        auto rows = f.db->query(QStringLiteral("SELECT mahs, HoTen, ngaySinh, NoiSinh, Doituong FROM udeHoSoSV "
                                               "WHERE substr(mahs, 1, :len) = :unit ORDER BY substr(mahs, 1, 10), stt"),
                                {{QStringLiteral(":len"), int(f.major.size())}, {QStringLiteral(":unit"), f.major}});
        if (!rows.ok()) {
            state.SkipWithError("query failed");
            return;
        }
        grid::FillScope fill(grid);
        grid.Clear();
        const core::QueryResult &q = rows.value();
        for (int r = 0; r < q.size(); ++r) {
            const int row = grid.AddRow(-1, q.text(r, QStringLiteral("mahs")));
            grid.setCellText(row, 1, QString::number(row));
            grid.setCellText(row, 2, q.text(r, QStringLiteral("mahs")).left(10));
            grid.setCellText(row, 3, q.text(r, QStringLiteral("HoTen")));
            grid.setCellText(row, 4, q.value(r, QStringLiteral("ngaySinh")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
            grid.setCellText(row, 5, q.text(r, QStringLiteral("NoiSinh")));
            grid.setCellText(row, 6, q.text(r, QStringLiteral("Doituong")));
        }
        benchmark::DoNotOptimize(grid.Rows());
    }
}

BENCHMARK(BM_CardsToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_EmptyCardsAndBareQuery)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DiscountListOfAMajor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareStudentsAndFill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rc = benchbase::runWithBaselines(
        argc, argv,
        {{"BM_CardsToPdf", "BM_EmptyCardsAndBareQuery"}, {"BM_DiscountListOfAMajor", "BM_BareStudentsAndFill", 1.5}});
    benchbase::releaseDemoSchools();
    return rc;
}
