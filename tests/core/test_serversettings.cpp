/*
 * Tests how the server settings are parsed, saved to an ini file, loaded again, checked, labelled
 * and compared with a shared reference copy. The fixture supplies a temporary folder that plays
 * the program folder, an ini file inside it and a cipher whose key path is there too. Most tests
 * fill a ServerSettings, pass it through the core functions and compare what comes back. Ciphers
 * on other key paths play the part of other workstations, where the password cannot be read but
 * the rest can.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/inifile.h"
#include "core/passwords.h"
#include "core/serversettings.h"

using core::Engine;
using core::ServerSettings;

namespace {

// Goes through setServerText, so a server such as "h:5433" is split into host and port here, and a
// name without a port gets 5432.
ServerSettings postgres(const QString &server, const QString &database, const QString &user, const QString &password)
{
    ServerSettings s;
    s.connection.engine = Engine::Postgres;
    core::setServerText(s.connection, server);
    s.connection.database = database;
    s.connection.user = user;
    s.connection.password = password;
    return s;
}

// Reads the raw file, past IniFile, so that a test sees what is really on disk. A file that cannot
// be opened gives an empty string.
QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class ServerSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The trailing slash matters: file names are appended to folder directly throughout the
        // tests.
        folder = dir.path() + QLatin1Char('/');
        ini.setPath(folder + QStringLiteral("Tamivo.ini"));
    }
    // Removes the folder and its contents when the fixture is destroyed. It is declared first, so
    // it outlives ini.
    QTemporaryDir dir;
    QString folder;
    core::IniFile ini;
    // Each call makes a new cipher on the same key path, as a restarted program on one workstation
    // would.
    core::PasswordCipher ownCipher()
    {
        return core::PasswordCipher(folder + QStringLiteral("secret.key"));
    }
};

TEST(ServerText, HostAndPort)
{
    struct Case
    {
        QString text;
        QString host;
        int port;
    };
    // Text after the colon counts as a port when it is a usable number and a host stands before
    // it. "dbhost:99999" is beyond 65535, the highest port, so the whole text stays as the host
    // with port 5432; ":5433" has no host and is kept whole too.
    const Case cases[] = {
        {QStringLiteral("dbhost"), QStringLiteral("dbhost"), 5432},
        {QStringLiteral("dbhost:5433"), QStringLiteral("dbhost"), 5433},
        {QStringLiteral("/run/pg.sock:55499"), QStringLiteral("/run/pg.sock"), 55499},
        {QStringLiteral("dbhost:abc"), QStringLiteral("dbhost:abc"), 5432},
        {QStringLiteral("dbhost:99999"), QStringLiteral("dbhost:99999"), 5432},
        {QStringLiteral(":5433"), QStringLiteral(":5433"), 5432},
        {QString(), QString(), 5432},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        core::ConnectionSettings cs;
        // A value that no case expects, so the check on port fails if setServerText leaves the old
        // one in place.
        cs.port = 1;
        core::setServerText(cs, c.text);
        EXPECT_EQ(cs.server, c.host);
        EXPECT_EQ(cs.port, c.port);
        // The text shown again is the text typed when it named a port.
        if (c.port != 5432) {
            EXPECT_EQ(core::serverText(cs), c.text);
        }
    }
}

// The accented password also exercises non-ASCII text on its way through the cipher. The file must
// hold it with the "enc1:" prefix, while the server is stored as readable text with its port.
TEST_F(ServerSettingsTest, RoundTripKeepsThePasswordOnlyEnciphered)
{
    const core::PasswordCipher c = ownCipher();
    ServerSettings s = postgres(QStringLiteral("db.truong.lan:5433"), QStringLiteral("tamivo"), QStringLiteral("ketoan"),
                                QStringLiteral("Mật-khẩu-1"));
    s.connection.pgSchema = QStringLiteral("truong_a");
    s.sharedFolder = QStringLiteral("/mnt/chung");
    ASSERT_TRUE(core::saveServerSettings(ini, c, folder, s).ok());

    const QString text = fileText(ini.path());
    EXPECT_FALSE(text.contains(QStringLiteral("Mật-khẩu-1")));
    EXPECT_TRUE(ini.read(QStringLiteral("kivServer"), QStringLiteral("Sql_Password")).startsWith(QStringLiteral("enc1:")));
    EXPECT_EQ(ini.read(QStringLiteral("kivServer"), QStringLiteral("Sql_Server")), QStringLiteral("db.truong.lan:5433"));

    ServerSettings back;
    ASSERT_TRUE(core::loadServerSettings(ini, c, folder, &back).ok());
    EXPECT_TRUE(back == s);
    EXPECT_EQ(back.connection.port, 5433);

    // Another workstation's key cannot read it: everything but the password is still there.
    core::PasswordCipher other(folder + QStringLiteral("other.key"));
    ServerSettings partial;
    // A load that fails on the password still fills in the other fields, so a false result does
    // not mean that the settings are empty.
    EXPECT_FALSE(core::loadServerSettings(ini, other, folder, &partial).ok());
    EXPECT_EQ(partial.connection.server, QStringLiteral("db.truong.lan"));
    EXPECT_TRUE(partial.connection.password.isEmpty());
}

// A database file under the program folder is stored without that part: folder + "data/Tamivo.db"
// becomes "data/Tamivo.db". Loading puts the folder passed in before it, here one without a
// trailing slash.
TEST_F(ServerSettingsTest, EmbeddedFileIsKeptRelativeToTheProgramFolder)
{
    const core::PasswordCipher c = ownCipher();
    ServerSettings s;
    s.connection.engine = Engine::Sqlite;
    s.connection.sqliteFile = folder + QStringLiteral("data/Tamivo.db");
    ASSERT_TRUE(core::saveServerSettings(ini, c, folder, s).ok());
    EXPECT_EQ(ini.read(QStringLiteral("kivServer"), QStringLiteral("Sql_File")), QStringLiteral("data/Tamivo.db"));
    EXPECT_EQ(ini.read(QStringLiteral("kivServer"), QStringLiteral("Sql_Engine")), QStringLiteral("sqlite"));
    // An empty password is stored as empty text and not as an enciphered value.
    EXPECT_EQ(ini.read(QStringLiteral("kivServer"), QStringLiteral("Sql_Password")), QString());

    // The folder moved: the file is found beside the settings.
    QTemporaryDir moved;
    ServerSettings back;
    ASSERT_TRUE(core::loadServerSettings(ini, c, moved.path(), &back).ok());
    EXPECT_EQ(back.connection.sqliteFile, moved.path() + QStringLiteral("/data/Tamivo.db"));

    // A file elsewhere stays absolute.
    s.connection.sqliteFile = QStringLiteral("/srv/tamivo/Tamivo.db");
    ASSERT_TRUE(core::saveServerSettings(ini, c, folder, s).ok());
    EXPECT_EQ(ini.read(QStringLiteral("kivServer"), QStringLiteral("Sql_File")), QStringLiteral("/srv/tamivo/Tamivo.db"));
}

// A user name alone does not count as server settings; Sql_Server does. The file has no
// Sql_Engine, and a new ServerSettings starts as SQLite, so loading has to set Postgres itself.
TEST_F(ServerSettingsTest, OlderFilesWithOnlyAServerNameAPostgresServer)
{
    EXPECT_FALSE(core::hasServerSettings(ini));
    ASSERT_TRUE(ini.save(QStringLiteral("Options"), QStringLiteral("user"), QStringLiteral("ADMIN")).ok());
    EXPECT_FALSE(core::hasServerSettings(ini));
    ASSERT_TRUE(ini.save(QStringLiteral("kivServer"), QStringLiteral("Sql_Server"), QStringLiteral("MAYCHU")).ok());
    EXPECT_TRUE(core::hasServerSettings(ini));
    ServerSettings s;
    ASSERT_TRUE(core::loadServerSettings(ini, ownCipher(), folder, &s).ok());
    EXPECT_EQ(s.connection.engine, Engine::Postgres);
}

// SQLite needs a file. Postgres needs server, database and user, while the password may be empty,
// since a server can be set up to accept a user without one.
TEST(CheckServerInfo, WhatEachEngineNeeds)
{
    ServerSettings lite;
    EXPECT_FALSE(core::CheckServerInfo(lite));
    lite.connection.sqliteFile = QStringLiteral("/data/Tamivo.db");
    EXPECT_TRUE(core::CheckServerInfo(lite));

    struct Case
    {
        const char *name;
        ServerSettings s;
        bool ok;
    };
    const Case cases[] = {
        {"all four", postgres(QStringLiteral("h"), QStringLiteral("d"), QStringLiteral("u"), QStringLiteral("p")), true},
        {"empty password", postgres(QStringLiteral("h"), QStringLiteral("d"), QStringLiteral("u"), QString()), true},
        {"no user", postgres(QStringLiteral("h"), QStringLiteral("d"), QString(), QStringLiteral("p")), false},
        {"no server", postgres(QString(), QStringLiteral("d"), QStringLiteral("u"), QStringLiteral("p")), false},
        {"no database", postgres(QStringLiteral("h"), QString(), QStringLiteral("u"), QStringLiteral("p")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::CheckServerInfo(c.s), c.ok);
    }
}

// The server is shown in capitals with its port, but the database name keeps its letter case. For
// SQLite the fixed word SQLITE takes the server's place, and /opt/tamivo/Tamivo.db is shown as
// Tamivo.db.
TEST(ConnectionLabel, NamesTheDatabaseInUse)
{
    EXPECT_EQ(core::connectionLabel(postgres(QStringLiteral("db.truong:5433"), QStringLiteral("HocPhi"),
                                             QStringLiteral("u"), QString()),
                                    QStringLiteral("/opt/tamivo/")),
              QStringLiteral("Máy chủ: DB.TRUONG:5433 || Dữ liệu: HocPhi"));
    ServerSettings lite;
    lite.connection.sqliteFile = QStringLiteral("/opt/tamivo/Tamivo.db");
    EXPECT_EQ(core::connectionLabel(lite, QStringLiteral("/opt/tamivo/")),
              QStringLiteral("Máy chủ: SQLITE || Dữ liệu: Tamivo.db"));
}

TEST_F(ServerSettingsTest, TestConnectionOpensWithoutTouchingTheMainConnection)
{
    core::ConnectionSettings good;
    good.sqliteFile = folder + QStringLiteral("probe.db");
    EXPECT_TRUE(core::testConnection(good).ok());
    core::ConnectionSettings bad;
    // SQLite can create a missing file but not the folders above it, so opening this path has to
    // fail.
    bad.sqliteFile = folder + QStringLiteral("missing/folder/probe.db");
    EXPECT_FALSE(core::testConnection(bad).ok());
    core::ConnectionSettings server;
    server.engine = Engine::Postgres;
    // libpq takes a host that begins with a slash as the folder of a local socket. Nothing listens
    // there, so the attempt fails without using the network.
    server.server = folder + QStringLiteral("no-socket-here");
    server.port = 1;
    server.database = QStringLiteral("x");
    server.user = QStringLiteral("x");
    EXPECT_FALSE(core::testConnection(server).ok());
}

TEST_F(ServerSettingsTest, ReferenceCopyComparedFieldByField)
{
    const core::PasswordCipher c = ownCipher();
    ServerSettings fields = postgres(QStringLiteral("maychu"), QStringLiteral("HocPhi"), QStringLiteral("ketoan"),
                                     QStringLiteral("pw"));
    // Without a shared folder there is no reference copy, which the empty path signals.
    EXPECT_TRUE(core::referenceCopyPath(fields).isEmpty());

    QDir(folder).mkpath(QStringLiteral("share"));
    fields.sharedFolder = folder + QStringLiteral("share");
    const QString path = core::referenceCopyPath(fields);
    EXPECT_EQ(path, folder + QStringLiteral("share/Tamivo.ini"));
    EXPECT_FALSE(core::readReferenceCopy(path, c, folder).ok());   // none there yet

    core::IniFile reference(path);
    ServerSettings published = fields;
    // The database name is compared by exact letter case: "HocPhi" and "hocphi" differ. That one
    // difference is enough to make allSame() false while the other fields still match.
    published.connection.database = QStringLiteral("hocphi");   // letter case only
    ASSERT_TRUE(core::saveServerSettings(reference, c, folder, published).ok());

    auto copy = core::readReferenceCopy(path, c, folder);
    ASSERT_TRUE(copy.ok());
    EXPECT_TRUE(copy.value().passwordKnown);
    core::ReferenceComparison cmp = core::compareWithReference(fields, copy.value());
    EXPECT_TRUE(cmp.file);
    EXPECT_TRUE(cmp.server);
    EXPECT_FALSE(cmp.database);
    EXPECT_TRUE(cmp.user);
    EXPECT_TRUE(cmp.password);
    EXPECT_FALSE(cmp.allSame());

    fields.connection.database = QStringLiteral("hocphi");
    EXPECT_TRUE(core::compareWithReference(fields, copy.value()).allSame());
    // Passwords are case-sensitive as well: the copy holds "pw".
    fields.connection.password = QStringLiteral("PW");
    EXPECT_FALSE(core::compareWithReference(fields, copy.value()).password);

    // Written on the administrator's workstation: this one cannot read the password, so it is not compared.
    core::PasswordCipher elsewhere(folder + QStringLiteral("elsewhere.key"));
    auto foreign = core::readReferenceCopy(path, elsewhere, folder);
    // An unreadable password does not make the read fail. It clears passwordKnown, and callers
    // must look at that flag before relying on the password.
    ASSERT_TRUE(foreign.ok());
    EXPECT_FALSE(foreign.value().passwordKnown);
    // The settings still hold "PW" while the copy was saved with "pw", so true here means that the
    // comparison was skipped, not that the passwords match.
    EXPECT_TRUE(core::compareWithReference(fields, foreign.value()).password);
}
