// One receipt save (checks, the number under the book's lock, header + 5 lines, the log line) against a bare
// insert of the same rows (header, lines and log line) in one transaction, on the demo school on its heaviest day
// (bench/heaviestday.h), where users work: SQLite on a WAL file on the disk the build folder is on (never a memory
// file system) opened as the program opens it, and PostgreSQL (when
// TAMIVO_PG_HOST is set) with commits that wait for their WAL, fsync on when the server lets the benchmark turn it
// on. The goal is a save within 2 x the bare insert. Four cashiers then save at once on each engine, all in one
// book and each in a book of his own; the median save must stay within 2 x the median save of four bare clients
// numbering their inserts under the same kind of lock, in one book or each in his own (four writers at once share
// the engine: its log and the tables' last index pages), and one cashier alone is shown beside it. On
// PostgreSQL the save and the bare insert also run over a link that holds every chunk 1 ms each way (a proxy on
// loopback, in threads of its own), as a workstation on the school's network sees the server; the proxy counts the
// round trips of each save. The bare client writes the same rows as the program's save (every column, the draft's
// key the window gives each new receipt among them), the lines in one multi-row insert as the save does.
// The file system each engine's saves wrote to is printed: "save pairs on <type> at <folder>".
// A save takes a few milliseconds: the saves and the bare inserts run in short repetitions, interleaved at random,
// and each side's median is taken over all of its saves, so a moment of load weighs on both sides alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include "bench/baseline.h"
#include "bench/demoschools.h"
#include "bench/heaviestday.h"
#include "core/activitylog.h"
#include "core/appinfo.h"
#include "core/hugepages.h"
#include "core/machine.h"
#include "core/database.h"
#include "core/schema.h"
#include "fees/receiptsave.h"
#include "tests/support/testdb.h"
#include "tools/demoschool.h"

namespace {

constexpr int kLines = 5;
const QString kBook = QStringLiteral("BENCH");
constexpr double kMinTime = 0.1;
constexpr int kRepetitions = 5;
const demo::DemoOptions kSchool = benchbase::heaviestOptions(benchbase::benchStudents());
// The saves' day: the heaviest day, paying its month.
const QDate kDay = benchbase::heaviestDay();

// The demo school and its students' codes, once per engine and process. On SQLite the school is a file in a
// folder of its own, opened by the program's Database::open (WAL, the program's synchronous setting).
struct School
{
    core::Database *db = nullptr;
    core::ConnectionSettings settings;
    QStringList students;
    bool ok = false;
};

// The school's file goes beside the benchmark, on the disk of the build folder: the temporary folder may be a
// memory file system, where a commit waits for no disk.
struct SqliteFile
{
    QTemporaryDir dir {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("saves-XXXXXX"))};
    std::unique_ptr<core::Database> db;
};

// The type of the file system that holds path ("ext4", "tmpfs", ...), from the mount that holds it: the longest
// mount point the path begins with. "unknown" when the mounts cannot be read.
QString fileSystemOf(const QString &path)
{
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QString where = QDir(path).canonicalPath().isEmpty() ? path : QDir(path).canonicalPath();
    QString type = QStringLiteral("unknown");
    qsizetype longest = -1;
    for (const QByteArray &line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3)
            continue;
        const QString point = QString::fromLocal8Bit(fields.at(1)).replace(QStringLiteral("\\040"), QStringLiteral(" "));
        const bool inside = where == point || point == QLatin1String("/")
            || where.startsWith(point.endsWith(QLatin1Char('/')) ? point : point + QLatin1Char('/'));
        if (inside && point.size() > longest) {
            longest = point.size();
            type = QString::fromLocal8Bit(fields.at(2));
        }
    }
    return type;
}

std::unique_ptr<SqliteFile> &sqliteFile()
{
    static std::unique_ptr<SqliteFile> file;
    return file;
}

core::Database *sqliteSchool(core::ConnectionSettings &settings)
{
    auto file = std::make_unique<SqliteFile>();
    if (!file->dir.isValid())
        return nullptr;
    settings.engine = core::Engine::Sqlite;
    settings.sqliteFile = file->dir.filePath(QStringLiteral("truong.db"));
    file->db = std::make_unique<core::Database>(QStringLiteral("bench_file"));
    core::Database &db = *file->db;
    // The school is built without waiting for the disk, then reopened with the program's own settings.
    if (!db.open(settings).ok() || !db.exec(QStringLiteral("PRAGMA synchronous = OFF")).ok()
        || !core::applyMigrations(db).ok() || !benchbase::buildTimedSchool(db, kSchool))
        return nullptr;
    db.close();
    if (!db.open(settings).ok())
        return nullptr;
    sqliteFile() = std::move(file);
    return sqliteFile()->db.get();
}

