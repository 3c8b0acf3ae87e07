#include "core/recordfilter.h"

#include <QStringList>

#include "core/coderange.h"

namespace core {

namespace {

constexpr int kClassCodeLength = 10;

// Wrapping of a part: shorter than 5 characters gives "", otherwise the text less its first and last three
// characters in " ( " ... " ) and ".
QString wrap(const QString &text)
{
    if (text.size() < 5)
        return {};
    return QStringLiteral(" ( ") + text.mid(3, text.size() - 6) + QStringLiteral(" ) and ");
}

struct Pieces
{
    QString table;      // udeHosoSV / udeHososV / udeHosoGV as the texts spell them
    QString archived;   // the whole part for the current item "LT"
    QString reason;     // column of the archive reason
};

RecordCondition statusPart(const StatusChecks &status, const Pieces &pieces)
{
    RecordCondition out;
    QString text = QStringLiteral(" or ");
    int reasons = 0;
    for (const StatusChecks::Item &item : status.items) {
        if (!item.ticked)
            continue;
        if (item.key == QLatin1String("TC"))
            break;
        if (status.currentKey() == QLatin1String("LT")) {
            text = pieces.archived;
            break;
        }
        if (item.key == QLatin1String("HT")) {
            text += QStringLiteral(" (") + pieces.table + QStringLiteral(".luu = 0 or ") + pieces.table
                + QStringLiteral(".luu Is null) or ");
            continue;
        }
        const QString name = QStringLiteral(":dk_lydo") + QString::number(++reasons);
        text += QStringLiteral(" (") + pieces.table + QStringLiteral(".luu = 1 AND ") + pieces.table + QLatin1Char('.')
            + pieces.reason + QStringLiteral(" =") + name + QStringLiteral(" ) or ");
        out.params.insert(name, item.key.trimmed());
    }
    out.sql = wrap(text);
    if (out.sql.isEmpty())
        out.params.clear();
    return out;
}

} // namespace

QString StatusChecks::currentKey() const
{
    return current >= 0 && current < items.size() ? items.at(current).key : QString();
}

RecordCondition GetDieuKienHoSoSV(const Dialect &dialect, const StatusChecks &status, const QString &classList)
{
    RecordCondition out = statusPart(status, {QStringLiteral("udeHosoSV"),
                                              QStringLiteral("     (udeHososV.luu = 1)     "),
                                              QStringLiteral("lydoluu")});
    // The selections by code are ranges of the code index, never substr(), which no index serves.
    if (classList.size() > 9) {
        QString text = QStringLiteral(" or ");
        int n = 0;
        for (const QString &code : classList.split(QLatin1Char(','))) {
            const QString name = QStringLiteral("dk_lop") + QString::number(++n);
            if (code.size() == kClassCodeLength) {
                text += QStringLiteral(" (") + codeRangeSql(dialect, u"udeHosoSV.MaHS", name) + QStringLiteral(") or ");
                bindCodeRange(out.params, name, code);
            } else if (code.size() < kClassCodeLength) {
                // The first ten characters of a shorter code are the code itself.
                text += QStringLiteral(" (udeHosoSV.MaHS = :") + name + QStringLiteral(") or ");
                out.params.insert(QLatin1Char(':') + name, code);
            } else {
                text += QStringLiteral(" (1 = 0) or ");   // longer than any class code: no student's
            }
        }
        out.sql += wrap(text);
    }
    if (!status.scopeUnit.isEmpty()) {
        out.sql += QStringLiteral(" ( ") + codeRangeSql(dialect, u"udeHosoSV.MaHS", u"dk_scope")
            + QStringLiteral(" ) and ");
        bindCodeRange(out.params, u"dk_scope", status.scopeUnit);
    }
    return out;
}

RecordCondition GetDieuKienHoSoGV(const StatusChecks &status)
{
    return statusPart(status, {QStringLiteral("udeHosoGV"), QStringLiteral("     (udeHosoGV.luu = 1)     "),
                               QStringLiteral("lydo")});
}

} // namespace core
