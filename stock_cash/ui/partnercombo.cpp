/*
 * Loads the people of a unit and refills the combo with them. The read comes first, so a failed
 * one leaves the combo's old rows in place.
 */
#include "stock_cash/ui/partnercombo.h"

#include <QSignalBlocker>

#include "core/database.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "core/ui/dialogs.h"
#include "grid/ui/txcombo.h"
#include "stock_cash/people.h"

namespace stock_cash {

bool FillComboKhach(grid::TxCombo &combo, core::Database &db, const QString &unitCode)
{
    auto people = loadPartnerPeople(db, unitCode);
    if (!people.ok()) {
        core::ShowErrorInfo(QStringLiteral("loadt"), people.error().message, people.error().code);
        return false;
    }
    // Keeps the combo's own signals quiet until the function returns, so clearing and refilling do
    // not look like a choice by the user.
    const QSignalBlocker quiet(&combo);
    combo.setHeader(QStringLiteral("Họ tên|<..."));
    combo.setColumnWidths({170, 70});
    combo.Clear();
    combo.setRowHeight(22);
    for (const PartnerPerson &person : people.value()) {
        // The name as written, family name first.
        QString text = core::TrimSpaces(person.fullName);
        // A 12-character code marks a student; the tab puts the class into the second column.
        if (person.code.size() == 12)
            text += QLatin1Char('\t') + person.className;
        combo.AddItem(text, person.code);
    }
    core::SetFocusSelect(&combo);
    return true;
}

} // namespace stock_cash