// On PostgreSQL every connection of the benchmark commits as the program does on a server left at its defaults:
// the commit waits for its WAL (the test server starts with synchronous_commit off).
bool commitsWait(core::Database &db)
{
    return db.engine() != core::Engine::Postgres || db.exec(QStringLiteral("SET synchronous_commit = on")).ok();
}

School &school(core::Engine engine)
{
    static std::map<core::Engine, School> all;
    auto [it, fresh] = all.try_emplace(engine);
    School &s = it->second;
    if (!fresh)
        return s;
    if (engine == core::Engine::Sqlite) {
        s.db = sqliteSchool(s.settings);
    } else {
        s.db = benchbase::demoSchool(engine, kSchool);
        if (s.db)
            s.settings = benchbase::demoSchools()[engine]->settings();
    }
    if (!s.db || !commitsWait(*s.db))
        return s;
    auto codes = s.db->query(QStringLiteral("SELECT MaHS FROM udeHosoSV ORDER BY MaHS"));
    if (!codes.ok() || codes.value().isEmpty())
        return s;
    for (const QVariantList &row : codes.value().rows())
        s.students << row.at(0).toString();
    s.ok = true;
    return s;
}

// A TCP proxy on loopback that holds each chunk kLinkDelay before passing it on, both ways: a link with 1 ms of
// delay each way. Each connection is served by two threads of its own. A turn is a chunk sent to the server after
// an answer came back: the round trips a client waits for.
constexpr std::chrono::microseconds kLinkDelay {1000};

class DelayedLink
{
public:
    DelayedLink(const QString &host, int port)
    {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
            || listen(m_listen, 16) != 0 || getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &length) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        addrinfo hints {};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *found = nullptr;
        if (getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0 || !found)
            return;
        std::memcpy(&m_server, found->ai_addr, sizeof m_server);
        freeaddrinfo(found);
        m_accepting = std::thread([this] { acceptAll(); });
    }
    ~DelayedLink()
    {
        m_stop = true;
        if (m_accepting.joinable())
            m_accepting.join();
        for (std::thread &t : m_pumps)
            t.join();
        for (int fd : m_sockets)
            ::close(fd);
        if (m_listen >= 0)
            ::close(m_listen);
    }
    DelayedLink(const DelayedLink &) = delete;
    DelayedLink &operator=(const DelayedLink &) = delete;

    bool ok() const { return m_port > 0 && m_accepting.joinable(); }
    int port() const { return m_port; }
    long turns() const { return m_turns; }

private:
    struct Connection
    {
        std::atomic<bool> answered {true};   // the server spoke last
    };

    void acceptAll()
    {
        while (!m_stop) {
            pollfd wait {m_listen, POLLIN, 0};
            if (poll(&wait, 1, 50) <= 0)
                continue;
            const int client = accept(m_listen, nullptr, nullptr);
            if (client < 0)
                continue;
            const int server = socket(AF_INET, SOCK_STREAM, 0);
            if (server < 0 || connect(server, reinterpret_cast<const sockaddr *>(&m_server), sizeof m_server) != 0) {
                ::close(client);
                if (server >= 0)
                    ::close(server);
                continue;
            }
            const int one = 1;
            setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            m_sockets.push_back(client);
            m_sockets.push_back(server);
            m_connections.push_back(std::make_unique<Connection>());
            Connection *c = m_connections.back().get();
            m_pumps.emplace_back([this, client, server, c] { pump(client, server, c, true); });
            m_pumps.emplace_back([this, client, server, c] { pump(server, client, c, false); });
        }
    }

    void pump(int from, int to, Connection *c, bool toServer)
    {
        std::vector<char> chunk(64 * 1024);
        while (!m_stop) {
            pollfd wait {from, POLLIN, 0};
            if (poll(&wait, 1, 50) <= 0)
                continue;
            const ssize_t n = read(from, chunk.data(), chunk.size());
            if (n <= 0) {
                shutdown(to, SHUT_WR);
                return;
            }
            const auto arrived = std::chrono::steady_clock::now();
            if (toServer && c->answered.exchange(false))
                ++m_turns;
            if (!toServer)
                c->answered = true;
            std::this_thread::sleep_until(arrived + kLinkDelay);
            for (ssize_t sent = 0; sent < n;) {
                const ssize_t w = write(to, chunk.data() + sent, size_t(n - sent));
                if (w <= 0)
                    return;
                sent += w;
            }
        }
    }

    int m_listen = -1;
    int m_port = 0;
    sockaddr_in m_server {};
    std::atomic<bool> m_stop {false};
    std::atomic<long> m_turns {0};
    std::thread m_accepting;
    std::vector<std::thread> m_pumps;
    std::vector<int> m_sockets;
    std::vector<std::unique_ptr<Connection>> m_connections;
};

