#include "shell/packageinstall.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>

#include "core/programlog.h"

namespace shell {

bool isDebianPackage(const QString &file)
{
    return file.endsWith(QStringLiteral(".deb"), Qt::CaseInsensitive);
}

QList<PackageInstaller> packageInstallers(const QString &package,
                                          const std::function<QString(const QString &)> &findProgram)
{
    QList<PackageInstaller> found;
    const QString pkexec = findProgram(QStringLiteral("pkexec"));
    const QString aptGet = findProgram(QStringLiteral("apt-get"));
    if (!pkexec.isEmpty() && !aptGet.isEmpty()) {
        // No terminal answers apt's questions: yes to the install, and a settings file the administrator
        // changed (the backup timer's) is kept.
        found.append({pkexec,
                      {aptGet, QStringLiteral("install"), QStringLiteral("-y"), QStringLiteral("-o"),
                       QStringLiteral("Dpkg::Options::=--force-confdef"), QStringLiteral("-o"),
                       QStringLiteral("Dpkg::Options::=--force-confold"), package},
                      true});
    }
    for (const char *desktop : {"gnome-software", "plasma-discover"}) {
        const QString program = findProgram(QString::fromLatin1(desktop));
        if (!program.isEmpty())
            found.append({program, {QStringLiteral("--local-filename"), package}, false});
    }
    return found;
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

QString manualInstallText(const QString &package)
{
    const QString file = QDir::toNativeSeparators(package);
    return QStringLiteral("Máy này không có chương trình cài đặt gói để tự cài bản nâng cấp.\n"
                          "Bộ cài đặt đã tải về và kiểm tra mã SHA-256 nằm tại:\n%1\n"
                          "Để cài đặt: đóng Tamivo, mở cửa sổ dòng lệnh (Terminal) và chạy lệnh\n"
                          "sudo apt install %1")
        .arg(file);
}

} // namespace shell
