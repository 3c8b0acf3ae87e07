#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QString>

#include "core/database.h"

namespace testing_support {

// A loopback TCP relay between the program and the test PostgreSQL server, for tests of what a workstation does
// when the network or the server fails at the worst moment.
//
//   CutRelay relay;                                   // listens on 127.0.0.1:<free port>, relays to the test
//   ASSERT_TRUE(relay.ok());                          // server on TCP 127.0.0.1:TAMIVO_PG_PORT
//   core::Database db(QStringLiteral("through"));
//   db.open(relay.route(testDatabase.settings()));   // the same database and schema, through the relay
//
//   relay.cutNextCommit();     // the next COMMIT a client sends reaches the server; the server's answer is
//                              // dropped and both sides of that connection are cut (the commit is stored, the
//                              // client hears nothing but a closed connection)
//   relay.waitForCut(5000);    // true once that happened
//   relay.cuts();              // how many answers to COMMIT were dropped so far
//
//   relay.pause();             // stops forwarding both ways on every connection, new ones included: a server
//   relay.resume();            // that stops answering (its kernel still takes the packets), until resumed
//   relay.cutAll();            // cuts every connection now (a pulled cable noticed at once)
//
// A COMMIT is seen as a simple query ('Q' "COMMIT"/"END") or an extended-protocol Parse of COMMIT followed by its
// Execute; the relay reads the protocol in the clear, so the test server runs without TLS (as
// scripts/pg-test-service.sh makes it). The relay runs in a thread of its own and is bounded: a pause ends by
// itself after maxPauseMs, and the relay cuts everything and stops after lifetimeMs or when the object goes.
class CutRelay
{
public:
    explicit CutRelay(int lifetimeMs = 300000);
    // Relays to another port on 127.0.0.1 (the test server's, TAMIVO_PG_PORT, by default).
    CutRelay(int targetPort, int lifetimeMs);
    ~CutRelay();
    CutRelay(const CutRelay &) = delete;
    CutRelay &operator=(const CutRelay &) = delete;

    bool ok() const { return m_listen >= 0; }
    int port() const { return m_port; }
    // The settings of the test server as reached through the relay (host 127.0.0.1, the relay's port); the rest
    // (database, user, schema) as given.
    core::ConnectionSettings route(core::ConnectionSettings settings) const;

    void cutNextCommit();
    bool waitForCut(int timeoutMs);
    int cuts() const { return m_cuts.load(); }

    void pause(int maxPauseMs = 60000);
    void resume();
    bool paused() const { return m_paused.load(); }

    void cutAll();
    int connections() const { return m_open.load(); }

private:
    struct Pair;
    void start(int targetPort, int lifetimeMs);
    void run(int lifetimeMs);
    void wake();
    void acceptOne(std::vector<std::unique_ptr<Pair>> &pairs);

    int m_listen = -1;
    int m_port = 0;
    int m_targetPort = 0;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_paused {false};
    std::atomic<int> m_pauseMs {0};
    std::atomic<bool> m_armed {false};
    std::atomic<bool> m_cutAll {false};
    std::atomic<int> m_cuts {0};
    std::atomic<int> m_cutTarget {1};
    std::atomic<int> m_open {0};
    std::mutex m_mutex;
    std::condition_variable m_cutDone;
};

} // namespace testing_support
