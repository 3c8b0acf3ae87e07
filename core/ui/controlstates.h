#pragma once

#include <QString>

#include "core/displayoptions.h"
#include "core/result.h"

namespace core {

// The saved states of a window's combo boxes and check boxes (core/displayoptions.h) as the windows keep them:
// a failed read or write shows the query error box ("Không đọc được dữ liệu  (…)") and the window goes on.

// Stores the combo's selection; a failure is shown and returned.
Status SaveComboState(Config &config, const QString &context, const ComboStateTarget &combo, bool shared);
// Selects the saved item and gives its caption or key; "" when nothing was saved or the read failed (shown).
QString LoadComboState(const Config &config, const QString &context, ComboStateTarget &combo, bool shared, bool fire);
// Stores the box's state; a failure is shown and returned.
Status SaveCheckState(Config &config, const QString &context, const CheckStateTarget &check, bool shared);
// Sets the box from the saved state; a failed read is shown and leaves the box alone.
void LoadCheckState(const Config &config, const QString &context, CheckStateTarget &check, bool shared);

} // namespace core
