/*
 * Reads the rows of the cash voucher list and the staff choices that go with voucher tables. The
 * list query is put together from the filter: a date condition and the voucher kind are in it
 * whatever the filter holds, and item, staff and person join only when set. Names come from joined
 * tables in that same query, so no further read is made per row. The two staff loaders share one
 * helper and differ only in the table they name. A failed query is returned as its error, without
 * a partial list.
 */
#include "stock_cash/cashlist.h"

#include "core/database.h"
#include "core/lookups.h"
#include "core/rowguard.h"
#include "stock_cash/cashvoucher.h"

namespace stock_cash {

// Vouchers come by date, then number, with ID settling ties so that the order stays the same
// between reads. When nothing matches, the result is an empty list, not an error.
core::Result<QList<CashListRow>> loadCashList(core::Database &db, const CashListFilter &filter)
{
    const DateCondition inside = insideCondition(filter.period, QStringLiteral("v.ngayCT"));
    // A maKH of 12 characters is looked up as a student and one of another length in udeHosoGV, so
    // one voucher never gets both names. The class comes from the first 10 characters:
    // "ABCDEFGHIJ07" looks up class "ABCDEFGHIJ". The joins are LEFT so that a voucher whose keys
    // find no match is still listed.
    QString sql = QStringLiteral(
        "SELECT v.ID, v.soct, v.ngayCT, v.SoTien, v.maKH, v.TenKH, v.nguoi, v.diengiai, v.NhanVien, v.rowver, v.nguoisua,"
        " v.ngaysua,"
        " t.ten AS tenkhoan, s.HoTen AS tensv, g.HoTen AS tengv, c.HoTen AS tennv, l.TenLop AS tenlop"
        " FROM kvPhieuThuChi v"
        " LEFT JOIN udeTieuthuc t ON t.ma = v.Khoan"
        " LEFT JOIN udeHosoSV s ON s.MaHS = v.maKH AND length(v.maKH) = 12"
        " LEFT JOIN udeHosoGV g ON g.mahs = v.maKH AND length(v.maKH) <> 12"
        " LEFT JOIN udeHosoGV c ON c.mahs = v.NhanVien"
        " LEFT JOIN udeLop l ON l.MaLop = substr(v.maKH, 1, 10) AND length(v.maKH) = 12"
        " WHERE ");
    // The date condition directly follows WHERE, which lets every later condition start with AND.
    sql += inside.sql + QStringLiteral(" AND v.Thu = :thu");
    core::Params params = inside.params;
    params.insert(QStringLiteral(":thu"), thuOfKind(filter.kind));
    // The struct refers to the filter's strings without copying them, so it must not outlive this
    // call.
    const struct
    {
        const QString &value;
        const char *column;
        const char *mark;
    } optional[] = {{filter.itemKey, "v.Khoan", ":khoan"},
                    {filter.staffKey, "v.NhanVien", ":nhanvien"},
                    {filter.personKey, "v.maKH", ":makh"}};
    // With only staffKey set, this adds " AND v.NhanVien = :nhanvien" and binds that one value. A
    // mark and its parameter are added together, so neither stands without the other.
    for (const auto &o : optional) {
        if (o.value.isEmpty())
            continue;
        sql += QStringLiteral(" AND %1 = %2").arg(QLatin1String(o.column), QLatin1String(o.mark));
        params.insert(QLatin1String(o.mark), o.value);
    }
    sql += QStringLiteral(" ORDER BY v.ngayCT, v.soct, v.ID");
    auto rows = db.query(sql, params);
    if (!rows.ok())
        return rows.error();
    const core::QueryResult &r = rows.value();
    QList<CashListRow> list;
    list.reserve(r.size());
    for (int i = 0; i < r.size(); ++i) {
        CashListRow row;
        row.id = r.value(i, QStringLiteral("ID")).toLongLong();
        row.soct = r.text(i, QStringLiteral("soct"));
        row.date = dateOf(r.value(i, QStringLiteral("ngayCT")));
        row.amount = r.value(i, QStringLiteral("SoTien")).toDouble();
        row.personKey = r.text(i, QStringLiteral("maKH"));
        // Must stay the same test as the length conditions in the joins, or the name is read from
        // the column that was not filled.
        const bool student = row.personKey.size() == 12;
        // The typed TenKH counts only without a key; a key that finds nobody does not fall back to
        // it.
        row.personName = row.personKey.isEmpty()
            ? r.text(i, QStringLiteral("TenKH"))
            : r.text(i, student ? QStringLiteral("tensv") : QStringLiteral("tengv"));
        row.representative = r.text(i, QStringLiteral("nguoi"));
        row.itemName = r.text(i, QStringLiteral("tenkhoan"));
        row.description = r.text(i, QStringLiteral("diengiai"));
        row.className = r.text(i, QStringLiteral("tenlop"));
        row.creator = r.text(i, QStringLiteral("NhanVien"));
        row.creatorName = r.text(i, QStringLiteral("tennv"));
        row.stamp = core::stampOf(r, i);
        list << row;
    }
    return list;
}

namespace {

// Every creator of a voucher of the table by code, then the current user when not among them.
core::Result<QList<StaffChoice>> loadCreators(core::Database &db, QLatin1String table, const QString &currentStaffCode,
                                              const QString &currentName)
{
    // MAX gives one name per code under the grouping, even if the join finds several. A table name
    // cannot be a bound parameter, hence the arg; the callers pass fixed names.
    auto rows = db.query(QStringLiteral("SELECT v.NhanVien, MAX(g.HoTen) AS HoTen FROM %1 v"
                                        " LEFT JOIN udeHosoGV g ON g.mahs = v.NhanVien"
                                        " WHERE v.NhanVien IS NOT NULL AND v.NhanVien <> ''"
                                        " GROUP BY v.NhanVien ORDER BY v.NhanVien")
                             .arg(table));
    if (!rows.ok())
        return rows.error();
    QList<StaffChoice> staff;
    bool currentFound = false;
    for (int i = 0; i < rows.value().size(); ++i) {
        const QString code = rows.value().text(i, QStringLiteral("NhanVien"));
        currentFound = currentFound || isCreator(code, currentStaffCode);
        staff << StaffChoice {code, rows.value().text(i, QStringLiteral("HoTen"))};
    }
    // The current user goes last, outside the code order, so someone who has no voucher yet can
    // still be chosen.
    if (!currentFound && !currentStaffCode.isEmpty())
        staff << StaffChoice {currentStaffCode, currentName};
    return staff;
}

} // namespace

core::Result<QList<StaffChoice>> loadCashStaff(core::Database &db, const QString &currentStaffCode,
                                               const QString &currentName)
{
    return loadCreators(db, QLatin1String("kvPhieuThuChi"), currentStaffCode, currentName);
}

core::Result<QList<StaffChoice>> loadStockStaff(core::Database &db, const QString &currentStaffCode,
                                                const QString &currentName)
{
    return loadCreators(db, QLatin1String("kvPhieuNhapXuat"), currentStaffCode, currentName);
}

} // namespace stock_cash
