#pragma once

#include <QDate>
#include <QString>

#include "core/clock.h"
#include "core/databasefwd.h"
#include "core/inifile.h"
#include "core/result.h"
#include "grid/comboitem.h"

namespace grid {

class SheetModel;

// Lists of the common module that the working screens do not use (terms, intakes, filter operators), and the
// next free number of a code column.

// "Toàn khoá" (key "0") then the terms 1 to 20.
ComboList termList();

// "Toàn khoá" then each term of the major of the class code's first five characters (SoHK), "Học kỳ <n>".
core::Result<ComboList> majorTermList(core::Database &db, const QString &classCode);

// "Tất cả", "Chưa xác định" (empty key), then the distinct intakes (Khoa) of the classes.
core::Result<ComboList> intakeList(core::Database &db);

// "Tất cả", then "20yy - <intake>" for each cohort year (characters 6–7 of the class code) and intake, in
// that order; the key is "yy|<intake>".
core::Result<ComboList> yearIntakeList(core::Database &db);

// The visible catalogue items of kind "T8" by name, after "Tất cả"; with weight set, only items of that weight.
core::Result<ComboList> t8List(core::Database &db, std::optional<double> weight = {});

// The term and the year preset from section HocPhi of the settings file (HocKy default "1", Nam default the
// year of today).
struct TermYear
{
    int term = 1;
    int year = 0;
};
TermYear presetTermYear(const core::IniFile &ini, const QDate &today = core::today());

// The comparison operators offered for a field kind: numbers and dates, texts, places (MDP, MTR, MDQ). The
// key is the operator's code: "=", "<>", ">", ">=", "<", "<=", "begins", "ends", "contains", "under".
ComboList comparisonOperators(const QString &fieldKind);

// The smallest number from 1 that no row's code in column col ends with, padded with zeros to width behind
// prefix; a 3-character prefix first gets "00" when padPrefix is set.
QString nextFreeCode(const SheetModel &grid, int col, QString prefix, int width, bool padPrefix = false);

} // namespace grid
