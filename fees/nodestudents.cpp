#include "fees/nodestudents.h"

#include "core/coderange.h"
#include "core/database.h"

namespace fees {

core::Result<QList<NodeStudent>> loadNodeStudents(core::Database &db, const QString &nodeCode,
                                                  const QString &studentCode, const QString &condition,
                                                  const core::Params &conditionParams)
{
    core::Params params = conditionParams;
    // The node code is a prefix of MaHS, read as a range of codes.
    // udeHosoSV keeps its own name: the status condition qualifies its columns with it.
    QString sql = QStringLiteral("SELECT udeHosoSV.MaHS, udeHosoSV.masv, udeHosoSV.HoTen, l.tenlop, udeHosoSV.NgaySinh,"
                                 " udeHosoSV.Noitru, udeHosoSV.ThueXe"
                                 " FROM udeHosoSV INNER JOIN udeLop l ON l.malop = substr(udeHosoSV.MaHS, 1, 10)"
                                 " WHERE ")
        + condition
        + QStringLiteral("(l.ketthuc IS NULL OR l.ketthuc <> 1)"
                         " AND ")
        + core::codeRangeSql(db.dialect(), u"udeHosoSV.MaHS", u"node");
    core::bindCodeRange(params, u"node", nodeCode);
    if (studentCode.size() == 12) {
        sql += QStringLiteral(" AND udeHosoSV.MaHS = :mahs");
        params.insert(QStringLiteral(":mahs"), studentCode);
    }
    // Codes are ordered by their characters on both engines (a server's language collation sorts by its keys).
    sql += QStringLiteral(" ORDER BY substr(udeHosoSV.MaHS, 1, 10)") + db.dialect().collateBinary()
        + QStringLiteral(", udeHosoSV.stt, udeHosoSV.MaHS") + db.dialect().collateBinary();
    auto rows = db.query(sql, params);
    if (!rows.ok())
        return rows.error();
    const core::QueryResult &r = rows.value();
    QList<NodeStudent> students;
    students.reserve(r.size());
    for (int i = 0; i < r.size(); ++i) {
        NodeStudent s;
        s.mahs = r.value(i, 0).toString();
        s.masv = r.value(i, 1).toString();
        s.hoten = r.value(i, 2).toString();
        s.tenlop = r.value(i, 3).toString();
        s.ngaysinh = r.value(i, 4).toDate();
        s.noitru = r.value(i, 5).toInt() != 0;
        s.thuexe = r.value(i, 6).toInt() != 0;
        students.append(s);
    }
    return students;
}

} // namespace fees
