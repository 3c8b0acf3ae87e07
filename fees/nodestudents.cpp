#include "fees/nodestudents.h"

#include <algorithm>
#include <vector>

#include "core/coderange.h"
#include "core/database.h"

namespace fees {

namespace {

// Texts compared by their code points (the order of their UTF-8 bytes): UTF-16 units order a character beyond
// U+FFFF before U+E000..U+FFFF, code points after.
int codePointCompare(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y)
            continue;
        // A surrogate (D800-DFFF) stands for a code point above every unit from E000 on.
        const auto rank = [](char16_t u) -> char32_t {
            if (u >= 0xD800 && u <= 0xDFFF)
                return char32_t(u) + 0x2000;
            return u >= 0xE000 ? char32_t(u) - 0x800 : char32_t(u);
        };
        return rank(x) < rank(y) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

core::Result<QList<NodeStudent>> loadNodeStudents(core::Database &db, const QString &nodeCode,
                                                  const QString &studentCode, const QString &condition,
                                                  const core::Params &conditionParams)
{
    core::Params params = conditionParams;
    // The node code is a prefix of MaHS, read as a range of codes.
    // udeHosoSV keeps its own name: the status condition qualifies its columns with it.
    QString sql = QStringLiteral("SELECT udeHosoSV.MaHS, udeHosoSV.masv, udeHosoSV.HoTen, l.tenlop, udeHosoSV.NgaySinh,"
                                 " udeHosoSV.Noitru, udeHosoSV.ThueXe, udeHosoSV.stt, l.malop"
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
    // The rows come in the server's order and are put in the list's order here: PostgreSQL took longer sorting a
    // node's students by the class part of their codes than sending them.
    struct Read
    {
        NodeStudent student;
        QString cls;   // the class's code: the student code's first ten characters
        qint64 stt = 0;
        bool noStt = true;
    };
    std::vector<Read> read;
    auto handed = db.forEachRow(
        sql, params,
        [&read](const core::RowReader &r) {
            Read one;
            one.student.mahs = r.text(0);
            one.student.masv = r.text(1);
            one.student.hoten = r.text(2);
            one.student.tenlop = r.text(3);
            one.student.ngaysinh = r.value(4).toDate();
            one.student.noitru = r.value(5).toInt() != 0;
            one.student.thuexe = r.value(6).toInt() != 0;
            one.noStt = r.isNull(7);
            one.stt = one.noStt ? 0 : r.value(7).toLongLong();
            one.cls = r.text(8);
            read.push_back(std::move(one));
        },
        core::Database::Fetch::RowByRow);
    if (!handed.ok())
        return handed.error();
    // By class (the code's first ten characters), place and code, the codes compared by their characters as the
    // engines' binary collations do (code points), a missing place where the engine's ORDER BY puts it: last on
    // PostgreSQL, first on SQLite.
    const bool nullsLast = db.engine() == core::Engine::Postgres;
    std::sort(read.begin(), read.end(), [nullsLast](const Read &a, const Read &b) {
        const int byClass = codePointCompare(a.cls, b.cls);
        if (byClass != 0)
            return byClass < 0;
        if (a.noStt != b.noStt)
            return nullsLast ? b.noStt : a.noStt;
        if (a.stt != b.stt)
            return a.stt < b.stt;
        return codePointCompare(a.student.mahs, b.student.mahs) < 0;
    });
    QList<NodeStudent> students;
    students.reserve(qsizetype(read.size()));
    for (Read &one : read)
        students.append(std::move(one.student));
    return students;
}

} // namespace fees
