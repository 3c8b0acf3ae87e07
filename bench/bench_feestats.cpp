// The statistics windows of the fees on the demo school on its heaviest day (bench/heaviestday.h: 31 August of its
// second school year; 20 000 students by default, TAMIVO_BENCH_STUDENTS to change), each against the engine's limit
// for the same rows (bench/enginerows.h: the same statements through the engine's own interface, every value kept
// as it comes, no text made): the monthly debt balance of every major in turn and the book statistics by cashier (the functions their
// windows call, which build the columns and totals), the receipt statistics of the whole school's year and the fee
// statistics by unit and class (the windows themselves, opened in the assembled program and loaded by their
// tool), and the insurance list of the whole school (the window's set-up, read and fill). SQLite always,
// PostgreSQL when the test server's settings are in the environment. Each goal: within 1.5 x its baseline; the
// receipt statistics also under a second in the window, growing the memory of a program of its own by under 80 MB
// at its first load and holding after its third load what it held after its first, within 10 MB.
//
// Growth: every major's debt balance and the whole school's receipt statistics of the year, each beside the best
// plain SQL for the same rows (plain Qt SQL, bench/plainsql.h) plus a plain fill of the same cells into a bare model,
// on schools of 2,000, 20,000 and (TAMIVO_BENCH_LARGE=1) 100,000 students on their heaviest day (bench/growth.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QTest>

#include "bench/baseline.h"
#include "bench/enginerows.h"
#include "bench/demoschools.h"
#include "bench/growth.h"
#include "bench/heaviestday.h"
#include "bench/nodestudents.h"
#include "bench/memory.h"
#include "bench/plainmodel.h"
#include "bench/plainsql.h"
#include "bench/programwindow.h"
#include "core/clock.h"
#include "core/coderange.h"
#include "core/database.h"
#include "core/hugepages.h"
#include "fees/bhyt.h"
#include "fees/bookstats.h"
#include "fees/debtmonth.h"
#include "fees/debtsheet.h"
#include "fees/ui/debtbalanceview.h"
#include "fees/feestats.h"
#include "fees/monthlist.h"
#include "fees/receiptstats.h"
#include "fees/ui/HP_BHYT.h"
#include "fees/ui/HP_udeThongKeHP.h"
#include "fees/ui/HP_udeThuHocPhi_TK.h"
#include "fees/ui/bookstatsview.h"
#include "fees/ui/receiptstatsview.h"
#include "grid/sheetmodel.h"
#include "grid/ui/datebox.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "tests/support/testdb.h"
#include "tools/demoschool.h"

namespace {

// The heaviest day's month and calendar year: the month of the balances and the year of the receipt lists.
const int Month = benchbase::heaviestDay().month();
const int Year = benchbase::heaviestDay().year();

using School = benchbase::MajorsSchool;

School &school(core::Engine engine)
{
    return benchbase::heaviestSchool(engine);
}

QString money(double v)
{
    return v == 0 ? QString() : QString::number(v, 'f', 0);
}

QString dmy(const QVariant &v)
{
    return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

#define SCHOOL_OR_SKIP                                                                                          \
    School &s = school(engine);                                                                                  \
    if (!s.ok) {                                                                                                 \
        state.SkipWithError("demo school");                                                                      \
        return;                                                                                                  \
    }                                                                                                            \
    core::Database &db = *s.db;

// The names of a node's classes by their codes, read by the range of the node's codes.
QHash<QString, QString> classNames(core::Database &db, const QString &node)
{
    QHash<QString, QString> names;
    QSqlQuery q = benchbase::plainQuery(db);
    if (benchbase::plainRun(q, QStringLiteral("SELECT malop, tenlop FROM udeLop WHERE ")
                                   + core::codeRangeSql(db.dialect(), u"malop", u"node"),
                            core::codeRangeParams(u"node", node)))
        while (q.next())
            names.insert(q.value(0).toString(), q.value(1).toString());
    return names;
}

// Every row of a small table as code -> text.
QHash<QString, QString> namesOf(core::Database &db, const QString &sql)
{
    QHash<QString, QString> names;
    QSqlQuery q = benchbase::plainQuery(db);
    if (benchbase::plainRun(q, sql))
        while (q.next())
            names.insert(q.value(0).toString(), q.value(1).toString());
    return names;
}

using benchbase::Student;
using benchbase::studentsOf;

void debtBalance(benchmark::State &state, School &s)
{
    core::Database &db = *s.db;
    const QString list = benchbase::heaviestEarlierMonths();
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const QString &major : std::as_const(s.majors)) {
            grid::SheetModel grid;
            fees::DebtSheetRequest request;
            request.node = major;
            request.nodeName = major;
            auto loaded = fees::loadDebtBalance(db, request, Month, Year, list);
            if (!loaded.ok() || !loaded.value()) {
                state.SkipWithError("load");
                return;
            }
            fees::DebtBalanceView(grid).show(*loaded.value(), true);
            rows += grid.Rows() - 1;
        }
    }
    state.counters["rows"] = double(rows);
}

