#pragma once

#include <utility>
#include <vector>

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
// Both engines read forward only: SQLite keeps no copy of the rows read so far, and PostgreSQL's driver, though it
// then takes the rows from the server one at a time, read a receipt list's 144 000 rows of ten columns in 754-885 ms
// forward only against 1 381-1 855 ms whole (medians of five, measured both ways on the test server).
namespace benchbase {

// TAMIVO_BENCH_FORWARD_ONLY=1 (or 0) makes every engine read forward only (or whole), to measure the choice again.
inline bool readsForwardOnly(core::Engine engine)
{
    bool given = false;
    const int chosen = qEnvironmentVariableIntValue("TAMIVO_BENCH_FORWARD_ONLY", &given);
    Q_UNUSED(engine);
    return given ? chosen != 0 : true;
}

// A query on the program's connection that reads as fast as the engine can.
inline QSqlQuery plainQuery(core::Database &db)
{
    QSqlQuery q(QSqlDatabase::database(db.connectionName(), false));
    q.setForwardOnly(readsForwardOnly(db.engine()));
    return q;
}

// Binds the values by name to q, prepared before, and runs it; false when it fails. SQLite holds dates as ISO texts.
inline bool plainExec(QSqlQuery &q, const core::Params &params = {})
{
    const bool sqlite = q.driver() && q.driver()->dbmsType() == QSqlDriver::SQLite;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QVariant &v = it.value();
        q.bindValue(it.key(), sqlite && v.typeId() == QMetaType::QDate ? QVariant(v.toDate().toString(Qt::ISODate)) : v);
    }
    return q.exec();
}

// Prepares sql on q, binds the values by name and runs it; false when it fails.
inline bool plainRun(QSqlQuery &q, const QString &sql, const core::Params &params = {})
{
    return q.prepare(sql) && plainExec(q, params);
}

// One value of a statement's first row; an invalid QVariant when it fails or has no row.
inline QVariant plainScalar(core::Database &db, const QString &sql, const core::Params &params = {})
{
    QSqlQuery q = plainQuery(db);
    return plainRun(q, sql, params) && q.next() ? q.value(0) : QVariant();
}

// A baseline's settings on PostgreSQL where the program reads with its own (fees/serialread.h): no parallel workers
// and, when given, the sort and hash memory of the program's read, set for the connection while the object stands.
class ServerSettingsOnPostgres
{
public:
    explicit ServerSettingsOnPostgres(core::Database &db, const QString &workMem = {})
        : m_db(db)
    {
        if (m_db.engine() != core::Engine::Postgres)
            return;
        keep(QStringLiteral("max_parallel_workers_per_gather"), QStringLiteral("0"));
        if (!workMem.isEmpty())
            keep(QStringLiteral("work_mem"), workMem);
    }
    ~ServerSettingsOnPostgres()
    {
        for (const auto &[name, before] : m_before)
            set(name, before);
    }
    ServerSettingsOnPostgres(const ServerSettingsOnPostgres &) = delete;
    ServerSettingsOnPostgres &operator=(const ServerSettingsOnPostgres &) = delete;

private:
    void keep(const QString &name, const QString &value)
    {
        m_before.emplace_back(name, plainScalar(m_db, QStringLiteral("SELECT current_setting(:n)"), {{QStringLiteral(":n"), name}})
                                        .toString());
        set(name, value);
    }
    void set(const QString &name, const QString &value)
    {
        plainScalar(m_db, QStringLiteral("SELECT set_config(:n, :v, false)"),
                    {{QStringLiteral(":n"), name}, {QStringLiteral(":v"), value}});
    }

    core::Database &m_db;
    std::vector<std::pair<QString, QString>> m_before;
};

} // namespace benchbase
