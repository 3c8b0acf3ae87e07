// The statistics windows of the fees on the demo school (20 000 students by default, TAMIVO_BENCH_STUDENTS to
// change), each against the best plain SQL for the same rows plus a plain fill of the same cells into a bare
// model: the monthly debt balance of every major in turn, the receipt statistics, the book statistics by
// cashier, the fee statistics by unit and class, and the insurance list of the whole school. SQLite always,
// PostgreSQL when the test server's settings are in the environment. Each goal: within 1.5 x its baseline.
#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDate>
#include <QHash>

#include "bench/baseline.h"
#include "bench/demoschools.h"
#include "bench/plainmodel.h"
#include "core/coderange.h"
#include "core/database.h"
#include "fees/bhyt.h"
#include "fees/bookstats.h"
#include "fees/debtmonth.h"
#include "fees/debtsheet.h"
#include "fees/feestats.h"
#include "fees/monthlist.h"
#include "fees/receiptstats.h"
#include "grid/sheetmodel.h"
#include "tests/support/testdb.h"
#include "tools/demoschool.h"

namespace {

constexpr int Month = 10;
constexpr int Year = 2024;

using School = benchbase::MajorsSchool;

School &school(core::Engine engine)
{
    return benchbase::schoolWithMajors(engine, Year);
}

QString money(double v)
{
    return v == 0 ? QString() : QString::number(v, 'f', 0);
}

QString dmy(const QVariant &v)
{
    return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// The month list of the balance: the months of the school year before the chosen one.
QString earlierMonths()
{
    QList<fees::ListedMonth> months;
    for (int m = 9; m < Month; ++m)
        months.append({m, Year});
    return fees::monthListText(months);
}

#define SCHOOL_OR_SKIP                                                                                          \
    School &s = school(engine);                                                                                  \
    if (!s.ok) {                                                                                                 \
        state.SkipWithError("demo school");                                                                      \
        return;                                                                                                  \
    }                                                                                                            \
    core::Database &db = *s.db;

void BM_DebtBalanceEveryMajor(benchmark::State &state, core::Engine engine)
{
    SCHOOL_OR_SKIP
    const QString list = earlierMonths();
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const QString &major : std::as_const(s.majors)) {
            grid::SheetModel grid;
            fees::CanDoi sheet(db, grid);
            fees::DebtSheetRequest request;
            request.node = major;
            request.nodeName = major;
            auto loaded = sheet.LoadCanDoi(request, Month, Year, true, list);
            if (!loaded.ok() || !loaded.value()) {
                state.SkipWithError("load");
                return;
            }
            rows += grid.Rows() - 1;
        }
    }
    state.counters["rows"] = double(rows);
}

