/*
 * Checks the organisation tree on each engine that testEngines returns, first as the loader's flat
 * list of nodes and then as the widget built from it. A node's key is a two-letter kind followed
 * by a code: "ro" the root, "ko" a major, "lo" a class, "gv" a staff unit, "dt" a partner. The
 * widget tests keep apart the current item, which the view highlights, and the published
 * selection, which is what unitPublished announces, because some calls move only the first. A new
 * school is built for each test, so rows that a test inserts do not reach the others.
 */
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "core/identity.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "shell/rights.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/orgtreeloader.h"
#include "tests/fixtures/school.h"
#include "tests/support/testdb.h"

using namespace testing_support;
using shell::OrgNode;
using shell::OrgNodeKind;

namespace {

// Given to each load and expected back as the text and name of the root node.
const QString kOrg = QStringLiteral("Trường Cao đẳng Tamivo");

class OrgTreeTest : public ::testing::TestWithParam<core::Engine>
{
protected:
    void SetUp() override
    {
        // The asserts in SetUp keep the test body from running on a database that did not open or
        // a school that was only partly built.
        m_db = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(m_db->ok());
        const core::Status built = buildSchool(db());
        ASSERT_TRUE(built.ok()) << built.error().message.toStdString();
    }

    core::Database &db() { return m_db->db(); }

    // Keeps the loader's order; a failed load records a failure and gives an empty list.
    QStringList keys(const QString &scope)
    {
        auto nodes = shell::OrgTreeLoader(db()).load(kOrg, scope);
        EXPECT_TRUE(nodes.ok()) << nodes.error().message.toStdString();
        QStringList list;
        for (const OrgNode &node : nodes.valueOr({}))
            list << node.key;
        return list;
    }

    // Returns void for the sake of ASSERT_TRUE, so a failed statement ends this helper but not the
    // test that called it.
    void exec(const QString &sql, const core::Params &params = {})
    {
        auto r = db().exec(sql, params);
        ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
    }

