#pragma once

#include <QString>

namespace core {

// Program identity.
inline const QString ProductCode = QStringLiteral("Tamivo");
// The project's version (CMakeLists.txt), which the package, its AppStream release and its changelog carry too.
extern const QString AppVersion;

// The title starts in capitals and becomes the normal form at the end of the start form's load.
QString AppTitle();
void setAppTitle(const QString &title);
QString AppTitleInitial();  // "QUẢN LÝ HỌC PHÍ VÀ CÁC KHOẢN THU CHI"
QString AppTitleNormal();   // "Quản lý học phí và các khoản thu chi"

} // namespace core