// Per major, by the range of its codes: the month's charges and notes, the month's receipts summed per student,
// the charges and receipts of the earlier listed months (a list of months, which the month indexes serve) summed
// per student (the old debt), and the students of the major's classes with their class names (finished classes
// included); one text per cell. Sums are grouped in code order.
void BM_DebtBalanceBareSql(benchmark::State &state, core::Engine engine)
{
    SCHOOL_OR_SKIP
    auto items = db.query(QStringLiteral("SELECT ma FROM udeTieuthuc WHERE ma >= 'TO' AND ma < 'TP' AND length(ma) > 2"
                                         " ORDER BY stt, ten"));
    if (!items.ok()) {
        state.SkipWithError("items");
        return;
    }
    QHash<QString, int> itemColumn;
    for (const QVariantList &item : items.value().rows())
        itemColumn.insert(item.at(0).toString(), int(itemColumn.size()));
    const int itemCount = int(itemColumn.size());
    const int columns = 6 + itemCount + 4;
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const QString &major : std::as_const(s.majors)) {
            core::Params params {{QStringLiteral(":t"), Month}, {QStringLiteral(":n"), Year}};
            QStringList earlier;
            for (int m = 9; m < Month; ++m) {
                earlier << QStringLiteral(":e") + QString::number(m);
                params.insert(earlier.last(), m);
            }
            const QString inEarlier = QStringLiteral(" IN (") + earlier.join(QStringLiteral(", ")) + QLatin1Char(')');
            core::bindCodeRange(params, u"node", major);
            const QString mahs = core::codeRangeSql(db.dialect(), u"MaHS", u"node");
            const QString code = QStringLiteral("MaHS") + db.dialect().collateBinary();
            const QString sumOf = QStringLiteral("SELECT ") + code + QStringLiteral(", SUM(SoTien) FROM ");
            const QString byCode = QStringLiteral(" GROUP BY ") + code;
            auto charges = db.query(QStringLiteral("SELECT MaHS, Loai, SoTien, GhiChu FROM udeHocPhiThang WHERE ") + mahs
                                        + QStringLiteral(" AND Nam = :n AND Thang = :t"),
                                    params);
            auto paid = db.query(sumOf + QStringLiteral("udeHocPhi WHERE ") + mahs
                                     + QStringLiteral(" AND nam = :n AND dot = :t") + byCode,
                                 params);
            auto dueBefore = db.query(sumOf + QStringLiteral("udeHocPhiThang WHERE ") + mahs
                                          + QStringLiteral(" AND Nam = :n AND Thang") + inEarlier
                                          + QStringLiteral(" AND Loai <> 'GhiChu'") + byCode,
                                      params);
            auto paidBefore = db.query(sumOf + QStringLiteral("udeHocPhi WHERE ") + mahs
                                           + QStringLiteral(" AND nam = :n AND dot") + inEarlier + byCode,
                                       params);
            auto students = db.query(QStringLiteral("SELECT h.MaHS, l.tenlop, h.HoTen, h.NgaySinh, h.Noitru"
                                                    " FROM udeHosoSV h INNER JOIN udeLop l ON l.malop = substr(h.MaHS, 1, 10)"
                                                    " WHERE ")
                                         + core::codeRangeSql(db.dialect(), u"h.MaHS", u"node")
                                         + QStringLiteral(" ORDER BY substr(h.MaHS, 1, 10), h.stt, h.MaHS"),
                                     core::codeRangeParams(u"node", major));
            if (!charges.ok() || !paid.ok() || !dueBefore.ok() || !paidBefore.ok() || !students.ok()) {
                state.SkipWithError("query");
                return;
            }
            const auto &st = students.value().rows();
            QHash<QString, int> rowOf;
            rowOf.reserve(st.size());
            for (int i = 0; i < st.size(); ++i)
                rowOf.insert(st.at(i).at(0).toString(), i);
            std::vector<double> amounts(size_t(st.size()) * size_t(itemCount + 3), 0.0);   // items, before, paid, due
            QStringList notes(st.size());
            const auto at = [&](int row, int c) -> double & { return amounts[size_t(row) * size_t(itemCount + 3) + size_t(c)]; };
            for (const QVariantList &c : charges.value().rows()) {
                const auto row = rowOf.constFind(c.at(0).toString());
                if (row == rowOf.constEnd())
                    continue;
                const QString loai = c.at(1).toString();
                if (loai == QLatin1String("GhiChu")) {
                    notes[*row] = c.at(3).toString();
                    continue;
                }
                const auto col = itemColumn.constFind(loai);
                if (col != itemColumn.constEnd()) {
                    at(*row, *col) = c.at(2).toDouble();
                    at(*row, itemCount + 2) += c.at(2).toDouble();
                }
            }
            const auto add = [&](const core::QueryResult &r, int col, double sign) {
                for (const QVariantList &c : r.rows()) {
                    const auto row = rowOf.constFind(c.at(0).toString());
                    if (row != rowOf.constEnd())
                        at(*row, col) += sign * c.at(1).toDouble();
                }
            };
            add(dueBefore.value(), itemCount, 1);
            add(paidBefore.value(), itemCount, -1);
            add(paid.value(), itemCount + 1, 1);
            benchbase::PlainModel model(columns);
            model.beginFill(int(st.size()));
            for (int i = 0; i < st.size(); ++i) {
                const QVariantList &r = st.at(i);
                model.append(QString::number(i + 1));
                model.append(r.at(1).toString());
                model.append(r.at(2).toString());
                model.append(dmy(r.at(3)));
                model.append(r.at(4).toInt() ? QStringLiteral("1") : QStringLiteral("0"));
                model.append(money(at(i, itemCount)));
                for (int c = 0; c < itemCount; ++c)
                    model.append(money(at(i, c)));
                const double due = at(i, itemCount + 2);
                const double got = at(i, itemCount + 1);
                model.append(money(due));
                model.append(money(got));
                model.append(money(due + at(i, itemCount) - got));
                model.append(notes.at(i));
            }
            model.endFill();
            rows += model.rowCount();
        }
    }
    state.counters["rows"] = double(rows);
}