// Per major, each read by the range of the major's codes, which the code indexes serve: the month's charges and
// notes; the month's receipts summed per student; the old debt as the balance counts it (the listed months'
// charges, less every receipt of an earlier month, plus the lines of the earlier receipts of months the list
// leaves out) in three grouped reads summed here; the students and their classes' names. The list holds every month
// of the school's time before the chosen one, so the listed months are one range (from September of the first
// year), and the lines of months it leaves out are those before it; the ranges compare year and month as columns,
// which PostgreSQL estimates well enough to aggregate in memory (EXPLAIN ANALYZE: a month number computed from
// them was planned for 485 rows where 86 869 came, with a sort). Serial on PostgreSQL, as the program reads the
// old debt. One text per cell, the
// totals summed here. Sums are grouped in code order (PostgreSQL's Vietnamese order costs more, the groups are
// the same). Nothing is read twice and no read takes rows outside the major: the limit of the engine.
void debtBalanceBare(benchmark::State &state, School &s)
{
    core::Database &db = *s.db;
    const benchbase::ServerSettingsOnPostgres serial(db);
    QSqlQuery items = benchbase::plainQuery(db);
    if (!benchbase::plainRun(items, QStringLiteral("SELECT ma FROM udeTieuthuc WHERE ma >= 'TO' AND ma < 'TP'"
                                                   " AND length(ma) > 2 ORDER BY stt, ten")
                                 + db.dialect().collateVi())) {
        state.SkipWithError("items");
        return;
    }
    QHash<QString, int> itemColumn;
    while (items.next())
        itemColumn.insert(items.value(0).toString(), int(itemColumn.size()));
    const int itemCount = int(itemColumn.size());
    const int columns = 6 + itemCount + 4;
    const QString code = QStringLiteral("MaHS") + db.dialect().collateBinary();
    const QString mahs = core::codeRangeSql(db.dialect(), u"MaHS", u"node");
    const QString hmahs = core::codeRangeSql(db.dialect(), u"h.mahs", u"node");
    // The earlier months: every month before the chosen one; the listed ones are those from September of the school's
    // first year.
    const QString earlier = QStringLiteral(" AND (h.nam < :n OR (h.nam = :n AND h.dot < :t))");
    const QString chargesSql = QStringLiteral("SELECT MaHS, Loai, SoTien, GhiChu FROM udeHocPhiThang WHERE ") + mahs
        + QStringLiteral(" AND Nam = :n AND Thang = :t");
    const QString hcode = QStringLiteral("h.mahs") + db.dialect().collateBinary();
    const QString paidSql = QStringLiteral("SELECT ") + hcode + QStringLiteral(", SUM(h.SoTien) FROM udeHocPhi h WHERE ") + hmahs
        + QStringLiteral(" AND h.nam = :n AND h.dot = :t GROUP BY h.mahs") + db.dialect().collateBinary();
    const QString dueBeforeSql = QStringLiteral("SELECT ") + code + QStringLiteral(", SUM(SoTien) FROM udeHocPhiThang WHERE ")
        + mahs + QStringLiteral(" AND (Nam > :fy OR (Nam = :fy AND Thang >= 9)) AND (Nam < :n OR (Nam = :n AND Thang < :t))"
                                " AND Loai <> 'GhiChu' GROUP BY ") + code;
    const QString paidBeforeSql = QStringLiteral("SELECT ") + hcode + QStringLiteral(", SUM(h.SoTien) FROM udeHocPhi h WHERE ") + hmahs + earlier
        + QStringLiteral(" GROUP BY h.mahs") + db.dialect().collateBinary();
    const QString unlistedSql = QStringLiteral("SELECT ") + hcode + QStringLiteral(", SUM(l.sotien) FROM udeHocPhi h"
                                               " INNER JOIN udeChitietHP l ON l.idPhieu = h.ID WHERE ")
        + hmahs + earlier + QStringLiteral(" AND (h.nam < :fy OR (h.nam = :fy AND h.dot < 9)) GROUP BY h.mahs")
        + db.dialect().collateBinary();
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const QString &major : std::as_const(s.majors)) {
            const core::Params params =
                core::withCodeRange({{QStringLiteral(":t"), Month}, {QStringLiteral(":n"), Year}}, u"node", major);
            const core::Params listed = core::withCodeRange(
                {{QStringLiteral(":t"), Month}, {QStringLiteral(":n"), Year}, {QStringLiteral(":fy"), benchbase::kHeaviestFirstYear}},
                u"node", major);
            // Each read runs when the one before it was read to its end: PostgreSQL's driver, reading forward only,
            // drops the rows of a read still open when the next one runs.
            const std::vector<Student> st = studentsOf(db, major);
            const QHash<QString, QString> classes = classNames(db, major);
            QSqlQuery charges = benchbase::plainQuery(db);
            if (!benchbase::plainRun(charges, chargesSql, params) || st.empty()) {
                state.SkipWithError("query");
                return;
            }
            QHash<QString, int> rowOf;
            rowOf.reserve(qsizetype(st.size()));
            for (size_t i = 0; i < st.size(); ++i)
                rowOf.insert(st[i].mahs, int(i));
            std::vector<double> amounts(st.size() * size_t(itemCount + 3), 0.0);   // items, before, paid, due
            QStringList notes(qsizetype(st.size()));
            const auto at = [&](int row, int c) -> double & { return amounts[size_t(row) * size_t(itemCount + 3) + size_t(c)]; };
            while (charges.next()) {
                const auto row = rowOf.constFind(charges.value(0).toString());
                if (row == rowOf.constEnd())
                    continue;
                const QString loai = charges.value(1).toString();
                if (loai == QLatin1String("GhiChu")) {
                    notes[*row] = charges.value(3).toString();
                    continue;
                }
                const auto col = itemColumn.constFind(loai);
                if (col != itemColumn.constEnd()) {
                    const double amount = charges.value(2).toDouble();
                    at(*row, *col) = amount;
                    at(*row, itemCount + 2) += amount;
                }
            }
            const auto add = [&](const QString &sql, const core::Params &values, int col, double sign) {
                QSqlQuery r = benchbase::plainQuery(db);
                if (!benchbase::plainRun(r, sql, values))
                    return false;
                while (r.next()) {
                    const auto row = rowOf.constFind(r.value(0).toString());
                    if (row != rowOf.constEnd())
                        at(*row, col) += sign * r.value(1).toDouble();
                }
                return true;
            };
            if (!add(dueBeforeSql, listed, itemCount, 1) || !add(paidBeforeSql, params, itemCount, -1)
                || !add(unlistedSql, listed, itemCount, 1) || !add(paidSql, params, itemCount + 1, 1)) {
                state.SkipWithError("query");
                return;
            }
            std::vector<double> totals(size_t(itemCount + 4), 0.0);
            benchbase::PlainModel model(columns);
            model.beginFill(int(st.size()) + 1);
            for (size_t i = 0; i < st.size(); ++i) {
                const Student &r = st[i];
                const int row = int(i);
                model.append(QString::number(i + 1));
                model.append(classes.value(r.mahs.left(10)));
                model.append(r.hoten);
                model.append(r.born.toString(QStringLiteral("dd/MM/yyyy")));
                model.append(r.noitru ? QStringLiteral("1") : QStringLiteral("0"));
                model.append(money(at(row, itemCount)));
                totals[0] += at(row, itemCount);
                for (int c = 0; c < itemCount; ++c) {
                    model.append(money(at(row, c)));
                    totals[size_t(c + 1)] += at(row, c);
                }
                const double due = at(row, itemCount + 2);
                const double got = at(row, itemCount + 1);
                model.append(money(due));
                model.append(money(got));
                model.append(money(due + at(row, itemCount) - got));
                totals[size_t(itemCount + 1)] += due;
                totals[size_t(itemCount + 2)] += got;
                totals[size_t(itemCount + 3)] += due + at(row, itemCount) - got;
                model.append(notes.at(row));
            }
            for (int c = 0; c < 5; ++c)
                model.append(c == 2 ? QStringLiteral("Tổng cộng") : QString());
            for (double total : totals)
                model.append(money(total));
            model.append(QString());
            model.endFill();
            rows += model.rowCount() - 1;
        }
    }
    state.counters["rows"] = double(rows);
}

