// The cashier types the start of a name into the student box, the box completes it, and the list opened with
// the arrow shows that student's row, current and in view, instead of the top of the school.

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "fees/ui/HP_udeThuHocPhi.h"
#include "shell/ui/udeMain.h"
#include "grid/ui/txcombo.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

class StudentList : public JourneyTest
{
};

TEST_P(StudentList, OpensAtTheNameTheTypingCompleted)
{
    clickNode(QStringLiteral("ro1"));
    clickRibbon(QStringLiteral("ql_hocphi"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<fees::HP_udeThuHocPhi>() != nullptr; })) << messageLog();
    auto *w = activeFormAs<fees::HP_udeThuHocPhi>();
    clickFormTool(QStringLiteral("loc"));
    grid::TxCombo &students = w->studentBox();
    ASSERT_GT(students.ListCount(), 40) << "too few students for a list that scrolls";

    // A student far down the list whose name's start is his alone; the typing leaves off his last letters.
    int wanted = -1;
    QString start;
    for (int i = students.ListCount() - 3; i > students.ListCount() / 2 && wanted < 0; --i) {
        const QString name = students.ItemColumnText(i, 0);
        const QString prefix = name.left(name.size() - 2);
        int first = -1;
        for (int j = 0; j < students.ListCount() && first < 0; ++j)
            if (students.ItemColumnText(j, 0).startsWith(prefix, Qt::CaseInsensitive))
                first = j;
        if (first == i) {
            wanted = i;
            start = prefix;
        }
    }
    ASSERT_GE(wanted, 0) << "no student whose name's start is his alone";
    QLineEdit *typed = students.lineEdit();
    retype(typed, QString());
    type(typed, start);
    ASSERT_EQ(typed->text(), students.ItemColumnText(wanted, 0)) << "the box did not complete the name";

    // The arrow, as a hand clicks it.
    QTest::mouseClick(&students, Qt::LeftButton, Qt::NoModifier, QPoint(students.width() - 6, students.height() / 2));
    QAbstractItemView *list = students.view();
    ASSERT_TRUE(waited("the student list to open", [list] { return list->isVisible(); }));
    settle();
    snap(QStringLiteral("student_list_at_name"), list->window());
    EXPECT_EQ(list->currentIndex().row(), wanted) << "current: "
                                                  << list->currentIndex().data().toString().toStdString();
    const QRect row = list->visualRect(list->model()->index(wanted, students.modelColumn()));
    EXPECT_TRUE(list->viewport()->rect().contains(row.center())) << "the name's row is out of view";

    // Return in the list takes that student.
    QTest::keyClick(keyTarget(), Qt::Key_Return);
    settle();
    ASSERT_TRUE(waited("the list to close", [list] { return !list->isVisible(); }));
    EXPECT_EQ(students.ListIndex(), wanted);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
}

INSTANTIATE_TEST_SUITE_P(Engines, StudentList, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
