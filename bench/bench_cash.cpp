// A year's cash book in its window ("Sổ quỹ tiền mặt", opened in the assembled program over the demo school on
// its heaviest day (bench/heaviestday.h) on each engine, 20 000 students by default (TAMIVO_BENCH_STUDENTS to
// change), with cash vouchers of the calendar year up to that day added here), the calendar year of that day
// (January to August) read by its tool with the fee columns shown: the opening balance, the tuition receipts with their fee
// breakdown and the cash vouchers grouped by day, the running balance, the column totals and the widths fitted to
// the texts and amounts; against the same rows read at the engine's limit (bench/enginerows.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QTest>

#include "bench/baseline.h"
#include "bench/demoschools.h"
#include "bench/enginerows.h"
#include "bench/heaviestday.h"
#include "bench/plainsql.h"
#include "bench/programwindow.h"
#include "core/database.h"
#include "core/hugepages.h"
#include "grid/ui/sheet.h"
#include "stock_cash/period.h"
#include "stock_cash/ui/NB_Soquy.h"
#include "stock_cash/ui/periodselector.h"
#include "tests/support/testdb.h"
#include "tools/demoschool.h"
namespace {

// The calendar year of the heaviest day, as the window chooses it on that day.
const int kYear = benchbase::heaviestDay().year();
constexpr int kVouchers = 2000;

struct Fixture
{
    core::Database *db = nullptr;
    bool ok = false;
};

// The engine's demo school with the year's vouchers, made on first use.
Fixture &fixture(core::Engine engine)
{
    static std::map<core::Engine, Fixture> all;
    Fixture &f = all[engine];
    if (f.db)
        return f;
    f.db = benchbase::heaviestSchool(engine).db;
    if (!f.db)
        return f;
    const int days = int(QDate(kYear, 1, 1).daysTo(benchbase::heaviestDay())) + 1;
    core::Transaction tx(*f.db);
    for (int i = 0; i < kVouchers; ++i) {
        const int thu = i % 2;
        auto added = f.db->insert(QStringLiteral("kvPhieuThuChi"),
                                  {{QStringLiteral("soct"), QString((thu ? QStringLiteral("KT/") : QStringLiteral("KC/")) + QString::number(i))},
                                   {QStringLiteral("ngayCT"), QDate(kYear, 1, 1).addDays(i % days)},
                                   {QStringLiteral("Thu"), thu},
                                   {QStringLiteral("idNX"), i % 5 == 0 ? i : 0},
                                   {QStringLiteral("SoTien"), 10000.0 + i},
                                   {QStringLiteral("Khoan"), thu ? QStringLiteral("TH01") : QStringLiteral("CH01")}});
        if (!added.ok())
            return f;
    }
    f.ok = tx.commit().ok() && benchbase::settleForMeasuring(*f.db);
    return f;
}

// The window in the assembled program on the whole year, its fee columns shown as a hand ticks them.
struct CashBookWindow
{
    explicit CashBookWindow(core::Database &db)
        : program(db)
    {
        if (!program.ok())
            return;
        window = dynamic_cast<stock_cash::NB_Soquy *>(program.open(QStringLiteral("nb_quy")));
        if (!window)
            return;
        window->period().setPeriod(stock_cash::kWholeYearItem, kYear);
        QCheckBox &fees = window->feeColumnsBox();
        if (!fees.isChecked())
            QTest::mouseClick(&fees, Qt::LeftButton, Qt::NoModifier, QPoint(4, fees.height() / 2));
        benchbase::settle();
    }
    // Reads as the tool "Đọc danh sách" does; the rows of the book, -1 when the window is not there.
    int load()
    {
        if (!window || !window->feeColumnsBox().isChecked() || !program.clickTool(*window, QStringLiteral("doc")))
            return -1;
        return window->grid().Rows();
    }

