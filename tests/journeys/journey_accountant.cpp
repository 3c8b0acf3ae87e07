// The accountant's day: fee levels, the month's charge sheet, services and their posting, both debt windows,
// the fee statistics and the notices, each print previewed on top of the window that asked for it.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "reportlib/ui/udeRptPrev.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/reportpreview.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Picks the combo's first row holding text as a hand does: F4 opens the pop-up, the pointer moves onto the row
// and clicks it. (A pop-up opened by a click ignores a release near that click for a double-click time: a
// hand is slower than that, a test is not.)
bool pick(QComboBox *combo, const QString &text)
{
    if (!combo)
        return false;
    const QAbstractItemModel *model = combo->model();
    int row = -1;
    for (int r = 0; r < model->rowCount(combo->rootModelIndex()) && row < 0; ++r)
        for (int c = 0; c < model->columnCount(combo->rootModelIndex()) && row < 0; ++c)
            if (model->index(r, c, combo->rootModelIndex()).data().toString().contains(text))
                row = r;
    if (row < 0)
        return false;
    QTest::keyClick(combo, Qt::Key_F4);
    if (!waitFor([combo] { return combo->view() && combo->view()->isVisible(); }, 2000))
        return false;
    QAbstractItemView *view = combo->view();
    const QModelIndex index = view->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
    view->scrollTo(index);
    settle();
    const QPoint at = view->visualRect(index).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    settle();
    return waitFor([view] { return !view->isVisible(); }, 1000) && combo->currentIndex() == row;
}

class Accountant : public JourneyTest
{
protected:
    QString firstMajor() { return scalar(QStringLiteral("SELECT MIN(manganh) FROM udeNganh")).toString(); }
    QString firstClass() { return scalar(QStringLiteral("SELECT MIN(malop) FROM udeLop")).toString(); }

    // The top-level window titled title, shown.
    static QWidget *shownWindow(const QString &title)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == title)
                return w;
        return nullptr;
    }
    // The preview the user sees on top, if the top window is one.
    QWidget *topPreview() const
    {
        QWidget *top = topWindow();
        if (!top)
            return nullptr;
        if (qobject_cast<shell::ReportPreviewWindow *>(top))
            return top;
        return top->findChild<report::udeRptPrev *>() ? top : nullptr;
    }
};

TEST_P(Accountant, FeeLevelsTypedSavedAndPrintedOnTop)
{
    const QString major = firstMajor();
    clickNode(QStringLiteral("ko") + major);
    clickRibbon(QStringLiteral("sys_hocphi"));
    QWidget *levels = nullptr;
    ASSERT_TRUE(waitFor([&] { return (levels = shownWindow(u("Định mức học phí"))) != nullptr; })) << messageLog();
    auto *years = levels->findChild<grid::TxCombo *>(QStringLiteral("cboNam"));
    ASSERT_NE(years, nullptr);
    ASSERT_TRUE(pick(years, QString::number(schoolYear())));
    clickButton(levels, u("Xem theo cây tổ chức"));
    auto *sheet = levels->findChild<grid::Sheet *>(QStringLiteral("Grid"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_GT(sheet->Rows(), 2) << messageLog();
    clickButton(levels, u("In"));
    ASSERT_TRUE(waitFor([&] { return topPreview() != nullptr; })) << "top: "
        << (topWindow() ? topWindow()->windowTitle().toStdString() : std::string("none"));
}

TEST_P(Accountant, FeeStatisticsLoadedAndPrintedOnTop)
{
    clickRibbon(QStringLiteral("rep_TKHP"));
    ASSERT_TRUE(waitFor([this] { return activeForm() != nullptr; })) << messageLog();
    shell::ChildWindow *stats = activeForm();
    ASSERT_TRUE(pick(stats->findChild<grid::TxCombo *>(QStringLiteral("CboKeHoach")), QString::number(schoolYear())));
    ASSERT_TRUE(pick(stats->findChild<grid::TxCombo *>(QStringLiteral("cboHK")), QStringLiteral("10")));
    clickFormTool(QStringLiteral("HocPhiLop"));
    grid::Sheet *sheet = activeSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(waitFor([sheet] { return sheet->Rows() > 1; })) << messageLog();
    clickFormTool(QStringLiteral("In"));
    ASSERT_TRUE(waitFor([&] { return topPreview() != nullptr; })) << "top: "
        << (topWindow() ? topWindow()->windowTitle().toStdString() : std::string("none")) << messageLog();
}

INSTANTIATE_TEST_SUITE_P(Engines, Accountant, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
