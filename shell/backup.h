#pragma once

#include <functional>

#include <QDateTime>
#include <QString>

#include "core/result.h"

namespace core {
class Database;
struct ConnectionSettings;
} // namespace core

namespace shell {

// D of the backup names: the database's name, or the SQLite file's base name.
QString BackupDatabaseName(const core::ConnectionSettings &settings);
// D + "_" + the time as "dd.MM.yyyy_hh.mm.ss".
QString BackupStem(const QString &databaseName, const QDateTime &when);

struct BackupOptions
{
    QDateTime when;                              // the stem's time; null: now
    QString pgDumpProgram = QStringLiteral("pg_dump");
    int pagesPerStep = 256;                      // SQLite: pages copied between two ticks
    std::function<void()> tick;                  // called while the copy runs (progress, pending events)
    std::function<bool()> stopped;               // asked after each tick: true stops the copy, leaving no file
};

// The failure of a backup the user stopped.
QString backupStoppedMessage();

// Copies the whole open database into folder as "<stem>.bak", or packed as "<stem>.zip" holding the one
// entry "<stem>.bak". SQLite: the online backup API on the open handle; PostgreSQL: "pg_dump -Fc" with the
// password in a temporary 0600 password file. The file is written under a temporary name and renamed when
// complete: on failure nothing stands under either name. Returns the path of the file made.
core::Result<QString> BackupDatabase(core::Database &db, const QString &folder, bool pack,
                                     const BackupOptions &options = {});

// Runs "pg_dump -Fc" of settings' database (its schema alone when pgSchema is set) into target. The password goes
// through a temporary password file readable by this user alone; no argument of the process holds it.
core::Status PgDump(const core::ConnectionSettings &settings, const QString &target, const BackupOptions &options = {});

// Packs one file into a new zip archive as entryName.
core::Status ZipFile(const QString &archivePath, const QString &filePath, const QString &entryName);

} // namespace shell
