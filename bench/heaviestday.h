#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtGlobal>

#include "bench/demoschools.h"
#include "core/clock.h"

// The school on its heaviest day: the last day of a worked-through school year, when every month of the year
// holds its receipts, charges and cash movements. Benchmarks of daily screens measure here.
namespace benchbase {

inline constexpr int kHeaviestFirstYear = 2025;

// 31 August: the last day of the school year that began in September of kHeaviestFirstYear.
inline QDate heaviestDay()
{
    return QDate(kHeaviestFirstYear + 1, 8, 31);
}

// The clock of a measure on the heaviest day, standing mid-morning.
inline core::ClockOverride standOnHeaviestDay()
{
    return core::ClockOverride(QDateTime(heaviestDay(), QTime(10, 0)), core::ClockMode::Stands);
}

// The engine's school on its heaviest day, of TAMIVO_BENCH_STUDENTS students (20 000 by default).
inline MajorsSchool &heaviestSchool(core::Engine engine)
{
    return schoolWithMajors(engine, kHeaviestFirstYear);
}

} // namespace benchbase
