/*
 * Turns a code prefix into a half-open range and builds the SQL condition and the parameters that
 * select it. For the prefix "12A" the range runs from "12A" up to, but not including, "12B".
 * codeRangeSql writes the parameter names and bindCodeRange fills them, so both must be given the
 * same name. congNoOfRange puts the condition into both branches of a union, which share one pair
 * of parameters.
 */
#include "core/coderange.h"

#include <QList>

#include "core/dialect.h"

namespace core {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

QString paramName(QStringView name, const char *end)
{
    // The name may come with its colon or without: "ma" and ":ma" both give ":ma_lo".
    const QStringView bare = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    return QLatin1Char(':') + bare.toString() + QLatin1String(end);
}

} // namespace

CodeRange codeRange(const QString &prefix)
{
    // The upper bound is the prefix with its last character raised by one: in UTF-8 byte order (both engines'
    // binary order) that sorts after every text that starts with the prefix and before every other greater one.
    QList<uint> points = prefix.toUcs4();
    // The last code point cannot be raised, so it is dropped and the character before it is raised
    // instead.
    while (!points.isEmpty() && points.last() >= kLastCodePoint)
        points.removeLast();
    QString hi;
    // Nothing is left to raise, as with an empty prefix: the highest code point itself becomes the
    // bound.
    if (points.isEmpty()) {
        const char32_t last = kLastCodePoint;
        hi = QString::fromUcs4(&last, 1);
    } else {
        uint next = points.last() + 1;
        // Surrogates are not characters and have no UTF-8 form, so U+D7FF is followed by U+E000.
        if (next >= 0xD800 && next <= 0xDFFF)
            next = 0xE000;
        points.last() = next;
        hi = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), points.size());
    }
    // A null text would be bound as NULL, and a comparison with NULL selects no row.
    return {prefix.isNull() ? QStringLiteral("") : prefix, hi};
}

QString codeRangeSql(const Dialect &dialect, QStringView column, QStringView name)
{
    const QString col = column.toString() + dialect.collateBinary();
    return col + QStringLiteral(" >= ") + paramName(name, "_lo") + QStringLiteral(" AND ") + col + QStringLiteral(" < ")
        + paramName(name, "_hi");
}

void bindCodeRange(Params &params, QStringView name, const QString &prefix)
{
    const CodeRange range = codeRange(prefix);
    params.insert(paramName(name, "_lo"), range.lo);
    params.insert(paramName(name, "_hi"), range.hi);
}

Params codeRangeParams(QStringView name, const QString &prefix)
{
    return withCodeRange({}, name, prefix);
}

Params withCodeRange(Params params, QStringView name, const QString &prefix)
{
    bindCodeRange(params, name, prefix);
    return params;
}

QString congNoOfRange(const Dialect &dialect, QStringView name)
{
    // The definition of migration 20, each branch restricted to the range.
    return dialect.expandDdl(
        QStringLiteral("(SELECT x.MaHS || CAST(x.Thang AS VARCHAR(10)) || CAST(x.Nam AS VARCHAR(10)) AS maThangnam, "
                       "x.Thang + x.Nam * 12 AS thangnam, x.MaHS AS MaHS, x.Thang AS Thang, x.Nam AS Nam, "
                       "SUM(x.PhaiNop) AS PhaiNop, SUM(x.Danop) AS Danop, SUM(x.PhaiNop) - SUM(x.Danop) AS conno "
                       "FROM (SELECT MaHS, Thang, Nam, CAST(COALESCE(SoTien, 0) AS %MONEY%) AS PhaiNop, "
                       "CAST(0 AS %MONEY%) AS Danop FROM udeHocPhiThang WHERE Loai <> 'GhiChu' AND ")
        + codeRangeSql(dialect, u"MaHS", name)
        + QStringLiteral(" UNION ALL SELECT mahs, dot, nam, CAST(0 AS %MONEY%), CAST(COALESCE(sotien, 0) AS %MONEY%) "
                         "FROM udeHocPhi WHERE ")
        + codeRangeSql(dialect, u"mahs", name)
        + QStringLiteral(") x GROUP BY x.MaHS, x.Thang, x.Nam) v_CongNo"));
}

} // namespace core
