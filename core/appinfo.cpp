#include "core/appinfo.h"

namespace core {

namespace {
QString &title()
{
    static QString t = AppTitleNormal();
    return t;
}
} // namespace

QString AppTitle()
{
    return title();
}

void setAppTitle(const QString &t)
{
    title() = t;
}

QString AppTitleInitial()
{
    return QStringLiteral("QUẢN LÝ HỌC PHÍ VÀ CÁC KHOẢN THU CHI");
}

QString AppTitleNormal()
{
    return QStringLiteral("Quản lý học phí và các khoản thu chi");
}

} // namespace core
