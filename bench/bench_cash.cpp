// A year's cash book (LoadSoQuy: opening balance, tuition receipts and cash vouchers grouped by day, running
// balance) filled into a grid, against the bare query of the same rows plus the same grid fill, on the demo
// school (SQLite) with a year of cash vouchers added here.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>

#include "bench/baseline.h"
#include "bench/demoschools.h"
#include "core/database.h"
#include "grid/ui/sheet.h"
#include "stock_cash/cashbook.h"
#include "tools/demoschool.h"

namespace {

constexpr int kYear = 2024;
constexpr int kVouchers = 2000;

struct Fixture
{
    core::Database *db = nullptr;
    bool ok = false;
};

Fixture &fixture()
{
    static Fixture f;
    if (f.db)
        return f;
    f.db = benchbase::demoSchool(core::Engine::Sqlite, {2000, 7, kYear});
    if (!f.db)
        return f;
    core::Transaction tx(*f.db);
    for (int i = 0; i < kVouchers; ++i) {
        const int thu = i % 2;
        auto added = f.db->insert(QStringLiteral("kvPhieuThuChi"),
                                  {{QStringLiteral("soct"), QString((thu ? QStringLiteral("KT/") : QStringLiteral("KC/")) + QString::number(i))},
                                   {QStringLiteral("ngayCT"), QDate(kYear, 1, 1).addDays(i % 366)},
                                   {QStringLiteral("Thu"), thu},
                                   {QStringLiteral("idNX"), i % 5 == 0 ? i : 0},
                                   {QStringLiteral("SoTien"), 10000.0 + i},
                                   {QStringLiteral("Khoan"), thu ? QStringLiteral("TH01") : QStringLiteral("CH01")}});
        if (!added.ok())
            return f;
    }
    f.ok = tx.commit().ok();
    return f;
}

void fill(grid::Sheet &sheet, int row, const QString &soct, const QString &kind, const QString &text, double amount,
          double balance)
{
    sheet.setCellText(row, 2, soct);
    sheet.setCellText(row, 3, kind);
    sheet.setCellText(row, 4, text);
    sheet.setCellValue(row, 5, amount);
    sheet.setCellValue(row, 6, balance);
}

void addSixColumns(grid::Sheet &sheet)
{
    for (const char *key : {"ngay", "soct", "loai", "diengiai", "tien", "ton"})
        sheet.AddColumn(QString::fromLatin1(key), QString());
}

void BM_CashBookYear(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ok) {
        state.SkipWithError("no demo school");
        return;
    }
    const stock_cash::Period year = stock_cash::periodOfItem(stock_cash::kWholeYearItem, kYear);
    grid::Sheet sheet;
    addSixColumns(sheet);
    int rows = 0;
    for (auto _ : state) {
        auto book = stock_cash::LoadSoQuy(*f.db, year, QStringLiteral("0"), true);
        if (!book.ok()) {
            state.SkipWithError("cash book failed");
            return;
        }
        sheet.setRedraw(false);
        sheet.Clear();
        for (const stock_cash::CashBookDay &day : book.value().days) {
            const int dayRow = sheet.AddRow();
            sheet.setCellText(dayRow, 1, day.date.toString(QStringLiteral("dd/MM/yyyy")));
            for (const stock_cash::CashBookEntry &e : day.entries)
                fill(sheet, sheet.AddRow(-1, QString::number(e.id)), e.soct, e.kindText, e.description, e.amount,
                     e.balance);
        }
        sheet.setRedraw(true);
        rows = sheet.Rows();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}

// The same receipts and vouchers read by two bare queries and written into the same grid, nothing more.
void BM_BareQueryAndFill(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ok) {
        state.SkipWithError("no demo school");
        return;
    }
    const core::Params range {{QStringLiteral(":a"), QDate(kYear, 1, 1)}, {QStringLiteral(":b"), QDate(kYear + 1, 1, 1)}};
    grid::Sheet sheet;
    addSixColumns(sheet);
    for (auto _ : state) {
        auto receipts = f.db->query(QStringLiteral("SELECT ID, ngayCT, soct, SoTien FROM udeHocPhi"
                                                   " WHERE ngayCT >= :a AND ngayCT < :b ORDER BY ngayCT, soct"),
                                    range);
        auto vouchers = f.db->query(QStringLiteral("SELECT ID, ngayCT, soct, SoTien, Thu FROM kvPhieuThuChi"
                                                   " WHERE ngayCT >= :a AND ngayCT < :b ORDER BY ngayCT, soct"),
                                    range);
        if (!receipts.ok() || !vouchers.ok()) {
            state.SkipWithError("query failed");
            return;
        }
        sheet.setRedraw(false);
        sheet.Clear();
        double balance = 0;
        for (const core::QueryResult *q : {&receipts.value(), &vouchers.value()}) {
            for (int r = 0; r < q->size(); ++r) {
                const double amount = q->value(r, QStringLiteral("SoTien")).toDouble();
                balance += amount;
                fill(sheet, sheet.AddRow(-1, q->text(r, QStringLiteral("ID"))), q->text(r, QStringLiteral("soct")),
                     QString(), QString(), amount, balance);
            }
        }
        sheet.setRedraw(true);
        benchmark::DoNotOptimize(sheet.Rows());
    }
}

BENCHMARK(BM_CashBookYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQueryAndFill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int result = benchbase::runWithBaselines(argc, argv, {{"BM_CashBookYear", "BM_BareQueryAndFill", 1.5}});
    benchbase::releaseDemoSchools();
    return result;
}
