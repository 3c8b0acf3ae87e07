/*
 * Answers the look-ups made while fees are entered: a student's details, the code behind a typed
 * text, the students under a node, hospitals by name and the cashiers to choose from. The
 * functions don't call each other and keep nothing between calls. A failed read comes back as its
 * error, while finding nothing is an ordinary answer: found false, an empty text or an empty list.
 * The typed texts of the two searches go into the SQL as bound values.
 */
#include "fees/thuhocphi.h"

#include <algorithm>

#include "core/coderange.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/strutil.h"
#include "core/textcheck.h"

namespace fees {

namespace {

// LIKE pattern that finds the text anywhere in a lower-cased column, its own "%", "_" and "!" taken literally
// (ESCAPE '!').
QString containsPattern(const QString &typed)
{
    // Typed "50%_A" becomes "%50!%!_a%". The "!" is escaped as well, since a typed one would
    // otherwise act on the character after it. The text is lowered here, so the query must lower
    // the column too or capitals would never match.
    QString escaped;
    for (const QChar c : typed.toLower()) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('!'))
            escaped += QLatin1Char('!');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

core::Result<StudentInfo> GetStudentInfo(core::Database &db, const QString &mahs)
{
    auto r = db.query(QStringLiteral("SELECT HoTen, masv, NgaySinh, NoiSinh, luu, lydoluu FROM udeHosoSV WHERE MaHS = :m"),
                      {{QStringLiteral(":m"), mahs}});
    if (!r.ok())
        return r.error();
    StudentInfo info;
    if (r.value().isEmpty())
        return info;
    const core::QueryResult &q = r.value();
    info.found = true;
    info.hoten = q.text(0, QStringLiteral("HoTen"));
    info.masv = q.text(0, QStringLiteral("masv"));
    info.ngaySinh = core::dateCellText(q.value(0, QStringLiteral("NgaySinh")));
    info.luu = q.value(0, QStringLiteral("luu")).toInt() != 0;
    info.lydoluu = q.text(0, QStringLiteral("lydoluu"));
    core::Lookups lookups(db);
    info.noiSinh = lookups.GetTenDiaPhuong(q.text(0, QStringLiteral("NoiSinh")));
    core::ClassDetails details;
    // The first 10 characters of a student code are the class code, the same cut that LoadSinhVien
    // joins on.
    info.lop = lookups.GetThongTinLopHoc(mahs.left(10), details);
    // The look-ups return plain texts and keep a failure to themselves, so it is fetched once
    // after both; without this a failed read would go unnoticed.
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return info;
}

core::Result<QString> findStudentCode(core::Database &db, const QString &typed, bool byNumber,
                                      const QString &scopeUnit)
{
    // Apostrophes go before the trimming, so that "' 123" ends as "123" and not with a blank in
    // front. A text of nothing but apostrophes and blanks gives "" without a query.
    QString text = typed;
    text.remove(QLatin1Char('\''));
    text = text.trimmed();
    if (text.isEmpty())
        return QString();
    const QString column = byNumber ? QStringLiteral("masv") : QStringLiteral("MaHS");
    core::Params params {{QStringLiteral(":t"), text}};
    QString scope;
    if (!scopeUnit.isEmpty()) {
        scope = QStringLiteral(" AND ") + core::codeRangeSql(db.dialect(), u"MaHS", u"scope");
        core::bindCodeRange(params, u"scope", scopeUnit);
    }
    // The code as typed, through the index; else without regard to case (a code typed in lower case).
    auto r = db.scalar(QStringLiteral("SELECT MaHS FROM udeHosoSV WHERE ") + column + QStringLiteral(" = :t") + scope,
                       params);
    // The second read runs only when the first succeeded, found nothing, and the text has letters:
    // for "12345" both cases are equal and the answer would be the same. MIN settles on one code,
    // the lowest, when several students match, and gives NULL when none does.
    if (r.ok() && r.value().isNull() && text.toUpper() != text.toLower())
        r = db.scalar(QStringLiteral("SELECT MIN(MaHS) FROM udeHosoSV WHERE lower(") + column
                          + QStringLiteral(") = lower(:t)") + scope,
                      params);
    if (!r.ok())
        return r.error();
    return r.value().isNull() ? QString() : r.value().toString();
}

core::Result<QList<StudentChoice>> LoadSinhVien(core::Database &db, const QString &node, const QString &condition,
                                                const core::Params &params)
{
    // The values bound for condition and those of the node's range share one set, so condition
    // must not use marks that the prefix "node" produces.
    core::Params all = params;
    core::bindCodeRange(all, u"node", node);
    // condition stands directly before the range test, which is why it has to bring its own
    // closing "and". The outer join keeps students whose class has no row, with an empty class
    // name; a NULL name fails the length test just as an empty one does. The code breaks ties
    // between equal sort names, so the order is steady.
    auto r = db.query(QStringLiteral("SELECT sv.MaHS, sv.HoTen, sv.masv, sv.NgaySinh, l.tenlop FROM udeHosoSV sv"
                                     " LEFT OUTER JOIN udeLop l ON l.malop = substr(sv.MaHS, 1, 10) WHERE ")
                          + condition
                          + QStringLiteral(" ") + core::codeRangeSql(db.dialect(), u"sv.MaHS", u"node")
                          + QStringLiteral(" AND length(sv.HoTen) > 0"
                                           " AND length(sv.MaHS) = 12 ORDER BY sv.tenViet, sv.MaHS"),
                      all);
    if (!r.ok())
        return r.error();
    QList<StudentChoice> list;
    const core::QueryResult &q = r.value();
    for (int i = 0; i < q.size(); ++i)
        list.append({q.text(i, QStringLiteral("MaHS")), core::ChuanHoaTen(q.text(i, QStringLiteral("HoTen"))),
                     q.text(i, QStringLiteral("masv")), core::dateCellText(q.value(i, QStringLiteral("NgaySinh"))),
                     q.text(i, QStringLiteral("tenlop"))});
    return list;
}

core::Result<QList<CatalogueItem>> searchHospitals(core::Database &db, const QString &typed)
{
    // The searched name is typed: checked like a typed field before it reaches the database.
    if (core::Status st = core::CheckInputText(typed, core::TextField {QStringLiteral("Bệnh viện"), 255}); !st.ok())
        return st.error();
    // lower() folds Vietnamese letters on both engines: SQLite's is replaced on the handle, PostgreSQL's
    // follows the collation named here.
    const QString collate = db.engine() == core::Engine::Postgres ? db.dialect().collateVi() : QString();
    // The length test leaves out a row whose code is just "BV", and a NULL in an counts as 0. The
    // ID settles the order of hospitals with equal names.
    auto r = db.query(QStringLiteral("SELECT ma, ten FROM udeTieuthuc WHERE substr(ma, 1, 2) = 'BV' AND length(ma) > 2"
                                     " AND (an = 0 OR an IS NULL) AND lower(ten")
                          + collate + QStringLiteral(") LIKE :pat ESCAPE '!' ORDER BY ten, ID"),
                      {{QStringLiteral(":pat"), containsPattern(typed)}});
    if (!r.ok())
        return r.error();
    QList<CatalogueItem> list;
    for (int i = 0; i < r.value().size(); ++i)
        list.append({r.value().text(i, QStringLiteral("ma")), r.value().text(i, QStringLiteral("ten"))});
    return list;
}

core::Result<QStringList> LoadNhanVien(core::Database &db, const QString &account)
{
    auto names = core::cashierNames(db);
    if (!names.ok())
        return names.error();
    QStringList list = names.value();
    // Compared without regard to case, so an account "ke01" is not added beside a listed "KE01".
    // An added account goes to the end, outside the order of the names.
    const bool hasOwn = std::any_of(list.cbegin(), list.cend(), [&](const QString &name) {
        return name.compare(account, Qt::CaseInsensitive) == 0;
    });
    if (!hasOwn && !account.isEmpty())
        list << account;
    return list;
}

} // namespace fees
