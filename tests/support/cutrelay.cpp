/*
 * Passes bytes between PostgreSQL clients and a server on loopback from a single polling thread,
 * and can withhold the answer to a COMMIT before closing both ends. Client bytes are gathered,
 * split into whole protocol messages so that a COMMIT can be recognised, then queued for the
 * server; server bytes are queued for the client without being split. Callers steer the thread
 * through atomic flags, with a pipe to wake its poll where a change should act at once. The list
 * of connections stays local to that thread, and the count of cuts is raised under the mutex that
 * waitForCut waits with.
 */
#include "tests/support/cutrelay.h"

#include <cctype>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kBacklogBytes = 1 << 20;   // bytes held for a slow reader before its source is not read
constexpr int kAnswerWaitMs = 30000;             // how long the answer to a cut COMMIT is awaited at most
constexpr quint32 kSslRequest = 80877103;
constexpr quint32 kGssRequest = 80877104;

// The caller makes sure that four bytes exist at this offset. Unsigned bytes keep values from 0x80
// up from being sign-extended; 00 00 01 04 gives 260.
quint32 bigEndian32(const std::string &bytes, std::size_t at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data() + at);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// "COMMIT", "commit;", "END TRANSACTION": the statements that end a transaction by committing it.
bool isCommit(const char *text, std::size_t size)
{
    std::size_t i = 0;
    while (i < size && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    // The character after the word decides: "commit;" has ';' at index 6 and matches, "committed"
    // has 't' there and does not. The text needs no terminating zero, as size bounds each access.
    auto word = [&](const char *w) {
        const std::size_t n = std::strlen(w);
        if (size - i < n || strncasecmp(text + i, w, n) != 0)
            return false;
        return i + n == size || !std::isalnum(static_cast<unsigned char>(text[i + n]));
    };
    return word("commit") || word("end");
}

void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(quint16(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    setNonBlocking(fd);
    return fd;
}

// Writes what the peer takes now; the rest stays for the next turn. False when the peer is gone.
bool flush(int fd, std::string &pending)
{
    while (!pending.empty()) {
        // Without MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE, which by default
        // ends the whole test process.
        const ssize_t n = ::send(fd, pending.data(), pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            pending.erase(0, std::size_t(n));
            continue;
        }
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    }
    return true;
}

// Reads what is there into in. False at the end of the stream or on a failure.
bool drain(int fd, std::string &in)
{
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            in.append(buffer, std::size_t(n));
            if (std::size_t(n) < sizeof buffer)
                return true;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return true;
        return false;
    }
}

} // namespace

// One client's connection and the relay's own connection to the server for it.
struct CutRelay::Pair
{
    // The pair owns both descriptors, so removing it from the list cuts the connection. A client
    // of -1 marks a closed pair, which run() then drops.
    int client = -1;
    int server = -1;
    std::string unframed;      // the client's bytes not yet a whole message
    std::string toServer;
    std::string toClient;
    bool startup = true;       // the client still sends its untyped start-up packets
    bool parsedCommit = false; // a Parse of COMMIT was passed; its Execute sends it
    bool cutting = false;      // a COMMIT reached the server: its answer is dropped, then both sides cut
    std::string answer;
    Clock::time_point cutSince;

    ~Pair() { close(); }
    void close()
    {
        if (client >= 0)
            ::close(client);
        if (server >= 0)
            ::close(server);
        client = server = -1;
    }

    // Passes the client's whole messages to the server, noting a COMMIT among them. True when one was passed.
    bool frameClient()
    {
        bool commit = false;
        for (;;) {
            if (startup) {
                if (unframed.size() < 8)
                    break;
                const quint32 length = bigEndian32(unframed, 0);
                if (unframed.size() < length)
                    break;
                const quint32 code = bigEndian32(unframed, 4);
                // After an encryption request the client sends another untyped packet, so start-up
                // goes on; any other code ends it, and typed messages follow.
                startup = code == kSslRequest || code == kGssRequest;
                toServer.append(unframed, 0, length);
                unframed.erase(0, length);
                continue;
            }
            if (unframed.size() < 5)
                break;
            // The length field counts itself but not the type byte. A simple query "COMMIT"
            // carries 11 (4 + 6 letters + a zero), so 12 bytes are taken, 7 of them body.
            const std::size_t length = 1 + bigEndian32(unframed, 1);
            if (unframed.size() < length)
                break;
            const char type = unframed[0];
            const char *body = unframed.data() + 5;
            const std::size_t bodySize = length - 5;
            if (type == 'Q') {
                commit = commit || isCommit(body, strnlen(body, bodySize));
            } else if (type == 'P') {
                // Parse: the statement's name, then its text.
                const std::size_t name = strnlen(body, bodySize);
                // For an unnamed statement the name is just its zero byte, so name is 0 and the
                // text starts at body + 1. A later Parse of another statement clears the flag
                // again.
                if (name + 1 < bodySize)
                    parsedCommit = isCommit(body + name + 1, strnlen(body + name + 1, bodySize - name - 1));
            } else if (type == 'E' && parsedCommit) {
                commit = true;
                parsedCommit = false;
            }
            toServer.append(unframed, 0, length);
            unframed.erase(0, length);
        }
        return commit;
    }

