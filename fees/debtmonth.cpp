#include "fees/debtmonth.h"

#include <QSet>

#include "core/coderange.h"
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

QString totalCaption(const char *what, int thang)
{
    return s(what) + QString::number(thang) + QLatin1Char(')');
}

// Student -> month index -> amount of one grouped read (columns: student, month index, amount).
using MonthAmounts = QHash<QString, QHash<int, double>>;

core::Result<MonthAmounts> amountsOfNode(core::Database &db, const QString &sql, const core::Params &params)
{
    auto rows = db.query(sql, params);
    if (!rows.ok())
        return rows.error();
    MonthAmounts out;
    const core::QueryResult &r = rows.value();
    for (int i = 0; i < r.size(); ++i) {
        QHash<int, double> &months = out[r.value(i, 0).toString()];
        const int index = r.value(i, 1).toInt();
        if (!months.contains(index))
            months.insert(index, r.value(i, 2).toDouble());
    }
    return out;
}

} // namespace

QString canDoiTotalKey()
{
    return QStringLiteral("xxx");
}

core::Result<QHash<QString, double>> oldDebtsOfNode(core::Database &db, const QString &node, int thang, int nam,
                                                    const QString &monthList)
{
    if (monthList.isEmpty())
        return QHash<QString, double> {};
    const int chosen = thang + 12 * nam;
    const core::Params params = core::withCodeRange({{QStringLiteral(":chosen"), chosen}}, u"node", node);
    // Due and paid of every earlier month (v_CongNo carries both).
    auto balances = db.query(QStringLiteral("SELECT MaHS, thangnam, PhaiNop, Danop FROM ")
                                 + core::congNoOfRange(db.dialect(), u"node")
                                 + QStringLiteral(" WHERE thangnam < :chosen"),
                             params);
    if (!balances.ok())
        return balances.error();
    auto months = parseMonthList(monthList);
    if (!months.ok())
        return months.error();
    // The old debt collected by the receipts of each month: their amount beyond their lines.
    auto collected = amountsOfNode(
        db,
        QStringLiteral("SELECT h.mahs, h.dot + h.nam * 12 AS thangnam,"
                       " SUM(COALESCE(h.SoTien, 0) - COALESCE((SELECT SUM(l.sotien) FROM udeChitietHP l"
                       " WHERE l.idPhieu = h.ID), 0)) AS nocu FROM udeHocPhi h WHERE ")
            + core::codeRangeSql(db.dialect(), u"h.mahs", u"node")
            + QStringLiteral(" AND h.dot + h.nam * 12 < :chosen GROUP BY h.mahs, h.dot, h.nam"),
        params);
    if (!collected.ok())
        return collected.error();

    QHash<QString, double> debts;
    QSet<int> listed;
    for (const ListedMonth &m : months.value()) {
        if (m.index() < chosen)
            listed.insert(m.index());
    }
    const core::QueryResult &r = balances.value();
    for (int i = 0; i < r.size(); ++i) {
        if (!listed.contains(r.value(i, 1).toInt()))
            continue;
        debts[r.value(i, 0).toString()] += r.value(i, 2).toDouble() - r.value(i, 3).toDouble();
    }
    // Receipts of a month the list leaves out would otherwise count nowhere.
    for (auto student = collected.value().cbegin(); student != collected.value().cend(); ++student) {
        for (auto month = student.value().cbegin(); month != student.value().cend(); ++month) {
            if (!listed.contains(month.key()))
                debts[student.key()] -= month.value();
        }
    }
    return debts;
}

CanDoi::CanDoi(core::Database &db, grid::SheetModel &grid)
    : m_db(db)
    , m_grid(grid)
{
}

