// The status filter of the record lists: the conditions it writes and the students they select.

#include "core/recordfilter.h"
#include "tests/fixtures/schooltest.h"

namespace school = testing_support::school;

namespace {

core::StatusChecks checks(std::initializer_list<std::pair<const char *, bool>> items, int current)
{
    core::StatusChecks out;
    for (const auto &[key, ticked] : items)
        out.items.append({QString::fromLatin1(key), ticked});
    out.current = current;
    return out;
}

} // namespace

TEST(RecordFilter, StatusConditionTexts)
{
    const QString studying = QStringLiteral(" (   (udeHosoSV.luu = 0 or udeHosoSV.luu Is null)  ) and ");
    const struct
    {
        const char *name;
        core::StatusChecks status;
        QString sql;
        QStringList reasons;
    } cases[] = {
        {"nothing ticked", checks({{"TC", false}, {"HT", false}, {"LT", false}}, 0), QString(), {}},
        {"all ticked first", checks({{"TC", true}, {"HT", true}, {"LT", true}, {"LD01", true}}, 1), QString(), {}},
        {"studying only", checks({{"TC", false}, {"HT", true}, {"LT", false}}, 0), studying, {}},
        {"archived is current", checks({{"TC", false}, {"HT", true}, {"LT", false}, {"LD01", true}}, 2),
         QStringLiteral(" (   (udeHososV.luu = 1)   ) and "), {}},
        {"a reason and LT ticked, LT not current",
         checks({{"TC", false}, {"HT", false}, {"LT", true}, {"LD01", true}}, 0),
         QStringLiteral(" (   (udeHosoSV.luu = 1 AND udeHosoSV.lydoluu =:dk_lydo1 ) or  (udeHosoSV.luu = 1 AND "
                        "udeHosoSV.lydoluu =:dk_lydo2 )  ) and "),
         {QStringLiteral("LT"), QStringLiteral("LD01")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const core::RecordCondition cond = core::GetDieuKienHoSoSV(c.status, QString());
        EXPECT_EQ(cond.sql, c.sql);
        ASSERT_EQ(cond.params.size(), c.reasons.size());
        for (int i = 0; i < c.reasons.size(); ++i)
            EXPECT_EQ(cond.params.value(QStringLiteral(":dk_lydo%1").arg(i + 1)).toString(), c.reasons[i]);
    }
}

TEST(RecordFilter, ClassListAndStaffConditions)
{
    const core::StatusChecks none = checks({{"TC", false}, {"HT", false}}, 0);
    EXPECT_EQ(core::GetDieuKienHoSoSV(none, QStringLiteral("1010124A1")).sql, QString());  // 9 characters
    const core::RecordCondition two =
        core::GetDieuKienHoSoSV(checks({{"TC", false}, {"HT", true}}, 0), QStringLiteral("1010124A11,1020124A11"));
    EXPECT_EQ(two.sql, QStringLiteral(" (   (udeHosoSV.luu = 0 or udeHosoSV.luu Is null)  ) and  (   (substr(udeHosoSV.MaHS, "
                                      "1, 10) = :dk_lop1) or  (substr(udeHosoSV.MaHS, 1, 10) = :dk_lop2)  ) and "));
    EXPECT_EQ(two.params.value(QStringLiteral(":dk_lop2")).toString(), QStringLiteral("1020124A11"));

    EXPECT_EQ(core::GetDieuKienHoSoGV(checks({{"TC", false}, {"HT", true}}, 0)).sql,
              QStringLiteral(" (   (udeHosoGV.luu = 0 or udeHosoGV.luu Is null)  ) and "));
    EXPECT_EQ(core::GetDieuKienHoSoGV(checks({{"TC", false}, {"HT", false}, {"LT", true}}, 2)).sql,
              QStringLiteral(" (   (udeHosoGV.luu = 1)   ) and "));
}

class RecordFilterDbTest : public testing_support::SchoolTest
{
};

TEST_P(RecordFilterDbTest, ConditionsSelectTheStudentsTheySay)
{
    auto studentsOf = [this](const core::RecordCondition &c) {
        auto r = db().query(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE ") + c.sql + QStringLiteral(" 1 = 1"),
                            c.params);
        EXPECT_TRUE(r.ok()) << r.error().message.toStdString();
        return r.ok() ? r.value().value(0, 0).toInt() : -1;
    };
    EXPECT_EQ(studentsOf(core::GetDieuKienHoSoSV(checks({{"TC", true}}, 0), {})), school::studentCount);
    EXPECT_EQ(studentsOf(core::GetDieuKienHoSoSV(checks({{"TC", false}, {"HT", true}}, 0), {})),
              school::studentCount - 1);
    EXPECT_EQ(studentsOf(core::GetDieuKienHoSoSV(
                  checks({{"TC", false}, {"HT", false}, {"LT", false}, {"LD01", true}}, 0), {})),
              1);
    EXPECT_EQ(studentsOf(core::GetDieuKienHoSoSV(checks({{"TC", false}, {"HT", true}}, 0),
                                                    school::classRunning + QStringLiteral(",") + school::classAccounting)),
              6);
    // A unit scope keeps to the unit's students, together with the other parts.
    core::StatusChecks scoped = checks({{"TC", true}}, 0);
    scoped.scopeUnit = school::unitEconomy;
    EXPECT_EQ(studentsOf(core::GetDieuKienHoSoSV(scoped, {})), 2);
    scoped.items = {{QStringLiteral("TC"), false}, {QStringLiteral("HT"), true}};
    scoped.scopeUnit = school::unitIT;
    EXPECT_EQ(studentsOf(core::GetDieuKienHoSoSV(scoped, school::classRunning + QStringLiteral(",")
                                                                 + school::classAccounting)),
              4);
    EXPECT_EQ(core::GetDieuKienHoSoGV(scoped).params.size(), 0);
    // A reason that holds a quote stays a value.
    EXPECT_EQ(studentsOf(core::GetDieuKienHoSoSV(checks({{"TC", false}, {"x' OR '1'='1", true}}, 0), {})), 0);
}

TAMIVO_INSTANTIATE_ENGINES(RecordFilterDbTest);
