/*
 * Turns a debt sheet request into the sheet's head and its ordered students, and holds the small
 * rules for filtering rows and reading month column keys. The loader doesn't test the node itself,
 * so callers ask debtNodeChosen first. No state is kept between calls: node, rights and status
 * condition all travel in the request.
 */
#include "fees/debtsheet.h"

#include "core/coderange.h"
#include "core/database.h"

namespace fees {

namespace {

// The leading whole number of a text, as the system's Val reads it (blanks skipped); 0 when there is none.
int leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    // Nine digits at most, so the number always fits an int.
    while (i < t.size() && i < 9 && t.at(i).isDigit())
        ++i;
    return t.left(i).toInt();
}

} // namespace

bool debtNodeChosen(const QString &node)
{
    return node.size() > 4;
}

DebtSheetHead debtSheetHead(const DebtSheetRequest &request)
{
    DebtSheetHead head;
    head.caption = request.nodeName;
    head.isClass = request.node.size() == 10;
    head.editable = request.editable && head.isClass;
    head.copyable = request.copyable;
    return head;
}

QString shownCode(const NodeStudent &student, bool isClass)
{
    return isClass ? student.masv : student.tenlop;
}

core::Result<QList<NodeStudent>> loadDebtStudents(core::Database &db, const DebtSheetRequest &request, bool withEnded)
{
    // A copy, since the node's bounds join the condition's values below. The inner join finds the
    // class by the first ten characters of MaHS, so a student whose class has no udeLop row is not
    // listed.
    core::Params params = request.conditionParams;
    // udeHosoSV keeps its own name: the status condition qualifies its columns with it.
    QString sql = QStringLiteral("SELECT udeHosoSV.MaHS, udeHosoSV.masv, udeHosoSV.HoTen, l.tenlop, udeHosoSV.NgaySinh,"
                                 " udeHosoSV.Noitru, udeHosoSV.ThueXe"
                                 " FROM udeHosoSV INNER JOIN udeLop l ON l.malop = substr(udeHosoSV.MaHS, 1, 10)"
                                 " WHERE ")
        + request.condition + core::codeRangeSql(db.dialect(), u"udeHosoSV.MaHS", u"node");
    if (!withEnded)
        sql += QStringLiteral(" AND (l.ketthuc IS NULL OR l.ketthuc = 0)");
    // MaHS settles the order of students with the same stt in a class.
    sql += QStringLiteral(" ORDER BY substr(udeHosoSV.MaHS, 1, 10), udeHosoSV.stt, udeHosoSV.MaHS");
    core::bindCodeRange(params, u"node", request.node);
    QList<NodeStudent> students;
    auto read = db.forEachRow(sql, params, [&students](const core::RowReader &r) {
        NodeStudent s;
        s.mahs = r.text(0);
        s.masv = r.text(1);
        s.hoten = r.text(2);
        s.tenlop = r.text(3);
        s.ngaysinh = r.value(4).toDate();
        s.noitru = r.value(5).toInt() != 0;
        s.thuexe = r.value(6).toInt() != 0;
        students.append(std::move(s));
    });
    if (!read.ok())
        return read.error();
    return students;
}

// The comparison is exact, without rounding; an unknown operator leaves visible untouched.
bool Dieukien(double c, const QString &op, double v, bool &visible)
{
    if (op == QLatin1String("="))
        visible = c == v;
    else if (op == QLatin1String(">"))
        visible = c > v;
    else if (op == QLatin1String(">="))
        visible = c >= v;
    else if (op == QLatin1String("<"))
        visible = c < v;
    else if (op == QLatin1String("<="))
        visible = c <= v;
    else if (op == QLatin1String("<>"))
        visible = c != v;
    else
        return false;
    return true;
}

// "DT102023" splits into "2023" and "DT10", which without its letters gives month 10; "T132023"
// gives month 0, yet year is still set to 2023.
int monthOfColumnKey(const QString &key, int &year)
{
    year = 0;
    if (key.size() <= 4)
        return 0;
    year = leadingNumber(key.right(4));
    QString rest = key.left(key.size() - 4);
    rest.remove(QLatin1Char('T'));
    rest.remove(QLatin1Char('D'));
    const int month = leadingNumber(rest);
    return month >= 1 && month <= 12 ? month : 0;
}

} // namespace fees