core::Status CanDoi::SetupGridCanDoi(int thang)
{
    using namespace grid;
    auto items = m_db.query(QStringLiteral("SELECT ma, ten, an FROM udeTieuthuc"
                                           " WHERE substr(ma, 1, 2) = 'TO' AND length(ma) > 2 ORDER BY stt, ten")
                            + m_db.dialect().collateVi());
    if (!items.ok())
        return items.error();
    FillScope fill(m_grid);
    m_grid.Clear(true);
    m_grid.setAutoNumber(false);
    m_grid.setHeaderHeight(65);
    m_grid.setRowCheckBoxes(true);
    m_grid.AddColumn(QStringLiteral("~tt"), QStringLiteral("TT"), HeaderCentre, AlignCentre, -1, 45);
    m_grid.AddColumn(QStringLiteral("mahs"), s("Mã"), HeaderCentre, AlignLeft, -1, 70, true, {}, SortText,
                     ReadOnlyText);
    m_grid.AddColumn(QStringLiteral("Hoten"), s("Họ Tên"), HeaderCentre, AlignLeft, -1, 160, true, {}, SortText,
                     ReadOnlyText);
    m_grid.AddColumn(QStringLiteral("ngaysinh"), s("Ngày sinh"), HeaderCentre, AlignRight, -1, 82, true, {},
                     SortDate, ReadOnlyText);
    m_cols = CanDoiColumns {};
    const QString totalFormat = QStringLiteral("### ### ### ###");
    m_cols.noitru = m_grid.AddColumn(QStringLiteral("Noitru"), s("Nội trú"), HeaderCentre, AlignCentre, -1, 45,
                                     true, {}, SortNumeric, ReadOnlyText);
    m_cols.notruoc = m_grid.AddColumn(QStringLiteral("notruoc"), s("Nợ trước"), HeaderCentre, AlignRight, -1, 90,
                                      true, totalFormat, SortNumeric, ReadOnlyNumber);
    m_cols.firstItem = m_cols.notruoc + 1;
    m_cols.lastItem = m_cols.notruoc;
    const core::QueryResult &r = items.value();
    for (int i = 0; i < r.size(); ++i) {
        const int c = m_grid.AddColumn(r.text(i, QStringLiteral("ma")), r.text(i, QStringLiteral("ten")), HeaderCentre,
                                       AlignRight, -1, 75, true, QStringLiteral("### ### ###"), SortNumeric,
                                       ReadOnlyNumber);
        if (r.value(i, QStringLiteral("an")).toInt() != 0)
            m_grid.setColumnBackColor(c, kCanDoiNotCarriedColor);
        m_cols.lastItem = c;
    }
    m_cols.due = m_grid.AddColumn(QStringLiteral("sotien"), totalCaption("Tổng tiền Phải nộp (Tháng ", thang),
                                  HeaderCentre, AlignRight, -1, 90, true, totalFormat, SortNumeric, ReadOnlyNumber);
    m_cols.paid = m_grid.AddColumn(QStringLiteral("danop"), totalCaption("Tổng tiền đã nộp (Tháng ", thang),
                                   HeaderCentre, AlignRight, -1, 90, true, totalFormat, SortNumeric, ReadOnlyNumber);
    m_cols.owed = m_grid.AddColumn(QStringLiteral("conno"), s("Còn nợ"), HeaderCentre, AlignRight, -1, 90, true,
                                   totalFormat, SortNumeric, ReadOnlyNumber);
    m_cols.note = m_grid.AddColumn(QStringLiteral("GhiChu"), s("Ghi chú"), HeaderCentre, AlignLeft, -1, 120);
    m_grid.setLayoutName(QStringLiteral("udehpthang_TK"));
    return {};
}

