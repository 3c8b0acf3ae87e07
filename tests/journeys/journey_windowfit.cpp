// The windows of a cashier's, an accountant's and an administrator's day at the sizes of a small and of a large
// screen: the main window at 1024 × 768 and at 1600 × 1000, each window opened from its ribbon item over a class
// of the tree. A child window, and a window of its own that stands over the client area, lie inside the client
// area; any other window of its own, a dialog included, inside the screen and the main window. No widget lies over
// a label beside it; labels, buttons, tick boxes and the ribbon's items and captions show their texts whole, an
// item that has no room whole on its page being left to "»"; opening a window leaves the tree at its width. The
// stock balance's grid wraps no caption it has the room to show on one line. Each is pictured at both sizes
// (journey_fit_<size>_<item>.png).

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "grid/ui/sheet.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/simpleribbon.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

QString plain(QString text)
{
    text.remove(QLatin1Char('&'));
    return text;
}

// Whether the widget is part of what scrolls in a view (cells, editors, a scrolled page): those scroll, not fit.
bool scrolled(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget()); area && area->viewport() == p)
            return true;
    }
    return false;
}

// The widest line of a text in the widget's font.
int textWidth(const QWidget *w, const QString &text)
{
    int widest = 0;
    for (const QString &line : plain(text).split(QLatin1Char('\n')))
        widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
    return widest;
}

// What a hand sees wrong with the window inside area (global coordinates): its place, a widget over a label
// beside it, and texts cut; "" when nothing.
std::string misfits(QWidget *window, const QRect &area)
{
    QStringList found;
    const QRect place(window->mapToGlobal(QPoint(0, 0)), window->size());
    if (!area.contains(place))
        found << QStringLiteral("lies at %1,%2 %3x%4 outside %5,%6 %7x%8")
                     .arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height())
                     .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
    const auto name = [](const QWidget *w) {
        return QStringLiteral("%1 '%2'").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != window->window() || scrolled(w, window))
            continue;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (!label->text().isEmpty() && !label->wordWrap() && label->pixmap().isNull()
                && label->textFormat() != Qt::RichText && label->width() < label->minimumSizeHint().width())
                found << QStringLiteral("label cut: \"%1\" (%2 of %3 px)")
                             .arg(label->text()).arg(label->width()).arg(label->minimumSizeHint().width());
            if (QWidget *parent = label->parentWidget(); parent && !label->text().isEmpty()) {
                for (QObject *o : parent->children()) {
                    auto *sibling = qobject_cast<QWidget *>(o);
                    if (!sibling || sibling == label || !sibling->isVisible() || sibling->isWindow())
                        continue;
                    if (sibling->geometry().intersects(label->geometry()))
                        found << QStringLiteral("%1 over the label \"%2\"").arg(name(sibling), label->text());
                }
            }
        } else if (auto *box = qobject_cast<QCheckBox *>(w); box && !box->text().isEmpty()) {
            if (box->width() < box->sizeHint().width())
                found << QStringLiteral("tick box cut: \"%1\"").arg(box->text());
        } else if (auto *radio = qobject_cast<QRadioButton *>(w); radio && !radio->text().isEmpty()) {
            if (radio->width() < radio->sizeHint().width())
                found << QStringLiteral("option cut: \"%1\"").arg(radio->text());
        } else if (auto *button = qobject_cast<QPushButton *>(w); button && !button->text().isEmpty()) {
            const int room = button->width() - (button->icon().isNull() ? 0 : button->iconSize().width() + 4) - 4;
            if (room < textWidth(button, button->text()))
                found << QStringLiteral("button cut: \"%1\"").arg(plain(button->text()));
        } else if (auto *tool = qobject_cast<QToolButton *>(w); tool && !tool->text().isEmpty()
                   && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) {
            if (tool->width() - 4 < textWidth(tool, tool->text()))
                found << QStringLiteral("tool cut: \"%1\"").arg(plain(tool->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        }
    }
    found.removeDuplicates();
    return found.join(QStringLiteral("; ")).toStdString();
}

