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
#include "grid/sheetmodel.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The ticked months (month + 12 * year, ascending) as a condition an index can serve: per calendar year, its
// months from the first ticked to the last. A month between them that is not ticked has no column of the read. The
// bounds are bound by year, the same names for every read of one load.
QString tickedMonthsSql(const QString &year, const QString &month, const std::vector<int> &months, core::Params &params)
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
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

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

CongNoNam::CongNoNam(core::Database &db, grid::SheetModel &grid)
    : m_db(db)
    , m_grid(grid)
{
}

void CongNoNam::SetupGridCongNoNam(const MonthBoxes &boxes, int firstYear)
{
    using namespace grid;
    FillScope fill(m_grid);
    m_grid.Clear(true);
    m_grid.setAutoNumber(false);
    m_grid.setHeaderHeight(45);
    m_grid.setRowCheckBoxes(true);
    m_grid.AddColumn(QStringLiteral("~tt"), QStringLiteral("TT"), HeaderCentre, AlignCentre, -1, 45);
    m_grid.AddColumn(QStringLiteral("mahs"), s("Mã"), HeaderCentre, AlignLeft, -1, 70, true, {}, SortText,
                     ReadOnlyText);
    m_grid.AddColumn(QStringLiteral("Hoten"), s("Họ Tên"), HeaderCentre, AlignLeft, -1, 160, true, {}, SortText,
                     ReadOnlyText);
    m_grid.AddColumn(QStringLiteral("ngaysinh"), s("Ngày sinh"), HeaderCentre, AlignRight, -1, 82, true, {},
                     SortDate, ReadOnlyText);
    m_cols = CongNoNamColumns {};
    m_cols.noitru = m_grid.AddColumn(QStringLiteral("Noitru"), s("Nội trú"), HeaderCentre, AlignCentre, -1, 45,
                                     true, {}, SortNumeric, ReadOnlyText);
    m_cols.firstMonth = m_cols.noitru + 1;
    m_months.clear();
    for (int box = 0; box < 24; ++box) {
        if (!boxes[box])
            continue;
        m_months.push_back(boxMonth(box) + 12 * boxYear(box, firstYear));
        const QString month = QString::number(boxMonth(box)) + QString::number(boxYear(box, firstYear));
        const QString period = QStringLiteral("T") + QString::number(boxMonth(box)) + QLatin1Char('/')
            + QString::number(boxYear(box, firstYear));
        const QString dueCaption = period + s(" (Phải nộp)");
        const int due = m_grid.AddColumn(QStringLiteral("T") + month, dueCaption, HeaderCentre, AlignRight, -1, 75,
                                         true, QStringLiteral("### ### ###"), SortNumeric, ReadOnlyNumber);
        m_grid.setColumnKind(due, dueCaption);
        m_grid.setColumnBackColor(due, kCongNoNamDueColor);
        const QString paidCaption = period + s(" (Đã nộp)");
        const int paid = m_grid.AddColumn(QStringLiteral("DT") + month, paidCaption, HeaderCentre, AlignRight, -1,
                                          75, true, QStringLiteral("### ### ###"), SortNumeric, ReadOnlyNumber);
        m_grid.setColumnKind(paid, paidCaption);
        m_grid.setColumnForeColor(paid, kCongNoNamPaidColor);
        m_cols.lastMonth = paid;
    }
    const QString totalFormat = QStringLiteral("### ### ### ###");
    m_cols.due = m_grid.AddColumn(QStringLiteral("sotien"), s("Tổng tiền Phải nộp"), HeaderCentre, AlignRight, -1,
                                  90, true, totalFormat, SortNumeric, ReadOnlyNumber);
    m_cols.paid = m_grid.AddColumn(QStringLiteral("danop"), s("Tổng tiền đã nộp"), HeaderCentre, AlignRight, -1, 90,
                                   true, totalFormat, SortNumeric, ReadOnlyNumber);
    m_cols.owed = m_grid.AddColumn(QStringLiteral("conno"), s("Còn nợ"), HeaderCentre, AlignRight, -1, 90, true,
                                   totalFormat, SortNumeric, ReadOnlyNumber);
    m_cols.note = m_grid.AddColumn(QStringLiteral("GhiChu"), s("Ghi chú"), HeaderCentre, AlignLeft, -1, 120);
    m_grid.setLayoutName(QStringLiteral("udehpthang_TK_No"));
}

