/*
 * Checks the activity log mainly by writing an entry and reading its row back with plain SQL, once
 * for each engine testEngines() gives. The time format and the caption clean-up are static
 * helpers, so their tests need no database, and the failure test hands the log a Database that it
 * does not open. The instantiation at the end supplies the engines and names each run after its
 * engine.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/activitylog.h"
#include "core/clock.h"
#include "core/machine.h"
#include "tests/support/testdb.h"

using core::Engine;

class ActivityLogTest : public ::testing::TestWithParam<Engine>
{
};

TEST_P(ActivityLogTest, RowCarriesTimeAccountComputerAndUnicodeText)
{
    testing_support::TestDatabase t(GetParam());
    ASSERT_TRUE(t.ok());
    core::ActivityLog log(t.db());
    log.setAccount(QStringLiteral("NVA"));
    const QString text = QStringLiteral("Võ Thị Lý -> Đăng nhập chương trình");
    ASSERT_TRUE(log.GhiGiamSat(text).ok());
    auto r = t.db().query(QStringLiteral("SELECT ID, ngay, NoiDung, Nguoidung, maytinh, IP FROM udeGiamSat"));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.value().size(), 1);
    EXPECT_EQ(r.value().text(0, QStringLiteral("NoiDung")), text);
    EXPECT_EQ(r.value().text(0, QStringLiteral("Nguoidung")), QStringLiteral("NVA"));
    // The version suffix is a literal here, so a change to what the log stores after the
    // computer's name has to be made in this line too.
    EXPECT_EQ(r.value().text(0, QStringLiteral("maytinh")), core::GetTenMay() + QStringLiteral("/Ver: 5.1"));
    const QString ngay = r.value().text(0, QStringLiteral("ngay"));
    // The shape is checked as well as the time because secsTo() returns 0 for an invalid
    // QDateTime: text that failed to parse would pass the tolerance below.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$")).match(ngay).hasMatch())
        << ngay.toStdString();
    const QDateTime when = QDateTime::fromString(ngay, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    EXPECT_LT(std::abs(when.secsTo(core::now())), 120);
}

TEST(ActivityLogFormat, TwentyFourHourDayFirst)
{
    EXPECT_EQ(core::ActivityLog::formatTime(QDateTime(QDate(2026, 2, 3), QTime(14, 5, 9))),
              QStringLiteral("03/02/2026 14:05:09"));
}

TEST(ActivityLogCaption, AccessKeyMarksDropAndAWrittenAmpersandStays)
{
    // A single & is dropped and a pair becomes one &, read from the left: in "&&&Xong" the first
    // two give & and the third marks the X, which leaves "&Xong". A lone & at the end drops too
    // and the space before it stays.
    const struct
    {
        const char *caption;
        const char *logged;
    } cases[] = {
        {"&Chấp nhận", "Chấp nhận"}, {"&Lưu", "Lưu"},       {"Lưu", "Lưu"},         {"In && xuất", "In & xuất"},
        {"Cấp &quyền", "Cấp quyền"}, {"&&&Xong", "&Xong"},  {"Dấu &", "Dấu "},      {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(core::ActivityLog::caption(QString::fromUtf8(c.caption)), QString::fromUtf8(c.logged)) << c.caption;
}

TEST(ActivityLogFailure, UnreachableDatabaseWritesNothingAndSaysSo)
{
    core::Database db(QStringLiteral("closed"));
    core::ActivityLog log(db);
    EXPECT_FALSE(log.GhiGiamSat(QStringLiteral("x")).ok());
}

INSTANTIATE_TEST_SUITE_P(Engines, ActivityLogTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