// The ribbon's page as a hand sees it: each item shown lies whole inside the page's view (none cut at its edge),
// with its caption whole, as the groups' captions are; "" when nothing.
std::string ribbonPageMisfits(shell::SimpleRibbon &ribbon)
{
    QStringList found;
    auto *view = qobject_cast<QAbstractScrollArea *>(ribbon.currentWidget());
    if (!view)
        return "the page has no view";
    const QRect seen = view->viewport()->rect();
    for (const QString &key : ribbon.itemKeys()) {
        QToolButton *button = ribbon.item(key);
        if (!button || !button->isVisible() || !view->isAncestorOf(button))
            continue;
        const QString caption = plain(button->text()).replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (!seen.contains(QRect(button->mapTo(view->viewport(), QPoint(0, 0)), button->size())))
            found << QStringLiteral("item cut at the page's edge: \"%1\"").arg(caption);
        if (button->width() - 4 < textWidth(button, button->text()))
            found << QStringLiteral("item's caption cut: \"%1\"").arg(caption);
    }
    for (QLabel *label : view->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        if (label->width() < label->minimumSizeHint().width()
            || !seen.contains(QRect(label->mapTo(view->viewport(), QPoint(0, 0)), label->size())))
            found << QStringLiteral("group caption cut: \"%1\"").arg(label->text());
    }
    return found.join(QStringLiteral("; ")).toStdString();
}

// The captions of the window's one-row grid headings that wrap though the grid has room beside its columns to show
// them on one line: a caption needs its text's width and 4 pixels each side, as the heading draws it.
std::string wrappedWithRoom(QWidget *window)
{
    QStringList found;
    for (grid::Sheet *sheet : window->findChildren<grid::Sheet *>()) {
        if (!sheet->isVisible() || sheet->HeaderRows() != 1)
            continue;
        int spare = sheet->view()->viewport()->width();
        for (int col = 1; col <= sheet->Columns(); ++col)
            spare -= sheet->ColumnVisible(col) ? sheet->ColumnWidth(col) : 0;
        const QFontMetrics metrics(sheet->Font());
        for (int col = 1; col <= sheet->Columns(); ++col) {
            if (!sheet->ColumnVisible(col))
                continue;
            const QString caption = sheet->HeaderText(1, col);
            const int more = metrics.horizontalAdvance(caption) + 8 - sheet->ColumnWidth(col);
            if (more > 0 && more <= spare)
                found << QStringLiteral("\"%1\" wraps with %2 px to spare").arg(caption).arg(spare);
        }
    }
    return found.join(QStringLiteral("; ")).toStdString();
}

enum class Opens
{
    Child,       // a child window of the client area
    OverClient,  // a window of its own that stands over the client area, beside the tree
    Window,      // a window of its own beside the main window
    Dialog,      // a modal dialog: the ribbon's click returns when it closes
};

enum Check
{
    Closes = 0,         // Escape closes a window of its own
    StaysOnEscape = 1,  // a window of its own closed by its title bar
};

struct Item
{
    const char *key;
    Opens opens;
    int checks = Closes;
    const char *box = nullptr;  // the message the window opens with over the tree's class
};

class WindowFit : public JourneyTest
{
protected:
    void SetUp() override
    {
        if (GetParam() != core::Engine::Sqlite)
            GTEST_SKIP() << "where a window lies and what it shows do not depend on the engine";
        JourneyTest::SetUp();
    }

    // The main window as a screen of that size shows it, at the screen's corner.
    void sizeTo(const QSize &size)
    {
        mainWindow().showNormal();
        settle();
        ASSERT_TRUE(waited("the window's size", [&] {
            if (mainWindow().size() != size)
                mainWindow().resize(size);
            if (mainWindow().pos() != QPoint(0, 0))
                mainWindow().move(0, 0);
            return mainWindow().size() == size && mainWindow().pos() == QPoint(0, 0);
        })) << mainWindow().width() << "x" << mainWindow().height();
        settle();
    }
    // What a window of its own must lie inside: the screen's free area, and the main window that fills the
    // screen of that size.
    QRect screenArea()
    {
        QRect area = mainWindow().frameGeometry();
        if (const QScreen *screen = mainWindow().screen())
            area &= screen->availableGeometry();
        return area;
    }

