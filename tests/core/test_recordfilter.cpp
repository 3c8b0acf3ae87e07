// The status filter of the record lists: the conditions it writes and the students they select.

#include "core/database.h"
#include "core/recordfilter.h"
#include "core/dialect.h"
#include "tests/fixtures/schooltest.h"

namespace school = testing_support::school;

namespace {

// Builds the ticks in the order given. current is a position in that list counted from 0, so with
// TC, HT, LT a current of 2 means LT. The unit scope stays unset; tests that need one set it
// afterwards.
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
    // Each part ends in "and" so that parts can be chained and the caller puts a last condition
    // behind them. A record whose luu is Null counts as not archived.
    const QString studying = QStringLiteral(" (   (udeHosoSV.luu = 0 or udeHosoSV.luu Is null)  ) and ");
    // A ticked TC gives no condition, whatever else is ticked. With LT as the current item the
    // text is luu = 1 alone, although HT and LD01 are ticked. With LT ticked but not current it is
    // treated as a reason like LD01, and reasons lists the values expected in :dk_lydo1, :dk_lydo2
    // and so on, in order. The texts are compared letter by letter, blanks and capitals included.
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
        const core::RecordCondition cond =
            core::GetDieuKienHoSoSV(core::Dialect(core::Engine::Sqlite), c.status, QString());
        EXPECT_EQ(cond.sql, c.sql);
        // The count is checked too, since a parameter too many would not show in the loop; a
        // reason travels as a bound value, never inside the SQL text.
        ASSERT_EQ(cond.params.size(), c.reasons.size());
        for (int i = 0; i < c.reasons.size(); ++i)
            EXPECT_EQ(cond.params.value(QStringLiteral(":dk_lydo%1").arg(i + 1)).toString(), c.reasons[i]);
    }
}

TEST(RecordFilter, ClassListAndStaffConditions)
{
    const core::Dialect sqlite(core::Engine::Sqlite);
    const core::StatusChecks none = checks({{"TC", false}, {"HT", false}}, 0);
    // A class entry that is not ten characters long is dropped; with nothing ticked either, the
    // whole condition is empty rather than a pair of empty brackets.
    EXPECT_EQ(core::GetDieuKienHoSoSV(sqlite, none, QStringLiteral("1010124A1")).sql, QString());  // 9 characters
    const core::RecordCondition two = core::GetDieuKienHoSoSV(sqlite, checks({{"TC", false}, {"HT", true}}, 0),
                                                              QStringLiteral("1010124A11,1020124A11"));
    // The status comes first, then the classes joined by "or" within one bracket. Each class is a
    // range with its lower end included and its upper end left out.
    EXPECT_EQ(two.sql, QStringLiteral(" (   (udeHosoSV.luu = 0 or udeHosoSV.luu Is null)  ) and "
                                      " (   (udeHosoSV.MaHS COLLATE BINARY >= :dk_lop1_lo AND udeHosoSV.MaHS COLLATE"
                                      " BINARY < :dk_lop1_hi) or  (udeHosoSV.MaHS COLLATE BINARY >= :dk_lop2_lo AND"
                                      " udeHosoSV.MaHS COLLATE BINARY < :dk_lop2_hi)  ) and "));
    EXPECT_EQ(two.params.value(QStringLiteral(":dk_lop2_lo")).toString(), QStringLiteral("1020124A11"));
    // The upper end is the class code with its last character raised by one: 1020124A11 gives
    // 1020124A12. Every longer code that starts with 1020124A11 sorts below that, and the next
    // class does not.
    EXPECT_EQ(two.params.value(QStringLiteral(":dk_lop2_hi")).toString(), QStringLiteral("1020124A12"));

    // The class list and the unit scope select by ranges of the code in the engine's binary order, never by a
    // piece of the code, which no index serves.
    core::StatusChecks scoped = checks({{"TC", true}}, 0);
    scoped.scopeUnit = QStringLiteral("101");
    for (core::Engine engine : {core::Engine::Sqlite, core::Engine::Postgres}) {
        const core::Dialect dialect(engine);
        SCOPED_TRACE(dialect.collateBinary().toStdString());
        const core::RecordCondition cond =
            core::GetDieuKienHoSoSV(dialect, scoped, QStringLiteral("1010124A11,1020124A11"));
        EXPECT_FALSE(cond.sql.contains(QLatin1String("substr"), Qt::CaseInsensitive));
        // The unit scope is the last part, behind the class list. collateBinary() brings its own
        // leading blank, as in " COLLATE BINARY" above, so none is added after MaHS.
        EXPECT_TRUE(cond.sql.endsWith(QStringLiteral(" ( udeHosoSV.MaHS") + dialect.collateBinary()
                                      + QStringLiteral(" >= :dk_scope_lo AND udeHosoSV.MaHS") + dialect.collateBinary()
                                      + QStringLiteral(" < :dk_scope_hi ) and ")));
        EXPECT_EQ(cond.params.value(QStringLiteral(":dk_scope_lo")).toString(), QStringLiteral("101"));
        // The same rule as for a class, at whatever length the unit code has: 101 ends before 102.
        EXPECT_EQ(cond.params.value(QStringLiteral(":dk_scope_hi")).toString(), QStringLiteral("102"));
    }

    EXPECT_EQ(core::GetDieuKienHoSoGV(checks({{"TC", false}, {"HT", true}}, 0)).sql,
              QStringLiteral(" (   (udeHosoGV.luu = 0 or udeHosoGV.luu Is null)  ) and "));
    // Position 2 is LT, so the staff list takes the archived form just as the student list does.
    EXPECT_EQ(core::GetDieuKienHoSoGV(checks({{"TC", false}, {"HT", false}, {"LT", true}}, 2)).sql,
              QStringLiteral(" (   (udeHosoGV.luu = 1)   ) and "));
}

