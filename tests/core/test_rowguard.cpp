// Saves of shared rows: written only while they are as read, refused with who changed them and when.

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/clock.h"
#include "core/database.h"
#include "core/rowguard.h"
#include "tests/support/testdb.h"

namespace {

using core::Engine;
using core::RowKey;
using core::RowStamp;

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Gives each test its own database with two rows written by plain SQL: the item TO01, which the
// tests save over, and the staff member 2010002, whose name the refusal shows beside the code.
class RowGuardTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        t = std::make_unique<testing_support::TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO udeTieuthuc (ma, ten) VALUES ('TO01', 'Học phí')")).ok());
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO udeHosoGV (mahs, HoTen) VALUES ('2010002', :n)"),
                              {{QStringLiteral(":n"), u("Lê Thu Ngân")}})
                        .ok());
    }
    core::Database &db() { return t->db(); }
    // Reads the row's stamp as a workstation would when it opens the row. A missing row is no
    // failure: the call succeeds with a stamp whose exists() is false. The check is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    RowStamp read(const QString &code)
    {
        auto s = core::currentStamp(db(), QStringLiteral("udeTieuthuc"), key(code));
        EXPECT_TRUE(s.ok());
        return s.ok() ? s.value() : RowStamp {};
    }
    static RowKey key(const QString &code) { return {{QStringLiteral("ma"), code}}; }
    QString name(const QString &code)
    {
        return db().scalar(QStringLiteral("SELECT ten FROM udeTieuthuc WHERE ma = :m"), {{QStringLiteral(":m"), code}})
            .value()
            .toString();
    }

    std::unique_ptr<testing_support::TestDatabase> t;
};

TEST_P(RowGuardTest, TheFirstSaveOfTwoReadersWinsAndTheSecondIsToldWhoAndWhen)
{
    // The clock stands still, so the time in the stamp and in the message can be written out to
    // the second.
    const core::ClockOverride clock(QDateTime(QDate(2026, 11, 18), QTime(10, 5, 7)), core::ClockMode::Stands);
    const RowStamp a = read(QStringLiteral("TO01"));
    // Both stamps are taken before either save, so they hold the same version; whichever is used
    // first makes the other stale.
    const RowStamp b = read(QStringLiteral("TO01"));
    ASSERT_TRUE(a.exists());
    auto first = core::updateIfUnchanged(db(), QStringLiteral("udeTieuthuc"), key(QStringLiteral("TO01")),
                                         {{QStringLiteral("ten"), u("Học phí kỳ 1")}}, a, QStringLiteral("2010002"));
    ASSERT_TRUE(first.ok()) << first.error().message.toStdString();
    EXPECT_TRUE(first.value());
    auto second = core::updateIfUnchanged(db(), QStringLiteral("udeTieuthuc"), key(QStringLiteral("TO01")),
                                          {{QStringLiteral("ten"), u("Học phí chính")}}, b, QStringLiteral("2010001"));
    ASSERT_TRUE(second.ok());
    // A refused save is no error: the call is ok and its value is false, while an error means the
    // statement itself failed. Callers have to check both.
    EXPECT_FALSE(second.value());
    EXPECT_EQ(name(QStringLiteral("TO01")), u("Học phí kỳ 1"));

    const RowStamp now = read(QStringLiteral("TO01"));
    // Up by exactly one after two attempts: the refused save left the count alone.
    EXPECT_EQ(now.version, a.version + 1);
    EXPECT_EQ(now.who, QStringLiteral("2010002"));
    EXPECT_EQ(now.when, QDateTime(QDate(2026, 11, 18), QTime(10, 5, 7)));
    // Takes the stamp as it is now, not the one the reader held: its who and when fill the
    // message, with 2010002 turned into the name from udeHosoGV.
    const core::Error refusal = core::changedSince(db(), u("Khoản Học phí"), now);
    EXPECT_EQ(refusal.kind, core::ErrorKind::Changed);
    EXPECT_EQ(refusal.message, u("Khoản Học phí đã được Lê Thu Ngân (2010002) sửa lúc 10:05:07 18/11/2026 sau khi máy "
                                 "này đọc dữ liệu, nên chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình."));

    // Read again, the second reader's save goes through.
    auto again = core::updateIfUnchanged(db(), QStringLiteral("udeTieuthuc"), key(QStringLiteral("TO01")),
                                         {{QStringLiteral("ten"), u("Học phí chính")}}, now, QStringLiteral("2010001"));
    // It goes through because it carries the stamp just read; with b it would be refused again.
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again.value());
    EXPECT_EQ(name(QStringLiteral("TO01")), u("Học phí chính"));
}

