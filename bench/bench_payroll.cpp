// Computing a month's pay sheet at school scale: 2 000 staff x 40 item columns, 15 of them formulas (one the
// taxable income, one the tax). "Tính lại" (tax and formulas of every row, the totals) runs beside its
// baseline, the same formulas evaluated by muparser over plain arrays.
#include <benchmark/benchmark.h>

#include <muParser.h>

#include <memory>
#include <vector>

#include <QCoreApplication>

#include "bench/baseline.h"
#include "core/database.h"
#include "core/formulaset.h"
#include "core/hugepages.h"
#include "payroll/paysheet.h"
#include "tests/support/testdb.h"

namespace {

// Builds one in-memory-style month of staff pay data on first use and times two ways of computing
// its formula columns. school() fills a SQLite test database, loads the sheet once and hands the
// same object to both benchmarks. One benchmark recalculates that sheet in place; the other copies
// its amounts into plain arrays before timing and evaluates the translated formulas there. main()
// pairs the two by their registered names.
constexpr int StaffCount = 2000;
constexpr int ItemCount = 40;
constexpr int FirstFormula = 26; // items 26..40 are formulas
constexpr int TaxableItem = 38;
constexpr int TaxItem = 39;

// Pads to two digits, so item(1) is "LL01" and the bracketed references in formulaOf() must be
// padded the same way.
QString item(int n)
{
    return QStringLiteral("LL%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Item n's formula over earlier items (the reference is the code without "LL"); empty for a typed item.
QString formulaOf(int n)
{
    // Item 39 lies in the formula range but has no formula text; school() marks it through MaDN
    // instead.
    if (n < FirstFormula || n == TaxItem)
        return {};
    if (n == TaxableItem)
        return QStringLiteral("[26]+[27]+[28]-[01]/10");
    if (n == ItemCount)
        return QStringLiteral("[38]-[39]+[%1]").arg(n - 20, 2, 10, QLatin1Char('0'));
    // Each of items 26 to 37 reads the item just before it, so they form a chain that must be
    // computed in order. Item 26 gives [25]*1.05+[06]/2-([01]+[02])*0.1.
    return QStringLiteral("[%1]*1.05+[%2]/2-([%3]+[%4])*0.1")
        .arg(n - 1, 2, 10, QLatin1Char('0'))
        .arg(n - 20, 2, 10, QLatin1Char('0'))
        .arg(n - 25, 2, 10, QLatin1Char('0'))
        .arg(n - 24, 2, 10, QLatin1Char('0'));
}

struct PaySchool
{
    testing_support::TestDatabase t {core::Engine::Sqlite};
    std::unique_ptr<payroll::LuongThang> sheet;
};

// Built on the first call and shared afterwards. The object is held by a raw pointer, so its
// destructor does not run during static destruction, when main()'s QCoreApplication is already
// gone.
PaySchool &school()
{
    static PaySchool *s = [] {
        auto *p = new PaySchool;
        core::Database &db = p->t.db();
        // One transaction covers some 52 000 inserts; without it SQLite would commit each one
        // separately.
        core::Transaction tx(db);
        // The rate doubles as stt, which keeps the bands distinct and ascending. Every pair must
        // hold two doubles, or the braced list has no single element type and does not compile.
        for (const auto &[width, rate] : {std::pair {5e6, 5.0}, std::pair {5e6, 10.0}, std::pair {8e6, 15.0},
                                          std::pair {14e6, 20.0}, std::pair {20e6, 25.0}, std::pair {28e6, 30.0},
                                          std::pair {1e12, 35.0}})
            (void)db.insert(QStringLiteral("kvTNCN"), {{QStringLiteral("stt"), rate},
                                                      {QStringLiteral("thunhap"), width},
                                                      {QStringLiteral("thuesuat"), rate}});
        for (int n = 1; n <= ItemCount; ++n) {
            (void)db.insert(QStringLiteral("udeTieuthuc"),
                            {{QStringLiteral("ma"), item(n)}, {QStringLiteral("ten"), QStringLiteral("Khoản %1").arg(n)},
                             {QStringLiteral("tenE"), QStringLiteral("### ### ###")},
                             {QStringLiteral("MaDN"), n == TaxableItem ? QStringLiteral("1")
                                                      : n == TaxItem   ? QStringLiteral("2")
                                                                       : QString()}});
            (void)db.insert(QStringLiteral("kvCachTinhLuong"),
                            {{QStringLiteral("MaBL"), QStringLiteral("LM01")}, {QStringLiteral("MaCot"), item(n)},
                             {QStringLiteral("stt"), n}, {QStringLiteral("congthuc"), formulaOf(n)}});
        }
        for (int i = 1; i <= StaffCount; ++i) {
            // Staff 1 becomes "2010001"; the request below asks for unit "201", the digits each
            // code starts with.
            const QString mahs = QStringLiteral("201%1").arg(i, 4, 10, QLatin1Char('0'));
            (void)db.insert(QStringLiteral("udeHosoGV"), {{QStringLiteral("mahs"), mahs},
                                                         {QStringLiteral("HoTen"), QStringLiteral("Nhân viên %1").arg(i)},
                                                         {QStringLiteral("stt"), i},
                                                         {QStringLiteral("luu"), 0}});
            // Only typed items get stored amounts, from 0 to 4 990 000 and repeatable between
            // runs: staff 1, item 5 gives (37 + 505) % 500 = 42, so 420 000.
            for (int n = 1; n < FirstFormula; ++n)
                (void)db.insert(QStringLiteral("kvLuongThang"),
                                {{QStringLiteral("mahs"), mahs}, {QStringLiteral("nam"), 2025}, {QStringLiteral("thang"), 3},
                                 {QStringLiteral("loai"), item(n)}, {QStringLiteral("maBL"), QStringLiteral("LM01")},
                                 {QStringLiteral("SoTien"), double((i * 37 + n * 101) % 500) * 10000}});
        }
        (void)tx.commit();
        // The sheet is created after the commit, and its template is chosen before the month is
        // loaded.
        p->sheet = std::make_unique<payroll::LuongThang>(db);
        (void)p->sheet->useTemplate(QStringLiteral("LM01"));
        payroll::PaySheetRequest request;
        request.unit = QStringLiteral("201");
        request.thang = 3;
        request.nam = 2025;
        request.editable = true;
        (void)p->sheet->LoadLuongThang(request);
        return p;
    }();
    return *s;
}

void BM_PaySheetRecalculate(benchmark::State &state)
{
    PaySchool &s = school();
    // The results of the inserts, the commit and the load are discarded above, so the row count is
    // what reveals a failed setup.
    if (s.sheet->sheet().rows.size() != size_t(StaffCount)) {
        state.SkipWithError("the pay sheet did not load");
        return;
    }
    for (auto _ : state) {
        const core::Status done = s.sheet->TinhLai();
        benchmark::DoNotOptimize(done.ok());
    }
    state.counters["rows"] = StaffCount;
}

// The same formulas in muparser over one array per row: variables C1..Cn bound to the row's values (item n),
// each formula compiled once and evaluated in item order (every formula reads earlier items only).
void BM_PaySheetMuparserBaseline(benchmark::State &state)
{
    PaySchool &s = school();
    const payroll::PaySheet &sheet = s.sheet->sheet();
    const int columns = int(sheet.items.size());
    // One extra slot leaves index 0 unused, so item n sits at index n, while amount() counts from
    // 0.
    std::vector<std::vector<double>> rows(StaffCount, std::vector<double>(size_t(columns) + 1));
    for (int r = 0; r < StaffCount; ++r)
        for (int c = 1; c <= columns; ++c)
            rows[size_t(r)][size_t(c)] = sheet.rows[size_t(r)].amount(c - 1);
    // The parsers keep pointers to these elements, so the vector must not be resized while they
    // are in use.
    std::vector<double> values(size_t(columns) + 1);
    std::vector<std::pair<int, std::unique_ptr<mu::Parser>>> parsers;
    for (int c = 1; c <= columns; ++c) {
        const QString &formula = sheet.items[size_t(c) - 1].formula;
        // A column without formula text gets no parser and keeps the amount copied from the loaded
        // sheet.
        if (formula.isEmpty())
            continue;
        std::vector<int> refs;
        QString error;
        const QString expression = core::FormulaSet::translate(formula, refs, error);
        auto parser = std::make_unique<mu::Parser>();
        for (int v = 1; v <= columns; ++v)
            parser->DefineVar("C" + std::to_string(v), &values[size_t(v)]);
        // muParser builds its bytecode at the first Eval() and reuses it for later rows.
        parser->SetExpr(expression.toStdString());
        parsers.emplace_back(c, std::move(parser));
    }
    for (auto _ : state) {
        double total = 0;
        for (std::vector<double> &row : rows) {
            // Refreshes every variable from the row; results stay in values, so each iteration
            // starts from the same input.
            std::copy(row.begin(), row.end(), values.begin());
            // Writing each result back lets later formulas read it: item 27 needs the new item 26.
            for (auto &[c, parser] : parsers)
                values[size_t(c)] = parser->Eval();
            total += values[size_t(columns - 1)];
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["rows"] = StaffCount;
}

BENCHMARK(BM_PaySheetRecalculate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaySheetMuparserBaseline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    core::startWithHugePageHeap(argv);   // as the program starts
    QCoreApplication app(argc, argv);
    // The names must match the registered functions. The last value is the goal for the ratio of
    // the first to the second: a 20 ms baseline allows 200 ms.
    return benchbase::runWithBaselines(argc, argv, {{"BM_PaySheetRecalculate", "BM_PaySheetMuparserBaseline", 10.0}});
}