core::Result<bool> CongNoNam::LoadCongNoNam(const DebtSheetRequest &request, const MonthBoxes &boxes, int firstYear,
                                            core::ProgressSink *progress)
{
    if (request.node.size() <= 4) {
        m_grid.setCaption(s("Chọn Ngành/Lớp"));
        return false;
    }
    if (firstYear <= 0)
        return false;
    SetupGridCongNoNam(boxes, firstYear);

    core::Params params = core::codeRangeParams(u"node", request.node);
    auto students = loadDebtStudents(m_db, request, false);
    if (!students.ok())
        return students.error();
    QHash<QString, int> rowOf;   // mahs -> place among the students
    rowOf.reserve(students.value().size());
    for (const NodeStudent &st : students.value())
        rowOf.insert(st.mahs, int(rowOf.size()));
    // Each read gives one row per student with the sum of each ticked month in a column of its own (NULL for a
    // month without rows), the amounts laid out per student as the columns go (due, paid, due, paid...).
    const size_t width = 2 * m_months.size();
    std::vector<double> sums(size_t(students.value().size()) * width, 0.0);
    std::vector<char> summed(sums.size(), 0);
    QStringList marks, monthSums;
    for (size_t i = 0; i < m_months.size(); ++i) {
        marks << QStringLiteral(":m") + QString::number(i);
        params.insert(marks.last(), m_months[i]);
        monthSums << QStringLiteral("SUM(CASE WHEN m = ") + marks.last() + QStringLiteral(" THEN s END)");
    }
    QHash<int, int> monthColumn;   // month + 12 * year -> place among the ticked months
    for (size_t i = 0; i < m_months.size(); ++i)
        monthColumn.insert(m_months[i], int(i));
    // A paid month shows when its receipts sum above nothing.
    const auto read = [&](const QString &sql, int offset, bool positiveOnly, bool byMonth) -> core::Status {
        auto rows = m_db.query(sql, params);
        if (!rows.ok())
            return rows.error();
        const core::QueryResult &r = rows.value();
        if (byMonth) {
            // One row per student and month: the month, then its sum.
            for (int i = 0; i < r.size(); ++i) {
                const auto row = rowOf.constFind(r.value(i, 0).toString());
                const auto month = monthColumn.constFind(r.value(i, 1).toInt());
                const QVariant sum = r.value(i, 2);
                if (row == rowOf.constEnd() || month == monthColumn.constEnd() || sum.isNull()
                    || (positiveOnly && sum.toDouble() <= 0))
                    continue;
                const size_t at = size_t(*row) * width + 2 * size_t(*month) + size_t(offset);
                sums[at] = sum.toDouble();
                summed[at] = 1;
            }
            return {};
        }
        for (int i = 0; i < r.size(); ++i) {
            const auto row = rowOf.constFind(r.value(i, 0).toString());
            if (row == rowOf.constEnd())
                continue;
            for (size_t m = 0; m < m_months.size(); ++m) {
                const QVariant sum = r.value(i, int(m) + 1);
                if (sum.isNull() || (positiveOnly && sum.toDouble() <= 0))
                    continue;
                const size_t at = size_t(*row) * width + 2 * m + size_t(offset);
                sums[at] = sum.toDouble();
                summed[at] = 1;
            }
        }
        return {};
    };
    if (!m_months.empty()) {
        const core::Dialect &dialect = m_db.dialect();
        const QString binary = dialect.collateBinary();
        // SQLite sums the charges by student and month, one sum a row, in the index's order: a sum for each month
        // on every row cost it more than the longer read. PostgreSQL hands the longer read back slower: there each
        // read sums by student and month first and then lays the few sums out one column a month. SQLite would sort
        // the sums of a read in two steps again, so it lays the receipts out a column a month as it reads them.
        const bool sqlite = m_db.engine() == core::Engine::Sqlite;
        // Grouped in code order (PostgreSQL's Vietnamese order costs more and the groups are the same) and in the
        // order of the code index that serves the read, so no sort is needed; the node's range of codes picks the
        // index. On SQLite the years are kept off an index, as it has no statistics to weigh them by (by a year it
        // reads the whole school's).
        struct Read
        {
            QString table, code, month, year, amount, filter;
        };
        const auto where = [&](const Read &t) -> QString {
            return QStringLiteral(" FROM ") + t.table + QStringLiteral(" WHERE ")
                + core::codeRangeSql(dialect, t.code, u"node") + QStringLiteral(" AND ")
                + tickedMonthsSql(dialect.offIndex(t.year), t.month, m_months, params) + t.filter;
        };
        // One row per student and month: the month, then its sum.
        const auto monthly = [&](const Read &t, const QString &groups) -> QString {
            return QStringLiteral("SELECT ") + t.code + binary + QStringLiteral(" AS mahs, ") + t.month
                + QStringLiteral(" + 12 * ") + t.year + QStringLiteral(" AS m, SUM(") + t.amount
                + QStringLiteral(") AS s") + where(t) + QStringLiteral(" GROUP BY ") + t.code + binary
                + QStringLiteral(", ") + groups;
        };
        // One row per student: the sum of each ticked month in turn.
        const auto perStudent = [&](const Read &t, const QString &groups) -> QString {
            if (!sqlite)
                return QStringLiteral("SELECT mahs, ") + monthSums.join(QStringLiteral(", ")) + QStringLiteral(" FROM (")
                    + monthly(t, groups) + QStringLiteral(") x GROUP BY mahs");
            QStringList columns;
            for (const QString &mark : std::as_const(marks))
                columns << QStringLiteral("SUM(CASE WHEN ") + t.month + QStringLiteral(" + 12 * ") + t.year
                        + QStringLiteral(" = ") + mark + QStringLiteral(" THEN ") + t.amount + QStringLiteral(" END)");
            return QStringLiteral("SELECT ") + t.code + binary + QStringLiteral(", ") + columns.join(QStringLiteral(", "))
                + where(t) + QStringLiteral(" GROUP BY ") + t.code + binary;
        };
        const Read due {QStringLiteral("udeHocPhiThang"), QStringLiteral("MaHS"), QStringLiteral("Thang"),
                        QStringLiteral("Nam"), QStringLiteral("COALESCE(SoTien, 0)"), QStringLiteral(" AND Loai <> 'GhiChu'")};
        if (core::Status done = read(sqlite ? monthly(due, QStringLiteral("Thang, Nam"))
                                            : perStudent(due, QStringLiteral("Nam, Thang")),
                                     0, false, sqlite);
            !done.ok())
            return done.error();
        const Read paid {QStringLiteral("udeHocPhi"), QStringLiteral("mahs"), QStringLiteral("dot"), QStringLiteral("nam"),
                         QStringLiteral("sotien"), QString()};
        if (core::Status done = read(perStudent(paid, QStringLiteral("nam, dot")), 1, true, false); !done.ok())
            return done.error();
    }

    const bool isClass = request.node.size() == 10;
    QFont bold = m_grid.Font();
    bold.setBold(true);
    const int count = int(students.value().size());
    if (progress)
        progress->progressStart(count, QString());
    {
        grid::FillScope fill(m_grid);
        m_grid.setEditable(request.editable && isClass);
        m_grid.setEnableCopy(request.copyable);
        m_grid.setCaption(request.nodeName);
        m_grid.setSummary(true);
        AmountFill amounts(m_grid, m_cols.noitru, m_cols.owed);
        // A major's students share a few hundred birthdays: each is written out once.
        QHash<qint64, QString> birthdays;
        const auto birthText = [&birthdays](const QDate &day) {
            if (!day.isValid())
                return QString();
            auto text = birthdays.constFind(day.toJulianDay());
            if (text == birthdays.constEnd())
                text = birthdays.insert(day.toJulianDay(), day.toString(QStringLiteral("dd/MM/yyyy")));
            return *text;
        };
        int step = 0;
        for (const NodeStudent &st : students.value()) {
            if (progress)
                progress->progressStep(++step, count, st.tenlop);
            const int row = m_grid.AddRow(-1, st.mahs);
            m_grid.setCellText(row, 1, QString::number(row));
            m_grid.setCellText(row, 2, isClass ? st.masv : st.tenlop);
            m_grid.setCellText(row, 3, st.hoten);
            m_grid.setCellText(row, 4, birthText(st.ngaysinh));
            amounts.put(row, m_cols.noitru, st.noitru ? 1 : 0);
            double totals[2] = {0, 0};   // due, paid
            const size_t first = size_t(row - 1) * width;
            for (size_t i = 0; i < width; ++i) {
                if (!summed[first + i])
                    continue;
                amounts.put(row, m_cols.firstMonth + int(i), sums[first + i]);
                totals[i % 2] += sums[first + i];
            }
            amounts.put(row, m_cols.due, totals[0]);
            amounts.put(row, m_cols.paid, totals[1]);
            amounts.put(row, m_cols.owed, totals[0] - totals[1]);
            for (int c : {m_cols.due, m_cols.paid, m_cols.owed})
                m_grid.setCellFont(row, c, bold);
            m_grid.setRowChanged(row, false);
        }
        if (progress)
            progress->progressEnd();

        const int totalRow = m_grid.AddRow(-1, QString());
        m_grid.setRowBackColor(totalRow, kDebtTotalRowColor);
        m_grid.setRowFont(totalRow, bold);
        m_grid.setRowHasCheckBox(totalRow, false);
        m_grid.setCellText(totalRow, 3, s("Tổng cộng"));
        amounts.writeTotals(totalRow);
        m_grid.setRowChanged(totalRow, false);
    }
    return true;
}

void CongNoNam::HienCotThang(bool showDue, bool showPaid)
{
    const bool cut = showDue != showPaid;
    grid::FillScope fill(m_grid);
    for (int c = m_cols.firstMonth; c <= m_cols.lastMonth; ++c) {
        m_grid.setColumnVisible(c, false);
        const QString full = m_grid.ColumnKind(c);
        const QString key = m_grid.ColumnKey(c);
        const bool shown = (key.startsWith(QLatin1Char('T')) && showDue) || (key.startsWith(QLatin1Char('D')) && showPaid);
        m_grid.setColumnHeader(c, cut ? full.left(8) : full);
        m_grid.setColumnVisible(c, shown);
    }
}

} // namespace fees