void BM_ReceiptStats(benchmark::State &state, core::Engine engine)
{
    SCHOOL_OR_SKIP
    fees::ReceiptStatsFilter filter;
    filter.year = Year;
    qint64 rows = 0;
    for (auto _ : state) {
        grid::SheetModel grid;
        auto loaded = fees::LoadPhieu(db, grid, filter, nullptr);
        if (!loaded.ok()) {
            state.SkipWithError("load");
            return;
        }
        rows = loaded.value().receipts;
    }
    state.counters["rows"] = double(rows);
}

// The year's receipts (Thu = 1, by nam) in book and number order with what the list shows of each: the
// student, the class name, the payment form's name and the three place names of the birthplace; one text per
// cell of the sixteen columns.
void BM_ReceiptStatsBareSql(benchmark::State &state, core::Engine engine)
{
    SCHOOL_OR_SKIP
    qint64 rows = 0;
    for (auto _ : state) {
        auto r = db.query(QStringLiteral("SELECT h.ID, h.mahs, h.soct, h.ngayCT, h.dot, h.nam, h.SoTien, h.NhanVien,"
                                         " h.GhiChu, sv.masv, sv.HoTen, sv.NgaySinh, l.tenlop, ht.ten, xa.TenDP,"
                                         " huyen.TenDP, tinh.TenDP"
                                         " FROM udeHocPhi h"
                                         " LEFT OUTER JOIN udeHosoSV sv ON sv.MaHS = h.mahs"
                                         " LEFT OUTER JOIN udeLop l ON l.malop = substr(h.mahs, 1, 10)"
                                         " LEFT OUTER JOIN udeTieuthuc ht ON ht.ma = h.hinhthuc"
                                         " LEFT OUTER JOIN udeDiaPhuong xa ON xa.madp = sv.NoiSinh"
                                         " LEFT OUTER JOIN udeDiaPhuong huyen ON huyen.madp = substr(sv.NoiSinh, 1, 4)"
                                         " LEFT OUTER JOIN udeDiaPhuong tinh ON tinh.madp = substr(sv.NoiSinh, 1, 2)"
                                         " WHERE h.Thu = 1 AND h.nam = :nam ORDER BY h.Quyen, h.So, h.ID"),
                          {{QStringLiteral(":nam"), Year}});
        if (!r.ok()) {
            state.SkipWithError("query");
            return;
        }
        benchbase::PlainModel model(fees::tkcol::Count);
        model.beginFill(r.value().size());
        int n = 0;
        for (const QVariantList &h : r.value().rows()) {
            model.append(QString::number(++n));
            model.append(h.at(9).toString());
            model.append(h.at(7).toString());
            model.append(h.at(10).toString());
            model.append(dmy(h.at(11)));
            model.append(h.at(12).toString());
            model.append(h.at(14).toString() + QStringLiteral(", ") + h.at(15).toString() + QStringLiteral(", ")
                         + h.at(16).toString());
            model.append(h.at(2).toString());
            model.append(dmy(h.at(3)));
            model.append(QString::number(h.at(4).toInt()) + QLatin1Char('/') + QString::number(h.at(5).toInt()));
            model.append(h.at(13).toString());
            model.append(money(h.at(6).toDouble()));
            model.append(h.at(8).toString());
            for (int c = 14; c <= fees::tkcol::Count; ++c)
                model.append(c == 14 ? h.at(0).toString() : QString());
        }
        model.endFill();
        rows = model.rowCount();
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
        auto loaded = fees::LoadTKQuyen(db, grid, filter, false, nullptr);
        if (!loaded.ok()) {
            state.SkipWithError("load");
            return;
        }
        receipts = loaded.value().receipts;
    }
    state.counters["receipts"] = double(receipts);
}

