#pragma once

#include <atomic>
#include <functional>

#include <QObject>
#include <QString>

#include "core/result.h"

namespace shell {

// The download log's texts and the user's messages of the update.
namespace updatetext {
inline const QString NoPath = QStringLiteral("Chưa xác định được dẫn.");
inline const QString NoFile = QStringLiteral("Không tìm thấy file.");
inline const QString Failed = QStringLiteral("Không download thành công, kiểm tra lại đường dẫn.");
inline const QString Busy = QStringLiteral("Đang tải bộ cài đặt nâng cấp, xin chờ tải xong.");
inline const QString NoSum = QStringLiteral("Bộ cài đặt chưa được công bố kèm mã SHA-256, không thể nâng cấp.");
inline const QString Question = QStringLiteral("Tiến trình sẽ tự động tắt phần mềm và cài đặt file nâng cấp. \n"
                                               "Bạn chắc chắn nâng cấp?");
inline const QString LogStart = QStringLiteral("Starting Download...");
inline const QString LogDone = QStringLiteral("Download Completed!");
inline const QString LogFailed = QStringLiteral("File Download Failed!");
inline const QString LogEnding = QStringLiteral("Ending Download(s)...");
inline const QString LogSumMismatch = QStringLiteral("SHA-256 Mismatch!");
inline const QString NotInstalled = QStringLiteral("Chưa cài đặt bản nâng cấp: người quản trị chưa đồng ý cài đặt.");
inline const QString Changed = QStringLiteral("Không cài đặt bản nâng cấp: bộ cài đặt đã bị thay đổi sau khi kiểm tra mã SHA-256.");
inline const QString NotOurs = QStringLiteral("Không cài đặt bản nâng cấp: bộ cài đặt không phải gói của Tamivo.");
} // namespace updatetext

// The download object's error text for a libcurl result (and the HTTP status when the server refused).
QString DownloadErrorText(int curlCode, long httpStatus = 0);

// One http/https transfer (redirects followed within http/https, TLS verified, time-outs) run by libcurl on a
// worker thread. fetch() waits in a local event loop, so windows stay usable; progress arrives on the caller's
// thread. cancel() aborts the transfer and the partial file is removed.
class UpdateDownload : public QObject
{
    Q_OBJECT
public:
    explicit UpdateDownload(QObject *parent = nullptr);
    ~UpdateDownload() override;

    core::Status fetch(const QString &url, const QString &file);
    void cancel() { m_cancel = true; }
    bool busy() const { return m_busy; }

    // Time-outs in seconds: to connect, and with no data at all.
    int connectTimeout = 20;
    int stallTimeout = 60;

signals:
    void started();
    void progress(qint64 bytes, qint64 total);

private:
    std::atomic<bool> m_cancel {false};
    bool m_busy = false;
};

struct PackageInstaller;

// What the Update button needs from the program: the log, a window to show progress, how to start an
// installer program (detached), how to find and run the system's package installer (empty: the machine's
// own, findInstallProgram and runPackageInstaller) and how to end the program.
struct UpdateHooks
{
    std::function<void(const QString &)> log;
    std::function<void(UpdateDownload &, const QString &url, const QString &file)> downloadShown;
    std::function<void()> downloadEnded;
    std::function<bool(const QString &file)> launch;
    std::function<QString(const QString &program)> findProgram;
    std::function<int(const PackageInstaller &)> runInstaller;
    std::function<void()> quit;
};

// The Update button in two parts around its question (updatetext::Question), which the window asks.
// First: fetches a web address or copies a file path into a new private folder and checks the copy against the
// published SHA-256; gives the installer's path, or an error whose message is the box to show (Busy, NoPath,
// NoFile, NoSum, Failed; a failed copy is removed with its folder).
core::Result<QString> PrepareUpdate(const QString &path, const QString &sha256, const UpdateHooks &hooks);
// Then, answered Yes, with the SHA-256 the file was checked against. A Debian package goes with that sum to the
// privileged step (packageInstallers), which installs it only when the bytes it copied as root still have that sum,
// and the program ends. The administrator's refusal gives NotInstalled; a file changed since the check gives
// Changed and a package not Tamivo's NotOurs, the file removed; with no installer, or when apt-get fails, the error
// is manualInstallText, the checked file kept for the user to install. Any other installer is made executable
// and started, and the program ends; an error (Failed) when it cannot be started.
core::Status StartUpdate(const QString &installer, const QString &sha256, const UpdateHooks &hooks);

// True while an update is fetching (a second one is refused).
bool UpdateRunning();

} // namespace shell
