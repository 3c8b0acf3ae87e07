/*
 * Reads the goods vouchers of one kind and period into rows for a list, in a single query that
 * writes nothing. insideCondition gives the date test with its parameters, and the kind and the
 * optional author and partner filters add theirs. The query sums each voucher's lines and looks up
 * the names, the class and the cash; the rows then become ListedVoucher values. A database failure
 * comes back as the error instead of a list.
 */
#include "stock_cash/stocklist.h"

#include "core/database.h"
#include "core/rowguard.h"

namespace stock_cash {

// The inner join to the lines leaves out a voucher that has none. A partner code of 12 characters
// is looked up as a student, whose class code is its first 10 characters; a code of another length
// is looked up in udeHosoGV and gets no class name.
core::Result<QList<ListedVoucher>> loadStockVoucherList(core::Database &db, GoodsKind kind, const Period &period,
                                                        const QString &author, const QString &partner)
{
    const DateCondition inside = insideCondition(period, QStringLiteral("h.NgayCT"));
    core::Params params = inside.params;
    params.insert(QStringLiteral(":loai"), loaiOf(kind));
    QString filters;
    if (!author.isEmpty()) {
        filters += QStringLiteral(" AND h.NhanVien = :nv");
        params.insert(QStringLiteral(":nv"), author);
    }
    if (!partner.isEmpty()) {
        filters += QStringLiteral(" AND h.MaKh = :kh");
        params.insert(QStringLiteral(":kh"), partner);
    }
    // The cash voucher, the names and the class come in the same query: one row per voucher.
    auto r = db.query(QStringLiteral(
                          "SELECT v.*, (SELECT c.SoTien FROM kvPhieuThuChi c WHERE c.idNX = v.ID ORDER BY c.ID %1) AS dachi,"
                          " COALESCE(sv.HoTen, gv.HoTen) AS tendoitac, l.tenlop, nv.HoTen AS tennv FROM ("
                          "SELECT h.ID, h.SoCT, h.NgayCT, h.MaKh, h.NhanVien, h.Diengiai, h.rowver, h.nguoisua, h.ngaysua,"
                          " SUM(d.dongia * d.soluong) AS sotien"
                          " FROM kvPhieuNhapXuat h INNER JOIN kvCT_NhapXuat d ON d.maphieu = h.ID"
                          " WHERE h.loai = :loai AND %2%3"
                          " GROUP BY h.ID, h.SoCT, h.NgayCT, h.MaKh, h.NhanVien, h.Diengiai, h.rowver, h.nguoisua, h.ngaysua) v"
                          " LEFT JOIN udeHosoSV sv ON length(v.MaKh) = 12 AND sv.mahs = v.MaKh"
                          " LEFT JOIN udeHosoGV gv ON length(v.MaKh) <> 12 AND gv.mahs = v.MaKh"
                          " LEFT JOIN udeLop l ON length(v.MaKh) = 12 AND l.malop = substr(v.MaKh, 1, 10)"
                          " LEFT JOIN udeHosoGV nv ON nv.mahs = v.NhanVien"
                          " ORDER BY v.NgayCT, v.SoCT")
                          .arg(db.dialect().limit(1), inside.sql, filters),
                      params);
    if (!r.ok())
        return r.error();
    const core::QueryResult &q = r.value();
    QList<ListedVoucher> list;
    for (int i = 0; i < q.size(); ++i) {
        ListedVoucher v;
        v.id = q.value(i, QStringLiteral("ID")).toLongLong();
        v.number = q.text(i, QStringLiteral("SoCT"));
        v.date = q.value(i, QStringLiteral("NgayCT")).toDate();
        v.amount = q.value(i, QStringLiteral("sotien")).toDouble();
        v.partnerCode = q.text(i, QStringLiteral("MaKh"));
        v.partnerName = q.text(i, QStringLiteral("tendoitac"));
        v.className = q.text(i, QStringLiteral("tenlop"));
        v.author = q.text(i, QStringLiteral("NhanVien"));
        v.authorName = q.text(i, QStringLiteral("tennv"));
        v.description = q.text(i, QStringLiteral("Diengiai"));
        const QVariant cash = q.value(i, QStringLiteral("dachi"));
        v.hasCash = !cash.isNull();
        v.cash = cash.toDouble();
        v.stamp = core::stampOf(q, i);
        list << v;
    }
    return list;
}

} // namespace stock_cash
