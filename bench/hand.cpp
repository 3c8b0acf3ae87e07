/*
 * Works the program's widgets with QTest's mouse and key events: ribbon, tree, tool bars, check
 * boxes, combo boxes, grid headers, menus and the save dialog. An action finds its target, brings
 * it into reach where needed, sends the events and then lets the event loop run through settle()
 * or waitUntil(); the bool ones return false when the target can't be reached. A menu or dialog
 * may run an event loop of its own and hold up the call that opened it, so clickRibbon and
 * whenSaveDialog set a timer beforehand that acts from inside that loop. Since waiting runs
 * events, a widget may be deleted meanwhile, hence the QPointers.
 */
#include "bench/hand.h"

#include <memory>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>

#include "bench/programwindow.h"
#include "grid/ui/sheet.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/simpleribbon.h"
#include "shell/ui/udeMain.h"

namespace benchbase::hand {

namespace {

// The text of a menu item or tool without its access-key mark.
QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// The keyboard goes to the active window; the offscreen platform activates nothing by itself.
bool activate(QWidget *window)
{
    if (QApplication::activeWindow() == window)
        return true;
    window->activateWindow();
    // Activation arrives as an event, so it shows only after the loop has run.
    return waitUntil([window] { return QApplication::activeWindow() == window; }, 5000);
}

} // namespace

// Tests done before the deadline, so a condition already met succeeds even with no patience left.
// done may be called twice a round and has to bear repeating.
bool waitUntil(const std::function<bool()> &done, int patienceMs)
{
    const QDeadlineTimer deadline(patienceMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // processEvents alone, called in a loop like this one, does not carry out deleteLater(); a
        // wait for a widget to vanish would run out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!done())
            QThread::msleep(2);
    }
    return true;
}

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    settle();
}

bool clickRibbon(shell::udeMain &main, const QString &key)
{
    shell::SimpleRibbon *ribbon = main.ribbon();
    QToolButton *button = ribbon ? ribbon->item(key) : nullptr;
    if (!button)
        return false;
    // A button on a page behind another can't be clicked, so its tab is clicked first; tab and
    // page share their index.
    for (int tab = 0; tab < ribbon->count(); ++tab) {
        if (ribbon->widget(tab)->isAncestorOf(button) && ribbon->currentIndex() != tab) {
            QTabBar *bar = ribbon->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
            settle();
        }
    }
    if (!button->isEnabled())
        return false;
    if (button->isVisible()) {
        click(button);
        return true;
    }
    // Left off the page for want of room: picked from the menu of "»" beside the tabs.
    auto *more = ribbon->findChild<QToolButton *>(QStringLiteral("ribbonMore"));
    if (!more || !more->isVisible())
        return false;
    // A caption broken over two lines on the button, "Open\nfile", is sought in the menu as "Open
    // file".
    const QString caption = button->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
    auto picked = std::make_shared<bool>(false);
    auto *timer = new QTimer;
    timer->setInterval(10);
    // Started before the click, because the click may not return until the menu has closed. The
    // timer is given up at the first menu it sees, whether or not the caption is in it.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, caption, picked] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            timer->deleteLater();
            *picked = clickMenuItem(menu, caption);
        }
    });
    timer->start();
    const QPointer<QTimer> watching(timer);
    QTest::mouseClick(more, Qt::LeftButton, Qt::NoModifier, more->rect().center());
    (void)waitUntil([picked] { return *picked; }, 5000);
    // Still set when no menu came up; otherwise the timer may already have deleted itself.
    if (watching)
        watching->deleteLater();
    settle();
    return *picked;
}

bool clickNode(shell::udeMain &main, const QString &nodeKey)
{
    shell::OrgTree *tree = main.tree();
    QTreeWidgetItem *node = tree ? tree->findNode(nodeKey) : nullptr;
    if (!node)
        return false;
    const auto clickItem = [tree](QTreeWidgetItem *item) {
        // Scrolled first, because the item's rectangle is relative to the viewport and may lie
        // outside it.
        tree->scrollToItem(item);
        const QRect rect = tree->visualItemRect(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        settle();
    };
    QList<QTreeWidgetItem *> parents;
    for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        parents.prepend(p);
    // From the root down: a node under a closed parent has no place on screen to click.
    for (QTreeWidgetItem *p : parents) {
        if (p->isExpanded())
            continue;
        clickItem(p);
        QTest::keyClick(tree->viewport(), Qt::Key_Right);   // the arrow key opens a node
        settle();
        // A parent that stays closed, for instance one that refuses to expand, ends the walk here.
        if (!p->isExpanded())
            return false;
    }
    clickItem(node);
    return tree->currentItem() == node;
}

bool clickToolBar(QToolBar *bar, const QString &nameOrText)
{
    if (!bar)
        return false;
    for (QAction *action : bar->actions()) {
        if (action->objectName() != nameOrText && plain(action->text()) != nameOrText)
            continue;
        QWidget *button = bar->widgetForAction(action);
        // The first action that matches decides: when it is hidden or disabled, later ones are not
        // tried.
        if (!button || !button->isVisible() || !action->isEnabled())
            return false;
        click(button);
        return true;
    }
    return false;
}

void setChecked(QCheckBox *box, bool checked)
{
    if (box->isChecked() != checked) {
        // Aimed at the mark near the left edge, since the middle of a wide box may lie beyond its
        // label, where a click does nothing.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
        settle();
    }
}

bool pickComboRow(QComboBox *combo, int row)
{
    if (!combo || row < 0 || row >= combo->count())
        return false;
    // Nothing is clicked when the row is already chosen, so no change signal follows either.
    if (combo->currentIndex() == row)
        return true;
    // The arrow opens the pop-up, for an editable combo as for a plain one.
    QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, QPoint(combo->width() - 6, combo->height() / 2));
    QAbstractItemView *view = combo->view();
    if (!waitUntil([view] { return view && view->isVisible(); }, 5000))
        return false;
    const QModelIndex index = view->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
    // Must precede visualRect(), which gives the row's place after scrolling; a row out of view
    // could not be hit.
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    // The hand moves over the row before it lets go there.
    QTest::mouseMove(view->viewport(), QPoint(rect.left() + 2, rect.center().y()));
    QTest::mouseMove(view->viewport(), rect.center());
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    settle();
    // Both are needed: the list may close with another row chosen.
    return waitUntil([view] { return !view->isVisible(); }, 5000) && combo->currentIndex() == row;
}