// The same reads at the engine's limit (bench/enginerows.h): the items once, then per major the students, the
// classes' names, the month's charges and notes, the old debt's three grouped reads and the month's receipts
// summed per student, each by the range of the major's codes with the statements above; serial on PostgreSQL.
// Every value is kept as the engine gives it; no text is made and nothing is summed here.
void debtBalanceEngine(benchmark::State &state, School &s)
{
    core::Database &db = *s.db;
    const benchbase::ServerSettingsOnPostgres serial(db);
    const core::Dialect &dialect = db.dialect();
    const QString itemsSql = QStringLiteral("SELECT ma FROM udeTieuthuc WHERE ma >= 'TO' AND ma < 'TP'"
                                            " AND length(ma) > 2 ORDER BY stt, ten")
        + dialect.collateVi();
    const QString classesSql = QStringLiteral("SELECT malop, tenlop FROM udeLop WHERE ")
        + core::codeRangeSql(dialect, u"malop", u"node");
    const QString code = QStringLiteral("MaHS") + dialect.collateBinary();
    const QString hcode = QStringLiteral("h.mahs") + dialect.collateBinary();
    const QString mahs = core::codeRangeSql(dialect, u"MaHS", u"node");
    const QString hmahs = core::codeRangeSql(dialect, u"h.mahs", u"node");
    const QString earlier = QStringLiteral(" AND (h.nam < :n OR (h.nam = :n AND h.dot < :t))");
    const QString reads[] = {
        QStringLiteral("SELECT MaHS, Loai, SoTien, GhiChu FROM udeHocPhiThang WHERE ") + mahs
            + QStringLiteral(" AND Nam = :n AND Thang = :t"),
        QStringLiteral("SELECT ") + code + QStringLiteral(", SUM(SoTien) FROM udeHocPhiThang WHERE ") + mahs
            + QStringLiteral(" AND (Nam > :fy OR (Nam = :fy AND Thang >= 9)) AND (Nam < :n OR (Nam = :n AND Thang < :t))"
                             " AND Loai <> 'GhiChu' GROUP BY ")
            + code,
        QStringLiteral("SELECT ") + hcode + QStringLiteral(", SUM(h.SoTien) FROM udeHocPhi h WHERE ") + hmahs + earlier
            + QStringLiteral(" GROUP BY h.mahs") + dialect.collateBinary(),
        QStringLiteral("SELECT ") + hcode
            + QStringLiteral(", SUM(l.sotien) FROM udeHocPhi h INNER JOIN udeChitietHP l ON l.idPhieu = h.ID WHERE ")
            + hmahs + earlier + QStringLiteral(" AND (h.nam < :fy OR (h.nam = :fy AND h.dot < 9)) GROUP BY h.mahs")
            + dialect.collateBinary(),
        QStringLiteral("SELECT ") + hcode + QStringLiteral(", SUM(h.SoTien) FROM udeHocPhi h WHERE ") + hmahs
            + QStringLiteral(" AND h.nam = :n AND h.dot = :t GROUP BY h.mahs") + dialect.collateBinary(),
    };
    benchbase::EngineRows items, students, classes;
    std::vector<benchbase::EngineRows> kept(std::size(reads));
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        if (!benchbase::engineReadNamed(db, itemsSql, {}, items)) {
            state.SkipWithError("items");
            return;
        }
        for (const QString &major : std::as_const(s.majors)) {
            const core::Params params = core::withCodeRange(
                {{QStringLiteral(":t"), Month}, {QStringLiteral(":n"), Year}, {QStringLiteral(":fy"), benchbase::kHeaviestFirstYear}},
                u"node", major);
            bool read = benchbase::engineReadNamed(db, benchbase::studentsSql(dialect), params, students)
                && benchbase::engineReadNamed(db, classesSql, params, classes);
            for (size_t i = 0; read && i < kept.size(); ++i)
                read = benchbase::engineReadNamed(db, reads[i], params, kept[i]);
            if (!read || students.rows() == 0) {
                state.SkipWithError("engine read");
                return;
            }
            rows += students.rows();
        }
        benchmark::DoNotOptimize(kept.data());
    }
    state.counters["rows"] = double(rows);
}

