/*
 * Appends one timestamped line per call to standard error and to the log file, which is set aside
 * once it has grown past the limit.
 */
#include "core/programlog.h"

#include <mutex>

#include <QFile>
#include <QFileInfo>

#include "core/apppaths.h"
#include "core/clock.h"

namespace core {
namespace {

constexpr qint64 kLogLimit = 1024 * 1024;

} // namespace

QString programLogPath()
{
    return userConfigFolder() + QStringLiteral("Tamivo.log");
}

void logLine(const QString &where, const QString &text)
{
    // One lock covers both the rotation and the append, so threads cannot mix their lines or
    // rotate twice.
    static std::mutex lock;
    const std::lock_guard guard(lock);
    const QByteArray line = (now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char(' ') + where
                             + QStringLiteral(": ") + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')))
                                .toUtf8()
        + '\n';
    fputs(line.constData(), stderr);
    const QString path = programLogPath();
    if (QFileInfo(path).size() > kLogLimit) {
        // QFile::rename does not overwrite, so the older copy must go first.
        QFile::remove(path + QStringLiteral(".1"));
        QFile::rename(path, path + QStringLiteral(".1"));
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        (void)file.write(line);
}

} // namespace core
