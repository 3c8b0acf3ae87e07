/*
 * Chooses the database a run works on, opens it at the current schema, and handles the first ADMIN
 * password and the organisation's identity rows. startupChoice only inspects files and settings;
 * the opening itself goes through openMainDatabase, which prepareEmbeddedDefault also uses for the
 * first run. A new database gets an ADMIN row with an empty matkhau, and that emptiness is the
 * shared state: adminNeedsPassword tests for it and setAdminPassword writes only while it lasts.
 * Failures travel back as Status or Result, and each step returns at the first one.
 */
#include "core/startup.h"

#include <QDir>
#include <QFileInfo>

#include "core/appinfo.h"
#include "core/config.h"
#include "core/database.h"
#include "core/dateutil.h"
#include "core/inifile.h"
#include "core/passwords.h"
#include "core/schema.h"

namespace core {

namespace {

const QString kAdmin = QStringLiteral("ADMIN");
// The staff code and name the ADMIN account gets in a new database.
const QString kAdminStaffCode = QStringLiteral("0000000");

// Every listed field counts, so a changed password or schema alone is enough to make
// openMainDatabase open the connection again.
bool sameTarget(const ConnectionSettings &a, const ConnectionSettings &b)
{
    return a.engine == b.engine && a.sqliteFile == b.sqliteFile && a.server == b.server && a.port == b.port
        && a.database == b.database && a.user == b.user && a.password == b.password && a.pgSchema == b.pgSchema;
}

Status createAdminAccount(Database &db)
{
    const Params p {{QStringLiteral(":account"), kAdmin},
                    {QStringLiteral(":mahs"), kAdminStaffCode},
                    {QStringLiteral(":hoten"), QStringLiteral("Quản trị hệ thống")}};
    // When an ADMIN row exists in any letter case, the SELECT yields no row and the statement
    // succeeds without inserting, so calling this twice is harmless.
    auto made = db.exec(QStringLiteral("INSERT INTO udeHosoGV (mahs, HoTen, account, matkhau) "
                                       "SELECT :mahs, :hoten, :account, '' WHERE NOT EXISTS "
                                       "(SELECT 1 FROM udeHosoGV WHERE upper(account) = :account)"),
                        p);
    if (made.ok())
        return {};
    // Another workstation may have created it at the same moment.
    auto exists = db.scalar(QStringLiteral("SELECT COUNT(*) FROM udeHosoGV WHERE upper(account) = :account"),
                            {{QStringLiteral(":account"), kAdmin}});
    if (exists.ok() && exists.value().toInt() > 0)
        return {};
    // The insert's own error is returned even when the check above failed too, because it tells
    // why the account is missing.
    return made.error();
}

// A private in-memory database is made anew by design; any other SQLite database is a file that must exist.
bool sqliteFileFound(const ConnectionSettings &cs)
{
    // isFile() is false for a folder, so a path that names one counts as not found.
    return cs.sqliteFile == QStringLiteral(":memory:") || QFileInfo(cs.sqliteFile).isFile();
}

struct IdentityKey
{
    const char *name;
    QString OrgIdentity::*field;
};

// loadOrgIdentity and saveOrgIdentity both walk this table, so a row added here is read and
// written without further code. Changing a key string cuts the field off from the values already
// stored under the old key.
const IdentityKey kIdentityKeys[] = {
    {"DonViCapTren", &OrgIdentity::parentName},
    {"TenDonVi", &OrgIdentity::orgName},
    {"TenDonVi2", &OrgIdentity::orgName2},
    {"TenTruong", &OrgIdentity::schoolNameMarked},
    {"DiaChiDonVi", &OrgIdentity::address},
    {"DienThoaiDonVi", &OrgIdentity::phone},
};

} // namespace

QString embeddedDatabaseFile()
{
    return QStringLiteral("Tamivo.db");
}

Status openMainDatabase(Database &db, const ConnectionSettings &cs, NewFile newFile)
{
    if (cs.engine == Engine::Sqlite && newFile == NewFile::Refuse && !sqliteFileFound(cs)) {
        db.close();   // as a failed open: never left on the database used before
        return Error {-1, QStringLiteral("Không tìm thấy tệp dữ liệu ") + cs.sqliteFile};
    }
    // The conditions run in this order so that the probe is sent only on an open connection to the
    // same target. isOpen() alone may still be true after the server has dropped the connection; a
    // failed SELECT 1 leads to a fresh open.
    const bool reuse = db.isOpen() && sameTarget(db.settings(), cs) && db.scalar(QStringLiteral("SELECT 1")).ok();
    if (!reuse) {
        Status st = db.open(cs);
        if (!st.ok())
            return st;
    }
    // Read before the migrations, since afterwards a new database can no longer be told from an
    // old one.
    auto before = schemaVersion(db);
    if (!before.ok())
        return before.error();
    auto applied = applyMigrations(db);
    if (!applied.ok())
        return applied.error();
    if (before.value() == 0)
        return createAdminAccount(db);
    return {};
}

StartupChoice startupChoice(const IniFile &ini, const PasswordCipher &cipher, const QString &programFolder)
{
    const QString embedded = QDir(programFolder).absoluteFilePath(embeddedDatabaseFile());
    // Both files must be absent. If only the settings file is gone, an existing embedded database
    // is not taken for a first run, and the checks below decide.
    if (!QFileInfo::exists(ini.path()) && !QFileInfo::exists(embedded))
        return StartupChoice::NewEmbedded;
    ServerSettings settings;
    // A password that cannot be deciphered still leaves the rest of the settings; the log-in reports it.
    (void)loadServerSettings(ini, cipher, programFolder, &settings);
    if (!hasServerSettings(ini) || !CheckServerInfo(settings))
        return StartupChoice::ChooseDatabase;
    // Only an SQLite target is checked here. A server is not contacted, so UseSettings does not
    // promise that the later open succeeds.
    if (settings.connection.engine == Engine::Sqlite && !sqliteFileFound(settings.connection))
        return StartupChoice::ChooseDatabase;
    return StartupChoice::UseSettings;
}

Status prepareEmbeddedDefault(IniFile &ini, const PasswordCipher &cipher, const QString &programFolder,
                              Database &db, ServerSettings *settings)
{
    ServerSettings s;
    s.connection.engine = Engine::Sqlite;
    s.connection.sqliteFile = QDir::cleanPath(QDir(programFolder).absoluteFilePath(embeddedDatabaseFile()));
    // Opened before anything is saved, so a failed open leaves the settings file unwritten. Create
    // permits a missing file; one that already exists is opened and migrated like any other.
    Status st = openMainDatabase(db, s.connection, NewFile::Create);
    if (!st.ok())
        return st;
    // The caller's *settings is assigned only after this save has succeeded, so it keeps its old
    // content on every error path.
    st = saveServerSettings(ini, cipher, programFolder, s);
    if (!st.ok())
        return st;
    *settings = s;
    return {};
}

Result<bool> adminNeedsPassword(Database &db)
{
    auto r = db.query(QStringLiteral("SELECT matkhau FROM udeHosoGV WHERE upper(account) = :account"),
                      {{QStringLiteral(":account"), kAdmin}});
    if (!r.ok())
        return r.error();
    // Without an ADMIN row the answer is false, and the emptiness test comes first so that row 0
    // is read only when it exists.
    return !r.value().isEmpty() && r.value().text(0, QStringLiteral("matkhau")).isEmpty();
}

Status validateNewPassword(const QString &password, const QString &repeated)
{
    if (password.isEmpty())
        return Error {-1, QStringLiteral("Mật khẩu không được để trống")};
    // The comparison is exact: letter case and blanks count.
    if (password != repeated)
        return Error {-1, QStringLiteral("Hai lần nhập mật khẩu không giống nhau")};
    return {};
}

Status setAdminPassword(Database &db, const QString &password)
{
    // Checked here as well, for callers that did not go through validateNewPassword.
    if (password.isEmpty())
        return Error {-1, QStringLiteral("Mật khẩu không được để trống")};
    const QString hash = hashPassword(password);
    // An empty hash stored as matkhau would leave ADMIN looking as if it had no password while the
    // call reported success.
    if (hash.isEmpty())
        return Error {-1, QStringLiteral("Không tạo được mật khẩu")};
    // The test for an empty matkhau sits in the UPDATE itself, so check and write are one
    // statement. If two workstations set the first password, the later one matches no row.
    auto r = db.exec(QStringLiteral("UPDATE udeHosoGV SET matkhau = :hash, rowver = rowver + 1 "
                                    "WHERE upper(account) = :account AND (matkhau IS NULL OR matkhau = '')"),
                     {{QStringLiteral(":hash"), hash}, {QStringLiteral(":account"), kAdmin}});
    if (!r.ok())
        return r.error();
    if (r.value() != 1)
        return Error {-1, QStringLiteral("Tài khoản ADMIN đã có mật khẩu")};
    return {};
}

Result<OrgIdentity> loadOrgIdentity(Database &db)
{
    Config config(db, QString());
    OrgIdentity org;
    for (const IdentityKey &k : kIdentityKeys) {
        auto v = config.GetConfig(QString::fromLatin1(k.name), QString());
        if (!v.ok())
            return v.error();
        // The member pointer picks the field: for the key TenDonVi this assigns org.orgName.
        org.*k.field = v.value();
    }
    return org;
}

Status saveOrgIdentity(Database &db, const OrgIdentity &org)
{
    // The rows are saved in one transaction, and commit() is reached only after every SaveConfig
    // has succeeded.
    Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    Config config(db, QString());
    for (const IdentityKey &k : kIdentityKeys) {
        Status st = config.SaveConfig(QString::fromLatin1(k.name), org.*k.field);
        if (!st.ok())
            return st;
    }
    return tx.commit();
}

QString orgNameLine(const OrgIdentity &org)
{
    return QStringLiteral("Đơn vị sử dụng: ") + org.orgName.trimmed();
}

QString addressLine(const OrgIdentity &org)
{
    return QStringLiteral("Địa chỉ: ") + org.address.trimmed();
}

QString phoneLine(const OrgIdentity &org)
{
    return QStringLiteral("Điện thoại: ") + org.phone.trimmed();
}

QString versionLine()
{
    return QStringLiteral("Version: ") + AppVersion;
}

bool updateReminderDue(const QString &xemupdate, const QDate &today)
{
    const QDate seen = QDate::fromString(xemupdate.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!seen.isValid())
        return true;
    constexpr qint64 kWeek = 7 * 86400;
    // The comparison is strict: seven days apart gives 604800, which is not yet due, and eight
    // days gives 691200, which is. A date after today gives a negative difference and no reminder.
    return DateToSeconds(QDateTime(today, QTime(0, 0))) - DateToSeconds(QDateTime(seen, QTime(0, 0))) > kWeek;
}

} // namespace core
