/*
 * Checks how display options are loaded from a settings file and the database, and how the state
 * of combo boxes and check boxes is stored and restored through Config. Fonts come from the
 * settings file, while switches and the student number label come from database tables. A
 * successful load also replaces the program-wide options, which is why the fixture saves and
 * restores them around each test. Small fake controls stand in for widgets and count the change
 * notifications asked for. The database tests run once for each engine the test support offers.
 */
#include <gtest/gtest.h>

#include <QList>
#include <QTemporaryDir>

#include "core/config.h"
#include "core/database.h"
#include "core/displayoptions.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "tests/support/testdb.h"

using core::Engine;
using core::FontSpec;
using testing_support::TestDatabase;

namespace {

// A combo box of (key, item number) items.
class FakeCombo final : public core::ComboStateTarget
{
public:
    // An item can be found by key or by number. Tests that leave the keys empty force the state to
    // be kept by number.
    struct Item
    {
        QString key;
        int number;
    };
    FakeCombo(QString name, QList<Item> items) : m_name(std::move(name)), m_items(std::move(items)) { }

    QString controlName() const override { return m_name; }
    // With nothing selected the key is empty and the item number is 0, so index -1 never reaches
    // the list.
    QString selectedKey() const override { return m_selected < 0 ? QString() : m_items.at(m_selected).key; }
    int selectedItemNumber() const override { return m_selected < 0 ? 0 : m_items.at(m_selected).number; }
    // The first item with this key wins. Without a match the selection and the fired count stay as
    // they were and the caller gets false.
    bool selectByKey(const QString &key, bool fire) override
    {
        for (int i = 0; i < m_items.size(); ++i) {
            if (m_items.at(i).key == key)
                return select(i, fire);
        }
        return false;
    }
    bool selectByItemNumber(int number, bool fire) override
    {
        for (int i = 0; i < m_items.size(); ++i) {
            if (m_items.at(i).number == number)
                return select(i, fire);
        }
        return false;
    }
    // Sets the index directly, without touching fired, so preparing a test does not count as a
    // notification.
    void setSelected(int index) { m_selected = index; }
    int selected() const { return m_selected; }
    // Counts the selections made with fire set, which lets a test tell a silent restore from one
    // that notifies.
    int fired = 0;

private:
    // Both lookups end here, so selection and counting follow the same rule. It returns true so
    // that they can pass the result straight on as found.
    bool select(int i, bool fire)
    {
        m_selected = i;
        fired += fire ? 1 : 0;
        return true;
    }
    QString m_name;
    QList<Item> m_items;
    int m_selected = -1;
};

class FakeCheck final : public core::CheckStateTarget
{
public:
    explicit FakeCheck(QString name) : m_name(std::move(name)) { }
    QString controlName() const override { return m_name; }
    bool checked() const override { return m_checked; }
    void setChecked(bool checked) override { m_checked = checked; }

private:
    QString m_name;
    bool m_checked = false;
};

// The caption or key a combo's saved state gives; "<error>" when the read failed.
QString restored(const core::Config &config, const QString &context, FakeCombo &combo, bool shared, bool fire)
{
    // The marker keeps a failed read apart from an empty result, which is a valid answer when
    // nothing was saved.
    return core::restoreComboState(config, context, combo, shared, fire).valueOr(QStringLiteral("<error>"));
}

} // namespace