class RecordFilterDbTest : public testing_support::SchoolTest
{
};

TEST_P(RecordFilterDbTest, ConditionsSelectTheStudentsTheySay)
{
    // Counts the students a condition selects. The closing " 1 = 1" completes the trailing "and",
    // and for an empty condition it is the whole WHERE. A failed query gives -1, which no count
    // can equal.
    auto studentsOf = [this](const core::RecordCondition &c) {
        auto r = db().query(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE ") + c.sql + QStringLiteral(" 1 = 1"),
                            c.params);
        EXPECT_TRUE(r.ok()) << r.error().message.toStdString();
        return r.ok() ? r.value().value(0, 0).toInt() : -1;
    };
    EXPECT_EQ(studentsOf(core::GetDieuKienHoSoSV(db().dialect(), checks({{"TC", true}}, 0), {})), school::studentCount);
    // One student is archived. The next check finds that same one by the reason LD01, which asks
    // for luu = 1 as well.
    EXPECT_EQ(studentsOf(core::GetDieuKienHoSoSV(db().dialect(), checks({{"TC", false}, {"HT", true}}, 0), {})),
              school::studentCount - 1);
    EXPECT_EQ(studentsOf(core::GetDieuKienHoSoSV(
                  db().dialect(), checks({{"TC", false}, {"HT", false}, {"LT", false}, {"LD01", true}}, 0), {})),
              1);
    EXPECT_EQ(studentsOf(core::GetDieuKienHoSoSV(db().dialect(), checks({{"TC", false}, {"HT", true}}, 0),
                                                    school::classRunning + QStringLiteral(",") + school::classAccounting)),
              6);
    // A unit scope keeps to the unit's students, together with the other parts.
    core::StatusChecks scoped = checks({{"TC", true}}, 0);
    scoped.scopeUnit = school::unitEconomy;
    EXPECT_EQ(studentsOf(core::GetDieuKienHoSoSV(db().dialect(), scoped, {})), 2);
    scoped.items = {{QStringLiteral("TC"), false}, {QStringLiteral("HT"), true}};
    // The same ticks and classes gave 6 above; the scope leaves 4 of them, so the parts narrow
    // each other rather than add up.
    scoped.scopeUnit = school::unitIT;
    EXPECT_EQ(studentsOf(core::GetDieuKienHoSoSV(db().dialect(), scoped, school::classRunning + QStringLiteral(",")
                                                                 + school::classAccounting)),
              4);
    // scoped still holds a unit here, yet the staff condition takes no parameter from it.
    EXPECT_EQ(core::GetDieuKienHoSoGV(scoped).params.size(), 0);
    // A reason that holds a quote stays a value.
    EXPECT_EQ(studentsOf(
                  core::GetDieuKienHoSoSV(db().dialect(), checks({{"TC", false}, {"x' OR '1'='1", true}}, 0), {})),
              0);
}

