// The stock balance of the calendar year of the school's heaviest day (bench/heaviestday.h) in its window
// ("dp_nxt", opened in the assembled program and read by a click on its tool: the sums, the grid of 18 columns, its
// caption, layout, header and the widths fitted to the figures, timed from the button's release to the laid-out
// window, the paints that follow left out as the baseline paints nothing; the line the tool writes in the activity
// log, as every tool does, counted in), against the engine's limit for the same sums and that log line
// (bench/enginerows.h: a click must write it, whoever writes the program); SQLite, and
// PostgreSQL when its test server is set. The demo school's own uniform stock is a few dozen vouchers a school year,
// too few to measure the balance by: some five hundred vouchers of January to August of that year added here are
// what the balance sums, together with the demo's vouchers of both school years.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include <QApplication>
#include <QDate>

#include "bench/baseline.h"
#include "bench/demoschools.h"
#include "bench/heaviestday.h"
#include "bench/enginerows.h"
#include "bench/programwindow.h"
#include "core/appinfo.h"
#include "core/database.h"
#include "core/hugepages.h"
#include "core/machine.h"
#include "grid/sheetmodel.h"
#include "stock_cash/period.h"
#include "stock_cash/stockbalance.h"
#include "stock_cash/stockvoucher.h"
#include "grid/ui/sheet.h"
#include "stock_cash/ui/DP_NhapXuatTon.h"
#include "stock_cash/ui/periodselector.h"
#include "tests/support/testdb.h"

namespace {

const int kYear = benchbase::heaviestDay().year();
constexpr int kReceiptsPerMonth = 3;
constexpr int kIssuesPerMonth = 40;
// A balance takes a millisecond or two, most of them the engine's, and on a shared machine one run of a tenth of a
// second differs from the next by a third: each side runs in fifteen short repetitions, interleaved with the other
// side's at random, and counts their median, so a machine that slows for a while slows both sides alike.
constexpr double kMinTime = 0.05;
constexpr int kRepetitions = 15;

// Deterministic vouchers of the year up to the heaviest day: each month a few receipts of every item and many small
// issues.
bool addStockYear(core::Database &db)
{
    auto items = stock_cash::loadStockItems(db, stock_cash::StockItemOrder::ByShortName);
    if (!items.ok() || items.value().isEmpty())
        return false;
    const QList<stock_cash::StockItem> &all = items.value();
    quint64 state = 20240901;
    auto next = [&state](int n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((state >> 33) % quint64(n));
    };
    core::Transaction tx(db);
    if (!tx.started().ok())
        return false;
    for (int month = 1; month <= benchbase::heaviestDay().month(); ++month) {
        for (int v = 0; v < kReceiptsPerMonth + kIssuesPerMonth; ++v) {
            const bool receipt = v < kReceiptsPerMonth;
            stock_cash::StockVoucher voucher;
            voucher.kind = receipt ? stock_cash::kGoodsReceipt : stock_cash::kGoodsIssue;
            voucher.number = QStringLiteral("%1%2/%3").arg(receipt ? QStringLiteral("BN") : QStringLiteral("BX"))
                                 .arg(month, 2, 10, QLatin1Char('0'))
                                 .arg(v + 1);
            voucher.date = QDate(kYear, month, 1 + next(28));
            const int lines = receipt ? int(all.size()) : 1 + next(3);
            for (int i = 0; i < lines; ++i) {
                const stock_cash::StockItem &item = all.at(receipt ? i : next(int(all.size())));
                stock_cash::StockLine line;
                line.itemCode = item.code;
                line.quantity = receipt ? 40 + next(60) : 1 + next(3);
                line.unitPrice = receipt ? 80000 + 1000 * next(20) : 100000;
                line.unitCost = receipt ? 0 : 85000;
                voucher.lines << line;
            }
            if (!stock_cash::LuuCT(db, voucher, QStringLiteral("BENCH")).ok())
                return false;
        }
    }
    return tx.commit().ok();
}

core::Database *school(core::Engine engine)
{
    static std::map<core::Engine, core::Database *> all;
    auto [it, fresh] = all.try_emplace(engine, nullptr);
    if (fresh) {
        // The database is settled again once the year is added.
        core::Database *db = benchbase::heaviestSchool(engine).db;
        if (db && addStockYear(*db) && benchbase::settleForMeasuring(*db))
            it->second = db;
    }
    return it->second;
}

// The window in the assembled program on the whole year, as a hand chooses it.
struct BalanceWindow
{
    explicit BalanceWindow(core::Database &db)
        : program(db)
    {
        if (!program.ok())
            return;
        window = dynamic_cast<stock_cash::DP_NhapXuatTon *>(program.open(QStringLiteral("dp_nxt")));
        if (window)
            window->period().setPeriod(stock_cash::kWholeYearItem, kYear);
        benchbase::settle();
    }
    // Reads as a click on the tool "Xem cân đối" does and returns the seconds of the load (clickTool's time),
    // -1 when the window or its tool is not there; the paints follow untimed.
    double load()
    {
        const double seconds = window ? program.timeToolClick(*window, QStringLiteral("view")) : -1;
        benchbase::settle();
        return seconds;
    }

