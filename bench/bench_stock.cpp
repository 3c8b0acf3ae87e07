// The stock balance of a year (one aggregate query, then the grid of 18 columns) on the demo school with a year
// of stock vouchers, against the bare SQL of the same sums and a plain model fill; SQLite, and PostgreSQL when
// its test server is set. The demo school's own uniform stock is a few dozen vouchers a school year, too few to
// measure the balance by: the year of some five hundred vouchers added here is what the balance sums, together
// with the demo's vouchers of September to December.
#include <benchmark/benchmark.h>

#include <map>

#include <QApplication>
#include <QDate>

#include "bench/baseline.h"
#include "bench/demoschools.h"
#include "bench/plainmodel.h"
#include "core/database.h"
#include "grid/sheetmodel.h"
#include "stock_cash/period.h"
#include "stock_cash/stockbalance.h"
#include "stock_cash/stockvoucher.h"
#include "stock_cash/ui/DP_NhapXuatTon.h"
#include "tests/support/testdb.h"

namespace {

constexpr int kStudents = 2000;
constexpr int kYear = 2024;
constexpr int kReceiptsPerMonth = 3;
constexpr int kIssuesPerMonth = 40;
// A balance takes a few milliseconds, most of them the server's: each side runs in five short repetitions,
// interleaved with the other side's at random, and counts their median, so a server that slows for a while
// slows both sides alike.
constexpr double kMinTime = 0.1;
constexpr int kRepetitions = 5;

// A deterministic year of vouchers: each month a few receipts of every item and many small issues.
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
    for (int month = 1; month <= 12; ++month) {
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
        core::Database *db = benchbase::demoSchool(engine, {kStudents, 11, kYear});
        if (db && addStockYear(*db) && benchbase::settleForMeasuring(*db))
            it->second = db;
    }
    return it->second;
}

void BM_StockBalance(benchmark::State &state, core::Engine engine)
{
    core::Database *db = school(engine);
    if (!db) {
        state.SkipWithError("demo school");
        return;
    }
    const stock_cash::Period year = stock_cash::periodOfRange(QDate(kYear, 1, 1), QDate(kYear, 12, 31));
    for (auto _ : state) {
        auto rows = stock_cash::LapBangCanDoi(*db, year);
        if (!rows.ok()) {
            state.SkipWithError("balance");
            return;
        }
        grid::SheetModel grid;
        stock_cash::fillBalanceGrid(grid, rows.value());
        benchmark::DoNotOptimize(grid.Rows());
    }
}

// The same sums read by one bare query and shown as texts in a plain model: per item with lines before the
// year's end, the quantities and values before the year and within it of receipts (kind 2) and issues (kind 3),
// their discounts and taxes, in the list's Vietnamese order of names; the catalogue read by the stock items' key
// range. Each line is marked once as before the
// year or within it (on SQLite the faster shape; on PostgreSQL the same as comparing the date in every sum).
void BM_BareBalance(benchmark::State &state, core::Engine engine)
{
    core::Database *db = school(engine);
    if (!db) {
        state.SkipWithError("demo school");
        return;
    }
    const core::Params dates {{QStringLiteral(":a"), QDate(kYear, 1, 1)}, {QStringLiteral(":b"), QDate(kYear + 1, 1, 1)}};
    const QString sql = QStringLiteral(
        "SELECT t.ma, t.ten, t.tenE,"
        " SUM(CASE WHEN x.b = 1 AND x.loai = 2 THEN x.soluong WHEN x.b = 1 THEN -x.soluong ELSE 0 END),"
        " SUM(CASE WHEN x.b = 1 AND x.loai = 2 THEN x.soluong * x.dongia WHEN x.b = 1 THEN -x.GTVON ELSE 0 END),"
        " SUM(CASE WHEN x.b = 0 AND x.loai = 2 THEN x.soluong ELSE 0 END),"
        " SUM(CASE WHEN x.b = 0 AND x.loai = 2 THEN x.soluong * x.dongia ELSE 0 END),"
        " SUM(CASE WHEN x.b = 0 AND x.loai = 2 THEN x.GTCK ELSE 0 END),"
        " SUM(CASE WHEN x.b = 0 AND x.loai = 2 THEN x.GTVat ELSE 0 END),"
        " SUM(CASE WHEN x.b = 0 AND x.loai = 3 THEN x.soluong ELSE 0 END),"
        " SUM(CASE WHEN x.b = 0 AND x.loai = 3 THEN x.GTVON ELSE 0 END),"
        " SUM(CASE WHEN x.b = 0 AND x.loai = 3 THEN x.soluong * x.dongia ELSE 0 END),"
        " SUM(CASE WHEN x.b = 0 AND x.loai = 3 THEN x.GTCK ELSE 0 END),"
        " SUM(CASE WHEN x.b = 0 AND x.loai = 3 THEN x.GTVat ELSE 0 END)"
        " FROM udeTieuthuc t INNER JOIN (SELECT mavt, loai, soluong, dongia, GTVON, GTCK, GTVat,"
        " CASE WHEN ngayct < :a THEN 1 ELSE 0 END AS b FROM kvCT_NhapXuat WHERE ngayct < :b) x ON x.mavt = t.ma"
        " WHERE t.ma >= 'VU' AND t.ma < 'VV' AND substr(t.ma, 1, 2) = 'VU' GROUP BY t.ma, t.ten, t.tenE ORDER BY t.ten")
        + db->dialect().collateVi() + QStringLiteral(", t.ma");
    for (auto _ : state) {
        auto r = db->query(sql, dates);
        if (!r.ok()) {
            state.SkipWithError("bare query");
            return;
        }
        benchbase::PlainModel model(18);
        model.beginFill(r.value().size());
        for (const QVariantList &row : r.value().rows())
            for (int c = 0; c < 18; ++c)
                model.append(c < row.size() ? row.at(c).toString() : QString());
        model.endFill();
        benchmark::DoNotOptimize(model.rowCount());
    }
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<benchbase::Pair> pairs;
    for (core::Engine engine : testing_support::testEngines()) {
        const std::string name = testing_support::engineName(engine);
        benchmark::RegisterBenchmark(("BM_StockBalance/" + name).c_str(),
                                     [engine](benchmark::State &st) { BM_StockBalance(st, engine); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(kMinTime)
            ->Repetitions(kRepetitions);
        benchmark::RegisterBenchmark(("BM_BareBalance/" + name).c_str(),
                                     [engine](benchmark::State &st) { BM_BareBalance(st, engine); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(kMinTime)
            ->Repetitions(kRepetitions);
        pairs.emplace_back("BM_StockBalance/" + name, "BM_BareBalance/" + name, 1.5);
    }
    const int rc = benchbase::runWithBaselines(argc, argv, pairs);
    benchbase::releaseDemoSchools();
    return rc;
}
