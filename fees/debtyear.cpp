#include "fees/debtyear.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include <QHash>

#include "core/coderange.h"
#include "core/config.h"
#include "core/database.h"
#include "core/utility.h"
#include "fees/monthlist.h"
#include "fees/serialread.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The ticked months (month + 12 * year, ascending) as a condition an index can serve: per calendar year, its
// months from the first ticked to the last. A month between them that is not ticked has no column of the read. The
// bounds are bound by year, the same names for every read of one load. With boundYears, months of two or more years
// are also bounded by their first and last year as a range of their own: an index led by the code and then the year
// passes over the other years' rows of each student within the index, where the years' alternatives alone are
// checked on every row of the code's range.
QString tickedMonthsSql(const QString &year, const QString &month, const std::vector<int> &months, bool boundYears,
                        core::Params &params)
{
    std::map<int, std::pair<int, int>> spans;   // year -> first and last ticked month
    for (int m : months) {
        const int y = (m - 1) / 12;
        const int inYear = m - 12 * y;
        auto [span, fresh] = spans.try_emplace(y, inYear, inYear);
        if (!fresh) {
            span->second.first = std::min(span->second.first, inYear);
            span->second.second = std::max(span->second.second, inYear);
        }
    }
    QStringList parts;
    for (const auto &[y, span] : spans) {
        const QString at = QString::number(y);
        params.insert(QStringLiteral(":yy") + at, y);
        params.insert(QStringLiteral(":ya") + at, span.first);
        params.insert(QStringLiteral(":yb") + at, span.second);
        parts << QStringLiteral("(") + year + QStringLiteral(" = :yy") + at + QStringLiteral(" AND ") + month
                + QStringLiteral(" BETWEEN :ya") + at + QStringLiteral(" AND :yb") + at + QLatin1Char(')');
    }
    const QString alternatives = QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    if (!boundYears || spans.size() < 2)
        return alternatives;
    params.insert(QStringLiteral(":yfirst"), spans.begin()->first);
    params.insert(QStringLiteral(":ylast"), spans.rbegin()->first);
    return year + QStringLiteral(" BETWEEN :yfirst AND :ylast AND ") + alternatives;
}

// The ticked months one by one, per calendar year its months as a list: "((year = :ey0 AND month IN (:em0_0, ...))
// OR ...)", months of two or more years also bounded by their first and last year as tickedMonthsSql bounds them.
// PostgreSQL's index led by the year and month descends once per listed month and reads only the rows of the ticked
// months of the node's codes, where the code index reads every month of each student's years.
QString exactMonthsSql(const QString &year, const QString &month, const std::vector<int> &months, core::Params &params)
{
    std::map<int, QStringList> marks;   // year -> its months' marks
    for (int m : months) {
        const int y = (m - 1) / 12;
        QStringList &inYear = marks[y];
        const QString mark = QStringLiteral(":em") + QString::number(y) + QLatin1Char('_') + QString::number(inYear.size());
        params.insert(mark, m - 12 * y);
        inYear << mark;
    }
    QStringList parts;
    for (const auto &[y, inYear] : marks) {
        const QString mark = QStringLiteral(":ey") + QString::number(y);
        params.insert(mark, y);
        parts << QStringLiteral("(") + year + QStringLiteral(" = ") + mark + QStringLiteral(" AND ") + month
                + QStringLiteral(" IN (") + inYear.join(QStringLiteral(", ")) + QStringLiteral("))");
    }
    const QString alternatives = QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    if (marks.size() < 2)
        return alternatives;
    params.insert(QStringLiteral(":yfirst"), marks.begin()->first);
    params.insert(QStringLiteral(":ylast"), marks.rbegin()->first);
    return year + QStringLiteral(" BETWEEN :yfirst AND :ylast AND ") + alternatives;
}

// The students' codes in the byte order of their UTF-8 text, each with its place among the students: a read's code
// is found by a search of them as the driver holds it, with no text made of it. The reads hand a student's rows
// together, or a month's students in code order, so the code found last and the one after it are tried first.
class CodeRows
{
public:
    explicit CodeRows(const QList<NodeStudent> &students)
    {
        m_codes.reserve(size_t(students.size()));
        for (int i = 0; i < students.size(); ++i)
            m_codes.push_back({students[i].mahs.toUtf8(), i});
        std::sort(m_codes.begin(), m_codes.end(),
                  [](const Code &a, const Code &b) { return QByteArrayView(a.bytes) < QByteArrayView(b.bytes); });
    }

