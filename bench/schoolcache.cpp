/*
 * Makes a benchmark's school once for each stamp and set of options, keeps it as a template, and
 * gives each process a copy of its own. SQLite keeps the template as a file guarded by a lock
 * file; PostgreSQL keeps it as a database guarded by an advisory lock. Both build under a
 * temporary name and rename at the end, so a template found under its final name was built to the
 * end. Opening also clears away copies whose process has gone, and the destructor removes the copy
 * it owns. Without a stamp the school is built directly in a test database and nothing is kept.
 */
#include "bench/schoolcache.h"

#include <cstdio>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>

#include "core/schema.h"
#include "tests/support/testdb.h"

namespace benchbase {

namespace {

// The build's stamp of the generator and schema; empty when the build wrote none (nothing is then cached).
QString schoolStamp()
{
    QFile f(QStringLiteral(TAMIVO_SCHOOL_STAMP_FILE));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString stamp = QString::fromLatin1(f.readAll()).trimmed();
    // At least twelve lower-case hex digits are needed and the first twelve are kept: the name
    // patterns in dropLeftovers count on that length, and the stamp goes unquoted into database
    // names.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{12,}$"));
    return hex.match(stamp).hasMatch() ? stamp.left(12) : QString();
}

// A non-empty TAMIVO_BENCH_CACHE takes the place of the folder fixed at build time.
QString cacheFolder()
{
    const QString given = qEnvironmentVariable("TAMIVO_BENCH_CACHE");
    return given.isEmpty() ? QStringLiteral(TAMIVO_SCHOOL_CACHE_DIR) : given;
}

// The options' part of a cached school's name, with the version of how the cache makes it.
QString optionsKey(const demo::DemoOptions &o)
{
    // Raise this when the way a school is made here changes: the key changes with it, so schools
    // made the former way are no longer found.
    constexpr int kCacheVersion = 3;   // 3: built in a file
    // An option that alters the school must be part of this text, otherwise two different schools
    // would share one cached name.
    const QString text = QStringLiteral("%1|%2|%3|%4|%5|%6")
                             .arg(kCacheVersion)
                             .arg(o.students)
                             .arg(o.seed)
                             .arg(o.firstYear)
                             .arg(o.until.toString(Qt::ISODate))
                             .arg(o.years);
    // Ten hex digits, the length dropLeftovers expects in a database name.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(10));
}

// The raw handle under Qt's connection, nullptr when the driver is not SQLite's. It still belongs
// to the connection and must not be closed by the caller.
sqlite3 *sqliteHandle(core::Database &db)
{
    const QVariant v = QSqlDatabase::database(db.connectionName(), false).driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant stores the pointer itself, so constData() is a pointer to that pointer.
    return *static_cast<sqlite3 *const *>(v.constData());
}

// Copies the file's database into db's main database.
bool loadSqliteFile(core::Database &db, const QString &file)
{
    sqlite3 *target = sqliteHandle(db);
    sqlite3 *source = nullptr;
    if (!target
        || sqlite3_open_v2(QFile::encodeName(file).constData(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle that has to be closed; closing a null one
        // does nothing.
        sqlite3_close(source);
        return false;
    }
    // The backup replaces whatever the target held. A step of -1 copies all pages in one call, and
    // only SQLITE_DONE means that the copy is complete.
    sqlite3_backup *copy = sqlite3_backup_init(target, "main", source, "main");
    const bool done = copy && sqlite3_backup_step(copy, -1) == SQLITE_DONE;
    if (copy)
        sqlite3_backup_finish(copy);
    // The source can be closed only after the backup has been finished, as an open backup keeps
    // its connection busy.
    sqlite3_close(source);
    return done;
}

// Goes to stderr, which keeps these lines apart from results printed to stdout.
void say(const demo::DemoOptions &o, const char *engine, const char *what, const QElapsedTimer &timer)
{
    std::fprintf(stderr, "demo school of %d students over %d school year(s) on %s: %s in %.1f s\n", o.students,
                 o.years, engine, what, double(timer.elapsed()) / 1000.0);
}

// The private copies of the cached file that processes no longer running left behind.
void dropLeftoverFiles(const QDir &folder)
{
    // The captured number is the process that made the copy: in
    // "school-0123456789ab-0123456789-4711.db-wal" it is 4711, and the file goes when /proc/4711
    // does not exist. The cached school itself has no such third part, so it does not match and
    // stays.
    static const QRegularExpression name(QStringLiteral("^school-[0-9a-f]+-[0-9a-f]+-(\\d+)\\.db(-wal|-shm|-journal)?$"));
    for (const QString &file : folder.entryList({QStringLiteral("school-*-*-*.db*")}, QDir::Files)) {
        const auto m = name.match(file);
        if (m.hasMatch() && !QFileInfo::exists(QStringLiteral("/proc/") + m.captured(1)))
            QFile::remove(folder.filePath(file));
    }
}

// Opens a private copy of the cached school's file, byte for byte, as the program opens its database: the school's
// own file with its pages where the generator left them, not a compacted or in-memory copy. TAMIVO_BENCH_IN_MEMORY=1
// loads it into a private in-memory database instead.
bool openFileCopy(std::unique_ptr<core::Database> &own, QString &copy, const QString &file)
{
    const QFileInfo cached(file);
    // Set before anything can fail, so the caller knows which file to remove afterwards. The
    // process number is added to the cached name in the form dropLeftoverFiles reads.
    copy = cached.dir().filePath(cached.completeBaseName()
                                 + QStringLiteral("-%1.db").arg(QCoreApplication::applicationPid()));
    // QFile::copy() refuses an existing target, so a file left by an earlier process of the same
    // number goes first.
    QFile::remove(copy);
    if (!QFile::copy(file, copy))
        return false;
    core::ConnectionSettings settings;
    settings.engine = core::Engine::Sqlite;
    settings.sqliteFile = copy;
    // Qt replaces a connection when another is added under its name, so each opening gets a new
    // number.
    static int opened = 0;
    own = std::make_unique<core::Database>(QStringLiteral("bench_school_file_%1").arg(++opened));
    return own->open(settings).ok();
}

bool inMemory()
{
    return qEnvironmentVariableIntValue("TAMIVO_BENCH_IN_MEMORY") == 1;
}

// On success exactly one owner is filled: own, with copy naming its file, or keep for a school
// held by a test database. The caller tells the two apart by whether own is set.
bool sqliteSchool(std::unique_ptr<testing_support::TestDatabase> &keep, std::unique_ptr<core::Database> &own,
                  QString &copy, const demo::DemoOptions &options, BenchSchool::Build build)
{
    const QString stamp = schoolStamp();
    // Without a stamp or a folder there is no name or place to cache under, so the school is built
    // for this call alone.
    if (stamp.isEmpty() || !QDir().mkpath(cacheFolder())) {
        keep = std::make_unique<testing_support::TestDatabase>(core::Engine::Sqlite);
        return keep->ok() && build(keep->db(), options);
    }
    const QDir folder(cacheFolder());
    const QString key = optionsKey(options);
    const QString file = folder.filePath(QStringLiteral("school-%1-%2.db").arg(stamp, key));
    // Held until the function returns, so building, loading and copying a school of these options
    // are done by one process at a time. The name leaves out the stamp, so builds with different
    // stamps wait for each other too.
    QLockFile lock(folder.filePath(QStringLiteral("school-%1.lock").arg(key)));
    // Zero keeps the lock from counting as stale by its age; with Qt's default of thirty seconds,
    // a long build could lose its lock to a waiting process.
    lock.setStaleLockTime(0);
    if (!lock.lock())
        return false;
    dropLeftoverFiles(folder);
    QElapsedTimer timer;
    timer.start();
    if (QFileInfo::exists(file)) {
        if (!inMemory()) {
            if (openFileCopy(own, copy, file)) {
                say(options, "SQLite", "copied from the cache", timer);
                return true;
            }
            // The connection goes before its file, and the cleared name tells BenchSchool that it
            // has no file to remove. The cached file is then tried once more by loading it into a
            // test database.
            own.reset();
            QFile::remove(copy);
            copy.clear();
        }
        keep = std::make_unique<testing_support::TestDatabase>(core::Engine::Sqlite, false);
        if (keep->ok() && loadSqliteFile(keep->db(), file)) {
            say(options, "SQLite", "loaded from the cache", timer);
            return true;
        }
        QFile::remove(file);   // unreadable: built anew below
    }
    // Files of older stamps go.
    for (const QString &old : folder.entryList({QStringLiteral("school-*.db")}, QDir::Files))
        if (!old.startsWith(QStringLiteral("school-%1-").arg(stamp)))
            QFile::remove(folder.filePath(old));
    // Built in a file as a school's file grows, its pages where the generator's writes leave them, aside; then
    // renamed into place.
    const QString part = file + QStringLiteral(".part");
    // SQLite keeps its journals beside the database under these suffixes, so they have to go
    // together with it.
    const auto removePart = [&part] {
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
            QFile::remove(part + suffix);
    };
    // A build that was interrupted may have left its part file, which must not be continued.
    removePart();
    bool built = false;
    {
        // The block ends the connection before the rename. Closing the last connection brings a
        // write-ahead log back into the main file, and only that file is renamed.
        core::ConnectionSettings settings;
        settings.engine = core::Engine::Sqlite;
        settings.sqliteFile = part;
        core::Database fresh(QStringLiteral("bench_school_build_file"));
        // The order matters: the migrations make the tables that build fills, and the first
        // failure stops the chain.
        built = fresh.open(settings).ok() && core::applyMigrations(fresh).ok() && build(fresh, options);
        fresh.close();
    }
    // Part and final file share a folder, so the rename moves no data, and other processes see
    // either no school or a whole one.
    built = built && QFile::rename(part, file);
    removePart();
    if (!built)
        return false;
    say(options, "SQLite", "built in a file", timer);
    // The process that built the school takes a copy like any other, so the cached file is not the
    // one it works on.
    if (!inMemory() && openFileCopy(own, copy, file))
        return true;
    own.reset();
    if (!copy.isEmpty())
        QFile::remove(copy);
    copy.clear();
    keep = std::make_unique<testing_support::TestDatabase>(core::Engine::Sqlite, false);
    return keep->ok() && loadSqliteFile(keep->db(), file);
}

// A connection to one database of the test server, no schema.
bool openServer(core::Database &db, const QString &database)
{
    core::ConnectionSettings s = testing_support::postgresSettings();
    // An empty name keeps the database of the test settings.
    if (!database.isEmpty())
        s.database = database;
    return db.open(s).ok();
}

bool databaseExists(core::Database &admin, const QString &name)
{
    auto r = admin.query(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"), {{QStringLiteral(":n"), name}});
    // A failed query counts as absent, which leads open() to try a build.
    return r.ok() && !r.value().isEmpty();
}

// Drops the copies that processes no longer running left behind, and the templates of other stamps.
void dropLeftovers(core::Database &admin, const QString &stamp)
{
    // The backslash makes the underscore literal; bare, it would match any character in LIKE.
    auto r = admin.query(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE 'tbs\\_%'"));
    if (!r.ok())
        return;
    // The groups are the stamp, the options' key and the process number. The third is empty both
    // for a template and for a "_b" database still being built.
    static const QRegularExpression name(QStringLiteral("^tbs_([0-9a-f]{12})_([0-9a-f]{10})(?:_b|_(\\d+))?$"));
    for (const QVariantList &row : r.value().rows()) {
        const QString db = row.at(0).toString();
        const auto m = name.match(db);
        if (!m.hasMatch())
            continue;
        const bool otherStamp = m.captured(1) != stamp;
        // For "tbs_0123456789ab_0123456789_4711" this looks for /proc/4711, so process numbers are
        // those of this machine.
        const bool deadCopy = !m.captured(3).isEmpty()
                              && !QFileInfo::exists(QStringLiteral("/proc/") + m.captured(3));
        // The pattern admits only lower-case letters, digits and underscores, so the name needs no
        // quotes. FORCE ends sessions still connected, which would otherwise block the drop.
        if (otherStamp || deadCopy)
            (void)admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db));
    }
}

// CREATE DATABASE name with the encoding, collation and locale provider of the test database the admin is on,
// so the school sorts as the tests' schools do (the test server's database collates in Vietnamese).
QString createLike(core::Database &admin, const QString &name)
{
    auto r = admin.query(
        QStringLiteral("SELECT format('CREATE DATABASE %I TEMPLATE template0 ENCODING %L LC_COLLATE %L LC_CTYPE %L', "
                       ":n::text, pg_encoding_to_char(encoding), datcollate, datctype) "
                       "|| CASE WHEN datlocprovider = 'i' THEN format(' LOCALE_PROVIDER icu ICU_LOCALE %L', daticulocale) "
                       "ELSE '' END FROM pg_database WHERE datname = current_database()"),
        {{QStringLiteral(":n"), name}});
    // When the settings cannot be read, a plain statement takes the server's defaults.
    return r.ok() && !r.value().isEmpty() ? r.value().rows().first().at(0).toString()
                                          : QStringLiteral("CREATE DATABASE %1").arg(name);
}

// The schema is stored in the template and every copy inherits it, so building and opening must
// use the same name. A change needs a new stamp or kCacheVersion, otherwise existing templates
// would still hold the former schema.
const QString kSchoolSchema = QStringLiteral("school");

} // namespace

// Connections close before what they use is removed. m_file is set only for a private SQLite copy
// and m_copy only for a PostgreSQL one, so at most one of the two removals runs.
BenchSchool::~BenchSchool()
{
    if (m_own)
        m_own->close();
    m_test.reset();
    if (!m_file.isEmpty()) {
        m_own.reset();
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
            QFile::remove(m_file + suffix);
    }
    if (!m_copy.isEmpty()) {
        // A database cannot be dropped from a session connected to it, so a second connection does
        // it. If the server cannot be reached, the copy stays until dropLeftovers finds its
        // process gone.
        core::Database admin(QStringLiteral("bench_school_drop"));
        if (openServer(admin, {}))
            (void)admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_copy));
    }
}

std::unique_ptr<BenchSchool> BenchSchool::open(core::Engine engine, const demo::DemoOptions &options, Build build)
{
    // Held from the start, so a return of nullptr further down runs the destructor and cleans up
    // what has been set by then.
    std::unique_ptr<BenchSchool> school(new BenchSchool);
    if (engine == core::Engine::Sqlite) {
        if (!sqliteSchool(school->m_test, school->m_own, school->m_file, options, build))
            return nullptr;
        // m_db only points into the owner, m_own or m_test, and is valid as long as this object.
        if (school->m_own) {
            school->m_db = school->m_own.get();
            school->m_settings = school->m_own->settings();
        } else {
            school->m_db = &school->m_test->db();
            school->m_settings = school->m_test->settings();
        }
        return school;
    }

    const QString stamp = schoolStamp();
    if (stamp.isEmpty()) {
        school->m_test = std::make_unique<testing_support::TestDatabase>(engine);
        if (!school->m_test->ok() || !build(school->m_test->db(), options))
            return nullptr;
        school->m_db = &school->m_test->db();
        school->m_settings = school->m_test->settings();
        return school;
    }
    // Names are made of the stamp's and the options' hex digits and a process number: nothing from outside.
    const QString base = QStringLiteral("tbs_%1_%2").arg(stamp, optionsKey(options));
    // The base has 4 + 12 + 1 + 10 = 27 characters, so with the underscore and a process number
    // the name stays well under PostgreSQL's limit of 63 bytes, beyond which names are cut.
    const QString copy = base + QStringLiteral("_%1").arg(QCoreApplication::applicationPid());
    QElapsedTimer timer;
    timer.start();
    {
        // The advisory lock belongs to this connection's session, so the server frees it when the
        // connection ends, also after an early return or a crash. Its key is the base name, so
        // schools of other options can be built at the same time.
        core::Database admin(QStringLiteral("bench_school_admin"));
        if (!openServer(admin, {}))
            return nullptr;
        // One process builds a template at a time; the others wait for it and copy it.
        if (!admin.exec(QStringLiteral("SELECT pg_advisory_lock(hashtext(:n))"), {{QStringLiteral(":n"), base}}).ok())
            return nullptr;
        dropLeftovers(admin, stamp);
        // The base name arises only by the rename below, so finding it means that the build had
        // finished.
        bool ready = databaseExists(admin, base);
        if (!ready) {
            // Under the lock no other process is building this name, so a "_b" database found here
            // is left from an interrupted build and is dropped.
            const QString building = base + QStringLiteral("_b");
            (void)admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building));
            bool built = admin.exec(createLike(admin, building)).ok();
            if (built) {
                // Opened twice: first without a schema, to create it, then with the schema set, so
                // that migrations and build work inside it.
                core::Database fresh(QStringLiteral("bench_school_build"));
                built = openServer(fresh, building) && fresh.exec(QStringLiteral("CREATE SCHEMA ") + kSchoolSchema).ok();
                fresh.close();
                core::ConnectionSettings s = testing_support::postgresSettings();
                s.database = building;
                s.pgSchema = kSchoolSchema;
                built = built && fresh.open(s).ok() && core::applyMigrations(fresh).ok() && build(fresh, options);
                // PostgreSQL does not rename a database while sessions are connected to it, so
                // this one ends first.
                fresh.close();
            }
            ready = built && admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, base)).ok();
            if (!ready)
                (void)admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building));
        }
        // Copied while the lock is still held. The template must have no sessions of its own
        // during the copy; FILE_COPY duplicates its files instead of writing each block through
        // the log.
        const bool copied = ready
                            && admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY")
                                              .arg(copy, base))
                                   .ok();
        (void)admin.exec(QStringLiteral("SELECT pg_advisory_unlock(hashtext(:n))"), {{QStringLiteral(":n"), base}});
        if (!copied)
            return nullptr;
    }
    // Recorded as soon as the copy exists, so that the destructor drops it even when the
    // connection below fails.
    school->m_copy = copy;
    school->m_settings = testing_support::postgresSettings();
    school->m_settings.database = copy;
    school->m_settings.pgSchema = kSchoolSchema;
    school->m_own = std::make_unique<core::Database>(QStringLiteral("bench_school_") + copy);
    if (!school->m_own->open(school->m_settings).ok())
        return nullptr;
    school->m_db = school->m_own.get();
    say(options, "PostgreSQL", "copied from the cache", timer);
    return school;
}

// Joins database and schema into one text that postgresSchoolSettings takes apart again.
QString schoolPlace(const core::ConnectionSettings &settings)
{
    return settings.database + QLatin1Char('/') + settings.pgSchema;
}

core::ConnectionSettings postgresSchoolSettings(const QString &place)
{
    core::ConnectionSettings s = testing_support::postgresSettings();
    const qsizetype slash = place.indexOf(QLatin1Char('/'));
    // "tbs_x/school" gives the database "tbs_x" and the schema "school"; a text without a slash is
    // a schema in the database of the test settings. Everything else comes from those settings.
    if (slash < 0) {
        s.pgSchema = place;
    } else {
        s.database = place.left(slash);
        s.pgSchema = place.mid(slash + 1);
    }
    return s;
}

} // namespace benchbase
