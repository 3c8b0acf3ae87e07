/*
 * Checks how the program tells an installed copy from a build and where it keeps a user's files.
 * The first test builds sample folder trees in a temporary directory and asks about each; the
 * second points the environment at such a directory, so that the real user's folders stay
 * untouched, and looks at the paths and permissions that result.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/apppaths.h"

namespace {

// The parent folder is made first because QFile::open() does not create folders. A failed ASSERT
// leaves only this helper, so the calling test runs on, already marked as failed.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Sets an environment variable for one scope.
class ScopedEnv
{
public:
    // The old value is read before the body overwrites it. Whether the variable was set is kept
    // apart, since qgetenv() returns an empty array both for an unset variable and for an empty
    // one.
    ScopedEnv(const char *name, const QString &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, QFile::encodeName(value));
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(InstalledLayout, OnlyAnExecutableWithItsInstalledDataFolderIsInstalled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    touch(root + QStringLiteral("/usr/share/tamivo/TAMIVO.bmm"));
    touch(root + QStringLiteral("/build/app/TAMIVO.bmm"));   // a build: the menu file beside the program
    // This data folder exists but lacks TAMIVO.bmm, which shows that the folder alone is not
    // enough.
    touch(root + QStringLiteral("/half/share/tamivo/readme"));
    QDir().mkpath(root + QStringLiteral("/usr/bin"));
    QDir().mkpath(root + QStringLiteral("/half/bin"));
    struct Case
    {
        const char *name;
        QString folder;
        bool installed;
    };
    const Case cases[] = {
        {"package layout", root + QStringLiteral("/usr/bin"), true},
        {"package layout, folder with a slash", root + QStringLiteral("/usr/bin/"), true},
        {"build folder", root + QStringLiteral("/build/app"), false},
        {"data folder without the menu file", root + QStringLiteral("/half/bin"), false},
        {"no folder", QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::installedLayout(c.folder), c.installed);
    }
    // The test program runs from its build folder.
    EXPECT_FALSE(core::runsInstalled());
    EXPECT_EQ(core::installedDataFolder(), QString());
}

TEST(UserFolders, DataAndConfigurationFoldersAreTheUsersOwnAndPrivate)
{
    // Declared before the two overrides, so it is destroyed after them: the environment is
    // restored before the folder goes.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedEnv data("XDG_DATA_HOME", dir.path() + QStringLiteral("/data"));
    ScopedEnv config("TAMIVO_CONFIG_DIR", dir.path() + QStringLiteral("/config/Tamivo"));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // A folder that exists already open to others is closed too.
    QDir().mkpath(dir.path() + QStringLiteral("/config/Tamivo"));
    QFile::setPermissions(dir.path() + QStringLiteral("/config/Tamivo"), ownerOnly | others);

    // The two variables are used differently: "Tamivo/" is added below XDG_DATA_HOME, while
    // TAMIVO_CONFIG_DIR names the folder itself and gains only the closing slash.
    EXPECT_EQ(core::userDataFolder(), dir.path() + QStringLiteral("/data/Tamivo/"));
    EXPECT_EQ(core::userConfigFolder(), dir.path() + QStringLiteral("/config/Tamivo/"));
    for (const QString &folder : {core::userDataFolder(), core::userConfigFolder()}) {
        SCOPED_TRACE(folder.toStdString());
        // The test never makes the data folder, so finding it here proves that asking for its path
        // creates it.
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_EQ(QFileInfo(folder).permissions() & others, 0);
    }
}