TEST(DisplayOptions, SetFontFromText)
{
    FontSpec f;
    // Empty text is reported as false and leaves the font untouched.
    EXPECT_FALSE(core::SetFontFromText(f, QString()));
    EXPECT_EQ(f, FontSpec());

    EXPECT_TRUE(core::SetFontFromText(f, QStringLiteral("Tahoma,11,1,1")));
    // The parts are name, size, bold and italic, in that order, with 1 for on.
    EXPECT_EQ(f, (FontSpec {QStringLiteral("Tahoma"), 11, true, true}));

    // Two parts: name and size; bold and italic stay.
    FontSpec bold {QStringLiteral("Arial"), 9, true, false};
    EXPECT_TRUE(core::SetFontFromText(bold, QStringLiteral("Verdana,12")));
    EXPECT_EQ(bold, (FontSpec {QStringLiteral("Verdana"), 12, true, false}));

    // Parts that are not numbers leave their property; any number other than 1 turns bold off.
    FontSpec g {QStringLiteral("Arial"), 9, true, true};
    EXPECT_TRUE(core::SetFontFromText(g, QStringLiteral("Arial,big,2,x")));
    // Traced part by part: big leaves size 9, 2 turns bold off, and x leaves italic on.
    EXPECT_EQ(g, (FontSpec {QStringLiteral("Arial"), 9, false, true}));

    EXPECT_EQ((FontSpec {QStringLiteral("Times New Roman"), 10, false, true}).toText(),
              QStringLiteral("Times New Roman,10,0,1"));
}

// Gives each test its own database on the engine under test, plus a settings file path in a
// temporary directory. The file does not exist until a test saves to it, so defaults can be tested
// first.
class DisplayOptionsDbTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
        ASSERT_TRUE(dir.isValid());
        ini.setPath(dir.filePath(QStringLiteral("Tamivo.ini")));
        // Taken before the test body runs, because LoadOptions and setDisplayOptions change state
        // that outlives the test.
        saved = core::displayOptions();
    }
    // Puts the program-wide options back, so that no later test sees this one's values.
    void TearDown() override { core::setDisplayOptions(saved); }
    core::Database &db() { return t->db(); }
    void set(const QString &name, const QString &value)
    {
        // The empty staff code is how these tests write the settings that LoadOptions reads.
        // ASSERT_TRUE in a helper leaves only the helper, so the calling test goes on after
        // recording the failure.
        ASSERT_TRUE(core::Config(db(), QString()).SaveConfig(name, value).ok());
    }
    std::unique_ptr<TestDatabase> t;
    QTemporaryDir dir;
    core::IniFile ini;
    core::DisplayOptions saved;
};

TEST_P(DisplayOptionsDbTest, DefaultsWithoutAnySetting)
{
    // The settings file has not been written and no setting has been changed here, so the values
    // below are what a fresh installation starts with.
    const auto o = core::LoadOptions(ini, db());
    ASSERT_TRUE(o.ok()) << o.error().message.toStdString();
    EXPECT_EQ(o.value().font1, (FontSpec {QStringLiteral("Arial"), 9, false, false}));
    EXPECT_EQ(o.value().font2, (FontSpec {QStringLiteral("Arial"), 9, true, false}));
    EXPECT_EQ(o.value().fontItalic, (FontSpec {QStringLiteral("Arial"), 9, false, true}));
    // The default text of font 3 is size 10, in the face of the grids and the bold nodes.
    EXPECT_EQ(o.value().font3, (FontSpec {QStringLiteral("Arial"), 10, false, false}));
    EXPECT_FALSE(o.value().ma58);
    EXPECT_EQ(o.value().thuHocPhiTheoKy, 1);
    EXPECT_FALSE(o.value().nhapDiaChiCoDinh);
    EXPECT_TRUE(o.value().inTachHoTen);
}

TEST_P(DisplayOptionsDbTest, FontsFromTheSettingsFile)
{
    ASSERT_TRUE(ini.save(QStringLiteral("Option"), QStringLiteral("font1"), QStringLiteral("Tahoma,10,0,1")).ok());
    ASSERT_TRUE(ini.save(QStringLiteral("Option"), QStringLiteral("font2"), QString()).ok());
    // Section and key are written in another case on purpose: the load must still find them.
    ASSERT_TRUE(ini.save(QStringLiteral("option"), QStringLiteral("FONT3"), QStringLiteral("Verdana,12")).ok());
    const auto o = core::LoadOptions(ini, db());
    ASSERT_TRUE(o.ok());
    EXPECT_EQ(o.value().font1, (FontSpec {QStringLiteral("Tahoma"), 10, false, true}));
    // Present but empty: the start value, Arial 9 bold.
    EXPECT_EQ(o.value().font2, (FontSpec {QStringLiteral("Arial"), 9, true, false}));
    EXPECT_EQ(o.value().font3, (FontSpec {QStringLiteral("Verdana"), 12, false, false}));

    // Two parts for font 2 keep its bold.
    ASSERT_TRUE(ini.save(QStringLiteral("Option"), QStringLiteral("font2"), QStringLiteral("Courier New,11")).ok());
    // Text with only name and size says nothing about bold, so font 2 keeps the bold of its start
    // value. Font 3 above starts without bold and stays that way.
    EXPECT_EQ(core::LoadOptions(ini, db()).value().font2, (FontSpec {QStringLiteral("Courier New"), 11, true, false}));
}

