#pragma once

#include <QDate>
#include <QtGlobal>

#include "core/clock.h"
#include "core/result.h"

namespace core {
class Database;
}

namespace demo {

// The first year of the school year (September to August) that holds the day.
int schoolYearOf(const QDate &day);

// A school generated from a seed: the same options give the same rows on both engines. By default the school
// year is the one of today and its receipts and pay sheets reach today.
//
// A school of several years has worked since September of firstYear: its students are those of its last year,
// each cohort at school from its own September (a class keeps its code and moves up a year), and every month of
// every year holds its charges, services, receipts, pay, cash and stock vouchers up to until; what a student
// left unpaid in a year stays owed in the next (old debt).
struct DemoOptions
{
    int students = 200;     // about 50 a class
    quint64 seed = 1;
    int firstYear = schoolYearOf(core::today());   // September of this year to August of the next
    QDate until = core::today();   // no receipt is dated, and no month is paid, after this day
    int years = 1;          // school years worked, the first from firstYear
};

struct DemoSummary
{
    int units = 0;
    int majors = 0;
    int classes = 0;
    int students = 0;
    qint64 levels = 0;          // fee levels, the groups' discount levels among them
    qint64 discounts = 0;       // the students' discount rows, one per student and term
    qint64 charges = 0;
    qint64 services = 0;
    int books = 0;
    qint64 receipts = 0;
    qint64 receiptLines = 0;
    qint64 payAmounts = 0;
    int stockVouchers = 0;
    int cashVouchers = 0;
};

// Writes the demo school into a migrated database that holds no school yet (the school's name and address,
// units, majors, classes, students, staff with e-mail addresses, catalogue, places, fee levels and the discount
// groups' levels, each group student's discount of every term begun by options.until, school days,
// twelve months of charges and services, receipt books, receipts with their lines, a pay template and the pay
// of the months up to options.until, uniform stock vouchers and cash vouchers up to options.until), in one
// transaction. Every cashier's last book has numbers left.
//
// Students fall into payment habits by their place in the school: most pay each month in full, some pay
// half the tuition, some pay nothing, some pay more than they owe, and some skip the first three months
// (old debt only). Cashiers' accounts have no usable password until the administrator sets one.
core::Result<DemoSummary> buildDemoSchool(core::Database &db, const DemoOptions &options);

// The month list (danhsachThang) each finance account gets (THUNGAN1, THUNGAN2, KETOAN and ADMIN): the months
// from the start of the school year to the month before options.until, within the school's time; empty when
// until falls in the school's first month. Without it the fee windows count no old debt.
QString financeMonthList(const DemoOptions &options);

// The month and year of the n-th month of the school's time (0..11 its first school year, 12..23 its second, ...).
int demoMonth(int n);
int demoYear(const DemoOptions &options, int n);
// The school's months, twelve a year worked.
int demoMonths(const DemoOptions &options);
// The first year of the school's last school year.
int lastSchoolYear(const DemoOptions &options);

} // namespace demo
