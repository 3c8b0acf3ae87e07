#pragma once

#include <QString>

namespace core {
class Database;
}
namespace grid {
class TxCombo;
}

namespace stock_cash {

// FillComboKhach: fills a partner combo with the people of the unit code (the organisation tree's selection):
// "<given name> <family part>", with a tab and the class name for a student; keys are the person codes. The
// combo then has the focus with its text selected. False when the read failed (the error was shown).
bool FillComboKhach(grid::TxCombo &combo, core::Database &db, const QString &unitCode);

} // namespace stock_cash
