/*
 * Sends HTML mails over SMTP with libcurl, singly or as a batch. sendMail checks the server and
 * both addresses, builds the headers and a base64 body, and blocks until the transfer ends; its
 * callbacks note the server's last reply and watch a cancel flag. MailBatch::run calls it for one
 * message after another on a worker thread while a local event loop keeps the calling thread
 * alive. Reports are queued to that loop, so the signals are emitted in the calling thread, and
 * the flag is shared so that it outlives the batch.
 */
#include "payroll/mailsend.h"

#include <memory>
#include <thread>

#include <curl/curl.h>

#include <QDateTime>
#include <QEventLoop>
#include <QHostAddress>
#include <QPointer>
#include <QUrl>

#include "core/clock.h"

namespace payroll {

namespace {

// Used as a local static in sendMail, so libcurl is set up once, on the first send, even if
// several threads get there together.
struct CurlGlobal
{
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// Lives for one sendMail call and is handed to both callbacks as their user pointer.
struct Exchange
{
    const std::atomic<bool> *cancel = nullptr;
    QByteArray lastReply; // the server's last reply line
};

int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    // In SMTP the server's replies arrive under this type. What is sent, the login included, comes
    // under other types and is not kept. The data has no closing NUL, hence the explicit size.
    if (type == CURLINFO_HEADER_IN) {
        QByteArray line(data, qsizetype(size));
        line = line.trimmed();
        if (!line.isEmpty())
            static_cast<Exchange *>(user)->lastReply = line;
    }
    return 0;
}

// A result other than 0 makes libcurl break off the transfer with an error, so a cancel also
// reaches the message under way. A null flag means it cannot be cancelled.
int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *x = static_cast<Exchange *>(user);
    return x->cancel && *x->cancel ? 1 : 0;
}

// Dropping CR and LF matters most: a line break in a name or subject would otherwise begin a new
// header line.
QString withoutControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            out += c;
    return out;
}

bool plainAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

struct SlistDeleter
{
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

} // namespace

bool isMailAddress(const QString &address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // Exactly one @, with something on both sides; at <= 0 covers both a missing one and one in
    // first place.
    if (at <= 0 || at != address.lastIndexOf(QLatin1Char('@')) || at == address.size() - 1)
        return false;
    for (const QChar c : address) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f)
            return false;
        // These marks have a meaning of their own in address headers, and the address is put there
        // unquoted.
        if (QStringLiteral("<>()[],;:\"\\").contains(c))
            return false;
    }
    const QString domain = address.mid(at + 1);
    // A bare host name without a dot is refused, and so is a domain that begins or ends with one.
    return domain.contains(QLatin1Char('.')) && !domain.startsWith(QLatin1Char('.')) && !domain.endsWith(QLatin1Char('.'));
}

QString encodedHeaderText(const QString &text)
{
    const QString clean = withoutControls(text);
    // Plain ASCII goes as it is, unless a reader would take part of it for an encoded word.
    if (plainAscii(clean) && !clean.contains(QLatin1String("=?")))
        return clean;
    // Encoded words of at most 45 bytes of text each (60 characters of base64), split on whole characters.
    QStringList words;
    QString chunk;
    for (qsizetype i = 0; i < clean.size(); ++i) {
        QString next = clean.at(i);
        // A character outside the basic plane is two QChars; cut apart, neither half could be
        // turned into UTF-8.
        if (clean.at(i).isHighSurrogate() && i + 1 < clean.size())
            next += clean.at(++i);
        // Measured in UTF-8 bytes: fifteen letters of three bytes make 45, and the sixteenth
        // starts a new word. With its 12 characters of frame a word is at most 72 long, within the
        // 75 allowed.
        if ((chunk + next).toUtf8().size() > 45) {
            words << QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(chunk.toUtf8().toBase64()) + QStringLiteral("?=");
            chunk.clear();
        }
        chunk += next;
    }
    if (!chunk.isEmpty())
        words << QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(chunk.toUtf8().toBase64()) + QStringLiteral("?=");
    // A line break followed by a space continues the header, and readers drop that gap between two
    // encoded words.
    return words.join(QStringLiteral("\r\n "));
}

