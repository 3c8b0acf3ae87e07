/*
 * Follows the rights editor from the menu to the database and back. The menu's items and a map of
 * stored numbers become one flat list of rows, where a row's level and position stand for the
 * tree. Ticks are set on that list, summed into one number per command and saved together with the
 * user's scope. The row tests work on the list alone; RightsEditorTest adds the school data on
 * each engine to check what a save replaces, what a failed or refused save leaves untouched, and
 * which scopes are offered.
 */
#include <gtest/gtest.h>

#include "core/database.h"
#include "core/identity.h"
#include "shell/menufile.h"
#include "shell/rightseditor.h"
#include "shell/users.h"
#include "tests/fixtures/school.h"
#include "tests/shell/failtrigger.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;
using namespace testing_support::school;
using namespace shell;

namespace {

// A group, a command offering every right, one offering delete and print, one offering nothing the editor
// lists, and items the editor leaves out.
MenuFile rightsMenu()
{
    // The rights numbers are sums of 2 for "n", 4 for "d" and 8 for "p": 14 offers all three, 12
    // only "d" and "p". The groups' 1 holds none of them and so gives no right rows.
    auto file = MenuFile::parse(QByteArrayLiteral(R"({
      "format": "tamivo-menu", "version": 1,
      "items": [
        {"key": "grp_hs", "caption": "Hồ &sơ", "rights": 1},
        {"key": "ql_sv", "caption": "&Danh sách sinh viên", "indent": 1, "rights": 14},
        {"caption": "-", "indent": 1, "rights": 14},
        {"key": "sys_gs", "caption": "Giám sát", "indent": 1, "rights": 12},
        {"key": "sys_user", "caption": "Quản trị người dùng", "indent": 1, "rights": 14, "hidden": true},
        {"key": "help_about", "caption": "Liên hệ", "indent": 1},
        {"key": "grp_hp", "caption": "Học phí", "rights": 1},
        {"key": "ql_hocphi", "caption": "Thu học phí", "indent": 1, "rights": 14}
      ]
    })"));
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. On failure the next line gives an empty menu instead of reading a
    // missing value.
    EXPECT_TRUE(file.ok()) << file.error().message.toStdString();
    return file.ok() ? file.value() : MenuFile();
}

// The parts of a row that make up the tree. The caption is left out and compared separately.
struct Shape
{
    QString key;
    int level;
    bool ticked;
    bool visible;
};

void expectRows(const QList<RightsRow> &rows, const QList<Shape> &expected)
{
    // Guards the indexing below. It leaves this helper only, so the calling test continues after a
    // wrong size.
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows.at(i).key.toStdString());
        EXPECT_EQ(rows.at(i).key, expected.at(i).key);
        EXPECT_EQ(rows.at(i).level, expected.at(i).level);
        EXPECT_EQ(rows.at(i).ticked, expected.at(i).ticked);
        EXPECT_EQ(rows.at(i).visible, expected.at(i).visible);
    }
}

// Gives -1 for a key that is not listed. The callers pass the result straight to at(), so they
// must ask for keys the menu really yields.
int indexOf(const QList<RightsRow> &rows, const QString &key)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).key == key)
            return int(i);
    }
    return -1;
}

core::CurrentUser adminUser()
{
    core::CurrentUser u;
    u.account = QStringLiteral("ADMIN");
    u.isAdmin = true;
    u.staffCode = staffAdmin;
    return u;
}

} // namespace

TEST(RightsEditorRows, BuiltFromTheMenuAndTheStoredRights)
{
    const MenuFile menu = rightsMenu();
    // 6 is 4 + 2, so "n" and "d" come out ticked and "p" does not. The command is ticked because
    // it holds something, but its group stays unticked. Right rows are visible under a ticked
    // command only, which hides those of sys_gs and ql_hocphi.
    const QList<RightsRow> rows = buildRightsRows(menu.rightsEditorItems(), { { QStringLiteral("ql_sv"), 6 } });
    expectRows(rows,
        {
            { QStringLiteral("grp_hs"), RightsLevel::Group, false, true },
            { QStringLiteral("ql_sv"), RightsLevel::Command, true, true },
            { QStringLiteral("ql_sv|n"), RightsLevel::Right, true, true },
            { QStringLiteral("ql_sv|d"), RightsLevel::Right, true, true },
            { QStringLiteral("ql_sv|p"), RightsLevel::Right, false, true },
            { QStringLiteral("sys_gs"), RightsLevel::Command, false, true },
            { QStringLiteral("sys_gs|d"), RightsLevel::Right, false, false },
            { QStringLiteral("sys_gs|p"), RightsLevel::Right, false, false },
            { QStringLiteral("grp_hp"), RightsLevel::Group, false, true },
            { QStringLiteral("ql_hocphi"), RightsLevel::Command, false, true },
            { QStringLiteral("ql_hocphi|n"), RightsLevel::Right, false, false },
            { QStringLiteral("ql_hocphi|d"), RightsLevel::Right, false, false },
            { QStringLiteral("ql_hocphi|p"), RightsLevel::Right, false, false },
        });
    // The mnemonic "&" is taken out of the captions. Commands end in four spaces and right rows
    // begin with eight, so comparisons with menu captions must allow for both.
    EXPECT_EQ(rows.at(0).caption, QStringLiteral("Hồ sơ"));
    EXPECT_EQ(rows.at(1).caption, QStringLiteral("Danh sách sinh viên    "));
    EXPECT_EQ(rows.at(2).caption, QStringLiteral("        Cập nhật thông tin"));
    EXPECT_EQ(rows.at(3).caption, QStringLiteral("        Xóa thông tin"));
    EXPECT_EQ(rows.at(4).caption, QStringLiteral("        In thông tin"));
}