TEST_P(DisplayOptionsDbTest, Switches)
{
    struct Case
    {
        QString value;
        bool on;
    };
    // For these two switches only the exact text 1 means on. 2, True and an empty value are all
    // off, and none of them fails the load.
    for (const Case &c : {Case {QStringLiteral("1"), true}, Case {QStringLiteral("2"), false},
                          Case {QStringLiteral("True"), false}, Case {QString(), false}}) {
        SCOPED_TRACE(c.value.toStdString());
        set(QStringLiteral("ma58"), c.value);
        set(QStringLiteral("nhapdiachicodinh"), c.value);
        // Loaded again on each pass, since the options are a snapshot of the settings at that
        // moment.
        const auto o = core::LoadOptions(ini, db());
        ASSERT_TRUE(o.ok());
        EXPECT_EQ(o.value().ma58, c.on);
        EXPECT_EQ(o.value().nhapDiaChiCoDinh, c.on);
    }

    set(QStringLiteral("ThuHocPhiTheoKy"), QStringLiteral("0"));
    set(QStringLiteral("intachhoten"), QStringLiteral("0"));
    auto o = core::LoadOptions(ini, db());
    ASSERT_TRUE(o.ok());
    EXPECT_EQ(o.value().thuHocPhiTheoKy, 0);
    EXPECT_FALSE(o.value().inTachHoTen);
    // The loaded options become the program-wide ones.
    EXPECT_FALSE(core::displayOptions().inTachHoTen);

    set(QStringLiteral("intachhoten"), QStringLiteral("-1"));
    // Unlike ma58, this switch is converted as a general truth value: 0 is off, while -1 and true
    // are on.
    EXPECT_TRUE(core::LoadOptions(ini, db()).value().inTachHoTen);
    set(QStringLiteral("intachhoten"), QStringLiteral("true"));
    EXPECT_TRUE(core::LoadOptions(ini, db()).value().inTachHoTen);
}

TEST_P(DisplayOptionsDbTest, ValuesThatCannotBeConvertedFailTheLoad)
{
    // The marker is a label that no load would produce here. If it is still there at the end, none
    // of the three failed loads replaced the program-wide options.
    core::DisplayOptions before = core::displayOptions();
    before.masvLabel = QStringLiteral("marker");
    core::setDisplayOptions(before);

    set(QStringLiteral("intachhoten"), QStringLiteral("có"));
    // A word that cannot be read as a truth value is an error, not off. The switch is set back to
    // 1 afterwards, so that the next failures can come only from ThuHocPhiTheoKy.
    EXPECT_FALSE(core::LoadOptions(ini, db()).ok());
    set(QStringLiteral("intachhoten"), QStringLiteral("1"));
    set(QStringLiteral("ThuHocPhiTheoKy"), QStringLiteral("256"));
    // 256 is a number but lies just above what one byte holds, so the load must fail and not wrap
    // around to 0.
    EXPECT_FALSE(core::LoadOptions(ini, db()).ok());
    set(QStringLiteral("ThuHocPhiTheoKy"), QStringLiteral("x"));
    EXPECT_FALSE(core::LoadOptions(ini, db()).ok());
    // A failed load leaves the program-wide options alone.
    EXPECT_EQ(core::displayOptions().masvLabel, QStringLiteral("marker"));
}

