#pragma once

#include <QByteArray>
#include <QString>

#include "core/result.h"

namespace core {

// Makes bytes the whole content of the file at path, through a temporary file in the same folder that
// replaces it only once every byte is written: a failed write (a full disk, a folder that cannot be
// written) leaves the old file as it was and comes back as the error.
Status WriteFileWhole(const QString &path, const QByteArray &bytes);

} // namespace core
