#include "core/savefile.h"

#include <QSaveFile>

namespace core {

Status WriteFileWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Error {int(file.error()), file.errorString()};
    // The bytes wait in the device's buffer; a flush that writes only part of them is caught here, as
    // commit() would rename the cut file into place.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const Error failed {int(file.error()), file.errorString()};
        file.cancelWriting();
        return failed;
    }
    if (!file.commit())
        return Error {int(file.error()), file.errorString()};
    return {};
}

} // namespace core