TEST_P(DisplayOptionsDbTest, StudentNumberLabelFromFieldMetadata)
{
    // The label comes from the masv row of udeSysFields (table and field names in any case); a new database
    // starts with that row.
    const QString seeded = db().scalar(QStringLiteral("SELECT TenGoi FROM udeSysFields WHERE lower(Tab) = 'udehososv'"
                                                      " AND lower(TenField) = 'masv'"))
                               .value()
                               .toString();
    // An empty label would make the next comparison pass even if the lookup found nothing, so the
    // row must really hold text.
    ASSERT_FALSE(seeded.isEmpty());
    EXPECT_EQ(core::LoadOptions(ini, db()).value().masvLabel, seeded);

    // Rewrites table and field name in mixed case to show that the lookup ignores case. The
    // expected count of 1 proves that exactly one row matched, so the new label cannot be hidden
    // by a second one.
    ASSERT_EQ(db().exec(QStringLiteral("UPDATE udeSysFields SET Tab = :t, TenField = :f, TenGoi = :g"
                                         " WHERE lower(Tab) = 'udehososv' AND lower(TenField) = 'masv'"),
                          {{QStringLiteral(":t"), QStringLiteral("udeHosoSV")},
                           {QStringLiteral(":f"), QStringLiteral("MaSV")},
                           {QStringLiteral(":g"), QStringLiteral("Mã sinh viên")}})
                    .value(),
              1);
    EXPECT_EQ(core::LoadOptions(ini, db()).value().masvLabel, QStringLiteral("Mã sinh viên"));

    // Without the row, or without the table, the label is "" and the load still succeeds.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM udeSysFields WHERE lower(TenField) = 'masv'")).ok());
    auto o = core::LoadOptions(ini, db());
    ASSERT_TRUE(o.ok());
    EXPECT_EQ(o.value().masvLabel, QString());
    // The missing row is tested first, since dropping the table would take that case away.
    ASSERT_TRUE(db().exec(QStringLiteral("DROP TABLE udeSysFields")).ok());
    o = core::LoadOptions(ini, db());
    ASSERT_TRUE(o.ok());
    EXPECT_EQ(o.value().masvLabel, QString());
}

TEST_P(DisplayOptionsDbTest, ComboStateByKey)
{
    core::Config user(db(), QStringLiteral("A010001"));
    FakeCombo combo(QStringLiteral("cboNam"), {{QStringLiteral("K01"), 1}, {QStringLiteral("K02"), 2}});
    combo.setSelected(1);
    // The last argument selects the shared state. Its name is the context followed by the control
    // name, here namhocphi and cboNam, without the staff code although this Config has one.
    ASSERT_TRUE(core::storeComboState(user, QStringLiteral("namhocphi"), combo, true).ok());
    const auto row = db().query(QStringLiteral("SELECT VarValue, VarCapTion FROM udeConfig WHERE VarName = :k"),
                                {{QStringLiteral(":k"), QStringLiteral("namhocphicboNam")}});
    ASSERT_EQ(row.value().size(), 1);
    // An item with a key is stored by that key in VarValue, and VarCapTion stays empty.
    EXPECT_EQ(row.value().text(0, QStringLiteral("VarValue")), QStringLiteral("K02"));
    EXPECT_EQ(row.value().text(0, QStringLiteral("VarCapTion")), QString());

    // A second combo with nothing selected shows that the selection comes from the database and
    // not from the object that stored it.
    FakeCombo fresh(QStringLiteral("cboNam"), {{QStringLiteral("K01"), 1}, {QStringLiteral("K02"), 2}});
    EXPECT_EQ(restored(user, QStringLiteral("namhocphi"), fresh, true, true), QStringLiteral("K02"));
    EXPECT_EQ(fresh.selected(), 1);
    // One restore with fire set must notify exactly once.
    EXPECT_EQ(fresh.fired, 1);
}

