// What a workstation is told when the server's answer never comes: a COMMIT whose answer was lost, a server that
// stops answering. SQLite has no such case (the file is written by the program itself, the answer cannot be lost
// on the way), so these run on PostgreSQL only, through a relay between the program and the test server.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <libpq-fe.h>

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QTimer>

#include "core/database.h"
#include "tests/support/cutrelay.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::CutRelay;
using testing_support::TestDatabase;

namespace {

// Limits a test can wait out: a save's statement is given up on within 2 s, a read's within 3 s.
constexpr core::TimeLimits kShortLimits {1000, 2000, 500};
// How long a call may take to come back under kShortLimits on a loaded machine, and how long the relay's pause
// lasts, longer still, so that a call that waited for the server to answer again is told from one given up on.
constexpr qint64 kGivenUpWithinMs = 10000;
constexpr int kPauseMs = 25000;

bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class UnansweredTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testing_support::postgresAvailable())
            GTEST_SKIP() << "no PostgreSQL server";
        ASSERT_TRUE(relay.ok());
        t = std::make_unique<TestDatabase>(Engine::Postgres);
        ASSERT_TRUE(t->ok());
        ASSERT_TRUE(t->db().exec(QStringLiteral("CREATE TABLE t_saves (ID SERIAL PRIMARY KEY, code VARCHAR(20))")).ok());
        auto opened = through.open(relay.route(t->settings()));
        ASSERT_TRUE(opened.ok()) << opened.error().detail.toStdString();
    }
    // Rows as the server holds them, read past the relay.
    int stored(const QString &code)
    {
        return t->db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM t_saves WHERE code = :c"), {{QStringLiteral(":c"), code}})
            .value()
            .toInt();
    }
    core::Result<int> add(const QString &code)
    {
        return through.exec(QStringLiteral("INSERT INTO t_saves (code) VALUES (:c)"), {{QStringLiteral(":c"), code}});
    }
    core::Status save(const QString &code)
    {
        core::Transaction tx(through);
        if (!tx.started().ok())
            return tx.started();
        auto added = through.exec(QStringLiteral("INSERT INTO t_saves (code) VALUES (:c)"), {{QStringLiteral(":c"), code}});
        if (!added.ok())
            return added.error();
        return tx.commit();
    }

    CutRelay relay;
    std::unique_ptr<TestDatabase> t;
    core::Database through {QStringLiteral("through_relay")};
};

} // namespace

TEST_F(UnansweredTest, RelayPassesTrafficAndCutsTheAnswerToCommit)
{
    ASSERT_TRUE(save(QStringLiteral("A")).ok());
    EXPECT_EQ(stored(QStringLiteral("A")), 1);
    EXPECT_EQ(relay.cuts(), 0);

    relay.cutNextCommit();
    EXPECT_FALSE(save(QStringLiteral("B")).ok());
    EXPECT_TRUE(relay.waitForCut(10000));
    EXPECT_EQ(relay.cuts(), 1);
    // The server got the COMMIT and stored the row; only its answer was lost.
    EXPECT_EQ(stored(QStringLiteral("B")), 1);
}

TEST_F(UnansweredTest, LostAnswerToCommitIsAnUnknownOutcome)
{
    core::Changes heard;
    through.setChangeListener([&](const core::Changes &changes) { heard << changes; });
    relay.cutNextCommit();
    const core::Status st = [&]() -> core::Status {
        core::Transaction tx(through);
        if (!add(QStringLiteral("B")).ok())
            return core::Error {};
        through.noteChange(core::ChangeKind::Receipt, 1);
        return tx.commit();
    }();
    ASSERT_FALSE(st.ok());
    // The work may be stored, but nothing is announced: the saving window finds it by its draft key.
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_EQ(st.error().kind, core::ErrorKind::OutcomeUnknown);
    EXPECT_EQ(st.error().message, core::failureMessage(core::ErrorKind::OutcomeUnknown));
    EXPECT_TRUE(relay.waitForCut(10000));
    EXPECT_EQ(stored(QStringLiteral("B")), 1);
    // The next call opens the connection again.
    const core::Status next = save(QStringLiteral("C"));
    ASSERT_TRUE(next.ok()) << next.error().detail.toStdString();
    EXPECT_EQ(stored(QStringLiteral("C")), 1);
    EXPECT_EQ(through.reopenCount(), 1);
}