    // True once the server's answer held a ReadyForQuery: the whole answer to the COMMIT is in.
    bool answerComplete() const
    {
        // Steps from message to message, so that a 'Z' within a body is not taken for a type. A
        // CommandComplete of "COMMIT" is 12 bytes long: at moves from 0 to 12, and the 'Z' message
        // there counts only once its 6 bytes are in.
        std::size_t at = 0;
        while (answer.size() - at >= 5) {
            const std::size_t length = 1 + bigEndian32(answer, at + 1);
            if (answer.size() - at < length)
                return false;
            if (answer[at] == 'Z')
                return true;
            at += length;
        }
        return false;
    }
};

CutRelay::CutRelay(int lifetimeMs)
{
    start(qEnvironmentVariableIntValue("TAMIVO_PG_PORT"), lifetimeMs);
}

CutRelay::CutRelay(int targetPort, int lifetimeMs)
{
    start(targetPort, lifetimeMs);
}

void CutRelay::start(int targetPort, int lifetimeMs)
{
    m_targetPort = targetPort;
    if (targetPort <= 0 || ::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    // The port is still 0 here, so the kernel picks a free one and getsockname reads it back.
    // m_listen is set only when all of this worked, which is what ok() reports.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 || ::listen(fd, 64) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&at), &size) != 0) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    setNonBlocking(fd);
    m_listen = fd;
    m_port = ntohs(at.sin_port);
    m_thread = std::thread([this, lifetimeMs] { run(lifetimeMs); });
}

CutRelay::~CutRelay()
{
    // Set before the wake, so that the woken thread sees it. The descriptors are closed only after
    // the join, because the thread polls them until it ends.
    m_stop = true;
    wake();
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
    for (int fd : m_wake)
        if (fd >= 0)
            ::close(fd);
}

core::ConnectionSettings CutRelay::route(core::ConnectionSettings settings) const
{
    settings.engine = core::Engine::Postgres;
    settings.server = QStringLiteral("127.0.0.1");
    settings.port = m_port;
    return settings;
}

void CutRelay::wake()
{
    if (m_wake[1] >= 0) {
        const char byte = 0;
        (void)!::write(m_wake[1], &byte, 1);
    }
}

void CutRelay::cutNextCommit()
{
    // The target is fixed before arming. The other way round, a quick cut could raise m_cuts from
    // 2 to 3 first, and waitForCut would then wait for a fourth.
    m_cutTarget = m_cuts + 1;
    m_armed = true;
}

bool CutRelay::waitForCut(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_cutDone.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_cuts >= m_cutTarget; });
}

void CutRelay::pause(int maxPauseMs)
{
    // Stored before the flag, so that the relay thread does not measure the new pause against the
    // previous limit.
    m_pauseMs = maxPauseMs;
    m_paused = true;
    wake();
}

void CutRelay::resume()
{
    m_paused = false;
    wake();
}

void CutRelay::cutAll()
{
    m_cutAll = true;
    wake();
}

void CutRelay::acceptOne(std::vector<std::unique_ptr<Pair>> &pairs)
{
    for (;;) {
        const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        setNonBlocking(client);
        auto pair = std::make_unique<Pair>();
        pair->client = client;
        pair->server = connectTo(m_targetPort);
        if (pair->server < 0)
            continue;   // the client sees its connection closed, as with a server that is down
        pairs.push_back(std::move(pair));
    }
}

