#pragma once

#include <QString>

namespace core {

// The workstation's name.
QString GetTenMay();
// An IPv4 address of an active, non-loopback interface (the last one listed), or "".
QString GetIPAddress();
// The first three characters of the operating system's version ("6.1", "10." on the old platform).
// There is no such version on this platform: the kernel version's first three characters stand in.
QString GetWindowsVersion();

// Photos of students and staff, found in the shared folder named by the udeConfig setting pathanh.
// The first of ".gif", ".jpg", ".bmp", ".png" that exists after the base path, or "".
QString TimFileAnh(const QString &basePath);

} // namespace core
