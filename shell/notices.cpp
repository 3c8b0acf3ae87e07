#include "shell/notices.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include "core/config.h"
#include "core/database.h"

namespace shell {

namespace {

const QString kText = QStringLiteral("mailthongbao");
const QString kPublished = QStringLiteral("daguithongbao");
const QString kPath = QStringLiteral("thongbaopathupdate");
const QString kSeen = QStringLiteral("daxemthongbao");

QString timeText(const QDateTime &t)
{
    return t.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

} // namespace

bool IsWebAddress(const QString &path)
{
    return path.startsWith(QLatin1String("http"), Qt::CaseSensitive);
}

core::Result<QString> FileSha256(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return core::Error { -1, QStringLiteral("Không tìm thấy file.") };
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return core::Error { -1, f.errorString() };
    return QString::fromLatin1(hash.result().toHex());
}

QString NormalizeSha256(const QString &sum)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    const QString s = sum.trimmed().toLower();
    return hex.match(s).hasMatch() ? s : QString();
}

core::Result<Notice> LoadNotice(core::Database &db)
{
    core::Config config(db, QString());
    Notice n;
    auto text = config.GetConfig(kText, QString(), false, &n.author);
    if (!text.ok())
        return text.error();
    n.text = text.value();
    auto path = config.GetConfig(kPath, QString(), false, &n.sha256);
    if (!path.ok())
        return path.error();
    n.path = path.value();
    n.sha256 = NormalizeSha256(n.sha256);
    return n;
}

core::Status PublishNotice(core::Database &db, const core::CurrentUser &user, const QString &text,
                           const QString &path, const QString &sha256, const QDateTime &now)
{
    if (!user.isAdmin)
        return core::Error { kErrorNoticeNotAdmin, QStringLiteral("Bạn không có quyền thực hiện chức năng này") };
    const QString where = path.trimmed();
    QString sum;
    if (!where.isEmpty()) {
        sum = NormalizeSha256(sha256);
        if (!sha256.trimmed().isEmpty() && sum.isEmpty())
            return core::Error { kErrorNoticeSum, QStringLiteral("Mã SHA-256 của bộ cài đặt không hợp lệ.") };
        if (sum.isEmpty() && IsWebAddress(where))
            return core::Error { kErrorNoticeSum,
                                 QStringLiteral("Cần nhập mã SHA-256 của bộ cài đặt cho địa chỉ web.") };
        if (sum.isEmpty()) {
            auto computed = FileSha256(where);
            if (!computed.ok())
                return core::Error { kErrorNoticeSum, QStringLiteral("Không tìm thấy file.") };
            sum = computed.value();
        }
    }
    core::Config config(db, QString());
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    if (auto s = config.SaveConfigShared(kPublished, timeText(now)); !s.ok())
        return s;
    if (auto s = config.SaveConfigShared(kText, text, user.staffCode); !s.ok())
        return s;
    if (auto s = config.SaveConfigShared(kPath, where, sum); !s.ok())
        return s;
    return tx.commit();
}

core::Status MarkNoticeSeen(core::Database &db, const core::CurrentUser &user, const QDateTime &now)
{
    core::Config config(db, QString());
    return config.SaveConfigShared(kSeen + user.staffCode, timeText(now));
}

} // namespace shell