bool pickComboText(QComboBox *combo, const QString &text)
{
    if (!combo)
        return false;
    const QAbstractItemModel *model = combo->model();
    for (int r = 0; r < model->rowCount(combo->rootModelIndex()); ++r) {
        // All columns are searched, not just the one the combo shows; the first row with an exact
        // match is picked.
        for (int c = 0; c < model->columnCount(combo->rootModelIndex()); ++c) {
            if (model->index(r, c, combo->rootModelIndex()).data().toString() == text)
                return pickComboRow(combo, r);
        }
    }
    return false;
}

QMenu *clickHeader(grid::Sheet &sheet, int col)
{
    QHeaderView *header = sheet.view()->horizontalHeader();
    // col counts from 1, the header's sections from 0. For column 3, section 2, starting at 200
    // and 80 wide, the click lands at 240.
    const int logical = col - 1;
    const QPoint at(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QMenu *menu = nullptr;
    (void)waitUntil([&menu] {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return menu != nullptr;
    }, 5000);
    // The menu is handed over still open, for clickMenuItem to pick from or close; null when none
    // appeared in 5 seconds.
    return menu;
}

bool clickMenuItem(QMenu *menu, const QString &text)
{
    if (!menu)
        return false;
    for (QAction *action : menu->actions()) {
        // A hidden or disabled entry is passed over, so a later one with the same text can still
        // be picked.
        if (plain(action->text()) != text || !action->isVisible() || !action->isEnabled())
            continue;
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        settle();
        return true;
    }
    // A menu left open would keep taking the mouse and keyboard from the next action.
    menu->close();
    return false;
}

bool closeActiveWindow(shell::udeMain &main)
{
    // Closing may delete the sub-window or merely hide it; the wait below accepts both.
    QPointer<QMdiSubWindow> sub = main.mdiArea()->activeSubWindow();
    if (!sub)
        return false;
    if (activate(&main)) {
        QWidget *target = QApplication::focusWidget();
        // The key goes to the widget with the focus, or to the sub-window itself when none has it.
        QTest::keyClick(target ? target : sub.data(), Qt::Key_F4, Qt::ControlModifier);
        settle();
    }
    return waitUntil([sub] { return !sub || !sub->isVisible(); }, 10000);
}

QPointer<QTimer> whenSaveDialog(const QString &path, const std::function<void()> &shown, const std::function<void()> &accepting,
                    int patienceMs)
{
    // Returns at once, so it is to be called before the dialog is opened. The returned pointer
    // turns null once the timer is gone, which is after the dialog was answered or patience ran
    // out.
    auto *timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QPointer<QFileDialog> files;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<QFileDialog *>(w); found && found->isVisible())
                files = found;
        }
        if (!files) {
            // Patience counts from the call, not from the opening of the dialog.
            if (clock->elapsed() > patienceMs)
                timer->deleteLater();
            return;
        }
        // Stopped before anything else, because the calls below run events and a further timeout
        // would handle the same dialog again.
        timer->stop();
        if (shown)
            shown();
        // The hand types once the dialog is on top with the caret in its name box.
        auto *box = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!box || !activate(files)) {
            // Escape dismisses the dialog, so that whoever is waiting on it gets control back.
            QTest::keyClick(files, Qt::Key_Escape);
            timer->deleteLater();
            return;
        }
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
        // Clears a suggested file name, which the typed path would otherwise be mixed with.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, path);
        settle();
        // Called with the path already typed and Return not yet sent.
        if (accepting)
            accepting();
        // Return goes where the keyboard goes: the completion's list when it shows, else the box.
        QWidget *popup = QApplication::activePopupWidget();
        QTest::keyClick(popup ? popup : static_cast<QWidget *>(box), Qt::Key_Return);
        timer->deleteLater();
    });
    timer->start();
    return timer;
}

} // namespace benchbase::hand