// The window of the receipt statistics in the assembled program, on the whole school (the tree's root) and the
// year, without dates, month or details: the list of every receipt of the year.
struct ReceiptStatsWindow
{
    explicit ReceiptStatsWindow(core::Database &db)
        : program(db)
    {
        if (!program.ok() || !program.selectNode(QStringLiteral("ro1")))
            return;
        window = dynamic_cast<fees::HP_udeThuHocPhi_TK *>(program.open(QStringLiteral("ql_phieu")));
        if (!window)
            return;
        // The boxes as a hand sets them: the year ticked and chosen, no month, no dates, no details.
        for (QCheckBox *box : {&window->yearBox(), &window->monthBox(), &window->dateBox(), &window->detailBox()}) {
            if (box->isChecked() != (box == &window->yearBox()))
                QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
        }
        window->yearCombo().SelectByKey(QString::number(Year));
        benchbase::settle();
    }
    // Loads as the tool "Xem phiếu" does; the receipts listed, -1 when the list is not the year's.
    int load()
    {
        if (!window || window->filter().year != Year || !program.clickTool(*window, QStringLiteral("Doc1")))
            return -1;
        return window->grid().Rows() - 1;
    }

    benchbase::ProgramWindow program;
    fees::HP_udeThuHocPhi_TK *window = nullptr;
};

std::map<core::Engine, std::unique_ptr<ReceiptStatsWindow>> &receiptWindows()
{
    static std::map<core::Engine, std::unique_ptr<ReceiptStatsWindow>> all;
    return all;
}

// The engine's window, opened when the other engine's is not. The window is one of its kind in the process, so
// the other engine's program is closed first (outside the timed runs).
ReceiptStatsWindow *receiptWindow(core::Engine engine)
{
    School &s = school(engine);
    if (!s.ok)
        return nullptr;
    for (auto &[other, window] : receiptWindows()) {
        if (other != engine)
            window.reset();
    }
    auto &w = receiptWindows()[engine];
    if (!w) {
        w = std::make_unique<ReceiptStatsWindow>(*s.db);
        (void)w->load();   // the timed loads find the window loaded once, as a user's second look does
    }
    return w->window ? w.get() : nullptr;
}

// The child's side of receiptMemory: opens the school, opens the window and prints what its first load of the
// year added to the process's memory at its peak and what the process held after the third load over what it held
// after the first ("grown <MB> held <MB>"). Returns the process's exit code.
int measureReceiptMemory(const QString &engine, const QString &where)
{
    core::ConnectionSettings settings;
    if (engine == QLatin1String("sqlite")) {
        settings.engine = core::Engine::Sqlite;
        settings.sqliteFile = where;
    } else {
        settings = benchbase::postgresSchoolSettings(where);
    }
    core::Database db(QStringLiteral("memory"));
    if (!db.open(settings).ok())
        return 2;
    int rows = 0;
    double grown = -1;
    long first = -1;
    long third = -1;
    {
        ReceiptStatsWindow w(db);
        grown = benchbase::peakGrowthMegabytes([&] { rows = w.load(); });
        malloc_trim(0);
        first = benchbase::statusKilobytes("VmRSS");
        for (int again = 0; again < 2 && rows > 0; ++again)
            rows = w.load();
        malloc_trim(0);
        third = benchbase::statusKilobytes("VmRSS");
    }
    db.close();
    if (rows <= 0 || grown < 0 || first < 0 || third < 0)
        return 3;
    std::printf("grown %.3f held %.3f\n", grown, double(third - first) / 1024.0);
    return 0;
}

