/*
 * Runs the settings stored in udeConfig against each engine that testEngines() lists. A test saves
 * through one Config and reads back through the same or another one, so what it compares has
 * passed through the database. The Config's user code decides whether a key can reach a row of
 * that user's own or only the shared row. Some tests go around Config with plain SQL, either to
 * plant a row or to count what was really stored. The last ones cover the neighbouring helpers:
 * settings with an INI file behind them, single-value lookups and updates, and the server's date.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/inifile.h"
#include "core/textcheck.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;

// GoogleTest makes a new fixture object for each test and engine, so each run gets its own
// TestDatabase and no rows pass from one test to the next. Tests that count the whole table depend
// on udeConfig starting without rows.
class ConfigTest : public ::testing::TestWithParam<Engine>
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use db() without
    // checking it again.
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
    }
    core::Database &db() { return t->db(); }
    // Counts rows by the stored name itself, without Config's lookup rules, which lets a test see
    // under which name a save was really written.
    int rows(const QString &key)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeConfig WHERE VarName = :k"),
                           {{QStringLiteral(":k"), key}})
            .value()
            .toInt();
    }
    std::unique_ptr<TestDatabase> t;
};

TEST_P(ConfigTest, PerUserFallsBackToSharedRow)
{
    core::Config shared(db(), QString());
    core::Config user(db(), QStringLiteral("A010001"));
    // A marker text: if the lookup wrote to the caption without finding a row, the marker would be
    // gone.
    QString caption = QStringLiteral("untouched");

    EXPECT_EQ(user.GetConfig(QStringLiteral("ma58"), QStringLiteral("0"), true, &caption).value(), QStringLiteral("0"));
    EXPECT_EQ(caption, QStringLiteral("untouched"));

    // The user has no row yet, so the next read must come from the shared one, with its caption.
    ASSERT_TRUE(shared.SaveConfig(QStringLiteral("ma58"), QStringLiteral("1"), QStringLiteral("chung")).ok());
    EXPECT_EQ(user.GetConfig(QStringLiteral("ma58"), QStringLiteral("0"), true, &caption).value(), QStringLiteral("1"));
    EXPECT_EQ(caption, QStringLiteral("chung"));

    // The final true saves for this user alone. The row's name is the user code followed by the
    // key, "A010001" + "ma58" = "A010001ma58", and the shared row keeps its value "1".
    ASSERT_TRUE(user.SaveConfig(QStringLiteral("ma58"), QStringLiteral("2"), QString(), true).ok());
    EXPECT_EQ(rows(QStringLiteral("A010001ma58")), 1);
    EXPECT_EQ(user.GetConfig(QStringLiteral("ma58"), QStringLiteral("0"), true).value(), QStringLiteral("2"));
    EXPECT_EQ(shared.GetConfig(QStringLiteral("ma58"), QStringLiteral("0")).value(), QStringLiteral("1"));
    // Another user still sees the shared row.
    core::Config other(db(), QStringLiteral("B020002"));
    EXPECT_EQ(other.GetConfig(QStringLiteral("ma58"), QStringLiteral("0"), true).value(), QStringLiteral("1"));
}

TEST_P(ConfigTest, KeysAreUniqueAndCaseInsensitive)
{
    core::Config c(db(), QString());
    ASSERT_TRUE(c.SaveConfig(QStringLiteral("BatDauADMIN"), QStringLiteral("1"), QStringLiteral("t1")).ok());
    // The same key in another case must update the first row, value and caption both, so the count
    // below stays at 1.
    ASSERT_TRUE(c.SaveConfig(QStringLiteral("batdauadmin"), QStringLiteral("0"), QStringLiteral("t2")).ok());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeConfig")).value().toInt(), 1);
    QString cap;
    EXPECT_EQ(c.GetConfig(QStringLiteral("BATDAUADMIN"), QString(), false, &cap).value(), QStringLiteral("0"));
    EXPECT_EQ(cap, QStringLiteral("t2"));
    // The schema itself refuses a second row for the same key.
    auto dup = db().exec(QStringLiteral("INSERT INTO udeConfig (VarName, VarValue) VALUES ('BATDAUADMIN', 'x')"));
    EXPECT_FALSE(dup.ok());
}

// Reading a list must give the same answers as reading its names singly, at the same positions,
// whatever the case, the repeats or the names without a row.
TEST_P(ConfigTest, ManyNamesAreReadInTheirOrderAsOneByOne)
{
    core::Config c(db(), QStringLiteral("A010001"));
    ASSERT_TRUE(c.SaveConfigShared(QStringLiteral("inGridA"), QStringLiteral("Tên"), QStringLiteral("chú thích")).ok());
    ASSERT_TRUE(c.SaveConfigShared(QStringLiteral("ingridB'"), QStringLiteral("Số tiền")).ok());
    ASSERT_TRUE(c.SaveConfigShared(QStringLiteral("ingridEmpty"), QString()).ok());
    // Saved for the user alone, to prove below that the shared read does not pick it up.
    ASSERT_TRUE(c.SaveConfig(QStringLiteral("ingridMine"), QStringLiteral("riêng"), QString(), true).ok());
    // Past one read's share of names: the later names keep their places.
    QStringList names;
    for (int i = 0; i < 450; ++i)
        names << QStringLiteral("ingridN%1").arg(i);
    // Only four of the 450 names get a row: the first, the last, and the two on either side of
    // position 200. The other 446 must still take up their places in the answer, otherwise the
    // later values would shift.
    for (int i : {0, 199, 200, 449})
        ASSERT_TRUE(c.SaveConfigShared(names.at(i), QStringLiteral("cột %1").arg(i)).ok());
    // These seven follow at positions 450 to 456. "INGRIDA" at 450 and "ingridA" at 452 both mean
    // the row saved as "inGridA", so one row has to fill two places. The name with an apostrophe
    // must not break the statement, and the empty name at the end still gets a place.
    names << QStringLiteral("INGRIDA") << QStringLiteral("ingridb'") << QStringLiteral("ingridA") << QStringLiteral("ingridNone")
          << QStringLiteral("ingridEmpty") << QStringLiteral("ingridMine") << QString();
    const auto values = c.GetConfigsShared(names);
    ASSERT_TRUE(values.ok()) << values.error().detail.toStdString();
    ASSERT_EQ(values.value().size(), names.size());
    // A null and an empty QString compare equal, so a name without a row and a row with an empty
    // value look the same in this comparison.
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(values.value().at(i), c.GetConfigShared(names.at(i), QString()).value()) << names.at(i).toStdString();
    EXPECT_EQ(values.value().at(200), QStringLiteral("cột 200"));
    EXPECT_EQ(values.value().at(450), QStringLiteral("Tên"));
    EXPECT_EQ(values.value().at(452), QStringLiteral("Tên"));
    EXPECT_EQ(values.value().at(455), QString());   // a user's own row is not shared
    // An empty list is a valid request and gives an empty list, not an error.
    EXPECT_TRUE(c.GetConfigsShared({}).value().isEmpty());
}

TEST_P(ConfigTest, SaveOverNullValueWrites)
{
    // Plain SQL plants a row that exists but holds NULL. The save has to recognise it as present
    // and fill it; the later read must then return the saved date and not the default 01/01/1990.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO udeConfig (VarName, VarValue, VarCapTion) "
                                         "VALUES ('xemupdate', NULL, NULL)"))
                    .ok());
    core::Config c(db(), QString());
    ASSERT_TRUE(c.SaveConfig(QStringLiteral("xemupdate"), QStringLiteral("13/12/2026")).ok());
    EXPECT_EQ(c.GetConfig(QStringLiteral("xemupdate"), QStringLiteral("01/01/1990")).value(),
              QStringLiteral("13/12/2026"));
}

TEST_P(ConfigTest, AnEmptyValueOrCaptionOverwritesTheStoredOne)
{
    core::Config config(db(), QString());
    ASSERT_TRUE(config.SaveConfigShared(QStringLiteral("thongbao"), QStringLiteral("Họp lúc 8 giờ"), QStringLiteral("x")).ok());
    // An empty text is a value like any other. The row still exists after this save, so the read
    // must give the empty text instead of the default, and must also clear the caption, unlike a
    // lookup that finds no row and leaves the caption alone.
    ASSERT_TRUE(config.SaveConfigShared(QStringLiteral("thongbao"), QString(), QString()).ok());
    QString caption = QStringLiteral("?");
    EXPECT_EQ(config.GetConfig(QStringLiteral("thongbao"), QStringLiteral("mặc định"), false, &caption).value(), QString());
    EXPECT_EQ(caption, QString());
}

TEST_P(ConfigTest, ValuesWithQuotesAndTypes)
{
    core::Config c(db(), QString());
    // The quotes must come back exactly as typed, which shows they reach the statement as data and
    // not as part of its SQL.
    ASSERT_TRUE(c.SaveConfig(QStringLiteral("ghichu"), QStringLiteral("' or 1=1--"), QStringLiteral("it's")).ok());
    QString cap;
    EXPECT_EQ(c.GetConfig(QStringLiteral("ghichu"), QString(), false, &cap).value(), QStringLiteral("' or 1=1--"));
    EXPECT_EQ(cap, QStringLiteral("it's"));
    // A bool is only required to come back as a text that IsTrue accepts; its exact spelling is
    // not fixed here. The number below must come back as "42".
    ASSERT_TRUE(c.SaveConfig(QStringLiteral("flag"), true).ok());
    EXPECT_TRUE(core::IsTrue(c.GetConfig(QStringLiteral("flag"), QString()).value()));
    ASSERT_TRUE(c.SaveConfig(QStringLiteral("count"), 42).ok());
    EXPECT_EQ(c.GetConfig(QStringLiteral("count"), QString()).value(), QStringLiteral("42"));
}

TEST_P(ConfigTest, TextsTheEnginesCannotHoldAreRefusedBeforeTheStatement)
{
    core::Config c(db(), QString());
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    // 0xD800 is the first half of a surrogate pair. Without its second half the text is not valid
    // UTF-16 and has no proper UTF-8 form.
    const QString lone = QStringLiteral("a") + QChar(0xD800);
    struct Case
    {
        const char *name;
        QString key, value, caption;
        // Tells whether the save should succeed. The two long names mark the border: 255
        // characters are accepted and 256 are refused.
        bool saved;
    } cases[] = {
        {"NUL in the value", QStringLiteral("k1"), nul, QString(), false},
        {"lone surrogate in the value", QStringLiteral("k2"), lone, QString(), false},
        {"NUL in the caption", QStringLiteral("k3"), QStringLiteral("v"), nul, false},
        {"NUL in the name", QStringLiteral("k") + QChar(0), QStringLiteral("v"), QString(), false},
        {"name past its column", QString(256, u'k'), QStringLiteral("v"), QString(), false},
        {"name at its column's size", QString(255, u'k'), QStringLiteral("v"), QString(), true},
        {"lines and tabs in the value", QStringLiteral("k5"), QStringLiteral("a\r\nb\tc"), QString(), true},
        {"leading byte-order mark kept", QStringLiteral("k6"), QChar(0xFEFF) + QStringLiteral("Trường"), QString(), true},
    };
    for (const Case &k : cases) {
        const core::Status st = c.SaveConfig(k.key, k.value, k.caption);
        EXPECT_EQ(st.ok(), k.saved) << k.name;
        if (!st.ok()) {
            // The code separates a refusal of the text itself from an error the database would
            // report.
            EXPECT_EQ(st.error().code, core::kErrorBadInput) << k.name;
            // Nothing was stored for a refused text, so there is no value to compare.
            continue;
        }
        // The check passes a leading U+FEFF; the driver may take it for a byte-order mark.
        const QString stored = c.GetConfig(k.key, QString()).value();
        // Equality is required of every accepted value, except that one starting with U+FEFF may
        // also come back without that single character.
        EXPECT_TRUE(stored == k.value || (k.value.startsWith(QChar(0xFEFF)) && stored == k.value.mid(1))) << k.name;
    }
}

TEST_P(ConfigTest, SettingFallsBackToIniFile)
{
    QTemporaryDir dir;
    core::IniFile ini(dir.filePath(QStringLiteral("Tamivo.ini")));
    ASSERT_TRUE(ini.save(QStringLiteral("Option"), QStringLiteral("font1"), QStringLiteral("Arial,10,0,0")).ok());
    core::Config c(db(), QStringLiteral("A010001"));
    // No row exists yet, so the answer comes from the file. After SaveSetting, which is not given
    // the file, the stored row wins, although the file still says Arial.
    EXPECT_EQ(c.GetSetting(ini, QStringLiteral("Option"), QStringLiteral("font1"), QString()).value(),
              QStringLiteral("Arial,10,0,0"));
    ASSERT_TRUE(c.SaveSetting(QStringLiteral("Option"), QStringLiteral("font1"), QStringLiteral("Tahoma,9,0,0")).ok());
    EXPECT_EQ(c.GetSetting(ini, QStringLiteral("Option"), QStringLiteral("font1"), QString()).value(),
              QStringLiteral("Tahoma,9,0,0"));
}

TEST_P(ConfigTest, DLookupAndDSetValueReportWhatTheyDid)
{
    core::Config c(db(), QString());
    ASSERT_TRUE(c.SaveConfig(QStringLiteral("a1"), QStringLiteral("x"), QStringLiteral("grp")).ok());
    ASSERT_TRUE(c.SaveConfig(QStringLiteral("a2"), QStringLiteral("y"), QStringLiteral("grp")).ok());
    const QString where = QStringLiteral("VarCapTion = :g");
    // Both a1 and a2 carry the caption "grp", so this condition matches two rows; the other one
    // matches none.
    const core::Params grp {{QStringLiteral(":g"), QStringLiteral("grp")}};
    const core::Params none {{QStringLiteral(":g"), QStringLiteral("nothing")}};

    EXPECT_EQ(core::DLookup(db(), QStringLiteral("VarValue"), QStringLiteral("udeConfig"),
                            QStringLiteral("VarName = :k"), {{QStringLiteral(":k"), QStringLiteral("a1")}},
                            QStringLiteral("def"))
                  .value(),
              QStringLiteral("x"));
    EXPECT_EQ(core::DLookup(db(), QStringLiteral("VarValue"), QStringLiteral("udeConfig"), where, none,
                            QStringLiteral("def"))
                  .value(),
              QStringLiteral("def"));

    // The result is the number of rows changed, here 2. Matching no row is a success with 0, as
    // the next call shows, so callers must look at the count and not only at ok().
    EXPECT_EQ(core::DSetValue(db(), QStringLiteral("VarValue"), QStringLiteral("udeConfig"), where, grp,
                              QStringLiteral("z'z"))
                  .value(),
              2);
    EXPECT_EQ(core::DSetValue(db(), QStringLiteral("VarValue"), QStringLiteral("udeConfig"), where, none,
                              QStringLiteral("q"))
                  .value(),
              0);
    EXPECT_EQ(c.GetConfig(QStringLiteral("a2"), QString()).value(), QStringLiteral("z'z"));

    // A row of a table that counts its writes counts this one too.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO udeTieuthuc (ma, ten) VALUES ('TH99', 'x')")).ok());
    EXPECT_EQ(core::DSetValue(db(), QStringLiteral("ten"), QStringLiteral("udeTieuthuc"), QStringLiteral("ma = :m"),
                              {{QStringLiteral(":m"), QStringLiteral("TH99")}}, QStringLiteral("y"))
                  .value(),
              1);
    EXPECT_EQ(core::DLookup(db(), QStringLiteral("rowver"), QStringLiteral("udeTieuthuc"), QStringLiteral("ma = 'TH99'"),
                            {}, QString())
                  .value(),
              QStringLiteral("1"));
}

TEST_P(ConfigTest, ServerDateIsTheServersClockOrTheClockATestSet)
{
    {
        // The block limits this override's life, so it has ended before the next one is set.
        const core::ClockOverride machine {QDateTime()};   // the server's own clock
        auto t = core::GetServerDate(db());
        ASSERT_TRUE(t.ok()) << t.error().message.toStdString();
        // The difference may have either sign, since the two clocks need not agree. Up to two
        // minutes apart passes.
        EXPECT_LT(std::abs(t.value().secsTo(QDateTime::currentDateTime())), 120);
    }
    // With the clock standing, the returned time can be compared exactly; a running clock could
    // move on between the two lines.
    const core::ClockOverride set {QDateTime(QDate(2027, 9, 1), QTime(0, 0, 30)), core::ClockMode::Stands};
    auto t = core::GetServerDate(db());
    ASSERT_TRUE(t.ok()) << t.error().message.toStdString();
    EXPECT_EQ(t.value(), QDateTime(QDate(2027, 9, 1), QTime(0, 0, 30)));
}

// Names each run after its engine, so a failure report shows which database it happened on.
INSTANTIATE_TEST_SUITE_P(Engines, ConfigTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