    benchbase::ProgramWindow program;
    stock_cash::DP_NhapXuatTon *window = nullptr;
};

// The engine's window, made on first use; the window is one of its kind in the process, so the other engine's
// program is closed first (outside the timed runs).
std::map<core::Engine, std::unique_ptr<BalanceWindow>> &balanceWindows()
{
    static std::map<core::Engine, std::unique_ptr<BalanceWindow>> all;
    return all;
}

BalanceWindow *balanceWindow(core::Engine engine)
{
    core::Database *db = school(engine);
    if (!db)
        return nullptr;
    for (auto &[other, window] : balanceWindows()) {
        if (other != engine)
            window.reset();
    }
    std::unique_ptr<BalanceWindow> &window = balanceWindows()[engine];
    if (!window)
        window = std::make_unique<BalanceWindow>(*db);
    return window->window ? window.get() : nullptr;
}

void BM_StockBalance(benchmark::State &state, core::Engine engine)
{
    BalanceWindow *w = balanceWindow(engine);
    if (!w) {
        state.SkipWithError("window");
        return;
    }
    for (auto _ : state) {
        const double seconds = w->load();
        if (seconds < 0 || w->window->grid().Rows() < 2) {
            state.SkipWithError("balance");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// The same sums at the engine's limit (bench/enginerows.h): the line the tool writes in the activity log, then one
// read of the lines before the year's end summed by item and kind, before the year and within it, in plain sums (the
// index of items, kinds and days serves them in its order), joined to the catalogue's stock items (read by their
// key range) in the list's Vietnamese order of names (the items themselves, not their group "VU"). Every value kept
// as the engine gives it; no text is made and nothing is summed here. Reading each item's lines through the index
// and summing both sides of the year at once, in one pass with a CASE a sum, was slower on SQLite (the window's read
// 1.7 ms against 0.6 ms): each CASE reads the line's day again.
void BM_BalanceEngineLimit(benchmark::State &state, core::Engine engine)
{
    core::Database *db = school(engine);
    if (!db) {
        state.SkipWithError("demo school");
        return;
    }
    // SQLite would read the year's side by the day index, a visit to the table a line and a sort: "+" keeps it off.
    const std::string day = engine == core::Engine::Sqlite ? "+" : "";
    const std::string sums = "SUM(soluong) AS q, SUM(soluong * dongia) AS v, SUM(GTVON) AS von, SUM(GTCK) AS ck,"
                             " SUM(GTVat) AS vat";
    const std::string sql = "SELECT t.ma, t.ten, t.tenE, s.loai, s.truoc, s.q, s.v, s.von, s.ck, s.vat"
                            " FROM udeTieuthuc t LEFT JOIN ("
                            "SELECT mavt, loai, 1 AS truoc, " + sums + " FROM kvCT_NhapXuat WHERE " + day + "ngayct < ?"
                            " GROUP BY mavt, loai UNION ALL"
                            " SELECT mavt, loai, 0, " + sums + " FROM kvCT_NhapXuat WHERE " + day + "ngayct >= ? AND "
                            + day + "ngayct < ? GROUP BY mavt, loai) s ON s.mavt = t.ma"
                            " WHERE t.ma >= 'VU' AND t.ma < 'VV' AND substr(t.ma, 1, 2) = 'VU' AND length(t.ma) > 2"
                            " ORDER BY t.ten" + db->dialect().collateVi().toStdString() + ", t.ma";
    const std::vector<QVariant> dates {QDate(kYear, 1, 1), QDate(kYear, 1, 1), QDate(kYear + 1, 1, 1)};
    const std::vector<QVariant> logLine {
        QString(benchbase::heaviestDay().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 10:00:00")),
        QStringLiteral("Cân đối nhập - xuất - tồn -> Xem cân đối: Cả năm"), QStringLiteral("ADMIN"),
        QString(core::GetTenMay() + QStringLiteral("/Ver: ") + core::AppVersion), core::GetIPAddress()};
    benchbase::EngineRows written, items;
    for (auto _ : state) {
        if (!benchbase::engineRead(*db, "INSERT INTO udeGiamSat (ngay, NoiDung, Nguoidung, maytinh, IP) VALUES (?, ?, ?, ?, ?)",
                                   logLine, written)) {
            state.SkipWithError("log line");
            return;
        }
        if (!benchbase::engineRead(*db, sql, dates, items)) {
            state.SkipWithError("engine read");
            return;
        }
        benchmark::DoNotOptimize(items.rows());
    }
}
} // namespace

int main(int argc, char **argv)
{
    core::startWithHugePageHeap(argv);   // as the program starts
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const core::ClockOverride clock = benchbase::standOnHeaviestDay();
    std::vector<benchbase::Pair> pairs;
    for (core::Engine engine : testing_support::testEngines()) {
        const std::string name = testing_support::engineName(engine);
        benchmark::RegisterBenchmark(("BM_StockBalance/" + name).c_str(),
                                     benchbase::withMemory(BM_StockBalance), engine)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(kMinTime)
            ->Repetitions(benchbase::repetitions(kRepetitions));
        benchmark::RegisterBenchmark(("BM_BalanceEngineLimit/" + name).c_str(),
                                     benchbase::withMemory(BM_BalanceEngineLimit), engine)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(kMinTime)
            ->Repetitions(benchbase::repetitions(kRepetitions));
        pairs.emplace_back("BM_StockBalance/" + name, "BM_BalanceEngineLimit/" + name, 1.5);
    }
    const int rc = benchbase::runWithBaselines(argc, argv, pairs);
    balanceWindows().clear();
    benchbase::releaseDemoSchools();
    return rc;
}
