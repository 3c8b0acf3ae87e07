/*
 * Works out how many school days a month has and lets the office record its own figure in place of
 * the count. Reading asks udeSoNgay first and falls back on counting weekdays, which rests on the
 * month's length; saving tries an update before an insert. A missing row and a recorded 0 read the
 * same.
 */
#include "fees/schooldays.h"

#include <QDate>

#include "core/database.h"

namespace fees {

int SoNgayCuaThang(int thang, int nam)
{
    switch (thang) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        // 2024 divides by 4 and not by 100, so 29; 1900 divides by 100 but not by 400, so 28; 2000
        // divides by 400, so 29.
        return ((nam % 4 == 0 && nam % 100 != 0) || nam % 400 == 0) ? 29 : 28;
    default:
        return 0;
    }
}

int WeekdaysOfMonth(int thang, int nam)
{
    // A wrong month number has 0 days, so the loop below never builds an invalid QDate.
    const int days = SoNgayCuaThang(thang, nam);
    int count = 0;
    for (int d = 1; d <= days; ++d) {
        const int dow = QDate(nam, thang, d).dayOfWeek();
        if (dow != Qt::Saturday && dow != Qt::Sunday)
            ++count;
    }
    return count;
}

core::Result<int> GetSoNgayHoc(core::Database &db, int thang, int nam)
{
    auto recorded = db.scalar(QStringLiteral("SELECT songay FROM udeSoNgay WHERE thang = :t AND nam = :n"),
                              {{QStringLiteral(":t"), thang}, {QStringLiteral(":n"), nam}});
    if (!recorded.ok())
        return recorded.error();
    const int figure = recorded.value().isNull() ? 0 : recorded.value().toInt();
    if (figure != 0)
        return figure;
    return WeekdaysOfMonth(thang, nam);
}

core::Status SaveSoNgayHoc(core::Database &db, int thang, int nam, int songay)
{
    const core::Params values = {{QStringLiteral(":s"), songay}, {QStringLiteral(":t"), thang}, {QStringLiteral(":n"), nam}};
    const QString update = QStringLiteral("UPDATE udeSoNgay SET songay = :s WHERE thang = :t AND nam = :n");
    auto updated = db.exec(update, values);
    if (!updated.ok())
        return updated.error();
    if (updated.value() > 0)
        return {};
    auto added = db.exec(QStringLiteral("INSERT INTO udeSoNgay (nam, thang, songay) VALUES (:n, :t, :s)"), values);
    if (added.ok())
        return {};
    // Another workstation added the month meanwhile (the month is unique): write over its figure.
    auto again = db.exec(update, values);
    // If the second update finds no row either, the insert failed for another reason, so its error
    // is the one to report.
    if (!again.ok() || again.value() == 0)
        return added.error();
    return {};
}

} // namespace fees
