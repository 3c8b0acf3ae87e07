#pragma once

#include <QString>

namespace core {

// Program identity.
inline const QString ProductCode = QStringLiteral("Tamivo");
inline const QString AppVersion = QStringLiteral("5.1");

// The title starts in capitals and becomes the normal form at the end of the start form's load.
QString AppTitle();
void setAppTitle(const QString &title);
QString AppTitleInitial();  // "QUẢN LÝ HỌC PHÍ VÀ CÁC KHOẢN THU CHI"
QString AppTitleNormal();   // "Quản lý học phí và các khoản thu chi"

} // namespace core
