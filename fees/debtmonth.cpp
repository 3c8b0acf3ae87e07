#include "fees/debtmonth.h"

#include <optional>
#include <set>
#include <vector>

#include <QSet>

#include "core/coderange.h"
#include "core/database.h"
#include "core/utility.h"
#include "fees/monthlist.h"
#include "fees/serialread.h"

namespace fees {

namespace {

// SUM(amount) of the rows of `from` (a table with its conditions, or a subquery with its alias) per mahs.
// Grouped in code order: PostgreSQL's Vietnamese order costs more and the groups are the same.
core::Result<QHash<QString, double>> sumsByStudent(core::Database &db, const QString &amount, const QString &from,
                                                   const core::Params &params)
{
    const QString code = QStringLiteral("mahs") + db.dialect().collateBinary();
    QHash<QString, double> sums;
    auto read = db.forEachRow(QStringLiteral("SELECT ") + code + QStringLiteral(", SUM(") + amount + QStringLiteral(") FROM ")
                                  + from + QStringLiteral(" GROUP BY ") + code,
                              params, [&sums](const core::RowReader &r) { sums.insert(r.text(0), r.value(1).toDouble()); });
    if (!read.ok())
        return read.error();
    return sums;
}

// The year and month (1 to 12) a month index names: a month "13" is January of the next year, "0" December
// of the year before.
ListedMonth monthOfIndex(int index)
{
    const int year = (index - 1 - ((index - 1) % 12 + 12) % 12) / 12;
    return {index - 12 * year, year};
}

// The runs of consecutive month indexes of a set, each as its first and last index.
std::vector<std::pair<int, int>> runsOf(const std::set<int> &indexes)
{
    std::vector<std::pair<int, int>> runs;
    for (int index : indexes) {
        if (!runs.empty() && runs.back().second + 1 == index)
            runs.back().second = index;
        else
            runs.emplace_back(index, index);
    }
    return runs;
}

} // namespace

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
    const core::Params range = core::codeRangeParams(u"node", node);
    const auto bind = [](core::Params &params, int value) {
        const QString name = QStringLiteral(":p") + QString::number(params.size());
        params.insert(name, value);
        return name;
    };
    // The listed months before the chosen one, each once, as runs of consecutive months: the reads compare with a
    // run's bounds (a list of months is looked up row by row, which cost SQLite a third more).
    core::Params receiptParams = core::withCodeRange(
        {{QStringLiteral(":cy"), until.year}, {QStringLiteral(":cm"), until.month}}, u"node", node);
    std::set<int> listedIndexes;
    for (const ListedMonth &m : months.value()) {
        if (m.index() < chosen)
            listedIndexes.insert(m.index());
    }
    const std::vector<std::pair<int, int>> runs = runsOf(listedIndexes);
    QStringList listedRuns;   // a receipt's month index within a run
    for (const auto &[first, last] : runs)
        listedRuns << QStringLiteral("h.dot + h.nam * 12 BETWEEN ") + bind(receiptParams, first) + QStringLiteral(" AND ")
                + bind(receiptParams, last);
    // The old debt: what the listed months charged, less what every receipt of an earlier month paid, plus the
    // lines of the receipts of the earlier months the list leaves out (such a receipt counts only for the old
    // debt it collected, its amount beyond its lines). Each part is summed per student in a read of its own, in
    // the order of a code index, and the parts are added here: summed together over a union, SQLite sorted every
    // row of the node's parts.
    const core::Dialect &dialect = db.dialect();
    // PostgreSQL plans these reads with parallel workers, and on a busy server they made them about twice as slow
    // (a major's old debt is a few thousand rows: starting the workers costs more than they share), so they run
    // without them, for their own transaction only.
    std::optional<core::Transaction> serial;
    if (core::Status begun = beginSerialRead(db, serial); !begun.ok())
        return begun.error();
    if (serial) {
        // The lines' read is estimated above the server's JIT threshold, and compiling it took longer than the
        // few hundred receipts it reads of a major.
        if (auto set = db.exec(QStringLiteral("SET LOCAL jit = off")); !set.ok())
            return set.error();
    }
    QHash<QString, double> debts;
    if (!runs.empty()) {
        core::Params chargeParams = range;
        QStringList years;   // a run's months within each of its years
        for (const auto &[first, last] : runs) {
            const ListedMonth from = monthOfIndex(first);
            const ListedMonth to = monthOfIndex(last);
            for (int year = from.year; year <= to.year; ++year) {
                years << QStringLiteral("(") + dialect.offIndex(QStringLiteral("Nam")) + QStringLiteral(" = ")
                        + bind(chargeParams, year) + QStringLiteral(" AND Thang BETWEEN ")
                        + bind(chargeParams, year == from.year ? from.month : 1) + QStringLiteral(" AND ")
                        + bind(chargeParams, year == to.year ? to.month : 12) + QStringLiteral(")");
            }
        }
        auto charged = sumsByStudent(db, QStringLiteral("SoTien"),
                                     QStringLiteral("udeHocPhiThang WHERE ") + core::codeRangeSql(dialect, u"MaHS", u"node")
                                         + QStringLiteral(" AND Loai <> 'GhiChu' AND (") + years.join(QStringLiteral(" OR "))
                                         + QLatin1Char(')'),
                                     chargeParams);
        if (!charged.ok())
            return charged.error();
        debts = std::move(charged.value());
    }
    // Earlier: an earlier year, or the chosen year before the chosen month.
    const QString receipts = QStringLiteral("udeHocPhi h WHERE ") + core::codeRangeSql(dialect, u"h.mahs", u"node")
        + QStringLiteral(" AND (h.nam < :cy OR (h.nam = :cy AND h.dot < :cm))");
    const QString unlisted = listedRuns.isEmpty()
        ? QString()
        : QStringLiteral("NOT (") + listedRuns.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    // Every receipt of an earlier month, less, with the first and last year of those whose month the list leaves
    // out. Those years bound the read of their lines by the code index: the months left out are found only by
    // their month index, which PostgreSQL checks on each receipt's row, and it read every receipt of the node
    // from the table to find none.
    const QString code = QStringLiteral("h.mahs") + dialect.collateBinary();
    QString receiptsRead = QStringLiteral("SELECT ") + code + QStringLiteral(", SUM(h.SoTien)");
    if (!unlisted.isEmpty())
        receiptsRead += QStringLiteral(", MIN(CASE WHEN ") + unlisted + QStringLiteral(" THEN h.nam END), MAX(CASE WHEN ")
            + unlisted + QStringLiteral(" THEN h.nam END)");
    receiptsRead += QStringLiteral(" FROM ") + receipts + QStringLiteral(" GROUP BY ") + code;
    std::optional<std::pair<int, int>> unlistedYears;
    auto paid = db.forEachRow(receiptsRead, receiptParams, [&](const core::RowReader &r) {
        debts[r.text(0)] -= r.value(1).toDouble();
        if (unlisted.isEmpty())
            return;
        const QVariant first = r.value(2);
        if (first.isNull())
            return;
        const int from = first.toInt();
        const int to = r.value(3).toInt();
        unlistedYears = unlistedYears ? std::pair {std::min(unlistedYears->first, from), std::max(unlistedYears->second, to)}
                                      : std::pair {from, to};
    });
    if (!paid.ok())
        return paid.error();
    // Each receipt's lines are looked up by its ID: joined instead, PostgreSQL hashed the receipts and read every
    // line of the school to find theirs.
    if (unlisted.isEmpty() || unlistedYears) {
        QString from = receipts;
        core::Params linesParams = receiptParams;
        if (unlistedYears) {
            from += QStringLiteral(" AND h.nam BETWEEN ") + bind(linesParams, unlistedYears->first) + QStringLiteral(" AND ")
                + bind(linesParams, unlistedYears->second) + QStringLiteral(" AND ") + unlisted;
        }
        auto lines = sumsByStudent(db, QStringLiteral("(SELECT SUM(l.sotien) FROM udeChitietHP l WHERE l.idPhieu = h.ID)"),
                                   from, linesParams);
        if (!lines.ok())
            return lines.error();
        for (auto sum = lines.value().constBegin(); sum != lines.value().constEnd(); ++sum)
            debts[sum.key()] += sum.value();
    }
    if (serial) {
        if (core::Status done = serial->commit(); !done.ok())
            return done.error();
    }
    return debts;
}

