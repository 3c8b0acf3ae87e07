#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>

#include "core/result.h"

namespace payroll {

// Where and as whom the payslips go out. server is a URL: "smtps://host:465" (TLS from the start) or
// "smtp://host:port", which must switch to TLS with STARTTLS; plain smtp:// without TLS is accepted only
// towards a loopback address (a local relay or a test server on this machine).
struct SmtpAccount
{
    QString server;
    QString senderName;
    QString senderAddress;
    QString password;
    int connectTimeout = 40; // seconds
};

struct MailMessage
{
    QString toName;
    QString toAddress;
    QString subject;
    QString html;
};

// A bare address "name@domain": one at sign, no spaces, controls, brackets, quotes or commas.
bool isMailAddress(const QString &address);
// A header text as it may go on one header line: CR, LF and other controls dropped; RFC 2047 UTF-8 encoded
// words when it holds anything but printable ASCII, or "=?", which a reader would take for the start of one.
QString encodedHeaderText(const QString &text);
// "Name <address>" for From and To: the name as written, quoted when plain ASCII, else encoded as above.
QString mailbox(const QString &name, const QString &address);
// Refuses a URL that is neither smtps:// nor smtp://, and smtp:// to another host is sent only over STARTTLS.
core::Status checkServer(const QString &server);
bool isLoopbackServer(const QString &server);

// Sends one message (blocking; run it off the window's thread). The error names the refusal: curl's text and
// the server's last reply (a wrong password gives the server's "535 ..."). cancel may be null.
core::Status sendMail(const SmtpAccount &account, const MailMessage &message, const std::atomic<bool> *cancel = nullptr);

// Sends a list of messages one after the other on a worker thread. run() waits in a local event loop, so the
// window stays usable; sent() arrives on the caller's thread after each message, in order. cancel() stops
// the message under way at its next turn and tries no more; the messages not tried are not reported. The
// batch may be deleted while run() waits (its window closed): the worker is cancelled and joined by run(),
// which then returns the count without touching the batch.
class MailBatch : public QObject
{
    Q_OBJECT
public:
    explicit MailBatch(QObject *parent = nullptr);
    ~MailBatch() override;

    // Returns how many messages were sent.
    int run(const SmtpAccount &account, const std::vector<MailMessage> &messages);
    void cancel()
    {
        if (m_cancel)
            *m_cancel = true;
    }
    bool busy() const { return m_busy; }
    // cancel() was asked during the batch under way.
    bool cancelled() const { return m_cancel && *m_cancel; }

signals:
    void sending(int index, const QString &address);
    void sent(int index, bool ok, const QString &error);

private:
    std::shared_ptr<std::atomic<bool>> m_cancel; // the running batch's, shared with its worker
    bool m_busy = false;
};

} // namespace payroll
