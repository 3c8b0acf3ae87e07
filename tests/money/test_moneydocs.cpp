// Every money document (receipt, cash voucher, stock voucher, pay month) saved by four workstations at once, and
// by a writer killed with SIGKILL at varied moments: no number given twice, no gap in a book or a month's
// numbers, no document without all its lines or with a total other than their sum, and a pay month always
// written whole by one save.

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "core/database.h"
#include "core/schema.h"
#include "tests/money/moneykinds.h"
#include "tests/support/testdb.h"

namespace {

using money_test::Attempt;
using money_test::Kind;
using money_test::Outcome;

// A database several connections and processes share, as workstations share the school's: a migrated SQLite
// file, or a schema of its own on the test PostgreSQL server; the small school and its payroll in it.
struct SharedDatabase
{
    QTemporaryDir dir;
    core::ConnectionSettings settings;
    std::unique_ptr<testing_support::TestDatabase> server;

    bool open(core::Engine engine)
    {
        core::Database setup(QStringLiteral("money_setup"));
        if (engine == core::Engine::Sqlite) {
            settings.engine = core::Engine::Sqlite;
            settings.sqliteFile = dir.filePath(QStringLiteral("shared.db"));
            if (!setup.open(settings).ok() || !core::applyMigrations(setup).ok())
                return false;
        } else {
            server = std::make_unique<testing_support::TestDatabase>(core::Engine::Postgres);
            settings = server->settings();
            if (!server->ok() || !setup.open(settings).ok())
                return false;
        }
        const core::Status seeded = money_test::seed(setup);
        EXPECT_TRUE(seeded.ok()) << seeded.error().message.toStdString();
        setup.close();
        return seeded.ok();
    }
    // What the writer process is told to open: the file or the schema.
    QString place() const { return settings.engine == core::Engine::Sqlite ? settings.sqliteFile : settings.pgSchema; }
};

std::string faultsText(const QStringList &faults)
{
    return faults.join(QLatin1Char('\n')).toStdString();
}

// Whether the writer is inside a save's transaction now: its server process has a transaction open, or (SQLite)
// the write lock, which a transaction takes as it begins, is held.
bool writerInTransaction(core::Database &probe, qlonglong backend)
{
    if (probe.engine() == core::Engine::Postgres) {
        auto open = probe.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :pid"
                                                " AND xact_start IS NOT NULL"),
                                 {{QStringLiteral(":pid"), backend}});
        return open.ok() && open.value().toInt() > 0;
    }
    core::Transaction tx(probe);
    return !tx.started().ok();
}

class MoneyFourWriters : public ::testing::TestWithParam<core::Engine>
{
};

// Four workstations save documents of one kind into one book (one month) at once. A receipt or cash book
// smaller than the attempts fills exactly; every stock voucher is saved under a number of its own; a pay month
// saved from sheets that read it before another save is refused as changed, and the month holds one save whole.
TEST_P(MoneyFourWriters, EveryKindAtOnce)
{
    const struct
    {
        const char *kind;
        int attempts;   // by each writer
        int bookSize;   // 0: every save finds a number
    } cases[] = {
        {"Receipt", 12, 40},
        {"CashVoucher", 15, 50},
        {"StockVoucher", 15, 0},
        {"PayMonth", 6, 0},
    };
    constexpr int workers = 4;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        const Kind &kind = *money_test::kindNamed(QString::fromLatin1(c.kind));
        SharedDatabase shared;
        ASSERT_TRUE(shared.open(GetParam()));
        std::atomic<int> ready {0};
        std::atomic<int> saved {0};
        std::atomic<int> full {0};
        std::atomic<int> refused {0};
        std::mutex errorsMutex;
        QStringList errors;
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w) {
            threads.emplace_back([&, w] {
                core::Database db(QStringLiteral("money_writer_%1").arg(w));
                const core::Status opened = db.open(shared.settings);
                // All four start saving together.
                ++ready;
                while (ready.load() < workers)
                    std::this_thread::yield();
                if (!opened.ok()) {
                    const std::lock_guard<std::mutex> lock(errorsMutex);
                    errors << opened.error().message;
                    return;
                }
                for (int i = 0; i < c.attempts; ++i) {
                    const Attempt a = kind.save(db, w, i, c.bookSize > 0 ? c.bookSize : 100000);
                    switch (a.outcome) {
                    case Outcome::Saved: ++saved; break;
                    case Outcome::BookFull: ++full; break;
                    case Outcome::Refused: ++refused; break;
                    case Outcome::Failed: {
                        const std::lock_guard<std::mutex> lock(errorsMutex);
                        errors << a.message;
                        break;
                    }
                    }
                }
                db.close();
            });
        }
        for (auto &t : threads)
            t.join();

        const int total = workers * c.attempts;
        EXPECT_TRUE(errors.isEmpty()) << faultsText(errors);
        core::Database check(QStringLiteral("money_check"));
        ASSERT_TRUE(check.open(shared.settings).ok());
        const QStringList faults = kind.faults(check);
        EXPECT_TRUE(faults.isEmpty()) << faultsText(faults);
        if (c.bookSize > 0) {
            EXPECT_EQ(saved.load(), c.bookSize);
            EXPECT_EQ(full.load(), total - c.bookSize);
        } else if (kind.stored(check) >= 0) {
            EXPECT_EQ(saved.load(), total);
        } else {
            EXPECT_GE(saved.load(), 1);
            EXPECT_EQ(saved.load() + refused.load(), total);
        }
        if (kind.stored(check) >= 0) {
            EXPECT_EQ(kind.stored(check), saved.load());
            EXPECT_EQ(refused.load(), 0);
        }
        check.close();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, MoneyFourWriters, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