    // The tree shown by its shortcut, as a hand does, when it is hidden.
    void showTree()
    {
        auto *pane = mainWindow().findChild<QWidget *>(QStringLiteral("pLeft"));
        ASSERT_NE(pane, nullptr);
        if (!pane->isVisible())
            key(&mainWindow(), Qt::Key_T, Qt::ControlModifier);
        ASSERT_TRUE(waited("the tree", [pane] { return pane->isVisible(); }));
    }

    // A picture of the screen: the main window and the windows over it, where they lie.
    void snapScreen(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
        if (folder.isEmpty())
            return;
        QImage screen(mainWindow().size(), QImage::Format_RGB32);
        screen.fill(Qt::black);
        QPainter painter(&screen);
        painter.drawPixmap(0, 0, mainWindow().grab());
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w == &mainWindow() || !w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup)
                continue;
            painter.drawPixmap(w->mapToGlobal(QPoint(0, 0)) - mainWindow().mapToGlobal(QPoint(0, 0)), w->grab());
        }
        painter.end();
        EXPECT_TRUE(screen.save(folder + QStringLiteral("/journey_fit_") + name + QStringLiteral(".png")));
    }

    // The main window's own parts: each of the ribbon's pages, chosen by its tab, with its items and captions
    // whole; the tree at a width its nodes read.
    void checkMainWindow(const QString &size)
    {
        SCOPED_TRACE("main window");
        shell::SimpleRibbon &ribbon = *mainWindow().ribbon();
        EXPECT_EQ(misfits(&ribbon, QRect(mainWindow().mapToGlobal(QPoint(0, 0)), mainWindow().size())), "");
        const int was = ribbon.currentIndex();
        for (int tab = 0; tab < ribbon.count(); ++tab) {
            SCOPED_TRACE(ribbon.tabText(tab).toStdString());
            QTest::mouseClick(ribbon.tabBar(), Qt::LeftButton, Qt::NoModifier, ribbon.tabBar()->tabRect(tab).center());
            settle();
            EXPECT_EQ(ribbonPageMisfits(ribbon), "");
            if (ribbon.tabText(tab) == QStringLiteral("Học phí"))
                snapScreen(size + QStringLiteral("_ribbon_hocphi"));
        }
        QTest::mouseClick(ribbon.tabBar(), Qt::LeftButton, Qt::NoModifier, ribbon.tabBar()->tabRect(was).center());
        settle();
        EXPECT_GE(treePane()->width(), 200) << "the tree is too narrow to read its nodes";
        snapScreen(size + QStringLiteral("_main"));
    }

    // What a window over the client area must lie inside: the client area, where the screen shows it whole; on a
    // screen smaller than the main window (a test screen), the screen's part of the main window.
    QRect overClientArea()
    {
        const QRect client = clientArea();
        const QRect screen = screenArea();
        return screen.contains(client) ? client : screen;
    }

    QWidget *treePane() { return mainWindow().findChild<QWidget *>(QStringLiteral("pLeft")); }
    QRect clientArea()
    {
        QWidget *viewport = mainWindow().mdiArea()->viewport();
        return {viewport->mapToGlobal(QPoint(0, 0)), viewport->size()};
    }

    // Opens every item over the class, checks the window it opens and closes it again.
    void openEach(const QList<Item> &items)
    {
        const QString cls = scalar(QStringLiteral("SELECT MIN(malop) FROM udeLop")).toString();
        for (const QSize size : {QSize(1024, 768), QSize(1600, 1000)}) {
            const QString sizeName = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            SCOPED_TRACE(sizeName.toStdString());
            sizeTo(size);
            if (HasFatalFailure())
                return;
            showTree();
            clickNode(QStringLiteral("lo") + cls);
            checkMainWindow(sizeName);
            for (const Item &item : items) {
                SCOPED_TRACE(item.key);
                open(item, sizeName);
                if (HasFatalFailure())
                    return;
            }
        }
    }

    void open(const Item &item, const QString &sizeName)
    {
        const QString key = QString::fromLatin1(item.key);
        const QString name = sizeName + QLatin1Char('_') + key;
        QList<QWidget *> before;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before << w;
        const int treeWidth = treePane()->width();
        if (item.opens == Opens::Dialog) {
            openDialog(key, name, before);
            return;
        }
        QMdiSubWindow *was = activeSubWindow();
        const auto box = item.box ? answerBox(QString::fromUtf8(item.box), QStringLiteral("Đồng ý")) : nullptr;
        clickRibbon(key);
        if (box)
            EXPECT_TRUE(boxAnswered(box));
        if (item.opens == Opens::Child) {
            ASSERT_TRUE(waited("the child window", [this, was] { return activeSubWindow() && activeSubWindow() != was; }))
                << messageLog();
            settle();
            QMdiSubWindow *sub = activeSubWindow();
            EXPECT_EQ(misfits(sub, clientArea()), "") << messageLog();
            EXPECT_EQ(treePane()->width(), treeWidth) << "the tree was squeezed by the window";
            snapScreen(name);
            closeAllWindows();
            return;
        }
        QPointer<QWidget> window;
        ASSERT_TRUE(waited("the window", [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && !before.contains(w) && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup)
                    window = w;
            return !window.isNull();
        })) << messageLog();
        settle();
        EXPECT_EQ(misfits(window, item.opens == Opens::OverClient ? overClientArea() : screenArea()), "") << messageLog();
        snapScreen(name);
        if (item.checks & StaysOnEscape) {
            closeByTitleBar(window);
            EXPECT_TRUE(waited("the window to close", [window] { return !window || !window->isVisible(); }));
            return;
        }
        // Escape closes it, as it closes a dialog: the key goes where the window's focus is.
        window->activateWindow();
        ASSERT_TRUE(waited("the window to be active", [window] { return QApplication::activeWindow() == window; }));
        QTest::keyClick(keyTarget(), Qt::Key_Escape);
        settle();
        EXPECT_TRUE(waited("the window to close on Escape", [window] { return !window || !window->isVisible(); }));
        if (window && window->isVisible())
            closeByTitleBar(window);
    }

    // A modal dialog is checked and closed with Escape while the ribbon's click waits for it.
    void openDialog(const QString &key, const QString &name, const QList<QWidget *> &before)
    {
        auto checked = std::make_shared<bool>(false);
        auto *watch = new QTimer;
        watch->setInterval(20);
        QObject::connect(watch, &QTimer::timeout, watch, [this, watch, checked, name, before] {
            QPointer<QWidget> dialog = QApplication::activeModalWidget();
            if (!dialog || before.contains(dialog) || !dialog->isVisible())
                return;
            watch->stop();
            watch->deleteLater();
            settle();
            EXPECT_EQ(misfits(dialog, screenArea()), "") << messageLog();
            snapScreen(name);
            dialog->activateWindow();
            if (waited("the dialog to be active", [dialog] { return QApplication::activeWindow() == dialog; }))
                QTest::keyClick(keyTarget(), Qt::Key_Escape);
            settle();
            EXPECT_TRUE(waited("the dialog to close on Escape", [dialog] { return !dialog || !dialog->isVisible(); }));
            if (dialog && dialog->isVisible())
                closeByTitleBar(dialog);
            *checked = true;
        });
        const QPointer<QTimer> watching(watch);
        watch->start();
        clickRibbon(key);
        EXPECT_TRUE(waited("the dialog", [checked] { return *checked; })) << messageLog();
        if (watching)
            watching->deleteLater();
        settle();
    }
};

