/*
 * Works out the fee statistics of one month by joining units, open classes and per-class sums in
 * memory. loadFeeStats finishes its reads first, then appends each unit's row followed by the
 * classes whose code begins with the unit's. The unit's figures are written back into its row once
 * its classes are summed. The total adds up the unit rows, so a class belonging to no listed unit
 * doesn't reach it.
 */
#include "fees/feestats.h"

#include <QHash>

#include "core/database.h"
#include "fees/loadprogress.h"

namespace fees {

namespace {

// For plain ASCII names of columns and parameters only; Latin-1 decoding would garble Vietnamese
// labels.
QString p(const char *name)
{
    return QString::fromLatin1(name);
}

// Sums per class from a grouped read whose first column is the class code and second the amount.
core::Result<QHash<QString, double>> sumsByClass(core::Database &db, const QString &sql, const core::Params &params)
{
    auto rows = db.query(sql, params);
    if (!rows.ok())
        return rows.error();
    // A class without rows gets no entry, which lets the caller tell "nothing recorded" from a sum
    // of 0.
    QHash<QString, double> sums;
    const core::QueryResult &r = rows.value();
    for (int i = 0; i < r.size(); ++i)
        sums[r.value(i, 0).toString()] += r.value(i, 1).toDouble();
    return sums;
}

// Leaves sum holding a number even when figure is none, so a unit whose classes had no charges
// ends at 0 and shownSum turns that back into none.
void addTo(std::optional<double> &sum, const std::optional<double> &figure)
{
    sum = sum.value_or(0) + figure.value_or(0);
}

// A unit's sum shows only when it is not 0.
std::optional<double> shownSum(const std::optional<double> &sum)
{
    if (sum && *sum != 0)
        return sum;
    return std::nullopt;
}

} // namespace

core::Result<QList<FeeStatsRow>> loadFeeStats(core::Database &db, int month, int year, core::ProgressSink *progress)
{
    const core::Params period {{p(":thang"), month}, {p(":nam"), year}};
    // One number per month makes "before" a single comparison across years: 12/2024 is 24300 and
    // 1/2025 is 24301.
    const core::Params before {{p(":idx"), month + 12 * year}};
    auto units = db.query(QStringLiteral("SELECT madv, tendv FROM udeDonvi WHERE IsDaotao = 1 ORDER BY stt, madv"));
    if (!units.ok())
        return units.error();
    auto classes = db.query(QStringLiteral("SELECT malop, tenlop FROM udeLop WHERE ketthuc IS NULL OR ketthuc = 0"
                                           " ORDER BY malop"));
    if (!classes.ok())
        return classes.error();
    // Grouping on the first ten characters of the student code, which are the class code, gives
    // class sums without joining the student table.
    auto due = sumsByClass(db,
                           QStringLiteral("SELECT substr(MaHS, 1, 10), SUM(SoTien) FROM udeHocPhiThang"
                                          " WHERE Thang = :thang AND Nam = :nam AND Loai <> 'GhiChu'"
                                          " GROUP BY substr(MaHS, 1, 10)"),
                           period);
    if (!due.ok())
        return due.error();
    auto paid = sumsByClass(db,
                            QStringLiteral("SELECT substr(mahs, 1, 10), SUM(SoTien) FROM udeHocPhi"
                                           " WHERE Thu = 1 AND dot = :thang AND nam = :nam"
                                           " GROUP BY substr(mahs, 1, 10)"),
                            period);
    if (!paid.ok())
        return paid.error();
    // Owed before the month: every earlier month's charges (note rows left out) less every receipt of those
    // months, as the month views count them, summed straight from the tables.
    auto dueBefore = sumsByClass(db,
                                 QStringLiteral("SELECT substr(MaHS, 1, 10), SUM(SoTien) FROM udeHocPhiThang"
                                                " WHERE Thang + 12 * Nam < :idx AND Loai <> 'GhiChu'"
                                                " GROUP BY substr(MaHS, 1, 10)"),
                                 before);
    if (!dueBefore.ok())
        return dueBefore.error();
    auto paidBefore = sumsByClass(db,
                                  QStringLiteral("SELECT substr(mahs, 1, 10), SUM(SoTien) FROM udeHocPhi"
                                                 " WHERE dot + 12 * nam < :idx GROUP BY substr(mahs, 1, 10)"),
                                  before);
    if (!paidBefore.ok())
        return paidBefore.error();

    QList<FeeStatsRow> out;
    FeeStatsRow total;
    total.kind = FeeStatsRow::Kind::Total;
    total.name = QStringLiteral("Tổng cộng");
    const core::QueryResult &u = units.value();
    const core::QueryResult &c = classes.value();
    LoadProgress bar(progress, u.size());
    for (int i = 0; i < u.size(); ++i) {
        bar.step();
        FeeStatsRow unit;
        unit.kind = FeeStatsRow::Kind::Unit;
        unit.code = u.text(i, p("madv"));
        unit.name = u.text(i, p("tendv"));
        // The position is kept rather than a reference, because appending the class rows may move
        // the list's elements. The sums gather in the local unit meanwhile.
        const qsizetype unitAt = out.size();
        out.append(unit);
        // Every class code begins with the empty string, so without this check the unit would
        // claim all classes. Its row stays without figures and adds nothing to the total.
        if (unit.code.isEmpty())
            continue;
        for (int k = 0; k < c.size(); ++k) {
            const QString malop = c.text(k, p("malop"));
            // Membership is by prefix alone. Unit codes such as "1" and "12" would both take a
            // class "12...", and the total would count it twice.
            if (!malop.startsWith(unit.code))
                continue;
            FeeStatsRow row;
            row.code = malop;
            row.name = c.text(k, p("tenlop"));
            // Missing sums read as 0 here, so this figure is always set, unlike due and paid
            // below. Charges of 900 less receipts of 700 give 200; with 500 due and 300 paid in
            // the month, owed ends at 400.
            row.owedBefore = dueBefore.value().value(malop) - paidBefore.value().value(malop);
            double owed = *row.owedBefore;
            if (auto d = due.value().constFind(malop); d != due.value().constEnd()) {
                row.due = d.value();
                owed += d.value();
            }
            if (auto d = paid.value().constFind(malop); d != paid.value().constEnd()) {
                row.paid = d.value();
                owed -= d.value();
            }
            row.owed = owed;
            addTo(unit.owedBefore, row.owedBefore);
            addTo(unit.due, row.due);
            addTo(unit.paid, row.paid);
            addTo(unit.owed, row.owed);
            out.append(row);
        }
        // Taken only now that this unit's last class row is in the list; no append follows while
        // the reference is in use.
        FeeStatsRow &shown = out[unitAt];
        shown.owedBefore = shownSum(unit.owedBefore);
        shown.due = shownSum(unit.due);
        shown.paid = shownSum(unit.paid);
        shown.owed = shownSum(unit.owed);
        addTo(total.owedBefore, shown.owedBefore);
        addTo(total.due, shown.due);
        addTo(total.paid, shown.paid);
        addTo(total.owed, shown.owed);
    }
    // The total row shows 0 where unit rows show nothing, also when there are no units at all.
    total.owedBefore = total.owedBefore.value_or(0);
    total.due = total.due.value_or(0);
    total.paid = total.paid.value_or(0);
    total.owed = total.owed.value_or(0);
    out.append(total);
    return out;
}

} // namespace fees
