/*
 * Runs the activity log's loading, searching and deleting against real databases. The
 * parameterised fixture fills a fresh database with the rows of kLines before each of its tests
 * and keeps their IDs in the same order, so a test names a row by its position there. The expected
 * lists, IDs and counts follow from kLines, so a row added or moved changes them. The plain tests
 * need no fixture: one makes and drops a PostgreSQL database with the C locale, the other checks
 * which rows are shown for which computer.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/database.h"
#include "core/schema.h"
#include "core/textcheck.h"
#include "shell/activitylogquery.h"
#include "shell/users.h"
#include "tests/shell/failtrigger.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;
using namespace shell;

namespace {

// The day put into each filter, even where a text search then looks at other days too. Four rows
// of kLines fall on it, one on the day before and one on the day after.
const QDate kDay(2025, 3, 5);

// One row of udeGiamSat as UTF-8 text. The date is text like the rest, which lets one row hold
// "ngày hỏng", a date that cannot be read.
struct Line
{
    const char *ngay;
    const char *noiDung;
    // "thungan" and "THUNGAN" count as two users: filters compare the stored spelling, though a
    // loaded row shows the name in capitals.
    const char *user;
    const char *mayTinh;
};

// Two days of this program's rows and of the timetable program's ("KIVTKB" in the computer column).
const Line kLines[] = {
    { "04/03/2025 08:00:00", "Đăng nhập chương trình", "ADMIN", "MAY1/Ver: 5.1" },
    { "05/03/2025 08:00:00", "Đăng nhập chương trình", "ADMIN", "MAY1/Ver: 5.1" },
    { "05/03/2025 08:05:00", "Thu học phí -> Lưu: 50% đã thu", "thungan", "MAY2/Ver: 5.1" },
    { "05/03/2025 09:00:00", "Xếp thời khóa biểu", "ADMIN", "may3/kivTkb" },
    { "05/03/2025 10:00:00", "Sửa hồ sơ O'Brien", "THUNGAN", "MAY2/Ver: 5.1" },
    { "ngày hỏng", "Đăng nhập chương trình", "ADMIN", "MAY1/Ver: 5.1" },
    { "06/03/2025 07:30:00", "ĐĂNG NHẬP CHƯƠNG TRÌNH", "BICH", "MAY4/Ver: 5.1" },
};

// Shortens each row to its date, hour, minute and user: the first 16 characters of "05/03/2025
// 10:00:00" are "05/03/2025 10:00". The order of the rows is kept, so comparing two lists checks
// the sorting as well.
QStringList texts(const QList<LogEntry> &rows)
{
    QStringList out;
    for (const LogEntry &e : rows)
        out << e.ngay.left(16) + QLatin1Char(' ') + e.nguoiDung;
    return out;
}

} // namespace

class ActivityLogQueryTest : public ::testing::TestWithParam<Engine>
{
protected:
    // A failed ASSERT returns from here and gtest then skips the test body, so no test runs on a
    // half-filled table.
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
        for (const Line &l : kLines) {
            auto id = db().insert(QStringLiteral("udeGiamSat"),
                { { QStringLiteral("ngay"), QString::fromUtf8(l.ngay) },
                    { QStringLiteral("NoiDung"), QString::fromUtf8(l.noiDung) },
                    { QStringLiteral("Nguoidung"), QString::fromUtf8(l.user) },
                    { QStringLiteral("maytinh"), QString::fromUtf8(l.mayTinh) },
                    { QStringLiteral("IP"), QStringLiteral("fe80::a") } });
            ASSERT_TRUE(id.ok()) << id.error().message.toStdString();
            // Appended in the order of kLines: ids.at(2) is the 08:05 row and ids.at(6) the row of
            // BICH.
            ids << id.value();
        }
    }
    core::Database &db() { return t->db(); }
    // Counts rows whatever their date, so the row with the unreadable date is included: seven
    // after SetUp.
    int count() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat")).value().toInt(); }

    std::unique_ptr<TestDatabase> t;
    QList<qint64> ids;
};

TEST_P(ActivityLogQueryTest, Filters)
{
    ActivityLogQuery q(db());
    struct Case
    {
        const char *name;
        // Filled by position: the day, the user, the text, and whether a text search stays on that
        // day. An empty user or text sets no limit.
        LogFilter filter;
        QStringList expected;
    };
    // With a text and false, the search leaves the day aside, which is why "đăng nhập" finds rows
    // of the 4th, 5th and 6th. The row dated "ngày hỏng" holds the same text but must not appear.
    // "%" and "_" are wildcards of LIKE: taken as such, "_" would match all seven texts, while no
    // text really holds an underscore.
    const Case cases[] = {
        { "one day, newest first", { kDay, {}, {}, false },
            { QStringLiteral("05/03/2025 10:00 THUNGAN"), QStringLiteral("05/03/2025 09:00 ADMIN"),
                QStringLiteral("05/03/2025 08:05 THUNGAN"), QStringLiteral("05/03/2025 08:00 ADMIN") } },
        { "one day, one user as stored", { kDay, QStringLiteral("ADMIN"), {}, false },
            { QStringLiteral("05/03/2025 09:00 ADMIN"), QStringLiteral("05/03/2025 08:00 ADMIN") } },
        { "text of every day, any case, rows without a date skipped", { kDay, {}, QStringLiteral("đăng nhập"), false },
            { QStringLiteral("06/03/2025 07:30 BICH"), QStringLiteral("05/03/2025 08:00 ADMIN"),
                QStringLiteral("04/03/2025 08:00 ADMIN") } },
        { "text of the one day when the span is a single day", { kDay, {}, QStringLiteral("ĐĂNG"), true },
            { QStringLiteral("05/03/2025 08:00 ADMIN") } },
        { "an apostrophe is searched for", { kDay, {}, QStringLiteral("O'Brien"), false },
            { QStringLiteral("05/03/2025 10:00 THUNGAN") } },
        { "percent taken literally", { kDay, {}, QStringLiteral("50%"), false },
            { QStringLiteral("05/03/2025 08:05 THUNGAN") } },
        { "underscore taken literally", { kDay, {}, QStringLiteral("_"), false }, {} },
        { "a user name that would break the query", { kDay, QStringLiteral("x' OR '1'='1"), {}, false }, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = q.load(c.filter);
        ASSERT_TRUE(rows.ok()) << rows.error().message.toStdString();
        EXPECT_EQ(texts(rows.value()), c.expected);
    }

    // Names are distinct as stored: ADMIN, thungan, THUNGAN and BICH make four, although two of
    // them differ only in case.
    auto users = q.users();
    ASSERT_TRUE(users.ok());
    EXPECT_EQ(users.value().size(), 4);
    EXPECT_TRUE(users.value().contains(QStringLiteral("thungan")));
}

TEST_P(ActivityLogQueryTest, RowsShowTheirColumns)
{
    ActivityLogQuery q(db());
    // Matches the 08:05 row alone; the 10:00 row is stored as "THUNGAN" and stays out.
    auto rows = q.load({ kDay, QStringLiteral("thungan"), {}, false });
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows.value().size(), 1);
    const LogEntry &e = rows.value().at(0);
    EXPECT_EQ(e.id, ids.at(2));
    EXPECT_EQ(e.ngay, QStringLiteral("05/03/2025 08:05:00"));
    EXPECT_EQ(e.noiDung, QStringLiteral("Thu học phí -> Lưu: 50% đã thu"));
    // User and address come back in capitals from the stored "thungan" and "fe80::a", while the
    // date and the text above are unchanged.
    EXPECT_EQ(e.nguoiDung, QStringLiteral("THUNGAN"));
    EXPECT_EQ(e.ip, QStringLiteral("FE80::A"));
}

// With the C locale PostgreSQL's own case folding leaves letters such as "Đ" and "Ậ" as they are,
// so a search resting on it would miss a row typed in the other case. Two of the three rows hold
// the phrase, in different capitals, and each of the typed spellings must find both.
TEST(ActivityLogSearch, AnyCaseOnADatabaseWithTheCCollation)
{
    if (!testing_support::postgresAvailable())
        GTEST_SKIP() << "no PostgreSQL server";
    // A server whose default folds only ASCII letters.
    const QString name = QStringLiteral("tamivo_c_%1").arg(QCoreApplication::applicationPid());
    core::Database admin(QStringLiteral("c_admin"));
    ASSERT_TRUE(admin.open(testing_support::postgresSettings()).ok());
    (void)admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
    // PostgreSQL takes a locale that differs from the template's only when copying template0, so
    // the template has to be named.
    auto made = admin.exec(QStringLiteral("CREATE DATABASE ") + name
        + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER libc LC_COLLATE 'C' LC_CTYPE 'C'"));
    ASSERT_TRUE(made.ok()) << made.error().message.toStdString();
    {
        // The connection to the new database lives in this block and is destroyed before the DROP
        // below, which PostgreSQL refuses while sessions are open; FORCE ends one that is left.
        core::ConnectionSettings s = testing_support::postgresSettings();
        s.database = name;
        core::Database db(QStringLiteral("c_school"));
        ASSERT_TRUE(db.open(s).ok());
        auto migrated = core::applyMigrations(db);
        ASSERT_TRUE(migrated.ok()) << migrated.error().message.toStdString();
        for (const char *text : { "Đăng nhập chương trình", "ĐĂNG NHẬP CHƯƠNG TRÌNH", "Đổi mật khẩu" }) {
            auto id = db.insert(QStringLiteral("udeGiamSat"),
                { { QStringLiteral("ngay"), QStringLiteral("05/03/2025 08:00:00") },
                    { QStringLiteral("NoiDung"), QString::fromUtf8(text) },
                    { QStringLiteral("Nguoidung"), QStringLiteral("ADMIN") } });
            ASSERT_TRUE(id.ok()) << id.error().message.toStdString();
        }
        ActivityLogQuery q(db);
        for (const char *typed : { "đăng nhập", "ĐĂNG NHẬP", "Đăng Nhập" }) {
            SCOPED_TRACE(typed);
            auto rows = q.load({ kDay, {}, QString::fromUtf8(typed), false });
            ASSERT_TRUE(rows.ok()) << rows.error().message.toStdString();
            EXPECT_EQ(rows.value().size(), 2);
        }
    }
    EXPECT_TRUE(admin.exec(QStringLiteral("DROP DATABASE ") + name + QStringLiteral(" WITH (FORCE)")).ok());
}

TEST(ActivityLogRows, OtherApplicationsRowsFollowTheirBox)
{
    struct Case
    {
        const char *mayTinh;
        bool own, kivTkb, shown;
    };
    // A computer name containing "kivTkb" in any case follows the second box, the others follow
    // the first. So "MAY1/Ver: 5.1" disappears when only the second is ticked, and a row without a
    // computer name is shown with both ticked.
    const Case cases[] = {
        { "MAY1/Ver: 5.1", true, false, true },
        { "MAY1/Ver: 5.1", false, true, false },
        { "may3/kivTkb", true, false, false },
        { "may3/kivTkb", false, true, true },
        { "KIVTKB", false, true, true },
        { "", true, true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mayTinh);
        EXPECT_EQ(logRowShown(QString::fromUtf8(c.mayTinh), c.own, c.kivTkb), c.shown);
    }
}

TEST_P(ActivityLogQueryTest, ASearchWithACharacterNoTextHoldsIsRefusedAsTyped)
{
    ActivityLogQuery q(db());
    // The text is four characters long: "nh", a null character and "p". It must be refused with an
    // error that names the search box, not cut short at the null and searched for as "nh".
    auto rows = q.load({ kDay, {}, QStringLiteral("nh") + QChar(0) + QStringLiteral("p"), false });
    ASSERT_FALSE(rows.ok());
    EXPECT_EQ(rows.error().code, core::kErrorBadInput);
    EXPECT_TRUE(rows.error().message.contains(QStringLiteral("Tìm"))) << rows.error().message.toStdString();
}

TEST_P(ActivityLogQueryTest, DeleteTickedRows)
{
    ActivityLogQuery q(db());
    const QList<qint64> ticked { ids.at(0), ids.at(3), ids.at(6) };
    // Deleting needs the right with the value 4, and none of 0, 2, 8 and 10 (8 + 2) contains it.
    // The refusal has to come before the first row goes: nothing is reported deleted and seven
    // rows remain.
    for (int rights : { 0, 2, 8, 10 }) {
        const LogDeleteOutcome refused = q.deleteRows(ticked, rights);
        ASSERT_TRUE(refused.error.has_value());
        EXPECT_EQ(refused.error->code, kErrorNotAdmin);
        EXPECT_TRUE(refused.deleted.isEmpty());
    }
    EXPECT_EQ(count(), 7);

    const LogDeleteOutcome out = q.deleteRows(ticked, 4);
    EXPECT_FALSE(out.error.has_value());
    EXPECT_EQ(out.deleted, ticked);
    EXPECT_EQ(count(), 4);
    for (qint64 id : ticked)
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat WHERE ID = :id"),
                          { { QStringLiteral(":id"), id } })
                      .value()
                      .toInt(),
            0);
}

TEST_P(ActivityLogQueryTest, FailedDeleteKeepsItsRow)
{
    // Makes the database itself refuse to delete the row of BICH, which stands second in the list
    // given below.
    ASSERT_TRUE(shell_test::addFailingTrigger(
        db(), QStringLiteral("udeGiamSat"), QStringLiteral("DELETE"), QStringLiteral("OLD.Nguoidung = 'BICH'"))
                    .ok());
    ActivityLogQuery q(db());
    const LogDeleteOutcome out = q.deleteRows({ ids.at(0), ids.at(6), ids.at(1) }, 15);
    ASSERT_TRUE(out.error.has_value());
    // A failed row neither ends the run nor undoes the others: ids.at(1) comes after it and is
    // still deleted, leaving 7 - 2 = 5 rows. The rights value 15 contains the needed 4.
    EXPECT_EQ(out.deleted, (QList<qint64> { ids.at(0), ids.at(1) }));
    EXPECT_EQ(count(), 5);
}

TEST_P(ActivityLogQueryTest, DeleteRangeOfDays)
{
    ActivityLogQuery q(db());
    EXPECT_FALSE(q.deleteRange(QDate(2025, 3, 4), QDate(2025, 3, 5), 8).ok());
    // A range whose end lies before its start is no error; it succeeds and deletes nothing.
    auto none = q.deleteRange(QDate(2025, 3, 6), QDate(2025, 3, 4), 4);
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none.value(), 0);
    EXPECT_EQ(count(), 7);

    auto done = q.deleteRange(QDate(2025, 3, 4), QDate(2025, 3, 5), 4);
    ASSERT_TRUE(done.ok()) << done.error().message.toStdString();
    // One row of the 4th and four of the 5th, both end days included.
    EXPECT_EQ(done.value(), 5);
    EXPECT_EQ(count(), 2); // the row without a date and the one of the 6th
    EXPECT_EQ(deleteRangeQuestion(QDate(2025, 3, 4), QDate(2025, 3, 5)),
        QStringLiteral("Chắc chắn xóa dữ liệu giám sát từ ngày 04/03/2025 đến ngày 05/03/2025"));
}

// Runs each TEST_P of the fixture once per engine that testEngines() gives. The engine's name
// becomes part of the test's name, where gtest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, ActivityLogQueryTest, ::testing::ValuesIn(testing_support::testEngines()),
    [](const auto &info) { return testing_support::engineName(info.param); });
