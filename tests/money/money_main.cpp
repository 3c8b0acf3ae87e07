// The money documents' test program. Started as
//     tamivo_money_tests --money-writer <kind> <Sqlite|Postgres> <file or schema> <writer>
// it is the writer the tests kill: it opens the database, prints "open <server process>", then saves documents of the kind one
// after another and prints "saved <number>" after each commit, until it is killed.

#include <cstdio>

#ifdef __linux__
#include <csignal>
#include <sys/prctl.h>
#endif

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "tests/money/moneykinds.h"
#include "tests/support/testdb.h"

namespace {

int runWriter(const QStringList &args)
{
#ifdef __linux__
    // A writer whose test went away stops with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    const money_test::Kind *kind = money_test::kindNamed(args.value(0));
    if (!kind || args.size() < 4) {
        std::fprintf(stderr, "usage: --money-writer <kind> <Sqlite|Postgres> <file or schema> <writer>\n");
        return 2;
    }
    core::ConnectionSettings settings;
    if (args[1] == QLatin1String("Postgres")) {
        settings = testing_support::postgresSettings();
        settings.pgSchema = args[2];
    } else {
        settings.engine = core::Engine::Sqlite;
        settings.sqliteFile = args[2];
    }
    const int writer = args[3].toInt();
    core::Database db(QStringLiteral("money_writer"));
    if (core::Status opened = db.open(settings); !opened.ok()) {
        std::fprintf(stderr, "open: %s\n", qPrintable(opened.error().message));
        return 1;
    }
    // The server's process of the connection, by which the test sees the writer inside a transaction.
    const qlonglong backend =
        settings.engine == core::Engine::Postgres ? db.scalar(QStringLiteral("SELECT pg_backend_pid()")).value().toLongLong() : 0;
    std::printf("open %lld\n", backend);
    std::fflush(stdout);
    // Bounded, so that a writer nobody kills ends.
    for (int serial = 0; serial < 5000; ++serial) {
        const money_test::Attempt a = kind->save(db, writer, serial, 100000);
        if (a.outcome == money_test::Outcome::Failed) {
            std::fprintf(stderr, "save: %s\n", qPrintable(a.message));
            return 1;
        }
        if (a.outcome == money_test::Outcome::Saved) {
            std::printf("saved %s\n", qPrintable(a.message));
            std::fflush(stdout);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A test reads one day however long it runs: the clock stands at the moment the tests started.
    core::setClock(core::now(), core::ClockMode::Stands);
    const QStringList args = app.arguments();
    if (args.size() > 1 && args[1] == QLatin1String("--money-writer"))
        return runWriter(args.mid(2));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