    benchbase::ProgramWindow program;
    stock_cash::NB_Soquy *window = nullptr;
};

// The engine's window, made on first use, closed before the demo school goes.
std::map<core::Engine, std::unique_ptr<CashBookWindow>> &cashBookWindows()
{
    static std::map<core::Engine, std::unique_ptr<CashBookWindow>> all;
    return all;
}

// The window is one of its kind in the process, so the other engine's program is closed first (outside the timed
// runs).
CashBookWindow *cashBookWindow(core::Engine engine)
{
    Fixture &f = fixture(engine);
    if (!f.ok)
        return nullptr;
    for (auto &[other, window] : cashBookWindows()) {
        if (other != engine)
            window.reset();
    }
    std::unique_ptr<CashBookWindow> &window = cashBookWindows()[engine];
    if (!window)
        window = std::make_unique<CashBookWindow>(*f.db);
    return window.get();
}

void BM_CashBookYear(benchmark::State &state, core::Engine engine)
{
    CashBookWindow *w = cashBookWindow(engine);
    if (!w) {
        state.SkipWithError("no demo school");
        return;
    }
    int rows = 0;
    for (auto _ : state) {
        rows = w->load();
        if (rows < 0) {
            state.SkipWithError("cash book window");
            return;
        }
    }
    state.counters["rows"] = rows;
}

// The same rows at the engine's limit (bench/enginerows.h), each read by the index of its dates
// (udeHocPhi_ngaysoct, kvPhieuThuChi's ngayCT; the fee lines joined to their receipts by key): the fee items (the
// columns); the opening balance; the year's cash vouchers with their items' and persons' names by day, group (goods
// paid, goods sold, internal receipts, internal payments) and number; the fee lines of the year's receipts; the
// names of the year's payers, each once; the year's receipts by day and number (code order) from the index that
// holds them in that order. Every value is kept as the engine gives it; no text is made.
void BM_EngineLimit(benchmark::State &state, core::Engine engine)
{
    Fixture &f = fixture(engine);
    if (!f.ok) {
        state.SkipWithError("no demo school");
        return;
    }
    const QVariant first = QDate(kYear, 1, 1);
    const QVariant end = QDate(kYear + 1, 1, 1);
    const std::string receiptOrder = engine == core::Engine::Sqlite ? "h.soct" : "h.soct COLLATE \"C\"";
    const std::vector<std::pair<std::string, std::vector<QVariant>>> statements {
        {"SELECT ma FROM udeTieuthuc WHERE ma LIKE 'TO%' AND length(ma) > 2 ORDER BY stt, ten", {}},
        {"SELECT (SELECT COALESCE(SUM(sotien), 0) FROM udeHocPhi WHERE ngayCT < ?)"
         " + (SELECT COALESCE(SUM(CASE WHEN Thu = 1 THEN SoTien ELSE -SoTien END), 0)"
         " FROM kvPhieuThuChi WHERE ngayCT < ? AND Thu IN (0, 1))",
         {first, first}},
        {"SELECT CASE WHEN v.idNX > 0 THEN 1 + v.Thu ELSE 4 - v.Thu END AS nhom, v.ngayCT,"
         " v.soct, v.SoTien, t.ten, COALESCE(s.HoTen, g.HoTen), v.diengiai FROM kvPhieuThuChi v"
         " LEFT JOIN udeTieuthuc t ON t.ma = v.Khoan"
         " LEFT JOIN udeHosoSV s ON s.MaHS = v.maKH AND length(v.maKH) = 12"
         " LEFT JOIN udeHosoGV g ON g.mahs = v.maKH AND length(v.maKH) <> 12"
         " WHERE v.ngayCT >= ? AND v.ngayCT < ? AND v.Thu IN (0, 1) ORDER BY v.ngayCT, 1, v.soct",
         {first, end}},
        {"SELECT c.IDphieu, c.khoan, c.sotien FROM udeChitietHP c JOIN udeHocPhi h ON h.ID = c.IDphieu"
         " WHERE h.ngayCT >= ? AND h.ngayCT < ?",
         {first, end}},
        {"SELECT s.MaHS, s.HoTen FROM udeHosoSV s WHERE s.MaHS IN"
         " (SELECT h.mahs FROM udeHocPhi h WHERE h.ngayCT >= ? AND h.ngayCT < ?)",
         {first, end}},
        {"SELECT h.ID, h.ngayCT, h.soct, h.SoTien, h.mahs FROM udeHocPhi h WHERE h.ngayCT >= ? AND h.ngayCT < ?"
         " ORDER BY h.ngayCT, " + receiptOrder + ", h.ID",
         {first, end}},
    };
    const benchbase::ServerSettingsOnPostgres serial(*f.db);
    std::vector<benchbase::EngineRows> kept(statements.size());
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (size_t i = 0; i < statements.size(); ++i) {
            if (!benchbase::engineRead(*f.db, statements[i].first, statements[i].second, kept[i])) {
                state.SkipWithError("engine read");
                return;
            }
            rows += kept[i].rows();
        }
        benchmark::DoNotOptimize(kept.data());
    }
    state.counters["rows"] = double(rows);
}

} // namespace

int main(int argc, char **argv)
{
    core::startWithHugePageHeap(argv);   // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const core::ClockOverride clock = benchbase::standOnHeaviestDay();
    std::vector<benchbase::Pair> pairs;
    for (core::Engine engine : testing_support::testEngines()) {
        const std::string suffix = "/" + testing_support::engineName(engine);
        benchmark::RegisterBenchmark(("BM_CashBookYear" + suffix).c_str(), benchbase::withMemory(BM_CashBookYear), engine)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_EngineLimit" + suffix).c_str(), benchbase::withMemory(BM_EngineLimit), engine)
            ->Unit(benchmark::kMillisecond);
        pairs.emplace_back("BM_CashBookYear" + suffix, "BM_EngineLimit" + suffix, 1.5);
    }
    const int result = benchbase::runWithBaselines(argc, argv, pairs);
    cashBookWindows().clear();
    benchbase::releaseDemoSchools();
    return result;
}
