#pragma once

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

private:
    core::Database &m_db;
};

} // namespace grid
