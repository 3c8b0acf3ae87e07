/*
 * Brings an installer into a new private folder, checks its SHA-256 sum and starts it.
 * PrepareUpdate downloads a web address through UpdateDownload or copies a local file, and returns
 * the new path only when the sum matches; StartUpdate then takes that path and either runs the
 * package installers or launches the file. The download works on its own thread while a nested
 * event loop keeps the calling thread responsive, which is why the busy flags guard against a
 * second start. When preparation fails, the file and its folder are removed.
 */
#include "shell/updatedownload.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include <curl/curl.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "core/database.h"
#include "core/programlog.h"
#include "shell/notices.h"
#include "shell/packageinstall.h"

namespace shell {

namespace {

// True while PrepareUpdate is downloading. The nested event loop in fetch can deliver another
// update request in the middle of the first, and this flag refuses it. It is a plain bool, so
// callers have to stay on one thread.
bool g_running = false;

// What the two curl callbacks share. It lives on fetch's stack and owns nothing; it stays valid
// because fetch joins the worker before returning.
struct Transfer
{
    FILE *out = nullptr;
    std::atomic<bool> *cancel = nullptr;
    UpdateDownload *owner = nullptr;
};

size_t writeData(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    // curl expects the number of bytes taken and stops with CURLE_WRITE_ERROR on any other number.
    // fwrite counts items, hence the multiplication: of 16384 one-byte items, a full disk may
    // accept 4096, and the transfer ends.
    return std::fwrite(data, size, count, t->out) * size;
}

int onProgress(void *user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto *t = static_cast<Transfer *>(user);
    // A non-zero return makes curl give up with CURLE_ABORTED_BY_CALLBACK, which fetch reports as
    // a cancelled download.
    if (*t->cancel)
        return 1;
    // The total is 0 while the server has not given a size, and no progress is sent then. This
    // runs on the worker thread, so the signal is queued to the owner's thread with the numbers
    // copied into the call.
    if (total > 0) {
        const qint64 bytes = now;
        const qint64 all = total;
        QMetaObject::invokeMethod(t->owner, [owner = t->owner, bytes, all] { emit owner->progress(bytes, all); },
                                  Qt::QueuedConnection);
    }
    return 0;
}

struct CurlGlobal
{
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// A new folder only the user can enter (mkdtemp makes it 0700).
QString privateFolder()
{
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable buffer;
    // afterwards it holds the folder's real name.
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/tamivo-update-XXXXXX"));
    if (!mkdtemp(pattern.data()))
        return {};
    return QFile::decodeName(pattern);
}

QString installerName(const QString &path, bool web)
{
    // Going through QUrl::path() drops a query, so an address ending in /files/setup.deb?v=2 gives
    // setup.deb. A trailing slash gives an empty name; that and names starting with a dot, ".."
    // among them, get the fixed name instead.
    const QString name = web ? QFileInfo(QUrl(path).path()).fileName() : QFileInfo(path).fileName();
    return name.isEmpty() || name.startsWith(QLatin1Char('.')) ? QStringLiteral("TamivoIns.exe") : name;
}

} // namespace

QString DownloadErrorText(int curlCode, long httpStatus)
{
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_URL_MALFORMAT: return QStringLiteral("Invalid URL.");
    case CURLE_UNSUPPORTED_PROTOCOL: return QStringLiteral("Unknown Protocol.");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT: return QStringLiteral("Cannot Connect");
    case CURLE_OPERATION_TIMEDOUT: return QStringLiteral("Connection Timeout.");
    // Only this code looks at the HTTP status: 404 gives "Resource Not Found." and 503 falls
    // through to "Download Failure."
    case CURLE_HTTP_RETURNED_ERROR:
        if (httpStatus == 404 || httpStatus == 410)
            return QStringLiteral("Resource Not Found.");
        if (httpStatus == 401 || httpStatus == 403 || httpStatus == 407)
            return QStringLiteral("Authentication Failure.");
        return QStringLiteral("Download Failure.");
    case CURLE_TOO_MANY_REDIRECTS: return QStringLiteral("Redirect Failed.");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE: return QStringLiteral("Security Problem.");
    case CURLE_WRITE_ERROR: return QStringLiteral("Cannot Load Data.");
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return QStringLiteral("Data Not Available.");
    default: return QStringLiteral("Unknown.");
    }
}

UpdateDownload::UpdateDownload(QObject *parent)
    : QObject(parent)
{
    // A function-local static runs curl's global setup once, before the first object can start a
    // worker that calls curl_easy_init.
    static CurlGlobal global;
}

UpdateDownload::~UpdateDownload() = default;

core::Status UpdateDownload::fetch(const QString &url, const QString &file)
{
    if (m_busy)
        return core::Error { -1, updatetext::Busy };
    m_busy = true;
    m_cancel = false;
    // The file is opened before started() is sent, so a target that cannot be written fails
    // without that signal, and the busy flag is released again.
    FILE *out = std::fopen(QFile::encodeName(file).constData(), "wb");
    if (!out) {
        m_busy = false;
        return core::Error { CURLE_WRITE_ERROR, DownloadErrorText(CURLE_WRITE_ERROR) };
    }
    emit started();

    Transfer transfer { out, &m_cancel, this };
    CURLcode code = CURLE_OK;
    long status = 0;
    bool done = false;
    QEventLoop loop;
    const QByteArray address = url.toUtf8();
    std::thread worker([&] {
        CURL *curl = curl_easy_init();
        if (!curl) {
            code = CURLE_FAILED_INIT;
        } else {
            curl_easy_setopt(curl, CURLOPT_URL, address.constData());
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout));
            // Less than 1 byte per second for stallTimeout seconds counts as a timeout. There is
            // no limit on the whole transfer, so a slow download that keeps moving may finish.
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stallTimeout));
            // Keeps curl from using signals for its timeouts, which does not work reliably outside
            // the main thread.
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            // Without this a 404 would count as success and the server's error page would be saved
            // as the installer.
            curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeData);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
            // Progress calls are off by default, and cancelling depends on them because onProgress
            // is where m_cancel is read.
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
            code = curl_easy_perform(curl);
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            curl_easy_cleanup(curl);
        }
        // Queued to the loop's thread, so done is written and read on the same thread, and a
        // transfer that ends before exec() starts is still noticed.
        QMetaObject::invokeMethod(&loop, [&loop, &done] { done = true; loop.quit(); }, Qt::QueuedConnection);
    });
    // exec() can return before the transfer is over, for instance when the application is asked to
    // quit. The worker uses this function's locals by reference, so the wait goes on until done is
    // set.
    while (!done)
        loop.exec();
    worker.join();
    // Closing writes out what is still buffered, so a full disk may show up only here. It must
    // follow the join, as the worker writes to the same file.
    const bool written = std::fclose(out) == 0;
    m_busy = false;

    core::Status result;
    if (code == CURLE_ABORTED_BY_CALLBACK)
        result = core::Error { code, QStringLiteral("Download Cancelled.") };
    else if (code != CURLE_OK)
        result = core::Error { code, DownloadErrorText(code, status) };
    else if (!written)
        result = core::Error { CURLE_WRITE_ERROR, DownloadErrorText(CURLE_WRITE_ERROR) };
    if (!result.ok())
        QFile::remove(file);
    return result;
}

