#include "stock_cash/stockbalance.h"

#include "core/database.h"
#include "stock_cash/voucherkinds.h"

namespace stock_cash {

namespace {

// The sums of one kind of line (receipts 2, issues 3, any other kind counted only as a movement) before the period
// (truoc = 1) or inside it.
QString bucketSums(const QString &range, int before)
{
    return QStringLiteral("SELECT mavt, loai, %1 AS truoc, COUNT(*) AS n, SUM(soluong) AS sl, SUM(soluong * dongia) AS gt,"
                          " SUM(GTVON) AS von, SUM(GTCK) AS ck, SUM(GTVat) AS vat FROM kvCT_NhapXuat WHERE %2"
                          " GROUP BY mavt, loai")
        .arg(before)
        .arg(range);
}

} // namespace

core::Result<QList<BalanceRow>> LapBangCanDoi(core::Database &db, const Period &period)
{
    if (!period.isValid())
        return core::Error {-1, QStringLiteral("invalid period")};
    // The lines are summed by item and kind, before the period and inside it, in plain sums the item index
    // (kvCT_NhapXuat_vtky) serves in its order; the few sums are joined to the catalogue and folded into one row an
    // item here. An item without lines has one row with no sums.
    // On SQLite the day index would lead the period's side to visit the table for each line and sort them.
    const QString day = db.dialect().offIndex(QStringLiteral("ngayct"));
    const QString sums = bucketSums(day + QStringLiteral(" < :first"), 1) + QStringLiteral(" UNION ALL ")
        + bucketSums(QStringLiteral("%1 >= :first AND %1 < :end").arg(day), 0);
    // The stock items are the codes that start with "VU": the range lets the code index narrow the catalogue, and
    // substr keeps exactly those codes where the server's Vietnamese order puts others ("vu03", "VƯ01") inside the
    // range.
    const QString sql = QStringLiteral("SELECT t.ma, t.ten, t.tenE, s.loai, s.truoc, s.n, s.sl, s.gt, s.von, s.ck, s.vat"
                                       " FROM udeTieuthuc t LEFT JOIN (")
        + sums
        + QStringLiteral(") s ON s.mavt = t.ma"
                         " WHERE t.ma >= 'VU' AND t.ma < 'VV' AND substr(t.ma, 1, 2) = 'VU' AND length(t.ma) > 2"
                         " ORDER BY t.ten")
        + db.dialect().collateVi() + QStringLiteral(", t.ma");
    enum Column { Code, Name, ShortName, Kind, Before, Lines, Qty, Amount, Cost, Discount, Vat };
    QList<BalanceRow> rows;
    // Folded as the rows are read: nothing of the answer is kept. Read row by row, the statement stays prepared
    // between clicks: on PostgreSQL a balance is one round trip, where a whole answer prepared it each time.
    auto read = db.forEachRow(
        sql, {{QStringLiteral(":first"), period.first}, {QStringLiteral(":end"), period.end}},
        [&](const core::RowReader &r) {
            const QString code = r.text(Code);
            if (rows.isEmpty() || rows.constLast().code != code) {
                BalanceRow row;
                row.code = code;
                row.name = r.text(Name);
                row.shortName = r.text(ShortName);
                rows << row;
            }
            BalanceRow &row = rows.last();
            auto d = [&](int column) { return r.value(column).toDouble(); };
            if (d(Lines) <= 0)
                return;
            row.hasMovement = true;
            const int kind = r.value(Kind).toInt();
            if (kind != loaiOf(GoodsKind::Receipt) && kind != loaiOf(GoodsKind::Issue))
                return;
            const bool receipt = kind == loaiOf(GoodsKind::Receipt);
            if (r.value(Before).toInt() == 1) {
                // What came in less what went out: issues at their cost.
                row.openingQty += receipt ? d(Qty) : -d(Qty);
                row.openingValue += receipt ? d(Amount) : -d(Cost);
            } else if (receipt) {
                row.receivedQty += d(Qty);
                row.receivedValue += d(Amount);
                row.receiptDiscount += d(Discount);
                row.receiptVat += d(Vat);
            } else {
                row.issuedQty += d(Qty);
                row.issuedCost += d(Cost);
                row.sales += d(Amount);
                row.issueDiscount += d(Discount);
                row.issueVat += d(Vat);
            }
        },
        core::Database::Fetch::RowByRow);
    if (!read.ok())
        return read.error();
    for (BalanceRow &row : rows) {
        row.closingQty = row.openingQty + row.receivedQty - row.issuedQty;
        row.closingValue = row.openingValue + row.receivedValue - row.issuedCost;
    }
    return rows;
}

} // namespace stock_cash
