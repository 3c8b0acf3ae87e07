#pragma once

#include <optional>

#include "core/result.h"
#include "grid/excelexport.h"

namespace core {
class Database;
}

namespace grid {

// The grade-sheet variant's look-ups over the database, every value bound. The scholarship table that names a
// course's term is not part of this schema: no term is found and the variant keeps its own text.
class DatabaseExcelLookups final : public ExcelVariantLookups
{
public:
    explicit DatabaseExcelLookups(core::Database &db) : m_db(db) { }
    std::optional<int> termOf(const QString &courseCode, const QString &classCode) override;
    QString facultyName(const QString &classCode) override;
    QStringList headerLabels(const QString &classCode, const QString &courseCode) override;
    // The first read that failed during the export (a faculty's name then stays empty), ok when none did.
    core::Status takeFailure();

private:
    core::Database &m_db;
    std::optional<core::Error> m_failure;
};

} // namespace grid
