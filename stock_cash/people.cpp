/*
 * Lists the people of one unit for the partner combo, taking them from the staff table or the
 * student table by the length of the unit code. Both queries return the same three column names,
 * so one loop reads either answer.
 */
#include "stock_cash/people.h"

#include "core/coderange.h"
#include "core/database.h"

namespace stock_cash {

core::Result<QList<PartnerPerson>> loadPartnerPeople(core::Database &db, const QString &unitCode)
{
    QList<PartnerPerson> people;
    // Without this an empty code would reach the range condition, which has no prefix to narrow
    // by.
    if (unitCode.isEmpty())
        return people;
    const core::Params params = core::codeRangeParams(u"u", unitCode);
    const bool staff = unitCode.size() == 3;
    // A student's class is found by the first 10 characters of the student code; the LEFT JOIN
    // keeps students whose class has no row, with an empty class name.
    auto rows = staff ? db.query(QStringLiteral("SELECT mahs, HoTen, '' AS tenlop FROM udeHosoGV"
                                                " WHERE ")
                                     + core::codeRangeSql(db.dialect(), u"mahs", u"u")
                                     + QStringLiteral(" ORDER BY tenViet, mahs"),
                                 params)
                      : db.query(QStringLiteral("SELECT s.MaHS AS mahs, s.HoTen AS HoTen, l.tenlop AS tenlop"
                                                " FROM udeHosoSV s LEFT JOIN udeLop l ON l.malop = substr(s.MaHS, 1, 10)"
                                                " WHERE ")
                                     + core::codeRangeSql(db.dialect(), u"s.MaHS", u"u")
                                     + QStringLiteral(" ORDER BY s.tenViet, s.MaHS"),
                                 params);
    if (!rows.ok())
        return rows.error();
    const core::QueryResult &q = rows.value();
    for (int r = 0; r < q.size(); ++r)
        people.append({q.text(r, QStringLiteral("mahs")), q.text(r, QStringLiteral("HoTen")),
                       q.text(r, QStringLiteral("tenlop"))});
    return people;
}

} // namespace stock_cash