bool UpdateRunning()
{
    return g_running;
}

core::Result<QString> PrepareUpdate(const QString &path, const QString &sha256, const UpdateHooks &hooks)
{
    auto log = [&](const QString &line) {
        if (hooks.log)
            hooks.log(line);
    };
    auto refused = [](const QString &message) { return core::Error {-1, message}; };
    if (g_running)
        return refused(updatetext::Busy);
    if (path.isEmpty())
        return refused(updatetext::NoPath);
    const bool web = IsWebAddress(path);
    if (!web && !QFileInfo(path).isFile())
        return refused(updatetext::NoFile);
    const QString sum = NormalizeSha256(sha256);
    if (sum.isEmpty())
        return refused(updatetext::NoSum);
    const QString folder = privateFolder();
    if (folder.isEmpty())
        return refused(updatetext::Failed);
    const QString file = folder + QLatin1Char('/') + installerName(path, web);
    // Used for every failure once the folder exists. The file goes first because rmdir removes
    // only an empty folder.
    auto fail = [&](const QString &message) {
        QFile::remove(file);
        QDir().rmdir(folder);
        return refused(message);
    };

    if (web) {
        g_running = true;
        log(updatetext::LogStart);
        log(path);
        UpdateDownload download;
        // The hook gets the object before fetch starts, in time to connect to started() and
        // progress(). The object is local to this block, so no reference to it may be kept beyond
        // that.
        if (hooks.downloadShown)
            hooks.downloadShown(download, path, file);
        const core::Status fetched = download.fetch(path, file);
        if (hooks.downloadEnded)
            hooks.downloadEnded();
        g_running = false;
        if (!fetched.ok()) {
            log(fetched.error().message);
            log(updatetext::LogFailed);
            return fail(updatetext::Failed);
        }
        log(updatetext::LogDone);
    } else if (!QFile::copy(path, file)) {
        return fail(updatetext::NoFile);
    }

    // The sum is taken from the copy in the private folder, not from the source, so the file
    // checked is the one whose path is returned. Local files go through the same check as
    // downloads.
    auto got = FileSha256(file);
    if (!got.ok() || got.value() != sum) {
        log(updatetext::LogSumMismatch);
        if (web)
            log(updatetext::LogFailed);
        return fail(updatetext::Failed);
    }
    if (web)
        log(updatetext::LogEnding);
    return file;
}

