#pragma once

#include <QList>
#include <QString>

#include "core/database.h"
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

namespace stock_cash {

// The name of a stock or cash voucher's partner: a 12-character student code, otherwise a staff or partner code;
// empty when not found.
core::Result<QString> partnerName(core::Database &db, const QString &code);

} // namespace stock_cash
