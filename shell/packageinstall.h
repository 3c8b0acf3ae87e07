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
    QStringList arguments;  // the package's path and its checked SHA-256 come last
    // pkexec: the program waits while polkit asks for the administrator's password and apt-get installs.
    bool waits = false;
};

// The privileged step the package installs (packaging/tamivo-install-update). Run as root it copies the package
// into a folder only root can write, checks that copy against the SHA-256 it is given, refuses any package but
// Tamivo's, and hands exactly that copy to apt-get. Its path is fixed: pkexec never runs a helper found near a
// program the user could have copied.
inline const QString kUpdateHelperName = QStringLiteral("tamivo-install-update");
inline const QString kUpdateHelperPath = QStringLiteral("/usr/libexec/tamivo/tamivo-install-update");
// Its exit statuses besides apt-get's own.
inline constexpr int kInstallChanged = 3;  // the file is no longer the one whose SHA-256 was checked
inline constexpr int kInstallNotOurs = 4;  // not a Tamivo package
// pkexec's exit status when the administrator dismissed its question.
inline constexpr int kInstallRefused = 126;

// A Debian package (".deb"), which goes to the system's installer instead of being started.
bool isDebianPackage(const QString &file);

// The machine's programs: pkexec and apt-get by the search path, the helper at kUpdateHelperPath. "" when absent.
QString findInstallProgram(const QString &name);

// The installer of this machine for a package whose SHA-256 was checked: pkexec running the helper, which is given
// the package and the sum. Empty without pkexec or the helper. findProgram gives a program's full path, "" when
// it is absent.
QList<PackageInstaller> packageInstallers(const QString &package, const QString &sha256,
                                          const std::function<QString(const QString &)> &findProgram);

// Runs one installer: one that waits is waited for (its exit status, -1 when it did not start or crashed),
// windows staying usable meanwhile; the other is started detached (0, or -1 when it did not start). What it
// printed goes to the program's log.
int runPackageInstaller(const PackageInstaller &installer);

// The user's message when no installer took the package: where the checked file is and the command that installs
// it as checked (the helper when the machine has it, otherwise apt with the sum to compare).
QString manualInstallText(const QString &package, const QString &sha256, const QString &helper);

} // namespace shell
