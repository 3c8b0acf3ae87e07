/*
 * Plays the server's side of an SMTP conversation, so that mail sending can be tested without a
 * real server. The constructor binds the socket, reads back the port and then starts the thread;
 * that thread accepts a client and answers its commands one line at a time until it quits, falls
 * silent or disconnects. Messages and the login count are shared with the test under a mutex,
 * while the stop and hold flags are atomics. The destructor ends the thread before it closes the
 * listening socket.
 */
#pragma once

// A small SMTP server for the tests, on 127.0.0.1 and a free port, serving one connection at a time on its
// own thread. It offers AUTH PLAIN and LOGIN without TLS, accepts the one password given, refuses with 550
// every recipient whose address contains "refused", and keeps each message it takes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QString>

namespace payroll_test {

// Addresses are kept without their angle brackets. data holds the message lines, each ended by
// CRLF, with the SMTP dot escaping undone and the closing dot left out.
struct ReceivedMail
{
    std::string from;
    std::vector<std::string> recipients;
    std::string data;
};

class SmtpTestServer
{
public:
    // If the socket can't be opened, bound or listened on, no thread starts and port() stays 0,
    // which a test can check.
    explicit SmtpTestServer(std::string password)
        : m_password(std::move(password))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one, so test programs running side by side don't
        // collide.
        addr.sin_port = 0;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
            || ::listen(m_listen, 4) != 0)
            return;
        // The chosen port is known only after bind, so it is read back here, before the thread
        // starts; it doesn't change afterwards and needs no lock.
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~SmtpTestServer()
    {
        // The flag must be set before the join, or serve() would never return. The thread sees it
        // after at most 50 ms between clients, but a read already waiting on a silent client can
        // take up to 5 seconds.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listen >= 0)
            ::close(m_listen);
    }

