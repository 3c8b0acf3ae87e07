#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include "core/databasefwd.h"
#include "core/dialect.h"

namespace core {

class Dialect;

// The main window's status check list (cboKetqua) as the conditions read it: the items in list order
// ("TC", "HT", "LT", then the archive reasons) with their ticks, and the list's current item (-1 none).
struct StatusChecks
{
    struct Item
    {
        QString key;
        bool ticked = false;
    };
    QList<Item> items;
    int current = -1;
    // The current user's unit scope (shell::scopeUnitCode): student codes begin with the unit code, so a scoped
    // user's lists read that unit's students alone, whatever node of the tree is selected. Empty: whole school.
    QString scopeUnit;

    QString currentKey() const;
};

// A condition to put straight after "where ": empty, or ending in " ) and ". Codes from the data go in as
// the bound parameters it carries (":dk_…"), never into the text.
struct RecordCondition
{
    QString sql;
    Params params;
};

// GetDieuKienHoSoSV: the status part, then the class-list part (a comma list of class codes, used when it is
// longer than 9 characters), then the unit scope part. The class list and the scope select codes by ranges that
// the code index serves, written for the engine's dialect.
RecordCondition GetDieuKienHoSoSV(const Dialect &dialect, const StatusChecks &status, const QString &classList);
// GetDieuKienHoSoGV: the status part over udeHosoGV.
RecordCondition GetDieuKienHoSoGV(const StatusChecks &status);

} // namespace core