// A connection that failed before the COMMIT took the transaction with it: the failed COMMIT is a known
// failure, nothing stored.
TEST_F(UnansweredTest, ConnectionLostBeforeCommitIsAKnownFailure)
{
    {
        core::Transaction tx(through);
        ASSERT_TRUE(tx.started().ok());
        ASSERT_TRUE(add(QStringLiteral("A")).ok());
        relay.cutAll();
        ASSERT_TRUE(waitUntil([&] { return relay.connections() == 0; }));
        auto more = add(QStringLiteral("B"));
        ASSERT_FALSE(more.ok());
        EXPECT_EQ(more.error().kind, core::ErrorKind::ConnectionLost);
        const core::Status st = tx.commit();
        ASSERT_FALSE(st.ok());
        EXPECT_EQ(st.error().kind, core::ErrorKind::ConnectionLost);
    }
    EXPECT_EQ(stored(QStringLiteral("A")), 0);
    ASSERT_TRUE(save(QStringLiteral("C")).ok());
    EXPECT_EQ(stored(QStringLiteral("C")), 1);
}

// A server that stops answering (its kernel still takes the packets): a save's statement, its COMMIT and a read
// are each given up on near their limit, with the timeout's or the unknown outcome's sentence, and the database
// works again once the server answers.
TEST_F(UnansweredTest, ServerThatStopsAnsweringIsGivenUpOn)
{
    struct Case
    {
        const char *name;
        std::function<core::Error(core::Database &)> run;
        core::ErrorKind kind;
    };
    const auto failureOf = [](const core::Status &st) { return st.ok() ? core::Error {} : st.error(); };
    const Case cases[] {
        {"a save's statement",
         [&](core::Database &db) {
             core::Transaction tx(db);
             EXPECT_TRUE(add(QStringLiteral("S1")).ok());
             relay.pause(kPauseMs);
             auto added = add(QStringLiteral("S2"));
             EXPECT_FALSE(tx.commit().ok());
             return added.ok() ? core::Error {} : added.error();
         },
         core::ErrorKind::Timeout},
        {"a save's COMMIT",
         [&](core::Database &db) {
             core::Transaction tx(db);
             EXPECT_TRUE(add(QStringLiteral("C1")).ok());
             relay.pause(kPauseMs);
             return failureOf(tx.commit());
         },
         core::ErrorKind::OutcomeUnknown},
        {"the start of a save",
         [&](core::Database &db) {
             relay.pause(kPauseMs);
             core::Transaction tx(db);
             return failureOf(tx.started());
         },
         core::ErrorKind::Timeout},
        {"a read",
         [&](core::Database &db) {
             relay.pause(kPauseMs);
             auto read = db.query(QStringLiteral("SELECT code FROM t_saves"));
             return read.ok() ? core::Error {} : read.error();
         },
         core::ErrorKind::Timeout},
    };
    through.setTimeLimits(kShortLimits);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(through.scalar(QStringLiteral("SELECT 1")).ok());
        QElapsedTimer took;
        took.start();
        const core::Error e = c.run(through);
        EXPECT_LT(took.elapsed(), kGivenUpWithinMs);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.message, core::failureMessage(c.kind));
        relay.resume();
        const core::Status again = save(QStringLiteral("after"));
        EXPECT_TRUE(again.ok()) << again.error().detail.toStdString();
    }
    EXPECT_EQ(stored(QStringLiteral("S1")), 0);
    EXPECT_EQ(stored(QStringLiteral("S2")), 0);
    EXPECT_EQ(stored(QStringLiteral("after")), int(std::size(cases)));
}

