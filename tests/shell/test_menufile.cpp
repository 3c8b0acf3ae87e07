/*
 * Tests the menu file in two ways: the real file shipped with the program is checked against the
 * keys the code relies on, and small JSON texts pin down how the format is read. Items form a flat
 * list whose order and indent give the nesting, from which pop-ups, the ribbon and the rights
 * editor's list are drawn. A key missing from the shipped file, or used twice, would show up here
 * and not at run time. The last test covers where the program looks for the file, which depends on
 * a program folder setting shared by the whole process.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "core/apppaths.h"

#include "shell/commandregistry.h"
#include "shell/menufile.h"

using shell::MenuFile;
using shell::MenuItem;

namespace {

// A load error is recorded as a failure, and an empty menu is returned so that value() is not read
// from a failed result. The calling test goes on and its own checks then report what is absent.
MenuFile shipped()
{
    auto menu = MenuFile::load(QString::fromUtf8(TAMIVO_MENU_FILE));
    EXPECT_TRUE(menu.ok()) << menu.error().message.toStdString();
    return menu.ok() ? menu.value() : MenuFile();
}

// Separators are written as "-" so that their place in a menu can be compared along with the keys.
QStringList keysOf(const QList<MenuItem> &items)
{
    QStringList keys;
    for (const MenuItem &item : items)
        keys << (item.isSeparator() ? QStringLiteral("-") : item.key);
    return keys;
}

} // namespace

TEST(ShippedMenuFile, EveryKeyIsUnique)
{
    const MenuFile menu = shipped();
    EXPECT_GT(menu.items().size(), 50);
    EXPECT_TRUE(menu.duplicateKeys().isEmpty()) << menu.duplicateKeys().join(QLatin1Char(',')).toStdString();
}

TEST(ShippedMenuFile, HoldsEveryKeyTheProgramLooksUp)
{
    const MenuFile menu = shipped();
    // Starting from the registry's own keys means that a newly dispatched command with no item in
    // the menu file fails here without this list being edited. The keys added below are the ones
    // to keep up by hand.
    QStringList required = shell::CommandRegistry::dispatchKeys();
    required << QStringLiteral("help") << QStringLiteral("grdmenu") << QStringLiteral("mnuclose")
             << QStringLiteral("mnuClip") << QStringLiteral("mychild") << QStringLiteral("thongbao")
             << QStringLiteral("nguoidung") << QStringLiteral("clip")
             // the organisation tree's menus
             << QStringLiteral("ql_hocphan") << QStringLiteral("ql_khung")
             // the grid menu
             << QStringLiteral("g_print") << QStringLiteral("g_clipboard") << QStringLiteral("g_vert")
             << QStringLiteral("g_mau") << QStringLiteral("g_excel") << QStringLiteral("g_tk")
             << QStringLiteral("g_an") << QStringLiteral("g_dong") << QStringLiteral("g_rong")
             << QStringLiteral("g_hide") << QStringLiteral("g_show") << QStringLiteral("g_find")
             << QStringLiteral("g_save") << QStringLiteral("g_aup") << QStringLiteral("g_adown")
             << QStringLiteral("g_az") << QStringLiteral("g_za") << QStringLiteral("g_rpt")
             // the basket's menu
             << QStringLiteral("clip_chitiet") << QStringLiteral("clip_dotim") << QStringLiteral("clip_chuyen")
             << QStringLiteral("clip_the") << QStringLiteral("clip_in") << QStringLiteral("clip_luu")
             << QStringLiteral("clip_sx") << QStringLiteral("clip_dsclip") << QStringLiteral("clip_del")
             << QStringLiteral("clip_delall") << QStringLiteral("clip_dong");
    for (const QString &key : required) {
        const MenuItem *item = menu.find(key);
        // The pointer is used on the next line, so a missing key must end the test.
        ASSERT_NE(item, nullptr) << key.toStdString();
        EXPECT_FALSE(item->caption.isEmpty()) << key.toStdString();
    }
    EXPECT_TRUE(menu.isPopup(QStringLiteral("help")));
    EXPECT_TRUE(menu.isPopup(QStringLiteral("mnuClip")));
}

TEST(ShippedMenuFile, KeysRouteWhereTheirMenuSends)
{
    // A key beginning "mnu" is a window-list entry for the router, "form" a child tool, "g_" a grid command:
    // only the pop-ups themselves may look like that, and grid commands live in the grid menu alone.
    const MenuFile menu = shipped();
    // Only direct children are returned, so a "g_" item placed in a submenu of the grid menu would
    // fail the comparison below.
    const QStringList gridItems = keysOf(menu.popupItems(QStringLiteral("grdmenu")));
    for (const MenuItem &item : menu.items()) {
        // Separators have no key and nothing to route.
        if (item.key.isEmpty())
            continue;
        SCOPED_TRACE(item.key.toStdString());
        if (item.key.startsWith(QStringLiteral("mnu"))) {
            EXPECT_TRUE(menu.isPopup(item.key));
        }
        EXPECT_FALSE(item.key.startsWith(QStringLiteral("form")));
        EXPECT_FALSE(item.key.contains(QStringLiteral("mauinhoadon")));
        // Comparing the two answers checks both directions: a "g_" key outside the grid menu
        // fails, and so does a grid menu item whose key lacks "g_".
        EXPECT_EQ(item.key.startsWith(QStringLiteral("g_")), gridItems.contains(item.key));
    }
}

TEST(ShippedMenuFile, RibbonNamesMenuItemsOnly)
{
    const MenuFile menu = shipped();
    // With an empty ribbon the loops below would check nothing and pass.
    ASSERT_FALSE(menu.ribbon().isEmpty());
    // Shared by all tabs and groups, so a key may stand only once in the whole ribbon, not once
    // per tab.
    QSet<QString> seen;
    for (const auto &tab : menu.ribbon()) {
        EXPECT_FALSE(tab.caption.isEmpty());
        for (const auto &group : tab.groups) {
            for (const QString &key : group.keys) {
                EXPECT_TRUE(menu.contains(key)) << key.toStdString();
                EXPECT_FALSE(seen.contains(key)) << key.toStdString();
                seen.insert(key);
            }
        }
    }
}

// Two keys that must be listed guard against an empty result, which would satisfy the exclusions
// alone.
TEST(ShippedMenuFile, RightsEditorSkipsCommandsThatNeedNoRight)
{
    const MenuFile menu = shipped();
    const QStringList listed = keysOf(menu.rightsEditorItems());
    EXPECT_TRUE(listed.contains(QStringLiteral("ql_hocphi")));
    EXPECT_TRUE(listed.contains(QStringLiteral("grp_hocphi")));
    // The administrator's own command and the always-allowed ones are not granted through the editor.
    for (const char *key : {"sys_user", "sys_pass", "sys_exit", "help_about", "clip_del", "g_print", "mychild"})
        EXPECT_FALSE(listed.contains(QString::fromLatin1(key))) << key;
}

TEST(MenuFileFormat, NestingAndMenuBar)
{
    // An item belongs to the nearest item above it with a smaller indent, so "a2x" at 2 falls
    // under "a2" and not under "a". The items "a3", "b" and "c" give no rights and are left out of
    // the rights editor's list, like "a2x" with 0; "a2" has 8 but is hidden.
    auto menu = MenuFile::parse(QByteArrayLiteral(R"({"format": "tamivo-menu", "items": [
        {"key": "a", "caption": "A", "rights": 1},
        {"key": "a1", "caption": "A1", "indent": 1, "rights": 14},
        {"caption": "-", "indent": 1},
        {"key": "a2", "caption": "A2", "indent": 1, "hidden": true, "rights": 8},
        {"key": "a2x", "caption": "A2x", "indent": 2, "rights": 0},
        {"key": "a3", "caption": "A3", "indent": 1, "check": true, "shortcut": "Ctrl+T", "tip": "t"},
        {"key": "b", "caption": "B"},
        {"key": "grdmenu", "caption": "G"},
        {"key": "g_x", "caption": "X", "indent": 1, "rights": 8},
        {"key": "c", "caption": "C"}
    ], "ribbon": [{"caption": "T", "groups": [{"caption": "G1", "keys": ["a1", "b"]}]}]})"));
    ASSERT_TRUE(menu.ok()) << menu.error().message.toStdString();
    const MenuFile &m = menu.value();

    // "MENU" stands for the menu bar, which ends at "grdmenu": neither that item nor "c" after it
    // is included, though both have indent 0.
    EXPECT_EQ(keysOf(m.popupItems(QStringLiteral("MENU"))), (QStringList {QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(keysOf(m.popupItems(QStringLiteral("a"))),
              (QStringList {QStringLiteral("a1"), QStringLiteral("-"), QStringLiteral("a2"), QStringLiteral("a3")}));
    // "a2" is hidden but still appears in its parent's list above and still has its own children,
    // so hiding does not remove an item from the structure.
    EXPECT_EQ(keysOf(m.popupItems(QStringLiteral("a2"))), QStringList {QStringLiteral("a2x")});
    EXPECT_EQ(keysOf(m.popupItems(QStringLiteral("grdmenu"))), QStringList {QStringLiteral("g_x")});
    EXPECT_TRUE(m.popupItems(QStringLiteral("nosuch")).isEmpty());
    EXPECT_TRUE(m.isPopup(QStringLiteral("a2")));
    // What makes a pop-up is having children; "a3" has none.
    EXPECT_FALSE(m.isPopup(QStringLiteral("a3")));

    const MenuItem *a3 = m.find(QStringLiteral("a3"));
    ASSERT_NE(a3, nullptr);
    EXPECT_TRUE(a3->checkable);
    EXPECT_EQ(a3->shortcut, QStringLiteral("Ctrl+T"));
    EXPECT_EQ(a3->tip, QStringLiteral("t"));

    // Separators, hidden items and rights below 1 are not listed; the items after "grdmenu" are.
    EXPECT_EQ(keysOf(m.rightsEditorItems()),
              (QStringList {QStringLiteral("a"), QStringLiteral("a1"), QStringLiteral("g_x")}));
    ASSERT_EQ(m.ribbon().size(), 1);
    EXPECT_EQ(m.ribbon().first().groups.first().keys, (QStringList {QStringLiteral("a1"), QStringLiteral("b")}));
}

TEST(MenuFileFormat, DuplicatesAreReportedOnce)
{
    // "x" occurs three times but is reported once. The two separators share an empty key and are
    // not counted as duplicates.
    auto menu = MenuFile::parse(QByteArrayLiteral(R"({"format": "tamivo-menu", "items": [
        {"key": "x", "caption": "1"}, {"caption": "-"}, {"key": "x", "caption": "2"}, {"caption": "-"},
        {"key": "x", "caption": "3"}, {"key": "y", "caption": "4"}]})"));
    ASSERT_TRUE(menu.ok());
    EXPECT_EQ(menu.value().duplicateKeys(), QStringList {QStringLiteral("x")});
    // A repeated key is found at its first place.
    EXPECT_EQ(menu.value().indexOf(QStringLiteral("x")), 0);
    // An empty key finds nothing, even though the separators have one.
    EXPECT_EQ(menu.value().indexOf(QString()), -1);
}

TEST(MenuFileFormat, UnreadableInputIsAnError)
{
    // Each text fails at a later stage than the one before: not JSON, JSON but not an object, an
    // object with the wrong format name, and the right format with an item that is not an object.
    for (const QByteArray &text : {QByteArrayLiteral("not json"), QByteArrayLiteral("[]"),
                                   QByteArrayLiteral(R"({"format": "other", "items": []})"),
                                   QByteArrayLiteral(R"({"format": "tamivo-menu", "items": [3]})")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(MenuFile::parse(text).ok());
    }
    EXPECT_FALSE(MenuFile::load(QStringLiteral("/nonexistent/TAMIVO.bmm")).ok());
}

TEST(MenuFileLocation, ProgramFolderCopyWins)
{
    QTemporaryDir dir;
    // Everything below writes into this folder, so the test cannot go on without it.
    ASSERT_TRUE(dir.isValid());
    core::setProgramFolder(dir.path());
    const QString inFolder = dir.path() + QStringLiteral("/TAMIVO.bmm");
    // Without a copy in the program folder the name still points there unless the executable's folder has one.
    const QString fallback = MenuFile::defaultPath();
    // Both answers are allowed because the result depends on whether a menu file lies beside the
    // test executable.
    EXPECT_TRUE(fallback == inFolder || fallback.startsWith(QCoreApplication::applicationDirPath()));
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(TAMIVO_MENU_FILE), inFolder));
    // The same call now has one right answer: once the copy exists, the program folder comes
    // before the executable's folder.
    EXPECT_EQ(MenuFile::defaultPath(), inFolder);
    EXPECT_TRUE(MenuFile::load(MenuFile::defaultPath()).ok());
    // The setting outlives this test while the temporary folder is deleted with its object, so it
    // is cleared to keep later tests from looking there.
    core::setProgramFolder(QString());
}
