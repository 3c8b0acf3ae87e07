#pragma once

#include <QList>
#include <QString>

#include "core/result.h"

namespace core {
class Database;
}

namespace records::doitac {

// The staff code set apart: the picker never lists it.
inline const QString kReservedCode = QStringLiteral("0000000");

// A person of the picker: a staff member or student as read, or a row typed in. A partner (kivDoiTac) is kept by
// its own id, never by the person's, so that person ids and partner ids cannot be taken for each other.
struct Person
{
    QString code;           // the person's code (mahs); a typed row's partner id once saved; empty before
    qint64 personId = 0;    // the record ID in the staff or student table; a typed row's partner id once saved
    qint64 partnerId = 0;   // the kivDoiTac row the person stands for (0: none yet)
    QString name;
    QString address;
    QString phone;
    bool changed = false;
};

// LoadT: with an empty tree code every staff member but the reserved code; a unit code (3 characters) lists
// the unit's staff; any other code the students whose code begins with it. By name in Vietnamese order.
core::Result<QList<Person>> LoadT(core::Database &db, const QString &treeCode);

struct SaveOutcome
{
    int saved = 0;
    int failedRow = 0;   // the place (from 1) of the person whose write failed; nothing was written
    core::Error failure; // that write's error, for the box with the context "LuuDS"
};

// LuuDS: every changed person that has a name is written to kivDoiTac (donvi, diachi, dienthoai): a person
// that stands for a partner updates that partner; any other (typed, or a person of the staff or student tables)
// becomes a new partner under its own id, with MaKH = the id. One transaction; written persons are no longer
// changed and take their partner id (a typed row takes it as its code and record ID too).
core::Result<SaveOutcome> LuuDS(core::Database &db, QList<Person> &people);

} // namespace records::doitac
