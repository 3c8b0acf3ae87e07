// LoadClip of a basket of 1,000 students (one read of their rows, class names, the grid filled) against the
// bare query of those rows plus the same grid fill, on the demo school (SQLite).
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QDate>

#include "bench/baseline.h"
#include "bench/demoschools.h"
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

Fixture &fixture()
{
    static Fixture f;
    if (f.db)
        return f;
    f.db = benchbase::demoSchool(core::Engine::Sqlite, {2000, 7, 2024});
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

void BM_LoadClip(benchmark::State &state)
{
    Fixture &f = fixture();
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

// The same rows read by one bare query and written into a grid of the same columns, nothing more.
void BM_BareQueryAndFill(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ok) {
        state.SkipWithError("no demo school");
        return;
    }
    QStringList marks;
    core::Params params;
    for (int i = 0; i < f.codes.size(); ++i) {
        marks << QStringLiteral(":c%1").arg(i);
        params.insert(marks.last(), f.codes.at(i));
    }
    const QString sql = QStringLiteral("SELECT s.mahs, s.HoTen, s.ngaySinh, s.masv, l.tenlop FROM udeHosoSV s "
                                       "LEFT JOIN udeLop l ON l.malop = substr(s.mahs, 1, 10) WHERE s.mahs IN (")
        + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    grid::Sheet sheet;
    for (const char *key : {"a", "a1", "a2", "a5", "a3", "a4"})
        sheet.AddColumn(QString::fromLatin1(key), QString());
    for (auto _ : state) {
        auto rows = f.db->query(sql, params);
        if (!rows.ok()) {
            state.SkipWithError("query failed");
            return;
        }
        sheet.setRedraw(false);
        sheet.Clear();
        const core::QueryResult &q = rows.value();
        for (int r = 0; r < q.size(); ++r) {
            const int row = sheet.AddRow(-1, q.text(r, QStringLiteral("mahs")));
            sheet.setCellText(row, 2, q.text(r, QStringLiteral("tenlop")));
            sheet.setCellText(row, 3, q.text(r, QStringLiteral("HoTen")));
            sheet.setCellText(row, 4, q.value(r, QStringLiteral("ngaySinh")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
            sheet.setCellText(row, 5, q.text(r, QStringLiteral("masv")));
            sheet.setCellText(row, 6, q.text(r, QStringLiteral("mahs")));
        }
        for (int c = 1; c <= sheet.Columns(); ++c)
            sheet.AutoFitColumn(c);
        sheet.setRedraw(true);
        benchmark::DoNotOptimize(sheet.Rows());
    }
}

BENCHMARK(BM_LoadClip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQueryAndFill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    core::startWithHugePageHeap(argv);   // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rc = benchbase::runWithBaselines(argc, argv, {{"BM_LoadClip", "BM_BareQueryAndFill"}});
    benchbase::releaseDemoSchools();
    return rc;
}
