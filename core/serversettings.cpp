/*
 * Carries the connection settings between section kivServer of an ini file and a ServerSettings,
 * and checks, labels, tries and compares them. readPlain serves both the workstation's own file
 * and the administrator's reference copy; a password that cannot be deciphered is an error to
 * loadServerSettings, while readReferenceCopy only notes it. Saving undoes the conversions of
 * reading: serverText is the counterpart of setServerText, and storedFile of resolveFile.
 */
#include "core/serversettings.h"

#include <atomic>

#include <QDir>
#include <QFileInfo>

#include "core/inifile.h"
#include "core/passwords.h"

namespace core {

namespace {

const QString kSection = QStringLiteral("kivServer");
const QString kEngine = QStringLiteral("Sql_Engine");
const QString kFile = QStringLiteral("Sql_File");
const QString kServer = QStringLiteral("Sql_Server");
const QString kDatabase = QStringLiteral("Sql_Database");
const QString kUser = QStringLiteral("Sql_User");
const QString kPassword = QStringLiteral("Sql_Password");
const QString kSchema = QStringLiteral("Sql_Schema");
const QString kShared = QStringLiteral("Sql_SharedFolder");
// setServerText assumes this port when the text has none and serverText leaves it out, so both
// must use the same value or a saved server would come back with another port.
constexpr int kDefaultPort = 5432;

QString engineText(Engine e)
{
    return e == Engine::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgres");
}

QString resolveFile(const QString &file, const QString &programFolder)
{
    // ":memory:" is SQLite's name for a database held in memory, not a file, so no folder may be
    // put before it.
    if (file.isEmpty() || file == QStringLiteral(":memory:") || QDir::isAbsolutePath(file))
        return file;
    return QDir::cleanPath(QDir(programFolder).absoluteFilePath(file));
}

QString storedFile(const QString &file, const QString &programFolder)
{
    if (file.isEmpty() || file == QStringLiteral(":memory:") || !QDir::isAbsolutePath(file))
        return file;
    // The closing slash keeps a sibling folder from passing as inside. With program folder
    // /opt/app, /opt/app/data/a.db is stored as data/a.db, while /opt/app2/a.db stays absolute.
    const QString folder = QDir::cleanPath(programFolder) + QLatin1Char('/');
    const QString clean = QDir::cleanPath(file);
    return clean.startsWith(folder) ? clean.mid(folder.size()) : clean;
}

// Everything but the password, which the caller deciphers.
ServerSettings readPlain(const IniFile &ini, const QString &programFolder)
{
    ServerSettings s;
    ConnectionSettings &cs = s.connection;
    const QString server = ini.read(kSection, kServer);
    const QString engine = ini.read(kSection, kEngine).trimmed().toLower();
    // Letter case and outer spaces do not matter. A missing key, or a text that is none of these
    // names, leaves the choice to Sql_Server: PostgreSQL when it is set, SQLite when it is empty.
    if (engine == QStringLiteral("sqlite"))
        cs.engine = Engine::Sqlite;
    else if (engine == QStringLiteral("postgres") || engine == QStringLiteral("postgresql"))
        cs.engine = Engine::Postgres;
    else
        cs.engine = server.isEmpty() ? Engine::Sqlite : Engine::Postgres;
    cs.sqliteFile = resolveFile(ini.read(kSection, kFile), programFolder);
    setServerText(cs, server);
    cs.database = ini.read(kSection, kDatabase);
    cs.user = ini.read(kSection, kUser);
    cs.pgSchema = ini.read(kSection, kSchema);
    s.sharedFolder = ini.read(kSection, kShared);
    return s;
}

} // namespace

// Ports compare as numbers here: 0 and 5432 make two settings differ, though serverText writes
// both as the bare host.
bool ServerSettings::operator==(const ServerSettings &o) const
{
    const ConnectionSettings &a = connection;
    const ConnectionSettings &b = o.connection;
    return a.engine == b.engine && a.sqliteFile == b.sqliteFile && a.server == b.server && a.port == b.port
        && a.database == b.database && a.user == b.user && a.password == b.password && a.pgSchema == b.pgSchema
        && sharedFolder == o.sharedFolder;
}

QString serverText(const ConnectionSettings &cs)
{
    // A port of 0 or less counts as not set. Without a host the port is dropped, since ":5433"
    // alone would be read back as a host name.
    if (cs.server.isEmpty() || cs.port == kDefaultPort || cs.port <= 0)
        return cs.server;
    return cs.server + QLatin1Char(':') + QString::number(cs.port);
}

void setServerText(ConnectionSettings &cs, const QString &text)
{
    cs.server = text;
    cs.port = kDefaultPort;
    // "db1:5433" gives host db1 and port 5433. "db1:x" and "db1:70000" fail the number or range
    // test and stay whole as the host, with port 5432; so does a text whose only colon comes
    // first.
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return;
    bool ok = false;
    const int port = text.mid(colon + 1).toInt(&ok);
    if (ok && port > 0 && port < 65536) {
        cs.server = text.left(colon);
        cs.port = port;
    }
}

bool hasServerSettings(const IniFile &ini)
{
    // Sql_File alone does not count, since it names no engine.
    return !ini.read(kSection, kEngine).trimmed().isEmpty() || !ini.read(kSection, kServer).trimmed().isEmpty();
}

Status loadServerSettings(const IniFile &ini, const PasswordCipher &cipher, const QString &programFolder,
                          ServerSettings *settings)
{
    *settings = readPlain(ini, programFolder);
    auto password = cipher.Decipher(ini.read(kSection, kPassword));
    if (!password.ok())
        return password.error();
    settings->connection.password = password.value();
    return {};
}

Status saveServerSettings(IniFile &ini, const PasswordCipher &cipher, const QString &programFolder,
                          const ServerSettings &settings)
{
    const ConnectionSettings &cs = settings.connection;
    // An empty password goes through the cipher too, so the stored form never depends on the caller.
    auto enciphered = cipher.Encipher(cs.password);
    if (!enciphered.ok())
        return enciphered.error();
    const std::pair<QString, QString> values[] = {
        {kUser, cs.user},
        {kPassword, enciphered.value()},
        {kServer, serverText(cs)},
        {kDatabase, cs.database},
        {kEngine, engineText(cs.engine)},
        {kFile, storedFile(cs.sqliteFile, programFolder)},
        {kSchema, cs.pgSchema},
        {kShared, settings.sharedFolder},
    };
    // Keys are saved in the order of the array; the first that fails ends the loop, and those
    // after it are not saved.
    for (const auto &[key, value] : values) {
        Status st = ini.save(kSection, key, value);
        if (!st.ok())
            return st;
    }
    return {};
}

bool CheckServerInfo(const ServerSettings &settings)
{
    const ConnectionSettings &cs = settings.connection;
    // Only the texts are looked at: ":memory:" passes, a path of spaces does not. Whether the
    // database answers is for testConnection to find out.
    if (cs.engine == Engine::Sqlite)
        return !cs.sqliteFile.trimmed().isEmpty();
    return !cs.user.isEmpty() && !cs.server.isEmpty() && !cs.database.isEmpty();
}

QString connectionLabel(const ServerSettings &settings, const QString &programFolder)
{
    const ConnectionSettings &cs = settings.connection;
    const bool lite = cs.engine == Engine::Sqlite;
    const QString server = lite ? QStringLiteral("SQLite") : serverText(cs);
    const QString data = lite ? storedFile(cs.sqliteFile, programFolder) : cs.database;
    return QStringLiteral("Máy chủ: ") + server.toUpper() + QStringLiteral(" || Dữ liệu: ") + data;
}

Status testConnection(const ConnectionSettings &cs)
{
    // Each probe gets a connection name of its own (tamivo_probe_1, then tamivo_probe_2); the
    // atomic counter keeps calls on different threads from drawing the same one.
    static std::atomic<int> counter {0};
    Database probe(QStringLiteral("tamivo_probe_%1").arg(++counter));
    Status st = probe.open(cs);
    if (!st.ok())
        return st;
    auto r = probe.scalar(QStringLiteral("SELECT 1"));
    if (!r.ok())
        return r.error();
    return {};
}

QString referenceCopyPath(const ServerSettings &settings)
{
    const QString folder = settings.sharedFolder.trimmed();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QStringLiteral("Tamivo.ini"));
}

