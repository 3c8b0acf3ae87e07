#include "core/statementwatch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <sys/socket.h>

#include <libpq-fe.h>

namespace core {

namespace {
using Clock = std::chrono::steady_clock;
}

// Guarded by the watchdog's mutex.
struct StatementWatch::Entry
{
    bool armed = false;
    Clock::time_point cancelAt;
    Clock::time_point cutAt;
    int socket = -1;
    bool cancelled = false;
    bool cut = false;
    Clock::duration grace {};
    PGcancel *cancel = nullptr;        // made for the connection below; handed to the cancel's thread when used
    const pg_conn *cancelFor = nullptr;
};

namespace {

// The one thread that watches every armed connection. Made on first use and never destroyed: a call may still be
// watched while the program's statics go.
class Watchdog
{
public:
    static Watchdog &instance()
    {
        static Watchdog *watchdog = new Watchdog;
        return *watchdog;
    }

    std::mutex mutex;

    // Under the mutex.
    void add(StatementWatch::Entry *entry)
    {
        m_armed.push_back(entry);
        if (!m_wakeAt || entry->cancelAt < *m_wakeAt)
            m_changed.notify_one();
    }
    void remove(StatementWatch::Entry *entry) { std::erase(m_armed, entry); }

private:
    Watchdog()
    {
        std::thread([this] { run(); }).detach();
    }

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            const Clock::time_point now = Clock::now();
            std::optional<Clock::time_point> next;
            for (StatementWatch::Entry *e : m_armed) {
                if (!e->cancelled && now >= e->cancelAt) {
                    e->cancelled = true;
                    // PQcancel waits for the server to close the request's connection: a server that stopped
                    // holds it, so it runs in a thread of its own, which ends when the server answers or is gone.
                    if (PGcancel *request = std::exchange(e->cancel, nullptr)) {
                        std::thread([request] {
                            char error[256];
                            (void)PQcancel(request, error, sizeof error);
                            PQfreeCancel(request);
                        }).detach();
                    }
                }
                if (e->cancelled && !e->cut && now >= e->cutAt) {
                    ::shutdown(e->socket, SHUT_RDWR);
                    e->cut = true;
                }
                if (!e->cut) {
                    const Clock::time_point due = e->cancelled ? e->cutAt : e->cancelAt;
                    next = next ? std::min(*next, due) : due;
                }
            }
            m_wakeAt = next;
            if (next)
                m_changed.wait_until(lock, *next);
            else
                m_changed.wait(lock);
        }
    }

    std::condition_variable m_changed;
    std::vector<StatementWatch::Entry *> m_armed;
    std::optional<Clock::time_point> m_wakeAt;   // when the thread wakes next; none while it waits for an arm
};

} // namespace

StatementWatch::StatementWatch()
    : m_entry(std::make_unique<Entry>())
{
}

StatementWatch::~StatementWatch()
{
    (void)disarm();
    forget();
}

void StatementWatch::arm(pg_conn *conn, int limitMs, int graceMs)
{
    Watchdog &watchdog = Watchdog::instance();
    std::lock_guard lock(watchdog.mutex);
    Entry &e = *m_entry;
    if (e.armed)
        watchdog.remove(&e);
    if (e.cancelFor != conn && e.cancel) {
        PQfreeCancel(e.cancel);
        e.cancel = nullptr;
    }
    e.cancelFor = conn;
    if (!e.cancel)
        e.cancel = PQgetCancel(conn);
    e.socket = PQsocket(conn);
    e.cancelAt = Clock::now() + std::chrono::milliseconds(limitMs);
    e.grace = std::chrono::milliseconds(graceMs);
    e.cutAt = e.cancelAt + e.grace;
    e.cancelled = false;
    e.cut = false;
    e.armed = e.socket >= 0;
    if (e.armed)
        watchdog.add(&e);
}

StatementWatch::Outcome StatementWatch::disarm()
{
    // Unarmed, the entry is this thread's alone.
    if (!m_entry->armed)
        return Outcome::Quiet;
    Watchdog &watchdog = Watchdog::instance();
    std::lock_guard lock(watchdog.mutex);
    Entry &e = *m_entry;
    watchdog.remove(&e);
    e.armed = false;
    return e.cut ? Outcome::Cut : (e.cancelled ? Outcome::Cancelled : Outcome::Quiet);
}

void StatementWatch::cancelNow()
{
    Watchdog &watchdog = Watchdog::instance();
    std::lock_guard lock(watchdog.mutex);
    Entry &e = *m_entry;
    if (!e.armed || e.cancelled)
        return;
    watchdog.remove(&e);
    e.cancelAt = Clock::now();
    e.cutAt = e.cancelAt + e.grace;
    watchdog.add(&e);
}

void StatementWatch::forget()
{
    if (!m_entry->armed && !m_entry->cancel)
        return;
    Watchdog &watchdog = Watchdog::instance();
    std::lock_guard lock(watchdog.mutex);
    if (m_entry->cancel)
        PQfreeCancel(m_entry->cancel);
    m_entry->cancel = nullptr;
    m_entry->cancelFor = nullptr;
}

} // namespace core
