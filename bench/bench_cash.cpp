// A year's cash book (LoadSoQuy: opening balance, tuition receipts with their fee breakdown and cash vouchers
// grouped by day, running balance) filled into a grid, against plain SQL of the same rows plus the same grid
// fill, on the demo school (SQLite) with a year of cash vouchers added here.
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

// The book's columns: day, number, kind, text, amount, balance, then one per fee item; the fee items' columns
// by code.
QHash<QString, int> addColumns(core::Database &db, grid::Sheet &sheet)
{
    for (const char *key : {"ngay", "soct", "loai", "diengiai", "tien", "ton"})
        sheet.AddColumn(QString::fromLatin1(key), QString());
    QHash<QString, int> feeColumns;
    auto items = stock_cash::loadFeeItems(db);
    for (const stock_cash::FeeItem &item : items.value())
        feeColumns.insert(item.code, sheet.AddColumn(item.code, item.name));
    return feeColumns;
}

// The year's book with the fee breakdown, each day a row over its movements, each receipt's fee amounts in
// their columns.
void BM_CashBookYear(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ok) {
        state.SkipWithError("no demo school");
        return;
    }
    const stock_cash::Period year = stock_cash::periodOfItem(stock_cash::kWholeYearItem, kYear);
    grid::Sheet sheet;
    const QHash<QString, int> feeColumns = addColumns(*f.db, sheet);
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
            for (const stock_cash::CashBookEntry &e : day.entries) {
                const int row = sheet.AddRow(-1, QString::number(e.id));
                fill(sheet, row, e.soct, e.kindText, e.description, e.amount, e.balance);
                for (auto it = e.feeAmounts.cbegin(); it != e.feeAmounts.cend(); ++it)
                    if (const int col = feeColumns.value(it.key()))
                        sheet.setCellValue(row, col, it.value());
            }
        }
        sheet.setRedraw(true);
        rows = sheet.Rows();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}

// The same rows and cells from plain SQL: the opening balance; the year's receipts with their students' names
// by day and number; its cash vouchers with their items' and persons' names by day, group (goods paid, goods
// sold, internal receipts, internal payments) and number; the fee lines, summed per receipt and item. Each day
// takes its receipts, then its vouchers, into the same grid.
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
    grid::Sheet sheet;
    const QHash<QString, int> feeColumns = addColumns(*f.db, sheet);
    const QString tuition = QStringLiteral("Thu học phí");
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
        QHash<qint64, QHash<int, double>> fees;
        for (const QVariantList &line : lines.value().rows())
            if (const int col = feeColumns.value(line.at(1).toString()))
                fees[line.at(0).toLongLong()][col] += line.at(2).toDouble();
        sheet.setRedraw(false);
        sheet.Clear();
        double balance = opening.value().toDouble();
        const QList<QVariantList> &r = receipts.value().rows();
        const QList<QVariantList> &v = vouchers.value().rows();
        qsizetype nextReceipt = 0;
        qsizetype nextVoucher = 0;
        for (QDate day = first; day < end; day = day.addDays(1)) {
            const int dayRow = sheet.AddRow();
            sheet.setCellText(dayRow, 1, day.toString(QStringLiteral("dd/MM/yyyy")));
            for (; nextReceipt < r.size() && r.at(nextReceipt).at(1).toDate() == day; ++nextReceipt) {
                const QVariantList &m = r.at(nextReceipt);
                const double amount = m.at(3).toDouble();
                balance += amount;
                const int row = sheet.AddRow(-1, m.at(0).toString());
                fill(sheet, row, m.at(2).toString(), tuition, m.at(4).toString(), amount, balance);
                const QHash<int, double> amounts = fees.value(m.at(0).toLongLong());
                for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
                    sheet.setCellValue(row, it.key(), it.value());
            }
            for (; nextVoucher < v.size() && v.at(nextVoucher).at(2).toDate() == day; ++nextVoucher) {
                const QVariantList &m = v.at(nextVoucher);
                const int group = m.at(0).toInt();
                const double amount = m.at(4).toDouble();
                balance += group == 2 || group == 3 ? amount : -amount;
                const QString note = m.at(7).toString();
                fill(sheet, sheet.AddRow(-1, m.at(1).toString()), m.at(3).toString(), m.at(5).toString(),
                     note.isEmpty() ? m.at(6).toString() : m.at(6).toString() + QStringLiteral("; - ") + note, amount,
                     balance);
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