TEST_P(DisplayOptionsDbTest, ComboStateByItemNumber)
{
    core::Config shared(db(), QString());
    // No item has a key, so the item number is the only thing that can identify the selection.
    FakeCombo combo(QStringLiteral("cboThang"), {{QString(), 0}, {QString(), 7}, {QString(), 9}});
    combo.setSelected(2);
    ASSERT_TRUE(core::storeComboState(shared, QStringLiteral("thanghocphi"), combo, true).ok());
    QString caption;
    // The default x would come back if the row were missing. The empty result therefore proves
    // that a row was written with an empty value and the number in its caption.
    EXPECT_EQ(shared.GetConfig(QStringLiteral("thanghocphicboThang"), QStringLiteral("x"), false, &caption).value(),
              QString());
    EXPECT_EQ(caption, QStringLiteral("9"));

    FakeCombo fresh(QStringLiteral("cboThang"), {{QString(), 0}, {QString(), 7}, {QString(), 9}});
    EXPECT_EQ(restored(shared, QStringLiteral("thanghocphi"), fresh, true, false), QStringLiteral("9"));
    EXPECT_EQ(fresh.selected(), 2);
    // With fire off the selection changes silently.
    EXPECT_EQ(fresh.fired, 0);

    // An item number of 0 is not restored: the combo stays as it was.
    combo.setSelected(0);
    // Overwrites the 9 stored above under the same name, so the restore below cannot pick up the
    // old state.
    ASSERT_TRUE(core::storeComboState(shared, QStringLiteral("thanghocphi"), combo, true).ok());
    FakeCombo untouched(QStringLiteral("cboThang"), {{QString(), 0}, {QString(), 7}});
    untouched.setSelected(1);
    // The result is empty but not an error. Item 7 was selected beforehand, so a wrong jump to
    // item 0 would show in the index, and a stray notification in the count.
    EXPECT_EQ(restored(shared, QStringLiteral("thanghocphi"), untouched, true, true), QString());
    EXPECT_EQ(untouched.selected(), 1);
    EXPECT_EQ(untouched.fired, 0);
}

TEST_P(DisplayOptionsDbTest, PerUserStateHasTheStaffCodeBehindAndNoFallback)
{
    core::Config shared(db(), QStringLiteral("A010001"));
    core::Config userA(db(), QStringLiteral("A010001"));
    core::Config userB(db(), QStringLiteral("B020002"));
    // One combo serves both stores: HK1 goes to the shared state and HK2 to user A's own, so each
    // later result tells which row was read.
    FakeCombo combo(QStringLiteral("cboKy"), {{QStringLiteral("HK1"), 1}, {QStringLiteral("HK2"), 2}});

    combo.setSelected(0);
    ASSERT_TRUE(core::storeComboState(shared, QStringLiteral("frmThu"), combo, true).ok());
    combo.setSelected(1);
    ASSERT_TRUE(core::storeComboState(userA, QStringLiteral("frmThu"), combo, false).ok());
    // The order of the parts matters, because state saved under one spelling is not found under
    // the other: frmThu, cboKy, then A010001.
    EXPECT_TRUE(userA.Exists(QStringLiteral("frmThucboKyA010001")).value());
    EXPECT_FALSE(userA.Exists(QStringLiteral("A010001frmThucboKy")).value());

    FakeCombo a(QStringLiteral("cboKy"), {{QStringLiteral("HK1"), 1}, {QStringLiteral("HK2"), 2}});
    EXPECT_EQ(restored(userA, QStringLiteral("frmThu"), a, false, false), QStringLiteral("HK2"));
    // User B never saved: nothing, although a shared state of the same control exists.
    FakeCombo b(QStringLiteral("cboKy"), {{QStringLiteral("HK1"), 1}, {QStringLiteral("HK2"), 2}});
    EXPECT_EQ(restored(userB, QStringLiteral("frmThu"), b, false, false), QString());
    EXPECT_EQ(b.selected(), -1);
    // The same user and control do find HK1 once the shared state is asked for, so the empty
    // answer before came from the choice of scope and not from a missing row.
    EXPECT_EQ(restored(userB, QStringLiteral("frmThu"), b, true, false), QStringLiteral("HK1"));
}