    int port() const { return m_port; }
    QString url() const { return QStringLiteral("smtp://127.0.0.1:%1").arg(m_port); }
    // Returns a copy, so the caller can go through it while the server thread adds further
    // messages.
    std::vector<ReceivedMail> mails()
    {
        std::lock_guard lock(m_mutex);
        return m_mails;
    }
    int logins()
    {
        std::lock_guard lock(m_mutex);
        return m_logins;
    }
    // Holds the reply to the recipient of the message taken after `taken` messages until release() (or the
    // server's end): a client stays in the middle of that message meanwhile.
    void holdAfter(int taken) { m_holdAfter = taken; }
    bool holding() const { return m_holding; }
    // Lasts for the life of the server: the flag is not set back, so a later holdAfter() no longer
    // holds anything.
    void release() { m_released = true; }

private:
    void serve()
    {
        while (!m_stop) {
            // A short poll instead of a blocking accept lets the loop look at m_stop again every
            // 50 ms.
            pollfd p {m_listen, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int c = ::accept(m_listen, nullptr, nullptr);
            if (c < 0)
                continue;
            session(c);
            ::close(c);
        }
    }

    // Takes one line, without its CRLF, from buffer and receives more only when no complete line
    // is there. One receive can bring several lines, so the caller must pass the same buffer for
    // the whole connection or lose what follows the first. Returns false on stop, after 5 seconds
    // of silence, on disconnect and on a receive error.
    bool readLine(int c, std::string &buffer, std::string &line)
    {
        while (true) {
            const auto end = buffer.find("\r\n");
            if (end != std::string::npos) {
                line = buffer.substr(0, end);
                buffer.erase(0, end + 2);
                return true;
            }
            pollfd p {c, POLLIN, 0};
            if (m_stop || ::poll(&p, 1, 5000) <= 0)
                return false;
            char chunk[4096];
            const ssize_t n = ::recv(c, chunk, sizeof chunk, 0);
            if (n <= 0)
                return false;
            buffer.append(chunk, size_t(n));
        }
    }
    // MSG_NOSIGNAL keeps a client that has already hung up from ending the test process with
    // SIGPIPE. The result is ignored because the next readLine() notices the closed connection.
    static void say(int c, const std::string &reply)
    {
        const std::string out = reply + "\r\n";
        (void)::send(c, out.data(), out.size(), MSG_NOSIGNAL);
    }
    static std::string upper(std::string s)
    {
        for (char &ch : s)
            ch = char(::toupper(static_cast<unsigned char>(ch)));
        return s;
    }
    static std::string decode(const std::string &b64)
    {
        return QByteArray::fromBase64(QByteArray::fromStdString(b64)).toStdString();
    }
    // "MAIL FROM:<a@b> SIZE=10" gives "a@b"; a line without a pair of brackets comes back whole.
    static std::string between(const std::string &s)
    {
        const auto a = s.find('<');
        const auto b = s.rfind('>');
        return a == std::string::npos || b == std::string::npos || b < a ? s : s.substr(a + 1, b - a - 1);
    }
    void login(int c, bool ok)
    {
        if (ok) {
            std::lock_guard lock(m_mutex);
            ++m_logins;
        }
        say(c, ok ? "235 2.7.0 Accepted" : "535 5.7.8 Username and Password not accepted");
    }

    // Commands are answered in whatever order they come, so a message is taken without a login
    // too; logins() tells whether one succeeded.
    void session(int c)
    {
        std::string buffer;
        std::string line;
        ReceivedMail mail;
        say(c, "220 localhost ESMTP test");
        while (readLine(c, buffer, line)) {
            const std::string verb = upper(line.substr(0, line.find(' ')));
            if (verb == "EHLO") {
                // A hyphen after the code announces another line of the same reply; the last line
                // has a space there.
                say(c, "250-localhost");
                say(c, "250-AUTH PLAIN LOGIN");
                say(c, "250 8BITMIME");
            } else if (verb == "HELO" || verb == "NOOP" || verb == "RSET") {
                say(c, "250 OK");
            } else if (verb == "AUTH") {
                const std::string rest = upper(line.substr(5));
                if (rest.rfind("PLAIN", 0) == 0) {
                    // "AUTH PLAIN " is 11 characters long. The response is cut from the line as
                    // received, not from the upper-case copy, because base64 depends on case. A
                    // client that sent no response with the command is asked for it.
                    std::string response = line.size() > 11 ? line.substr(11) : std::string();
                    if (response.empty()) {
                        say(c, "334 ");
                        if (!readLine(c, buffer, response))
                            return;
                    }
                    const std::string plain = decode(response);
                    // The decoded response is identity, user name and password separated by NUL
                    // bytes, so the password follows the last one. The user name is not compared.
                    const auto cut = plain.rfind('\0');
                    login(c, cut != std::string::npos && plain.substr(cut + 1) == m_password);
                } else {
                    std::string user;
                    std::string pass;
                    say(c, "334 VXNlcm5hbWU6");
                    if (!readLine(c, buffer, user))
                        return;
                    say(c, "334 UGFzc3dvcmQ6");
                    if (!readLine(c, buffer, pass))
                        return;
                    login(c, decode(pass) == m_password);
                }
            } else if (verb == "MAIL") {
                // Starts from an empty message, so recipients of an earlier one on the same
                // connection don't carry over.
                mail = ReceivedMail {};
                mail.from = between(line);
                say(c, "250 OK");
            } else if (verb == "RCPT") {
                // holdAfter(1) lets the first message through and stops at a recipient of the
                // second; the default of -1 never holds. mails() has given the mutex back before
                // the wait begins, so the test can still read the messages meanwhile.
                if (m_holdAfter >= 0 && int(mails().size()) >= m_holdAfter) {
                    m_holding = true;
                    while (!m_released && !m_stop) {
                        // With no descriptors to watch, poll is simply a 10 ms sleep.
                        pollfd none {-1, 0, 0};
                        ::poll(&none, 0, 10);
                    }
                    m_holding = false;
                }
                const std::string to = between(line);
                if (to.find("refused") != std::string::npos) {
                    say(c, "550 5.1.1 No such user here");
                } else {
                    mail.recipients.push_back(to);
                    say(c, "250 OK");
                }
            } else if (verb == "DATA") {
                say(c, "354 End data with <CR><LF>.<CR><LF>");
                std::string data;
                // A client doubles a dot that starts a line, so "..x" is stored as ".x", and a
                // line with a single dot ends the message.
                while (readLine(c, buffer, line) && line != ".")
                    data += (line.rfind("..", 0) == 0 ? line.substr(1) : line) + "\r\n";
                mail.data = data;
                {
                    // Stored before the reply is sent, so a client that has seen the 250 can count
                    // on finding its message in mails().
                    std::lock_guard lock(m_mutex);
                    m_mails.push_back(mail);
                }
                say(c, "250 OK queued");
            } else if (verb == "QUIT") {
                say(c, "221 Bye");
                return;
            } else {
                say(c, "502 Command not implemented");
            }
        }
    }

    std::string m_password;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop {false};
    std::atomic<int> m_holdAfter {-1};
    std::atomic<bool> m_holding {false};
    std::atomic<bool> m_released {false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<ReceivedMail> m_mails;
    int m_logins = 0;
};

} // namespace payroll_test
