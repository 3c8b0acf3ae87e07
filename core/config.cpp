/*
 * Reads and writes named texts in udeConfig, and holds helpers for single values of other tables
 * and for the server's time. For a per-user name, GetConfig tries the row with the staff code in
 * front and then the shared one, while SaveConfig writes one row and leaves the other alone.
 * Values are turned into text by configText before they are stored, so readers get text back
 * whatever type was saved. A failed query is returned as an error; a default stands for a missing
 * row.
 */
#include "core/config.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

#include "core/clock.h"
#include "core/database.h"
#include "core/inifile.h"
#include "core/rowguard.h"
#include "core/textcheck.h"

namespace core {

namespace {
constexpr int kVarNameSize = 255; // udeConfig.VarName
// Both sides are folded by lower(), the expression the upsert's conflict clause names too, so
// reading and saving agree on which row a name means.
const QString kSelect = QStringLiteral("SELECT VarValue, VarCapTion FROM udeConfig WHERE lower(VarName) = lower(:k)");
}

Config::Config(Database &db, QString staffCode)
    : m_db(db)
    , m_staffCode(std::move(staffCode))
{
}

QString Config::key(const QString &name, bool perUser) const
{
    return perUser ? m_staffCode + name : name;
}

namespace {

QString nonNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

// A null value gives a null text. Dates get a fixed day-first form whatever the machine's locale,
// and a time loses its milliseconds.
QString configText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3. From 1e15
        // on, the text takes an exponent.
        return QString::number(d, 'g', 15);
    }
    default:
        return value.toString();
    }
}

Result<QString> Config::GetConfig(const QString &name, const QString &defaultValue, bool perUser,
                                  QString *caption) const
{
    // Without a staff code the user's name and the shared name are the same, so a second read
    // would only repeat the first.
    const bool prefixed = perUser && !m_staffCode.isEmpty();
    auto r = m_db.query(kSelect, {{QStringLiteral(":k"), key(name, prefixed)}});
    if (!r.ok())
        return r.error();
    // Only a missing row leads to the shared one. A user's row with an empty value counts as found
    // and hides the shared value.
    if (r.value().isEmpty() && prefixed) {
        r = m_db.query(kSelect, {{QStringLiteral(":k"), name}});
        if (!r.ok())
            return r.error();
    }
    if (r.value().isEmpty())
        return defaultValue;
    if (caption)
        *caption = r.value().text(0, QStringLiteral("VarCapTion"));
    // A NULL in the row reads as an empty text, not as the default.
    return r.value().text(0, QStringLiteral("VarValue"));
}

// One statement inserts the row or updates the one whose name matches without regard to case; that
// row keeps its old spelling of the name. The caption is written with the value, so a call that
// gives none empties a caption stored before.
Status Config::SaveConfig(const QString &name, const QVariant &value, const QString &caption, bool perUser)
{
    // With no staff code, a per-user save goes to the shared row.
    const QString k = key(name, perUser && !m_staffCode.isEmpty());
    const QString text = configText(value);
    // Checked before the statement: the engines disagree on what a text may hold. Values and captions may
    // span lines (notices, layouts).
    if (Status st = CheckInputText(k, TextField {name, kVarNameSize, false}); !st.ok())
        return st;
    if (Status st = CheckInputText(text, TextField {name, 0, true}); !st.ok())
        return st;
    if (Status st = CheckInputText(caption, TextField {name, 0, true}); !st.ok())
        return st;
    // The upsert only rewrites a row whose value or caption really differs.
    auto r = m_db.exec(
        QStringLiteral("INSERT INTO udeConfig (VarName, VarValue, VarCapTion) VALUES (:k, :v, :c) "
                       "ON CONFLICT ((lower(VarName))) DO UPDATE SET VarValue = excluded.VarValue, "
                       "VarCapTion = excluded.VarCapTion "
                       "WHERE udeConfig.VarValue IS NULL OR udeConfig.VarCapTion IS NULL "
                       "OR udeConfig.VarValue <> excluded.VarValue OR udeConfig.VarCapTion <> excluded.VarCapTion"),
        // An empty text is stored as "", never bound as NULL: the comparison above could not see it change.
        {{QStringLiteral(":k"), k}, {QStringLiteral(":v"), nonNull(text)},
         {QStringLiteral(":c"), nonNull(caption)}});
    if (!r.ok())
        return r.error();
    return {};
}

Result<QString> Config::GetConfigShared(const QString &name, const QString &defaultValue) const
{
    return GetConfig(name, defaultValue, false, nullptr);
}