// One grouped read of the year's receipts per cashier and book (count, first and last number, sum), the books'
// names, years and first numbers, the staff's names, and, only when some book's numbers break (fewer receipts
// than its span of numbers), one read of the numbers that follow a gap in those books; a group row per cashier
// and a row per book, one text per cell, the missing numbers listed from the book's first number.
void BM_BookStatsBareSql(benchmark::State &state, core::Engine engine)
{
    SCHOOL_OR_SKIP
    qint64 receipts = 0;
    for (auto _ : state) {
        const core::Params year {{QStringLiteral(":nam"), Year}};
        auto r = db.query(QStringLiteral("SELECT h.NhanVien, h.Quyen, COUNT(*), MIN(h.So), MAX(h.So), SUM(h.SoTien)"
                                         " FROM udeHocPhi h WHERE h.Thu = 1 AND h.nam = :nam AND h.NhanVien <> ''"
                                         " GROUP BY h.NhanVien, h.Quyen ORDER BY h.NhanVien, h.Quyen"),
                          year);
        auto books = db.query(QStringLiteral("SELECT ma, ten, nam, SoBatdau FROM udeQuyenThu"));
        auto staff = db.query(QStringLiteral("SELECT upper(Account), HoTen FROM udeHosoGV"));
        if (!r.ok() || !books.ok() || !staff.ok()) {
            state.SkipWithError("query");
            return;
        }
        QHash<QString, QVariantList> bookOf;
        for (const QVariantList &b : books.value().rows())
            bookOf.insert(b.at(0).toString(), b);
        QHash<QString, QString> nameOf;
        for (const QVariantList &g : staff.value().rows())
            nameOf.insert(g.at(0).toString(), g.at(1).toString());
        // Each book's numbers over its cashiers: lowest, highest, count.
        struct Span
        {
            qint64 low, high, count;
        };
        QHash<QString, Span> span;
        for (const QVariantList &g : r.value().rows()) {
            const Span one {g.at(3).toLongLong(), g.at(4).toLongLong(), g.at(2).toLongLong()};
            const auto it = span.constFind(g.at(1).toString());
            span.insert(g.at(1).toString(), it == span.cend() ? one
                                                              : Span {qMin(it->low, one.low), qMax(it->high, one.high),
                                                                      it->count + one.count});
        }
        QStringList broken;
        core::Params params = year;
        for (auto it = span.cbegin(); it != span.cend(); ++it) {
            if (it->high - it->low + 1 > it->count) {
                params.insert(QStringLiteral(":b") + QString::number(broken.size()), it.key());
                broken << QStringLiteral(":b") + QString::number(broken.size());
            }
        }
        QHash<QString, QList<std::pair<qint64, qint64>>> gaps;   // (number before, number after) per book
        if (!broken.isEmpty()) {
            auto g = db.query(QStringLiteral("SELECT Quyen, prev, So FROM (SELECT Quyen, So, LAG(So) OVER"
                                             " (PARTITION BY Quyen ORDER BY So) AS prev FROM udeHocPhi"
                                             " WHERE nam = :nam AND Quyen IN (")
                                  + broken.join(QLatin1Char(','))
                                  + QStringLiteral(")) n WHERE So > prev + 1 ORDER BY Quyen, So"),
                              params);
            if (!g.ok()) {
                state.SkipWithError("gaps");
                return;
            }
            for (const QVariantList &row : g.value().rows())
                gaps[row.at(0).toString()].append({row.at(1).toLongLong(), row.at(2).toLongLong()});
        }
        QHash<QString, QString> missingOf;
        for (auto it = span.cbegin(); it != span.cend(); ++it) {
            QStringList missing;
            for (qint64 n = bookOf.value(it.key()).value(3).toLongLong(); n > 0 && n < it->low; ++n)
                missing << QString::number(n);
            for (const auto &[before, after] : gaps.value(it.key())) {
                for (qint64 n = before + 1; n < after; ++n)
                    missing << QString::number(n);
            }
            missingOf.insert(it.key(), missing.join(QLatin1Char(',')));
        }
        benchbase::PlainModel model(fees::tkqcol::Count);
        model.beginFill(r.value().size());
        QString cashier;
        int number = 0;
        receipts = 0;
        for (const QVariantList &g : r.value().rows()) {
            if (g.at(0).toString() != cashier || number == 0) {
                cashier = g.at(0).toString();
                number = 0;
                model.append(QString());
                model.append(cashier);
                model.append(nameOf.value(cashier.toUpper(), cashier));
                for (int c = 4; c <= fees::tkqcol::Count; ++c)
                    model.append(QString());
            }
            const QVariantList book = bookOf.value(g.at(1).toString());
            const qint64 count = g.at(2).toLongLong();
            receipts += count;
            model.append(QString::number(++number));
            model.append(book.value(2).toString());
            model.append(g.at(1).toString());
            model.append(book.value(1).toString());
            model.append(QString::number(count));
            model.append(QString::number(g.at(3).toLongLong()));
            model.append(QString::number(g.at(4).toLongLong()));
            model.append(missingOf.value(g.at(1).toString()));
            model.append(money(g.at(5).toDouble()));
            model.append(QString());
        }
        model.endFill();
    }
    state.counters["receipts"] = double(receipts);
}