    // The place of the student of code; -1 for a code of no listed student.
    int find(QByteArrayView code)
    {
        for (size_t at = m_last; at < m_codes.size() && at <= m_last + 1; ++at) {
            if (QByteArrayView(m_codes[at].bytes) == code) {
                m_last = at;
                return m_codes[at].row;
            }
        }
        const auto at = std::lower_bound(m_codes.begin(), m_codes.end(), code,
                                         [](const Code &c, QByteArrayView wanted) { return QByteArrayView(c.bytes) < wanted; });
        if (at == m_codes.end() || QByteArrayView(at->bytes) != code)
            return -1;
        m_last = size_t(at - m_codes.begin());
        return at->row;
    }

private:
    struct Code
    {
        QByteArray bytes;
        int row;
    };
    std::vector<Code> m_codes;
    size_t m_last = 0;
};

} // namespace

int boxMonth(int box)
{
    return box % 12 + 1;
}

int boxYear(int box, int firstYear)
{
    return box < 12 ? firstYear : firstYear + 1;
}

QString monthListFromBoxes(const MonthBoxes &boxes, int firstYear)
{
    QList<ListedMonth> months;
    for (int box = 0; box < 24; ++box) {
        if (boxes[box])
            months << ListedMonth {boxMonth(box), boxYear(box, firstYear)};
    }
    return monthListText(months);
}

MonthBoxes boxesFromMonthList(const QString &list, int firstYear)
{
    const QString saved = QLatin1Char(',') + list + QLatin1Char(',');
    MonthBoxes boxes {};
    for (int box = 0; box < 24; ++box) {
        const QString item = QLatin1Char(',') + QString::number(boxMonth(box))
            + QString::number(boxYear(box, firstYear)) + QLatin1Char(',');
        boxes[box] = saved.contains(item);
    }
    return boxes;
}

core::Status LuuDSThang(core::Database &db, const QString &staffCode, const MonthBoxes &boxes, int firstYear)
{
    return core::Config(db, staffCode).SaveConfig(monthListKey(), monthListFromBoxes(boxes, firstYear), QString(), true);
}

core::Result<MonthBoxes> DocDSThang(core::Database &db, const QString &staffCode, int firstYear)
{
    auto list = core::Config(db, staffCode).GetConfig(monthListKey(), QString(), true);
    if (!list.ok())
        return list.error();
    return boxesFromMonthList(list.value(), firstYear);
}

std::vector<DebtMonth> tickedMonths(const MonthBoxes &boxes, int firstYear)
{
    std::vector<DebtMonth> months;
    for (int box = 0; box < 24; ++box) {
        if (boxes[box])
            months.push_back({boxMonth(box), boxYear(box, firstYear)});
    }
    return months;
}

QString annualMonthKey(const DebtMonth &month, bool paid)
{
    return (paid ? QStringLiteral("DT") : QStringLiteral("T")) + QString::number(month.month)
        + QString::number(month.year);
}

QString annualMonthCaption(const DebtMonth &month, bool paid)
{
    return QStringLiteral("T") + QString::number(month.month) + QLatin1Char('/') + QString::number(month.year)
        + (paid ? s(" (Đã nộp)") : s(" (Phải nộp)"));
}

AnnualDebtTotals annualDebtTotals(const std::vector<AnnualDebtRow> &rows, size_t months)
{
    AnnualDebtTotals totals;
    totals.due.assign(months, 0.0);
    totals.paid.assign(months, 0.0);
    for (const AnnualDebtRow &row : rows) {
        totals.boarders += row.student.noitru ? 1 : 0;
        for (size_t m = 0; m < months; ++m) {
            totals.due[m] += row.due[m].value_or(0.0);
            totals.paid[m] += row.paid[m].value_or(0.0);
        }
        totals.totalDue += row.totalDue;
        totals.totalPaid += row.totalPaid;
        totals.owed += row.owed();
    }
    return totals;
}