TEST_P(DisplayOptionsDbTest, CheckState)
{
    core::Config user(db(), QStringLiteral("A010001"));
    FakeCheck box(QStringLiteral("chkLock"));
    // Checked beforehand, so the test shows that a restore without saved state clears the box
    // instead of leaving it alone.
    box.setChecked(true);
    // Never saved: unchecked.
    ASSERT_TRUE(core::restoreCheckState(user, QStringLiteral("LOCK32024"), box, true).ok());
    EXPECT_FALSE(box.checked());

    box.setChecked(true);
    ASSERT_TRUE(core::storeCheckState(user, QStringLiteral("LOCK32024"), box, true).ok());
    EXPECT_EQ(user.GetConfig(QStringLiteral("LOCK32024chkLock"), QString()).value(), QStringLiteral("1"));
    FakeCheck other(QStringLiteral("chkLock"));
    ASSERT_TRUE(core::restoreCheckState(user, QStringLiteral("LOCK32024"), other, true).ok());
    EXPECT_TRUE(other.checked());

    // Storing an unchecked box must replace the saved 1; otherwise the other box, still checked
    // from the step before, would stay checked.
    box.setChecked(false);
    ASSERT_TRUE(core::storeCheckState(user, QStringLiteral("LOCK32024"), box, true).ok());
    ASSERT_TRUE(core::restoreCheckState(user, QStringLiteral("LOCK32024"), other, true).ok());
    EXPECT_FALSE(other.checked());

    // Per user: another user's box is not checked by this one's state.
    box.setChecked(true);
    ASSERT_TRUE(core::storeCheckState(user, QStringLiteral("frm"), box, false).ok());
    FakeCheck b(QStringLiteral("chkLock"));
    // Starts checked, so reading user A's state by mistake would leave it checked and fail the
    // test.
    b.setChecked(true);
    ASSERT_TRUE(
        core::restoreCheckState(core::Config(db(), QStringLiteral("B020002")), QStringLiteral("frm"), b, false).ok());
    EXPECT_FALSE(b.checked());
}

TEST_P(DisplayOptionsDbTest, FailedReadComesBackAndLeavesControlsAlone)
{
    // Created before the first failing call, so that a message shown by any of them would be
    // recorded.
    core::MessageRecorder recorder;
    core::Config user(db(), QStringLiteral("A010001"));
    // Without its table each read and store below fails in the database, which is different from
    // finding no saved state.
    ASSERT_TRUE(db().exec(QStringLiteral("DROP TABLE udeConfig")).ok());
    FakeCheck box(QStringLiteral("chk"));
    box.setChecked(true);
    // A failed read must not be treated as never saved, which would uncheck the box. The checks
    // below confirm that box and combo keep what they had.
    EXPECT_FALSE(core::restoreCheckState(user, QStringLiteral("frm"), box, true).ok());
    FakeCombo combo(QStringLiteral("cbo"), {{QStringLiteral("K"), 1}});
    combo.setSelected(0);
    EXPECT_FALSE(core::restoreComboState(user, QStringLiteral("frm"), combo, true, true).ok());
    EXPECT_TRUE(box.checked());
    EXPECT_EQ(combo.selected(), 0);
    // Storing reports the failure to its caller as well, so lost state does not go unnoticed.
    EXPECT_FALSE(core::storeCheckState(user, QStringLiteral("frm"), box, true).ok());
    EXPECT_FALSE(core::storeComboState(user, QStringLiteral("frm"), combo, true).ok());
    // The window that keeps the controls shows it (core/ui/controlstates.h); the rules show nothing.
    EXPECT_TRUE(recorder.shown().isEmpty());
}

// Runs each TEST_P above once per engine and puts the engine's name into the test name, so a
// failure shows which database it belongs to.
INSTANTIATE_TEST_SUITE_P(Engines, DisplayOptionsDbTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
