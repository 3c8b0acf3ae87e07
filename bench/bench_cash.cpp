// A year's cash book in its window ("Sổ quỹ tiền mặt", opened in the assembled program over the demo school on
// its heaviest day (bench/heaviestday.h) on each engine, 20 000 students by default (TAMIVO_BENCH_STUDENTS to
// change), with cash vouchers of the calendar year up to that day added here), the calendar year of that day
// (January to August) read by its tool with the fee columns shown: the opening balance, the tuition receipts with their fee
// breakdown and the cash vouchers grouped by day, the running balance, the column totals and the widths fitted to
// the texts and amounts; against plain Qt SQL of the same rows filled into a plain model of texts with every cell
// the window shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "bench/baseline.h"
#include "bench/demoschools.h"
#include "bench/heaviestday.h"
#include "bench/plainmodel.h"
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

// A statement of the baseline in plain Qt SQL on the program's connection: prepared, its values bound, read
// forward only; false when it fails.
bool run(QSqlQuery &q, const QString &sql, const std::vector<std::pair<QString, QVariant>> &values)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return false;
    for (const auto &[name, value] : values)
        q.bindValue(name, value);
    return q.exec();
}

// The same rows from plain Qt SQL, each read by the index of its dates (udeHocPhi_ngaysoct, kvPhieuThuChi's ngayCT;
// the fee lines joined to their receipts by key): the fee items (the columns); the opening balance; the year's
// cash vouchers with their items' and persons' names by day, group (goods paid, goods sold, internal receipts,
// internal payments) and number; the fee lines, summed per receipt and item; the names of the year's payers, each
// once; the year's receipts by day and number (code order) from the index that holds them in that order. Each day
// takes its receipts, then its vouchers; one text per cell the window shows (the opening row, each day's date and
// balance, each movement's number, voucher number, kind, text, fee amounts, amount in its group's column and
// balance; the closing row with the total of every amount column). Every row read is one the book shows, each
// value taken once by its place: the limit of the engine.
void BM_BareQueryAndFill(benchmark::State &state, core::Engine engine)
{
    Fixture &f = fixture(engine);
    if (!f.ok) {
        state.SkipWithError("no demo school");
        return;
    }
    const QDate first(kYear, 1, 1);
    const QDate end(kYear + 1, 1, 1);
    // SQLite keeps dates as ISO texts.
    const auto date = [engine](const QDate &d) {
        return engine == core::Engine::Sqlite ? QVariant(d.toString(Qt::ISODate)) : QVariant(d);
    };
    const std::vector<std::pair<QString, QVariant>> range {{QStringLiteral(":a"), date(first)},
                                                           {QStringLiteral(":b"), date(end)}};
    const std::vector<std::pair<QString, QVariant>> before {{QStringLiteral(":a"), date(first)}};
    constexpr int groups = 5;
    const int firstAmount = 6;   // number, day, receipt number, voucher number, kind, text
    const QString tuition = QStringLiteral("Thu học phí");
    const QSqlDatabase connection = QSqlDatabase::database(f.db->connectionName(), false);
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    struct Receipt
    {
        qint64 day = 0;   // Julian day
        QString soct;
        qint64 id = 0;
        double amount = 0;
        QString name;
    };
    struct Voucher
    {
        QDate day;
        int group = 0;
        QString soct;
        double amount = 0;
        QString kind;
        QString text;
    };
    int rows = 0;
    for (auto _ : state) {
        QSqlQuery q(connection);
        if (!run(q, QStringLiteral("SELECT ma FROM udeTieuthuc WHERE ma LIKE 'TO%' AND length(ma) > 2 ORDER BY stt, ten"), {})) {
            state.SkipWithError("fee items");
            return;
        }
        QHash<QString, int> feeColumn;   // fee item -> place among the fee columns
        while (q.next())
            feeColumn.insert(q.value(0).toString(), int(feeColumn.size()));
        const int fees = int(feeColumn.size());
        const int columns = firstAmount + fees + groups + 1;

        if (!run(q, QStringLiteral("SELECT (SELECT COALESCE(SUM(sotien), 0) FROM udeHocPhi WHERE ngayCT < :a)"
                                   " + (SELECT COALESCE(SUM(CASE WHEN Thu = 1 THEN SoTien ELSE -SoTien END), 0)"
                                   " FROM kvPhieuThuChi WHERE ngayCT < :a AND Thu IN (0, 1))"),
                 before)
            || !q.next()) {
            state.SkipWithError("opening");
            return;
        }
        double balance = q.value(0).toDouble();

        if (!run(q, QStringLiteral("SELECT CASE WHEN v.idNX > 0 THEN 1 + v.Thu ELSE 4 - v.Thu END AS nhom, v.ngayCT,"
                                   " v.soct, v.SoTien, t.ten, COALESCE(s.HoTen, g.HoTen), v.diengiai FROM kvPhieuThuChi v"
                                   " LEFT JOIN udeTieuthuc t ON t.ma = v.Khoan"
                                   " LEFT JOIN udeHosoSV s ON s.MaHS = v.maKH AND length(v.maKH) = 12"
                                   " LEFT JOIN udeHosoGV g ON g.mahs = v.maKH AND length(v.maKH) <> 12"
                                   " WHERE v.ngayCT >= :a AND v.ngayCT < :b AND v.Thu IN (0, 1) ORDER BY v.ngayCT, 1, v.soct"),
                 range)) {
            state.SkipWithError("vouchers");
            return;
        }
        std::vector<Voucher> vouchers;
        while (q.next()) {
            const QString note = q.value(6).toString();
            const QString person = q.value(5).toString();
            vouchers.push_back({q.value(1).toDate(), q.value(0).toInt(), q.value(2).toString(), q.value(3).toDouble(),
                                q.value(4).toString(), note.isEmpty() ? person : person + QStringLiteral("; - ") + note});
        }

        if (!run(q, QStringLiteral("SELECT c.IDphieu, c.khoan, c.sotien FROM udeChitietHP c"
                                   " JOIN udeHocPhi h ON h.ID = c.IDphieu"
                                   " WHERE h.ngayCT >= :a AND h.ngayCT < :b"),
                 range)) {
            state.SkipWithError("fee lines");
            return;
        }
        QHash<qint64, std::vector<double>> feeAmounts;   // receipt -> its amount per fee column (NaN: none)
        while (q.next()) {
            const auto col = feeColumn.constFind(q.value(1).toString());
            if (col == feeColumn.constEnd())
                continue;
            std::vector<double> &amounts = feeAmounts[q.value(0).toLongLong()];
            if (amounts.empty())
                amounts.assign(size_t(fees), none);
            double &a = amounts[size_t(*col)];
            a = (std::isnan(a) ? 0 : a) + q.value(2).toDouble();
        }

        if (!run(q, QStringLiteral("SELECT s.MaHS, s.HoTen FROM udeHosoSV s WHERE s.MaHS IN"
                                   " (SELECT h.mahs FROM udeHocPhi h WHERE h.ngayCT >= :a AND h.ngayCT < :b)"),
                 range)) {
            state.SkipWithError("payers");
            return;
        }
        QHash<QString, QString> names;
        while (q.next())
            names.insert(q.value(0).toString(), q.value(1).toString());
        if (!run(q, QStringLiteral("SELECT h.ID, h.ngayCT, h.soct, h.SoTien, h.mahs FROM udeHocPhi h"
                                   " WHERE h.ngayCT >= :a AND h.ngayCT < :b ORDER BY h.ngayCT, h.soct")
                        + (engine == core::Engine::Sqlite ? QString() : QStringLiteral(" COLLATE \"C\""))
                        + QStringLiteral(", h.ID"),
                 range)) {
            state.SkipWithError("receipts");
            return;
        }
        std::vector<Receipt> receipts;
        receipts.reserve(size_t(feeAmounts.size()));
        while (q.next())
            receipts.push_back({q.value(1).toDate().toJulianDay(), q.value(2).toString(), q.value(0).toLongLong(),
                                q.value(3).toDouble(), names.value(q.value(4).toString())});
        if (q.lastError().isValid()) {
            state.SkipWithError("receipts");
            return;
        }
        std::vector<double> totals(size_t(fees + groups), 0.0);
        benchbase::PlainModel model(columns);
        model.beginFill(int(receipts.size() + vouchers.size() + first.daysTo(end)) + 2);
        const auto edge = [&](const QString &caption) {
            model.append(QString());
            model.append(caption);
            for (int c = 2; c < columns - 1; ++c)
                model.append(QString());
            model.append(QString::number(balance, 'f', 0));
        };
        edge(QStringLiteral("Tồn đầu kỳ"));
        // One movement's row: its number, its voucher number in the receipts' or the payments' column, kind, text,
        // the fee amounts, the amount in its group's column, the balance.
        const auto movement = [&](int number, bool inflow, const QString &soct, const QString &kind,
                                  const QString &text, const std::vector<double> *amounts, int group, double amount) {
            model.append(QString::number(number));
            model.append(QString());
            model.append(inflow ? soct : QString());
            model.append(inflow ? QString() : soct);
            model.append(kind);
            model.append(text);
            for (int c = 0; c < fees; ++c) {
                const double a = amounts ? (*amounts)[size_t(c)] : none;
                if (std::isnan(a)) {
                    model.append(QString());
                    continue;
                }
                model.append(QString::number(a, 'f', 0));
                totals[size_t(c)] += a;
            }
            for (int g = 0; g < groups; ++g)
                model.append(g == group ? QString::number(amount, 'f', 0) : QString());
            totals[size_t(fees + group)] += amount;
            model.append(QString::number(balance, 'f', 0));
        };
        size_t nextReceipt = 0;
        size_t nextVoucher = 0;
        for (QDate day = first; day < end; day = day.addDays(1)) {
            model.append(QString());
            model.append(day.toString(QStringLiteral("dd/MM/yyyy")));
            for (int c = 2; c < columns - 1; ++c)
                model.append(QString());
            model.append(QString::number(balance, 'f', 0));
            int number = 0;
            for (; nextReceipt < receipts.size() && receipts[nextReceipt].day == day.toJulianDay(); ++nextReceipt) {
                const Receipt &r = receipts[nextReceipt];
                balance += r.amount;
                const auto amounts = feeAmounts.constFind(r.id);
                movement(++number, true, r.soct, tuition, r.name, amounts == feeAmounts.constEnd() ? nullptr : &*amounts,
                         0, r.amount);
            }
            for (; nextVoucher < vouchers.size() && vouchers[nextVoucher].day == day; ++nextVoucher) {
                const Voucher &v = vouchers[nextVoucher];
                const bool inflow = v.group == 2 || v.group == 3;
                balance += inflow ? v.amount : -v.amount;
                movement(++number, inflow, v.soct, v.kind, v.text, nullptr, v.group, v.amount);
            }
        }
        model.append(QString());
        model.append(QStringLiteral("Tồn cuối kỳ"));
        for (int c = 2; c < firstAmount; ++c)
            model.append(QString());
        for (double total : totals)
            model.append(QString::number(total, 'f', 0));
        model.append(QString::number(balance, 'f', 0));
        model.endFill();
        rows = model.rowCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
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
        benchmark::RegisterBenchmark(("BM_BareQueryAndFill" + suffix).c_str(), benchbase::withMemory(BM_BareQueryAndFill), engine)
            ->Unit(benchmark::kMillisecond);
        pairs.emplace_back("BM_CashBookYear" + suffix, "BM_BareQueryAndFill" + suffix, 1.5);
    }
    const int result = benchbase::runWithBaselines(argc, argv, pairs);
    cashBookWindows().clear();
    benchbase::releaseDemoSchools();
    return result;
}