void BM_FeeStats(benchmark::State &state, core::Engine engine)
{
    SCHOOL_OR_SKIP
    for (auto _ : state) {
        grid::SheetModel grid;
        if (!fees::LoadThongKe(db, grid, Month, Year, nullptr).ok()) {
            state.SkipWithError("load");
            return;
        }
    }
}

// The training units, the open classes, and four reads grouped by class over the whole school: the month's
// charges, the month's receipts, and the charges and receipts of every earlier month; a row per unit and class.
void BM_FeeStatsBareSql(benchmark::State &state, core::Engine engine)
{
    SCHOOL_OR_SKIP
    const core::Params month {{QStringLiteral(":t"), Month}, {QStringLiteral(":n"), Year}};
    const core::Params before {{QStringLiteral(":idx"), Month + 12 * Year}};
    for (auto _ : state) {
        auto units = db.query(QStringLiteral("SELECT madv, tendv FROM udeDonvi WHERE IsDaotao = 1 ORDER BY stt, madv"));
        auto classes = db.query(QStringLiteral("SELECT malop, tenlop FROM udeLop WHERE ketthuc IS NULL OR ketthuc = 0"
                                               " ORDER BY malop"));
        auto due = db.query(QStringLiteral("SELECT substr(MaHS, 1, 10), SUM(SoTien) FROM udeHocPhiThang"
                                           " WHERE Thang = :t AND Nam = :n AND Loai <> 'GhiChu' GROUP BY substr(MaHS, 1, 10)"),
                            month);
        auto paid = db.query(QStringLiteral("SELECT substr(mahs, 1, 10), SUM(SoTien) FROM udeHocPhi"
                                            " WHERE Thu = 1 AND dot = :t AND nam = :n GROUP BY substr(mahs, 1, 10)"),
                             month);
        auto dueBefore = db.query(QStringLiteral("SELECT substr(MaHS, 1, 10), SUM(SoTien) FROM udeHocPhiThang"
                                                 " WHERE Thang + 12 * Nam < :idx AND Loai <> 'GhiChu'"
                                                 " GROUP BY substr(MaHS, 1, 10)"),
                                  before);
        auto paidBefore = db.query(QStringLiteral("SELECT substr(mahs, 1, 10), SUM(SoTien) FROM udeHocPhi"
                                                  " WHERE dot + 12 * nam < :idx GROUP BY substr(mahs, 1, 10)"),
                                   before);
        if (!units.ok() || !classes.ok() || !due.ok() || !paid.ok() || !dueBefore.ok() || !paidBefore.ok()) {
            state.SkipWithError("query");
            return;
        }
        QHash<QString, std::array<double, 3>> sums;   // before, due, paid
        const auto add = [&](const core::QueryResult &r, int at, double sign) {
            for (const QVariantList &c : r.rows())
                sums[c.at(0).toString()][size_t(at)] += sign * c.at(1).toDouble();
        };
        add(dueBefore.value(), 0, 1);
        add(paidBefore.value(), 0, -1);
        add(due.value(), 1, 1);
        add(paid.value(), 2, 1);
        benchbase::PlainModel model(fees::tkhpcol::Count);
        model.beginFill(units.value().size() + classes.value().size() + 1);
        for (const QVariantList &u : units.value().rows()) {
            const QString unit = u.at(0).toString();
            std::array<double, 3> total {};
            QList<QStringList> lines;
            for (const QVariantList &c : classes.value().rows()) {
                if (!c.at(0).toString().startsWith(unit))
                    continue;
                const std::array<double, 3> v = sums.value(c.at(0).toString());
                for (size_t i = 0; i < 3; ++i)
                    total[i] += v[i];
                lines.append({QString::number(lines.size() + 1), c.at(1).toString(), money(v[0]), money(v[1]),
                              money(v[2]), money(v[1] - v[2] + v[0])});
            }
            for (const QString &t : QStringList {QString(), u.at(1).toString(), money(total[0]), money(total[1]),
                                                 money(total[2]), money(total[1] - total[2] + total[0])})
                model.append(t);
            for (const QStringList &line : std::as_const(lines))
                for (const QString &t : line)
                    model.append(t);
        }
        model.endFill();
    }
}

