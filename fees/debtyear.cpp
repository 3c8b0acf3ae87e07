#include "fees/debtyear.h"

#include <vector>

#include <QHash>

#include "core/coderange.h"
#include "core/config.h"
#include "core/utility.h"
#include "fees/monthlist.h"
#include "grid/sheethelpers.h"
#include "grid/sheetmodel.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Sums of one grouped read by MaHS & month & year.
core::Result<QHash<QString, double>> monthSums(core::Database &db, const QString &sql, const core::Params &params)
{
    auto rows = db.query(sql, params);
    if (!rows.ok())
        return rows.error();
    const core::QueryResult &r = rows.value();
    QHash<QString, double> sums;
    sums.reserve(r.size());
    for (int i = 0; i < r.size(); ++i)
        sums.insert(r.value(i, 0).toString() + QString::number(r.value(i, 1).toInt())
                        + QString::number(r.value(i, 2).toInt()),
                    r.value(i, 3).toDouble());
    return sums;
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
    for (int box = 0; box < 24; ++box) {
        if (!boxes[box])
            continue;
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

    const core::Params params = core::withCodeRange(
        {{QStringLiteral(":y1"), firstYear}, {QStringLiteral(":y2"), firstYear + 1}}, u"node", request.node);
    // +Nam: the node's range of codes, not the year, picks the index (by the year SQLite reads the whole school).
    auto due = monthSums(m_db,
                         QStringLiteral("SELECT MaHS, Thang, Nam, SUM(SoTien) FROM udeHocPhiThang"
                                        " WHERE (+Nam = :y1 OR +Nam = :y2) AND Loai <> 'GhiChu'"
                                        " AND ")
                             + core::codeRangeSql(m_db.dialect(), u"MaHS", u"node")
                             + QStringLiteral(" GROUP BY MaHS, Nam, Thang"),
                         params);
    if (!due.ok())
        return due.error();
    auto paid = monthSums(m_db,
                          QStringLiteral("SELECT mahs, dot, nam, SUM(sotien) FROM udeHocPhi"
                                         " WHERE (nam = :y1 OR nam = :y2) AND ")
                              + core::codeRangeSql(m_db.dialect(), u"mahs", u"node")
                              + QStringLiteral(" GROUP BY mahs, dot, nam HAVING SUM(sotien) > 0"),
                          params);
    if (!paid.ok())
        return paid.error();
    auto students = loadDebtStudents(m_db, request, false);
    if (!students.ok())
        return students.error();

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
        // Each month column's sums and key (month & year), read once for every row.
        struct MonthColumn
        {
            int column;
            const QHash<QString, double> *sums;
            QString key;
        };
        std::vector<MonthColumn> months;
        for (int c = m_cols.firstMonth; c <= m_cols.lastMonth; ++c) {
            const QString key = m_grid.ColumnKey(c);
            const bool isDue = key.startsWith(QLatin1Char('T'));
            months.push_back({c, isDue ? &due.value() : &paid.value(), key.mid(isDue ? 1 : 2)});
        }
        int step = 0;
        for (const NodeStudent &st : students.value()) {
            if (progress)
                progress->progressStep(++step, count, st.tenlop);
            const int row = m_grid.AddRow(-1, st.mahs);
            m_grid.setCellText(row, 1, QString::number(row));
            m_grid.setCellText(row, 2, isClass ? st.masv : st.tenlop);
            m_grid.setCellText(row, 3, st.hoten);
            m_grid.setCellText(row, 4, st.ngaysinh.isValid() ? st.ngaysinh.toString(QStringLiteral("dd/MM/yyyy"))
                                                             : QString());
            m_grid.setCellText(row, m_cols.noitru, flag(st.noitru));
            double dueTotal = 0;
            double paidTotal = 0;
            for (const MonthColumn &m : months) {
                const auto found = m.sums->constFind(st.mahs + m.key);
                if (found == m.sums->constEnd())
                    continue;
                m_grid.setCellValue(row, m.column, found.value());
                (m.sums == &due.value() ? dueTotal : paidTotal) += found.value();
            }
            m_grid.setCellValue(row, m_cols.due, dueTotal);
            m_grid.setCellValue(row, m_cols.paid, paidTotal);
            m_grid.setCellValue(row, m_cols.owed, dueTotal - paidTotal);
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
        for (int c = m_cols.noitru; c <= m_cols.owed; ++c)
            grid::SumCol(m_grid, c, 0, 1);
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