Result<ReferenceCopy> readReferenceCopy(const QString &path, const PasswordCipher &cipher,
                                        const QString &programFolder)
{
    // An empty path (no shared folder set) and a file that is not there give the same error: code
    // -1, with the path as its message.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return Error {-1, path};
    const IniFile reference(path);
    ReferenceCopy copy;
    // A relative Sql_File in the copy is resolved against this workstation's program folder, not
    // the shared one, so data/a.db in both files compares as equal even where the programs are
    // installed in different folders.
    copy.settings = readPlain(reference, programFolder);
    auto password = cipher.Decipher(reference.read(kSection, kPassword));
    copy.passwordKnown = password.ok();
    if (password.ok())
        copy.settings.connection.password = password.value();
    return copy;
}

ReferenceComparison compareWithReference(const ServerSettings &fields, const ReferenceCopy &reference)
{
    const ConnectionSettings &a = fields.connection;
    const ConnectionSettings &b = reference.settings.connection;
    ReferenceComparison c;
    // The path counts only when both sides use SQLite. Two PostgreSQL settings agree here whatever
    // their Sql_File, and different engines always differ.
    c.file = a.engine == b.engine && (a.engine != Engine::Sqlite || a.sqliteFile == b.sqliteFile);
    // Host and port are compared as one text, so an unset port (0) equals 5432.
    c.server = serverText(a) == serverText(b);
    c.database = a.database == b.database;
    c.user = a.user == b.user;
    c.password = !reference.passwordKnown || a.password == b.password;
    return c;
}

} // namespace core