// Two workstations whose clocks differ tell one time: on a server the stamp of a save, updated or added, is the
// server's time, and the refusal names it. This desk's clock runs in a time zone hours away from the server's.
TEST_P(RowGuardTest, AStampOnAServerIsTheServersTime)
{
    if (GetParam() != Engine::Postgres)
        GTEST_SKIP() << "the file has no clock of its own";
    // The desks' own clocks, not the tests' standing one.
    const core::ClockOverride machineClock {QDateTime()};
    const QByteArray zoneBefore = qgetenv("TZ");
    // Puts TZ back when the test ends, also when an ASSERT leaves it early, since the variable
    // belongs to the whole process and later tests would inherit the change. A null value means TZ
    // was not set at all, so it is removed rather than set to an empty text.
    struct Restore
    {
        QByteArray zone;
        ~Restore() { zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone); }
    } restore {zoneBefore};
    // Asks the server anew at each call and gets its local time in whole seconds.
    const auto serverNow = [&] {
        return db().scalar(QStringLiteral("SELECT LOCALTIMESTAMP(0)")).value().toDateTime();
    };
    const QDateTime server = serverNow();
    ASSERT_TRUE(server.isValid());
    // The zone 13 hours off the server's local time: whatever that is, this desk's clock is then far from it.
    for (const char *zone : {"Pacific/Kiritimati", "Pacific/Pago_Pago"}) {
        // The two zones are 25 hours apart, so their clocks cannot both lie within 3 hours of the
        // server's. For a server on UTC the first is already 14 hours off and the loop stops
        // there.
        qputenv("TZ", zone);
        if (std::abs(core::now().secsTo(server)) > 3 * 3600)
            break;
    }
    // Without this gap a stamp taken from the desk's clock would look like the server's, and the
    // checks below would prove nothing.
    ASSERT_GT(std::abs(core::now().secsTo(server)), 3 * 3600);
    // Accepts a time from 2 seconds before the given moment up to 2 seconds past the server's
    // present one, which leaves room for whole-second rounding: with 10:00:05 as the moment
    // before, 10:00:03 still passes. An invalid time fails.
    const auto nearServer = [&](const QDateTime &when, const QDateTime &before) {
        return when.isValid() && before.secsTo(when) >= -2 && when.secsTo(serverNow()) >= -2;
    };

    const QDateTime beforeUpdate = serverNow();
    const RowStamp a = read(QStringLiteral("TO01"));
    auto written = core::updateIfUnchanged(db(), QStringLiteral("udeTieuthuc"), key(QStringLiteral("TO01")),
                                           {{QStringLiteral("ten"), u("Học phí kỳ 1")}}, a, QStringLiteral("2010002"));
    ASSERT_TRUE(written.ok() && written.value());
    const RowStamp updated = read(QStringLiteral("TO01"));
    EXPECT_TRUE(nearServer(updated.when, beforeUpdate)) << updated.when.toString().toStdString();
    const core::Error refusal = core::changedSince(db(), u("Khoản Học phí"), updated);
    // The message must show the stamp's own time, not one worked out again from this desk's clock.
    EXPECT_TRUE(refusal.message.contains(QStringLiteral(" lúc ") + updated.when.toString(QStringLiteral("HH:mm:ss dd/MM/yyyy"))))
        << refusal.message.toStdString();

    const QDateTime beforeInsert = serverNow();
    // ngaysua is handed in with the desk's time, hours off, and the stamp read back must be the
    // server's all the same.
    auto added = core::insertIfAbsent(db(), QStringLiteral("udeTieuthuc"), key(QStringLiteral("TO02")),
                                      {{QStringLiteral("ten"), u("Bảo hiểm")}, {QStringLiteral("ngaysua"), core::now()}},
                                      QStringLiteral("2010002"));
    ASSERT_TRUE(added.ok() && added.value());
    EXPECT_TRUE(nearServer(read(QStringLiteral("TO02")).when, beforeInsert))
        << read(QStringLiteral("TO02")).when.toString().toStdString();
}