// The PostgreSQL school reached over the delayed link, by the program's Database. The server's TCP address is the
// host of TAMIVO_PG_HOST, or loopback when that names a socket folder.
struct LinkSchool
{
    std::unique_ptr<DelayedLink> link;
    core::Database db {QStringLiteral("bench_link")};
    core::ConnectionSettings settings;
    bool ok = false;
};

std::unique_ptr<LinkSchool> &linkSchool()
{
    static std::unique_ptr<LinkSchool> school;
    return school;
}

void openLinkSchool(const School &direct)
{
    auto s = std::make_unique<LinkSchool>();
    const QString host = direct.settings.server.startsWith(QLatin1Char('/')) ? QStringLiteral("127.0.0.1")
                                                                             : direct.settings.server;
    s->link = std::make_unique<DelayedLink>(host, direct.settings.port);
    if (!s->link->ok())
        return;
    s->settings = direct.settings;
    s->settings.server = QStringLiteral("127.0.0.1");
    s->settings.port = s->link->port();
    s->ok = s->db.open(s->settings).ok() && commitsWait(s->db);
    if (s->ok)
        linkSchool() = std::move(s);
}

// fsync on the PostgreSQL server for the saves, when it was off and the server lets ALTER SYSTEM change it (it
// cannot when the server was started with fsync on its command line, as the test server is); put back after.
class ServerFsync
{
public:
    void turnOn(core::Database &db)
    {
        if (fsyncOn(db)) {
            m_on = true;
            return;
        }
        // A setting from the server's command line outranks ALTER SYSTEM: it cannot change while the server runs.
        if (!settingFromFile(db))
            return;
        // Off from ALTER SYSTEM before: put back as it was, not reset to the configuration file's value.
        auto file = db.scalar(QStringLiteral("SELECT sourcefile FROM pg_settings WHERE name = 'fsync'"));
        m_wasAltered = file.ok() && file.value().toString().endsWith(QStringLiteral("postgresql.auto.conf"));
        if (!db.exec(QStringLiteral("ALTER SYSTEM SET fsync = on")).ok())
            return;
        m_altered = &db;
        (void)db.query(QStringLiteral("SELECT pg_reload_conf()"));
        // The server's processes read the file when the reload reaches them.
        QDeadlineTimer deadline(5000);
        while (!(m_on = fsyncOn(db)) && !deadline.hasExpired())
            QThread::msleep(20);
    }
    void putBack()
    {
        if (!m_altered)
            return;
        (void)m_altered->exec(m_wasAltered ? QStringLiteral("ALTER SYSTEM SET fsync = off")
                                           : QStringLiteral("ALTER SYSTEM RESET fsync"));
        (void)m_altered->query(QStringLiteral("SELECT pg_reload_conf()"));
        m_altered = nullptr;
    }
    bool on() const { return m_on; }

private:
    static bool fsyncOn(core::Database &db)
    {
        auto v = db.scalar(QStringLiteral("SELECT setting FROM pg_settings WHERE name = 'fsync'"));
        return v.ok() && v.value().toString() == QStringLiteral("on");
    }
    static bool settingFromFile(core::Database &db)
    {
        auto v = db.scalar(QStringLiteral("SELECT source FROM pg_settings WHERE name = 'fsync'"));
        return v.ok() && v.value().toString() != QStringLiteral("command line");
    }

    core::Database *m_altered = nullptr;
    bool m_wasAltered = false;
    bool m_on = false;
};

// The name of an engine in the benchmarks' names; PostgreSQL's says when its saves ran without fsync.
std::map<core::Engine, std::string> &shownNames()
{
    static std::map<core::Engine, std::string> names;
    return names;
}

std::map<std::string, std::vector<double>> &samples()
{
    static std::map<std::string, std::vector<double>> all;
    return all;
}

