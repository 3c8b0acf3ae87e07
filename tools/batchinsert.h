#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "core/result.h"

namespace core {
class Database;
}

namespace demo {

// Multi-row INSERT of one table with bound values, a few hundred rows a statement, on the database's own
// connection (inside its transaction).
class BatchInsert
{
public:
    BatchInsert(core::Database &db, QString table, QStringList columns);

    core::Status add(QVariantList row);
    core::Status flush();
    qint64 written() const { return m_written; }

private:
    core::Database &m_db;
    QString m_table;
    QStringList m_columns;
    QList<QVariantList> m_pending;
    int m_batch;
    QSqlQuery m_fullBatch;
    bool m_prepared = false;
    qint64 m_written = 0;
};

} // namespace demo
