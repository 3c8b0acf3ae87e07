#include "fees/debtsheet.h"

#include "core/coderange.h"
#include "core/database.h"
#include "core/numberformat.h"
#include "grid/sheetmodel.h"

namespace fees {

namespace {

// The leading whole number of a text, as the system's Val reads it (blanks skipped); 0 when there is none.
int leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    while (i < t.size() && i < 9 && t.at(i).isDigit())
        ++i;
    return t.left(i).toInt();
}

int dataRows(const grid::SheetModel &grid)
{
    return qMax(0, grid.Rows() - 1);
}

} // namespace

AmountFill::AmountFill(grid::SheetModel &grid, int firstSummed, int lastSummed)
    : m_grid(grid)
    , m_first(firstSummed)
    , m_width(qMax(0, lastSummed - firstSummed + 1))
{
}

double AmountFill::put(int row, int column, double amount)
{
    auto shown = m_shown.constFind(amount);
    if (shown == m_shown.constEnd()) {
        const QString text = core::generalNumber(amount);
        shown = m_shown.insert(amount, {text, core::numberValue(text)});
    }
    m_grid.setCellText(row, column, shown->text);
    const int offset = column - m_first;
    if (row >= 1 && offset >= 0 && offset < m_width) {
        const size_t at = size_t(row - 1) * size_t(m_width) + size_t(offset);
        if (m_values.size() <= at)
            m_values.resize(size_t(row) * size_t(m_width), 0.0);
        m_values[at] = shown->value;
    }
    return shown->value;
}

void AmountFill::writeTotals(int totalRow)
{
    const size_t rows = qMin(size_t(qMax(0, totalRow - 1)), m_width ? m_values.size() / size_t(m_width) : 0);
    for (int c = 0; c < m_width; ++c) {
        double sum = 0;
        for (size_t r = rows; r-- > 0;)
            sum += m_values[r * size_t(m_width) + size_t(c)];
        m_grid.setCellText(totalRow, m_first + c, core::generalNumber(sum));
    }
}

core::Result<QList<NodeStudent>> loadDebtStudents(core::Database &db, const DebtSheetRequest &request, bool withEnded)
{
    core::Params params = request.conditionParams;
    // udeHosoSV keeps its own name: the status condition qualifies its columns with it.
    QString sql = QStringLiteral("SELECT udeHosoSV.MaHS, udeHosoSV.masv, udeHosoSV.HoTen, l.tenlop, udeHosoSV.NgaySinh,"
                                 " udeHosoSV.Noitru, udeHosoSV.ThueXe"
                                 " FROM udeHosoSV INNER JOIN udeLop l ON l.malop = substr(udeHosoSV.MaHS, 1, 10)"
                                 " WHERE ")
        + request.condition + core::codeRangeSql(db.dialect(), u"udeHosoSV.MaHS", u"node");
    if (!withEnded)
        sql += QStringLiteral(" AND (l.ketthuc IS NULL OR l.ketthuc = 0)");
    sql += QStringLiteral(" ORDER BY substr(udeHosoSV.MaHS, 1, 10), udeHosoSV.stt, udeHosoSV.MaHS");
    core::bindCodeRange(params, u"node", request.node);
    auto rows = db.query(sql, params);
    if (!rows.ok())
        return rows.error();
    const core::QueryResult &r = rows.value();
    QList<NodeStudent> students;
    students.reserve(r.size());
    for (int i = 0; i < r.size(); ++i) {
        NodeStudent s;
        s.mahs = r.value(i, 0).toString();
        s.masv = r.value(i, 1).toString();
        s.hoten = r.value(i, 2).toString();
        s.tenlop = r.value(i, 3).toString();
        s.ngaysinh = r.value(i, 4).toDate();
        s.noitru = r.value(i, 5).toInt() != 0;
        s.thuexe = r.value(i, 6).toInt() != 0;
        students.append(s);
    }
    return students;
}

bool Dieukien(double c, const QString &op, double v, bool &visible)
{
    if (op == QLatin1String("="))
        visible = c == v;
    else if (op == QLatin1String(">"))
        visible = c > v;
    else if (op == QLatin1String(">="))
        visible = c >= v;
    else if (op == QLatin1String("<"))
        visible = c < v;
    else if (op == QLatin1String("<="))
        visible = c <= v;
    else if (op == QLatin1String("<>"))
        visible = c != v;
    else
        return false;
    return true;
}

void filterRows(grid::SheetModel &grid, int column, const QString &op, double value)
{
    grid.setAutoNumber(false);
    int n = 1;
    for (int row = 1; row <= dataRows(grid); ++row) {
        bool visible = grid.RowVisible(row);
        if (!op.isEmpty() && Dieukien(grid.CellValue(row, column), op, value, visible))
            grid.setRowVisible(row, visible);
        if (grid.RowVisible(row))
            grid.setCellText(row, 1, QString::number(n++));
    }
}

void showAllRows(grid::SheetModel &grid)
{
    for (int row = 1; row <= dataRows(grid); ++row) {
        grid.setRowVisible(row, true);
        grid.setCellText(row, 1, QString::number(row));
    }
}

int monthOfColumnKey(const QString &key, int &year)
{
    year = 0;
    if (key.size() <= 4)
        return 0;
    year = leadingNumber(key.right(4));
    QString rest = key.left(key.size() - 4);
    rest.remove(QLatin1Char('T'));
    rest.remove(QLatin1Char('D'));
    const int month = leadingNumber(rest);
    return month >= 1 && month <= 12 ? month : 0;
}

QStringList tickedCodes(const grid::SheetModel &grid, bool visibleOnly, int currentRow)
{
    QStringList codes;
    for (int row = 1; row <= dataRows(grid); ++row) {
        if (grid.RowChecked(row) && (!visibleOnly || grid.RowVisible(row)) && !grid.RowKey(row).isEmpty())
            codes << grid.RowKey(row);
    }
    if (codes.isEmpty() && currentRow >= 1 && currentRow <= dataRows(grid) && !grid.RowKey(currentRow).isEmpty())
        codes << grid.RowKey(currentRow);
    return codes;
}

QStringList allCodes(const grid::SheetModel &grid, bool visibleOnly)
{
    QStringList codes;
    for (int row = 1; row <= dataRows(grid); ++row) {
        if ((!visibleOnly || grid.RowVisible(row)) && !grid.RowKey(row).isEmpty())
            codes << grid.RowKey(row);
    }
    return codes;
}

QStringList basketCodes(const grid::SheetModel &grid, bool all)
{
    QStringList codes;
    for (int row = 1; row <= dataRows(grid); ++row) {
        if (!grid.RowKey(row).isEmpty() && (all || grid.RowChecked(row)))
            codes << grid.RowKey(row);
    }
    return codes;
}

} // namespace fees
