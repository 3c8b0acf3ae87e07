// Makes a program folder that starts on a generated demo school:
//   tamivo_demo <program folder> [students] [seed] [first year] [years] [--server[=<settings file>]]
// Without a first year the school year is today's, with its receipts and pay up to today; with years the school
// has worked that many school years from the first (receipts and pay up to today still).
// Without --server the folder gets the embedded database and the settings that name it. With --server the school
// goes to a PostgreSQL database that holds no school yet, and the folder gets the settings that name it, so that
// several workstations can try one server: the database of a settings file the program wrote (its section
// kivServer, as the program reads it), or, with no file, the server of the environment as the tests' throw-away
// server exports it (TAMIVO_PG_HOST, TAMIVO_PG_PORT, TAMIVO_PG_DB, TAMIVO_PG_USER, TAMIVO_PG_PASSWORD and
// TAMIVO_PG_SCHEMA). The administrator's first log-in asks for a password, as on a first start.
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/database.h"
#include "core/inifile.h"
#include "core/passwords.h"
#include "core/serversettings.h"
#include "core/startup.h"
#include "tools/demoschool.h"

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "tamivo_demo: %s\n", qPrintable(message));
    return 1;
}

// The server of the environment, as scripts/pg-test-service.sh exports it.
core::ConnectionSettings serverOfEnvironment()
{
    core::ConnectionSettings s;
    s.engine = core::Engine::Postgres;
    s.server = qEnvironmentVariable("TAMIVO_PG_HOST");
    s.port = qEnvironmentVariableIsEmpty("TAMIVO_PG_PORT") ? 5432 : qEnvironmentVariableIntValue("TAMIVO_PG_PORT");
    s.database = qEnvironmentVariable("TAMIVO_PG_DB");
    s.user = qEnvironmentVariable("TAMIVO_PG_USER");
    s.password = qEnvironmentVariable("TAMIVO_PG_PASSWORD");
    s.pgSchema = qEnvironmentVariable("TAMIVO_PG_SCHEMA");
    return s;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    bool server = false;
    QString serverFile;
    for (qsizetype i = args.size() - 1; i > 0; --i) {
        if (args[i] == QLatin1String("--server") || args[i].startsWith(QLatin1String("--server="))) {
            server = true;
            serverFile = args[i].section(QLatin1Char('='), 1);
            args.removeAt(i);
        }
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: tamivo_demo <program folder> [students] [seed] [first year] [years] "
                             "[--server[=<settings file>]]\n");
        return 2;
    }
    const QString folder = QDir(args[1]).absolutePath();
    demo::DemoOptions options;
    if (args.size() > 2)
        options.students = qBound(1, args[2].toInt(), 99 * 50 * 100);
    if (args.size() > 3)
        options.seed = args[3].toULongLong();
    if (args.size() > 4)
        options.firstYear = qBound(2000, args[4].toInt(), 2090);
    if (args.size() > 5)
        options.years = qBound(1, args[5].toInt(), 10);

    QDir().mkpath(folder);
    const QString iniPath = QDir(folder).filePath(QStringLiteral("Tamivo.ini"));
    if (QFileInfo::exists(iniPath) || QFileInfo::exists(QDir(folder).filePath(core::embeddedDatabaseFile())))
        return fail(QStringLiteral("%1 already holds a program folder").arg(folder));
    core::IniFile ini(iniPath);
    core::PasswordCipher cipher;
    core::Database db;
    core::ServerSettings settings;
    if (!server) {
        if (core::Status st = core::prepareEmbeddedDefault(ini, cipher, folder, db, &settings); !st.ok())
            return fail(st.error().message);
    } else {
        if (serverFile.isEmpty()) {
            settings.connection = serverOfEnvironment();
        } else {
            core::IniFile from(QFileInfo(serverFile).absoluteFilePath());
            if (core::Status st = core::loadServerSettings(from, cipher, QFileInfo(serverFile).absolutePath(), &settings);
                !st.ok())
                return fail(st.error().message);
        }
        if (settings.connection.engine != core::Engine::Postgres || !settings.connection.isComplete())
            return fail(QStringLiteral("no PostgreSQL server named (a settings file of the program, or TAMIVO_PG_HOST, "
                                       "TAMIVO_PG_DB and TAMIVO_PG_USER)"));
        if (core::Status st = core::openMainDatabase(db, settings.connection); !st.ok())
            return fail(st.error().message + QStringLiteral(" ") + st.error().detail);
        auto students = db.scalar(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV"));
        if (!students.ok())
            return fail(students.error().message);
        if (students.value().toLongLong() > 0)
            return fail(QStringLiteral("%1 already holds a school").arg(settings.connection.describe()));
    }
    auto made = demo::buildDemoSchool(db, options);
    if (!made.ok())
        return fail(made.error().message);
    if (server) {
        // The folder names the server only once the school stands there.
        if (core::Status st = core::saveServerSettings(ini, cipher, folder, settings); !st.ok())
            return fail(st.error().message);
    }
    const demo::DemoSummary &s = made.value();
    std::printf("demo school in %s: %d units, %d majors, %d classes, %d students, %lld levels, %lld discounts, "
                "%lld charges, %lld services, %d books, %lld receipts, %lld receipt lines, %lld pay amounts, "
                "%d stock vouchers, %d cash vouchers\n",
                qPrintable(server ? settings.connection.describe() : folder), s.units, s.majors, s.classes,
                s.students, s.levels, s.discounts, s.charges, s.services, s.books, s.receipts, s.receiptLines,
                s.payAmounts, s.stockVouchers, s.cashVouchers);
    return 0;
}