// The server itself stops a statement at the limit of its kind, and the connection stays.
TEST_F(UnansweredTest, ServerStopsAStatementAtItsLimit)
{
    // A read the user waits on has a save's limit, unless the user started it knowingly.
    EXPECT_EQ(core::TimeLimits {}.readMs, core::TimeLimits {}.saveMs);
    EXPECT_GE(core::TimeLimits {}.longMs, 120000);
    core::Database &db = t->db();
    db.setTimeLimits({1000, 4000, 1000, 9000});
    struct Case
    {
        const char *name;
        bool inTransaction;
        bool longStatements;
        const char *sql;
        bool ok;
    };
    const Case cases[] {
        {"a read within the read limit", false, false, "SELECT pg_sleep(2)", true},
        {"a read past it", false, false, "SELECT pg_sleep(8)", false},
        {"a long read past the read limit", false, true, "SELECT pg_sleep(6)", true},
        {"a long read past the long limit", false, true, "SELECT pg_sleep(14)", false},
        {"a save's statement past the save limit", true, false, "SELECT pg_sleep(2)", false},
        {"a long transaction's statement within the read limit", true, true, "SELECT pg_sleep(2)", true},
        {"a long read's snapshot past the read limit", true, true, "SELECT pg_sleep(6)", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<core::LongReads> longRead;
        if (!c.inTransaction && c.longStatements)
            longRead.emplace(db);
        std::optional<core::Transaction> tx;
        if (c.inTransaction) {
            tx.emplace(db);
            ASSERT_TRUE(tx->started().ok());
        }
        if (c.inTransaction && c.longStatements) {
            ASSERT_TRUE(db.allowLongStatements().ok());
        }
        auto r = db.query(QString::fromLatin1(c.sql));
        EXPECT_EQ(r.ok(), c.ok);
        if (!r.ok()) {
            EXPECT_EQ(r.error().kind, core::ErrorKind::Timeout);
            EXPECT_EQ(r.error().message, core::failureMessage(core::ErrorKind::Timeout));
        }
    }
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT 1")).ok());
    EXPECT_EQ(db.reopenCount(), 0);
}

// A transaction begun under locks holds them until it ends, outermost or nested, with a save's limit on its
// statements; a lock another connection holds is waited for up to the lock wait's own limit, told to the
// listener, and given up on with its sentence.
TEST_F(UnansweredTest, ATransactionHoldsTheLocksItBeganUnderWithASavesLimit)
{
    core::Database &db = t->db();
    db.setTimeLimits({1000, 60000, 1000, 180000, 3000});
    QList<bool> told;
    db.setLockWaitListener([&](bool waiting) { told << waiting; });
    core::Database other(QStringLiteral("other_locker"));
    ASSERT_TRUE(other.open(t->settings()).ok());
    const QList<core::AdvisoryLock> locks {{7101, QStringLiteral("HP01")}, {7102, QStringLiteral("HS0001")}};
    const auto params = [](const core::AdvisoryLock &lock) {
        return core::Params {{QStringLiteral(":k"), lock.kind}, {QStringLiteral(":v"), lock.key}};
    };
    // Whether the other connection finds the lock taken (a lock it gets it lets go at once).
    const auto takenElsewhere = [&](const core::AdvisoryLock &lock) {
        auto got = other.scalar(QStringLiteral("SELECT pg_try_advisory_lock(:k, hashtext(:v))"), params(lock));
        EXPECT_TRUE(got.ok());
        if (got.ok() && got.value().toBool())
            EXPECT_TRUE(other.scalar(QStringLiteral("SELECT pg_advisory_unlock(:k, hashtext(:v))"), params(lock)).ok());
        return got.ok() && !got.value().toBool();
    };
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "nested" : "outermost");
        {
            std::optional<core::Transaction> outer;
            if (nested) {
                outer.emplace(db);
                ASSERT_TRUE(outer->started().ok());
            }
            core::Transaction tx(db, locks);
            ASSERT_TRUE(tx.started().ok()) << tx.started().error().detail.toStdString();
            for (const core::AdvisoryLock &lock : locks)
                EXPECT_TRUE(takenElsewhere(lock)) << lock.kind;
            auto slow = db.query(QStringLiteral("SELECT pg_sleep(3)"));
            EXPECT_FALSE(slow.ok());
            if (!slow.ok())
                EXPECT_EQ(slow.error().kind, core::ErrorKind::Timeout);
        }
        for (const core::AdvisoryLock &lock : locks)
            EXPECT_FALSE(takenElsewhere(lock)) << lock.kind;

        ASSERT_TRUE(other.scalar(QStringLiteral("SELECT pg_advisory_lock(:k, hashtext(:v))"), params(locks.at(1))).ok());
        QElapsedTimer waited;
        told.clear();
        {
            std::optional<core::Transaction> outer;
            if (nested) {
                outer.emplace(db);
                ASSERT_TRUE(outer->started().ok());
            }
            waited.start();
            core::Transaction tx(db, locks);
            EXPECT_FALSE(tx.started().ok());
            if (!tx.started().ok()) {
                EXPECT_EQ(tx.started().error().kind, core::ErrorKind::Timeout);
                EXPECT_EQ(tx.started().error().message, core::lockWaitMessage());
            }
            // Longer than a save's limit, within the lock wait's.
            EXPECT_GT(waited.elapsed(), 2900);
            EXPECT_LT(waited.elapsed(), 15000);
        }
        EXPECT_EQ(told, (QList<bool> {true, false}));
        EXPECT_FALSE(db.inTransaction());
        ASSERT_TRUE(other.scalar(QStringLiteral("SELECT pg_advisory_unlock(:k, hashtext(:v))"), params(locks.at(1))).ok());
        // The book's lock taken before the wait went with the transaction.
        EXPECT_FALSE(takenElsewhere(locks.at(0)));
    }
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT 1")).ok());
}