    std::unique_ptr<TestDatabase> m_db;
};

TEST_P(OrgTreeTest, WholeSchoolShowsMajorsOpenClassesAndStaffUnits)
{
    auto nodes = shell::OrgTreeLoader(db()).load(kOrg, QString());
    ASSERT_TRUE(nodes.ok());
    // The order is compared too: a parent comes before its children, so lo1010124A11 follows
    // ko10101 and precedes ko10102.
    QStringList seen;
    QHash<QString, QString> parentOf;
    for (const OrgNode &node : nodes.value()) {
        seen << node.key;
        parentOf.insert(node.key, node.parentKey);
    }
    // Units of training have no node: their majors hang under the root, each with its own open classes.
    // A class with ketthuc NULL is open; a finished one is left out.
    EXPECT_EQ(seen,
              (QStringList {QStringLiteral("ro1"), QStringLiteral("ko10101"), QStringLiteral("lo1010124A11"),
                            QStringLiteral("lo1010124B11"), QStringLiteral("ko10102"), QStringLiteral("ko10201"),
                            QStringLiteral("lo1020124A11"), QStringLiteral("gv201")}));
    EXPECT_EQ(parentOf.value(QStringLiteral("ko10101")), QStringLiteral("ro1"));
    // A class code begins with the code of its major: 1010124B11 is 10101 followed by 24B11.
    EXPECT_EQ(parentOf.value(QStringLiteral("lo1010124B11")), QStringLiteral("ko10101"));
    EXPECT_EQ(parentOf.value(QStringLiteral("lo1020124A11")), QStringLiteral("ko10201"));
    EXPECT_EQ(parentOf.value(QStringLiteral("gv201")), QStringLiteral("ro1"));
    EXPECT_EQ(nodes.value().first().text, kOrg);
}

TEST_P(OrgTreeTest, RightsScopeLimitsTheMajors)
{
    // Unit 110 and its major 11010 hold "101" inside their code: a scope of unit 101 must still not see them.
    exec(QStringLiteral("INSERT INTO udeDonvi (madv, tendv, IsDaotao, stt) VALUES ('110', 'Khoa Ngoại ngữ', 1, 4)"));
    exec(QStringLiteral("INSERT INTO udeNganh (manganh, TenNganh, stt) VALUES ('11010', 'Tiếng Anh', 1)"));

    struct Case
    {
        const char *rightScope;
        QStringList majors;
    };
    const QStringList all {QStringLiteral("ko10101"), QStringLiteral("ko10102"), QStringLiteral("ko10201"),
                           QStringLiteral("ko11010")};
    // "9999", "0" and the empty scope lift the limit, while "999" is taken as a unit code that
    // fits no unit and so leaves no majors.
    const Case cases[] = {
        {"9999", all},
        {"0", all},
        {"", all},
        {"101", {QStringLiteral("ko10101"), QStringLiteral("ko10102")}},
        {"102", {QStringLiteral("ko10201")}},
        {"110", {QStringLiteral("ko11010")}},
        {"999", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rightScope);
        core::CurrentUser user;
        // Both fields get the same value, so the result does not depend on which of them
        // scopeUnitCode reads.
        user.accountRight = QString::fromLatin1(c.rightScope);
        user.rightScope = QString::fromLatin1(c.rightScope);
        QStringList majors;
        for (const QString &key : keys(shell::scopeUnitCode(user))) {
            // The list also holds the root and other kinds of node; only majors are compared here.
            if (key.startsWith(QStringLiteral("ko")))
                majors << key;
        }
        EXPECT_EQ(majors, c.majors);
    }
}

TEST_P(OrgTreeTest, StaffSubUnitsHangUnderEveryStaffUnitAndPartnersStandAlone)
{
    // IsDaotao decides the place in the tree: 2 is a staff unit, 4 a sub-unit repeated under each
    // staff unit, 3 a partner under the root, and 9 gives no node.
    exec(QStringLiteral("INSERT INTO udeDonvi (madv, tendv, IsDaotao, stt) VALUES ('202', 'Phòng Đào tạo', 2, 5)"));
    exec(QStringLiteral("INSERT INTO udeDonvi (madv, tendv, IsDaotao, stt) VALUES ('401', 'Tổ Văn phòng', 4, 6)"));
    exec(QStringLiteral("INSERT INTO udeDonvi (madv, tendv, IsDaotao, stt) VALUES ('301', 'Đối tác A', 3, 7)"));
    exec(QStringLiteral("INSERT INTO udeDonvi (madv, tendv, IsDaotao, stt) VALUES ('501', 'Khác', 9, 8)"));
    auto nodes = shell::OrgTreeLoader(db()).load(kOrg, QString());
    ASSERT_TRUE(nodes.ok());
    QStringList staff;
    for (const OrgNode &node : nodes.value()) {
        // Parent and key are joined because a sub-unit's key is not unique: gv401 occurs once
        // under gv201 and once under gv202.
        if (node.kind == OrgNodeKind::StaffSubUnit)
            staff << node.parentKey + QLatin1Char('/') + node.key;
        if (node.key == QStringLiteral("dt301")) {
            EXPECT_EQ(node.parentKey, QStringLiteral("ro1"));
        }
        EXPECT_NE(node.key, QStringLiteral("gv501"));
        EXPECT_NE(node.key, QStringLiteral("dt501"));
    }
    EXPECT_EQ(staff, (QStringList {QStringLiteral("gv201/gv401"), QStringLiteral("gv202/gv401")}));
}

TEST_P(OrgTreeTest, SelectNodeBoPhanPublishesTheNodeOrTheRoot)
{
    shell::OrgTree tree;
    ASSERT_TRUE(tree.LoadTree(db(), kOrg, QString()).ok());
    struct Case
    {
        const char *key;
        const char *kind;
        const char *code;
        QString name;
    };
    // A key splits after two characters, so "ko10101" gives kind "ko" and code "10101". The last
    // row must stay last, since the check after the loop expects its class to be still selected.
    const Case cases[] = {
        {"ro1", "ro", "1", kOrg},
        {"", "ro", "1", kOrg},
        {"gv201", "ro", "1", kOrg},   // five characters: not a class or major key, so the root
        {"ko10101", "ko", "10101", QStringLiteral("Công nghệ thông tin")},
        {"lo1010124B11", "lo", "1010124B11", QStringLiteral("CNTT K24B")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // Made anew for each case, so the count starts at zero.
        QSignalSpy published(&tree, &shell::OrgTree::unitPublished);
        tree.SelectNodeBoPhan(QString::fromLatin1(c.key));
        // Holds for the second row as well, where the root is already selected: choosing the same
        // node again still publishes.
        EXPECT_EQ(published.count(), 1);
        EXPECT_EQ(tree.selection().kind, QString::fromLatin1(c.kind));
        EXPECT_EQ(tree.selection().code, QString::fromLatin1(c.code));
        EXPECT_EQ(tree.selection().name, c.name);
    }

    // A class that is not in the tree (finished) changes nothing.
    QSignalSpy published(&tree, &shell::OrgTree::unitPublished);
    tree.SelectNodeBoPhan(QStringLiteral("lo1010121A11"));
    EXPECT_EQ(published.count(), 0);
    EXPECT_EQ(tree.selection().code, QStringLiteral("1010124B11"));
}

TEST_P(OrgTreeTest, TimLopTrenCaySelectsWithoutPublishingAndReportsMissingClasses)
{
    core::MessageRecorder messages;
    shell::OrgTree tree;
    ASSERT_TRUE(tree.LoadTree(db(), kOrg, QString()).ok());
    // Publishes the root, so that the later checks can tell the published selection from the
    // current item. The spy is created after it and does not count this.
    tree.SelectNodeBoPhan(QStringLiteral("ro1"));
    QSignalSpy published(&tree, &shell::OrgTree::unitPublished);

    tree.TimLopTrenCay(school::studentAnh);
    EXPECT_EQ(tree.currentKey(), QStringLiteral("lo1010124A11"));
    EXPECT_EQ(published.count(), 0);
    // The current item has moved to the class, but the selection is still the root with code "1".
    EXPECT_EQ(tree.selection().code, QStringLiteral("1"));
    EXPECT_EQ(messages.shown().size(), 0);

    // The student code starts with the class code: 1010121A1101 belongs to 1010121A11, a finished
    // class that has no node.
    tree.TimLopTrenCay(QStringLiteral("1010121A1101"));
    EXPECT_EQ(messages.lastText(),
              QStringLiteral("Không tìm thấy trên cây tổ chức.\nKiểm tra thêm các lớp đã kết thúc."));
    // A search that finds nothing leaves the current item where the last successful one put it.
    EXPECT_EQ(tree.currentKey(), QStringLiteral("lo1010124A11"));

    tree.TimLopTrenCay(QString());
    EXPECT_EQ(messages.lastText(), QStringLiteral("Phải chọn học sinh cần dò lớp"));

    tree.TimLopTrenCay(QStringLiteral("10101"));
    // A code of only five characters leads to the root, even though 10101 is the code of a major
    // in the tree.
    EXPECT_EQ(tree.currentKey(), QStringLiteral("ro1"));
    EXPECT_EQ(published.count(), 0);
}

TEST_P(OrgTreeTest, GetBoPhanChonTakesTheCodeOnlyForKindsThatFit)
{
    shell::OrgTree tree;
    ASSERT_TRUE(tree.LoadTree(db(), kOrg, QString()).ok());
    tree.SelectNodeBoPhan(QStringLiteral("lo1010124A11"));
    struct Case
    {
        int kind;
        const char *code;
    };
    // With a class selected, kinds 0 and 1 give an empty code and kinds 2 and 3 give the class
    // code; the name is filled in for all four.
    for (const Case &c : {Case {0, ""}, Case {1, ""}, Case {2, "1010124A11"}, Case {3, "1010124A11"}}) {
        SCOPED_TRACE(c.kind);
        // Starts with a value, so an empty result shows that the call cleared the code and did not
        // just leave it alone.
        QString code = QStringLiteral("old");
        QString name;
        tree.GetBoPhanChon(c.kind, code, name);
        EXPECT_EQ(code, QString::fromLatin1(c.code));
        EXPECT_EQ(name, QStringLiteral("CNTT K24A"));
    }
    tree.SelectNodeBoPhan(QStringLiteral("ko10101"));
    QString code;
    QString name;
    tree.GetBoPhanChon(0, code, name);
    EXPECT_EQ(code, QStringLiteral("10101"));
    tree.GetBoPhanChon(3, code, name);
    // The call before left "10101" in code, so this too shows that it is cleared for a kind that
    // does not fit.
    EXPECT_EQ(code, QString());
}

TEST_P(OrgTreeTest, ClickPublishesAndRightClickOpensTheMenuOfTheKind)
{
    shell::OrgTree tree;
    tree.resize(300, 400);
    ASSERT_TRUE(tree.LoadTree(db(), kOrg, QString()).ok());
    // Items under a collapsed parent have an empty rectangle, and the clicks below are aimed at
    // the centre of visualItemRect.
    tree.expandAll();
    tree.show();
    QSignalSpy studentTool(&tree, &shell::OrgTree::studentToolVisible);
    QSignalSpy popups(&tree, &shell::OrgTree::popupRequested);

    QTreeWidgetItem *major = tree.findNode(QStringLiteral("ko10101"));
    ASSERT_NE(major, nullptr);
    // Sent to the viewport because that is the widget inside the view that receives the mouse, and
    // visualItemRect uses its coordinates.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(major).center());
    EXPECT_EQ(tree.selection().code, QStringLiteral("10101"));
    ASSERT_GE(studentTool.count(), 1);
    EXPECT_TRUE(studentTool.last().at(0).toBool());

    // The right button keeps the selection and opens the pop-up of the selected node's kind.
    QTreeWidgetItem *staff = tree.findNode(QStringLiteral("gv201"));
    ASSERT_NE(staff, nullptr);
    // Aimed at the staff unit while the major is selected, so the menu that opens shows which of
    // the two decides.
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.visualItemRect(staff).center());
    EXPECT_EQ(tree.currentKey(), QStringLiteral("ko10101"));
    ASSERT_EQ(popups.count(), 1);
    EXPECT_EQ(popups.at(0).at(0).toString(), QStringLiteral("qkhung"));

    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(staff).center());
    EXPECT_EQ(tree.selection().kind, QStringLiteral("gv"));
    // The student tool follows the kind of node: shown for the major, hidden for the staff unit.
    EXPECT_FALSE(studentTool.last().at(0).toBool());
    // Unit codes of this school begin with "1" or "2": "201" does not begin with "1", so no menu.
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.visualItemRect(staff).center());
    // Still the one menu opened for the major.
    EXPECT_EQ(popups.count(), 1);
}