core::Result<std::vector<DebtItem>> loadDebtItems(core::Database &db)
{
    auto r = db.query(QStringLiteral("SELECT ma, ten, an FROM udeTieuthuc"
                                     " WHERE substr(ma, 1, 2) = 'TO' AND length(ma) > 2 ORDER BY stt, ten")
                      + db.dialect().collateVi());
    if (!r.ok())
        return r.error();
    std::vector<DebtItem> items;
    items.reserve(size_t(r.value().size()));
    for (int i = 0; i < r.value().size(); ++i)
        items.push_back({r.value().value(i, 0).toString(), r.value().value(i, 1).toString(),
                         r.value().value(i, 2).toInt() != 0});
    return items;
}

DebtBalanceTotals debtBalanceTotals(const std::vector<DebtBalanceRow> &rows, size_t items)
{
    DebtBalanceTotals totals;
    totals.items.assign(items, 0.0);
    for (const DebtBalanceRow &row : rows) {
        for (size_t i = 0; i < items; ++i)
            totals.items[i] += row.items[i].value_or(0.0);
        totals.due += row.due;
        totals.paid += row.paid;
        totals.owed += row.owed();
    }
    return totals;
}

core::Result<std::optional<DebtBalance>> loadDebtBalance(core::Database &db, const DebtSheetRequest &request,
                                                         int thang, int nam, const QString &monthList,
                                                         core::ProgressSink *progress)
{
    if (!debtNodeChosen(request.node) || thang < 1 || thang > 12 || nam <= 0)
        return std::optional<DebtBalance> {};
    auto items = loadDebtItems(db);
    if (!items.ok())
        return items.error();
    DebtBalance sheet;
    sheet.head = debtSheetHead(request);
    sheet.month = thang;
    sheet.year = nam;
    sheet.items = std::move(items.value());

    const core::Params params =
        core::withCodeRange({{QStringLiteral(":t"), thang}, {QStringLiteral(":n"), nam}}, u"node", request.node);
    // The item columns by their key in upper case; columns whose keys differ only in case share one amount.
    QHash<QString, int> itemOf;   // key (upper case) -> place among the distinct keys
    std::vector<int> itemOfColumn;
    for (const DebtItem &column : sheet.items) {
        const QString key = column.key.toUpper();
        auto item = itemOf.constFind(key);
        if (item == itemOf.constEnd())
            item = itemOf.insert(key, int(itemOf.size()));
        itemOfColumn.push_back(*item);
    }
    const int itemCount = int(itemOf.size());
    // The month's charges (the first by ID of a student & item in any case) and notes of the node in one read, laid
    // out per student (code in upper case) as one amount per item, found by one look-up per row.
    QHash<QString, int> chargesOf;   // mahs (upper case) -> first slot of its amounts
    std::vector<double> charged;
    std::vector<qint64> chargeId;    // the row an amount comes from, 0 for none
    struct Note
    {
        QString text;
        qint64 id;
    };
    QHash<QString, Note> noteOf;
    auto charges = db.forEachRow(
        QStringLiteral("SELECT MaHS, Loai, SoTien, GhiChu, ID FROM udeHocPhiThang WHERE Nam = :n AND Thang = :t AND ")
            + core::codeRangeSql(db.dialect(), u"MaHS", u"node"),
        params, [&](const core::RowReader &c) {
            const QString mahs = c.text(0);
            const QString loai = c.text(1);
            const qint64 id = c.value(4).toLongLong();
            if (loai == QLatin1String("GhiChu")) {
                auto note = noteOf.find(mahs);
                if (note == noteOf.end())
                    noteOf.insert(mahs, {c.text(3), id});
                else if (id < note->id)
                    *note = {c.text(3), id};
                return;
            }
            const auto item = itemOf.constFind(loai.toUpper());
            if (item == itemOf.constEnd())
                return;
            auto slot = chargesOf.constFind(mahs.toUpper());
            if (slot == chargesOf.constEnd()) {
                slot = chargesOf.insert(mahs.toUpper(), int(charged.size()));
                charged.resize(charged.size() + size_t(itemCount), 0.0);
                chargeId.resize(charged.size(), 0);
            }
            const size_t at = size_t(*slot + *item);
            if (chargeId[at] == 0 || id < chargeId[at]) {
                charged[at] = c.value(2).toDouble();
                chargeId[at] = id;
            }
        });
    if (!charges.ok())
        return charges.error();
    // What the month's receipts paid.
    auto paidOf = sumsByStudent(db, QStringLiteral("sotien"),
                                QStringLiteral("udeHocPhi WHERE ") + core::codeRangeSql(db.dialect(), u"mahs", u"node")
                                    + QStringLiteral(" AND nam = :n AND dot = :t"),
                                params);
    if (!paidOf.ok())
        return paidOf.error();
    auto before = oldDebtsOfNode(db, request.node, thang, nam, monthList);
    if (!before.ok())
        return before.error();
    auto students = loadDebtStudents(db, request, true);
    if (!students.ok())
        return students.error();

    const int count = int(students.value().size());
    if (progress)
        progress->progressStart(count, QString());
    sheet.rows.reserve(size_t(count));
    int step = 0;
    for (const NodeStudent &st : students.value()) {
        ++step;
        if (progress)
            progress->progressStep(step, count, st.tenlop);
        DebtBalanceRow row;
        row.student = st;
        row.oldDebt = before.value().value(st.mahs, 0.0);
        row.items.resize(itemOfColumn.size());
        if (const auto slot = chargesOf.constFind(st.mahs.toUpper()); slot != chargesOf.constEnd()) {
            for (size_t i = 0; i < itemOfColumn.size(); ++i) {
                const size_t at = size_t(*slot + itemOfColumn[i]);
                if (chargeId[at] == 0)
                    continue;
                row.items[i] = charged[at];
                row.due += charged[at];
            }
        }
        row.paid = paidOf.value().value(st.mahs, 0.0);
        if (const auto note = noteOf.constFind(st.mahs); note != noteOf.constEnd())
            row.note = note->text;
        sheet.rows.push_back(std::move(row));
    }
    if (progress)
        progress->progressEnd();
    sheet.totals = debtBalanceTotals(sheet.rows, sheet.items.size());
    return std::optional<DebtBalance> {std::move(sheet)};
}

} // namespace fees
