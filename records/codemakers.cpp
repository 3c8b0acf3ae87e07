/*
 * Builds new codes by joining a prefix to a suffix. The two searching functions walk their
 * candidates in a fixed order and return the first one not taken. GetMaHSMoi reads the taken codes
 * from the database and gets its order from studentCodeSuffixes, while GetMaMoi looks only at the
 * list it is handed. Nothing is stored here, so a code is not reserved until the caller writes it.
 */
#include "records/codemakers.h"

#include <QSet>

#include "core/coderange.h"
#include "core/database.h"

namespace records {

QString MaLopMoi(const QString &majorCode, const QString &yearText, const QString &letter)
{
    const QString year = yearText.trimmed();
    const QString mark = letter.trimmed();
    if (year.isEmpty() || mark.isEmpty())
        return {};
    return majorCode + year.right(2) + mark + QStringLiteral("11");
}

QStringList studentCodeSuffixes(int students)
{
    QStringList out;
    if (students < 100) {
        for (int n = 1; n <= 99; ++n)
            out << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    }
    if (students < 260) {
        for (char d = '0'; d <= '9'; ++d)
            for (char l = 'A'; l <= 'Z'; ++l)
                out << QString(QLatin1Char(d)) + QLatin1Char(l);
    }
    for (char l = 'A'; l <= 'Z'; ++l)
        for (char d = '0'; d <= '9'; ++d)
            out << QString(QLatin1Char(l)) + QLatin1Char(d);
    for (char a = 'A'; a <= 'Z'; ++a)
        for (char b = 'A'; b <= 'Z'; ++b)
            out << QString(QLatin1Char(a)) + QLatin1Char(b);
    return out;
}

core::Result<QString> GetMaHSMoi(core::Database &db, const QString &classCode)
{
    auto rows = db.query(QStringLiteral("SELECT MaHS FROM udeHosoSV WHERE ")
                             + core::codeRangeSql(db.dialect(), u"MaHS", u"lop"),
                         core::codeRangeParams(u"lop", classCode));
    if (!rows.ok())
        return rows.error();
    // Both sides are compared in upper case, so a stored suffix "0a" also blocks "0A".
    QSet<QString> taken;
    for (int i = 0; i < rows.value().size(); ++i)
        taken.insert(rows.value().text(i, QStringLiteral("MaHS")).toUpper());
    // The row count picks the first block: 99 students holding 01 to 99 still walk the numbers,
    // find all taken and get "0A".
    for (const QString &suffix : studentCodeSuffixes(rows.value().size())) {
        const QString candidate = classCode + suffix;
        if (!taken.contains(candidate.toUpper()))
            return candidate;
    }
    return QString();
}

QString GetMaMoi(const QStringList &codes, QString &prefix)
{
    prefix = prefix.trimmed();
    // Matching is case-sensitive here; "KH0001" and "KH0003" give "KH0002".
    const QSet<QString> shown(codes.cbegin(), codes.cend());
    for (int n = 1; n <= 9999; ++n) {
        const QString candidate = prefix + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        if (!shown.contains(candidate))
            return candidate;
    }
    return {};
}

} // namespace records
