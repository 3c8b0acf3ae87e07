/*
 * Finds the most recently used earlier program folder under a home folder and points the current
 * settings at its data. findOldBuildFolder walks a fixed depth of folders and returns an app
 * folder, which is the form adoptOldBuild expects as oldFolder. adoptOldBuild then takes over the
 * settings file found there or, without one, writes settings for the SQLite file in that folder.
 */
#include "core/oldbuild.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/inifile.h"
#include "core/savefile.h"
#include "core/serversettings.h"
#include "core/startup.h"

namespace core {
namespace {

const QString kSettingsName = QStringLiteral("Tamivo.ini");
const QString kSection = QStringLiteral("kivServer");
const QString kFileKey = QStringLiteral("Sql_File");

QStringList subfolders(const QString &path)
{
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

bool isBuildName(const QString &name)
{
    return name.startsWith(QStringLiteral("build"));
}

// The time the folder's data last changed, or an invalid time when it holds no old build.
QDateTime oldBuildTime(const QString &folder)
{
    const QDir dir(folder);
    if (!QFileInfo(dir.filePath(QStringLiteral("tamivo"))).isFile())
        return {};
    // The database's time counts whenever that file exists, even if the settings changed later.
    for (const QString &name : {embeddedDatabaseFile(), kSettingsName}) {
        const QFileInfo file(dir.filePath(name));
        if (file.isFile())
            return file.lastModified();
    }
    return {};
}

} // namespace

QString findOldBuildFolder(const QString &home)
{
    QString found;
    QDateTime newest;
    auto consider = [&](const QString &buildFolder) {
        const QString app = buildFolder + QStringLiteral("/app");
        const QDateTime changed = oldBuildTime(app);
        // Only a strictly later time replaces the found folder, so of equal times the first one
        // walked stays.
        if (changed.isValid() && (newest.isNull() || changed > newest)) {
            newest = changed;
            found = QDir::cleanPath(app);
        }
    };
    for (const QString &first : subfolders(home)) {
        const QString level1 = home + QLatin1Char('/') + first;
        for (const QString &second : subfolders(level1)) {
            const QString level2 = level1 + QLatin1Char('/') + second;
            // A build folder at this level is not searched any deeper, even when its app folder
            // does not qualify.
            if (isBuildName(second)) {
                consider(level2);
                continue;
            }
            for (const QString &third : subfolders(level2)) {
                if (isBuildName(third))
                    consider(level2 + QLatin1Char('/') + third);
            }
        }
    }
    return found;
}

Status adoptOldBuild(IniFile &ini, const PasswordCipher &cipher, const QString &oldFolder,
                     const QString &programFolder)
{
    const QDir old(oldFolder);
    QFile settings(old.filePath(kSettingsName));
    if (settings.exists()) {
        if (!settings.open(QIODevice::ReadOnly))
            return Error {-1, QStringLiteral("Không đọc được tệp ") + settings.fileName(), ErrorKind::Other,
                          settings.errorString()};
        if (Status st = WriteFileWhole(ini.path(), settings.readAll()); !st.ok())
            return st;
        // Read after the copy, because the wanted path is the one in the file just written to
        // ini.path().
        const QString file = ini.read(kSection, kFileKey).trimmed();
        if (file.isEmpty() || file == QStringLiteral(":memory:") || QDir::isAbsolutePath(file))
            return {};
        // A relative path is resolved from the old folder: "../d.db" with the old folder
        // /h/c/build/app becomes /h/c/build/d.db.
        return ini.save(kSection, kFileKey, QDir::cleanPath(old.absoluteFilePath(file)));
    }
    // findOldBuildFolder accepts a folder without settings only for its database, so the file
    // named here existed when the folder was found; it is not checked again.
    ServerSettings embedded;
    embedded.connection.engine = Engine::Sqlite;
    embedded.connection.sqliteFile = QDir::cleanPath(old.absoluteFilePath(embeddedDatabaseFile()));
    return saveServerSettings(ini, cipher, programFolder, embedded);
}

} // namespace core
