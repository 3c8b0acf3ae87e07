// Student cards of 2,000 students to PDF against the same pages with empty cards plus the bare query of those
// rows; the discount list of a major of about 1,000 students (about one in eight with a discount in the term)
// against one bare statement of the same cells and a plain fill.
// On the demo school (SQLite).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "bench/baseline.h"
#include "bench/demoschools.h"
#include "bench/plainmodel.h"
#include "core/coderange.h"
#include "core/database.h"
#include "core/hugepages.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "grid/sheetmodel.h"
#include "records/cards.h"
#include "records/ui/TheSVNew.h"
#include "records/ui/discountlistview.h"
#include "records/uutien.h"
#include "reportlib/engine/report.h"

namespace {

constexpr int kCards = 2000;

struct Fixture
{
    core::Database *db = nullptr;
    QStringList codes;
    QString major;
    int majorStudents = 0;
    bool ok = false;
};

Fixture &fixture()
{
    static Fixture f;
    if (f.db)
        return f;
    f.db = benchbase::demoSchool(core::Engine::Sqlite, {12000, 7, 2024});
    if (!f.db)
        return f;
    auto codes = f.db->query(QStringLiteral("SELECT MaHS FROM udeHosoSV ORDER BY MaHS"));
    if (!codes.ok() || codes.value().size() < kCards)
        return f;
    for (int r = 0; r < kCards; ++r)
        f.codes << codes.value().text(r, QStringLiteral("MaHS"));
    // The major whose student count is nearest to 1,000.
    auto majors = f.db->query(QStringLiteral("SELECT substr(MaHS, 1, 5) AS m, COUNT(*) AS n FROM udeHosoSV "
                                             "GROUP BY substr(MaHS, 1, 5) ORDER BY abs(COUNT(*) - 1000) LIMIT 1"));
    if (!majors.ok() || majors.value().isEmpty())
        return f;
    f.major = majors.value().text(0, QStringLiteral("m"));
    f.majorStudents = majors.value().value(0, QStringLiteral("n")).toInt();
    f.ok = true;
    return f;
}

void BM_CardsToPdf(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ok) {
        state.SkipWithError("no demo school");
        return;
    }
    core::MessageRecorder quiet;
    QTemporaryDir dir;
    const QString list = f.codes.join(QLatin1Char(','));
    for (auto _ : state) {
        auto report = records::buildCardReport(*f.db, list, QStringLiteral("Hà Nội, ngày 05 tháng 09 năm 2025"));
        if (!report.ok() || !report.value()->writePdf(dir.filePath(QStringLiteral("cards.pdf"))).ok()) {
            state.SkipWithError("cards failed");
            return;
        }
    }
    state.counters["cards"] = kCards;
}

// The bare query of the same rows, and the same pages with empty cards.
void BM_EmptyCardsAndBareQuery(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ok) {
        state.SkipWithError("no demo school");
        return;
    }
    QTemporaryDir dir;
    for (auto _ : state) {
        int read = 0;
        for (qsizetype start = 0; start < f.codes.size(); start += 500) {
            QStringList marks;
            core::Params params;
            const QStringList part = f.codes.mid(start, 500);
            for (int i = 0; i < part.size(); ++i) {
                marks << QStringLiteral(":c%1").arg(i);
                params.insert(marks.last(), part.at(i));
            }
            auto rows = f.db->query(QStringLiteral("SELECT s.mahs, s.masv, s.Hoten, s.ngaySinh, l.tenLop FROM udeHosoSV s "
                                                   "LEFT JOIN udeLop l ON substr(s.mahs, 1, 10) = l.malop WHERE s.mahs IN (")
                                        + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                                    params);
            read += rows.ok() ? rows.value().size() : 0;
        }
        QList<records::cards::CardData> empty(kCards);
        auto report = records::TheSVNew(empty, {});
        if (!report->writePdf(dir.filePath(QStringLiteral("empty.pdf"))).ok()) {
            state.SkipWithError("pdf failed");
            return;
        }
        benchmark::DoNotOptimize(read);
    }
}

void BM_DiscountListOfAMajor(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ok) {
        state.SkipWithError("no demo school");
        return;
    }
    core::MessageRecorder quiet;
    grid::SheetModel grid;
    records::uutien::TermStamps stamps;
    for (auto _ : state) {
        auto groups = records::uutien::loadGroups(*f.db);
        records::uutien::DiscountListView view(grid);
        view.SetupGrid(groups.valueOr({}));
        records::uutien::LoadArgs args;
        args.unitCode = f.major;
        args.term = 1;
        stamps.clear();
        auto loaded = records::uutien::LoadHoSo(*f.db, args, &stamps);
        if (!loaded.ok()) {
            state.SkipWithError("load failed");
            return;
        }
        view.show(loaded.value());
        benchmark::DoNotOptimize(grid.Rows());
    }
    state.counters["students"] = f.majorStudents;
    state.counters["discounted"] = double(stamps.size());
}