// What the window's first load of the whole school's year adds to the program's memory at its peak, in
// megabytes (and in held what the program holds after its third load over what it held after its first), measured in a process of its own as a user's program starts: in this process the load would reuse
// the memory that the school's generation and the other benchmarks freed, and read as less than it needs. The
// SQLite school goes to a file for it, which the child opens as the program opens its database. Empty, with
// the reason in why, when it could not be measured.
std::optional<double> receiptMemory(core::Engine engine, std::string &why, double &held)
{
    School &s = school(engine);
    if (!s.ok) {
        why = "no school";
        return std::nullopt;
    }
    QTemporaryDir dir;
    QStringList args {QStringLiteral("--receipt-memory")};
    if (engine == core::Engine::Sqlite) {
        const QString file = dir.filePath(QStringLiteral("school.db"));
        if (!dir.isValid() || !s.db->exec(QStringLiteral("VACUUM INTO :file"), {{QStringLiteral(":file"), file}}).ok()) {
            why = "school not written";
            return std::nullopt;
        }
        args << QStringLiteral("sqlite") << file;
    } else {
        args << QStringLiteral("postgres") << benchbase::schoolPlace(benchbase::demoSchools().at(engine)->settings());
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), args);
    if (!child.waitForFinished(10 * 60 * 1000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        why = "measuring process failed, exit " + std::to_string(child.exitCode());
        return std::nullopt;
    }
    const QStringList out = QString::fromUtf8(child.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    bool ok = out.size() == 4 && out.at(0) == QLatin1String("grown") && out.at(2) == QLatin1String("held");
    const double grown = ok ? out.at(1).toDouble(&ok) : -1;
    if (ok)
        held = out.at(3).toDouble(&ok);
    if (!ok) {
        why = "unreadable answer";
        return std::nullopt;
    }
    return grown;
}

void BM_ReceiptStatsWindow(benchmark::State &state, core::Engine engine)
{
    ReceiptStatsWindow *w = receiptWindow(engine);
    if (!w) {
        state.SkipWithError("window");
        return;
    }
    int rows = 0;
    for (auto _ : state) {
        rows = w->load();
        if (rows <= 0) {
            state.SkipWithError("load");
            return;
        }
    }
    state.counters["rows"] = double(rows);
}

// The growth step of the receipt statistics: the whole school's year read as the window reads it, from the driver
// into its columns (without the window's fitting, which its own pair measures).
void BM_ReceiptStatsGrowth(benchmark::State &state, core::Engine engine, int students)
{
    School *s = benchbase::growthSchool(engine, students);
    if (!s) {
        state.SkipWithError("demo school");
        return;
    }
    fees::ReceiptStatsFilter filter;
    filter.year = Year;
    grid::SheetModel grid;
    fees::ReceiptStatsView(grid).SetupGridPhieu(0xFF, QStringLiteral("Mã SV"));
    for (auto _ : state) {
        fees::ReceiptStatsView view(grid);
        view.clear();
        if (!fees::LoadPhieu(*s->db, filter, view).ok()) {
            state.SkipWithError("load");
            return;
        }
        view.finish();
    }
    state.counters["rows"] = double(grid.Rows() - 1);
}

// The year's receipts (Thu = 1, by nam, of the books listed) in the list's order (book in code order, number) in
// one read, and the
// students read whole in another: each student's texts come once, not again with each of his receipts (with the
// students joined, a year's list takes a tenth longer on SQLite and more on PostgreSQL). The class, payment form
// and place names from their small tables, read whole and looked up here; one text per cell of the sixteen columns
// and the total row. The sort by book and number is the list's own; the rest is one pass over the year's
// receipts and one over the students, the least an engine can do for them.
void receiptStatsBare(benchmark::State &state, School &s)
{
    core::Database &db = *s.db;
    qint64 rows = 0;
    struct StudentTexts
    {
        QString masv;
        QString hoten;
        QString born;
        QString place;
    };
    for (auto _ : state) {
        const QHash<QString, QString> classes = namesOf(db, QStringLiteral("SELECT malop, tenlop FROM udeLop"));
        const QHash<QString, QString> forms = namesOf(db, QStringLiteral("SELECT ma, ten FROM udeTieuthuc"));
        const QHash<QString, QString> places = namesOf(db, QStringLiteral("SELECT madp, TenDP FROM udeDiaPhuong"));
        QSqlQuery sv = benchbase::plainQuery(db);
        if (!benchbase::plainRun(sv, QStringLiteral("SELECT MaHS, masv, HoTen, NgaySinh, NoiSinh FROM udeHosoSV"))) {
            state.SkipWithError("query");
            return;
        }
        QHash<QString, StudentTexts> students;
        while (sv.next()) {
            if (sv.isNull(2))
                continue;
            const QString place = sv.value(4).toString();
            const QString own = places.value(place);
            students.insert(sv.value(0).toString(), {sv.value(1).toString(), sv.value(2).toString(), dmy(sv.value(3)),
                                                     place.size() == 2 || own.isEmpty()
                                                         ? own
                                                         : own + QStringLiteral(", ") + places.value(place.left(4))
                                                             + QStringLiteral(", ") + places.value(place.left(2))});
        }
        // The books first, bound as a list: the index of book, year and number then hands the year's receipts over
        // book by book in the list's order, with no sort (the year alone walks every year's receipts of the index).
        QSqlQuery books = benchbase::plainQuery(db);
        if (!benchbase::plainRun(books, QStringLiteral("SELECT ma FROM udeQuyenThu"))) {
            state.SkipWithError("books");
            return;
        }
        QVariantList codes;
        while (books.next())
            codes << books.value(0);
        core::Params params {{QStringLiteral(":nam"), Year}};
        const QString marks = core::bindList(params, QStringLiteral(":q"), codes);
        QSqlQuery r = benchbase::plainQuery(db);
        if (!benchbase::plainRun(r,
                                 QStringLiteral("SELECT h.ID, h.mahs, h.soct, h.ngayCT, h.dot, h.nam, h.SoTien, h.NhanVien,"
                                                " h.GhiChu, h.hinhthuc FROM udeHocPhi h"
                                                " WHERE h.Thu = 1 AND h.nam = :nam AND h.Quyen IN (")
                                     + marks + QStringLiteral(") ORDER BY h.Quyen") + db.dialect().collateBinary()
                                     + QStringLiteral(", h.So, h.ID"),
                                 params)) {
            state.SkipWithError("query");
            return;
        }
        benchbase::PlainModel model(fees::tkcol::Count);
        model.beginFill(r.size() > 0 ? r.size() + 1 : 0);
        int n = 0;
        double total = 0;
        while (r.next()) {
            const QSqlQuery &h = r;
            const QString mahs = h.value(1).toString();
            model.append(QString::number(++n));
            const auto st = students.constFind(mahs);
            if (st == students.constEnd()) {
                for (int c = 0; c < 5; ++c)
                    model.append(QString());
            } else {
                model.append(st->masv.isEmpty() ? mahs : st->masv);
                model.append(st->hoten);
                model.append(classes.value(mahs.left(10)));
                model.append(st->born);
                model.append(st->place);
            }
            model.append(h.value(2).toString());
            model.append(dmy(h.value(3)));
            model.append(h.value(4).toString() + QLatin1Char('/') + h.value(5).toString());
            model.append(forms.value(h.value(9).toString()));
            model.append(QString());
            const double amount = h.value(6).toDouble();
            total += amount;
            model.append(money(amount));
            model.append(QString());
            model.append(QString());
            model.append(h.value(7).toString());
            model.append(h.value(8).toString());
        }
        for (int c = 1; c <= fees::tkcol::Count; ++c)
            model.append(c == fees::tkcol::HoTen ? QStringLiteral("Tổng cộng")
                                                 : c == fees::tkcol::SoTien ? money(total) : QString());
        model.endFill();
        rows = model.rowCount() - 1;
    }
    state.counters["rows"] = double(rows);
}

// The same rows at the engine's limit (bench/enginerows.h): the class, payment form and place names, the students
// read whole, the books, then the year's receipts of the books listed in the list's order (book in code order,
// number) from the index of book, year and number; every value kept as the engine gives it, no text made.
void receiptStatsEngine(benchmark::State &state, School &s)
{
    core::Database &db = *s.db;
    const std::string binary = db.dialect().collateBinary().toStdString();
    benchbase::EngineRows classes, forms, places, students, books, receipts;
    qint64 rows = 0;
    for (auto _ : state) {
        bool read = benchbase::engineRead(db, "SELECT malop, tenlop FROM udeLop", {}, classes)
            && benchbase::engineRead(db, "SELECT ma, ten FROM udeTieuthuc", {}, forms)
            && benchbase::engineRead(db, "SELECT madp, TenDP FROM udeDiaPhuong", {}, places)
            && benchbase::engineRead(db, "SELECT MaHS, masv, HoTen, NgaySinh, NoiSinh FROM udeHosoSV", {}, students)
            && benchbase::engineRead(db, "SELECT ma FROM udeQuyenThu", {}, books);
        std::vector<QVariant> values {Year};
        std::string marks;
        for (int b = 0; read && b < books.rows(); ++b) {
            values.emplace_back(QString::fromUtf8(books.text(b, 0).data(), qsizetype(books.text(b, 0).size())));
            marks += b ? ", ?" : "?";
        }
        read = read
            && benchbase::engineRead(db,
                                     "SELECT h.ID, h.mahs, h.soct, h.ngayCT, h.dot, h.nam, h.SoTien, h.NhanVien,"
                                     " h.GhiChu, h.hinhthuc FROM udeHocPhi h WHERE h.Thu = 1 AND h.nam = ? AND h.Quyen IN ("
                                         + marks + ") ORDER BY h.Quyen" + binary + ", h.So, h.ID",
                                     values, receipts);
        if (!read) {
            state.SkipWithError("engine read");
            return;
        }
        rows = receipts.rows();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

void BM_BookStats(benchmark::State &state, core::Engine engine)
{
    SCHOOL_OR_SKIP
    fees::BookStatsFilter filter;
    filter.year = Year;
    qint64 receipts = 0;
    for (auto _ : state) {
        grid::SheetModel grid;
        fees::BookStatsView view(grid);
        view.SetupGridTKQuyen();
        auto loaded = fees::LoadTKQuyen(db, filter, false, nullptr);
        if (!loaded.ok()) {
            state.SkipWithError("load");
            return;
        }
        view.show(loaded.value(), QString());
        receipts = fees::totalsOf(loaded.value()).receipts;
    }
    state.counters["receipts"] = double(receipts);
}

// One grouped read of the year's receipts per cashier and book (count, first and last number, paid sum: the
// statistics count unpaid receipts' numbers too, so every receipt of the year is read, as the program reads it), the
// books' names, years and first numbers, the staff's names, and, only when some book's numbers break (fewer receipts
// than its span of numbers), one read of the numbers that follow a gap in those books; at the engine's limit
// (bench/enginerows.h), every value kept as the engine gives it, no text made. The receipts are read once, grouped
// by the engine: nothing less gives the counts and sums.
void BM_BookStatsEngineLimit(benchmark::State &state, core::Engine engine)
{
    SCHOOL_OR_SKIP
    benchbase::EngineRows grouped, books, staff, gaps;
    qint64 receipts = 0;
    for (auto _ : state) {
        bool read = benchbase::engineRead(db,
                                          "SELECT h.NhanVien, h.Quyen, COUNT(*), MIN(h.So), MAX(h.So),"
                                          " SUM(CASE WHEN h.Thu = 1 THEN h.SoTien END)"
                                          " FROM udeHocPhi h WHERE h.nam = ? AND h.NhanVien <> ''"
                                          " GROUP BY h.NhanVien, h.Quyen ORDER BY h.NhanVien, h.Quyen",
                                          {Year}, grouped)
            && benchbase::engineRead(db, "SELECT ma, ten, nam, SoBatdau FROM udeQuyenThu", {}, books)
            && benchbase::engineRead(db, "SELECT upper(Account), HoTen FROM udeHosoGV WHERE Account <> ''", {}, staff);
        if (!read) {
            state.SkipWithError("engine read");
            return;
        }
        // Each book's numbers over its cashiers: lowest, highest, count; the groups are few.
        struct Span
        {
            std::int64_t low, high, count;
        };
        std::map<std::string_view, Span> span;
        receipts = 0;
        for (int g = 0; g < grouped.rows(); ++g) {
            const Span one {grouped.integer(g, 3), grouped.integer(g, 4), grouped.integer(g, 2)};
            receipts += one.count;
            const auto [it, fresh] = span.try_emplace(grouped.text(g, 1), one);
            if (!fresh)
                it->second = {std::min(it->second.low, one.low), std::max(it->second.high, one.high),
                              it->second.count + one.count};
        }
        std::vector<QVariant> values {Year};
        std::string marks;
        for (const auto &[book, numbers] : span) {
            if (numbers.high - numbers.low + 1 > numbers.count) {
                values.emplace_back(QString::fromUtf8(book.data(), qsizetype(book.size())));
                marks += marks.empty() ? "?" : ", ?";
            }
        }
        if (!marks.empty()
            && !benchbase::engineRead(db,
                                      "SELECT Quyen, prev, So FROM (SELECT Quyen, So, LAG(So) OVER"
                                      " (PARTITION BY Quyen ORDER BY So) AS prev FROM udeHocPhi"
                                      " WHERE nam = ? AND Quyen IN ("
                                          + marks + ")) n WHERE So > prev + 1 ORDER BY Quyen, So",
                                      values, gaps)) {
            state.SkipWithError("gaps");
            return;
        }
        benchmark::DoNotOptimize(receipts);
    }
    state.counters["receipts"] = double(receipts);
}

// The fee statistics window in the assembled program on the month of the school year, loaded by its tool.
struct FeeStatsWindow
{
    explicit FeeStatsWindow(core::Database &db)
        : program(db)
    {
        if (!program.ok())
            return;
        window = dynamic_cast<fees::HP_udeThongKeHP *>(program.open(QStringLiteral("rep_TKHP")));
        if (!window)
            return;
        window->yearCombo().SelectByKey(QString::number(Year));
        window->monthCombo().SelectByData(Month);
        benchbase::settle();
    }

    benchbase::ProgramWindow program;
    fees::HP_udeThongKeHP *window = nullptr;
};

void BM_FeeStatsWindow(benchmark::State &state, core::Engine engine)
{
    SCHOOL_OR_SKIP
    FeeStatsWindow w(db);
    if (!w.window) {
        state.SkipWithError("window");
        return;
    }
    int rows = 0;
    for (auto _ : state) {
        if (!w.program.clickTool(*w.window, QStringLiteral("HocPhiLop"))) {
            state.SkipWithError("tool");
            return;
        }
        rows = w.window->grid().Rows();
    }
    if (rows < 2)
        state.SkipWithError("load");
    state.counters["rows"] = double(rows);
}

// The training units, the open classes, and four reads grouped by class over the whole school, the statements the
// program runs: the month's charges, the month's receipts, and the charges and receipts of every earlier month (a
// month number below the chosen one: most rows are earlier, so a pass over the table beats the month indexes), at
// the engine's limit (bench/enginerows.h). Each read passes over its rows once and hands back one sum per class: the
// least the engine can do for them; every value kept as the engine gives it, no text made.
void BM_FeeStatsEngineLimit(benchmark::State &state, core::Engine engine)
{
    SCHOOL_OR_SKIP
    const char *const sql[] = {
        "SELECT madv, tendv FROM udeDonvi WHERE IsDaotao = 1 ORDER BY stt, madv",
        "SELECT malop, tenlop FROM udeLop WHERE ketthuc IS NULL OR ketthuc = 0 ORDER BY malop",
        "SELECT substr(MaHS, 1, 10), SUM(SoTien) FROM udeHocPhiThang"
        " WHERE Thang = :t AND Nam = :n AND Loai <> 'GhiChu' GROUP BY substr(MaHS, 1, 10)",
        "SELECT substr(mahs, 1, 10), SUM(SoTien) FROM udeHocPhi"
        " WHERE Thu = 1 AND dot = :t AND nam = :n GROUP BY substr(mahs, 1, 10)",
        "SELECT substr(MaHS, 1, 10), SUM(SoTien) FROM udeHocPhiThang"
        " WHERE Thang + 12 * Nam < :idx AND Loai <> 'GhiChu' GROUP BY substr(MaHS, 1, 10)",
        "SELECT substr(mahs, 1, 10), SUM(SoTien) FROM udeHocPhi WHERE dot + 12 * nam < :idx GROUP BY substr(mahs, 1, 10)",
    };
    const core::Params month {{QStringLiteral(":t"), Month}, {QStringLiteral(":n"), Year}, {QStringLiteral(":idx"), Month + 12 * Year}};
    std::vector<benchbase::EngineRows> kept(std::size(sql));
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (size_t i = 0; i < kept.size(); ++i) {
            if (!benchbase::engineReadNamed(db, QString::fromLatin1(sql[i]), month, kept[i])) {
                state.SkipWithError("engine read");
                return;
            }
            rows += kept[i].rows();
        }
        benchmark::DoNotOptimize(kept.data());
    }
    state.counters["rows"] = double(rows);
}

// The school year of the heaviest day, to that day.
const QDate kFrom(benchbase::kHeaviestSchoolYear, 9, 1);
const QDate kTo = benchbase::heaviestDay();

// The insurance list's window in the assembled program on the whole school and the school year to the heaviest
// day, read by its tool "Đọc dữ liệu": the read, the fill, the caption and the layout.
struct InsuranceWindow
{
    explicit InsuranceWindow(core::Database &db)
        : program(db)
    {
        if (!program.ok() || !program.selectNode(QStringLiteral("ro1")))
            return;
        window = dynamic_cast<fees::HP_BHYT *>(program.open(QStringLiteral("hp_bhyt")));
        if (!window)
            return;
        window->fromBox().setDate(kFrom);
        window->toBox().setDate(kTo);
        benchbase::settle();
    }
    int load()
    {
        if (!window || !program.clickTool(*window, QStringLiteral("open")))
            return -1;
        return window->grid().Rows();
    }

    benchbase::ProgramWindow program;
    fees::HP_BHYT *window = nullptr;
};

std::map<core::Engine, std::unique_ptr<InsuranceWindow>> &insuranceWindows()
{
    static std::map<core::Engine, std::unique_ptr<InsuranceWindow>> all;
    return all;
}

// The engine's window; the other engine's program is closed first (outside the timed runs).
InsuranceWindow *insuranceWindow(core::Engine engine)
{
    School &s = school(engine);
    if (!s.ok)
        return nullptr;
    for (auto &[other, window] : insuranceWindows()) {
        if (other != engine)
            window.reset();
    }
    auto &w = insuranceWindows()[engine];
    if (!w)
        w = std::make_unique<InsuranceWindow>(*s.db);
    return w->window ? w.get() : nullptr;
}

void BM_InsuranceList(benchmark::State &state, core::Engine engine)
{
    InsuranceWindow *w = insuranceWindow(engine);
    if (!w) {
        state.SkipWithError("window");
        return;
    }
    qint64 rows = 0;
    for (auto _ : state) {
        rows = w->load();
        if (rows < 1) {
            state.SkipWithError("load");
            return;
        }
    }
    state.counters["rows"] = double(rows);
}

// The school year's insurance lines (an item of v_tieuthuc) of the whole school with their students, hospital and
// class names in one read, by the date index of the lines, the program's statement: the items read first and bound
// as a list (with the view inside the join PostgreSQL walks every line by item), and their names; at the engine's
// limit (bench/enginerows.h), every value kept as the engine gives it, no text made.
void BM_InsuranceListEngineLimit(benchmark::State &state, core::Engine engine)
{
    SCHOOL_OR_SKIP
    const std::string binary = db.dialect().collateBinary().toStdString();
    benchbase::EngineRows items, names, lines;
    qint64 rows = 0;
    for (auto _ : state) {
        bool read = benchbase::engineRead(db, "SELECT ma FROM v_tieuthuc", {}, items);
        std::vector<QVariant> codes;
        std::string marks;
        for (int i = 0; read && i < items.rows(); ++i) {
            codes.emplace_back(QString::fromUtf8(items.text(i, 0).data(), qsizetype(items.text(i, 0).size())));
            marks += i ? ", ?" : "?";
        }
        std::vector<QVariant> values {kFrom, kTo};
        values.insert(values.end(), codes.begin(), codes.end());
        read = read && benchbase::engineRead(db, "SELECT ma, ten FROM udeTieuthuc WHERE ma IN (" + marks + ")", codes, names)
            && benchbase::engineRead(db,
                                     "SELECT c.NgayCT, c.Khoan, c.MaHS, s.masv, s.Hoten, s.Ngaysinh, s.Gioitinh,"
                                     " s.DiaChi, s.CMND, c.BenhVien, t.Ten, l.TenLop"
                                     " FROM udeChitietHP c INNER JOIN udeHoSoSV s ON c.MaHS = s.MaHS"
                                     " LEFT OUTER JOIN udeTieuthuc t ON c.BenhVien = t.Ma"
                                     " LEFT OUTER JOIN udeLop l ON l.malop = substr(c.MaHS, 1, 10)"
                                     " WHERE c.NgayCT >= ? AND c.NgayCT <= ? AND c.Khoan IN ("
                                         + marks + ") ORDER BY s.tenViet" + binary + ", c.NgayCT, c.ID",
                                     values, lines);
        if (!read) {
            state.SkipWithError("engine read");
            return;
        }
        rows = lines.rows();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

} // namespace

int main(int argc, char **argv)
{
    core::startWithHugePageHeap(argv);   // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The windows open on the school's heaviest day.
    const core::ClockOverride clock = benchbase::standOnHeaviestDay();
    if (argc == 4 && qstrcmp(argv[1], "--receipt-memory") == 0)
        return measureReceiptMemory(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    struct Bench
    {
        const char *measured;
        void (*program)(benchmark::State &, core::Engine);
        const char *baseline;
        void (*bare)(benchmark::State &, core::Engine);
    };
    const Bench benches[] = {
        {"BM_DebtBalanceEveryMajor", benchbase::onHeaviestSchool<debtBalance>, "BM_DebtBalanceEngineLimit",
         benchbase::onHeaviestSchool<debtBalanceEngine>},
        {"BM_ReceiptStatsWindow", BM_ReceiptStatsWindow, "BM_ReceiptStatsEngineLimit",
         benchbase::onHeaviestSchool<receiptStatsEngine>},
        {"BM_BookStats", BM_BookStats, "BM_BookStatsEngineLimit", BM_BookStatsEngineLimit},
        {"BM_FeeStatsWindow", BM_FeeStatsWindow, "BM_FeeStatsEngineLimit", BM_FeeStatsEngineLimit},
        {"BM_InsuranceList", BM_InsuranceList, "BM_InsuranceListEngineLimit", BM_InsuranceListEngineLimit},
    };
    std::vector<benchbase::Pair> pairs;
    for (core::Engine engine : testing_support::testEngines()) {
        const std::string suffix = "/" + testing_support::engineName(engine);
        for (const Bench &b : benches) {
            benchmark::RegisterBenchmark((b.measured + suffix).c_str(), benchbase::withMemory(b.program), engine)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((b.baseline + suffix).c_str(), benchbase::withMemory(b.bare), engine)->Unit(benchmark::kMillisecond);
            pairs.emplace_back(b.measured + suffix, b.baseline + suffix, 1.5);
        }
        benchbase::registerGrowth(engine, "BM_DebtBalanceGrowth", benchbase::onGrowthSchool<debtBalance>);
        benchbase::registerGrowth(engine, "BM_DebtBalanceGrowthBareSql", benchbase::onGrowthSchool<debtBalanceBare>);
        benchbase::registerGrowth(engine, "BM_ReceiptStatsGrowth", BM_ReceiptStatsGrowth);
        benchbase::registerGrowth(engine, "BM_ReceiptStatsGrowthBareSql", benchbase::onGrowthSchool<receiptStatsBare>);
    }
    const int status = benchbase::runWithBaselines(argc, argv, pairs, [](benchbase::BaselineReporter &reporter) {
        for (core::Engine engine : testing_support::testEngines()) {
            const std::string name = "BM_ReceiptStatsWindow/" + testing_support::engineName(engine);
            const double ms = reporter.milliseconds(name);
            if (ms < 0)
                continue;   // not run (filtered out)
            reporter.printUnder(name, ms, 1000, "ms");
            std::string why;
            double held = 0;
            if (const std::optional<double> grown = receiptMemory(engine, why, held)) {
                reporter.printUnder(name + "/memory", *grown, 80, "MB");
                reporter.printUnder(name + "/third-load-held-over-first", std::abs(held), 10, "MB");
            } else {
                reporter.printUnmeasured(name + "/memory", why, 80, "MB");
                reporter.printUnmeasured(name + "/third-load-held-over-first", why, 10, "MB");
            }
        }
        benchbase::printGrowth(reporter, {{"BM_DebtBalanceGrowth", "BM_DebtBalanceGrowthBareSql"},
                                          {"BM_ReceiptStatsGrowth", "BM_ReceiptStatsGrowthBareSql"}});
    });
    receiptWindows().clear();
    insuranceWindows().clear();
    benchbase::releaseGrowthSchools();
    benchbase::releaseDemoSchools();
    return status;
}
