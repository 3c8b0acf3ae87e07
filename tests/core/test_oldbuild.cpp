/*
 * Builds throwaway home folders on disk and checks how the database of an earlier build is found
 * and taken over. writeFile and oldBuild lay out the folders; the first two tests pass the home
 * folder to findOldBuildFolder, to see which folders count and which of several wins. The last
 * test follows a start in order: startupChoice reports NewEmbedded, adoptOldBuild fills the
 * settings, and loadServerSettings and startupChoice must then see them through the same IniFile
 * and cipher.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/inifile.h"
#include "core/oldbuild.h"
#include "core/passwords.h"
#include "core/serversettings.h"
#include "core/startup.h"

namespace {

// Writes a file (made with its folders) and gives it a time of change, seconds after a fixed moment.
void writeFile(const QString &path, const QByteArray &bytes = {}, int secondsLater = 0)
{
    // QFile creates a file but not the folders above it, so the path is made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed ASSERT leaves only this function, not the test that called it; the failure is
    // recorded and the test runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    ASSERT_TRUE(file.flush());   // before the time is set: a later flush would set it again
    // Counted in UTC, so the machine's time zone cannot shift it: 3600 gives 09:00 UTC on the same
    // day.
    const QDateTime when = QDateTime(QDate(2024, 9, 5), QTime(8, 0), Qt::UTC).addSecs(secondsLater);
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// An old build's program folder: the program beside its database.
void oldBuild(const QString &folder, int secondsLater = 0)
{
    // The program keeps the base time whatever secondsLater says; only the database's time moves,
    // so the choice among several builds cannot come from the program's age.
    writeFile(folder + QStringLiteral("/tamivo"));
    writeFile(folder + QStringLiteral("/Tamivo.db"), "SQLite format 3", secondsLater);
}

} // namespace

TEST(OldBuild, FoundWhereTheSourceIsBuiltAndOnlyThere)
{
    struct Case
    {
        const char *name;
        QStringList programs;   // folders under home holding the program and its database
        QStringList others;     // files under home
        QString found;          // "" for none
    };
    // The cases from "database without the program" to "too deep" each depart in one point from an
    // accepted one: a file is missing, the folder is named release, the folder above the clone is
    // hidden, or two folders stand above the clone where "src" shows that one is allowed.
    const Case cases[] = {
        {"clone in home", {QStringLiteral("tamivo/build-release/app")}, {}, QStringLiteral("tamivo/build-release/app")},
        {"clone in a folder", {QStringLiteral("src/tamivo/build/app")}, {}, QStringLiteral("src/tamivo/build/app")},
        {"settings without database",
         {},
         {QStringLiteral("tamivo/build/app/tamivo"), QStringLiteral("tamivo/build/app/Tamivo.ini")},
         QStringLiteral("tamivo/build/app")},
        {"database without the program", {}, {QStringLiteral("tamivo/build/app/Tamivo.db")}, QString()},
        {"program without data", {}, {QStringLiteral("tamivo/build/app/tamivo")}, QString()},
        {"not a build folder", {QStringLiteral("tamivo/release/app")}, {}, QString()},
        {"hidden folder", {QStringLiteral(".cache/tamivo/build/app")}, {}, QString()},
        {"too deep", {QStringLiteral("a/b/tamivo/build/app")}, {}, QString()},
        {"empty home", {}, {}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each case, removed at the end of the pass, so no case finds the files of
        // the one before.
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        for (const QString &program : c.programs)
            oldBuild(home.filePath(program));
        for (const QString &file : c.others)
            writeFile(home.filePath(file));
        // None is expected as an empty string, which home.filePath("") would not give: it names
        // the home folder itself.
        EXPECT_EQ(core::findOldBuildFolder(home.path()).toStdString(),
                  (c.found.isEmpty() ? QString() : home.filePath(c.found)).toStdString());
    }
}

TEST(OldBuild, OfSeveralTheOneWhoseDatabaseChangedLast)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The newest database is neither the first nor the last by name or by order of writing (60,
    // 3600, 0 seconds), so taking the first or last folder found would fail here.
    oldBuild(home.filePath(QStringLiteral("a/build/app")), 60);
    oldBuild(home.filePath(QStringLiteral("b/build-release/app")), 3600);
    oldBuild(home.filePath(QStringLiteral("c/build/app")), 0);
    EXPECT_EQ(core::findOldBuildFolder(home.path()).toStdString(),
              home.filePath(QStringLiteral("b/build-release/app")).toStdString());
}

// The installed program's settings point at the old database, which stays where it is; the settings of the old
// build come along whole, and the next start uses them.
TEST(OldBuild, AdoptedSettingsPointAtTheDatabaseWhereItIs)
{
    enum class Old
    {
        DatabaseOnly,
        WithSettings,
    };
    for (Old kind : {Old::DatabaseOnly, Old::WithSettings}) {
        SCOPED_TRACE(kind == Old::DatabaseOnly ? "database only" : "with settings");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString old = dir.filePath(QStringLiteral("home/tamivo/build-release/app"));
        oldBuild(old);
        // Sql_File is relative to the old folder. loadServerSettings is never told that folder, so
        // the adopted settings must carry it for sqliteFile to come out as the full path below.
        if (kind == Old::WithSettings)
            writeFile(old + QStringLiteral("/Tamivo.ini"),
                      "[kivServer]\nSql_Engine=sqlite\nSql_File=Tamivo.db\n[Options]\nskin=3\n");
        const QString programFolder = dir.filePath(QStringLiteral("data/Tamivo")) + QLatin1Char('/');
        const QString config = dir.filePath(QStringLiteral("config/Tamivo"));
        // Made up front, so the empty listing at the end speaks of a folder that exists.
        QDir().mkpath(programFolder);
        QDir().mkpath(config);
        core::IniFile ini(config + QStringLiteral("/Tamivo.ini"));
        core::PasswordCipher cipher(config + QStringLiteral("/secret.key"));
        // The starting point: without settings the choice is NewEmbedded, so the UseSettings
        // expected later can only come from adoptOldBuild.
        ASSERT_EQ(core::startupChoice(ini, cipher, programFolder), core::StartupChoice::NewEmbedded);

        const core::Status st = core::adoptOldBuild(ini, cipher, old, programFolder);
        ASSERT_TRUE(st.ok()) << st.error().message.toStdString();

        core::ServerSettings settings;
        ASSERT_TRUE(core::loadServerSettings(ini, cipher, programFolder, &settings).ok());
        EXPECT_EQ(settings.connection.engine, core::Engine::Sqlite);
        EXPECT_EQ(settings.connection.sqliteFile.toStdString(), QString(old + QStringLiteral("/Tamivo.db")).toStdString());
        EXPECT_EQ(core::startupChoice(ini, cipher, programFolder), core::StartupChoice::UseSettings);
        if (kind == Old::WithSettings) {
            // skin lies outside [kivServer], so it arrives only if the whole file is taken over,
            // not just the connection.
            EXPECT_EQ(ini.read(QStringLiteral("Options"), QStringLiteral("skin")), QStringLiteral("3"));
        }
        // Nothing of the database was copied, and the old build's files are as they were.
        EXPECT_EQ(QDir(programFolder).entryList(QDir::Files), QStringList());
        EXPECT_TRUE(QFileInfo::exists(old + QStringLiteral("/Tamivo.db")));
        if (kind == Old::WithSettings) {
            // Read from disk through a new IniFile: the old file must still hold the bare name, so
            // the full path was written to the new settings alone.
            core::IniFile oldIni(old + QStringLiteral("/Tamivo.ini"));
            EXPECT_EQ(oldIni.read(QStringLiteral("kivServer"), QStringLiteral("Sql_File")), QStringLiteral("Tamivo.db"));
        }
    }
}
