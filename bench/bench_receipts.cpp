// One receipt save (checks, the number under the book's lock, header + 5 lines, the log line) against a bare
// insert of the same rows (header, lines and log line) in one transaction, on a school with a year of receipts; SQLite, and PostgreSQL when
// TAMIVO_PG_HOST is set. After the runs the median of each and their ratio are printed per engine; the goal is a
// save within 2 x the bare insert. On PostgreSQL four cashiers also save at once, each in a book of its own; the
// median save then must stay within 2 x the median save of one cashier alone. A save takes about a millisecond:
// the save and the bare insert run in short repetitions, interleaved at random, and each side's median is taken
// over all of its saves, so a moment of load on the machine weighs on both sides alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>

#include "bench/baseline.h"
#include "bench/demoschools.h"
#include "core/activitylog.h"
#include "core/database.h"
#include "fees/receiptsave.h"
#include "tests/support/testdb.h"
#include "tools/demoschool.h"

namespace {

constexpr int kStudents = 2000;
constexpr int kLines = 5;
const QString kBook = QStringLiteral("BENCH");
constexpr double kMinTime = 0.1;
constexpr int kRepetitions = 5;

// The demo school and its students' codes, once per engine and process.
struct School
{
    core::Database *db = nullptr;
    QStringList students;
    bool ok = false;
};

School &school(core::Engine engine)
{
    static std::map<core::Engine, School> all;
    auto [it, fresh] = all.try_emplace(engine);
    School &s = it->second;
    if (!fresh)
        return s;
    s.db = benchbase::demoSchool(engine, {kStudents, 7, 2024});
    if (!s.db)
        return s;
    auto codes = s.db->query(QStringLiteral("SELECT MaHS FROM udeHosoSV ORDER BY MaHS"));
    if (!codes.ok() || codes.value().isEmpty())
        return s;
    for (const QVariantList &row : codes.value().rows())
        s.students << row.at(0).toString();
    s.ok = true;
    return s;
}

std::map<std::string, std::vector<double>> &samples()
{
    static std::map<std::string, std::vector<double>> all;
    return all;
}

fees::ReceiptDraft draftFor(const QString &mahs, qint64 so)
{
    fees::ReceiptDraft d;
    d.mahs = mahs;
    d.hoten = QStringLiteral("Học sinh");
    d.ngayct = QDate(2025, 3, 5);
    d.thang = 3;
    d.nam = 2025;
    d.hinhthuc = QStringLiteral("H101");
    d.book = fees::BookRange {kBook, 1, 1000000};
    d.so = so;
    d.proposed = true;
    for (int i = 1; i <= kLines; ++i)
        d.lines << fees::ReceiptLine {QStringLiteral("TO0%1").arg(i), 100000.0 * i, 3, 2025, QString()};
    d.sotien = 1500000;
    return d;
}

core::Status bareInsert(core::Database &db, const fees::ReceiptDraft &d, qint64 so)
{
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    const QString soct = fees::receiptNumberText(kBook, so);
    auto id = db.insert(QStringLiteral("udeHocPhi"), {{QStringLiteral("soct"), soct},
                                                      {QStringLiteral("ngayCT"), d.ngayct},
                                                      {QStringLiteral("mahs"), d.mahs},
                                                      {QStringLiteral("hocky"), d.thang + 12 * d.nam},
                                                      {QStringLiteral("Thu"), 1},
                                                      {QStringLiteral("NhanVien"), QStringLiteral("THUNGAN")},
                                                      {QStringLiteral("hinhthuc"), d.hinhthuc},
                                                      {QStringLiteral("SoTien"), d.sotien},
                                                      {QStringLiteral("So"), so},
                                                      {QStringLiteral("Quyen"), QStringLiteral("BARE")},
                                                      {QStringLiteral("dot"), d.thang},
                                                      {QStringLiteral("nam"), d.nam}});
    if (!id.ok())
        return id.error();
    for (const fees::ReceiptLine &line : d.lines) {
        auto added = db.insert(QStringLiteral("udeChitietHP"), {{QStringLiteral("idPhieu"), id.value()},
                                                                {QStringLiteral("soct"), soct},
                                                                {QStringLiteral("ngayCT"), d.ngayct},
                                                                {QStringLiteral("MaHS"), d.mahs},
                                                                {QStringLiteral("hocky"), d.thang + 12 * d.nam},
                                                                {QStringLiteral("khoan"), line.khoan},
                                                                {QStringLiteral("sotien"), line.sotien},
                                                                {QStringLiteral("miengiam"), 0.0},
                                                                {QStringLiteral("thu"), 1},
                                                                {QStringLiteral("nhanvien"), QStringLiteral("THUNGAN")},
                                                                {QStringLiteral("so"), so},
                                                                {QStringLiteral("quyen"), QStringLiteral("BARE")},
                                                                {QStringLiteral("dot"), line.dot},
                                                                {QStringLiteral("nam"), line.nam}});
        if (!added.ok())
            return added.error();
    }
    auto logged = db.insert(QStringLiteral("udeGiamSat"), {{QStringLiteral("ngay"), QStringLiteral("05/03/2025 10:00:00")},
                                                          {QStringLiteral("NoiDung"), QString(QStringLiteral("Lưu chứng từ:: ") + soct)},
                                                          {QStringLiteral("Nguoidung"), QStringLiteral("THUNGAN")}});
    if (!logged.ok())
        return logged.error();
    return tx.commit();
}

void run(benchmark::State &state, core::Engine engine, bool full)
{
    School &s = school(engine);
    if (!s.ok) {
        state.SkipWithError("demo school");
        return;
    }
    core::Database &db = *s.db;
    core::ActivityLog log(db);
    log.setAccount(QStringLiteral("THUNGAN"));
    const std::string key = testing_support::engineName(engine) + (full ? " save" : " bare");
    static std::map<std::string, qint64> next;
    qint64 &so = next[key];
    for (auto _ : state) {
        const QString &mahs = s.students.at(int(so % s.students.size()));
        const fees::ReceiptDraft d = draftFor(mahs, ++so);
        const auto start = std::chrono::steady_clock::now();
        bool ok = false;
        if (full)
            ok = fees::Savehocphi(db, &log, QStringLiteral("THUNGAN"), d).ok();
        else
            ok = bareInsert(db, d, so).ok();
        samples()[key].push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (!ok) {
            state.SkipWithError("write");
            return;
        }
    }
}

// Four cashiers saving at once on PostgreSQL, each on a connection and in a book of its own: every save's time is
// kept, to set the median beside the median of one cashier alone (BM_ReceiptSave/Postgres).
constexpr int kCashiers = 4;
constexpr int kSavesEach = 25;

void BM_FourCashiers(benchmark::State &state)
{
    School &s = school(core::Engine::Postgres);
    const auto &made = benchbase::demoSchools()[core::Engine::Postgres];
    if (!s.ok || !made) {
        state.SkipWithError("demo school");
        return;
    }
    const core::ConnectionSettings settings = made->settings();
    static int round = 0;
    std::mutex kept;
    for (auto _ : state) {
        ++round;
        std::vector<std::thread> cashiers;
        std::atomic<bool> failed {false};
        for (int c = 0; c < kCashiers; ++c) {
            cashiers.emplace_back([&, c] {
                const QString name = QStringLiteral("cashier%1_%2").arg(c).arg(round);
                {
                    core::Database db(name);
                    if (!db.open(settings).ok()) {
                        failed = true;
                        return;
                    }
                    core::ActivityLog log(db);
                    log.setAccount(QStringLiteral("THUNGAN"));
                    std::vector<double> mine;
                    for (int i = 0; i < kSavesEach; ++i) {
                        const qint64 so = qint64(round) * kSavesEach + i + 1;
                        fees::ReceiptDraft d = draftFor(s.students.at(int((c * 997 + so) % s.students.size())), so);
                        d.book = fees::BookRange {QStringLiteral("CASH%1").arg(c), 1, 1000000};
                        const auto start = std::chrono::steady_clock::now();
                        if (!fees::Savehocphi(db, &log, QStringLiteral("THUNGAN"), d).ok()) {
                            failed = true;
                            break;
                        }
                        mine.push_back(
                            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
                    }
                    const std::lock_guard<std::mutex> lock(kept);
                    auto &all = samples()["Postgres four"];
                    all.insert(all.end(), mine.begin(), mine.end());
                }
                QSqlDatabase::removeDatabase(name);
            });
        }
        for (std::thread &t : cashiers)
            t.join();
        if (failed) {
            state.SkipWithError("save");
            return;
        }
    }
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void registerAll()
{
    for (core::Engine engine : testing_support::testEngines()) {
        const std::string name = testing_support::engineName(engine);
        benchmark::RegisterBenchmark(("BM_ReceiptSave/" + name).c_str(),
                                     [engine](benchmark::State &st) { run(st, engine, true); })
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(kMinTime)
            ->Repetitions(kRepetitions);
        benchmark::RegisterBenchmark(("BM_BareInsert/" + name).c_str(),
                                     [engine](benchmark::State &st) { run(st, engine, false); })
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(kMinTime)
            ->Repetitions(kRepetitions);
    }
    if (testing_support::postgresAvailable())
        benchmark::RegisterBenchmark("BM_FourCashiers/Postgres", BM_FourCashiers)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchbase::InterleavedArgs args(argc, argv);
    benchmark::Initialize(&args.argc(), args.argv());
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    for (core::Engine engine : testing_support::testEngines()) {
        const std::string name = testing_support::engineName(engine);
        const double save = median(samples()[name + " save"]);
        const double bare = median(samples()[name + " bare"]);
        // The line scripts/test.sh collects (see bench/baseline.h).
        if (save > 0 && bare > 0)
            std::printf("BM_ReceiptSave/%s %.3f ms, baseline BM_BareInsert/%s %.3f ms, ratio %.2f, goal 2.00, met %s\n",
                        name.c_str(), save / 1000, name.c_str(), bare / 1000, save / bare,
                        save / bare <= 2 ? "yes" : "no");
    }
    const double alone = median(samples()["Postgres save"]);
    const double together = median(samples()["Postgres four"]);
    if (alone > 0 && together > 0)
        std::printf("BM_FourCashiers/Postgres %.3f ms, baseline BM_ReceiptSave/Postgres %.3f ms, ratio %.2f, goal 2.00,"
                    " met %s\n",
                    together / 1000, alone / 1000, together / alone, together / alone <= 2 ? "yes" : "no");
    benchmark::Shutdown();
    benchbase::releaseDemoSchools();
    return 0;
}
