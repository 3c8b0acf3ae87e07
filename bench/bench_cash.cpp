// A year's cash book in its window ("Sổ quỹ tiền mặt", opened in the assembled program over the demo school on
// SQLite, with a year of cash vouchers added here), read by its tool with the fee columns shown: the opening
// balance, the tuition receipts with their fee breakdown and the cash vouchers grouped by day, the running
// balance, the column totals and the widths fitted to the amounts; against plain SQL of the same rows filled
// into a plain model of texts with every cell the window shows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QTest>

#include "bench/baseline.h"
#include "bench/demoschools.h"
#include "bench/plainmodel.h"
#include "bench/programwindow.h"
#include "core/database.h"
#include "grid/ui/sheet.h"
#include "stock_cash/cashbook.h"
#include "stock_cash/period.h"
#include "stock_cash/ui/NB_Soquy.h"
#include "stock_cash/ui/periodselector.h"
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

// Made on first use, closed before the demo school goes.
std::unique_ptr<CashBookWindow> &cashBookWindowSlot()
{
    static std::unique_ptr<CashBookWindow> window;
    return window;
}

CashBookWindow &cashBookWindow()
{
    std::unique_ptr<CashBookWindow> &window = cashBookWindowSlot();
    if (!window)
        window = std::make_unique<CashBookWindow>(*fixture().db);
    return *window;
}

void BM_CashBookYear(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ok) {
        state.SkipWithError("no demo school");
        return;
    }
    CashBookWindow &w = cashBookWindow();
    int rows = 0;
    for (auto _ : state) {
        rows = w.load();
        if (rows < 0) {
            state.SkipWithError("cash book window");
            return;
        }
    }
    state.counters["rows"] = rows;
}