QString mailbox(const QString &name, const QString &address)
{
    // The name as written, marks and all: a name outside plain ASCII goes as encoded words, the address as it is.
    QString plain = withoutControls(name).trimmed();
    // No name left, so there is nothing to quote and the address stands alone.
    if (plain.isEmpty())
        return QLatin1Char('<') + withoutControls(address) + QLatin1Char('>');
    if (plainAscii(plain)) {
        // Backslashes go first, or those put before the quotes would be doubled in turn.
        plain.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        plain = QLatin1Char('"') + plain + QLatin1Char('"');
    } else {
        plain = encodedHeaderText(plain);
    }
    return plain + QStringLiteral(" <") + withoutControls(address) + QLatin1Char('>');
}

bool isLoopbackServer(const QString &server)
{
    // An address, never a name: a name is resolved elsewhere and may lead anywhere.
    const QHostAddress address(QUrl(server).host());
    return !address.isNull() && address.isLoopback();
}

core::Status checkServer(const QString &server)
{
    const QUrl url(server);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("smtps") && scheme != QLatin1String("smtp")))
        return core::Error {-1, QString::fromUtf8("Máy chủ gửi thư không đúng: ") + server};
    return {};
}

// Returns after success or the first failure; a bad server or address is reported before any
// connection is made. May run on any thread, with cancel set from another.
core::Status sendMail(const SmtpAccount &account, const MailMessage &message, const std::atomic<bool> *cancel)
{
    static CurlGlobal global;
    if (core::Status ok = checkServer(account.server); !ok.ok())
        return ok;
    if (!isMailAddress(account.senderAddress))
        return core::Error {-1, QString::fromUtf8("Địa chỉ người gửi không đúng: ") + account.senderAddress};
    if (!isMailAddress(message.toAddress))
        return core::Error {-1, QString::fromUtf8("Địa chỉ người nhận không đúng: ") + message.toAddress};

    CURL *curl = curl_easy_init();
    if (!curl)
        return core::Error {CURLE_FAILED_INIT, QString::fromLatin1(curl_easy_strerror(CURLE_FAILED_INIT))};
    // Declared before the lists and the mime structure, so it is destroyed after them.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl, curl_easy_cleanup);

    const bool implicitTls = QUrl(account.server).scheme().compare(QLatin1String("smtps"), Qt::CaseInsensitive) == 0;
    const QByteArray url = account.server.toUtf8();
    const QByteArray user = account.senderAddress.toUtf8();
    const QByteArray password = account.password.toUtf8();
    // The envelope takes the bare addresses in angle brackets; the names appear only in the
    // headers.
    const QByteArray from = QByteArray("<") + user + '>';
    const QByteArray to = QByteArray("<") + message.toAddress.toUtf8() + '>';
    const QByteArray html = message.html.toUtf8();

    std::unique_ptr<curl_slist, SlistDeleter> rcpt(curl_slist_append(nullptr, to.constData()));
    curl_slist *headers = nullptr;
    const QStringList lines {QStringLiteral("Date: ") + core::now().toString(Qt::RFC2822Date),
                             QStringLiteral("From: ") + mailbox(account.senderName, account.senderAddress),
                             QStringLiteral("To: ") + mailbox(message.toName, message.toAddress),
                             QStringLiteral("Subject: ") + encodedHeaderText(message.subject)};
    for (const QString &h : lines)
        headers = curl_slist_append(headers, h.toUtf8().constData());
    std::unique_ptr<curl_slist, SlistDeleter> headerList(headers);

    curl_mime *mime = curl_mime_init(curl);
    std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mimeOwner(mime, curl_mime_free);
    curl_mimepart *part = curl_mime_addpart(mime);
    curl_mime_data(part, html.constData(), size_t(html.size()));
    curl_mime_type(part, "text/html; charset=utf-8");
    // Base64 keeps the body in ASCII and its lines short, whatever the HTML holds.
    curl_mime_encoder(part, "base64");

    Exchange exchange {cancel, {}};
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // smtp:// must turn to TLS with STARTTLS, except to this machine itself (a local relay, the tests' server).
    if (!implicitTls)
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(isLoopbackServer(account.server) ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    // The certificate must be valid and must be made out to the host connected to.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(account.connectTimeout));
    // Gives up when less than 1 byte a second passes for 60 seconds. There is no limit on the
    // whole time, so a large mail on a slow line can still finish.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    // Without this libcurl may use signals for timeouts, which does not go with sending from a
    // worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // onDebug is called only in verbose mode, and takes the output that would otherwise go to
    // stderr.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &exchange);
    // Progress calls are off by default, and the cancel flag would then not be looked at.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &exchange);
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK)
        return {};
    QString text = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
    // The server's own words when it refused (a reply of class 4 or 5).
    const QByteArray reply = exchange.lastReply;
    // The reply is added only when it is a refusal not already quoted: a last reply of 250 before
    // a lost connection says nothing about the error.
    if (!reply.isEmpty() && (reply.at(0) == '4' || reply.at(0) == '5') && !text.contains(QString::fromUtf8(reply)))
        text += QStringLiteral(" (") + QString::fromUtf8(reply) + QLatin1Char(')');
    return core::Error {int(code), text};
}