TEST_P(RowGuardTest, InsertsOnlyWhereNothingIsAndDeletesOnlyWhatWasRead)
{
    // Two readers of an empty cell: the first insert wins, the second finds the row.
    const RowStamp empty = read(QStringLiteral("TO02"));
    EXPECT_FALSE(empty.exists());
    // Receives the version the new row was given. It is compared below with what a reader sees, so
    // the inserter can go on without reading the row again.
    qint64 added = -1;
    auto in1 = core::insertIfAbsent(db(), QStringLiteral("udeTieuthuc"), key(QStringLiteral("TO02")),
                                    {{QStringLiteral("ten"), u("Bảo hiểm")}}, QStringLiteral("2010002"), {}, &added);
    ASSERT_TRUE(in1.ok()) << in1.error().message.toStdString();
    EXPECT_TRUE(in1.value());
    auto in2 = core::insertIfAbsent(db(), QStringLiteral("udeTieuthuc"), key(QStringLiteral("TO02")),
                                    {{QStringLiteral("ten"), u("Bảo hiểm y tế")}}, QStringLiteral("2010001"));
    ASSERT_TRUE(in2.ok());
    // The second insert leaves the row as it is: it neither fails on the existing key nor writes
    // over the first text.
    EXPECT_FALSE(in2.value());
    EXPECT_EQ(name(QStringLiteral("TO02")), u("Bảo hiểm"));
    EXPECT_EQ(read(QStringLiteral("TO02")).version, added);

    // A delete of a row changed since it was read is refused; of one as read, or already gone, goes through.
    const RowStamp before = read(QStringLiteral("TO02"));
    // Raises the version, which makes before stale for the delete that follows.
    ASSERT_TRUE(core::updateIfUnchanged(db(), QStringLiteral("udeTieuthuc"), key(QStringLiteral("TO02")),
                                        {{QStringLiteral("ten"), u("BHYT")}}, before, QStringLiteral("2010002"))
                    .value());
    auto stale = core::deleteIfUnchanged(db(), QStringLiteral("udeTieuthuc"), key(QStringLiteral("TO02")), before);
    ASSERT_TRUE(stale.ok());
    EXPECT_FALSE(stale.value());
    auto fresh = core::deleteIfUnchanged(db(), QStringLiteral("udeTieuthuc"), key(QStringLiteral("TO02")),
                                         read(QStringLiteral("TO02")));
    ASSERT_TRUE(fresh.ok());
    EXPECT_TRUE(fresh.value());
    // The same stale stamp that was refused above now succeeds, because there is no row left to
    // protect.
    auto gone = core::deleteIfUnchanged(db(), QStringLiteral("udeTieuthuc"), key(QStringLiteral("TO02")), before);
    ASSERT_TRUE(gone.ok());
    EXPECT_TRUE(gone.value());
    // A stamp of a row that is gone gives the other message, which names neither a person nor a
    // time: the deleted row holds them no more.
    EXPECT_EQ(core::changedSince(db(), u("Khoản BHYT"), read(QStringLiteral("TO02"))).message,
              u("Khoản BHYT đã bị xoá trên máy khác sau khi máy này đọc dữ liệu, nên chưa lưu. Những gì đã gõ vẫn giữ "
                "nguyên trên màn hình."));
}

TEST_P(RowGuardTest, ARowAddedAgainIsNotTheRowReadBeforeItsDelete)
{
    // Adds the row and builds its stamp from the version handed back, without reading. The time
    // stays empty, and the update further down must accept the stamp even so.
    const auto addTO02 = [this](const QString &name, const QString &by) {
        qint64 version = -1;
        auto added = core::insertIfAbsent(db(), QStringLiteral("udeTieuthuc"), key(QStringLiteral("TO02")),
                                          {{QStringLiteral("ten"), name}}, by, {}, &version);
        EXPECT_TRUE(added.ok() && added.value());
        return RowStamp {version, by, {}};
    };
    // True only if the row was written; a refusal gives false without failing the test, so callers
    // can expect either.
    const auto update = [this](const QString &name, const RowStamp &stamp) {
        auto done = core::updateIfUnchanged(db(), QStringLiteral("udeTieuthuc"), key(QStringLiteral("TO02")),
                                            {{QStringLiteral("ten"), name}}, stamp, QStringLiteral("2010001"));
        EXPECT_TRUE(done.ok());
        return done.ok() && done.value();
    };
    // The adder's save of the row it added goes on from the count handed back; a reader of that row sees it too.
    RowStamp mine = addTO02(u("Bảo hiểm"), QStringLiteral("2010001"));
    EXPECT_EQ(read(QStringLiteral("TO02")).version, mine.version);
    EXPECT_TRUE(update(u("Bảo hiểm y tế"), mine));

    // B reads; A deletes the row and adds it again, as many times as it takes: B's stale update and delete are
    // refused each time, though the row holds again what B read.
    for (int round = 0; round < 3; ++round) {
        const RowStamp b = read(QStringLiteral("TO02"));
        ASSERT_TRUE(b.exists());
        // This delete plays A's part and borrows b while it is still current; from here on b
        // describes a row that no longer exists.
        ASSERT_TRUE(
            core::deleteIfUnchanged(db(), QStringLiteral("udeTieuthuc"), key(QStringLiteral("TO02")), b).value());
        mine = addTO02(u("Bảo hiểm y tế"), QStringLiteral("2010002"));
        // A new row must not start again from a fixed count. In the first round b comes from an
        // updated row and would differ anyway; from the second round on it is the stamp of a row
        // added and never updated, which a fixed start would give again, and B's stale save would
        // then pass.
        EXPECT_NE(mine.version, b.version);
        EXPECT_FALSE(update(u("BHYT của B"), b)) << round;
        auto stale = core::deleteIfUnchanged(db(), QStringLiteral("udeTieuthuc"), key(QStringLiteral("TO02")), b);
        ASSERT_TRUE(stale.ok());
        EXPECT_FALSE(stale.value()) << round;
        // The text is the one A added, so neither refused call touched the row.
        EXPECT_EQ(name(QStringLiteral("TO02")), u("Bảo hiểm y tế"));
    }
}

// Runs each test above once for every engine in testEngines(), with the engine's name in the
// test's name, so a failure tells which database it came from.
INSTANTIATE_TEST_SUITE_P(Engines, RowGuardTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
