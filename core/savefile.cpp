#include "core/savefile.h"

#include <cerrno>

#include <QFileInfo>
#include <QSaveFile>

#include "core/programlog.h"

namespace core {
namespace {

// A failed write as the user reads it: what was not written and what to do; the system's own words go to the
// program's log.
Error writeFailure(const QString &path, const QSaveFile &file, int error)
{
    const QString reason = file.errorString();
    logLine(QStringLiteral("file"), path + QStringLiteral(": ") + reason);
    const QString name = QFileInfo(path).fileName();
    QString message;
    if (error == ENOSPC || error == EFBIG || error == EDQUOT)
        message = QStringLiteral("Ổ đĩa đã đầy nên chưa ghi được tệp %1; tệp cũ vẫn giữ nguyên. Xin giải phóng chỗ "
                                 "trống trên ổ đĩa rồi làm lại.");
    else if (error == EACCES || error == EPERM || error == EROFS)
        message = QStringLiteral("Không có quyền ghi tệp %1 (hoặc thư mục chứa nó); tệp cũ vẫn giữ nguyên.");
    else
        message = QStringLiteral("Không ghi được tệp %1; tệp cũ vẫn giữ nguyên. Chi tiết đã ghi vào nhật ký của "
                                 "chương trình.");
    return Error {int(file.error()), message.arg(name),
                  error == ENOSPC || error == EFBIG || error == EDQUOT ? ErrorKind::DiskFull : ErrorKind::Other, reason};
}

} // namespace

Status WriteFileWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return writeFailure(path, file, errno);
    // The bytes wait in the device's buffer; a flush that writes only part of them is caught here, as
    // commit() would rename the cut file into place.
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const Error failed = writeFailure(path, file, errno);
        file.cancelWriting();
        return failed;
    }
    errno = 0;
    if (!file.commit())
        return writeFailure(path, file, errno);
    return {};
}

} // namespace core
