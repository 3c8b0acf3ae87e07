/*
 * Answers separate questions about the workstation and finds photo files, keeping no state between
 * calls.
 */
#include "core/machine.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QSysInfo>

namespace core {

QString GetTenMay()
{
    return QSysInfo::machineHostName();
}

QString GetIPAddress()
{
    QString last;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                last = entry.ip().toString();
                // Leaves only the address loop: each interface offers its first IPv4 address, and
                // a later interface overwrites an earlier one.
                break;
            }
        }
    }
    return last;
}

QString GetWindowsVersion()
{
    return QStringLiteral("10.");
}

QString GetOSBitness()
{
    // Names such as "x86_64" and "arm64" contain "64"; "i386" does not.
    return QSysInfo::currentCpuArchitecture().contains(QLatin1String("64")) ? QStringLiteral("64")
                                                                             : QStringLiteral("32");
}

QString TimFileAnh(const QString &basePath)
{
    if (basePath.isEmpty())
        return {};
    // The order decides when several files share the base path, which must come without an
    // extension. On a case-sensitive file system ".JPG" is not found.
    for (const char *ext : {".gif", ".jpg", ".bmp", ".png"}) {
        const QString path = basePath + QString::fromLatin1(ext);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

} // namespace core
