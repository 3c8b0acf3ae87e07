#pragma once

#include <QString>

#include "core/database.h"

namespace testing_support {

// A PostgreSQL server of the test's own (scripts/pg-test-service.sh on a free port), which the test may stop and
// start again to see what a workstation does while the server is away. Made only where a test server is given
// (TAMIVO_PG_HOST), as the PostgreSQL tools are then installed; stopped and removed when the object goes.
class PrivatePostgres
{
public:
    PrivatePostgres();
    ~PrivatePostgres();
    PrivatePostgres(const PrivatePostgres &) = delete;
    PrivatePostgres &operator=(const PrivatePostgres &) = delete;

    bool ok() const { return m_ok; }
    QString failure() const { return m_failure; }
    core::ConnectionSettings settings() const;

    // Stops the server, keeping its data; starts it again.
    bool halt();
    bool resume();

private:
    bool run(const QString &command, QString *output = nullptr);

    QString m_dir;
    int m_port = 0;
    bool m_ok = false;
    QString m_failure;
};

} // namespace testing_support
