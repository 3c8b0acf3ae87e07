/*
 * Writes single rows that several windows may be editing at once, either guarded or
 * unconditionally. writeCellRow compares the row with the stamp the window read and reports a
 * clash as an empty result, not as an error; refusalOf then words the refusal from the row's
 * present stamp. putRow overwrites without comparing but still counts the write, and lockRows
 * makes saves of the same set wait for one another.
 */
#include "fees/sharedrows.h"

#include <QStringList>

#include "core/clock.h"
#include "core/database.h"

namespace fees {

core::Result<std::optional<qint64>> writeCellRow(core::Database &db, const QString &table, const core::RowKey &key,
                                                 const std::optional<QVariantMap> &values, const core::RowStamp &read,
                                                 const QString &by)
{
    using Outcome = std::optional<qint64>;
    if (!values) {
        if (read.exists()) {
            auto gone = core::deleteIfUnchanged(db, table, key, read);
            if (!gone.ok())
                return gone.error();
            return gone.value() ? Outcome(-1) : Outcome();
        }
        // Nothing was there and nothing is wanted: only a row added meanwhile is a change.
        auto now = core::currentStamp(db, table, key);
        if (!now.ok())
            return now.error();
        return now.value().exists() ? Outcome() : Outcome(-1);
    }
    if (read.exists()) {
        auto updated = core::updateIfUnchanged(db, table, key, *values, read, by);
        if (!updated.ok())
            return updated.error();
        // The version is worked out, not read again: a row read at version 7 is reported as 8, the
        // stamp to compare with at the next save.
        return updated.value() ? Outcome(read.version + 1) : Outcome();
    }
    // Filled in by insertIfAbsent when it adds the row. If a row with this key is there already,
    // nothing is added and the empty result tells of the clash.
    qint64 version = -1;
    auto added = core::insertIfAbsent(db, table, key, *values, by, {}, &version);
    if (!added.ok())
        return added.error();
    return added.value() ? Outcome(version) : Outcome();
}

core::Error refusalOf(core::Database &db, const ChangedRow &row)
{
    auto now = core::currentStamp(db, row.table, row.key);
    if (!now.ok())
        return now.error();
    return core::changedSince(db, row.what, now.value());
}

core::Status putRow(core::Database &db, const QString &table, const core::RowKey &key, const QVariantMap &values,
                    const QString &by)
{
    // One set of bound values serves both statements: values are marked :v0, :v1 and so on, key
    // parts :k0, :k1. With value a = 5 and key b = 9 the update sets a = :v0 where b = :k0. The
    // key needs at least one part, or WHERE stays empty, and a key column must not stand in values
    // too, or the INSERT would name it twice.
    core::Params params;
    QStringList sets;
    QStringList where;
    QStringList names;
    QStringList marks;
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
        const QString mark = QStringLiteral(":v") + QString::number(i);
        sets << it.key() + QStringLiteral(" = ") + mark;
        names << it.key();
        marks << mark;
        params.insert(mark, it.value());
    }
    for (qsizetype k = 0; k < key.size(); ++k) {
        const QString mark = QStringLiteral(":k") + QString::number(k);
        where << key.at(k).first + QStringLiteral(" = ") + mark;
        names << key.at(k).first;
        marks << mark;
        params.insert(mark, key.at(k).second);
    }
    const core::StampColumns stamp;
    params.insert(QStringLiteral(":by"), by);
    params.insert(QStringLiteral(":at"), core::now());
    // The version is raised from what the row holds at the time of the write, so two writes in a
    // row count as two.
    sets << stamp.version + QStringLiteral(" = ") + stamp.version + QStringLiteral(" + 1")
         << stamp.who + QStringLiteral(" = :by") << stamp.when + QStringLiteral(" = :at");
    auto updated = db.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                               + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                           params);
    if (!updated.ok())
        return updated.error();
    if (updated.value() > 0)
        return {};
    names << stamp.version << stamp.who << stamp.when;
    marks << QStringLiteral(":ver") << QStringLiteral(":by") << QStringLiteral(":at");
    params.insert(QStringLiteral(":ver"), core::addedVersion());
    auto added = db.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QLatin1Char(','))
                             + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                         params);
    if (!added.ok())
        return added.error();
    return {};
}

core::Status lockRows(core::Database &db, const QString &name)
{
    // SQLite: the transaction began as the one writer already.
    if (db.engine() != core::Engine::Postgres)
        return {};
    // A wait for another workstation's posting is told and bounded as a lock wait.
    return db.lock({{52112, name}});
}

} // namespace fees
