#include "stock_cash/stockbalance.h"

#include "core/database.h"
namespace stock_cash {

namespace {

// Sum of expr over the lines of kind k, before (b = 1) or inside (b = 0) the period.
QString sumOf(const QString &expr, int kind, int before, const QString &alias)
{
    return QStringLiteral(", SUM(CASE WHEN x.loai = %1 AND x.truoc = %2 THEN %3 ELSE 0 END) AS %4")
        .arg(kind)
        .arg(before)
        .arg(expr, alias);
}

} // namespace

core::Result<QList<BalanceRow>> LapBangCanDoi(core::Database &db, const Period &period)
{
    if (!period.isValid())
        return core::Error {-1, QStringLiteral("invalid period")};
    const QString amount = QStringLiteral("x.soluong * x.dongia");
    // The lines are summed per item first and the few sums then joined to the catalogue: the join itself then
    // handles one row an item, not one a line.
    const QString sums = QStringLiteral("SELECT x.mavt, COUNT(*) AS n")
        // Before the period: what came in less what went out, as one sum each of quantity and value.
        + QStringLiteral(", SUM(CASE WHEN x.truoc = 1 AND x.loai = 2 THEN x.soluong"
                         " WHEN x.truoc = 1 AND x.loai = 3 THEN -x.soluong ELSE 0 END) AS sldk"
                         ", SUM(CASE WHEN x.truoc = 1 AND x.loai = 2 THEN x.soluong * x.dongia"
                         " WHEN x.truoc = 1 AND x.loai = 3 THEN -x.gtvon ELSE 0 END) AS gtdk")
        + sumOf(QStringLiteral("x.soluong"), 2, 0, QStringLiteral("slntk"))
        + sumOf(amount, 2, 0, QStringLiteral("gtntk"))
        + sumOf(QStringLiteral("x.gtck"), 2, 0, QStringLiteral("ckn"))
        + sumOf(QStringLiteral("x.gtvat"), 2, 0, QStringLiteral("vatn"))
        + sumOf(QStringLiteral("x.soluong"), 3, 0, QStringLiteral("slxtk"))
        + sumOf(QStringLiteral("x.gtvon"), 3, 0, QStringLiteral("vonxtk"))
        + sumOf(amount, 3, 0, QStringLiteral("gtxtk"))
        + sumOf(QStringLiteral("x.gtck"), 3, 0, QStringLiteral("ckx"))
        + sumOf(QStringLiteral("x.gtvat"), 3, 0, QStringLiteral("vatx"))
        + QStringLiteral(" FROM (SELECT mavt, loai, soluong, dongia, GTVON AS gtvon, GTVat AS gtvat, GTCK AS gtck,"
                         " CASE WHEN ngayct < :first THEN 1 ELSE 0 END AS truoc"
                         " FROM kvCT_NhapXuat WHERE ngayct < :end) x GROUP BY x.mavt");
    // An item without lines has no sums (each reads as 0). The stock items are the codes that start with "VU": the
    // range lets the code index narrow the catalogue, and substr keeps exactly those codes where the server's
    // Vietnamese order puts others ("vu03", "VƯ01") inside the range.
    const QString sql = QStringLiteral("SELECT t.ma, t.ten, t.tenE, s.n, s.sldk, s.gtdk, s.slntk, s.gtntk, s.ckn, s.vatn,"
                                       " s.slxtk, s.vonxtk, s.gtxtk, s.ckx, s.vatx FROM udeTieuthuc t LEFT JOIN (")
        + sums
        + QStringLiteral(") s ON s.mavt = t.ma"
                         " WHERE t.ma >= 'VU' AND t.ma < 'VV' AND substr(t.ma, 1, 2) = 'VU' AND length(t.ma) > 2"
                         " ORDER BY t.ten")
        + db.dialect().collateVi() + QStringLiteral(", t.ma");
    auto r = db.query(sql, {{QStringLiteral(":first"), period.first}, {QStringLiteral(":end"), period.end}});
    if (!r.ok())
        return r.error();
    const core::QueryResult &q = r.value();
    QList<BalanceRow> rows;
    rows.reserve(q.size());
    for (int i = 0; i < q.size(); ++i) {
        auto d = [&](const char *column) { return q.value(i, QLatin1String(column)).toDouble(); };
        BalanceRow row;
        row.code = q.text(i, QStringLiteral("ma"));
        row.name = q.text(i, QStringLiteral("ten"));
        row.shortName = q.text(i, QStringLiteral("tenE"));
        row.hasMovement = d("n") > 0;
        row.openingQty = d("sldk");
        row.openingValue = d("gtdk");
        row.receivedQty = d("slntk");
        row.receivedValue = d("gtntk");
        row.receiptDiscount = d("ckn");
        row.receiptVat = d("vatn");
        row.issuedQty = d("slxtk");
        row.issuedCost = d("vonxtk");
        row.sales = d("gtxtk");
        row.issueDiscount = d("ckx");
        row.issueVat = d("vatx");
        row.closingQty = row.openingQty + row.receivedQty - row.issuedQty;
        row.closingValue = row.openingValue + row.receivedValue - row.issuedCost;
        rows << row;
    }
    return rows;
}

} // namespace stock_cash
