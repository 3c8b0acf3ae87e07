#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace core {
struct ConnectionSettings;
}

namespace shell {

// The shared default of the report date line (udeConfig "cuoibc0000000").
QString defaultReportDateLine();

// The report date line the main window hands the report library at start: the saved line's place (up to and
// including its first comma, nothing without one), then " ngày ... tháng ... năm <year>", or with today's day
// and month (two digits each) when withToday is set.
QString reportDateLine(const QString &saved, bool withToday, const QDate &today);

// The main window's caption: " Quản lý học phí và các khoản thu..:: Tamivo 5.1 ::.. ".
QString mainCaption();

// The status label: "Máy chủ: <SERVER> || Dữ liệu: <database>". An SQLite database names its file and this
// computer as the server.
QString serverStatusText(const core::ConnectionSettings &settings, const QString &computerName);

// The record-status filter's saved list (Option / LocKetQua): keys joined by commas, and whether a key is in
// it. Keys compare whole, so a saved "LD12" does not tick "LD1".
QString joinLockKeys(const QStringList &keys);
bool lockKeyTicked(const QString &saved, const QString &key);

// Window positions are kept in twips, 15 to a pixel.
constexpr int kTwipsPerPixel = 15;
inline int toTwips(int pixels) { return pixels * kTwipsPerPixel; }
inline int toPixels(int twips) { return twips / kTwipsPerPixel; }

} // namespace shell
