/*
 * Builds the yearly pay figures of active staff from two reads: the year's saved amounts of the
 * default pay item first, then the staff list. The amounts are held in a hash by person and month
 * and joined to the staff rows in memory, while the row, month and grand totals add up in the same
 * pass. A second, shorter function returns codes and names under the same filter and order.
 */
#include "payroll/paystats.h"

#include <QHash>

#include "core/coderange.h"
#include "core/database.h"
#include "core/lookups.h"

namespace payroll {

core::Result<YearlyPay> LoadLuongNam(core::Database &db, const QString &unit, const QString &staffCode, int nam)
{
    YearlyPay out;
    core::Lookups lookups(db);
    QString itemName;
    out.item = lookups.GetMaTieuThucMacDinh(QStringLiteral("LL"), itemName);

    QHash<QString, double> values; // mahs + '|' + month
    // Without a default item there are no amounts to read, yet the staff are still listed, with
    // empty months and totals of 0.
    if (!out.item.isEmpty()) {
        auto pay = db.query(QStringLiteral("SELECT mahs, thang, SoTien FROM kvLuongThang WHERE Loai = :l AND Nam = :n"),
                            {{QStringLiteral(":l"), out.item}, {QStringLiteral(":n"), nam}});
        if (!pay.ok())
            return pay.error();
        const core::QueryResult &p = pay.value();
        for (int i = 0; i < p.size(); ++i) {
            const QVariant amount = p.value(i, QStringLiteral("SoTien"));
            // A null amount is left out, so its month stays empty instead of showing 0.
            if (amount.isNull())
                continue;
            const QString key = p.text(i, QStringLiteral("mahs")) + QLatin1Char('|')
                                + QString::number(p.value(i, QStringLiteral("thang")).toInt());
            // The first non-null amount of a person and month counts; a further row with the same
            // key is not added to it.
            if (!values.contains(key))
                values.insert(key, amount.toDouble());
        }
    }

    QString sql = QStringLiteral("SELECT mahs, HoTen, machucVu, taikhoan, TaiNganHan FROM udeHosoGV"
                                 " WHERE (luu = 0 OR luu IS NULL) AND ")
        + core::codeRangeSql(db.dialect(), u"mahs", u"unit");
    core::Params params = core::codeRangeParams(u"unit", unit);
    // The person must also fall under unit, as the conditions are joined by AND. A code of another
    // length is ignored.
    if (staffCode.size() == 7) {
        sql += QStringLiteral(" AND mahs = :one");
        params.insert(QStringLiteral(":one"), staffCode);
    }
    sql += QStringLiteral(" ORDER BY stt, mahs");
    auto staff = db.query(sql, params);
    if (!staff.ok())
        return staff.error();
    const core::QueryResult &st = staff.value();
    for (int i = 0; i < st.size(); ++i) {
        YearlyPayRow row;
        row.mahs = st.text(i, QStringLiteral("mahs"));
        row.hoTen = st.text(i, QStringLiteral("HoTen"));
        const QString position = st.text(i, QStringLiteral("machucVu"));
        row.chucVu = position.isEmpty() ? QString() : lookups.GetTenTieuThuc(position);
        row.taiKhoan = st.text(i, QStringLiteral("taikhoan"));
        row.nganHang = st.text(i, QStringLiteral("TaiNganHan"));
        for (int m = 0; m < 12; ++m) {
            // Months are stored from 1 and the arrays start at 0: the key "0101001|3" fills
            // months[2] and monthTotals[2].
            const auto found = values.constFind(row.mahs + QLatin1Char('|') + QString::number(m + 1));
            if (found == values.constEnd())
                continue;
            row.months[size_t(m)] = *found;
            row.total += *found;
            out.monthTotals[size_t(m)] += *found;
        }
        out.total += row.total;
        out.rows.push_back(std::move(row));
    }
    // Names are looked up inside the loop; a failure there is taken once, here, and gives up the
    // whole result.
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return out;
}

core::Result<std::vector<StaffEntry>> activeStaff(core::Database &db, const QString &unit)
{
    auto staff = db.query(QStringLiteral("SELECT mahs, HoTen FROM udeHosoGV WHERE (luu = 0 OR luu IS NULL) AND ")
                              + core::codeRangeSql(db.dialect(), u"mahs", u"unit")
                              + QStringLiteral(" ORDER BY stt, mahs"),
                          core::codeRangeParams(u"unit", unit));
    if (!staff.ok())
        return staff.error();
    std::vector<StaffEntry> list;
    for (int i = 0; i < staff.value().size(); ++i)
        list.push_back({staff.value().text(i, QStringLiteral("mahs")), staff.value().text(i, QStringLiteral("HoTen"))});
    return list;
}

} // namespace payroll
