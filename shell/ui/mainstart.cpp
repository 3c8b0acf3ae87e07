/*
 * Builds the texts the main window shows or hands on at start, and joins and searches the
 * comma-separated list of ticked keys. The functions keep no state: a result depends on the
 * arguments and the program's own constants.
 */
#include "shell/ui/mainstart.h"

#include <QFileInfo>

#include "core/appinfo.h"
#include "core/database.h"

namespace shell {

QString defaultReportDateLine()
{
    return QStringLiteral("TPHCM, ngày   tháng   năm 20...");
}

QString reportDateLine(const QString &saved, bool withToday, const QDate &today)
{
    // With "Huế, ngày 1" saved and 5 March 2024 as today, place is "Huế," and the full line "Huế,
    // ngày 05 tháng 03 năm 2024".
    const qsizetype comma = saved.indexOf(QLatin1Char(','));
    const QString place = comma < 0 ? QString() : saved.left(comma + 1);
    const QString year = QString::number(today.year());
    if (!withToday)
        return place + QStringLiteral(" ngày ... tháng ... năm ") + year;
    return place + QStringLiteral(" ngày ") + today.toString(QStringLiteral("dd")) + QStringLiteral(" tháng ")
        + today.toString(QStringLiteral("MM")) + QStringLiteral(" năm ") + year;
}

QString mainCaption()
{
    return QStringLiteral(" Quản lý học phí và các khoản thu..:: ") + core::ProductCode + QLatin1Char(' ')
        + core::AppVersion + QStringLiteral(" ::.. ");
}

QString serverStatusText(const core::ConnectionSettings &settings, const QString &computerName)
{
    const bool lite = settings.engine == core::Engine::Sqlite;
    const QString server = lite ? computerName : settings.server;
    const QString database = lite ? QFileInfo(settings.sqliteFile).fileName() : settings.database;
    return QStringLiteral("Máy chủ: ") + server.toUpper() + QStringLiteral(" || Dữ liệu: ") + database;
}

QString joinLockKeys(const QStringList &keys)
{
    // A key must not hold a comma itself, or lockKeyTicked would see it as two keys.
    return keys.join(QLatin1Char(','));
}

bool lockKeyTicked(const QString &saved, const QString &key)
{
    // Splitting an empty list gives one empty entry, which an empty key would match.
    if (key.isEmpty())
        return false;
    const QStringList keys = saved.split(QLatin1Char(','));
    for (const QString &each : keys) {
        if (each.trimmed() == key)
            return true;
    }
    return false;
}

} // namespace shell
