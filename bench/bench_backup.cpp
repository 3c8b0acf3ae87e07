// Backup of the demo school (2,000 students, a year of charges and receipts) held in an SQLite file: the
// online backup API into a ".bak" under a temporary name, renamed when complete. Its baseline is a plain copy
// of the database file (after a checkpoint, so that the file holds every row).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include "bench/baseline.h"
#include "core/database.h"
#include "core/hugepages.h"
#include "core/schema.h"
#include "shell/backup.h"
#include "tools/demoschool.h"

namespace {

struct DemoFile
{
    QTemporaryDir dir;
    core::Database db {QStringLiteral("bench_backup")};
    bool ok = false;

    DemoFile()
    {
        core::ConnectionSettings s;
        s.sqliteFile = dir.filePath(QStringLiteral("demo.db"));
        demo::DemoOptions options;
        options.students = 2000;
        options.firstYear = 2024;
        ok = dir.isValid() && db.open(s).ok() && core::applyMigrations(db).ok()
            && demo::buildDemoSchool(db, options).ok();
        if (ok)
            (void)db.query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    QString file() const { return dir.filePath(QStringLiteral("demo.db")); }
};

DemoFile &demoFile()
{
    static DemoFile f;
    return f;
}

void BM_BackupDatabase(benchmark::State &state)
{
    DemoFile &f = demoFile();
    QTemporaryDir out;
    if (!f.ok || !out.isValid()) {
        state.SkipWithError("demo school");
        return;
    }
    for (auto _ : state) {
        auto made = shell::BackupDatabase(f.db, out.path(), false);
        if (!made.ok()) {
            state.SkipWithError("backup");
            return;
        }
        benchmark::DoNotOptimize(made.value());
    }
    state.counters["bytes"] = double(QFileInfo(f.file()).size());
}
BENCHMARK(BM_BackupDatabase)->Unit(benchmark::kMillisecond);

void BM_BackupPlainCopyBaseline(benchmark::State &state)
{
    DemoFile &f = demoFile();
    QTemporaryDir out;
    if (!f.ok || !out.isValid()) {
        state.SkipWithError("demo school");
        return;
    }
    const QString target = out.filePath(QStringLiteral("copy.db"));
    for (auto _ : state) {
        QFile::remove(target);
        if (!QFile::copy(f.file(), target)) {
            state.SkipWithError("copy");
            return;
        }
    }
}
BENCHMARK(BM_BackupPlainCopyBaseline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    core::startWithHugePageHeap(argv);   // as the program starts
    return benchbase::runWithBaselines(argc, argv, {{"BM_BackupDatabase", "BM_BackupPlainCopyBaseline"}});
}
