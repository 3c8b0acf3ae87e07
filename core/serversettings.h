#pragma once

#include <QString>

#include "core/database.h"
#include "core/result.h"

namespace core {

class IniFile;
class PasswordCipher;

// The connection settings of section kivServer in Tamivo.ini.
//   Sql_Engine        "sqlite" or "postgres" (missing: postgres when Sql_Server is set)
//   Sql_File          the SQLite file, relative to the program folder unless absolute
//   Sql_Server        PostgreSQL host (or socket folder), ":port" appended when not 5432
//   Sql_Database, Sql_User
//   Sql_Password      enciphered with PasswordCipher; the clear text lives only in memory
//   Sql_Schema        optional search path on the server
//   Sql_SharedFolder  folder (a mounted network share) holding the administrator's reference Tamivo.ini
struct ServerSettings
{
    ConnectionSettings connection;   // password in clear, memory only
    QString sharedFolder;

    bool operator==(const ServerSettings &other) const;
};

// "host" or "host:port" (the port only when it is not 5432).
QString serverText(const ConnectionSettings &cs);
// Splits "host:port" when the part after the last ':' is a number; otherwise the whole text is the host.
void setServerText(ConnectionSettings &cs, const QString &text);

// True when a settings file names no database at all: neither an engine nor a server.
bool hasServerSettings(const IniFile &ini);

// Reads section kivServer; relative SQLite paths are resolved against programFolder. A stored password that
// cannot be deciphered gives an error; *settings then holds everything else, with an empty password.
Status loadServerSettings(const IniFile &ini, const PasswordCipher &cipher, const QString &programFolder,
                          ServerSettings *settings);
// Writes section kivServer (Sql_User, Sql_Password, Sql_Server, Sql_Database first, then the keys of the engine
// choice). Nothing is written when the password cannot be enciphered. A SQLite file inside programFolder is
// stored relative to it.
Status saveServerSettings(IniFile &ini, const PasswordCipher &cipher, const QString &programFolder,
                          const ServerSettings &settings);

// The settings name a database: a SQLite file, or server, database and user (the password may be empty).
bool CheckServerInfo(const ServerSettings &settings);

// "Máy chủ: <SERVER> || Dữ liệu: <database>", the start form's line about the database in use. For the embedded
// engine the server reads "SQLITE" and the database is the file (relative to programFolder when inside it).
QString connectionLabel(const ServerSettings &settings, const QString &programFolder);

// Opens the settings on a connection of its own, runs one statement and closes it again.
Status testConnection(const ConnectionSettings &cs);

// The administrator's reference copy "<sharedFolder>/Tamivo.ini", or "" without a shared folder.
QString referenceCopyPath(const ServerSettings &settings);

// What the reference copy says. Its password was enciphered on the administrator's workstation; when this
// workstation cannot decipher it, passwordKnown is false and the password is not compared.
struct ReferenceCopy
{
    ServerSettings settings;
    bool passwordKnown = true;
};
Result<ReferenceCopy> readReferenceCopy(const QString &path, const PasswordCipher &cipher,
                                        const QString &programFolder);

// Field by field, exactly (letter case counts).
struct ReferenceComparison
{
    bool file = true;      // engine and SQLite file
    bool server = true;
    bool database = true;
    bool user = true;
    bool password = true;  // also true when the reference password is unknown
    bool allSame() const { return file && server && database && user && password; }
};
ReferenceComparison compareWithReference(const ServerSettings &fields, const ReferenceCopy &reference);

} // namespace core