TEST_P(OrgTreeTest, UpdateTreeSelectsTheRememberedNodeAndFocusLossRemembersIt)
{
    QTemporaryDir dir;
    // Declared before the trees that hold a pointer to it, so it is destroyed after them.
    core::IniFile ini(dir.path() + QStringLiteral("/Tamivo.ini"));
    // Written under "option" here and read under "Option" below, so the test depends on section
    // names being matched without regard to case.
    ASSERT_TRUE(ini.save(QStringLiteral("option"), QStringLiteral("khoidongnodetree"), QStringLiteral("ko10201")).ok());
    shell::OrgTree tree;
    // Has to come before UpdateTree, which takes the remembered key from these settings.
    tree.setSettings(&ini);
    ASSERT_TRUE(tree.UpdateTree(db(), kOrg, QString()).ok());
    EXPECT_EQ(tree.selection().code, QStringLiteral("10201"));

    tree.SelectNodeBoPhan(QStringLiteral("lo1010124A11"));
    // The tree is not shown and so has no focus to lose; the event is sent to it directly.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(&tree, &out);
    EXPECT_EQ(ini.read(QStringLiteral("Option"), QStringLiteral("khoidongnodetree")), QStringLiteral("lo1010124A11"));

    // A remembered class that is gone leaves the root expanded and nothing published.
    ASSERT_TRUE(ini.save(QStringLiteral("Option"), QStringLiteral("khoidongnodetree"), QStringLiteral("lo9999999999")).ok());
    // A new tree is needed, since the first one still has its class selected and would hide the
    // result.
    shell::OrgTree fresh;
    fresh.setSettings(&ini);
    ASSERT_TRUE(fresh.UpdateTree(db(), kOrg, QString()).ok());
    // An empty code means that nothing was selected at all; a selected root would give "1".
    EXPECT_TRUE(fresh.selection().code.isEmpty());
    EXPECT_TRUE(fresh.rootNode()->isExpanded());
}

// Repeats each test for each engine. The engine's name becomes part of the test name, so it must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, OrgTreeTest, ::testing::ValuesIn(testEngines()),
                         [](const auto &info) { return engineName(info.param); });

} // namespace