// The limit of the discount list: the groups, then the unit's students with every cell the window shows in one
// statement, each table reached by its index (EXPLAIN QUERY PLAN: SEARCH s USING INDEX udeHosoSV_MaHS (MaHS>?
// AND MaHS<?), the class, place, group, term's discount row and the two levels each SEARCH by their keys). Left to
// itself SQLite walks the whole class-code index to spare the sort, hence INDEXED BY. The amount is the class's
// level of the group, else the major's. Run bare (forward only) and filled into a plain model: number, class,
// name, birth date, place, the record's group, a tick per group, amount and note, and the total row.
void BM_BareStudentsAndFill(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.ok) {
        state.SkipWithError("no demo school");
        return;
    }
    const QSqlDatabase connection = QSqlDatabase::database(f.db->connectionName());
    const QString amountFormat = QStringLiteral("### ### ### ###");
    const core::CodeRange range = core::codeRange(f.major);
    int rows = 0;
    for (auto _ : state) {
        QSqlQuery groups(connection);
        groups.setForwardOnly(true);
        if (!groups.exec(
                QStringLiteral("SELECT ma FROM udeTieuthuc WHERE ma >= 'DO' AND ma < 'DP' AND length(ma) > 2"))) {
            state.SkipWithError("groups failed");
            return;
        }
        QStringList groupCodes;
        while (groups.next())
            groupCodes << groups.value(0).toString();
        QSqlQuery q(connection);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral(
            "SELECT s.MaHS, s.HoTen, s.ngaySinh, l.tenlop, p.tendp, g.ten, m.Doituong, m.Ghichu,"
            " COALESCE(NULLIF(lc.sotien, 0), lm.sotien, 0)"
            " FROM udeHosoSV s INDEXED BY udeHosoSV_MaHS"
            " LEFT JOIN udeLop l ON l.malop = substr(s.MaHS, 1, 10)"
            " LEFT JOIN udeDiaPhuong p ON p.madp = s.NoiSinh"
            " LEFT JOIN udeTieuthuc g ON g.ma = s.Doituong"
            " LEFT JOIN udemiengiam m ON m.mahs = s.MaHS AND m.HocKy = :hk"
            " LEFT JOIN udeMucHP lc ON lc.manganh = substr(s.MaHS, 1, 10)"
            "  AND lc.nam = 2000 + CAST(substr(s.MaHS, 6, 2) AS INTEGER) AND lc.mahocky = :hk"
            "  AND lc.loai = m.Doituong AND lc.mahedt = CAST(substr(s.MaHS, 10, 1) AS INTEGER)"
            " LEFT JOIN udeMucHP lm ON lm.manganh = substr(s.MaHS, 1, 5)"
            "  AND lm.nam = 2000 + CAST(substr(s.MaHS, 6, 2) AS INTEGER) AND lm.mahocky = :hk"
            "  AND lm.loai = m.Doituong AND lm.mahedt = CAST(substr(s.MaHS, 10, 1) AS INTEGER)"
            " WHERE s.MaHS COLLATE BINARY >= :lo AND s.MaHS COLLATE BINARY < :hi"
            " ORDER BY substr(s.MaHS, 1, 10), s.stt"));
        q.bindValue(QStringLiteral(":hk"), 1);
        q.bindValue(QStringLiteral(":lo"), range.lo);
        q.bindValue(QStringLiteral(":hi"), range.hi);
        if (!q.exec()) {
            state.SkipWithError("query failed");
            return;
        }
        const int columns = 6 + int(groupCodes.size()) + 2;
        benchbase::PlainModel model(columns);
        model.beginFill(f.majorStudents + 1);
        double total = 0;
        int n = 0;
        while (q.next()) {
            model.append(QString::number(++n));
            model.append(q.value(3).toString());
            model.append(q.value(1).toString());
            model.append(core::dateCellText(q.value(2)));
            model.append(q.value(4).toString());
            model.append(q.value(5).toString());
            const QVariant group = q.value(6);
            if (group.isNull()) {
                for (qsizetype g = 0; g < groupCodes.size() + 2; ++g)
                    model.append(QString());
                continue;
            }
            const QString code = group.toString();
            for (const QString &g : groupCodes)
                model.append(g == code ? QStringLiteral("1") : QStringLiteral("0"));
            const double amount = q.value(8).toDouble();
            total += amount;
            model.append(core::formatNumber(amount, amountFormat));
            model.append(q.value(7).toString());
        }
        for (int c = 0; c < columns - 2; ++c)
            model.append(c == 2 ? QStringLiteral("Tổng cộng") : QString());
        model.append(core::formatNumber(total, amountFormat));
        model.append(QString());
        model.endFill();
        rows = model.rowCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["students"] = rows - 1;
}

BENCHMARK(BM_CardsToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_EmptyCardsAndBareQuery)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DiscountListOfAMajor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareStudentsAndFill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    core::startWithHugePageHeap(argv);   // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rc = benchbase::runWithBaselines(
        argc, argv,
        {{"BM_CardsToPdf", "BM_EmptyCardsAndBareQuery"}, {"BM_DiscountListOfAMajor", "BM_BareStudentsAndFill", 1.5}});
    benchbase::releaseDemoSchools();
    return rc;
}
