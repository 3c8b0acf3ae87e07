#pragma once

#include <memory>

struct pg_conn;

namespace core {

// Gives up on a PostgreSQL call whose answer does not come. A server that stops (a paused process, a machine that
// hangs) still has its kernel take the packets, so neither the connection's keep-alives nor the server's own
// statement limit end the wait. The watch is armed around each call: when the call runs past its limit a cancel
// request goes to the server, and when the answer still has not come graceMs later the connection's socket is
// shut down, so that the blocking call returns with the connection lost. One thread of the process watches every
// armed connection; arming and disarming cost a lock, nothing more.
class StatementWatch
{
public:
    enum class Outcome {
        Quiet,       // the call ended on its own
        Cancelled,   // a cancel was sent; the server answered
        Cut,         // the socket was shut down: the connection is gone
    };

    StatementWatch();
    ~StatementWatch();
    StatementWatch(const StatementWatch &) = delete;
    StatementWatch &operator=(const StatementWatch &) = delete;

    // conn is the driver's connection, used by this thread alone.
    void arm(pg_conn *conn, int limitMs, int graceMs);
    Outcome disarm();
    // Sends the armed call's cancel now rather than at its limit, and cuts the socket graceMs after it when the
    // answer still has not come (the user stopped the read). Callable from any thread; nothing when unarmed.
    void cancelNow();
    // The connection goes: its cancel request, made once per connection, is let go.
    void forget();

    struct Entry;

private:
    std::unique_ptr<Entry> m_entry;
};

} // namespace core