// The same rows from plain SQL, each read by the index of its dates (udeHocPhi_ngay, kvPhieuThuChi's ngayCT; the
// fee lines by their receipt's key): the opening balance; the year's receipts with their students' names by day
// and number; its cash vouchers with their items' and persons' names by day, group (goods paid, goods sold,
// internal receipts, internal payments) and number; the fee lines, summed per receipt and item. Each day takes its
// receipts, then its vouchers; one text per cell the window shows (the opening row, each day's date and balance,
// each movement's number, voucher number, kind, text, fee amounts, amount in its group's column and balance; the
// closing row with the total of every amount column). Every row read is one the book shows: the limit of the
// engine.
void BM_BareQueryAndFill(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ok) {
        state.SkipWithError("no demo school");
        return;
    }
    const QDate first(kYear, 1, 1);
    const QDate end(kYear + 1, 1, 1);
    const core::Params range {{QStringLiteral(":a"), first}, {QStringLiteral(":b"), end}};
    const core::Params before {{QStringLiteral(":a"), first}};
    auto items = stock_cash::loadFeeItems(*f.db);
    if (!items.ok()) {
        state.SkipWithError("fee items");
        return;
    }
    QHash<QString, int> feeColumn;   // fee item -> place among the fee columns
    for (const stock_cash::FeeItem &item : items.value())
        feeColumn.insert(item.code, int(feeColumn.size()));
    const int fees = int(feeColumn.size());
    constexpr int groups = 5;
    const int firstAmount = 6;   // number, day, receipt number, voucher number, kind, text
    const int columns = firstAmount + fees + groups + 1;
    const QString tuition = QStringLiteral("Thu học phí");
    int rows = 0;
    for (auto _ : state) {
        auto opening = f.db->scalar(
            QStringLiteral("SELECT (SELECT COALESCE(SUM(sotien), 0) FROM udeHocPhi WHERE ngayCT < :a)"
                           " + (SELECT COALESCE(SUM(CASE WHEN Thu = 1 THEN SoTien ELSE -SoTien END), 0)"
                           " FROM kvPhieuThuChi WHERE ngayCT < :a AND Thu IN (0, 1))"),
            before);
        auto receipts = f.db->query(QStringLiteral("SELECT h.ID, h.ngayCT, h.soct, h.SoTien, s.HoTen FROM udeHocPhi h"
                                                   " LEFT JOIN udeHosoSV s ON s.MaHS = h.mahs"
                                                   " WHERE h.ngayCT >= :a AND h.ngayCT < :b ORDER BY h.ngayCT, h.soct"),
                                    range);
        auto vouchers = f.db->query(
            QStringLiteral("SELECT CASE WHEN v.idNX > 0 THEN 1 + v.Thu ELSE 4 - v.Thu END AS nhom, v.ID, v.ngayCT,"
                           " v.soct, v.SoTien, t.ten, COALESCE(s.HoTen, g.HoTen), v.diengiai FROM kvPhieuThuChi v"
                           " LEFT JOIN udeTieuthuc t ON t.ma = v.Khoan"
                           " LEFT JOIN udeHosoSV s ON s.MaHS = v.maKH AND length(v.maKH) = 12"
                           " LEFT JOIN udeHosoGV g ON g.mahs = v.maKH AND length(v.maKH) <> 12"
                           " WHERE v.ngayCT >= :a AND v.ngayCT < :b AND v.Thu IN (0, 1) ORDER BY v.ngayCT, 1, v.soct"),
            range);
        auto lines = f.db->query(QStringLiteral("SELECT c.IDphieu, c.khoan, c.sotien FROM udeChitietHP c"
                                                " JOIN udeHocPhi h ON h.ID = c.IDphieu"
                                                " WHERE h.ngayCT >= :a AND h.ngayCT < :b"),
                                 range);
        if (!opening.ok() || !receipts.ok() || !vouchers.ok() || !lines.ok()) {
            state.SkipWithError("query failed");
            return;
        }
        QHash<qint64, std::vector<double>> feeAmounts;   // receipt -> its amount per fee column (NaN: none)
        for (const QVariantList &line : lines.value().rows()) {
            const auto col = feeColumn.constFind(line.at(1).toString());
            if (col == feeColumn.constEnd())
                continue;
            std::vector<double> &amounts = feeAmounts[line.at(0).toLongLong()];
            if (amounts.empty())
                amounts.assign(size_t(fees), std::numeric_limits<double>::quiet_NaN());
            double &a = amounts[size_t(*col)];
            a = (std::isnan(a) ? 0 : a) + line.at(2).toDouble();
        }
        const QList<QVariantList> &r = receipts.value().rows();
        const QList<QVariantList> &v = vouchers.value().rows();
        std::vector<double> totals(size_t(fees + groups), 0.0);
        benchbase::PlainModel model(columns);
        model.beginFill(int(r.size() + v.size()) + 368);
        const auto edge = [&](const QString &caption, double balance) {
            model.append(QString());
            model.append(caption);
            for (int c = 2; c < columns - 1; ++c)
                model.append(QString());
            model.append(QString::number(balance, 'f', 0));
        };
        double balance = opening.value().toDouble();
        edge(QStringLiteral("Tồn đầu kỳ"), balance);
        qsizetype nextReceipt = 0;
        qsizetype nextVoucher = 0;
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
                const double a = amounts ? (*amounts)[size_t(c)] : std::numeric_limits<double>::quiet_NaN();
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
        for (QDate day = first; day < end; day = day.addDays(1)) {
            model.append(QString());
            model.append(day.toString(QStringLiteral("dd/MM/yyyy")));
            for (int c = 2; c < columns - 1; ++c)
                model.append(QString());
            model.append(QString::number(balance, 'f', 0));
            int number = 0;
            for (; nextReceipt < r.size() && r.at(nextReceipt).at(1).toDate() == day; ++nextReceipt) {
                const QVariantList &m = r.at(nextReceipt);
                const double amount = m.at(3).toDouble();
                balance += amount;
                const auto amounts = feeAmounts.constFind(m.at(0).toLongLong());
                movement(++number, true, m.at(2).toString(), tuition, m.at(4).toString(),
                         amounts == feeAmounts.constEnd() ? nullptr : &*amounts, 0, amount);
            }
            for (; nextVoucher < v.size() && v.at(nextVoucher).at(2).toDate() == day; ++nextVoucher) {
                const QVariantList &m = v.at(nextVoucher);
                const int group = m.at(0).toInt();
                const double amount = m.at(4).toDouble();
                balance += group == 2 || group == 3 ? amount : -amount;
                const QString note = m.at(7).toString();
                movement(++number, group == 2 || group == 3, m.at(3).toString(), m.at(5).toString(),
                         note.isEmpty() ? m.at(6).toString() : m.at(6).toString() + QStringLiteral("; - ") + note,
                         nullptr, group, amount);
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

BENCHMARK(BM_CashBookYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQueryAndFill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int result = benchbase::runWithBaselines(argc, argv, {{"BM_CashBookYear", "BM_BareQueryAndFill", 1.5}});
    cashBookWindowSlot().reset();
    benchbase::releaseDemoSchools();
    return result;
}
