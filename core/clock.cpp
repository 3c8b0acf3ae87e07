/*
 * Answers the current time from the machine's clock or from a moment kept in one static object. An
 * atomic flag lets readers skip the mutex while no moment is set. ClockOverride keeps the clock it
 * found, sets its own and puts the first back in its destructor, so nested ones must end in
 * reverse order.
 */
#include "core/clock.h"

#include <atomic>
#include <mutex>

#include <QElapsedTimer>

namespace core {
namespace {

struct SetClock
{
    std::mutex lock;
    QDateTime moment;   // invalid for the machine's clock
    ClockMode mode = ClockMode::Runs;
    QElapsedTimer since;
};

SetClock &setClockState()
{
    static SetClock state;
    return state;
}

std::atomic<bool> g_set {false};

} // namespace

QDateTime now()
{
    if (!g_set.load(std::memory_order_acquire))
        return QDateTime::currentDateTime();
    SetClock &s = setClockState();
    std::lock_guard guard(s.lock);
    // Another thread may have given the machine's clock back between the flag's check and the
    // lock.
    if (!s.moment.isValid())
        return QDateTime::currentDateTime();
    return s.mode == ClockMode::Stands ? s.moment : s.moment.addMSecs(s.since.elapsed());
}

QDate today()
{
    return now().date();
}

void setClock(const QDateTime &moment, ClockMode mode)
{
    SetClock &s = setClockState();
    std::lock_guard guard(s.lock);
    s.moment = moment;
    s.mode = mode;
    s.since.start();
    g_set.store(moment.isValid(), std::memory_order_release);
}

bool clockIsSet()
{
    return g_set.load(std::memory_order_acquire);
}

ClockOverride::ClockOverride(const QDateTime &moment, ClockMode mode)
{
    if (clockIsSet()) {
        SetClock &s = setClockState();
        std::lock_guard guard(s.lock);
        m_beforeMode = s.mode;
        // A running clock is kept at its present reading and runs on from there once restored.
        m_before = s.mode == ClockMode::Stands ? s.moment : s.moment.addMSecs(s.since.elapsed());
    }
    setClock(moment, mode);
}

ClockOverride::ClockOverride(const QDate &day, ClockMode mode)
    : ClockOverride(QDateTime(day, QTime(9, 30)), mode)
{
}

ClockOverride::~ClockOverride()
{
    setClock(m_before, m_beforeMode);
}

} // namespace core