TEST_P(WindowFit, TheCashiersWindowsFitSmallAndLargeScreens)
{
    openEach({{"ql_hocphi", Opens::Child}, {"ql_phieu", Opens::Child}, {"ql_so", Opens::Child},
              {"ql_dmso", Opens::OverClient}, {"nb_thu", Opens::Child}, {"nb_chi", Opens::Child},
              {"nb_quy", Opens::Child}, {"thongbao", Opens::OverClient, StaysOnEscape},
              {"help_bk", Opens::Window},
              {"sys_pass", Opens::Dialog}});
}

TEST_P(WindowFit, TheAccountantsWindowsFitSmallAndLargeScreens)
{
    openEach({{"ql_thang", Opens::Child}, {"ql_thang_thang", Opens::Child}, {"ql_thang_nam", Opens::Child},
              {"rep_TKHP", Opens::Child}, {"sys_hocphi", Opens::Window},
              {"hp_kt", Opens::OverClient}, {"ql_xe", Opens::Child}, {"ql_an", Opens::Child},
              {"ql_dplop", Opens::Child}, {"dp_nhap", Opens::Child}, {"dp_xuat", Opens::Child},
              {"dp_nxt", Opens::Child}, {"dp_ke", Opens::Child},
              {"dp_ma", Opens::OverClient}, {"nb_dm", Opens::OverClient},
              {"luong_thang", Opens::Child}, {"luong_congthuc", Opens::Child}, {"luong_tk", Opens::Child},
              {"luong_email", Opens::Child}, {"luong_dn", Opens::OverClient}});
}

