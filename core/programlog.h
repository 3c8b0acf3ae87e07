#pragma once

#include <QString>

namespace core {

// The program's own log, for what the user is not shown: the database driver's words behind a message, a
// failure nobody waits for. Lines go to Tamivo.log in the user's configuration folder (the previous megabyte
// kept as Tamivo.log.1) and to the standard error. A line that cannot be written is dropped: the log never
// stops the program.
void logLine(const QString &where, const QString &text);

// The log file's path.
QString programLogPath();

} // namespace core