MailBatch::MailBatch(QObject *parent)
    : QObject(parent)
{
}

MailBatch::~MailBatch()
{
    // Deleted while run() waits: the worker stops after the message under way, run() joins it and returns
    // without touching this object again.
    if (m_cancel)
        *m_cancel = true;
}

// Returns how many messages were sent, once the worker has ended. The calling thread goes on
// handling events meanwhile, so the batch can be cancelled or even deleted from a slot.
int MailBatch::run(const SmtpAccount &account, const std::vector<MailMessage> &messages)
{
    // The loop below lets events in, so a second call can arrive during the first; it sends
    // nothing.
    if (m_busy)
        return 0;
    m_busy = true;
    // Held by this call and the worker as well as the member, so the flag is still there when the
    // batch has been deleted.
    const auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancel;
    const QPointer<MailBatch> self(this);
    int sentCount = 0;
    bool done = false;
    QEventLoop loop;
    // The worker reaches this thread only through the local loop, which outlives it; each report checks that
    // the batch is still there.
    std::thread worker([&, cancel] {
        // The messages and the account are used by reference, which holds because run() joins the
        // worker before it returns.
        for (size_t i = 0; i < messages.size() && !*cancel; ++i) {
            const int index = int(i);
            const QString address = messages[i].toAddress;
            QMetaObject::invokeMethod(
                &loop,
                [self, index, address] {
                    if (self)
                        emit self->sending(index, address);
                },
                Qt::QueuedConnection);
            const core::Status result = sendMail(account, messages[i], cancel.get());
            const bool ok = result.ok();
            const QString error = ok ? QString() : result.error().message;
            QMetaObject::invokeMethod(
                &loop,
                [self, index, ok, error, &sentCount] {
                    // Runs in the calling thread, like the final read, so the count needs no lock.
                    // It goes on counting when the batch is gone.
                    if (ok)
                        ++sentCount;
                    if (self)
                        emit self->sent(index, ok, error);
                },
                Qt::QueuedConnection);
        }
        // Queued after every report, and events of one receiver keep their order, so the loop ends
        // with all of them delivered.
        QMetaObject::invokeMethod(&loop, [&loop, &done] { done = true; loop.quit(); }, Qt::QueuedConnection);
    });
    // The loop may be left early, for one when the application is told to quit; it is entered
    // again until the worker has reported its end.
    while (!done)
        loop.exec();
    worker.join();
    // After a deletion during the loop the members must not be touched; the locals are still good.
    if (self) {
        m_busy = false;
        m_cancel.reset();
    }
    return sentCount;
}

} // namespace payroll