// A lock another connection holds for longer than a save's statement may run is waited for, told, and the
// transaction goes on once it is let go, its statements again under a save's limit.
TEST_F(UnansweredTest, ALockHeldPastTheSaveLimitIsWaitedForAndTheSaveLimitHoldsAfter)
{
    core::Database &db = t->db();
    db.setTimeLimits({1000, 60000, 500, 180000, 20000});
    QList<bool> told;
    db.setLockWaitListener([&](bool waiting) { told << waiting; });
    const core::AdvisoryLock lock {7103, QStringLiteral("HP02")};
    std::atomic<bool> held {false};
    std::thread holder([&, settings = t->settings()] {
        core::Database other(QStringLiteral("past_limit_holder"));
        if (!other.open(settings).ok())
            return;
        core::Transaction tx(other, {lock});
        held = tx.started().ok();
        // Held until this test's transaction waits for it, and 2.5 s more.
        QElapsedTimer since;
        while (held && !(since.isValid() && since.elapsed() > 2500)) {
            auto waiting = other.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory'"
                                                       " AND NOT granted"));
            if (!since.isValid() && waiting.ok() && waiting.value().toInt() > 0)
                since.start();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    ASSERT_TRUE(waitUntil([&] { return held.load(); }));
    QElapsedTimer waited;
    waited.start();
    {
        core::Transaction tx(db, {lock});
        EXPECT_TRUE(tx.started().ok()) << tx.started().error().message.toStdString();
        EXPECT_GT(waited.elapsed(), 2500);
        EXPECT_EQ(told, (QList<bool> {true, false}));
        auto slow = db.query(QStringLiteral("SELECT pg_sleep(3)"));
        EXPECT_FALSE(slow.ok());
        if (!slow.ok())
            EXPECT_EQ(slow.error().kind, core::ErrorKind::Timeout);
    }
    holder.join();
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT 1")).ok());
}

// A read handed row by row keeps the limits of a whole read: within it the rows come, past it the call fails as
// Timeout without a row.
TEST_F(UnansweredTest, RowByRowReadStopsAtItsLimit)
{
    core::Database &db = t->db();
    db.setTimeLimits({1000, 3000, 1000});
    struct Case
    {
        const char *sql;
        bool ok;
    };
    for (const Case &c : {Case {"SELECT pg_sleep(1), 1", true}, Case {"SELECT pg_sleep(8), 1", false}}) {
        SCOPED_TRACE(c.sql);
        int seen = 0;
        auto r = db.forEachRow(QString::fromLatin1(c.sql), {}, [&](const core::RowReader &) { ++seen; });
        EXPECT_EQ(r.ok(), c.ok);
        EXPECT_EQ(seen, c.ok ? 1 : 0);
        if (!r.ok())
            EXPECT_EQ(r.error().kind, core::ErrorKind::Timeout);
    }
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT 1")).ok());
}

// A read stopped while the server does not answer ("Hủy" under a paused server): its cancel gets no answer either,
// so the connection is cut a grace after the stop and the read fails as stopped, not after its long limit; the next
// read once the server answers opens a new connection.
TEST_F(UnansweredTest, AReadStoppedWhileTheServerIsAwayIsCutAtOnce)
{
    through.setTimeLimits(kShortLimits);
    ASSERT_TRUE(through.scalar(QStringLiteral("SELECT 1")).ok());
    std::optional<core::LongReads> read;
    read.emplace(through, [&] {
        relay.pause(kPauseMs);
        QTimer::singleShot(0, [&] { read->stop(); });
    });
    QElapsedTimer waited;
    waited.start();
    auto stopped = through.query(QStringLiteral("SELECT pg_sleep(30)"));
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error().kind, core::ErrorKind::Stopped);
    EXPECT_LT(waited.elapsed(), kGivenUpWithinMs);
    EXPECT_TRUE(relay.paused());
    relay.resume();
    read.reset();
    EXPECT_TRUE(through.scalar(QStringLiteral("SELECT 1")).ok());
    EXPECT_EQ(through.reopenCount(), 1);
}

// A connection to a server over the network tells a dead peer by keep-alives, and unacknowledged data by the
// user timeout.
TEST_F(UnansweredTest, ConnectionCarriesKeepAlivesAndAUserTimeout)
{
    const QVariant handle = QSqlDatabase::database(through.connectionName(), false).driver()->handle();
    ASSERT_TRUE(qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0)
        << handle.typeName();
    const int socket = PQsocket(*static_cast<PGconn *const *>(handle.constData()));
    ASSERT_GE(socket, 0);
    const auto option = [&](int level, int name) {
        int value = -1;
        socklen_t size = sizeof value;
        EXPECT_EQ(getsockopt(socket, level, name, &value, &size), 0);
        return value;
    };
    EXPECT_EQ(option(SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPIDLE), 30);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPINTVL), 10);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPCNT), 3);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_USER_TIMEOUT), 30000);
}
