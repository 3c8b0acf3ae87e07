/*
 * Keeps an ordered list of distinct codes and turns such lists into comma-separated text, grid
 * rows or a saved list. GetMaHSList gathers codes from one of three sources chosen by its mode,
 * and readBasketRows joins database rows with class names from the lookups. The functions after
 * CodeBasket take plain lists, so they share no state with a basket and keep the order of the
 * codes they are given.
 */
#include "shell/basket.h"

#include <QDate>
#include <QHash>

#include "core/coderange.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/strutil.h"
#include "core/vntext.h"

namespace shell {

namespace {

// A basket grows to a few thousand codes at most; both engines take this many bound values in one statement.
constexpr int kCodesPerQuery = 30000;

QString joined(const QStringList &codes)
{
    return codes.join(QLatin1Char(','));
}

QString dateText(const QVariant &value)
{
    // Null gives an empty text, and a value that does not convert to a date is shown as its own
    // text, so odd stored data stays visible.
    if (value.isNull())
        return {};
    const QDate date = value.toDate();
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : value.toString();
}

} // namespace

bool CodeBasket::add(const QString &code)
{
    if (m_codes.contains(code))
        return false;
    m_codes.append(code);
    return true;
}

bool CodeBasket::remove(const QString &code)
{
    // Removing the first match is enough, since add lets a code in only once.
    return m_codes.removeOne(code);
}

core::Result<QString> GetMaHSList(core::Database &db, int mode, const QString &codes, const QStringList &basket,
                                  const StudentCondition &condition, const QString &unitCode)
{
    if (mode == 2)
        return codes;
    QStringList found;
    if (mode == 4) {
        for (const QString &code : basket) {
            // Codes of another length are left out without an error, so the result can hold fewer
            // codes than the basket.
            if (code.size() == 12)
                found << code;
        }
        return joined(found);
    }
    // Without a unit the answer is empty and no query runs.
    if (unitCode.isEmpty())
        return QString();
    // A copy, because the range bounds of the unit are bound into it and the caller's condition
    // must stay as it was. The condition must not use the "unit" name itself.
    core::Params params = condition.params;
    core::bindCodeRange(params, u"unit", unitCode);
    // The condition's text stands directly before the code range, with no joining word added here;
    // this is why it has to be empty or end in "and ".
    auto rows = db.query(QStringLiteral("SELECT mahs FROM udeHosoSV WHERE ") + condition.sql
                             + QStringLiteral(" ") + core::codeRangeSql(db.dialect(), u"mahs", u"unit")
                             + QStringLiteral(" ORDER BY stt, mahs"),
                         params);
    if (!rows.ok())
        return rows.error();
    for (int r = 0; r < rows.value().size(); ++r)
        found << rows.value().text(r, QStringLiteral("mahs"));
    return joined(found);
}

core::Result<BasketRows> readBasketRows(core::Database &db, core::Lookups &lookups, const QStringList &codes)
{
    QHash<QString, int> found;   // code -> index into the rows read
    QList<BasketRow> read;
    // 70000 codes make three queries, starting at 0, 30000 and 60000, the last with 10000 codes.
    // Marks restart at ":c0" in each part, which works because the parameters are built anew. An
    // empty list runs no query.
    for (qsizetype start = 0; start < codes.size(); start += kCodesPerQuery) {
        const QStringList part = codes.mid(start, kCodesPerQuery);
        QStringList marks;
        core::Params params;
        for (int i = 0; i < part.size(); ++i) {
            const QString mark = QStringLiteral(":c") + QString::number(i);
            marks << mark;
            params.insert(mark, part.at(i));
        }
        auto rows = db.query(QStringLiteral("SELECT mahs, HoTen, ngaySinh, masv, sohs, luu FROM udeHosoSV "
                                            "WHERE mahs IN (")
                                 + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                             params);
        if (!rows.ok())
            return rows.error();
        const core::QueryResult &q = rows.value();
        for (int r = 0; r < q.size(); ++r) {
            BasketRow row;
            row.code = q.text(r, QStringLiteral("mahs"));
            row.name = q.text(r, QStringLiteral("HoTen"));
            row.birthDate = dateText(q.value(r, QStringLiteral("ngaySinh")));
            if (row.code.startsWith(QLatin1Char('2'))) {
                const QVariant sohs = q.value(r, QStringLiteral("sohs"));
                // 37 becomes "00037", and a number longer than five digits keeps all of them. Null
                // stays empty, so that a missing number does not read as "00000".
                row.number = sohs.isNull() ? QString() : QStringLiteral("%1").arg(sohs.toLongLong(), 5, 10, QLatin1Char('0'));
            } else {
                row.number = q.text(r, QStringLiteral("masv"));
            }
            row.archived = q.value(r, QStringLiteral("luu")).toInt() != 0;
            // The index is taken before the append, when the size is still the position this row
            // will get.
            found.insert(row.code, int(read.size()));
            read.append(row);
        }
    }

    BasketRows out;
    QHash<QString, QString> classNames;
    // The queries set no order, so walking the given codes restores it and shows which ones had no
    // row.
    for (const QString &code : codes) {
        const auto at = found.constFind(code);
        if (at == found.constEnd()) {
            out.missing << code;
            continue;
        }
        BasketRow row = read.at(*at);
        const QString cls = code.left(10);
        auto name = classNames.constFind(cls);
        // Students sharing the first 10 characters share one lookup; its result is kept for the
        // rest of this call.
        if (name == classNames.constEnd()) {
            core::ClassDetails details;
            name = classNames.insert(cls, lookups.GetThongTinLop(cls, details));
        }
        row.className = *name;
        out.rows.append(row);
    }
    // GetThongTinLop returns only a name, so its failures are collected here, after the loop. One
    // failure gives up the whole result, not just a class name.
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return out;
}

core::Status saveBasketList(core::Database &db, const QString &name, const QStringList &codes)
{
    QString text;
    // Each code gets its comma, the last one too: A and B give "A,B,". The text is therefore empty
    // exactly when the list is.
    for (const QString &code : codes)
        text += code + QLatin1Char(',');
    if (text.isEmpty())
        return core::Error {-1, QStringLiteral("Không có nội dung báo cáo")};
    auto id = db.insert(QStringLiteral("udeBaocao"),
                        {{QStringLiteral("Tieude"), name}, {QStringLiteral("NoiDung"), text}, {QStringLiteral("loai"), 1}});
    if (!id.ok())
        return id.error();
    return {};
}

QString basketNameKey(const QString &name)
{
    return core::GetSortKeyVN(core::ChuanHoaHoTen(core::TrimSpaces(name)));
}

} // namespace shell
