/*
 * Answers the export's questions about a class from the database: only the faculty name is read,
 * the term and the labels come back empty. A failed read yields an empty name and is remembered,
 * so the caller asks takeFailure after the look-ups to tell it from a missing name.
 */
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
    if (!unit.ok()) {
        if (!m_failure)
            m_failure = unit.error();
        return {};
    }
    if (unit.value().isNull())
        return {};
    core::Lookups lookups(m_db);
    const QString name = lookups.GetTenTieuThuc(unit.value().toString());
    if (core::Status looked = lookups.takeFailure(); !looked.ok() && !m_failure)
        m_failure = looked.error();
    return name;
}

core::Status DatabaseExcelLookups::takeFailure()
{
    if (!m_failure)
        return {};
    // Emptied here, so a second call returns ok until another read fails.
    core::Error failure = std::move(*m_failure);
    m_failure.reset();
    return failure;
}

QStringList DatabaseExcelLookups::headerLabels(const QString &, const QString &)
{
    return {};
}

} // namespace grid
