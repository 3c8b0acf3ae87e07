#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

namespace shell {

// One way of handing a checked package to the system's installer.
struct PackageInstaller
{
    QString program;        // full path
    QStringList arguments;  // the package's path comes last
    // pkexec: the program waits while polkit asks for the administrator's password and apt-get installs. A
    // desktop's installer is started on its own and asks for consent itself.
    bool waits = false;
};

// pkexec's exit status when the administrator dismissed its question: no other installer is tried.
inline constexpr int kInstallRefused = 126;

// A Debian package (".deb"), which goes to the system's installer instead of being started.
bool isDebianPackage(const QString &file);

// The installers of this machine in the order they are tried: pkexec with apt-get, then the desktop's package
// installer (GNOME Software, KDE Discover). findProgram gives a program's full path, "" when it is absent.
QList<PackageInstaller> packageInstallers(const QString &package,
                                          const std::function<QString(const QString &)> &findProgram);

// Runs one installer: one that waits is waited for (its exit status, -1 when it did not start or crashed),
// windows staying usable meanwhile; the other is started detached (0, or -1 when it did not start). What it
// printed goes to the program's log.
int runPackageInstaller(const PackageInstaller &installer);

// The user's message when no installer took the package: where the checked file is and how to install it.
QString manualInstallText(const QString &package);

} // namespace shell