TEST_P(WindowFit, TheAdministratorsWindowsFitSmallAndLargeScreens)
{
    // The users of the unit chosen in the tree: over a class the list asks for a unit first.
    openEach({{"sys_user", Opens::Child, Closes, "Phải xác định bộ phận cụ thể để đọc danh sách"},
              {"sys_option", Opens::Dialog}, {"sys_gd", Opens::Dialog}, {"sys_format", Opens::Child},
              {"sys_tt", Opens::Window}, {"sys_data", Opens::OverClient}, {"sys_gs", Opens::Child},
              {"dbzip", Opens::Dialog}, {"ql_sv", Opens::Child}, {"ql_loplist", Opens::Child},
              {"ql_canbo", Opens::Child}, {"ql_doitac", Opens::Child}, {"ql_uutien", Opens::Child},
              {"help_about", Opens::Window}});
}

// The stock balance shows each caption its grid has room for on one line: read on a small screen, then with the
// window made large (the captions take the room the grid gains), and read again there.
TEST_P(WindowFit, TheStockBalancesCaptionsWrapOnlyWhereTheGridHasNoRoom)
{
    sizeTo(QSize(1024, 768));
    ASSERT_FALSE(HasFatalFailure());
    showTree();
    clickRibbon(QStringLiteral("dp_nxt"));
    ASSERT_TRUE(waited("the stock balance", [this] { return activeSubWindow() != nullptr; })) << messageLog();
    settle();
    QMdiSubWindow *sub = activeSubWindow();
    clickFormTool(QStringLiteral("view"));
    settle();
    EXPECT_EQ(wrappedWithRoom(sub), "");
    snapScreen(QStringLiteral("1024x768_dp_nxt_read"));
    sizeTo(QSize(1600, 1000));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(wrappedWithRoom(sub), "") << "after the window grew";
    clickFormTool(QStringLiteral("view"));
    settle();
    EXPECT_EQ(wrappedWithRoom(sub), "") << "read again";
    snapScreen(QStringLiteral("1600x1000_dp_nxt_read"));
}

// "Ẩn/Hiện" (Ctrl+T) hides and shows the tree: it comes back at the width it had, one at which its nodes read,
// and so it starts again after the program is ended and started anew.
TEST_P(WindowFit, TheTreeComesBackReadableAfterHidingAndAfterARestart)
{
    sizeTo(QSize(1024, 768));
    ASSERT_FALSE(HasFatalFailure());
    showTree();
    auto *pane = mainWindow().findChild<QWidget *>(QStringLiteral("pLeft"));
    const int width = pane->width();
    EXPECT_GE(width, 200);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        key(&mainWindow(), Qt::Key_T, Qt::ControlModifier);
        ASSERT_TRUE(waited("the tree hidden", [pane] { return !pane->isVisible(); }));
        key(&mainWindow(), Qt::Key_T, Qt::ControlModifier);
        ASSERT_TRUE(waited("the tree shown", [pane] { return pane->isVisible(); }));
        EXPECT_EQ(pane->width(), width);
    }
    snapScreen(QStringLiteral("1024x768_tree_again"));

    clickRibbon(QStringLiteral("sys_exit"));
    ASSERT_TRUE(waited("the program to end", [this] { return !mainWindow().isVisible(); })) << messageLog();
    useWorkstation(addWorkstation(QStringLiteral("ADMIN"), kAdminPassword));
    auto *again = mainWindow().findChild<QWidget *>(QStringLiteral("pLeft"));
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(waited("the tree after the restart", [again] { return again->isVisible(); }));
    EXPECT_GE(again->width(), 200);
}

INSTANTIATE_TEST_SUITE_P(Engines, WindowFit, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