// A writer process saving documents one after another is killed with SIGKILL: as it opened, and after a few
// saves either inside the next one's transaction or as soon as another connection sees its next commit (a save
// of two commits is caught between them). The database then opens, holds every document whole and its numbers
// without a gap, and the next save takes the number after the last stored: a number the killed transaction took
// is not kept, and its locks went with it.
class MoneyKilledWriter : public ::testing::TestWithParam<core::Engine>
{
};

TEST_P(MoneyKilledWriter, EveryKindStaysWhole)
{
    enum class Then
    {
        Now,
        InSave,       // until the writer is inside a save's transaction
        AfterWrite,   // until another connection sees the writer's next commit
    };
    const struct
    {
        int saves;   // saves the writer reports before the kill
        Then then;
    } moments[] = {{0, Then::Now}, {1, Then::InSave}, {2, Then::AfterWrite}, {4, Then::InSave}, {5, Then::AfterWrite}};
    const char *thenText[] = {"", ", inside the next", ", once the next commit is seen"};
    for (const Kind &kind : money_test::kinds()) {
        SCOPED_TRACE(kind.name);
        SharedDatabase shared;
        ASSERT_TRUE(shared.open(GetParam()));
        // The probe of a writer's transaction never waits for its lock.
        core::ConnectionSettings probeSettings = shared.settings;
        probeSettings.busyTimeoutMs = 0;
        core::Database probe(QStringLiteral("money_probe"));
        ASSERT_TRUE(probe.open(probeSettings).ok());
        for (int round = 0; round < int(std::size(moments)); ++round) {
            const auto &moment = moments[round];
            SCOPED_TRACE(::testing::Message() << "killed after " << moment.saves << " saves" << thenText[int(moment.then)]);
            QProcess writer;
            writer.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--money-writer"), QString::fromLatin1(kind.name),
                          QString::fromStdString(testing_support::engineName(GetParam())), shared.place(),
                          QString::number(round)});
            ASSERT_TRUE(writer.waitForStarted(60000)) << writer.errorString().toStdString();
            qlonglong backend = -1;
            int saves = 0;
            const QDeadlineTimer deadline(180000);
            while (!(backend >= 0 && saves >= moment.saves) && !deadline.hasExpired()) {
                if (writer.canReadLine()) {
                    const QByteArray line = writer.readLine().trimmed();
                    if (line.startsWith("open "))
                        backend = line.mid(5).toLongLong();
                    saves += line.startsWith("saved ") ? 1 : 0;
                } else if (!writer.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))
                           && writer.state() == QProcess::NotRunning) {
                    break;
                }
            }
            const QVariant written = probe.scalar(QString::fromLatin1(kind.writtenSql)).value();
            bool reached = moment.then == Then::Now;
            while (!reached && backend >= 0 && !deadline.hasExpired() && writer.state() == QProcess::Running) {
                reached = moment.then == Then::InSave
                    ? writerInTransaction(probe, backend)
                    : probe.scalar(QString::fromLatin1(kind.writtenSql)).value() != written;
                if (!reached)
                    QThread::yieldCurrentThread();
            }
            writer.kill();
            writer.waitForFinished(60000);
            ASSERT_TRUE(backend >= 0 && saves >= moment.saves && reached)
                << "the writer ended first: " << writer.readAllStandardError().toStdString();
            EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit) << writer.readAllStandardError().toStdString();

            core::Database check(QStringLiteral("money_after_kill"));
            const core::Status reopened = check.open(shared.settings);
            ASSERT_TRUE(reopened.ok()) << reopened.error().message.toStdString();
            if (GetParam() == core::Engine::Sqlite) {
                EXPECT_EQ(check.scalar(QStringLiteral("PRAGMA integrity_check")).value().toString(),
                          QStringLiteral("ok"));
            }
            QStringList faults = kind.faults(check);
            EXPECT_TRUE(faults.isEmpty()) << faultsText(faults);
            const qlonglong before = kind.stored(check);
            EXPECT_TRUE(before < 0 || before >= moment.saves);
            // The next workstation's save goes through once the killed one is gone, under the next number.
            const Attempt next = kind.save(check, 9, round, 100000);
            EXPECT_EQ(next.outcome, Outcome::Saved) << next.message.toStdString();
            faults = kind.faults(check);
            EXPECT_TRUE(faults.isEmpty()) << faultsText(faults);
            if (before >= 0) {
                EXPECT_EQ(kind.stored(check), before + 1);
            }
            check.close();
        }
        probe.close();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, MoneyKilledWriter, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
