#pragma once

#include <QtGlobal>

#include "core/result.h"

namespace core {
class Database;
}

namespace demo {

// A school generated from a seed: the same options give the same rows on both engines.
struct DemoOptions
{
    int students = 200;     // about 50 a class
    quint64 seed = 1;
    int firstYear = 2024;   // the school year runs from September of this year to August of the next
};

struct DemoSummary
{
    int units = 0;
    int majors = 0;
    int classes = 0;
    int students = 0;
    qint64 levels = 0;
    qint64 charges = 0;
    qint64 services = 0;
    int books = 0;
    qint64 receipts = 0;
    qint64 receiptLines = 0;
};

// Writes the demo school into a migrated database that holds no school yet (units, majors, classes,
// students, staff, catalogue, places, fee levels, school days, twelve months of charges and services,
// receipt books, receipts with their lines), in one transaction.
//
// Students fall into payment habits by their place in the school: most pay each month in full, some pay
// half the tuition, some pay nothing, some pay more than they owe, and some skip the first three months
// (old debt only). Cashiers' accounts have no usable password until the administrator sets one.
core::Result<DemoSummary> buildDemoSchool(core::Database &db, const DemoOptions &options);

// The month and year of the n-th month (0..11) of the school year.
int demoMonth(int n);
int demoYear(const DemoOptions &options, int n);

} // namespace demo
