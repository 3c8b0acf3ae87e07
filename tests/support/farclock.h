#pragma once

#include <cstdlib>

#include <QByteArray>
#include <QDateTime>
#include <QtGlobal>

#include "core/clock.h"
#include "core/database.h"

namespace testing_support {

// While alive, this desk's clock is the machine's own (not the tests' standing one) and runs in a time zone hours
// away from the server's local time, so that a time the program takes from its clock is far from the server's.
// For PostgreSQL only: the file has no clock of its own.
class FarDeskClock
{
public:
    explicit FarDeskClock(core::Database &server)
        : m_server(server)
        , m_machine(QDateTime())
        , m_zone(qgetenv("TZ"))
    {
        const QDateTime there = serverNow();
        for (const char *zone : {"Pacific/Kiritimati", "Pacific/Pago_Pago"}) {
            qputenv("TZ", zone);
            if (there.isValid() && std::abs(core::now().secsTo(there)) > 3 * 3600) {
                m_ok = true;
                break;
            }
        }
    }
    ~FarDeskClock() { m_zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", m_zone); }
    FarDeskClock(const FarDeskClock &) = delete;
    FarDeskClock &operator=(const FarDeskClock &) = delete;

    // The desk's clock is more than three hours from the server's.
    bool ok() const { return m_ok; }
    QDateTime serverNow() { return m_server.scalar(QStringLiteral("SELECT LOCALTIMESTAMP(0)")).value().toDateTime(); }
    // A stamp written after `before` (the server's time read before the write) and by now, by the server's clock.
    bool fromServer(const QDateTime &when, const QDateTime &before)
    {
        return when.isValid() && before.secsTo(when) >= -2 && when.secsTo(serverNow()) >= -2;
    }

private:
    core::Database &m_server;
    const core::ClockOverride m_machine;
    const QByteArray m_zone;
    bool m_ok = false;
};

} // namespace testing_support
