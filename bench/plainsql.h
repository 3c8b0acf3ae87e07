#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "core/database.h"

// The reads of a baseline: plain Qt SQL on the program's connection, with nothing of the program's own (no kept
// statements, no rows copied into a result, no reconnecting): prepared, its values bound, executed, and read in
// place with next() and value().
//
// SQLite reads forward only (no copy of the rows read so far). PostgreSQL's driver reads a forward-only query a row
// at a time from the server (single-row mode) and any other whole, in one answer: on the receipt statistics of a
// year (144 000 rows) the whole answer took 0.55 of the forward-only time, so PostgreSQL reads whole.
namespace benchbase {

// TAMIVO_BENCH_FORWARD_ONLY=1 (or 0) makes every engine read forward only (or whole), to measure the choice again.
inline bool readsForwardOnly(core::Engine engine)
{
    bool given = false;
    const int chosen = qEnvironmentVariableIntValue("TAMIVO_BENCH_FORWARD_ONLY", &given);
    return given ? chosen != 0 : engine == core::Engine::Sqlite;
}

// A query on the program's connection that reads as fast as the engine can.
inline QSqlQuery plainQuery(core::Database &db)
{
    QSqlQuery q(QSqlDatabase::database(db.connectionName(), false));
    q.setForwardOnly(readsForwardOnly(db.engine()));
    return q;
}

// Prepares sql on q, binds the values by name and runs it; false when it fails. SQLite holds dates as ISO texts.
inline bool plainRun(QSqlQuery &q, const QString &sql, const core::Params &params = {})
{
    if (!q.prepare(sql))
        return false;
    const bool sqlite = q.driver() && q.driver()->dbmsType() == QSqlDriver::SQLite;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QVariant &v = it.value();
        q.bindValue(it.key(), sqlite && v.typeId() == QMetaType::QDate ? QVariant(v.toDate().toString(Qt::ISODate)) : v);
    }
    return q.exec();
}

// One value of a statement's first row; an invalid QVariant when it fails or has no row.
inline QVariant plainScalar(core::Database &db, const QString &sql, const core::Params &params = {})
{
    QSqlQuery q = plainQuery(db);
    return plainRun(q, sql, params) && q.next() ? q.value(0) : QVariant();
}

} // namespace benchbase