fees::ReceiptDraft draftFor(const QString &mahs, qint64 so)
{
    fees::ReceiptDraft d;
    d.entry.mahs = mahs;
    d.hoten = QStringLiteral("Học sinh");
    d.ngayct = kDay;
    d.entry.thang = kDay.month();
    d.entry.nam = kDay.year();
    d.hinhthuc = QStringLiteral("H101");
    d.book = fees::BookRange {kBook, 1, 1000000};
    d.so = so;
    d.proposed = true;
    // The window keys every new draft: the save looks the key up and stores it.
    d.draftKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    for (int i = 1; i <= kLines; ++i)
        d.entry.lines << fees::ReceiptLine {QStringLiteral("TO0%1").arg(i), 100000.0 * i, kDay.month(), kDay.year(), QString()};
    d.shownTotal = fees::receiptTotal(d.entry);
    return d;
}

// The least a save can cost on the engine: a connection of the driver itself, the statements prepared once and
// reused (no parsing or planning per save), the header's key from the engine (SQLite's last row id, no query),
// and one transaction, which is one wait for the disk at the commit. A numbered save takes the book's next number
// in the transaction under the book's lock (PostgreSQL: a transaction's advisory lock on the book; SQLite: the
// write lock its BEGIN IMMEDIATE takes), from the book's unique index (the highest number, one index probe).
class BareInsert
{
public:
    // synchronous: the program's connection's PRAGMA synchronous, which the bare one takes too.
    BareInsert(const core::ConnectionSettings &settings, const QString &name, int synchronous)
        : m_name(name), m_pg(settings.engine == core::Engine::Postgres)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
        if (m_pg) {
            db.setHostName(settings.server);
            db.setPort(settings.port);
            db.setDatabaseName(settings.database);
            db.setUserName(settings.user);
            db.setPassword(settings.password);
            db.setConnectOptions(QStringLiteral("options=-csearch_path=") + settings.pgSchema);
        } else {
            db.setDatabaseName(settings.sqliteFile);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=") + QString::number(settings.busyTimeoutMs));
        }
        if (!db.open())
            return;
        QSqlQuery setup(db);
        if (!setup.exec(m_pg ? QStringLiteral("SET synchronous_commit = on") : QStringLiteral("PRAGMA journal_mode = WAL")))
            return;
        if (!m_pg && !setup.exec(QStringLiteral("PRAGMA synchronous = ") + QString::number(synchronous)))
            return;
        const QString returning = m_pg ? QStringLiteral(" RETURNING ID") : QString();
        m_db = db;
        // PostgreSQL prepares no BEGIN: its driver opens and commits the transaction in one round trip each.
        if (!m_pg) {
            m_begin = std::make_unique<QSqlQuery>(db);
            m_commit = std::make_unique<QSqlQuery>(db);
            if (!m_begin->prepare(QStringLiteral("BEGIN IMMEDIATE")) || !m_commit->prepare(QStringLiteral("COMMIT")))
                return;
        }
        m_header = std::make_unique<QSqlQuery>(db);
        m_line = std::make_unique<QSqlQuery>(db);
        m_log = std::make_unique<QSqlQuery>(db);
        // The receipt's lines in one statement, as the program writes them.
        QStringList lineRows;
        for (int i = 0; i < kLines; ++i)
            lineRows << QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        // The same rows as the program's save: every column it writes.
        m_ok = m_header->prepare(QStringLiteral("INSERT INTO udeHocPhi (soct, ngayCT, mahs, hocky, GhiChu, Thu, NhanVien,"
                                                " CtuKem, hinhthuc, SoTien, So, Quyen, dot, nam, DraftKey)"
                                                " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                                 + returning)
            && m_line->prepare(QStringLiteral("INSERT INTO udeChitietHP (idPhieu, soct, ngayCT, MaHS, hocky, khoan, sotien,"
                                              " miengiam, thu, GhiChu, CtuKem, nhanvien, hinhthuc, so, quyen, dot, nam,"
                                              " BenhVien) VALUES ")
                               + lineRows.join(QLatin1Char(',')))
            && m_log->prepare(QStringLiteral("INSERT INTO udeGiamSat (ngay, NoiDung, Nguoidung, maytinh, IP)"
                                             " VALUES (?,?,?,?,?)"));
        m_next = std::make_unique<QSqlQuery>(db);
        m_next->setForwardOnly(true);
        m_ok = m_ok
            && m_next->prepare(QStringLiteral("SELECT COALESCE(MAX(So), 0) + 1 FROM udeHocPhi"
                                              " WHERE COALESCE(Quyen, '') = ? AND So > 0"));
        if (m_pg) {
            m_lock = std::make_unique<QSqlQuery>(db);
            m_lock->setForwardOnly(true);
            m_ok = m_ok && m_lock->prepare(QStringLiteral("SELECT pg_advisory_xact_lock(52112, hashtext(?))"));
        }
    }
    ~BareInsert()
    {
        m_begin.reset();
        m_commit.reset();
        m_header.reset();
        m_line.reset();
        m_log.reset();
        m_next.reset();
        m_lock.reset();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool ok() const { return m_ok; }

    bool save(const fees::ReceiptDraft &d, qint64 so, const QString &book)
    {
        if (!(m_pg ? m_db.transaction() : m_begin->exec()))
            return false;
        if (!write(d, so, book))
            return rollback();
        return m_pg ? m_db.commit() : m_commit->exec();
    }

    bool saveNumbered(const fees::ReceiptDraft &d, const QString &book)
    {
        if (!(m_pg ? m_db.transaction() : m_begin->exec()))
            return false;
        if (m_pg) {
            m_lock->bindValue(0, book);
            if (!m_lock->exec())
                return rollback();
            m_lock->finish();
        }
        m_next->bindValue(0, book);
        if (!m_next->exec() || !m_next->next())
            return rollback();
        const qint64 so = m_next->value(0).toLongLong();
        m_next->finish();
        if (!write(d, so, book))
            return rollback();
        return m_pg ? m_db.commit() : m_commit->exec();
    }

private:
    bool rollback()
    {
        if (m_pg)
            m_db.rollback();
        else
            QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        return false;
    }

    bool write(const fees::ReceiptDraft &d, qint64 so, const QString &bare)
    {
        const QString soct = fees::receiptNumberText(bare, so);
        const QString cashier = QStringLiteral("THUNGAN");
        const fees::ReceiptEntry &e = d.entry;
        const QVariantList header {soct, d.ngayct, e.mahs, e.thang + 12 * e.nam, d.ghichu, 1, cashier, d.ctukem,
                                   d.hinhthuc, d.shownTotal, so, bare, e.thang, e.nam, d.draftKey};
        for (int i = 0; i < header.size(); ++i)
            m_header->bindValue(i, header.at(i));
        if (!m_header->exec())
            return false;
        QVariant id;
        if (m_pg) {
            if (!m_header->next())
                return false;
            id = m_header->value(0);
            m_header->finish();
        } else {
            id = m_header->lastInsertId();
        }
        if (e.lines.size() != kLines)
            return false;
        int at = 0;
        for (const fees::ReceiptLine &line : e.lines) {
            const QVariantList values {id, soct, d.ngayct, e.mahs, e.thang + 12 * e.nam, line.khoan, line.sotien, 0.0,
                                       1, d.ghichu, d.ctukem, cashier, d.hinhthuc, so, bare, line.dot, line.nam,
                                       line.benhvien};
            for (const QVariant &value : values)
                m_line->bindValue(at++, value);
        }
        if (!m_line->exec())
            return false;
        m_log->bindValue(0, QString(kDay.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 10:00:00")));
        m_log->bindValue(1, QString(QStringLiteral("Lưu chứng từ:: ") + soct));
        m_log->bindValue(2, cashier);
        m_log->bindValue(3, m_computer);
        m_log->bindValue(4, m_ip);
        return m_log->exec();
    }

    QString m_name;
    QSqlDatabase m_db;
    // What the program's log line says of the workstation.
    const QString m_computer = core::GetTenMay() + QStringLiteral("/Ver: ") + core::AppVersion;
    const QString m_ip = core::GetIPAddress();
    bool m_pg = false;
    bool m_ok = false;
    std::unique_ptr<QSqlQuery> m_begin, m_commit, m_header, m_line, m_log, m_next, m_lock;
};

std::map<std::string, std::unique_ptr<BareInsert>> &bareInserts()
{
    static std::map<std::string, std::unique_ptr<BareInsert>> all;
    return all;
}

// The program's own synchronous setting on SQLite, which every bare connection takes too.
int synchronousOf(core::Database &db)
{
    return db.engine() == core::Engine::Sqlite ? db.scalar(QStringLiteral("PRAGMA synchronous")).valueOr(2).toInt() : 0;
}

// Round trips over the delayed link per save, by benchmark key.
std::map<std::string, std::vector<double>> &linkTurns()
{
    static std::map<std::string, std::vector<double>> all;
    return all;
}

// One save per iteration by one cashier: the program's (full) or the bare insert, straight to the engine or over
// the delayed link (PostgreSQL).
void run(benchmark::State &state, core::Engine engine, bool full, bool overLink)
{
    School &s = school(engine);
    LinkSchool *linked = overLink ? linkSchool().get() : nullptr;
    if (!s.ok || (overLink && !linked)) {
        state.SkipWithError("demo school");
        return;
    }
    core::Database &db = linked ? linked->db : *s.db;
    const core::ConnectionSettings &settings = linked ? linked->settings : s.settings;
    core::ActivityLog log(db);
    log.setAccount(QStringLiteral("THUNGAN"));
    const std::string where = testing_support::engineName(engine) + (overLink ? " link" : "");
    std::unique_ptr<BareInsert> &bare = bareInserts()[where];
    if (!full && !bare)
        bare = std::make_unique<BareInsert>(settings, QStringLiteral("bare_") + QString::fromStdString(where).replace(
                                                                                    QLatin1Char(' '), QLatin1Char('_')),
                                            synchronousOf(*s.db));
    if (!full && !bare->ok()) {
        state.SkipWithError("bare connection");
        return;
    }
    const std::string key = where + (full ? " save" : " bare");
    static std::map<std::string, qint64> next;
    qint64 &so = next[key];
    for (auto _ : state) {
        const QString &mahs = s.students.at(int(so % s.students.size()));
        fees::ReceiptDraft d = draftFor(mahs, ++so);
        // Each side in a book of its own, so that no save finds its number taken.
        d.book.book = (full ? kBook : QStringLiteral("BARE")) + (overLink ? QStringLiteral("LINK") : QString());
        const long turnsBefore = linked ? linked->link->turns() : 0;
        const auto start = std::chrono::steady_clock::now();
        bool ok = false;
        if (full)
            ok = fees::Savehocphi(db, &log, QStringLiteral("THUNGAN"), d).ok();
        else
            ok = bare->save(d, so, d.book.book);
        samples()[key].push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (linked)
            linkTurns()[key].push_back(double(linked->link->turns() - turnsBefore));
        if (!ok) {
            state.SkipWithError("write");
            return;
        }
    }
}

// Four cashiers saving at once, each on a connection of his own: all in one book (the number of each save waits
// for the book's lock) or each in a book of his own. Every save's time is kept, to set the median beside the
// median of four bare clients numbering their inserts in the same books the same way (the engine's limit).
constexpr int kCashiers = 4;
constexpr int kSavesEach = 15;

void fourCashiers(benchmark::State &state, core::Engine engine, bool sharedBook, bool bare)
{
    School &s = school(engine);
    if (!s.ok) {
        state.SkipWithError("demo school");
        return;
    }
    const std::string key = testing_support::engineName(engine) + (bare ? " four bare" : "")
        + (sharedBook ? " four shared" : " four own");
    const int synchronous = synchronousOf(*s.db);
    static int round = 0;
    // The numbers the cashiers propose, one counter a book, as the window proposes the next free number.
    static std::map<QString, std::atomic<qint64>> proposed;
    const QString prefix = bare ? QStringLiteral("BARECASH") : QStringLiteral("CASH");
    // The counters are made here: the cashiers' threads only read the map.
    for (int c = 0; c < kCashiers; ++c)
        (void)proposed[sharedBook ? prefix + QStringLiteral("ALL") : prefix + QString::number(c)];
    std::mutex kept;
    for (auto _ : state) {
        ++round;
        std::vector<std::thread> cashiers;
        std::atomic<bool> failed {false};
        for (int c = 0; c < kCashiers; ++c) {
            cashiers.emplace_back([&, c] {
                const QString name = QStringLiteral("cashier%1_%2").arg(c).arg(round);
                const QString book = sharedBook ? prefix + QStringLiteral("ALL") : prefix + QString::number(c);
                {
                    core::Database db(name);
                    std::unique_ptr<BareInsert> client;
                    if (bare) {
                        client = std::make_unique<BareInsert>(s.settings, name + QStringLiteral("_bare"), synchronous);
                        if (!client->ok()) {
                            failed = true;
                            return;
                        }
                    } else if (!db.open(s.settings).ok() || !commitsWait(db)) {
                        failed = true;
                        return;
                    }
                    core::ActivityLog log(db);
                    log.setAccount(QStringLiteral("THUNGAN"));
                    std::vector<double> mine;
                    for (int i = 0; i < kSavesEach; ++i) {
                        const qint64 so = ++proposed.at(book);
                        fees::ReceiptDraft d = draftFor(s.students.at(int((c * 997 + so) % s.students.size())), so);
                        d.book = fees::BookRange {book, 1, 1000000};
                        const auto start = std::chrono::steady_clock::now();
                        const bool saved = bare ? client->saveNumbered(d, book)
                                                : fees::Savehocphi(db, &log, QStringLiteral("THUNGAN"), d).ok();
                        if (!saved) {
                            failed = true;
                            break;
                        }
                        mine.push_back(
                            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
                    }
                    const std::lock_guard<std::mutex> lock(kept);
                    auto &all = samples()[key];
                    all.insert(all.end(), mine.begin(), mine.end());
                }
                if (!bare)
                    QSqlDatabase::removeDatabase(name);
            });
        }
        for (std::thread &t : cashiers)
            t.join();
        if (failed) {
            state.SkipWithError("save");
            return;
        }
    }
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void registerAll()
{
    for (core::Engine engine : testing_support::testEngines()) {
        const std::string name = shownNames()[engine];
        std::vector<bool> links {false};
        if (engine == core::Engine::Postgres)
            links.push_back(true);
        for (bool overLink : links) {
            const std::string shown = name + (overLink ? "/1msLink" : "");
            auto *save = benchmark::RegisterBenchmark(
                ("BM_ReceiptSave/" + shown).c_str(),
                [engine, overLink](benchmark::State &st) { run(st, engine, true, overLink); });
            auto *bare = benchmark::RegisterBenchmark(
                ("BM_BareInsert/" + shown).c_str(),
                [engine, overLink](benchmark::State &st) { run(st, engine, false, overLink); });
            for (auto *b : {save, bare}) {
                b->Unit(benchmark::kMicrosecond)->MinTime(kMinTime)->Repetitions(benchbase::repetitions(kRepetitions));
                // Over the link a save waits far longer than it works: its minimum time is counted on the clock.
                if (overLink)
                    b->UseRealTime();
            }
        }
        for (bool bare : {false, true}) {
            for (bool shared : {true, false}) {
                const std::string kind = bare ? "BM_FourBare/" : "BM_FourCashiers/";
                benchmark::RegisterBenchmark((kind + name + (shared ? "/OneBook" : "/OwnBooks")).c_str(),
                                             [engine, shared, bare](benchmark::State &st) {
                                                 fourCashiers(st, engine, shared, bare);
                                             })
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1)
                    ->Repetitions(benchbase::repetitions(kRepetitions));
            }
        }
    }
}

// "<measured> 4.512 ms, baseline <name> 4.013 ms, ratio 1.12, goal 2.00, met yes": the line scripts/test.sh
// collects (see bench/baseline.h). A pair of which one side did not run misses its goal.
bool printPair(const std::string &measured, double m, const std::string &baseline, double b)
{
    if (m <= 0 && b <= 0)
        return true;
    if (m <= 0 || b <= 0) {
        const auto shown = [](double us) {
            char text[32];
            std::snprintf(text, sizeof text, "%.3f ms", us / 1000);
            return us > 0 ? std::string(text) : std::string("not measured");
        };
        std::printf("%s %s, baseline %s %s, goal 2.00, met no\n", measured.c_str(), shown(m).c_str(),
                    baseline.c_str(), shown(b).c_str());
        return false;
    }
    const bool met = m / b <= 2;
    std::printf("%s %.3f ms, baseline %s %.3f ms, ratio %.2f, goal 2.00, met %s\n", measured.c_str(), m / 1000,
                baseline.c_str(), b / 1000, m / b, met ? "yes" : "no");
    return met;
}

} // namespace

int main(int argc, char **argv)
{
    core::startWithHugePageHeap(argv);   // as the program starts
    QCoreApplication app(argc, argv);
    const core::ClockOverride clock = benchbase::standOnHeaviestDay();
    benchbase::InterleavedArgs args(argc, argv);
    benchmark::Initialize(&args.argc(), args.argv());
    // The schools are built before fsync goes on, and the names say whether it did.
    ServerFsync fsync;
    for (core::Engine engine : testing_support::testEngines()) {
        shownNames()[engine] = testing_support::engineName(engine);
        School &s = school(engine);
        if (engine == core::Engine::Postgres && s.ok) {
            fsync.turnOn(*s.db);
            openLinkSchool(s);
        }
        if (engine == core::Engine::Postgres && !fsync.on())
            shownNames()[engine] += "_fsync_off";
        if (engine == core::Engine::Sqlite && s.ok) {
            const auto mode = s.db->scalar(QStringLiteral("PRAGMA journal_mode"));
            const auto synchronous = s.db->scalar(QStringLiteral("PRAGMA synchronous"));
            std::printf("SQLite: a file in %s, journal_mode %s, synchronous %d\n",
                        qPrintable(s.settings.sqliteFile), qPrintable(mode.valueOr(QString()).toString()),
                        synchronous.valueOr(-1).toInt());
            const QString folder = QFileInfo(s.settings.sqliteFile).absolutePath();
            std::printf("save pairs on %s at %s (SQLite)\n", qPrintable(fileSystemOf(folder)), qPrintable(folder));
        }
        if (engine == core::Engine::Postgres && s.ok) {
            // The server's data folder, on this machine: the test server runs beside the benchmark.
            const QString data = s.db->scalar(QStringLiteral("SELECT current_setting('data_directory')"))
                                     .valueOr(QString())
                                     .toString();
            if (!data.isEmpty())
                std::printf("save pairs on %s at %s (PostgreSQL)\n", qPrintable(fileSystemOf(data)), qPrintable(data));
        }
    }
    if (testing_support::postgresAvailable() && !fsync.on())
        std::printf("PostgreSQL: fsync stays off (set on the server's command line); its saves wait for the WAL "
                    "write, not for the disk\n");
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    fsync.putBack();
    std::vector<std::string> missed;
    for (core::Engine engine : testing_support::testEngines()) {
        const std::string name = shownNames()[engine];
        const std::string engineKey = testing_support::engineName(engine);
        const double save = median(samples()[engineKey + " save"]);
        const std::string saveName = "BM_ReceiptSave/" + name;
        if (!printPair(saveName, save, "BM_BareInsert/" + name, median(samples()[engineKey + " bare"])))
            missed.push_back(saveName);
        const std::string oneBook = "BM_FourCashiers/" + name + "/OneBook";
        if (!printPair(oneBook, median(samples()[engineKey + " four shared"]), "BM_FourBare/" + name + "/OneBook",
                       median(samples()[engineKey + " four bare four shared"])))
            missed.push_back(oneBook);
        // Four writers at once share the engine (its log, the tables' last index pages): the pair is four bare
        // clients each in a book of his own; one cashier alone is shown beside it.
        const std::string ownBooks = "BM_FourCashiers/" + name + "/OwnBooks";
        const double ownFour = median(samples()[engineKey + " four own"]);
        if (!printPair(ownBooks, ownFour, "BM_FourBare/" + name + "/OwnBooks",
                       median(samples()[engineKey + " four bare four own"])))
            missed.push_back(ownBooks);
        if (ownFour > 0 && save > 0)
            std::printf("beside %s: one cashier alone (%s) %.3f ms, four at once %.3f ms, %.2f times\n",
                        ownBooks.c_str(), saveName.c_str(), save / 1000, ownFour / 1000, ownFour / save);
        if (engine != core::Engine::Postgres)
            continue;
        const std::string linkName = "BM_ReceiptSave/" + name + "/1msLink";
        const std::string linkKey = engineKey + " link";
        if (!printPair(linkName, median(samples()[linkKey + " save"]), "BM_BareInsert/" + name + "/1msLink",
                       median(samples()[linkKey + " bare"])))
            missed.push_back(linkName);
        if (!linkTurns()[linkKey + " save"].empty())
            std::printf("PostgreSQL over a link of %d ms each way: %.0f round trips a save, %.0f a bare insert\n",
                        int(kLinkDelay.count() / 1000), median(linkTurns()[linkKey + " save"]),
                        median(linkTurns()[linkKey + " bare"]));
    }
    std::string names;
    for (const std::string &n : missed)
        names += (names.empty() ? "" : ", ") + n;
    std::printf("goals missed: %s\n", names.empty() ? "none" : names.c_str());
    benchmark::Shutdown();
    bareInserts().clear();
    linkSchool().reset();
    sqliteFile().reset();
    benchbase::releaseDemoSchools();
    return 0;
}
