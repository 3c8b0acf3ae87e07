// What a newcomer sees first: the organisation tree at the first start, the receipt window's drop-down lists
// without a bare numbered heading and opening at their first item, and the windows of their own (the item
// catalogue, the notices) opening over the client area rather than at the screen's corner.

#include <cstdlib>
#include <functional>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include "fees/ui/HP_udeThuHocPhi.h"
#include "grid/ui/txcombo.h"
#include "records/ui/udeTieuThuc.h"
#include "shell/ui/frmthongbao.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The shown top-level window the test looks for, once it shows.
QWidget *shownWindow(const std::function<bool(QWidget *)> &is)
{
    QWidget *found = nullptr;
    waitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && is(w))
                found = w;
        return found != nullptr;
    });
    return found;
}

using FirstLook = JourneyTest;

// The program started for the first time on this workstation shows the tree that chooses the unit.
TEST_P(FirstLook, TheFirstStartShowsTheOrganisationTree)
{
    EXPECT_TRUE(mainWindow().leftPaneShown());
    EXPECT_TRUE(mainWindow().tree()->isVisible());
    EXPECT_GT(mainWindow().tree()->width(), 0);
    snap(QStringLiteral("firstlook_first_start"));
}

// The receipt window's lists open as a hand expects: no heading numbered "1" over their items, and the cashier
// list at its first item, "Tất cả".
TEST_P(FirstLook, TheReceiptWindowsListsShowNoBareHeadingAndOpenAtTheirFirstItem)
{
    clickNode(QStringLiteral("ro1"));
    clickRibbon(QStringLiteral("ql_hocphi"));
    ASSERT_TRUE(waited("the receipt window", [this] { return activeFormAs<fees::HP_udeThuHocPhi>() != nullptr; }))
        << messageLog();
    auto *w = activeFormAs<fees::HP_udeThuHocPhi>();
    for (const char *name : {"CboMau", "cboNhanVien"}) {
        SCOPED_TRACE(name);
        auto *list = w->findChild<grid::TxCombo *>(QString::fromLatin1(name));
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->count(), 1);
        EXPECT_EQ(cutListTexts(list), "");
    }

    auto *cashiers = w->findChild<grid::TxCombo *>(QStringLiteral("cboNhanVien"));
    ASSERT_EQ(cashiers->itemText(0), u("Tất cả"));
    ASSERT_EQ(cashiers->currentIndex(), 0) << "the administrator starts on everyone's receipts";
    QTest::mouseClick(cashiers, Qt::LeftButton, Qt::NoModifier, QPoint(cashiers->width() - 6, cashiers->height() / 2));
    QAbstractItemView *view = cashiers->view();
    ASSERT_TRUE(waited("the cashier list open", [view] { return view->isVisible(); }));
    const QRect first = view->visualRect(view->model()->index(0, 0, cashiers->rootModelIndex()));
    EXPECT_TRUE(view->viewport()->rect().contains(first)) << "\"Tất cả\" at " << first.y() << " in a list "
                                                          << view->viewport()->height() << " pixels high";
    snap(QStringLiteral("firstlook_cashier_list"), view->window());
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(waited("the cashier list closed", [view] { return !view->isVisible(); }));
}

// Windows of their own stand centred over the client area when they open.
TEST_P(FirstLook, TheCatalogueAndTheNoticesOpenOverTheClientArea)
{
    struct Case
    {
        const char *key;
        std::function<bool(QWidget *)> is;
    };
    const Case cases[] = {
        {"dp_ma", [](QWidget *w) { return qobject_cast<records::udeTieuThuc *>(w) != nullptr; }},
        {"thongbao", [](QWidget *w) { return qobject_cast<shell::frmthongbao *>(w) != nullptr; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        clickRibbon(QString::fromLatin1(c.key));
        QWidget *window = shownWindow(c.is);
        ASSERT_NE(window, nullptr) << messageLog();
        settle();
        EXPECT_EQ(centredOver(window, mainWindow().mdiArea()), "");
        snap(QStringLiteral("firstlook_") + QString::fromLatin1(c.key), window);
        closeByTitleBar(window);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, FirstLook, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
