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

core::Status LoadBHYT(core::Database &db, const QDate &from, const QDate &to, const QString &unitCode,
                      const std::function<void(BhytRow &&)> &row)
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
        return {};
    const QString marks = core::bindList(params, QStringLiteral(":item"), codes);
    core::Lookups lookups(db);
    const bool number = lookups.showStudentNumber();
    // The items' names before the lines: a handful, and the lines' read then holds the connection to itself.
    QHash<QString, QString> itemNames;
    for (const QVariant &code : std::as_const(codes))
        itemNames.insert(code.toString(), lookups.GetTenTieuThuc(code.toString()));
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    enum Col { NgayCT, Khoan, MaHS, Masv, Hoten, Ngaysinh, Gioitinh, DiaChi, CMND, BenhVien, TenBV, TenLop };
    // The class name comes with the line: a look-up per class costs a round trip each on a server. Each line goes
    // from the driver into its row as the server sends it, with no copy of the answer's values between.
    auto read = db.forEachRow(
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
        params, [&](const core::RowReader &r) {
            BhytRow line;
            line.mahs = r.text(MaHS);
            line.shownCode = number ? r.text(Masv) : line.mahs;
            line.lop = r.text(TenLop);
            line.hoten = r.text(Hoten);
            line.ngayCT = core::dateCellText(r.value(NgayCT));
            line.lydothu = itemNames.value(r.text(Khoan));
            line.ngaysinh = core::dateCellText(r.value(Ngaysinh));
            line.nu = r.isNull(Gioitinh) || r.value(Gioitinh).toInt() == 0 ? QStringLiteral("x") : QString();
            line.diaChi = r.text(DiaChi);
            line.benhvien = r.text(BenhVien).mid(2);
            line.tenBenhVien = r.text(TenBV);
            line.cmnd = r.text(CMND);
            row(std::move(line));
        },
        core::Database::Fetch::RowByRow);
    if (!read.ok())
        return read.error();
    return {};
}

core::Result<QList<BhytRow>> LoadBHYT(core::Database &db, const QDate &from, const QDate &to, const QString &unitCode)
{
    QList<BhytRow> out;
    if (core::Status read = LoadBHYT(db, from, to, unitCode, [&out](BhytRow &&row) { out.append(std::move(row)); });
        !read.ok())
        return read.error();
    return out;
}

QString captionOf(const QDate &from, const QDate &to)
{
    const QString format = QStringLiteral("dd/MM/yyyy");
    return s("Từ ngày ") + from.toString(format) + s(" đến ngày ") + to.toString(format);
}

} // namespace fees::bhyt
