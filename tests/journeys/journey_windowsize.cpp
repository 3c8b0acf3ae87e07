// The main window at the sizes users give it: at 800 × 520 (the window springs back to its least height, a few
// pixels more) every ribbon item can still be reached, on its page or through "»" beside the tabs, and a wide
// window shows the letterhead's address whole.

#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "records/ui/udeTieuThuc.h"
#include "shell/ui/simpleribbon.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class WindowSize : public JourneyTest
{
protected:
    // The window restored from maximised and dragged to the size (no smaller than it lets itself be), as a
    // hand does at its corner.
    void sizeTo(int width, int height)
    {
        height = std::max(height, mainWindow().minimumHeight());
        mainWindow().showNormal();
        settle();
        // Restoring from maximised ends after the first size is given: the size is given until it holds.
        const QSize wanted(width, height);
        ASSERT_TRUE(waited("the window's size", [&] {
            if (mainWindow().size() != wanted)
                mainWindow().resize(wanted);
            return mainWindow().size() == wanted;
        })) << mainWindow().width() << "x" << mainWindow().height() << ", at least " << mainWindow().minimumSize().width()
            << "x" << mainWindow().minimumSize().height();
        settle();
    }

    shell::SimpleRibbon &ribbon() { return *mainWindow().ribbon(); }
    QToolButton *more() { return ribbon().findChild<QToolButton *>(QStringLiteral("ribbonMore")); }

    void clickTab(int tab)
    {
        QTabBar *bar = ribbon().tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
        settle();
        ASSERT_EQ(ribbon().currentIndex(), tab);
    }

    int tabOf(const QString &key)
    {
        for (int tab = 0; tab < ribbon().count(); ++tab)
            if (ribbon().widget(tab)->isAncestorOf(ribbon().item(key)))
                return tab;
        return -1;
    }

    // Whether the item's button shows whole on its page.
    bool inSight(const QString &key)
    {
        QToolButton *button = ribbon().item(key);
        auto *scroll = qobject_cast<QScrollArea *>(ribbon().currentWidget());
        if (!button || !scroll || !scroll->isAncestorOf(button) || !button->isVisible())
            return false;
        const QRect place(button->mapTo(scroll->viewport(), QPoint(0, 0)), button->size());
        return scroll->viewport()->rect().contains(place);
    }

    // The entries of "»" on the current page, as "key" or "key (tắt)" for a disabled one; the menu closed again.
    QStringList moreEntries()
    {
        QStringList entries;
        QToolButton *button = more();
        if (!button || !button->isVisible())
            return entries;
        auto seen = whenModal([&entries](QWidget *popup) {
            auto *menu = qobject_cast<QMenu *>(popup);
            ASSERT_NE(menu, nullptr);
            for (QAction *action : menu->actions())
                if (!action->isSeparator())
                    entries << action->objectName() + (action->isEnabled() ? QString() : QStringLiteral(" (tắt)"));
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        click(button);
        EXPECT_TRUE(waited("the menu of \"»\"", [seen] { return *seen; }));
        return entries;
    }

    void pickFromMore(const QString &caption)
    {
        QToolButton *button = more();
        ASSERT_TRUE(button && button->isVisible()) << "no \"»\" beside the tabs";
        auto picked = whenModal([caption](QWidget *popup) { clickMenuItem(qobject_cast<QMenu *>(popup), caption); });
        click(button);
        ASSERT_TRUE(waited("the pick in the menu of \"»\"", [picked] { return *picked; }));
        settle();
    }
};

TEST_P(WindowSize, At800By520EveryRibbonItemCanBeReached)
{
    sizeTo(800, 520);
    snap(QStringLiteral("window_800x520"));
    const QStringList keys = ribbon().itemKeys();
    int outOfSight = 0;
    for (int tab = 0; tab < ribbon().count(); ++tab) {
        clickTab(tab);
        const QStringList listed = moreEntries();
        for (const QString &key : keys) {
            if (tabOf(key) != tab)
                continue;
            SCOPED_TRACE(key.toStdString() + " on " + ribbon().tabText(tab).toStdString());
            if (inSight(key)) {
                EXPECT_FALSE(listed.contains(key)) << "listed though in sight";
                continue;
            }
            ++outOfSight;
            EXPECT_TRUE(listed.contains(key + (ribbon().item(key)->isEnabled() ? QString() : QStringLiteral(" (tắt)"))))
                << "out of sight and not listed; listed: " << listed.join(QStringLiteral(", ")).toStdString();
        }
    }
    EXPECT_GT(outOfSight, 0) << "the window is wide enough for every page";

    // The catalogue of cash items, from the page of stock and cash, and the exit, from the system page, reached
    // through "»".
    const auto caption = [this](const QString &key) { return ribbon().item(key)->text().replace(QLatin1Char('\n'), QLatin1Char(' ')); };
    clickTab(tabOf(QStringLiteral("nb_dm")));
    ASSERT_FALSE(inSight(QStringLiteral("nb_dm")));
    pickFromMore(caption(QStringLiteral("nb_dm")));
    ASSERT_TRUE(waited("the catalogue", [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<records::udeTieuThuc *>(w) && w->isVisible())
                return true;
        return false;
    })) << messageLog();
    snap(QStringLiteral("window_800x520_catalogue"));
    clickTab(tabOf(QStringLiteral("sys_exit")));
    ASSERT_FALSE(inSight(QStringLiteral("sys_exit")));
    pickFromMore(caption(QStringLiteral("sys_exit")));
    ASSERT_TRUE(waited("the program to end", [this] { return !mainWindow().isVisible(); })) << messageLog();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat WHERE NoiDung = :t"),
                    {{QStringLiteral(":t"), u("Kết thúc chương trình")}}),
              1);
}

TEST_P(WindowSize, AWideWindowShowsTheLetterheadsAddressWholeAndANarrowOneGivesItsRoomToTheRibbon)
{
    const QString address = scalar(QStringLiteral("SELECT VarValue FROM udeConfig WHERE VarName = 'DiaChiDonVi'")).toString();
    ASSERT_FALSE(address.isEmpty());
    sizeTo(1280, 760);
    auto *label = mainWindow().findChild<QLabel *>(QStringLiteral("lblDC"));
    ASSERT_NE(label, nullptr) << "no address label";
    ASSERT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), address);
    // Longer than one line of the band: it wraps, and the lines it needs fit.
    EXPECT_GT(label->fontMetrics().horizontalAdvance(address), label->contentsRect().width());
    EXPECT_LE(label->heightForWidth(label->contentsRect().width()), label->contentsRect().height());
    snap(QStringLiteral("window_letterhead"));

    // Too narrow for the texts: the band keeps the logo's room only.
    sizeTo(800, 520);
    EXPECT_FALSE(label->isVisible());
    EXPECT_LE(mainWindow().findChild<QWidget *>(QStringLiteral("Picture1"))->width(), 100);
}

INSTANTIATE_TEST_SUITE_P(Engines, WindowSize, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