core::Result<bool> CanDoi::LoadCanDoi(const DebtSheetRequest &request, int thang, int nam, bool withItems,
                                      const QString &monthList, core::ProgressSink *progress)
{
    if (request.node.size() <= 4) {
        m_grid.setCaption(s("Chọn Ngành/Lớp"));
        return false;
    }
    if (thang < 1 || thang > 12 || nam <= 0)
        return false;
    if (core::Status built = SetupGridCanDoi(thang); !built.ok())
        return built.error();

    const core::Params params =
        core::withCodeRange({{QStringLiteral(":t"), thang}, {QStringLiteral(":n"), nam}}, u"node", request.node);
    // The month's charges by student & item (any case), and its notes.
    auto charges = m_db.query(QStringLiteral("SELECT MaHS, Loai, SoTien, GhiChu FROM udeHocPhiThang"
                                             " WHERE Nam = :n AND Thang = :t AND ")
                                  + core::codeRangeSql(m_db.dialect(), u"MaHS", u"node")
                                  + QStringLiteral(" ORDER BY ID"),
                              params);
    if (!charges.ok())
        return charges.error();
    QHash<QString, double> chargeOf;
    QHash<QString, QString> noteOf;
    for (int i = 0; i < charges.value().size(); ++i) {
        const core::QueryResult &r = charges.value();
        const QString mahs = r.value(i, 0).toString();
        const QString loai = r.value(i, 1).toString();
        if (loai == QLatin1String("GhiChu")) {
            if (!noteOf.contains(mahs))
                noteOf.insert(mahs, r.value(i, 3).toString());
            continue;
        }
        const QString key = mahs.toUpper() + loai.toUpper();
        if (!chargeOf.contains(key))
            chargeOf.insert(key, r.value(i, 2).toDouble());
    }
    auto paidRows = m_db.query(QStringLiteral("SELECT MaHS, Danop FROM ")
                                   + core::congNoOfRange(m_db.dialect(), u"node")
                                   + QStringLiteral(" WHERE Nam = :n AND Thang = :t"),
                               params);
    if (!paidRows.ok())
        return paidRows.error();
    QHash<QString, double> paidOf;
    for (int i = 0; i < paidRows.value().size(); ++i)
        paidOf.insert(paidRows.value().value(i, 0).toString(), paidRows.value().value(i, 1).toDouble());
    auto before = oldDebtsOfNode(m_db, request.node, thang, nam, monthList);
    if (!before.ok())
        return before.error();
    auto students = loadDebtStudents(m_db, request, true);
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
        for (int c = m_cols.firstItem; c <= m_cols.lastItem; ++c)
            m_grid.setColumnVisible(c, withItems);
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
            m_grid.setCellValue(row, m_cols.notruoc, before.value().value(st.mahs, 0.0));
            double monthTotal = 0;
            for (int c = m_cols.firstItem; c <= m_cols.lastItem; ++c) {
                const auto found = chargeOf.constFind(st.mahs.toUpper() + m_grid.ColumnKey(c).toUpper());
                if (found == chargeOf.constEnd())
                    continue;
                m_grid.setCellValue(row, c, found.value());
                monthTotal += found.value();
            }
            const double paid = paidOf.value(st.mahs, 0.0);
            m_grid.setCellValue(row, m_cols.due, monthTotal);
            m_grid.setCellValue(row, m_cols.paid, paid);
            m_grid.setCellValue(row, m_cols.owed, monthTotal + m_grid.CellValue(row, m_cols.notruoc) - paid);
            for (int c : {m_cols.notruoc, m_cols.due, m_cols.paid, m_cols.owed})
                m_grid.setCellFont(row, c, bold);
            m_grid.setCellText(row, m_cols.note, noteOf.value(st.mahs));
            m_grid.setRowChanged(row, false);
        }
        if (progress)
            progress->progressEnd();

        const int totalRow = m_grid.AddRow(-1, canDoiTotalKey());
        m_grid.setRowBackColor(totalRow, kDebtTotalRowColor);
        m_grid.setRowFont(totalRow, bold);
        m_grid.setRowHasCheckBox(totalRow, false);
        m_grid.setCellText(totalRow, 3, s("Tổng cộng"));
        for (int c = m_cols.firstItem; c <= m_cols.owed; ++c)
            grid::SumCol(m_grid, c, 0, 1);
        m_grid.setRowChanged(totalRow, false);
    }
    return true;
}

void CanDoi::showItems(bool shown)
{
    grid::FillScope fill(m_grid);
    for (int c = m_cols.firstItem; c <= m_cols.lastItem; ++c)
        m_grid.setColumnVisible(c, shown);
}

} // namespace fees
