#include "fees/debtmonth.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

#include <QSet>

#include "core/coderange.h"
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

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString totalCaption(const char *what, int thang)
{
    return s(what) + QString::number(thang) + QLatin1Char(')');
}

// SUM(amount) of the rows of `from` (a table with its conditions, or a subquery with its alias) per mahs.
// Grouped in code order: PostgreSQL's Vietnamese order costs more and the groups are the same.
core::Result<QHash<QString, double>> sumsByStudent(core::Database &db, const QString &amount, const QString &from,
                                                   const core::Params &params)
{
    const QString code = QStringLiteral("mahs") + db.dialect().collateBinary();
    auto rows = db.query(QStringLiteral("SELECT ") + code + QStringLiteral(", SUM(") + amount + QStringLiteral(") FROM ")
                             + from + QStringLiteral(" GROUP BY ") + code,
                         params);
    if (!rows.ok())
        return rows.error();
    QHash<QString, double> sums;
    sums.reserve(rows.value().size());
    const core::QueryResult &r = rows.value();
    for (int i = 0; i < r.size(); ++i)
        sums.insert(r.value(i, 0).toString(), r.value(i, 1).toDouble());
    return sums;
}

// The year and month (1 to 12) a month index names: a month "13" is January of the next year, "0" December
// of the year before.
ListedMonth monthOfIndex(int index)
{
    const int year = (index - 1 - ((index - 1) % 12 + 12) % 12) / 12;
    return {index - 12 * year, year};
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
    auto months = parseMonthList(monthList);
    if (!months.ok())
        return months.error();
    const int chosen = thang + 12 * nam;
    const ListedMonth until = monthOfIndex(chosen);
    core::Params params = core::withCodeRange(
        {{QStringLiteral(":cy"), until.year}, {QStringLiteral(":cm"), until.month}}, u"node", node);
    const auto bind = [&params](int value) {
        const QString name = QStringLiteral(":p") + QString::number(params.size());
        params.insert(name, value);
        return name;
    };
    // The listed months before the chosen one by year, each once, and their indexes.
    std::map<int, std::set<int>> listed;   // year -> months
    QStringList indexes;
    for (const ListedMonth &m : months.value()) {
        if (m.index() >= chosen)
            continue;
        const ListedMonth month = monthOfIndex(m.index());
        if (listed[month.year].insert(month.month).second)
            indexes << bind(m.index());
    }
    // The old debt: what the listed months charged, less what every receipt of an earlier month paid, plus the
    // lines of the receipts of the earlier months the list leaves out (such a receipt counts only for the old
    // debt it collected, its amount beyond its lines). Each part reads by a code index with year and month.
    const core::Dialect &dialect = db.dialect();
    QStringList parts;
    for (const auto &[year, inYear] : listed) {
        QStringList names;
        for (int month : inYear)
            names << bind(month);
        parts << QStringLiteral("SELECT MaHS AS mahs, SoTien AS amount FROM udeHocPhiThang WHERE ")
                + core::codeRangeSql(dialect, u"MaHS", u"node") + QStringLiteral(" AND Loai <> 'GhiChu' AND Nam = ")
                + bind(year) + QStringLiteral(" AND Thang IN (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    const QString notListed = indexes.isEmpty()
        ? QString()
        : QStringLiteral(" AND h.dot + h.nam * 12 NOT IN (") + indexes.join(QStringLiteral(", ")) + QLatin1Char(')');
    // Earlier: an earlier year, or the chosen year before the chosen month.
    for (const QString &earlier : {QStringLiteral(" AND h.nam < :cy"), QStringLiteral(" AND h.nam = :cy AND h.dot < :cm")}) {
        const QString receipts = core::codeRangeSql(dialect, u"h.mahs", u"node") + earlier;
        parts << QStringLiteral("SELECT h.mahs AS mahs, -h.SoTien AS amount FROM udeHocPhi h WHERE ") + receipts;
        // Each receipt's lines are looked up by its ID: joined instead, PostgreSQL hashed the receipts and read
        // every line of the school to find theirs.
        parts << QStringLiteral("SELECT h.mahs AS mahs, (SELECT SUM(l.sotien) FROM udeChitietHP l WHERE l.idPhieu = h.ID)"
                                " AS amount FROM udeHocPhi h WHERE ")
                + receipts + notListed;
    }
    // PostgreSQL plans this read with parallel workers, and on a busy server they made it about twice as slow (a
    // major's old debt is a few thousand rows: starting the workers costs more than they share), so it runs
    // without them, for its own transaction only.
    std::optional<core::Transaction> serial;
    if (db.engine() == core::Engine::Postgres) {
        serial.emplace(db);
        if (!serial->started().ok())
            return serial->started().error();
        // A report read in one view: a report's time limit, not a save's.
        if (core::Status longer = db.allowLongStatements(); !longer.ok())
            return longer.error();
        if (auto set = db.exec(QStringLiteral("SET LOCAL max_parallel_workers_per_gather = 0")); !set.ok())
            return set.error();
    }
    auto sums = sumsByStudent(db, QStringLiteral("amount"),
                              QStringLiteral("(") + parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") x"),
                              params);
    if (serial && sums.ok()) {
        if (core::Status done = serial->commit(); !done.ok())
            return done.error();
    }
    return sums;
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
    // The item columns by their key in upper case; columns whose keys differ only in case share one amount.
    QHash<QString, int> itemOf;   // key (upper case) -> place among the distinct keys
    std::vector<int> itemOfColumn;
    for (int c = m_cols.firstItem; c <= m_cols.lastItem; ++c) {
        const QString key = m_grid.ColumnKey(c).toUpper();
        auto item = itemOf.constFind(key);
        if (item == itemOf.constEnd())
            item = itemOf.insert(key, int(itemOf.size()));
        itemOfColumn.push_back(*item);
    }
    const int itemCount = int(itemOf.size());
    // The month's charges (the first by ID of a student & item in any case) and notes of the node in one read, laid
    // out per student (code in upper case) as one amount per item, found by one look-up per row.
    auto charges = m_db.query(QStringLiteral("SELECT MaHS, Loai, SoTien, GhiChu, ID FROM udeHocPhiThang"
                                             " WHERE Nam = :n AND Thang = :t AND ")
                                  + core::codeRangeSql(m_db.dialect(), u"MaHS", u"node"),
                              params);
    if (!charges.ok())
        return charges.error();
    QHash<QString, int> chargesOf;   // mahs (upper case) -> first slot of its amounts
    std::vector<double> charged;
    std::vector<qint64> chargeId;    // the row an amount comes from, 0 for none
    struct Note
    {
        QString text;
        qint64 id;
    };
    QHash<QString, Note> noteOf;
    const core::QueryResult &c = charges.value();
    for (int i = 0; i < c.size(); ++i) {
        const QString mahs = c.value(i, 0).toString();
        const QString loai = c.value(i, 1).toString();
        const qint64 id = c.value(i, 4).toLongLong();
        if (loai == QLatin1String("GhiChu")) {
            auto note = noteOf.find(mahs);
            if (note == noteOf.end())
                noteOf.insert(mahs, {c.value(i, 3).toString(), id});
            else if (id < note->id)
                *note = {c.value(i, 3).toString(), id};
            continue;
        }
        const auto item = itemOf.constFind(loai.toUpper());
        if (item == itemOf.constEnd())
            continue;
        auto slot = chargesOf.constFind(mahs.toUpper());
        if (slot == chargesOf.constEnd()) {
            slot = chargesOf.insert(mahs.toUpper(), int(charged.size()));
            charged.resize(charged.size() + size_t(itemCount), 0.0);
            chargeId.resize(charged.size(), 0);
        }
        const size_t at = size_t(*slot + *item);
        if (chargeId[at] == 0 || id < chargeId[at]) {
            charged[at] = c.value(i, 2).toDouble();
            chargeId[at] = id;
        }
    }
    // What the month's receipts paid.
    auto paidOf = sumsByStudent(m_db, QStringLiteral("sotien"),
                                QStringLiteral("udeHocPhi WHERE ") + core::codeRangeSql(m_db.dialect(), u"mahs", u"node")
                                    + QStringLiteral(" AND nam = :n AND dot = :t"),
                                params);
    if (!paidOf.ok())
        return paidOf.error();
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
        AmountFill amounts(m_grid, m_cols.firstItem, m_cols.owed);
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
            const double owedBefore = amounts.put(row, m_cols.notruoc, before.value().value(st.mahs, 0.0));
            double monthTotal = 0;
            if (const auto slot = chargesOf.constFind(st.mahs.toUpper()); slot != chargesOf.constEnd()) {
                for (size_t i = 0; i < itemOfColumn.size(); ++i) {
                    const size_t at = size_t(*slot + itemOfColumn[i]);
                    if (chargeId[at] == 0)
                        continue;
                    amounts.put(row, m_cols.firstItem + int(i), charged[at]);
                    monthTotal += charged[at];
                }
            }
            const double paid = paidOf.value().value(st.mahs, 0.0);
            amounts.put(row, m_cols.due, monthTotal);
            amounts.put(row, m_cols.paid, paid);
            amounts.put(row, m_cols.owed, monthTotal + owedBefore - paid);
            for (int c : {m_cols.notruoc, m_cols.due, m_cols.paid, m_cols.owed})
                m_grid.setCellFont(row, c, bold);
            if (const auto note = noteOf.constFind(st.mahs); note != noteOf.constEnd())
                m_grid.setCellText(row, m_cols.note, note->text);
            m_grid.setRowChanged(row, false);
        }
        if (progress)
            progress->progressEnd();

        const int totalRow = m_grid.AddRow(-1, canDoiTotalKey());
        m_grid.setRowBackColor(totalRow, kDebtTotalRowColor);
        m_grid.setRowFont(totalRow, bold);
        m_grid.setRowHasCheckBox(totalRow, false);
        m_grid.setCellText(totalRow, 3, s("Tổng cộng"));
        amounts.writeTotals(totalRow);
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
