#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "core/databasefwd.h"
#include "core/result.h"

namespace report {
class Report;
}

namespace shell {
class FormHost;
}

namespace records {

// The diploma printout: one diploma a page for each student code, on the template `templateId` of the layout
// tables, items 0 to 46 that are not marked not-printed. No menu key opens it.
core::Result<std::unique_ptr<report::Report>> rptVanBang(core::Database &db, int templateId, const QStringList &codes,
                                                         const QString &placeLine);

// The same shown in a new preview window "In bằng".
core::Status showDiplomas(shell::FormHost &host, int templateId, const QStringList &codes, const QString &placeLine);

} // namespace records
