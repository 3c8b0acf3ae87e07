#include <algorithm>

#include <QDate>
#include <QMap>
#include <QSet>

#include "core/database.h"
#include "tools/batchinsert.h"
#include "tools/demoschool_p.h"

namespace demo::detail {

namespace {

constexpr int kTerms = 6;            // a three-year course (udeNganh.SoHK)
constexpr int kMonthsOfATerm = 5;

// The share of a term's tuition a group takes off, as its catalogue weight says.
int percentOf(const QString &group)
{
    return group == kVeteranChild ? 50 : 100;
}

// The first day of a cohort's n-th term (1..): September and February of each year of the course.
QDate termStart(int cohort, int term)
{
    const int year = (term - 1) / 2;
    return term % 2 == 1 ? QDate(cohort + year, 9, 1) : QDate(cohort + year + 1, 2, 1);
}

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

core::Status writeDiscounts(core::Database &db, const School &school, DemoSummary &summary)
{
    // The levels are set per major, cohort and training system (the class code's tenth character), as the
    // discount list prices them when a class has no level of its own.
    QMap<QString, QSet<int>> systems;   // major and cohort -> training systems
    for (const SchoolClass &c : school.classes)
        systems[c.code.left(5) + QString::number(c.cohort)].insert(c.code.mid(9, 1).toInt());
    BatchInsert levels(db, QStringLiteral("udeMucHP"),
                       {QStringLiteral("manganh"), QStringLiteral("mahedt"), QStringLiteral("nam"),
                        QStringLiteral("mahocky"), QStringLiteral("loai"), QStringLiteral("sotien")});
    for (auto it = systems.cbegin(); it != systems.cend(); ++it) {
        const QString major = it.key().left(5);
        const int cohort = it.key().mid(5).toInt();
        QList<int> sorted = it.value().values();
        std::sort(sorted.begin(), sorted.end());
        for (int system : sorted) {
            for (int term = 1; term <= kTerms; ++term) {
                for (const QString &group : {kVeteranChild, kPoorHousehold}) {
                    const double amount = tuitionOf(school, major) * kMonthsOfATerm * percentOf(group) / 100;
                    if (core::Status st = levels.add({major, system, cohort, term, group, amount}); !st.ok())
                        return st;
                }
            }
        }
    }
    if (core::Status st = levels.flush(); !st.ok())
        return st;
    summary.levels += levels.written();

    // A student of a group keeps it in every term begun so far: the office enters the first with the paper that
    // proves it, and carries it into each next term.
    BatchInsert rows(db, QStringLiteral("udemiengiam"),
                     {QStringLiteral("mahs"), QStringLiteral("HocKy"), QStringLiteral("Doituong"),
                      QStringLiteral("Ghichu")});
    const QString carried = u("Tự động chuyển");
    for (const Student &s : school.students) {
        if (s.group.isEmpty())
            continue;
        const QString proof =
            s.group == kVeteranChild ? u("Giấy chứng nhận con thương binh") : u("Sổ hộ nghèo");
        for (int term = 1; term <= kTerms && termStart(s.cohort, term) <= school.options.until; ++term) {
            if (core::Status st = rows.add({s.mahs, term, s.group, term == 1 ? proof : carried}); !st.ok())
                return st;
        }
    }
    core::Status st = rows.flush();
    summary.discounts = rows.written();
    return st;
}

} // namespace demo::detail
