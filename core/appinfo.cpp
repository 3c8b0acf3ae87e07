#include "core/appinfo.h"

namespace core {

// TAMIVO_VERSION is given to this file alone by the build, from the project's version.
const QString AppVersion = QStringLiteral(TAMIVO_VERSION);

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
