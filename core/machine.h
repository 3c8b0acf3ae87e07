#pragma once

#include <QString>

namespace core {

// The workstation's name.
QString GetTenMay();
// An IPv4 address of an active, non-loopback interface (the last one listed), or "".
QString GetIPAddress();
// The first three characters of the desktop platform's version, which decides the report style of old
// ("6.1") or current ("10.") desktops. This platform always counts as current.
QString GetWindowsVersion();
// The operating system's bitness, "64" or "32", from the running kernel's processor architecture.
QString GetOSBitness();

// Photos of students and staff, found in the shared folder named by the udeConfig setting pathanh.
// The first of ".gif", ".jpg", ".bmp", ".png" that exists after the base path, or "".
QString TimFileAnh(const QString &basePath);

} // namespace core
