#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "tools/demoschool.h"

namespace demo::detail {

// splitmix64: the same numbers on every platform and compiler.
class Random
{
public:
    explicit Random(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 0 ? 0 : int(next() % quint64(n)); }
    bool chance(int percent) { return below(100) < percent; }

private:
    quint64 m_state;
};

enum class Habit
{
    PaysInFull,
    PaysHalfTuition,
    PaysNothing,
    PaysMore,
    OldDebtOnly,
};

struct Student
{
    QString mahs;
    QString major;
    int cohort = 0;      // four-digit year of entry
    bool boarder = false;
    bool bus = false;
    int busRoute = 0;    // 1 or 2
    Habit habit = Habit::PaysInFull;
    QString group;       // the record's discount group (catalogue "DO…"), empty for none
};

struct SchoolClass
{
    QString code;
    QString name;
    int cohort = 0;
};

struct School
{
    DemoOptions options;
    QStringList majors;
    QList<SchoolClass> classes;
    QList<Student> students;
    QStringList cashiers;   // accounts
    QStringList staff;      // codes, the finance office first
};

core::Status writeOrganisation(core::Database &db, School &school, Random &random, DemoSummary &summary);
core::Status writeFees(core::Database &db, School &school, Random &random, DemoSummary &summary);
// The discount levels of the groups per major, cohort and term, and each student's group per term reached.
core::Status writeDiscounts(core::Database &db, const School &school, DemoSummary &summary);
core::Status writePay(core::Database &db, const School &school, DemoSummary &summary);
core::Status writeStockAndCash(core::Database &db, const School &school, Random &random, DemoSummary &summary);

// The first day of the n-th month of the school's time (see demoMonth).
QDate monthStart(const DemoOptions &options, int n);
// The first year of the school year of the n-th month.
int schoolYearOfMonth(const DemoOptions &options, int n);
// Whether the student is at school in the n-th month: a cohort comes in its own September.
bool atSchool(const DemoOptions &options, const Student &s, int n);
// The months the student has been at school before the n-th (0 in the student's first month).
int monthsAtSchool(const DemoOptions &options, const Student &s, int n);

// Fee items (tenE: "6" receives the meals, "3" the uniforms, "4" the bus; an audience mark "1" boarders,
// "2" non-boarders, "5" bus users) and their prices.
inline const QString kTuition = QStringLiteral("TO01");
inline const QString kMeals = QStringLiteral("TO02");
inline const QString kUniform = QStringLiteral("TO03");
inline const QString kBus = QStringLiteral("TO04");
inline const QString kParking = QStringLiteral("TO05");
inline const QString kBoarding = QStringLiteral("TO06");
inline const QString kBusCare = QStringLiteral("TO07");
inline const QString kInsurance = QStringLiteral("TO08");
inline const QString kDailyMeal = QStringLiteral("TOAN");
inline const QString kVeteranChild = QStringLiteral("DO01");   // discount groups
inline const QString kPoorHousehold = QStringLiteral("DO02");
inline const QString kNetPay = QStringLiteral("LL05");   // the pay item the pay statistics total
inline constexpr double kDailyMealRate = 31000;
inline constexpr double kParkingFee = 50000;
inline constexpr double kBoardingFee = 200000;
inline constexpr double kBusCareFee = 20000;
inline constexpr double kInsuranceFee = 884520;   // a year's student health insurance, charged in September
inline constexpr double kMealPrice = 25000;
inline constexpr double kBusRoutePrice[] = {280000, 320000};
inline constexpr double kShirtPrice = 100000;
inline constexpr double kTrousersPrice = 120000;
// Uniform stock items and their purchase prices (catalogue trongso; the sale prices above are its MaDN).
inline const QString kShirt = QStringLiteral("VU01");
inline const QString kTrousers = QStringLiteral("VU02");
inline constexpr double kShirtCost = 80000;
inline constexpr double kTrousersCost = 90000;
inline constexpr double kCanteenRent = 3000000;    // a month's rent of the canteen, a cash receipt
inline constexpr double kAdmissionForm = 30000;    // one admission file sold

// The code of a major's class of a cohort: the major, the cohort's two digits, a letter and "11"; the
// round-th class of a major and cohort takes letters A..Z, then A..Z again with "12", "13", ...
QString classCode(const QString &major, int cohort, int round);
double tuitionOf(const School &school, const QString &major);
int recordedSchoolDays(int month);   // 0: none recorded

} // namespace demo::detail
