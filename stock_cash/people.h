#pragma once

#include <QList>
#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"

namespace stock_cash {

// A person offered by the partner combo: a staff member or partner (7-character code) or a student.
struct PartnerPerson
{
    QString code;
    QString fullName;
    QString className; // students only
};

// The people of the unit selected in the organisation tree: a 3-character unit lists its staff and partners,
// any other code the students whose code begins with it; both by their sorting name.
core::Result<QList<PartnerPerson>> loadPartnerPeople(core::Database &db, const QString &unitCode);

} // namespace stock_cash
