/*
 * Decides where the program keeps its files. The program folder is the first that applies of the
 * process override, TAMIVO_HOME, the executable's own folder and the user's data folder. Apart
 * from the override nothing is remembered, so each call looks at the environment and the disk
 * again. Folders are returned with a closing slash, and callers append file names directly.
 */
#include "core/apppaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace core {

namespace {

QString &overrideFolder()
{
    static QString folder;
    return folder;
}

QString withSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// Made when missing; readable by its owner only.
QString privateFolder(const QString &dir)
{
    QDir().mkpath(dir);
    // Set on each call, so an existing folder with wider rights is narrowed too.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return withSlash(dir);
}

QString executableFolder()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

// The installed data folder as the executable's folder reaches it (set by the build from its install
// directories; "../share/tamivo" for bin and share).
QString dataFolderOf(const QString &executableFolder)
{
    // cleanPath resolves the "..": /usr/bin with "../share/tamivo" gives /usr/share/tamivo/.
    return withSlash(QDir::cleanPath(executableFolder + QLatin1Char('/') + QStringLiteral(TAMIVO_DATADIR_FROM_BINDIR)));
}

} // namespace

void setProgramFolder(const QString &folder)
{
    // The empty text is tested first because QDir takes it as the current directory, which would
    // then become the override.
    overrideFolder() = folder.isEmpty() ? QString() : withSlash(QDir(folder).absolutePath());
}

bool installedLayout(const QString &executableFolder)
{
    // Without the empty test the path would start at the file system's root.
    return !executableFolder.isEmpty() && QFileInfo(dataFolderOf(executableFolder) + QStringLiteral("TAMIVO.bmm")).isFile();
}

bool runsInstalled()
{
    return qEnvironmentVariableIsEmpty("TAMIVO_HOME") && installedLayout(executableFolder());
}

QString installedDataFolder()
{
    const QString exeDir = executableFolder();
    return installedLayout(exeDir) ? dataFolderOf(exeDir) : QString();
}

QString programFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    const QString env = qEnvironmentVariable("TAMIVO_HOME");
    if (!env.isEmpty()) {
        QDir().mkpath(env);
        return withSlash(QDir(env).absolutePath());
    }
    // Until the application object exists the working directory stands in, so the result can
    // change once it does.
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    // The layout is tested as well as the rights: an installed program keeps its files in the
    // user's folder even where it could write beside its executable.
    if (!installedLayout(exeDir) && QFileInfo(exeDir).isWritable())
        return withSlash(exeDir);
    return userDataFolder();
}

QString settingsFilePath()
{
    // runsInstalled does not look at the override, so it is tested here to keep the settings in
    // the overriding folder.
    if (overrideFolder().isEmpty() && runsInstalled())
        return userConfigFolder() + QStringLiteral("Tamivo.ini");
    return programFolder() + QStringLiteral("Tamivo.ini");
}

QString userConfigFolder()
{
    // A folder given by the environment is used as it stands, without "/Tamivo" added.
    QString dir = qEnvironmentVariable("TAMIVO_CONFIG_DIR");
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        if (dir.isEmpty())
            dir = QDir::homePath() + QStringLiteral("/.config");
        dir += QStringLiteral("/Tamivo");
    }
    return privateFolder(dir);
}

QString userDataFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share");
    return privateFolder(dir + QStringLiteral("/Tamivo"));
}

} // namespace core
