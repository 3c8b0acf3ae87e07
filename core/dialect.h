#pragma once

#include <QString>

namespace core {

enum class Engine
{
    Sqlite,
    Postgres
};

// What differs between the two engines. Everything else is written in the common subset.
class Dialect
{
public:
    explicit Dialect(Engine engine) : m_engine(engine) { }

    Engine engine() const { return m_engine; }
    QString driverName() const;

    // Replaces the schema tokens %ID% (identity primary key), %TEXT%, %INT%, %BIGINT%, %MONEY%,
    // %DATE%, %DATETIME%, %BOOL%, %BLOB% and %VI% (the Vietnamese collation clause) in a DDL text.
    QString expandDdl(const QString &ddl) const;

    QString identityColumn() const;
    QString now() const;                        // the server's current date and time
    QString limit(int rows) const;              // appended after ORDER BY
    QString collateVi() const { return QStringLiteral(" COLLATE vi"); }
    // Plain code order whatever the database's default collation: for keys built to be compared as they
    // stand (GetSortKeyVN's tenViet).
    QString collateBinary() const;
    // A column a plan must not search by when a node's range of codes selects the rows. SQLite keeps no
    // statistics of the school, so an index that leads with a year or a month looks cheaper to it than the range
    // and reads the whole school's period: "+column" keeps the column off every index. PostgreSQL plans by its
    // statistics, which the plus would hide from it (it then misjudges the rows): the column as it stands.
    QString offIndex(const QString &column) const;

private:
    Engine m_engine;
};

} // namespace core
