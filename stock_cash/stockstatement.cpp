/*
 * Lists the movements of one item in a period from the voucher lines and the item catalogue.
 * Number, date and kind come from the copies each line carries, so the voucher header is not read.
 * On a save, LuuCT rewrites the stored lines whose copies no longer match the header.
 */
#include "stock_cash/stockstatement.h"

#include "core/database.h"
#include "stock_cash/stockvoucher.h"

namespace stock_cash {

core::Result<QList<StatementLine>> LoadBangKe(core::Database &db, const QString &itemCode, const Period &period)
{
    const DateCondition inside = insideCondition(period, QStringLiteral("l.ngayct"));
    core::Params params = inside.params;
    params.insert(QStringLiteral(":ma"), itemCode);
    // l.ID settles the order of lines that share date and number, so an item standing twice on one
    // voucher comes out in the same order each time.
    auto r = db.query(QStringLiteral("SELECT l.soct, l.ngayct, l.soluong, l.dongia, l.loai, l.ghichu, t.ten, t.tenE"
                                     " FROM kvCT_NhapXuat l INNER JOIN udeTieuthuc t ON t.ma = l.mavt"
                                     " WHERE l.mavt = :ma AND %1 ORDER BY l.ngayct, l.soct, l.ID")
                          .arg(inside.sql),
                      params);
    if (!r.ok())
        return r.error();
    const core::QueryResult &q = r.value();
    QList<StatementLine> lines;
    for (int i = 0; i < q.size(); ++i) {
        StatementLine line;
        line.number = q.text(i, QStringLiteral("soct"));
        line.date = q.value(i, QStringLiteral("ngayct")).toDate();
        line.itemName = q.text(i, QStringLiteral("ten"));
        line.shortName = q.text(i, QStringLiteral("tenE"));
        line.quantity = q.value(i, QStringLiteral("soluong")).toDouble();
        line.unitPrice = q.value(i, QStringLiteral("dongia")).toDouble();
        line.receipt = q.value(i, QStringLiteral("loai")).toInt() == loaiOf(kGoodsReceipt);
        line.note = q.text(i, QStringLiteral("ghichu"));
        lines << line;
    }
    return lines;
}

} // namespace stock_cash
