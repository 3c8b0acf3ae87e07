#include "grid/excellookups.h"

#include "core/database.h"
#include "core/lookups.h"

namespace grid {

std::optional<int> DatabaseExcelLookups::termOf(const QString &, const QString &)
{
    return std::nullopt;
}

QString DatabaseExcelLookups::facultyName(const QString &classCode)
{
    const auto unit = m_db.scalar(QStringLiteral("SELECT KhoaQuanly FROM udeNganh WHERE manganh = :manganh"),
                                  {{QStringLiteral(":manganh"), classCode.left(5)}});
    if (!unit.ok() || unit.value().isNull())
        return {};
    core::Lookups lookups(m_db);
    return lookups.GetTenTieuThuc(unit.value().toString());
}

QStringList DatabaseExcelLookups::headerLabels(const QString &, const QString &)
{
    return {};
}

} // namespace grid
