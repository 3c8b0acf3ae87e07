#include "stock_cash/people.h"

namespace stock_cash {

core::Result<QList<PartnerPerson>> loadPartnerPeople(core::Database &db, const QString &unitCode)
{
    QList<PartnerPerson> people;
    if (unitCode.isEmpty())
        return people;
    const core::Params params {{QStringLiteral(":n"), unitCode.size()}, {QStringLiteral(":u"), unitCode}};
    const bool staff = unitCode.size() == 3;
    auto rows = staff ? db.query(QStringLiteral("SELECT mahs, HoTen, '' AS tenlop FROM udeHosoGV"
                                                " WHERE substr(mahs, 1, :n) = :u ORDER BY tenViet, mahs"),
                                 params)
                      : db.query(QStringLiteral("SELECT s.MaHS AS mahs, s.HoTen AS HoTen, l.tenlop AS tenlop"
                                                " FROM udeHosoSV s LEFT JOIN udeLop l ON l.malop = substr(s.MaHS, 1, 10)"
                                                " WHERE substr(s.MaHS, 1, :n) = :u ORDER BY s.tenViet, s.MaHS"),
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
