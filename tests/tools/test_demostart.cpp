// The demo start on a PostgreSQL server: the generator's program makes the school in a database that holds none
// yet, named by the environment as the tests' throw-away server exports it or by a settings file the program wrote,
// and leaves a program folder whose settings name that database; a database that holds a school is refused.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "core/database.h"
#include "core/inifile.h"
#include "core/passwords.h"
#include "core/serversettings.h"
#include "tests/support/testdb.h"

namespace {

using testing_support::TestDatabase;

struct DemoRun
{
    int exitCode = -1;
    QString said;
};

DemoRun runDemo(const QStringList &args, const QProcessEnvironment &env)
{
    QProcess demo;
    demo.setProcessEnvironment(env);
    demo.start(QStringLiteral(TAMIVO_DEMO_PROGRAM), args);
    if (!demo.waitForFinished(300000))
        return {};
    return {demo.exitStatus() == QProcess::NormalExit ? demo.exitCode() : -1,
            QString::fromLocal8Bit(demo.readAllStandardOutput() + demo.readAllStandardError())};
}

} // namespace

TEST(DemoStart, AServerGetsTheSchoolAndTheFolderNamesIt)
{
    if (!testing_support::postgresAvailable())
        GTEST_SKIP() << "no PostgreSQL test server";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    enum class Named { Environment, SettingsFile };
    for (const Named named : {Named::Environment, Named::SettingsFile}) {
        SCOPED_TRACE(named == Named::Environment ? "environment" : "settings file");
        // A schema of its own on the test server, empty as a new database is.
        TestDatabase server(core::Engine::Postgres, false);
        ASSERT_TRUE(server.ok());
        const core::ConnectionSettings target = server.settings();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QStringList args;
        const QString folder = dir.filePath(named == Named::Environment ? QStringLiteral("env") : QStringLiteral("ini"));
        args << folder << QStringLiteral("60");
        if (named == Named::Environment) {
            env.insert(QStringLiteral("TAMIVO_PG_SCHEMA"), target.pgSchema);
            args << QStringLiteral("--server");
        } else {
            // A settings file as the program writes it, and an environment that names no server.
            for (const char *name : {"TAMIVO_PG_HOST", "TAMIVO_PG_PORT", "TAMIVO_PG_DB", "TAMIVO_PG_USER"})
                env.remove(QString::fromLatin1(name));
            const QString settingsFolder = dir.filePath(QStringLiteral("settings"));
            ASSERT_TRUE(QDir().mkpath(settingsFolder));
            core::IniFile ini(QDir(settingsFolder).filePath(QStringLiteral("Tamivo.ini")));
            core::ServerSettings written;
            written.connection = target;
            ASSERT_TRUE(core::saveServerSettings(ini, core::PasswordCipher(), settingsFolder, written).ok());
            args << QStringLiteral("--server=") + ini.path();
        }
        const DemoRun made = runDemo(args, env);
        ASSERT_EQ(made.exitCode, 0) << made.said.toStdString();

        // The folder's settings name the server's database, and the school stands there.
        core::ServerSettings named_;
        core::IniFile ini(QDir(folder).filePath(QStringLiteral("Tamivo.ini")));
        ASSERT_TRUE(core::loadServerSettings(ini, core::PasswordCipher(), folder, &named_).ok());
        EXPECT_EQ(named_.connection.engine, core::Engine::Postgres);
        EXPECT_EQ(named_.connection.database, target.database);
        EXPECT_EQ(named_.connection.pgSchema, target.pgSchema);
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Tamivo.db"))));
        core::Database opened(QStringLiteral("demo_named"));
        ASSERT_TRUE(opened.open(named_.connection).ok());
        EXPECT_EQ(opened.scalar(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV")).value().toInt(), 60);
        EXPECT_GT(opened.scalar(QStringLiteral("SELECT COUNT(*) FROM udeHocPhi")).value().toInt(), 0);
        opened.close();

        // A second start on the same database is refused and names no folder.
        const QString again = folder + QStringLiteral("-again");
        const DemoRun refused = runDemo({again, QStringLiteral("60"), args.last()}, env);
        EXPECT_EQ(refused.exitCode, 1) << refused.said.toStdString();
        EXPECT_TRUE(refused.said.contains(QStringLiteral("already holds a school"))) << refused.said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(again).filePath(QStringLiteral("Tamivo.ini"))));
    }
}