core::Result<std::optional<AnnualDebt>> loadAnnualDebt(core::Database &db, const DebtSheetRequest &request,
                                                       const MonthBoxes &boxes, int firstYear,
                                                       core::ProgressSink *progress)
{
    if (!debtNodeChosen(request.node) || firstYear <= 0)
        return std::optional<AnnualDebt> {};
    AnnualDebt sheet;
    sheet.head = debtSheetHead(request);
    sheet.months = tickedMonths(boxes, firstYear);
    std::vector<int> indexes;   // month + 12 * year of each ticked month, in column order
    for (const DebtMonth &m : sheet.months)
        indexes.push_back(m.index());

    core::Params params = core::codeRangeParams(u"node", request.node);
    auto students = loadDebtStudents(db, request, false);
    if (!students.ok())
        return students.error();
    CodeRows rowOf(students.value());
    // Each read gives a student's sum of each ticked month, a row a month or a column a month (NULL for a month
    // without rows), the amounts laid out per student as the columns go (due, paid, due, paid...).
    const size_t width = 2 * indexes.size();
    std::vector<double> sums(size_t(students.value().size()) * width, 0.0);
    std::vector<char> summed(sums.size(), 0);
    QHash<int, int> monthColumn;   // month + 12 * year -> place among the ticked months
    for (size_t i = 0; i < indexes.size(); ++i)
        monthColumn.insert(indexes[i], int(i));
    // A paid month shows when its receipts sum above nothing.
    // The rows go from the driver straight into the sums.
    const auto read = [&](const QString &sql, int offset, bool positiveOnly, bool byMonth) -> core::Status {
        QByteArray held;
        const auto put = [&](int row, size_t month, const QVariant &sum) {
            if (sum.isNull())
                return;
            const double value = sum.toDouble();
            if (positiveOnly && value <= 0)
                return;
            const size_t at = size_t(row) * width + 2 * month + size_t(offset);
            sums[at] = value;
            summed[at] = 1;
        };
        auto read = db.forEachRow(sql, params, [&](const core::RowReader &r) {
            const int row = rowOf.find(r.bytes(0, held));
            if (row < 0)
                return;
            if (byMonth) {
                // One row per student and month: the month, then its sum.
                const auto month = monthColumn.constFind(r.value(1).toInt());
                if (month != monthColumn.constEnd())
                    put(row, size_t(*month), r.value(2));
                return;
            }
            for (size_t m = 0; m < indexes.size(); ++m)
                put(row, m, r.value(int(m) + 1));
        });
        if (!read.ok())
            return read.error();
        return {};
    };
    // PostgreSQL reads without parallel workers, as the other lists do, and sums in memory: with the server's
    // default sort memory (4 MB) it sorted a major's charges of the school year on disk once they outgrew it (the
    // heaviest day of 100,000 students, 274,000 rows a major: 428 ms, where summing them in a hash took 212 to 283).
    std::optional<core::Transaction> serial;
    if (!indexes.empty()) {
        if (core::Status begun = beginSerialRead(db, serial); !begun.ok())
            return begun.error();
        if (serial) {
            if (auto set = db.exec(QStringLiteral("SET LOCAL work_mem = '32MB'")); !set.ok())
                return set.error();
        }
        const core::Dialect &dialect = db.dialect();
        const QString binary = dialect.collateBinary();
        // SQLite sums the charges and the receipts by student and month, one sum a row, in the index's order: a sum
        // for each month on every row cost it more than the longer read (a major's receipts of a school year on the
        // heaviest day, 7.5 against 10 to 14 ms). PostgreSQL hands the longer read back slower:
        // there each read sums every ticked month of a student in one pass, a filtered sum a month (summing by
        // student and month first and then laying the sums out took it twice the time in two hashings).
        const bool sqlite = db.engine() == core::Engine::Sqlite;
        // Grouped in code order (PostgreSQL's Vietnamese order costs more and the groups are the same); the node's
        // range of codes picks the index. SQLite's receipts keep the years off an index, as it has no statistics to
        // weigh them by (by a year it reads the whole school's): the code index serves the read in its group order.
        // Its charges are read by the ticked months, a calendar year a read, each month a descent of the index led
        // by the year and month to the node's codes (on the heaviest day of 100,000 students, a major's charges took
        // half the time of the code index's read, which passed over the students' other year). PostgreSQL's
        // receipts come from its code index alone, which holds the year next: the read bounds the years there
        // (EXPLAIN ANALYZE on the heaviest day: the major's rows of other years were a third of its range). Its
        // charges are read by the ticked months, through the index led by the year and month (EXPLAIN
        // ANALYZE on the heaviest day, per major: 300 index pages and 55,000 rows, where the code index gave 1,165
        // pages and 78,000 rows with the other months of the students' years; the school's charges outgrow the
        // shared cache, so each of those pages was read from disk again for each major).
        struct Read
        {
            QString table, code, month, year, amount, filter;
            bool exactMonths = false;
        };
        const auto where = [&](const Read &t, const std::vector<int> &months) -> QString {
            const QString ticked = t.exactMonths ? exactMonthsSql(t.year, t.month, months, params)
                                                 : tickedMonthsSql(dialect.offIndex(t.year), t.month, months, !sqlite,
                                                                   params);
            return QStringLiteral(" FROM ") + t.table + QStringLiteral(" WHERE ")
                + core::codeRangeSql(dialect, t.code, u"node") + QStringLiteral(" AND ") + ticked + t.filter;
        };
        // One row per student and month: the month, then its sum.
        const auto monthly = [&](const Read &t, const std::vector<int> &months, const QString &groups) -> QString {
            return QStringLiteral("SELECT ") + t.code + binary + QStringLiteral(" AS mahs, ") + t.month
                + QStringLiteral(" + 12 * ") + t.year + QStringLiteral(" AS m, SUM(") + t.amount
                + QStringLiteral(") AS s") + where(t, months) + QStringLiteral(" GROUP BY ") + t.code + binary
                + QStringLiteral(", ") + groups;
        };
        // One row per student: the sum of each ticked month in turn (PostgreSQL).
        const auto perStudent = [&](const Read &t) -> QString {
            QStringList columns;
            for (size_t i = 0; i < indexes.size(); ++i) {
                const QString at = QString::number(i);
                params.insert(QStringLiteral(":fy") + at, sheet.months[i].year);
                params.insert(QStringLiteral(":fm") + at, sheet.months[i].month);
                columns << QStringLiteral("SUM(") + t.amount + QStringLiteral(") FILTER (WHERE ") + t.year
                        + QStringLiteral(" = :fy") + at + QStringLiteral(" AND ") + t.month + QStringLiteral(" = :fm")
                        + at + QLatin1Char(')');
            }
            return QStringLiteral("SELECT ") + t.code + binary + QStringLiteral(", ") + columns.join(QStringLiteral(", "))
                + where(t, indexes) + QStringLiteral(" GROUP BY ") + t.code + binary;
        };
        const Read due {QStringLiteral("udeHocPhiThang"), QStringLiteral("MaHS"), QStringLiteral("Thang"),
                        QStringLiteral("Nam"), QStringLiteral("COALESCE(SoTien, 0)"), QStringLiteral(" AND Loai <> 'GhiChu'"),
                        true};
        if (sqlite) {
            // A read per calendar year: the index of the year and month, holding the kind and the amount, gives each
            // ticked month's rows of the node's codes from its own entries in group order. Both years in one read
            // made SQLite gather the two branches' rows and sort them again.
            std::map<int, std::vector<int>> byYear;   // year -> its ticked months (month + 12 * year)
            for (int m : indexes)
                byYear[(m - 1) / 12].push_back(m);
            for (const auto &[y, months] : byYear) {
                if (core::Status done = read(monthly(due, months, QStringLiteral("Thang, Nam")), 0, false, true);
                    !done.ok())
                    return done.error();
            }
        } else if (core::Status done = read(perStudent(due), 0, false, false); !done.ok()) {
            return done.error();
        }
        const Read paid {QStringLiteral("udeHocPhi"), QStringLiteral("mahs"), QStringLiteral("dot"), QStringLiteral("nam"),
                         QStringLiteral("sotien"), QString()};
        const QString paidSql = sqlite ? monthly(paid, indexes, QStringLiteral("nam, dot")) : perStudent(paid);
        if (core::Status done = read(paidSql, 1, true, sqlite); !done.ok())
            return done.error();
    }
    if (serial) {
        if (core::Status done = serial->commit(); !done.ok())
            return done.error();
    }

    const size_t monthCount = indexes.size();
    const int count = int(students.value().size());
    if (progress)
        progress->progressStart(count, QString());
    sheet.rows.reserve(size_t(count));
    int step = 0;
    for (const NodeStudent &st : students.value()) {
        ++step;
        if (progress)
            progress->progressStep(step, count, st.tenlop);
        AnnualDebtRow row;
        row.student = st;
        row.due.resize(monthCount);
        row.paid.resize(monthCount);
        const size_t first = size_t(step - 1) * width;
        for (size_t m = 0; m < monthCount; ++m) {
            if (summed[first + 2 * m]) {
                row.due[m] = sums[first + 2 * m];
                row.totalDue += sums[first + 2 * m];
            }
            if (summed[first + 2 * m + 1]) {
                row.paid[m] = sums[first + 2 * m + 1];
                row.totalPaid += sums[first + 2 * m + 1];
            }
        }
        sheet.rows.push_back(std::move(row));
    }
    if (progress)
        progress->progressEnd();
    sheet.totals = annualDebtTotals(sheet.rows, monthCount);
    return std::optional<AnnualDebt> {std::move(sheet)};
}

} // namespace fees
