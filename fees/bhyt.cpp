#include "fees/bhyt.h"

#include <QHash>

#include "core/coderange.h"
#include "core/database.h"
#include "core/lookups.h"

namespace fees::bhyt {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

core::Result<QList<BhytRow>> LoadBHYT(core::Database &db, const QDate &from, const QDate &to, const QString &unitCode)
{
    core::Params params {{QStringLiteral(":from"), from}, {QStringLiteral(":to"), to}};
    QString unitPart;
    if (!unitCode.isEmpty()) {
        unitPart = QStringLiteral("AND ")
                       + core::codeRangeSql(db.dialect(), u"udeChitietHP.MaHS", u"unit") + QLatin1Char(' ');
        core::bindCodeRange(params, u"unit", unitCode);
    }
    // The insurance items first: a handful of codes, so the lines are then read by item and date alone (a
    // server plans the view inside the join as a scan of every line by item).
    auto items = db.query(QStringLiteral("SELECT ma FROM v_tieuthuc"));
    if (!items.ok())
        return items.error();
    QVariantList codes;
    for (const QVariantList &row : items.value().rows())
        codes << row.at(0);
    if (codes.isEmpty())
        return QList<BhytRow>();
    const QString marks = core::bindList(params, QStringLiteral(":item"), codes);
    // The class name comes with the line: a look-up per class costs a round trip each on a server.
    auto rows = db.query(
        QStringLiteral("SELECT udeChitietHP.NgayCT, udeChitietHP.Khoan, udeChitietHP.MaHS, udeHoSoSV.masv, "
                       "udeHoSoSV.Hoten, udeHoSoSV.Ngaysinh, udeHoSoSV.Gioitinh, udeHoSoSV.DiaChi, udeHoSoSV.CMND, "
                       "udeChitietHP.BenhVien, udeTieuthuc.Ten, udeLop.TenLop "
                       "FROM udeChitietHP INNER JOIN udeHoSoSV ON udeChitietHP.MaHS = udeHoSoSV.MaHS "
                       "LEFT OUTER JOIN udeTieuthuc ON udeChitietHP.BenhVien = udeTieuthuc.Ma "
                       "LEFT OUTER JOIN udeLop ON udeLop.malop = substr(udeChitietHP.MaHS, 1, 10) "
                       "WHERE udeChitietHP.NgayCT >= :from AND udeChitietHP.NgayCT <= :to ")
            + unitPart + QStringLiteral("AND udeChitietHP.Khoan IN (") + marks
            + QStringLiteral(") ORDER BY udeHoSoSV.tenViet") + db.dialect().collateBinary()
            + QStringLiteral(", udeChitietHP.NgayCT, udeChitietHP.ID"),
        params);
    if (!rows.ok())
        return rows.error();
    core::Lookups lookups(db);
    const bool number = lookups.showStudentNumber();
    QHash<QString, QString> itemNames;
    QList<BhytRow> out;
    const core::QueryResult &r = rows.value();
    enum Col { NgayCT, Khoan, MaHS, Masv, Hoten, Ngaysinh, Gioitinh, DiaChi, CMND, BenhVien, TenBV, TenLop };
    out.reserve(r.size());
    for (int i = 0; i < r.size(); ++i) {
        BhytRow row;
        row.mahs = r.value(i, MaHS).toString();
        row.shownCode = number ? r.value(i, Masv).toString() : row.mahs;
        row.lop = r.value(i, TenLop).toString();
        row.hoten = r.value(i, Hoten).toString();
        row.ngayCT = core::dateCellText(r.value(i, NgayCT));
        const QString item = r.value(i, Khoan).toString();
        auto itemName = itemNames.constFind(item);
        if (itemName == itemNames.constEnd())
            itemName = itemNames.insert(item, lookups.GetTenTieuThuc(item));
        row.lydothu = *itemName;
        row.ngaysinh = core::dateCellText(r.value(i, Ngaysinh));
        const QVariant sex = r.value(i, Gioitinh);
        row.nu = sex.isNull() || sex.toInt() == 0 ? QStringLiteral("x") : QString();
        row.diaChi = r.value(i, DiaChi).toString();
        row.benhvien = r.value(i, BenhVien).toString().mid(2);
        row.tenBenhVien = r.value(i, TenBV).toString();
        row.cmnd = r.value(i, CMND).toString();
        out.append(std::move(row));
    }
    return out;
}

QString captionOf(const QDate &from, const QDate &to)
{
    const QString format = QStringLiteral("dd/MM/yyyy");
    return s("Từ ngày ") + from.toString(format) + s(" đến ngày ") + to.toString(format);
}

} // namespace fees::bhyt
