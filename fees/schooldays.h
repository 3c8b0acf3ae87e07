#pragma once

#include "core/result.h"

namespace core {
class Database;
}

namespace fees {

// Days of month thang of year nam: 28 to 31, 0 for a month number outside 1..12.
int SoNgayCuaThang(int thang, int nam);

// Weekdays (Monday to Friday) of the month; 0 for a month number outside 1..12.
int WeekdaysOfMonth(int thang, int nam);

// School days of the month: the figure recorded in udeSoNgay when it is not 0, else the weekdays.
core::Result<int> GetSoNgayHoc(core::Database &db, int thang, int nam);

// Records the office's figure for the month (one row per month and year; 0 clears the figure).
core::Status SaveSoNgayHoc(core::Database &db, int thang, int nam, int songay);

} // namespace fees