namespace {

core::Status installPackage(const QString &package, const QString &sha256, const UpdateHooks &hooks)
{
    const auto find = hooks.findProgram ? hooks.findProgram : &findInstallProgram;
    const auto run = hooks.runInstaller ? hooks.runInstaller : &runPackageInstaller;
    const QString sum = NormalizeSha256(sha256);
    // Installers are tried in the order given. Status 0 ends with success, a refusal or a failed
    // check ends with an error, and any other status moves on to the next one.
    for (const PackageInstaller &step : packageInstallers(package, sum, find)) {
        const int status = run(step);
        if (status == 0) {
            if (hooks.quit)
                hooks.quit();
            return {};
        }
        core::logLine(QStringLiteral("update"), step.program + QStringLiteral(" did not install ") + package
                                                    + QStringLiteral(": ") + QString::number(status));
        if (status == kInstallRefused)
            return core::Error {-1, updatetext::NotInstalled};
        if (status == kInstallChanged || status == kInstallNotOurs) {
            // What lies there now is not what was checked: it is not kept for the user either.
            QFile::remove(package);
            QDir().rmdir(QFileInfo(package).path());
            return core::Error {-1, status == kInstallChanged ? updatetext::Changed : updatetext::NotOurs};
        }
    }
    // No installer succeeded, but the package is kept, since the message tells the user how to
    // install it by hand.
    return core::Error {-1, manualInstallText(package, sum, find(kUpdateHelperName))};
}

} // namespace

core::Status StartUpdate(const QString &installer, const QString &sha256, const UpdateHooks &hooks)
{
    if (isDebianPackage(installer))
        return installPackage(installer, sha256, hooks);
    // A file written by fetch has no execute permission, so it is given here, for the owner only,
    // before the launch.
    QFile::setPermissions(installer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!hooks.launch || !hooks.launch(installer))
        return core::Error {-1, updatetext::Failed};
    // The program is asked to quit only after the launch has succeeded; on failure it keeps
    // running and the caller gets the error.
    if (hooks.quit)
        hooks.quit();
    return {};
}

} // namespace shell
