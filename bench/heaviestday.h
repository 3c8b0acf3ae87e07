#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtGlobal>

#include "bench/demoschools.h"
#include "core/clock.h"
#include "fees/monthlist.h"
#include "tools/demoschool.h"

// The school on its heaviest day: the last day of its second school year, when every month of that year holds its
// receipts, charges and cash movements and its students carry what the first year left unpaid. Benchmarks of daily
// screens measure here.
namespace benchbase {

// The school's first school year (September 2024 to August 2025); it has worked two.
inline constexpr int kHeaviestFirstYear = 2024;
inline constexpr int kHeaviestYears = 2;
// The school year the heaviest day ends: September 2025 to August 2026.
inline constexpr int kHeaviestSchoolYear = kHeaviestFirstYear + kHeaviestYears - 1;

// 31 August 2026: the last day of the school's second school year.
inline QDate heaviestDay()
{
    return QDate(kHeaviestSchoolYear + 1, 8, 31);
}

// The clock of a measure on the heaviest day, standing mid-morning.
inline core::ClockOverride standOnHeaviestDay()
{
    return core::ClockOverride(QDateTime(heaviestDay(), QTime(10, 0)), core::ClockMode::Stands);
}

// A school of the given size that has worked up to the heaviest day.
inline demo::DemoOptions heaviestOptions(int students)
{
    demo::DemoOptions options;
    options.students = students;
    options.seed = 1;
    options.firstYear = kHeaviestFirstYear;
    options.years = kHeaviestYears;
    options.until = heaviestDay();
    return options;
}

// The students of a benchmark's school: TAMIVO_BENCH_STUDENTS, 20 000 by default.
inline int benchStudents()
{
    const int students = qEnvironmentVariableIntValue("TAMIVO_BENCH_STUDENTS");
    return students > 0 ? students : 20000;
}

// The engine's school on its heaviest day, of benchStudents() students.
inline MajorsSchool &heaviestSchool(core::Engine engine)
{
    return schoolWithMajors(engine, heaviestOptions(benchStudents()));
}

// The month list of a debt balance on the heaviest day's month: every month of the school's time before it, from
// September of its first year, so the debt the first school year left counts as old debt.
inline QString heaviestEarlierMonths()
{
    QList<fees::ListedMonth> months;
    const QDate day = heaviestDay();
    for (int m = kHeaviestFirstYear * 12 + 9; m < day.year() * 12 + day.month(); ++m)
        months.append({(m - 1) % 12 + 1, (m - 1) / 12});
    return fees::monthListText(months);
}

} // namespace benchbase
