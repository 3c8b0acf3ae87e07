#pragma once

#include <QDate>
#include <QString>

#include "core/appearance.h"
#include "core/identity.h"
#include "core/result.h"
#include "core/serversettings.h"

namespace core {

class Database;
class IniFile;
class PasswordCipher;

// Settings of the second database connection, read from the shared udeConfig rows kivServerSql_ServerDK,
// kivServerSql_DatabaseDK and kivServerSql_UserDK. Its password is never read from the shared table: it comes
// from this workstation's settings file (kivServer / Sql_PasswordDK, enciphered).
struct SecondConnection
{
    QString server;
    QString database;
    QString user;
    QString password;
};

// What start-up and log-in hold for the whole run.
struct AppState
{
    ServerSettings server;
    OrgIdentity org;
    CurrentUser user;
    Appearance appearance;
    ColorTable colors;
    SecondConnection second;
};

// The embedded database's file, in the program folder.
QString embeddedDatabaseFile();

// Whether opening an SQLite file that does not exist may create it.
enum class NewFile
{
    Refuse,
    Create
};

// Opens the main connection on the settings, unless it is already open on exactly these settings and answers;
// then applies missing migrations. On a database that had no schema yet, creates the ADMIN account without a
// password (its first log-in asks for one). An SQLite file that cannot be found is an error unless newFile says
// Create: a missing file must never turn silently into an empty database whose ADMIN anyone can claim.
Status openMainDatabase(Database &db, const ConnectionSettings &cs, NewFile newFile = NewFile::Refuse);

// What start-up does about the database before the log-in.
enum class StartupChoice
{
    UseSettings,      // the settings name a database that can be looked for
    NewEmbedded,      // a program folder with neither settings file nor embedded database: the first run
    ChooseDatabase,   // "Cần chọn cơ sở dữ liệu": the settings name no database, or an SQLite file that is missing
};
StartupChoice startupChoice(const IniFile &ini, const PasswordCipher &cipher, const QString &programFolder);

// The first run. Writes the embedded default (the SQLite file of embeddedDatabaseFile() in programFolder) to
// section kivServer, creates and opens it, migrates it and creates ADMIN. *settings receives the settings written.
Status prepareEmbeddedDefault(IniFile &ini, const PasswordCipher &cipher, const QString &programFolder,
                              Database &db, ServerSettings *settings);

// The ADMIN account exists and has no password yet.
Result<bool> adminNeedsPassword(Database &db);
// A new password typed twice: not empty, both the same. The error message is the text to show.
Status validateNewPassword(const QString &password, const QString &repeated);
// Sets ADMIN's first password (as an argon2id hash). Fails when ADMIN already has one, so that this path can
// never replace a password that was set.
Status setAdminPassword(Database &db, const QString &password);

// The organisation's identity, kept in shared udeConfig rows: DonViCapTren (parent body), TenDonVi,
// TenDonVi2, TenTruong (school name with "|" line breaks), DiaChiDonVi, DienThoaiDonVi. Missing rows read empty.
Result<OrgIdentity> loadOrgIdentity(Database &db);
Status saveOrgIdentity(Database &db, const OrgIdentity &org);

// The start form's identity lines.
QString orgNameLine(const OrgIdentity &org);   // "Đơn vị sử dụng: <orgName trimmed>"
QString addressLine(const OrgIdentity &org);   // "Địa chỉ: <address trimmed>"
QString phoneLine(const OrgIdentity &org);     // "Điện thoại: <phone trimmed>"
QString versionLine();                         // "Version: 5.1"

// The update reminder: udeConfig xemupdate (dd/MM/yyyy, when the update page was last visited) lies more than
// seven days before today; a text that is not a date counts as long ago.
bool updateReminderDue(const QString &xemupdate, const QDate &today);

} // namespace core