// The ranges select what the first characters of the code selected, at the edges of each range: a unit before
// and one after, a unit code that is the prefix of others, the last class of a unit and a class code right after
// a listed one, codes with small letters and a Vietnamese letter.
TEST_P(RecordFilterDbTest, RangesSelectWhatTheCodesFirstCharactersSelect)
{
    // All seven codes start with 10 and five of them with 101, so they make up 7 of the 16
    // students expected for the scope 10 and 5 of the 12 expected for 101. Read as UTF-8 because
    // of the Đ.
    for (const char *code : {"1009999Z9901", "1019999Z9901", "1019999Z9902", "1019999Z9A01", "101abcdefg01",
                             "101Đ0000A101", "1030000A1101"}) {
        auto added = db().insert(QStringLiteral("udeHosoSV"), {{QStringLiteral("MaHS"), QString::fromUtf8(code)},
                                                               {QStringLiteral("HoTen"), QStringLiteral("X")}});
        ASSERT_TRUE(added.ok()) << added.error().message.toStdString();
    }
    // Both ways of selecting are counted through this, so they can differ only in their condition.
    auto count = [this](const QString &where, const core::Params &params) {
        auto r = db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE ") + where, params);
        EXPECT_TRUE(r.ok()) << (r.ok() ? std::string() : r.error().message.toStdString());
        return r.ok() ? r.value().toInt() : -1;
    };
    // The numbers are written out, so the two conditions are not merely compared with each other.
    // In the last row the listed class 1020124A11 lies outside unit 101 and adds nothing, which
    // leaves the 2 students of 1019999Z99.
    const struct
    {
        const char *scope;
        const char *classes;
        int students;
    } cases[] = {
        {"101", "", 12},
        {"10", "", 16},
        {"100", "", 1},
        {"103", "", 1},
        {"", "1019999Z99", 2},
        {"", "1019999Z99,1010124A11", 7},
        {"", "1010124A11,101,1010124A1101", 5},   // a shorter and a longer code select no class
        {"101", "1019999Z99,1020124A11", 2},
    };
    for (const auto &c : cases) {
        const QString scope = QString::fromLatin1(c.scope);
        const QString classes = QString::fromLatin1(c.classes);
        SCOPED_TRACE(QString(scope + QLatin1Char('|') + classes).toStdString());
        // TC adds no condition of its own, so the counts show the ranges alone, and the added rows
        // need no luu.
        core::StatusChecks status = checks({{"TC", true}}, 0);
        status.scopeUnit = scope;
        const core::RecordCondition cond = core::GetDieuKienHoSoSV(db().dialect(), status, classes);
        // Binary order matters at the edges: the character after 9 is a colon, so the class
        // 1019999Z99 ends before "1019999Z9:". The codes 1019999Z9901 and 1019999Z9902 fall
        // inside; 1019999Z9A01 sorts after the colon and stays out.
        EXPECT_EQ(count(cond.sql + QStringLiteral(" 1 = 1"), cond.params), c.students);

        // The same students by the first characters of the code.
        QString byPrefix = QStringLiteral("1 = 1");
        core::Params params;
        if (!scope.isEmpty()) {
            // The length follows the scope: for 10 this compares the first 2 characters, for 101
            // the first 3.
            byPrefix += QStringLiteral(" AND substr(MaHS, 1, %1) = :scope").arg(scope.size());
            params.insert(QStringLiteral(":scope"), scope);
        }
        if (!classes.isEmpty()) {
            QStringList marks;
            // Codes of a wrong length may stay in this list: a piece of ten characters equals
            // neither 101 nor 1010124A1101.
            for (const QString &code : classes.split(QLatin1Char(','))) {
                // The size is taken before the mark is appended, so the marks run :c0, :c1 and so
                // on, and last() below is the one just made.
                marks << QStringLiteral(":c%1").arg(marks.size());
                params.insert(marks.last(), code);
            }
            byPrefix +=
                QStringLiteral(" AND substr(MaHS, 1, 10) IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        EXPECT_EQ(count(byPrefix, params), c.students);
    }
}

TAMIVO_INSTANTIATE_ENGINES(RecordFilterDbTest);