TEST(RightsEditorRows, TickReachesTheDeeperRowsBelow)
{
    const MenuFile menu = rightsMenu();
    QList<RightsRow> rows = buildRightsRows(menu.rightsEditorItems(), {});

    // The tick runs down over the rows of a deeper level and ends at grp_hp, the next row on the
    // group's own level. Rows that are not visible are reached too, such as sys_gs|d.
    setRowTick(rows, indexOf(rows, QStringLiteral("grp_hs")), true);
    for (const RightsRow &r : rows)
        EXPECT_EQ(r.ticked, !r.key.contains(QStringLiteral("hocphi")) && r.key != QStringLiteral("grp_hp"))
            << r.key.toStdString();

    // A command's tick reaches its own rights only.
    setRowTick(rows, indexOf(rows, QStringLiteral("ql_sv")), false);
    EXPECT_FALSE(rows.at(indexOf(rows, QStringLiteral("ql_sv|p"))).ticked);
    EXPECT_TRUE(rows.at(indexOf(rows, QStringLiteral("sys_gs|d"))).ticked);
    // Clearing a command does not travel upwards: the group keeps its tick.
    EXPECT_TRUE(rows.at(indexOf(rows, QStringLiteral("grp_hs"))).ticked);

    // A right row reaches nothing else.
    setRowTick(rows, indexOf(rows, QStringLiteral("ql_sv|n")), true);
    EXPECT_FALSE(rows.at(indexOf(rows, QStringLiteral("ql_sv|d"))).ticked);
}

TEST(RightsEditorRows, StoredSumsAreTheTickedBits)
{
    const MenuFile menu = rightsMenu();
    QList<RightsRow> rows = buildRightsRows(menu.rightsEditorItems(), {});
    struct Case
    {
        const char *name;
        QStringList ticked;
        QMap<QString, int> stored;
    };
    // The sums come from the right rows. "ql_sv|d" stores 4 although its command is not ticked,
    // and a ticked command without rights gets no entry at all, not an entry of 0.
    const Case cases[] = {
        { "nothing ticked", {}, {} },
        { "only delete of a command offering 14", { QStringLiteral("ql_sv|d") }, { { QStringLiteral("ql_sv"), 4 } } },
        { "a ticked command without rights stores nothing", { QStringLiteral("ql_sv") }, {} },
        { "every right",
            { QStringLiteral("ql_sv|n"), QStringLiteral("ql_sv|d"), QStringLiteral("ql_sv|p"),
                QStringLiteral("sys_gs|p") },
            { { QStringLiteral("ql_sv"), 14 }, { QStringLiteral("sys_gs"), 8 } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Sets every row directly, not through setRowTick, so that nothing spreads to other rows
        // and the ticks of the case before are cleared.
        for (RightsRow &r : rows)
            r.ticked = c.ticked.contains(r.key);
        EXPECT_EQ(rightsToStore(rows), c.stored);
    }

    // A command listed twice keeps the union of its bits.
    const QList<RightsRow> twice {
        { QStringLiteral("ql_sv"), QString(), RightsLevel::Command, false, true },
        { QStringLiteral("ql_sv|n"), QString(), RightsLevel::Right, true, true },
        { QStringLiteral("ql_sv"), QString(), RightsLevel::Command, false, true },
        { QStringLiteral("ql_sv|p"), QString(), RightsLevel::Right, true, true },
    };
    // The first listing gives 2 and the second 8, together 10. Keeping just the last one would
    // lose the 2.
    EXPECT_EQ(rightsToStore(twice), (QMap<QString, int> { { QStringLiteral("ql_sv"), 10 } }));
}

class RightsEditorTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
        ASSERT_TRUE(testing_support::buildSchool(db()).ok());
    }
    core::Database &db() { return t->db(); }
    // Puts a user's rights and scope into one text, such as "ql_hocphi=8,ql_sv=4 / 102", so one
    // comparison covers both tables. Sorting by key makes it independent of the order of the
    // inserts. A failed query gives an empty part, not an error.
    QString stored(const QString &mahs)
    {
        auto r = db().query(QStringLiteral("SELECT menukey, quyen FROM udeRights WHERE mahs = :m ORDER BY menukey"),
            { { QStringLiteral(":m"), mahs } });
        QStringList out;
        for (int i = 0; r.ok() && i < r.value().size(); ++i)
            out << r.value().text(i, QStringLiteral("menukey")) + QLatin1Char('=')
                    + r.value().text(i, QStringLiteral("quyen"));
        auto scope = db().scalar(
            QStringLiteral("SELECT accountRight FROM udeHosoGV WHERE mahs = :m"), { { QStringLiteral(":m"), mahs } });
        return out.join(QLatin1Char(',')) + QStringLiteral(" / ") + (scope.ok() ? scope.value().toString() : QString());
    }
    // Starts with nothing stored and ticks exactly the listed rows. A key the menu does not yield
    // is passed over silently.
    QList<RightsRow> tickedRows(const QStringList &ticked)
    {
        QList<RightsRow> rows = buildRightsRows(menu.rightsEditorItems(), {});
        for (RightsRow &r : rows)
            r.ticked = ticked.contains(r.key);
        return rows;
    }

    std::unique_ptr<TestDatabase> t;
    MenuFile menu = rightsMenu();
    core::CurrentUser admin = adminUser();
};

