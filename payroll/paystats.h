#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"

namespace payroll {

// One staff member's row of the yearly statistics: the default pay item's amount in each month (none when the
// month has no value) and the year's total.
struct YearlyPayRow
{
    QString mahs;
    QString hoTen;
    QString chucVu; // the position's name
    QString taiKhoan;
    QString nganHang;
    std::array<std::optional<double>, 12> months {};
    double total = 0;
};

struct YearlyPay
{
    QString item; // the default "LL" item; "" when the catalogue has none
    std::vector<YearlyPayRow> rows;
    std::array<double, 12> monthTotals {};
    double total = 0;
};

// The active staff (luu 0 or null) whose code begins with unit (empty: the whole school), ordered by stt;
// staffCode of seven characters keeps that person alone. One query reads the year's values of the item.
core::Result<YearlyPay> LoadLuongNam(core::Database &db, const QString &unit, const QString &staffCode, int nam);

struct StaffEntry
{
    QString mahs;
    QString hoTen;
};

// The active staff (luu 0 or null) whose code begins with unit (empty: the whole school), ordered by stt and code:
// the list the pay windows' staff finder offers.
core::Result<std::vector<StaffEntry>> activeStaff(core::Database &db, const QString &unit);

} // namespace payroll
