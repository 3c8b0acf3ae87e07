#include "shell/packageinstall.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "core/programlog.h"

namespace shell {

bool isDebianPackage(const QString &file)
{
    return file.endsWith(QStringLiteral(".deb"), Qt::CaseInsensitive);
}

QString findInstallProgram(const QString &name)
{
    if (name == kUpdateHelperName)
        return QFileInfo(kUpdateHelperPath).isExecutable() ? kUpdateHelperPath : QString();
    return QStandardPaths::findExecutable(name);
}

QList<PackageInstaller> packageInstallers(const QString &package, const QString &sha256,
                                          const std::function<QString(const QString &)> &findProgram)
{
    const QString pkexec = findProgram(QStringLiteral("pkexec"));
    const QString helper = findProgram(kUpdateHelperName);
    if (pkexec.isEmpty() || helper.isEmpty())
        return {};
    return {{pkexec, {helper, package, sha256}, true}};
}

int runPackageInstaller(const PackageInstaller &installer)
{
    const QString command = installer.program + QLatin1Char(' ') + installer.arguments.join(QLatin1Char(' '));
    if (!installer.waits) {
        const bool started = QProcess::startDetached(installer.program, installer.arguments);
        core::logLine(QStringLiteral("update"), command + (started ? QStringLiteral(": started")
                                                                   : QStringLiteral(": could not start")));
        return started ? 0 : -1;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.start(installer.program, installer.arguments);
    process.closeWriteChannel();
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    const bool ended = process.error() != QProcess::FailedToStart && process.exitStatus() == QProcess::NormalExit;
    const int status = ended ? process.exitCode() : -1;
    core::logLine(QStringLiteral("update"), command + QStringLiteral(": exit ") + QString::number(status)
                                                + QLatin1Char(' ') + QString::fromLocal8Bit(process.readAll()));
    return status;
}

QString manualInstallText(const QString &package, const QString &sha256, const QString &helper)
{
    const QString file = QDir::toNativeSeparators(package);
    const QString command = helper.isEmpty()
        ? QStringLiteral("sha256sum %1\n(phải ra %2), rồi chạy lệnh\nsudo apt install %1").arg(file, sha256)
        : QStringLiteral("sudo %1 %2 %3").arg(helper, file, sha256);
    return QStringLiteral("Máy này không có chương trình cài đặt gói để tự cài bản nâng cấp.\n"
                          "Bộ cài đặt đã tải về và kiểm tra mã SHA-256 nằm tại:\n%1\n"
                          "Để cài đặt: đóng Tamivo, mở cửa sổ dòng lệnh (Terminal) và chạy lệnh\n%2")
        .arg(file, command);
}

} // namespace shell