TEST_P(RightsEditorTest, SaveReplacesScopeAndRights)
{
    // Pins the starting point: ql_loplist is held but is not in the menu above, which matters for
    // the result of the save.
    EXPECT_EQ(stored(staffCashier), QStringLiteral("ql_hocphi=14,ql_loplist=2 / 9999"));
    auto saved = SaveRights(
        db(), admin, staffCashier, 102, tickedRows({ QStringLiteral("ql_sv|d"), QStringLiteral("ql_hocphi|p") }));
    ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    EXPECT_TRUE(saved.value());
    // The save replaces all of the user's rows and merges nothing: ql_hocphi goes from 14 to 8,
    // and ql_loplist disappears although the editor never listed it.
    EXPECT_EQ(stored(staffCashier), QStringLiteral("ql_hocphi=8,ql_sv=4 / 102"));

    // Read back, the editor shows what was stored.
    auto held = storedRights(db(), staffCashier);
    ASSERT_TRUE(held.ok());
    const QList<RightsRow> rows = buildRightsRows(menu.rightsEditorItems(), held.value());
    EXPECT_TRUE(rows.at(indexOf(rows, QStringLiteral("ql_sv|d"))).ticked);
    EXPECT_FALSE(rows.at(indexOf(rows, QStringLiteral("ql_sv|n"))).ticked);

    // "Không phân quyền": scope 0 and no rows.
    saved = SaveRights(db(), admin, staffCashier, 0, tickedRows({}));
    ASSERT_TRUE(saved.ok());
    // The value tells whether rights are in force after the save: true for scope 102 with two
    // rights, false for scope 0 with none.
    EXPECT_FALSE(saved.value());
    EXPECT_EQ(stored(staffCashier), QStringLiteral(" / 0"));
}

TEST_P(RightsEditorTest, FailedSaveLeavesThePreviousRights)
{
    // Makes one insert of the save fail while the row for ql_sv is acceptable to the trigger. The
    // scope, the removed rows and the new ones therefore have to stand or fall together.
    ASSERT_TRUE(shell_test::addFailingTrigger(
        db(), QStringLiteral("udeRights"), QStringLiteral("INSERT"), QStringLiteral("NEW.menukey = 'sys_gs'"))
                    .ok());
    const QString before = stored(staffCashier);
    auto saved = SaveRights(
        db(), admin, staffCashier, 102, tickedRows({ QStringLiteral("ql_sv|n"), QStringLiteral("sys_gs|d") }));
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(stored(staffCashier), before);
}

TEST_P(RightsEditorTest, OnlyTheAdministratorSaves)
{
    // Scope 9999 is not enough: isAdmin is not set, and that is what this user lacks.
    core::CurrentUser cashier;
    cashier.account = QStringLiteral("THUNGAN");
    cashier.staffCode = staffCashier;
    cashier.accountRight = QStringLiteral("9999");
    const QString before = stored(staffUnitUser);
    auto saved = SaveRights(db(), cashier, staffUnitUser, 9999, tickedRows({ QStringLiteral("ql_sv|n") }));
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().code, kErrorNotAdmin);
    // The error alone would not show that nothing was written before the check.
    EXPECT_EQ(stored(staffUnitUser), before);
}

TEST_P(RightsEditorTest, ScopeItemsListTheTrainingUnits)
{
    auto items = scopeItems(db());
    ASSERT_TRUE(items.ok());
    // Two fixed entries come first, with the data 0 and 9999, and the units follow with their
    // codes as numbers. That number is what SaveRights takes as the scope.
    ASSERT_EQ(items.value().size(), 4);
    EXPECT_EQ(items.value().at(0).text, QStringLiteral("Không phân quyền"));
    EXPECT_EQ(items.value().at(0).data, 0);
    EXPECT_EQ(items.value().at(1).text, QStringLiteral("Phân quyền"));
    EXPECT_EQ(items.value().at(1).data, 9999);
    EXPECT_EQ(items.value().at(2).data, 101);
    EXPECT_EQ(items.value().at(3).text, QStringLiteral("Khoa Kinh tế"));
}

// The name generator puts the engine into each test's name; the framework requires these names to
// be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Engines, RightsEditorTest, ::testing::ValuesIn(testing_support::testEngines()),
    [](const auto &info) { return testing_support::engineName(info.param); });