const QDate kFrom(Year, 9, 1);
const QDate kTo(Year + 1, 8, 31);

void BM_InsuranceList(benchmark::State &state, core::Engine engine)
{
    SCHOOL_OR_SKIP
    qint64 rows = 0;
    for (auto _ : state) {
        grid::SheetModel grid;
        fees::bhyt::SetupGridBHYT(grid, true);
        auto loaded = fees::bhyt::LoadBHYT(db, kFrom, kTo, QString());
        if (!loaded.ok()) {
            state.SkipWithError("load");
            return;
        }
        fees::bhyt::fillGrid(grid, loaded.value());
        rows = grid.Rows();
    }
    state.counters["rows"] = double(rows);
}

// The school year's insurance lines (an item of v_tieuthuc) of the whole school with their students, the class
// names and the hospitals' names, in the list's order; one text per cell of the thirteen columns. The items are
// read first and bound as a list: with the view inside the join PostgreSQL walks every line by item.
void BM_InsuranceListBareSql(benchmark::State &state, core::Engine engine)
{
    SCHOOL_OR_SKIP
    qint64 rows = 0;
    for (auto _ : state) {
        auto items = db.query(QStringLiteral("SELECT ma FROM v_tieuthuc"));
        if (!items.ok()) {
            state.SkipWithError("items");
            return;
        }
        core::Params params {{QStringLiteral(":from"), kFrom}, {QStringLiteral(":to"), kTo}};
        QVariantList codes;
        for (const QVariantList &row : items.value().rows())
            codes << row.at(0);
        const QString marks = core::bindList(params, QStringLiteral(":i"), codes);
        auto r = db.query(QStringLiteral("SELECT c.NgayCT, t.ten, c.MaHS, s.masv, s.Hoten, s.Ngaysinh, s.Gioitinh,"
                                         " s.DiaChi, s.CMND, c.BenhVien, bv.Ten, l.tenlop"
                                         " FROM udeChitietHP c INNER JOIN udeHoSoSV s ON s.MaHS = c.MaHS"
                                         " INNER JOIN udeTieuthuc t ON t.ma = c.Khoan"
                                         " LEFT OUTER JOIN udeTieuthuc bv ON bv.Ma = c.BenhVien"
                                         " LEFT OUTER JOIN udeLop l ON l.malop = substr(c.MaHS, 1, 10)"
                                         " WHERE c.NgayCT >= :from AND c.NgayCT <= :to AND c.Khoan IN (")
                              + marks + QStringLiteral(") ORDER BY s.tenViet")
                              + db.dialect().collateBinary() + QStringLiteral(", c.NgayCT, c.ID"),
                          params);
        if (!r.ok()) {
            state.SkipWithError("query");
            return;
        }
        benchbase::PlainModel model(fees::bhyt::ColGhiChu);
        model.beginFill(r.value().size());
        int n = 0;
        for (const QVariantList &c : r.value().rows()) {
            model.append(QString::number(++n));
            model.append(c.at(2).toString());
            model.append(c.at(11).toString());
            model.append(c.at(4).toString());
            model.append(dmy(c.at(0)));
            model.append(c.at(1).toString());
            model.append(dmy(c.at(5)));
            model.append(c.at(6).toInt() == 1 ? QString() : QStringLiteral("x"));
            model.append(c.at(7).toString());
            model.append(c.at(9).toString().mid(2));
            model.append(c.at(10).toString());
            model.append(c.at(8).toString());
            model.append(QString());
        }
        model.endFill();
        rows = model.rowCount();
    }
    state.counters["rows"] = double(rows);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    struct Bench
    {
        const char *measured;
        void (*program)(benchmark::State &, core::Engine);
        const char *baseline;
        void (*bare)(benchmark::State &, core::Engine);
    };
    const Bench benches[] = {
        {"BM_DebtBalanceEveryMajor", BM_DebtBalanceEveryMajor, "BM_DebtBalanceBareSql", BM_DebtBalanceBareSql},
        {"BM_ReceiptStats", BM_ReceiptStats, "BM_ReceiptStatsBareSql", BM_ReceiptStatsBareSql},
        {"BM_BookStats", BM_BookStats, "BM_BookStatsBareSql", BM_BookStatsBareSql},
        {"BM_FeeStats", BM_FeeStats, "BM_FeeStatsBareSql", BM_FeeStatsBareSql},
        {"BM_InsuranceList", BM_InsuranceList, "BM_InsuranceListBareSql", BM_InsuranceListBareSql},
    };
    std::vector<benchbase::Pair> pairs;
    for (core::Engine engine : testing_support::testEngines()) {
        const std::string suffix = "/" + testing_support::engineName(engine);
        for (const Bench &b : benches) {
            benchmark::RegisterBenchmark((b.measured + suffix).c_str(), b.program, engine)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((b.baseline + suffix).c_str(), b.bare, engine)->Unit(benchmark::kMillisecond);
            pairs.emplace_back(b.measured + suffix, b.baseline + suffix, 1.5);
        }
    }
    const int status = benchbase::runWithBaselines(argc, argv, pairs);
    benchbase::releaseDemoSchools();
    return status;
}