Result<QStringList> Config::GetConfigsShared(const QStringList &names) const
{
    QStringList values(names.size());
    constexpr qsizetype kChunk = 200;   // names a read: well inside either engine's count of parameters
    // 450 names make three reads, of 200, 200 and 50. The first failure ends the call, and the
    // values read so far are not returned.
    for (qsizetype from = 0; from < names.size(); from += kChunk) {
        const qsizetype count = std::min(kChunk, names.size() - from);
        QStringList rows;
        Params params;
        for (qsizetype i = 0; i < count; ++i) {
            const QString mark = QStringLiteral(":k") + QString::number(i);
            // The name's place in the whole list travels through the query as a number, so rows
            // may come back in any order. In the second read, i = 3 gives "(203, :k3)": places run
            // on while the marks start again at :k0. A name given twice has two places, and both
            // are filled.
            rows << QStringLiteral("(%1, %2)").arg(from + i).arg(mark);
            params.insert(mark, names.at(from + i));
        }
        // Each name (column2 of the list, after its place) meets its row through the index of lower-cased names, as
        // one GetConfig would.
        auto r = m_db.forEachRow(QStringLiteral("SELECT k.column1, c.VarValue FROM (VALUES ")
                                     + rows.join(QStringLiteral(", "))
                                     + QStringLiteral(") k JOIN udeConfig c ON lower(c.VarName) = lower(k.column2)"),
                                 params, [&](const RowReader &row) {
                                     const qsizetype at = row.value(0).toLongLong();
                                     if (at >= 0 && at < values.size())
                                         values[at] = row.text(1);
                                 });
        if (!r.ok())
            return r.error();
    }
    return values;
}

Status Config::SaveConfigShared(const QString &name, const QVariant &value, const QString &caption)
{
    return SaveConfig(name, value, caption, false);
}

Result<QString> Config::GetSetting(const IniFile &ini, const QString &section, const QString &key,
                                   const QString &defaultValue, bool perUser) const
{
    auto v = GetConfig(section + key, defaultValue, perUser);
    if (!v.ok())
        return v.error();
    // A stored value equal to the default looks the same here as a missing row, so the file is
    // read in both cases.
    if (v.value() == defaultValue)
        return ini.read(section, key, defaultValue);
    return v;
}

// The section and key are joined with nothing between them, just as GetSetting joins them; the two
// must stay alike or saved settings are not found again.
Status Config::SaveSetting(const QString &section, const QString &key, const QVariant &value, bool perUser)
{
    return SaveConfig(section + key, value, QString(), perUser);
}

Result<bool> Config::Exists(const QString &k) const
{
    auto r = m_db.query(kSelect, {{QStringLiteral(":k"), k}});
    if (!r.ok())
        return r.error();
    return !r.value().isEmpty();
}

// The count of deleted rows is not looked at: removing a key that has no row succeeds.
Status Config::Remove(const QString &k)
{
    auto r = m_db.exec(QStringLiteral("DELETE FROM udeConfig WHERE lower(VarName) = lower(:k)"),
                       {{QStringLiteral(":k"), k}});
    if (!r.ok())
        return r.error();
    return {};
}

Result<QString> DLookup(Database &db, const QString &field, const QString &table, const QString &where,
                        const Params &params, const QString &defaultValue)
{
    auto r = db.query(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ")
                          + where + db.dialect().limit(1),
                      params);
    if (!r.ok())
        return r.error();
    if (r.value().isEmpty())
        return defaultValue;
    const QVariant v = r.value().value(0, 0);
    // A NULL column in a row that was found gives a null text; the default is for no row at all.
    // Other values take configText's form, so a Boolean comes back as "True" or "False".
    return v.isNull() ? QString() : configText(v);
}

Result<int> DSetValue(Database &db, const QString &field, const QString &table, const QString &where,
                      const Params &params, const QVariant &value)
{
    // The new value goes into a copy, which leaves the caller's map as it was. The condition must
    // not use :dsetvalue for a value of its own, as it would be overwritten here.
    Params all = params;
    all.insert(QStringLiteral(":dsetvalue"), value);
    // A row of a table that counts its writes counts this one, so that a window that read it before notices.
    const QString counted = countedWrite(table, all);
    return db.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + field
                       + QStringLiteral(" = :dsetvalue") + counted + QStringLiteral(" WHERE ") + where,
                   all);
}

Result<QDateTime> GetServerDate(Database &db)
{
    // While the clock is set, no query is sent, so this answers even without a connection.
    if (clockIsSet())
        return now();
    auto r = db.scalar(QStringLiteral("SELECT ") + db.dialect().now());
    if (!r.ok())
        return r.error();
    return serverDateOf(r.value());
}

// Tries the driver's own conversion first, then a text such as "2024-03-05 14:07:09", and last the
// program's clock. A value that cannot be read therefore gives local time, not an error.
QDateTime serverDateOf(const QVariant &serverNow)
{
    if (clockIsSet())
        return now();
    QDateTime t = serverNow.toDateTime();
    if (!t.isValid())
        t = QDateTime::fromString(serverNow.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid())
        t = core::now();
    return t;
}

// Other types are judged by their trimmed text, so the number 1 and the text " true " both count,
// and so does -1. Null, an empty text and other numbers such as 2 are false.
bool IsTrue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString t = value.toString().trimmed();
    return t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || t == QStringLiteral("1")
        || t == QStringLiteral("-1");
}

} // namespace core