void CutRelay::run(int lifetimeMs)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(lifetimeMs);
    std::vector<std::unique_ptr<Pair>> pairs;
    std::optional<Clock::time_point> pausedSince;
    while (!m_stop && Clock::now() < end) {
        const bool paused = m_paused;
        if (paused && !pausedSince)
            pausedSince = Clock::now();
        if (!paused)
            pausedSince.reset();
        // The time counts from the turn in which this thread first saw the pause; calling pause()
        // again meanwhile changes the limit, not the start.
        if (paused && Clock::now() - *pausedSince > std::chrono::milliseconds(m_pauseMs.load())) {
            m_paused = false;
            continue;
        }
        // Handled ahead of the pause checks below, so a cut works during a pause too. It does not
        // add to m_cuts.
        if (m_cutAll.exchange(false))
            pairs.clear();

        std::vector<pollfd> polled;
        polled.push_back({m_wake[0], POLLIN, 0});
        if (!paused)
            polled.push_back({m_listen, POLLIN, 0});
        if (!paused) {
            for (const auto &p : pairs) {
                short toServer = 0;
                short fromServer = 0;
                if (p->toServer.size() < kBacklogBytes)
                    toServer |= POLLIN;
                if (!p->toClient.empty())
                    toServer |= POLLOUT;
                // During a cut the server's bytes go into answer, not toClient, so a client that
                // reads slowly must not hold them up.
                if (p->toClient.size() < kBacklogBytes || p->cutting)
                    fromServer |= POLLIN;
                if (!p->toServer.empty())
                    fromServer |= POLLOUT;
                polled.push_back({p->client, toServer, 0});
                polled.push_back({p->server, fromServer, 0});
            }
        }
        // The 100 ms limit makes the loop look again at the lifetime, the pause and the answer
        // deadline when no descriptor stirs.
        if (::poll(polled.data(), polled.size(), 100) < 0 && errno != EINTR)
            break;
        if (polled[0].revents & POLLIN) {
            char sink[64];
            while (::read(m_wake[0], sink, sizeof sink) > 0) { }
        }
        if (paused)
            continue;
        if (polled[1].revents & POLLIN)
            acceptOne(pairs);

        int cutNow = 0;
        // The entries are the wake pipe, the listener, then client and server for each pair: 3
        // pairs give 8 entries, and (8 - 2) / 2 = 3. A pair that acceptOne has just appended has
        // no entry and waits for the next turn.
        const std::size_t polledPairs = (polled.size() - 2) / 2;
        for (std::size_t i = 0; i < polledPairs; ++i) {
            Pair *p = pairs[i].get();
            constexpr short ready = POLLIN | POLLHUP | POLLERR;
            std::string fromServer;
            bool alive = true;
            if (polled[2 + 2 * i].revents & ready)
                alive = drain(p->client, p->unframed);
            if (alive && (polled[3 + 2 * i].revents & ready))
                alive = drain(p->server, fromServer);
            // What the server sent before a COMMIT was passed goes to the client; after it, it is the answer.
            if (p->cutting)
                p->answer += fromServer;
            else
                p->toClient += fromServer;
            // frameClient() stands first because it also moves the bytes and must run on each
            // turn. The exchange stands last, so that only a COMMIT on a pair not yet being cut
            // uses up the arming.
            if (p->frameClient() && !p->cutting && m_armed.exchange(false)) {
                p->cutting = true;
                p->cutSince = Clock::now();
            }
            // alive stands last so that bytes read just before a side ended are still offered to
            // the other side.
            alive = flush(p->server, p->toServer) && flush(p->client, p->toClient) && alive;
            // Only these two outcomes count as a cut; a pair that fails before its answer is whole
            // is closed uncounted.
            if (p->cutting
                && (p->answerComplete() || Clock::now() - p->cutSince > std::chrono::milliseconds(kAnswerWaitMs))) {
                p->close();
                ++cutNow;
            } else if (!alive) {
                p->close();
            }
        }
        std::erase_if(pairs, [](const auto &p) { return p->client < 0; });
        m_open = int(pairs.size());
        if (cutNow > 0) {
            std::lock_guard lock(m_mutex);
            // Changed under the mutex, so that a waiter cannot miss the notice between testing the
            // count and falling asleep. The sockets are closed and m_open is updated by then.
            m_cuts += cutNow;
            m_cutDone.notify_all();
        }
    }
    pairs.clear();
    m_open = 0;
    std::lock_guard lock(m_mutex);
    m_cutDone.notify_all();
}

} // namespace testing_support
