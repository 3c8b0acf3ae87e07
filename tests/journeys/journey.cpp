/*
 * Drives the Qt program the way a person does, for end-to-end tests. Free functions turn a wish
 * such as a click on a cell or a pick from a list into mouse, key and wheel events, then run the
 * event loop until things are quiet. ScreenBoxes takes over the message sink, answers boxes by
 * clicking their buttons and fails the test on one nobody announced. JourneyTest builds a school
 * database, logs in through the start window, lets the tests act on m_main and closes the windows
 * before the database behind them. Whatever opens a nested event loop needs its answer armed
 * before the click that opens it.
 */
#include "tests/journeys/journey.h"

#include <algorithm>
#include <cstdlib>

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QWindow>

#include "app/wiring.h"
#include "core/activitylog.h"
#include "core/apppaths.h"
#include "core/clock.h"
#include "core/inifile.h"
#include "core/lookups.h"
#include "core/passwords.h"
#include "core/serversettings.h"
#include "core/startup.h"
#include "core/ui/dialogs.h"
#include "core/ui/messagebox.h"
#include "core/ui/udeStart.h"
#include "core/ui/vietnamese.h"
#include "core/utility.h"
#include "grid/ui/sheet.h"
#include "reportlib/clsReport.h"
#include "reportlib/loginhandover.h"
#include "shell/commandregistry.h"
#include "shell/commandrouter.h"
#include "shell/rights.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/simpleribbon.h"
#include "shell/ui/udeMain.h"
#include "tests/grid/xlsxreader.h"
#include "tests/journeys/program.h"
#include "tests/support/privatepostgres.h"
#include "tests/support/testdb.h"

namespace journey {

// SetUp stores it for the administrator's account before the program starts.
const QString kAdminPassword = QStringLiteral("Quan@Tri2026");

namespace {

// Brings captions to one comparable form: ampersands go, line breaks become spaces and runs of
// blanks shrink to one, so "&Save\n  as" becomes "Save as". Both sides of a comparison must pass
// through here.
QString plainText(QString text)
{
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.simplified();
}

// Counts up for the life of the process, so a test's check connection never shares its name with
// an earlier one's.
int nextConnection()
{
    static int n = 0;
    return ++n;
}

} // namespace

// The default limit of the waits. The environment is read once, at the first call; an unset,
// non-numeric, zero or negative value gives 30000 ms.
int patienceMs()
{
    static const int patience = [] {
        const int set = qEnvironmentVariableIntValue("TAMIVO_JOURNEY_PATIENCE_MS");
        return set > 0 ? set : 30000;
    }();
    return patience;
}

namespace {

// The top-level windows that were active, the latest last.
QList<QPointer<QWidget>> &activeHistory()
{
    // An entry turns null when its window is destroyed; giveBackActivation() drops those before it
    // walks the list.
    static QList<QPointer<QWidget>> windows;
    return windows;
}

void processOnce()
{
    // processEvents() holds back deletions that deleteLater() posted at the same loop level, so
    // they are delivered by name here; otherwise closed windows would linger during a wait.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Handles what is pending for about 20 ms at most, so a waiting caller soon gets back to its
    // condition and its clock.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

// Describes for a failure message which windows Qt holds active, as pop-up and as modal, and lists
// the visible top-level windows with their flags as a number.
std::string windowState()
{
    auto name = [](QWidget *w) -> std::string {
        if (!w)
            return "none";
        return std::string(w->metaObject()->className()) + " '" + w->objectName().toStdString() + "' \""
            + w->windowTitle().toStdString() + "\"";
    };
    std::string out = "active window: " + name(QApplication::activeWindow())
        + ", pop-up: " + name(QApplication::activePopupWidget()) + ", modal: " + name(QApplication::activeModalWidget())
        + ", shown:";
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            out += " [" + name(w) + " flags " + std::to_string(int(w->windowFlags())) + "]";
    return out;
}

namespace {

// A window a window system would give the activation back to: a visible window or dialog, not a tip, pop-up or
// splash that never takes the keyboard.
bool activatable(QWidget *w)
{
    if (!w || !w->isVisible() || w->testAttribute(Qt::WA_ShowWithoutActivating))
        return false;
    // windowType() masks off the hint bits, so a frameless or stay-on-top window still counts by
    // its type.
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Drawer;
}

} // namespace

// Does what a window manager does when a window closes: if no usable window is active, it
// activates one. The modal dialog comes first, then the most recently active window still showing,
// then the first activatable top-level window. If one is active already, only the history is
// brought up to date.
void giveBackActivation()
{
    auto &history = activeHistory();
    history.removeAll(nullptr);
    // A closed menu can stay the platform's active window: that counts as none.
    if (QWidget *active = QApplication::activeWindow(); activatable(active)) {
        // A window that is already last stays put; another one is taken out before it is appended,
        // so a window stands in the list once.
        if (history.isEmpty() || history.last() != active) {
            history.removeAll(active);
            history.append(active);
        }
        return;
    }
    // Activating a window underneath an open menu or list could close it.
    if (QApplication::activePopupWidget())
        return;
    // A modal dialog blocks input to the windows behind it, so it wins over the history; the loop
    // below does not run when there is one.
    QWidget *next = QApplication::activeModalWidget();
    for (qsizetype i = history.size() - 1; !next && i >= 0; --i) {
        if (activatable(history[i]))
            next = history[i];
    }
    // Nothing in the history fits, as before any window has been active.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!next && activatable(w))
            next = w;
    }
    if (next)
        next->activateWindow();
}

// Polls done between short turns of the event loop and returns whether it came true in time. A
// condition already met returns at once, without processing an event. A timeout of zero or less
// means patienceMs(). Handlers run during the wait, so done must not rely on plain pointers to
// widgets that may be deleted meanwhile; callers pass a QPointer for those.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    const int budget = timeoutMs > 0 ? timeoutMs : patienceMs();
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // The clock is read only after done() has said no, so the condition gets a last test after
        // the final turn of the loop.
        if (clock.elapsed() > budget)
            return false;
        processOnce();
        giveBackActivation();
    }
    return true;
}

::testing::AssertionResult waited(const char *what, const std::function<bool()> &done, int timeoutMs)
{
    // A clock of its own lets the failure report the time really spent, which can exceed the limit
    // when one turn of the loop runs long.
    QElapsedTimer clock;
    clock.start();
    if (waitFor(done, timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << clock.elapsed() << " ms for " << what;
}

// Lets the follow-up work of an input finish. There are several rounds because one event often
// posts the next: a click closes a window, the close posts a deletion. It neither sleeps nor
// checks a condition, so anything that depends on a timer or a slow reply needs waitFor() instead.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Activation comes after the rounds, when closed windows are gone; the extra round delivers
    // the focus events it causes.
    giveBackActivation();
    QCoreApplication::processEvents();
}

// The widget a real key press would reach: an open pop-up, or the widget focused inside it, before
// the application's focus widget. If none turns up within patienceMs(), the test is marked failed
// and the result is null.
QWidget *keyTarget()
{
    auto target = []() -> QWidget * {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        return QApplication::focusWidget();
    };
    if (!waitFor([&] { return target() != nullptr; }))
        ADD_FAILURE() << "waited " << patienceMs() << " ms for a widget with the keyboard focus; " << windowState();
    return target();
}

// Clicks the widget's centre. If the click's handler runs a dialog with exec(), control comes back
// here only once that dialog has closed, so its answer must be armed first. A null widget fails
// the test but leaves only this function; a caller that must stop too has to check
// HasFatalFailure().
void click(QWidget *widget, Qt::MouseButton button)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, button, Qt::NoModifier, widget->rect().center());
    settle();
}

// Like click(), it aims at the centre and settles afterwards, so what the double click opens is
// normally there on return.
void doubleClick(QWidget *widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    settle();
}

namespace {

// Key by key; a letter outside ASCII comes as an input method delivers it, a key event carrying the character
// (QTest's own typing knows ASCII only).
void keysOf(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(widget, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

} // namespace

// Sends the keys without clicking or clearing the widget first, so the text joins what is already
// there; retype() replaces it instead.
void type(QWidget *widget, const QString &text)
{
    ASSERT_NE(widget, nullptr);
    keysOf(widget, text);
    settle();
}

// Sends one key with its modifiers, after making sure that the widget's window is the active one.
void key(QWidget *widget, Qt::Key k, Qt::KeyboardModifiers modifiers)
{
    ASSERT_NE(widget, nullptr);
    // Shortcuts fire in the active window only; a hand's key goes to the window it works in.
    if (QApplication::activeWindow() != widget->window()) {
        widget->window()->activateWindow();
        // A failed wait marks the test failed, and the key is sent all the same.
        EXPECT_TRUE(waited("the key's window to be active",
                           [widget] { return QApplication::activeWindow() == widget->window(); }));
    }
    QTest::keyClick(widget, k, modifiers);
    settle();
}

// Replaces the content as a user would: a click for the focus, Ctrl+A, Delete, then the new text.
// Delete is a step of its own, so an empty text clears the box.
void retype(QWidget *widget, const QString &text)
{
    ASSERT_NE(widget, nullptr);
    QWidget *target = widget;
    // An editable combo box keeps its text in an inner line edit, so click and keys must go there;
    // other widgets are used as they are.
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->lineEdit())
        target = combo->lineEdit();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
    keysOf(target, text);
    settle();
}

// Finds a button by caption, compared through plainText(), or by its exact object name. Hidden and
// disabled buttons are passed over, so null can also mean that the button is there but cannot be
// used. With two equal captions, the one findChildren() lists first wins.
QAbstractButton *findButton(QWidget *root, const QString &what)
{
    if (!root)
        return nullptr;
    const QString wanted = plainText(what);
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || !button->isEnabled())
            continue;
        if (plainText(button->text()) == wanted || button->objectName() == what)
            return button;
    }
    return nullptr;
}

// Stops with a failure when findButton() returns null, which includes a button that is hidden or
// disabled.
void clickButton(QWidget *root, const QString &what)
{
    QAbstractButton *button = findButton(root, what);
    ASSERT_NE(button, nullptr) << "no button " << what.toStdString();
    click(button);
}

// Turns the wheel over the widget's centre. Positive notches move towards the end of the content,
// hence the minus sign: one vertical notch is an angle delta of (0, -120), where 120 units make
// one step of a common mouse wheel.
void turnWheel(QWidget *widget, int notches, Qt::Orientation orientation)
{
    ASSERT_NE(widget, nullptr);
    const QPoint at = widget->rect().center();
    const QPoint turn = orientation == Qt::Vertical ? QPoint(0, -120 * notches) : QPoint(-120 * notches, 0);
    // The pixel delta stays empty, as with a plain mouse wheel, so the receiver works from the
    // angle delta.
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), turn, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(widget, &wheel);
    settle();
}

namespace {

// Where the bar's handle and groove lie, as the style draws them.
QRect scrollBarPart(QScrollBar *bar, QStyle::SubControl part)
{
    // QScrollBar::initStyleOption() is protected, so the option is filled from the public getters.
    // A field left out could put the computed handle somewhere else than the one on screen.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

} // namespace

// Drags the handle to the place the style gives it for value. The handle travels the groove's
// length less its own: with a range of 0 to 100, a groove of 220 pixels and a handle of 20, value
// 50 lies 100 pixels from the groove's start. A long range has more values than pixels, so the bar
// may land near value rather than on it.
void dragScrollBar(QScrollBar *bar, int value)
{
    ASSERT_NE(bar, nullptr);
    // Already there, or a bar without a range, which has nowhere to go.
    if (bar->value() == value || bar->maximum() <= bar->minimum())
        return;
    const QRect handle = scrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    const QRect groove = scrollBarPart(bar, QStyle::SC_ScrollBarGroove);
    ASSERT_FALSE(handle.isEmpty()) << "the scroll bar shows no handle";
    const bool across = bar->orientation() == Qt::Horizontal;
    const int span = across ? groove.width() - handle.width() : groove.height() - handle.height();
    // Takes invertedAppearance() into account, so the offset is counted from the left or top edge
    // in both cases.
    const int offset = QStyle::sliderPositionFromValue(bar->minimum(), bar->maximum(), value, qMax(0, span),
                                                       bar->invertedAppearance());
    const QPoint from = handle.center();
    // The pointer holds the handle by its middle, so the target is the handle's new start plus
    // half its length: a groove starting at 15, an offset of 100 and a handle of 20 give 125.
    const QPoint to = across ? QPoint(groove.left() + offset + handle.width() / 2, from.y())
                             : QPoint(from.x(), groove.top() + offset + handle.height() / 2);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(bar, (from + to) / 2);
    QTest::mouseMove(bar, to);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, to);
    settle();
}

// Scrolls from the start towards the end until shown() holds, and returns whether it does. shown()
// is asked before anything moves, so an item already in view leaves the bar alone. Going back to
// the start first lets one forward pass cover the range, wherever the bar stood. Without a bar, or
// with a bar that has no range, the answer is false.
bool scrollUntil(QScrollBar *bar, const std::function<bool()> &shown)
{
    if (shown())
        return true;
    if (!bar || bar->maximum() <= bar->minimum())
        return false;
    // A bar out of sight (a pop-up's, which shows arrows instead) moves by the wheel over the view it scrolls.
    QWidget *wheelOver = bar;
    if (!bar->isVisible() || scrollBarPart(bar, QStyle::SC_ScrollBarSlider).isEmpty()) {
        for (QWidget *w = bar->parentWidget(); w; w = w->parentWidget()) {
            if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
                wheelOver = area->viewport();
                break;
            }
        }
    }
    const auto turn = [&](int notches) {
        // Reports whether the bar moved. It does not at either end of the range, and that is what
        // ends the two loops below.
        const int before = bar->value();
        // A scroll bar accepts a vertical turn whichever way it lies, while a view needs the turn
        // along the axis it should scroll.
        turnWheel(wheelOver, notches, wheelOver == bar ? Qt::Vertical : bar->orientation());
        return bar->value() != before;
    };
    // One drag covers most of the way back; the wheel then makes up what is left, or does the
    // whole way for a bar out of sight.
    if (wheelOver == bar)
        dragScrollBar(bar, bar->minimum());
    while (bar->value() > bar->minimum() && turn(-1)) { }
    while (!shown() && turn(1)) { }
    return shown();
}

// Closes a window along the path of its title bar button, so the widget's own closeEvent() still
// gets to ask or refuse. It needs a top-level window that has a window handle, which a widget gets
// when it is first shown. A window still visible after the wait fails the test.
void closeByTitleBar(QWidget *window)
{
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isWindow() && window->windowHandle()) << "not a window of its own";
    // The window may be deleted on closing; the pointer then turns null, which counts as closed.
    QPointer<QWidget> closing = window;
    // What the window system delivers when its close button is clicked.
    QCloseEvent close;
    QApplication::sendEvent(window->windowHandle(), &close);
    settle();
    EXPECT_TRUE(waited("the window to close", [closing] { return !closing || !closing->isVisible(); }));
}

// Scrolls until the index's centre shows, then clicks it on the viewport, where item views take
// their mouse events. Only the vertical bar is moved, so the column must already lie within the
// view's width.
void clickIndex(QAbstractItemView *view, const QModelIndex &index, Qt::MouseButton button)
{
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(index.isValid());
    // A hand moves the scroll bar until the row shows.
    const auto shown = [view, index] {
        const QRect rect = view->visualRect(index);
        return !rect.isEmpty() && view->viewport()->rect().contains(rect.center());
    };
    ASSERT_TRUE(scrollUntil(view->verticalScrollBar(), shown)) << "row not reachable";
    // Measured anew, because scrolling has moved the row.
    const QRect rect = view->visualRect(index);
    QTest::mouseClick(view->viewport(), button, Qt::NoModifier, rect.center());
    settle();
}

// The single click comes first, as from a hand: it brings the row into view and selects it the
// usual way.
void doubleClickIndex(QAbstractItemView *view, const QModelIndex &index)
{
    clickIndex(view, index);
    // The first click may have scrolled the view, so the rectangle is taken after it.
    const QRect rect = view->visualRect(index);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    settle();
}

// Opens the pop-up and clicks the row, so the combo box emits activated() as for a user, which
// setCurrentIndex() would not do. Rows count from 0 under the combo's root index.
void pickComboRow(QComboBox *combo, int row)
{
    ASSERT_NE(combo, nullptr);
    ASSERT_GE(row, 0);
    ASSERT_LT(row, combo->count());
    // The arrow opens the pop-up, for an editable combo as for a plain one.
    const QPoint arrow(combo->width() - 6, combo->height() / 2);
    QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, arrow);
    ASSERT_TRUE(waited("the combo's pop-up to open", [combo] { return combo->view() && combo->view()->isVisible(); }));
    QAbstractItemView *view = combo->view();
    // A list with several columns, or one rooted inside a tree, needs both the model column and
    // the root index; otherwise the click could aim at a cell the combo box does not use.
    const QModelIndex index = view->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
    ASSERT_TRUE(scrollUntil(view->verticalScrollBar(), [view, index] {
        const QRect rect = view->visualRect(index);
        return !rect.isEmpty() && view->viewport()->rect().contains(rect.center());
    })) << "the pop-up's row " << row << " not reachable";
    const QRect rect = view->visualRect(index);
    ASSERT_FALSE(rect.isEmpty());
    // A pick takes the release over the row; the hand moves there first (a release right after the opening
    // press counts as the end of that press). It passes over two points of the row: a move to where the pointer
    // already is (the same row of an earlier test's pop-up) is no move at all.
    QTest::mouseMove(view->viewport(), QPoint(rect.left() + 2, rect.center().y()));
    QTest::mouseMove(view->viewport(), rect.center());
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    settle();
    EXPECT_TRUE(waited("the combo's pop-up to close", [view] { return !view->isVisible(); }));
}

// Picks the first row in which some column contains text, and returns whether there was one. The
// match is case-sensitive and takes parts of words: "10A" also picks a row reading "10A1" if that
// comes first. True says the row was found; trouble while clicking it shows as a test failure.
bool pickComboText(QComboBox *combo, const QString &text)
{
    if (!combo)
        return false;
    const QAbstractItemModel *model = combo->model();
    for (int r = 0; r < model->rowCount(combo->rootModelIndex()); ++r) {
        for (int c = 0; c < model->columnCount(combo->rootModelIndex()); ++c) {
            if (model->index(r, c, combo->rootModelIndex()).data().toString().contains(text)) {
                pickComboRow(combo, r);
                return true;
            }
        }
    }
    return false;
}

// Returns the widget that a click on the cell would hit and sets at to the cell's centre in that
// widget's coordinates. The lookup starts from the sheet, because with frozen columns another
// widget than the main view may lie on top. The result is null, with at left unset, when the cell
// has no rectangle or no child widget lies there.
QWidget *cellTarget(grid::Sheet *sheet, int row, int col, QPoint *at)
{
    if (!sheet)
        return nullptr;
    QTableView *view = sheet->view();
    // The viewport's area in the sheet's coordinates, the ones CellRect() answers in.
    const QRect port(view->viewport()->mapTo(sheet, QPoint(0, 0)), view->viewport()->size());
    auto shown = [&] {
        const QRect rect = sheet->CellRect(row, col);
        return !rect.isEmpty() && port.contains(rect.center());
    };
    // Scroll bars, as a hand uses them, until the cell's centre is shown (frozen columns show without them).
    const auto rowShown = [&] {
        const QRect rect = sheet->CellRect(row, col);
        return !rect.isEmpty() && rect.center().y() >= port.top() && rect.center().y() <= port.bottom();
    };
    // The rows come first, with a test that looks at the height alone. With the full test, a cell
    // in a column out of sight would never count as shown, and the vertical search would run past
    // it to the end.
    if (!shown())
        scrollUntil(view->verticalScrollBar(), rowShown);
    if (!shown())
        scrollUntil(view->horizontalScrollBar(), shown);
    const QRect rect = sheet->CellRect(row, col);
    if (rect.isEmpty())
        return nullptr;
    const QPoint centre = rect.center();
    QWidget *target = sheet->childAt(centre);
    if (!target)
        return nullptr;
    *at = target->mapFrom(sheet, centre);
    return target;
}

// The modifiers travel with the press and the release, for clicks with Ctrl or Shift held.
void clickCell(grid::Sheet *sheet, int row, int col, Qt::KeyboardModifiers modifiers)
{
    QPoint at;
    QWidget *target = cellTarget(sheet, row, col, &at);
    ASSERT_NE(target, nullptr) << "cell " << row << "," << col << " not shown";
    QTest::mouseClick(target, Qt::LeftButton, modifiers, at);
    settle();
}

// Opens the menu behind a column's header and picks item from it. The pick is armed before the
// click, since the menu may run its own event loop inside it. beforeItem, if given, runs while the
// menu is open, just before the pick.
void gridMenu(grid::Sheet *sheet, int col, const QString &item, const std::function<void()> &beforeItem)
{
    // The header as the user sees it, its scroll bar dragged to the column: a frozen column's header lies over
    // the scrolling one.
    QHeaderView *header = sheet->view()->horizontalHeader();
    QScrollBar *across = sheet->view()->horizontalScrollBar();
    scrollUntil(across, [header, col] {
        // Columns count from 1 and header sections from 0. The whole section has to fit: a left
        // edge at 700 and a width of 120 need a viewport at least 820 wide.
        const int left = header->sectionViewportPosition(col - 1);
        return left >= 0 && left + header->sectionSize(col - 1) <= header->viewport()->width();
    });
    const int x = header->sectionViewportPosition(col - 1) + header->sectionSize(col - 1) / 2;
    // The spot goes into the sheet's coordinates, so that childAt() finds whichever header lies on
    // top there.
    const QPoint spot = header->viewport()->mapTo(sheet, QPoint(x, header->height() / 2));
    QWidget *target = sheet->childAt(spot);
    ASSERT_NE(target, nullptr);
    auto ran = whenModal([item, beforeItem](QWidget *popup) {
        if (beforeItem)
            beforeItem();
        clickMenuItem(qobject_cast<QMenu *>(popup), item);
    });
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(sheet, spot));
    // The flag says that a pop-up or modal window came; clickMenuItem() reports by itself if it
    // was no menu or lacked the item.
    ASSERT_TRUE(waitFor([ran] { return *ran; })) << "no grid menu for " << item.toStdString();
    settle();
}

// A click, then the double click, as a hand delivers them. Target and point are worked out once,
// so both hit the same spot.
void doubleClickCell(grid::Sheet *sheet, int row, int col)
{
    QPoint at;
    QWidget *target = cellTarget(sheet, row, col, &at);
    ASSERT_NE(target, nullptr) << "cell " << row << "," << col << " not shown";
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, at);
    settle();
}

// A real right click also brings a context menu event, which QTest's mouse events do not, so it is
// sent by hand. A menu run with exec() keeps this function waiting until it closes; arm
// whenModal() first.
void rightClickCell(grid::Sheet *sheet, int row, int col)
{
    QPoint at;
    QWidget *target = cellTarget(sheet, row, col, &at);
    ASSERT_NE(target, nullptr) << "cell " << row << "," << col << " not shown";
    QTest::mousePress(target, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(target, Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QCoreApplication::sendEvent(target, &menuEvent);
    settle();
}

// Types text into a cell and confirms it with Return. If no editor is open, F2 asks for one; if
// none appears, the keys go to the view itself, which handles them as it would a user's.
void typeInCell(grid::Sheet *sheet, int row, int col, const QString &text)
{
    // A click on the current cell would start a delayed edit of its own; a hand just types there.
    if (sheet->Row() != row || sheet->Col() != col)
        clickCell(sheet, row, col);
    QWidget *editor = QApplication::focusWidget();
    // A cell editor is a focused widget inside the view, but not the view itself.
    auto isEditor = [sheet](QWidget *w) {
        return w && w != sheet->view() && sheet->view()->isAncestorOf(w);
    };
    if (!isEditor(editor)) {
        QTest::keyClick(sheet->view(), Qt::Key_F2);
        settle();
        editor = QApplication::focusWidget();
    }
    QWidget *target = isEditor(editor) ? editor : static_cast<QWidget *>(sheet->view());
    if (qobject_cast<QLineEdit *>(target))
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);   // the typed text replaces the cell's
    keysOf(target, text);
    QTest::keyClick(target, Qt::Key_Return);
    settle();
}

// Arms an answer to a window that is not there yet. exec() blocks its caller but keeps timers
// running, so a timer looks every 10 ms for a visible pop-up or modal window and hands the first
// one to act, once. The flag turns true just before act runs: it means seen, not finished. After
// the timeout the timer goes away silently and the flag stays false, so the caller has to check
// it.
std::shared_ptr<bool> whenModal(std::function<void(QWidget *)> act, int timeoutMs)
{
    if (timeoutMs <= 0)
        timeoutMs = patienceMs();
    auto ran = std::make_shared<bool>(false);
    auto *timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, ran, clock, timeoutMs] {
        // A pop-up comes before a modal dialog, because a menu opened from a dialog lies over it.
        // The window found need not be the one expected, so act has to check its type.
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            popup = QApplication::activeModalWidget();
        if (popup && popup->isVisible()) {
            // Stopped before act runs: act may spin the event loop, and a timer still going would
            // call it a second time.
            timer->stop();
            timer->deleteLater();
            *ran = true;
            act(popup);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return ran;
}

// Clicks the visible action whose caption matches after plainText(). A null menu, as a failed cast
// gives, fails the test. Without a match, the failure lists the captions seen and the menu is
// closed, so that a caller inside exec() gets control back.
void clickMenuItem(QMenu *menu, const QString &text)
{
    ASSERT_NE(menu, nullptr);
    const QString wanted = plainText(text);
    for (QAction *action : menu->actions()) {
        if (plainText(action->text()) != wanted || !action->isVisible())
            continue;
        ASSERT_TRUE(action->isEnabled()) << "menu item disabled: " << text.toStdString();
        const QRect rect = menu->actionGeometry(action);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, rect.center());
        return;
    }
    QStringList seen;
    for (QAction *action : menu->actions())
        seen << plainText(action->text());
    ADD_FAILURE() << "no menu item " << text.toStdString() << " in: " << seen.join(QStringLiteral(" | ")).toStdString();
    menu->close();
}

// Arms a timer, as whenModal() does, that waits for a visible file dialog, types path into it and
// presses Return. The flag turns true only after the dialog has gone, either with the result
// Accepted or deleted on closing. If no dialog comes in time, it just stays false.
std::shared_ptr<bool> whenFileDialog(const QString &path, int timeoutMs)
{
    if (timeoutMs <= 0)
        timeoutMs = patienceMs();
    auto accepted = std::make_shared<bool>(false);
    auto *timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, accepted, clock, path, timeoutMs] {
        // The waits and keys below run handlers that may delete the dialog, so it is held by a
        // guarded pointer and checked again after them.
        QPointer<QFileDialog> files;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<QFileDialog *>(w); found && found->isVisible())
                files = found;
        }
        if (!files) {
            if (clock->elapsed() > timeoutMs) {
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        // Stopped before the waits below, which run the event loop; another tick would start
        // typing into the same dialog.
        timer->stop();
        timer->deleteLater();
        // A hand types once the dialog is on top with its caret in the name box. Typed into a box without the
        // focus, the dialog keeps the folder its completion picked on the way, and Return opens that folder.
        auto *box = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // Qt's own dialog has this name box. Without one, the waits are skipped and the check
        // further down fails the test and closes the dialog with Escape.
        if (box && box->isVisible()) {
            files->activateWindow();
            EXPECT_TRUE(waited("the file dialog to be active",
                               [files] { return !files || QApplication::activeWindow() == files; }));
            if (files)
                QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
            EXPECT_TRUE(waited("the focus in the file dialog's name box", [files, box] { return !files || box->hasFocus(); }));
        }
        if (!files)
            return;
        if (!box || !box->hasFocus()) {
            ADD_FAILURE() << "the file dialog took no input";
            QTest::keyClick(files, Qt::Key_Escape);
            return;
        }
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        keysOf(box, path);
        // Return goes where the keyboard goes: the completion's list when it shows, else the box.
        QWidget *popup = QApplication::activePopupWidget();
        QTest::keyClick(popup ? popup : static_cast<QWidget *>(box), Qt::Key_Return);
        // A dialog still open would hold up the program, so after recording the failure it is
        // closed with Escape.
        if (!waitFor([files] { return !files || !files->isVisible(); })) {
            ADD_FAILURE() << "the file dialog stayed open with " << box->text().toStdString();
            QTest::keyClick(files, Qt::Key_Escape);
            return;
        }
        *accepted = !files || files->result() == QDialog::Accepted;
    });
    timer->start();
    return accepted;
}

// Lists the cells whose text needs more width than their column has, by the delegate's size hint.
// An empty result means that nothing is cut. Columns count from 1 here and from 0 in the model.
// Hidden rows and columns are left out, and with widest above 0 also columns that are at least
// that wide already.
std::string cutTexts(grid::Sheet &sheet, const QList<int> &columns, int widest)
{
    QTableView *view = sheet.view();
    QAbstractItemModel *model = view->model();
    QStringList cut;
    for (int c : columns) {
        if (view->isColumnHidden(c - 1) || (widest > 0 && sheet.ColumnWidth(c) >= widest))
            continue;
        for (int r = 0; r < model->rowCount(); ++r) {
            if (view->isRowHidden(r))
                continue;
            const QModelIndex index = model->index(r, c - 1);
            QStyleOptionViewItem option;
            option.initFrom(view);
            option.rect = view->visualRect(index);
            if (view->itemDelegateForIndex(index)->sizeHint(option, index).width() > view->columnWidth(c - 1))
                cut << QStringLiteral("%1,%2: %3").arg(r + 1).arg(c).arg(index.data().toString());
        }
    }
    // Names ten cells at most and then the total: 37 cut cells give ten entries and "37 cells in
    // all".
    if (cut.size() > 10)
        cut = cut.mid(0, 10) << QStringLiteral("%1 cells in all").arg(cut.size());
    return cut.join(QStringLiteral("; ")).toStdString();
}

// Opens the combo's list and reports a visible heading without captions, columns that run past the
// list's edge and entries wider than their column. An empty result means none of these. Escape
// closes the list, so the combo keeps its choice. A view that is not a tree counts as one column
// as wide as its viewport.
std::string cutListTexts(QComboBox *combo)
{
    if (!combo)
        return "no combo";
    const QPoint arrow(combo->width() - 6, combo->height() / 2);
    QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, arrow);
    if (!waitFor([combo] { return combo->view() && combo->view()->isVisible(); }))
        return "the pop-up did not open";
    QAbstractItemView *view = combo->view();
    QAbstractItemModel *model = view->model();
    auto *tree = qobject_cast<QTreeView *>(view);
    QStringList wrong;
    if (tree && tree->header()->isVisible()) {
        bool captions = false;
        // A section without a caption of its own shows its number, which names nothing.
        for (int c = 0; c < model->columnCount(); ++c) {
            // The model's default heading is the section's number plus one, so column 0 without a
            // caption reads "1".
            const QString caption = model->headerData(c, Qt::Horizontal).toString();
            captions = captions || (!caption.isEmpty() && caption != QString::number(c + 1));
        }
        if (!captions)
            wrong << QStringLiteral("a heading without captions");
    }
    // Measures at most the first 100 rows, which bounds the work on a long list.
    const int rows = std::min(model->rowCount(combo->rootModelIndex()), 100);
    for (int c = 0; c < model->columnCount(); ++c) {
        if (tree && tree->isColumnHidden(c))
            continue;
        const int width = tree ? tree->columnWidth(c) : view->viewport()->width();
        // The column's right edge within the viewport: a start of 150 and a width of 90 give 240,
        // too far for a list 220 wide.
        const int right = tree ? tree->header()->sectionViewportPosition(c) + width : width;
        if (right > view->viewport()->width())
            wrong << QStringLiteral("column %1 runs past the list's edge").arg(c);
        for (int r = 0; r < rows; ++r) {
            const QModelIndex index = model->index(r, c, combo->rootModelIndex());
            if (view->sizeHintForIndex(index).width() > width)
                wrong << QStringLiteral("%1,%2: %3").arg(r).arg(c).arg(index.data().toString());
        }
    }
    QTest::keyClick(view, Qt::Key_Escape);
    waitFor([view] { return !view->isVisible(); });
    settle();
    return wrong.join(QStringLiteral("; ")).toStdString();
}

// Returns an empty string when window lies centred over area, else the numbers for a failure
// message. The frame is measured, title bar included, since that is what the user sees centred.
std::string centredOver(const QWidget *window, const QWidget *area)
{
    const QRect frame = window->frameGeometry();
    const QPoint centre = QRect(area->mapToGlobal(QPoint(0, 0)), area->size()).center();
    const QRect screen = area->screen()->availableGeometry();
    // On one axis: centred, unless centring would cross the screen's edge, where it lies against that edge.
    const auto placed = [](int start, int length, int centre, int first, int last) {
        // Centre 500 and length 300 give a start of 350. With centre 100 the start would be -50,
        // so on a screen that begins at 0 the window has to lie at 0.
        const int ideal = centre - length / 2;
        if (ideal < first)
            return start == first;
        // Both edges belong to the screen, hence the minus 1. With last 1023, centre 900 and
        // length 400, the ideal start of 700 would end at 1099, so the start must be 624. A window
        // longer than the screen has to begin at the first edge.
        if (ideal + length - 1 > last)
            return length > last - first + 1 ? start == first : start + length - 1 == last;
        // Two pixels of play allow for halves that were rounded.
        return std::abs(start + length / 2 - centre) <= 2;
    };
    if (placed(frame.left(), frame.width(), centre.x(), screen.left(), screen.right())
        && placed(frame.top(), frame.height(), centre.y(), screen.top(), screen.bottom()))
        return "";
    return QStringLiteral("window at %1,%2 %3x%4, area centred at %5,%6, screen %7x%8")
        .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
        .arg(centre.x()).arg(centre.y()).arg(screen.width()).arg(screen.height())
        .toStdString();
}

// The texts of the cells in the order of the reader's cell map. A file that cannot be read gives
// an empty list, just as a workbook without cells does.
QStringList workbookTexts(const QString &file)
{
    const xlsxtest::Workbook book = xlsxtest::readWorkbook(file);
    QStringList out;
    if (!book.ok)
        return out;
    for (const auto &[ref, cell] : book.cells)
        out << cell.text;
    return out;
}

// Finds a tool by the object name or caption of its action and clicks it, through the overflow
// menu if need be. The first match counts even when it is hidden or disabled, and then fails the
// test.
void clickToolBar(QToolBar *bar, const QString &keyOrText)
{
    ASSERT_NE(bar, nullptr);
    const QString wanted = plainText(keyOrText);
    QAction *found = nullptr;
    for (QAction *action : bar->actions()) {
        if (action->objectName() == keyOrText || plainText(action->text()) == wanted) {
            found = action;
            break;
        }
    }
    ASSERT_NE(found, nullptr) << "no tool " << keyOrText.toStdString();
    ASSERT_TRUE(found->isVisible() && found->isEnabled()) << "tool not usable: " << keyOrText.toStdString();
    QWidget *button = bar->widgetForAction(found);
    // An action can be visible while its button is not, when the bar is too short to show it.
    if (button && button->isVisible()) {
        click(button);
        return;
    }
    // The bar's overflow button shows the tools that do not fit.
    auto *extension = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(extension, nullptr) << "tool hidden and no overflow: " << keyOrText.toStdString();
    const QString text = found->text();
    whenModal([text](QWidget *popup) { clickMenuItem(qobject_cast<QMenu *>(popup), text); });
    click(extension);
}

// ---- The ribbon

void clickRibbonItem(shell::udeMain &main, const QString &key)
{
    shell::SimpleRibbon *ribbon = main.ribbon();
    ASSERT_NE(ribbon, nullptr);
    QToolButton *button = ribbon->item(key);
    ASSERT_NE(button, nullptr) << "no ribbon item " << key.toStdString();
    // A button shows only when its page is in front, so the tab holding it is clicked first unless
    // it is the current one.
    for (int tab = 0; tab < ribbon->count(); ++tab) {
        if (ribbon->widget(tab)->isAncestorOf(button)) {
            if (ribbon->currentIndex() != tab) {
                QTabBar *bar = ribbon->tabBar();
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
                settle();
            }
            break;
        }
    }
    ASSERT_TRUE(button->isEnabled()) << "ribbon item disabled: " << key.toStdString();
    if (button->isVisible()) {
        click(button);
        return;
    }
    // Left off the page for want of room: "»" lists it.
    auto *more = ribbon->findChild<QToolButton *>(QStringLiteral("ribbonMore"));
    ASSERT_TRUE(more && more->isVisible()) << "ribbon item neither on its page nor under \"»\": " << key.toStdString();
    const QString caption = button->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Armed before the click on the button that opens the list.
    whenModal([caption](QWidget *popup) { clickMenuItem(qobject_cast<QMenu *>(popup), caption); });
    click(more);
}

// ---- Message boxes

ScreenBoxes::ScreenBoxes()
    : m_previous(core::messageSink())
{
    // From here on the program's message boxes arrive at showMessageBox() below; the sink set
    // before is kept for the destructor.
    core::setMessageSink(this);
}

// Puts the former sink back only if this one is still set, so a sink installed later keeps its
// place.
ScreenBoxes::~ScreenBoxes()
{
    if (core::messageSink() == this)
        core::setMessageSink(m_previous);
}

// Queues the answer to a box still to come. Answers are used in the order of these calls, whatever
// box appears, so they must follow the order of the boxes. An empty text accepts any wording. The
// flag turns true once the box has been answered; boxAnswered() waits for it.
std::shared_ptr<bool> ScreenBoxes::expect(const QString &text, const QString &button)
{
    auto answered = std::make_shared<bool>(false);
    m_expected << Expected {text, button, answered};
    return answered;
}

// Counts the boxes of one style shown so far, expected or not.
int ScreenBoxes::count(core::MessageStyle style) const
{
    int n = 0;
    for (const Entry &e : m_shown)
        n += e.style == style ? 1 : 0;
    return n;
}

// Receives a message box from the program. It records the box, takes the next expected answer or a
// default, arms the click and shows the real box, which blocks until the click closes it. The
// box's own result goes back to the program, which carries on as after a user's answer.
int ScreenBoxes::showMessageBox(const QString &text, const QString &title, core::MessageStyle style)
{
    m_shown << Entry {text, title, style};
    Expected wanted;
    // With m_closing set, expected answers stay in the queue and no box counts as a surprise.
    if (!m_expected.isEmpty() && !m_closing) {
        wanted = m_expected.takeFirst();
    } else {
        // An unexpected box fails the test but still gets an answer, since the program would
        // otherwise stay in the box's modal loop. A yes/no question is declined.
        if (!m_closing)
            ADD_FAILURE() << "a message box nobody expected: " << text.toStdString();
        wanted.button = style == core::MessageStyle::YesNo ? QStringLiteral("Không") : QStringLiteral("Đồng ý");
    }
    // The box is modal: its button is clicked from the box's own event loop once it shows.
    const std::shared_ptr<bool> clicked = whenModal([wanted, text](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            ADD_FAILURE() << "waited for the message box \"" << text.toStdString() << "\"; on top: "
                          << windowState();
            return;
        }
        if (!wanted.text.isEmpty()) {
            EXPECT_EQ(box->text().toStdString(), wanted.text.toStdString()) << "the message box's text";
        }
        QAbstractButton *button = findButton(box, wanted.button);
        if (!button) {
            QStringList captions;
            for (QAbstractButton *b : box->buttons())
                captions << b->text();
            ADD_FAILURE() << "no button \"" << wanted.button.toStdString() << "\" on the box \""
                          << box->text().toStdString() << "\": " << captions.join(QStringLiteral(" | ")).toStdString();
            // With the failure recorded, any button will do to end the modal loop, so the last one
            // is taken.
            button = box->buttons().isEmpty() ? nullptr : box->buttons().last();
        }
        if (button)
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        // Null when the answer is the default one, as nobody waits for it.
        if (wanted.answered)
            *wanted.answered = true;
    });
    // A box that never came on top fails and is taken away, so the journey does not wait on it.
    QTimer::singleShot(2 * patienceMs(), [clicked, text] {
        // The flag turns true as soon as whenModal() has seen a window. Twice its limit lets it
        // give up first, so this part acts only when no window was seen.
        if (*clicked)
            return;
        ADD_FAILURE() << "the message box \"" << text.toStdString() << "\" never came on top; " << windowState();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
                box->reject();
    });
    // This call blocks until the box closes, so both timers above have to be running before it.
    return core::WidgetMessageSink().showMessageBox(text, title, style);
}

::testing::AssertionResult JourneyTest::boxAnswered(const std::shared_ptr<bool> &answered)
{
    // The wait runs the event loop, which is what lets the box come up and be clicked.
    if (waitFor([answered] { return *answered; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << patienceMs() << " ms for an expected message box; shown:"
                                         << messageLog();
}

// ---- The fixture

JourneyTest::JourneyTest() = default;
JourneyTest::~JourneyTest() = default;

// The moment at which the test's clock stands; changedByText() builds its time from it too. An
// invalid value makes SetUp leave the clock alone.
QDateTime JourneyTest::schoolMoment() const
{
    return QDateTime(QDate(2026, 11, 18), QTime(10, 0));
}

// A school year begins in September: 18 November 2026 gives 2026 as firstYear, a day in March 2026
// gives 2025. SetUp sets the clock before it calls this, so today is the test's day.
demo::DemoOptions JourneyTest::schoolOptions() const
{
    const QDate today = core::today();
    demo::DemoOptions options;
    options.students = 120;
    options.firstYear = today.month() >= 9 ? today.year() : today.year() - 1;
    return options;
}

// Sets up a whole installation in a temporary folder and logs in. The order matters: the clock
// before any data is made, then folder and configuration, then database, password and settings
// file, and last the program that starts from them. A failed ASSERT leaves early with later
// members still null, and TearDown still runs after that.
void JourneyTest::SetUp()
{
    if (const QDateTime moment = schoolMoment(); moment.isValid())
        m_clock = std::make_unique<core::ClockOverride>(moment, core::ClockMode::Stands);
    ASSERT_TRUE(m_dir.isValid());
    const QString folder = m_dir.path() + QLatin1Char('/');
    core::setProgramFolder(folder);
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(TAMIVO_MENU_FILE), folder + QStringLiteral("TAMIVO.bmm")));
    qputenv("TAMIVO_CONFIG_DIR", QFile::encodeName(folder + QStringLiteral("config")));

    core::ServerSettings settings;
    // SQLite needs only a file in the test's folder. Postgres gets a server of its own when
    // wantsOwnServer() says so, else a test database.
    if (GetParam() == core::Engine::Sqlite) {
        settings.connection.sqliteFile = folder + QStringLiteral("Tamivo.db");
    } else if (wantsOwnServer()) {
        m_own = std::make_unique<testing_support::PrivatePostgres>();
        ASSERT_TRUE(m_own->ok()) << m_own->failure().toStdString();
        settings.connection = m_own->settings();
    } else {
        m_server = std::make_unique<testing_support::TestDatabase>(core::Engine::Postgres, false);
        ASSERT_TRUE(m_server->ok());
        settings.connection = m_server->settings();
    }

    // The school, as the demo start makes it, with the administrator's password set.
    m_options = schoolOptions();
    // A connection apart from the program's own. Through it the tests read and change stored data
    // without going through the program; scalar(), holderOf() and prepareAccount() use it.
    m_check = std::make_unique<core::Database>(QStringLiteral("journey_check_%1").arg(nextConnection()));
    ASSERT_TRUE(core::openMainDatabase(*m_check, settings.connection, core::NewFile::Create).ok());
    auto school = demo::buildDemoSchool(*m_check, m_options);
    ASSERT_TRUE(school.ok()) << school.error().message.toStdString();
    ASSERT_TRUE(core::setAdminPassword(*m_check, kAdminPassword).ok());
    prepare(*m_check);
    // A failed ASSERT inside prepare() leaves only prepare(), so SetUp has to stop by itself.
    ASSERT_FALSE(HasFatalFailure());

    // The program as main() builds it.
    ASSERT_TRUE(core::useVietnamese());
    {
        // The block ends this object's life before the program opens the same file.
        core::IniFile ini(folder + QStringLiteral("Tamivo.ini"));
        ASSERT_TRUE(core::saveServerSettings(ini, core::PasswordCipher(), folder, settings).ok());
    }
    m_program = logIn(QStringLiteral("tamivo"), account(), password());
    ASSERT_TRUE(m_program && m_program->window && m_program->window->isVisible()) << messageLog();
    m_main = m_program->window.get();
    settle();
    // The test body thus begins with no box on record.
    ASSERT_TRUE(m_messages.shown().isEmpty()) << messageLog();
}

// Starts one program on a connection of its own and logs in by typing into its start window. The
// start window asks for the main window through the factory below, which stores it in the Program.
// Trouble is recorded, but the program is returned anyway, perhaps without a window, so callers
// have to check for one.
std::unique_ptr<Program> JourneyTest::logIn(const QString &connection, const QString &account,
                                                         const QString &password)
{
    auto program = std::make_unique<Program>(m_dir.path() + QStringLiteral("/Tamivo.ini"), connection);
    // The hooks below keep this reference after the function returns. They may, because returning
    // the unique_ptr moves only the pointer; the Program stays where it is.
    Program &p = *program;
    p.start = std::make_unique<core::udeStart>(p.db, p.ini, p.cipher, p.services.state);
    p.start->setUpgradeHook([&p] { app::runUpgrade(p.db); });
    p.start->setMainWindowFactory([&p]() -> QWidget * {
        auto built = app::buildMainWindow(p.services.all);
        if (!built.ok()) {
            ADD_FAILURE() << built.error().message.toStdString();
            return nullptr;
        }
        p.window = std::move(built).value();
        // A fixed size keeps what fits on the ribbon and in the grids from changing between runs.
        p.window->resize(1400, 900);
        return p.window.get();
    });
    p.start->setReportHandOver([&p](const core::ReportHandOver &values) { report::handOverLogin(p.services.report, values); });
    p.start->show();
    settle();

    // The log-in, typed.
    auto *accountBox = p.start->findChild<QLineEdit *>(QStringLiteral("bmSText1"));
    auto *passwordBox = p.start->findChild<QLineEdit *>(QStringLiteral("bmSText2"));
    auto *logInButton = p.start->findChild<QPushButton *>(QStringLiteral("Cmd1"));
    // An ASSERT cannot be used in a function that returns a value, so this only records the
    // failure and the test below leaves by hand.
    EXPECT_TRUE(accountBox && passwordBox && logInButton);
    if (!accountBox || !passwordBox || !logInButton)
        return program;
    retype(accountBox, account);
    retype(passwordBox, password);
    click(logInButton);
    EXPECT_TRUE(waited("the main window after the log-in", [&p] { return p.window && p.window->isVisible(); }))
        << messageLog();
    return program;
}

// Gives an existing staff account a password and one rights row for each menu key, all with the
// same rights value. Account names are compared in upper case, so the caller's spelling does not
// matter.
void JourneyTest::prepareAccount(const QString &account, const QString &password, const QStringList &keys, int rights)
{
    const core::Params who {{QStringLiteral(":a"), account.toUpper()}};
    core::Params hash = who;
    hash.insert(QStringLiteral(":p"), core::hashPassword(password));
    ASSERT_TRUE(
        m_check->exec(QStringLiteral("UPDATE udeHosoGV SET matkhau = :p WHERE upper(account) = :a"), hash).ok());
    // An UPDATE that matches no row still succeeds; it is this lookup that catches an unknown
    // account.
    const QString staff =
        scalar(QStringLiteral("SELECT mahs FROM udeHosoGV WHERE upper(account) = :a"), who).toString();
    ASSERT_FALSE(staff.isEmpty()) << "no account " << account.toStdString();
    for (const QString &key : keys)
        ASSERT_TRUE(m_check->insert(QStringLiteral("udeRights"), {{QStringLiteral("mahs"), staff},
                                                                  {QStringLiteral("menukey"), key},
                                                                  {QStringLiteral("quyen"), rights}})
                        .ok());
}

// The person behind an account, written as the name followed by the staff number in brackets. No
// match, or more than one, fails the test and gives an empty string.
QString JourneyTest::holderOf(const QString &account)
{
    auto row = m_check->query(QStringLiteral("SELECT mahs, HoTen FROM udeHosoGV WHERE upper(account) = :a"),
                              {{QStringLiteral(":a"), account.toUpper()}});
    EXPECT_TRUE(row.ok() && row.value().size() == 1) << account.toStdString();
    if (!row.ok() || row.value().size() != 1)
        return {};
    return row.value().text(0, QStringLiteral("HoTen")).trimmed() + QStringLiteral(" (")
        + row.value().text(0, QStringLiteral("mahs")) + QLatin1Char(')');
}

// The whole message expected when someone else has changed the same data first. Its time, such as
// "10:00:00 18/11/2026", can be known beforehand only because the clock stands still.
QString JourneyTest::changedByText(const QString &what, const QString &account)
{
    return what + QStringLiteral(" đã được ") + holderOf(account) + QStringLiteral(" sửa lúc ")
        + schoolMoment().toString(QStringLiteral("HH:mm:ss dd/MM/yyyy"))
        + QStringLiteral(" sau khi máy này đọc dữ liệu, nên chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình.");
}

// Logs in one more program within this process and returns its number for useWorkstation(). The
// first one added is number 1 and takes the connection "tamivo_2", since the fixture's own program
// holds "tamivo". m_main does not change.
int JourneyTest::addWorkstation(const QString &account, const QString &password)
{
    const int number = int(m_workstations.size()) + 1;
    m_workstations.push_back(logIn(QStringLiteral("tamivo_%1").arg(number + 1), account, password));
    settle();
    return number;
}

// Points m_main, on which the other helpers act, at another program: 0 is the fixture's own, and 1
// is the first that addWorkstation() added. A number without a program fails the test and leaves
// m_main as it was.
void JourneyTest::useWorkstation(int number)
{
    Program *program = m_program.get();
    if (number != 0)
        program = number <= int(m_workstations.size()) ? m_workstations[size_t(number - 1)].get() : nullptr;
    ASSERT_TRUE(program && program->window) << "no workstation " << number;
    m_main = program->window.get();
    // Focus and topWindow() follow the active window, so changing m_main alone would leave the
    // keys with the former workstation.
    m_main->activateWindow();
    EXPECT_TRUE(waited("the workstation's main window to be active",
                       [this] { return QApplication::activeWindow() == m_main; }));
}

// Takes a program down from the inside out: child windows, main window, start window. The events
// run in between let deferred deletions finish while the rest of the program still exists.
void JourneyTest::closeProgram(Program &program)
{
    if (program.window)
        program.window->mdiArea()->closeAllSubWindows();
    settle();
    program.window.reset();
    settle();
    program.start.reset();
}

// Undoes SetUp in reverse: windows first, then the check connection, then the database or server
// behind it, and the clock last. It also copes with a SetUp that stopped early, as the null checks
// and resets allow for members never filled.
void JourneyTest::TearDown()
{
    if (QWidget *tip = core::currentBalloonTip())
        tip->close();
    // Looked at before anything is closed, so a box that the closing brings up cannot pass for the
    // one expected.
    EXPECT_FALSE(m_messages.waiting()) << "a message box expected and not shown: \""
                                       << m_messages.waitingText().toStdString() << "\"" << messageLog();
    if (m_program) {
        // Unsaved work asks on closing; a journey's end answers no.
        m_messages.answerEveryBoxNo();
        for (auto &other : m_workstations)
            closeProgram(*other);
        m_workstations.clear();
        if (m_program->window)
            m_program->window->mdiArea()->closeAllSubWindows();
        // Takes care of windows the program opened beside its main and start windows;
        // closeProgram() removes those two in its own order.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != m_program->window.get() && w != m_program->start.get())
                w->close();
        closeProgram(*m_program);
        m_program.reset();
    }
    m_check.reset();
    m_server.reset();
    m_own.reset();
    core::setProgramFolder(QString());
    m_clock.reset();
}

// Reads through the check connection, so it sees what the program has saved, not what still waits
// in its windows. A failed query fails the test and gives an invalid QVariant.
QVariant JourneyTest::scalar(const QString &sql, const core::Params &params)
{
    auto value = m_check->scalar(sql, params);
    EXPECT_TRUE(value.ok()) << sql.toStdString() << ": " << (value.ok() ? "" : value.error().message.toStdString());
    return value.ok() ? value.value() : QVariant();
}

// toInt() makes 0 of a null or a failed query; only the failed query also marks the test failed,
// in scalar().
int JourneyTest::count(const QString &sql, const core::Params &params)
{
    return scalar(sql, params).toInt();
}

void JourneyTest::clickRibbon(const QString &key)
{
    clickRibbonItem(*m_main, key);
}

// Opens the node's ancestors from the top down, as a node has no rectangle to click while a parent
// is closed, and then clicks the node itself.
void JourneyTest::clickNode(const QString &nodeKey)
{
    shell::OrgTree *tree = m_main->tree();
    QTreeWidgetItem *node = tree->findNode(nodeKey);
    ASSERT_NE(node, nullptr) << "no node " << nodeKey.toStdString();
    QList<QTreeWidgetItem *> parents;
    for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        parents.prepend(p);
    for (QTreeWidgetItem *p : parents) {
        if (!p->isExpanded()) {
            const QModelIndex index = tree->indexFromItem(p);
            // The click makes the parent current, so that the arrow key below acts on it.
            clickIndex(tree, index);
            QTest::keyClick(tree->viewport(), Qt::Key_Right);   // the arrow key opens a node
            settle();
            ASSERT_TRUE(p->isExpanded()) << "node did not open: " << p->text(0).toStdString();
        }
    }
    clickIndex(tree, tree->indexFromItem(node));
}

QMdiSubWindow *JourneyTest::activeSubWindow() const
{
    return m_main->mdiArea()->activeSubWindow();
}

// The form in the active child window: the subwindow's widget itself or, if that only wraps it,
// the first form inside. Null when no child window is active.
shell::ChildWindow *JourneyTest::activeForm() const
{
    QMdiSubWindow *sub = activeSubWindow();
    if (!sub)
        return nullptr;
    if (auto *form = qobject_cast<shell::ChildWindow *>(sub->widget()))
        return form;
    return sub->widget() ? sub->widget()->findChild<shell::ChildWindow *>() : nullptr;
}

// The first grid findChild() meets in the active form; null without a form or a grid.
grid::Sheet *JourneyTest::activeSheet() const
{
    shell::ChildWindow *form = activeForm();
    return form ? form->findChild<grid::Sheet *>() : nullptr;
}

// Closes the active child window with Ctrl+F4, sent to the widget that has the keyboard. If the
// form will ask about unsaved work, queue the answer with expect() before this call.
void JourneyTest::closeActiveWindow()
{
    QPointer<QMdiSubWindow> sub = activeSubWindow();
    ASSERT_NE(sub, nullptr) << "no child window to close";
    QTest::keyClick(keyTarget(), Qt::Key_F4, Qt::ControlModifier);
    settle();
    ASSERT_TRUE(waited("the child window to close", [sub] { return !sub || !sub->isVisible(); })) << windowState();
}

void JourneyTest::closeAllWindows()
{
    while (activeSubWindow()) {
        closeActiveWindow();
        // A window that refuses to close would stay active and keep this loop going without end.
        if (HasFatalFailure())
            return;
    }
}

// Works on the active form's own tool bar, not on the ribbon, which clickRibbon() serves.
void JourneyTest::clickFormTool(const QString &keyOrText)
{
    shell::ChildWindow *form = activeForm();
    ASSERT_NE(form, nullptr) << "no active window";
    clickToolBar(form->toolBar(), keyOrText);
}

// The window a user would see in front: a modal dialog, then an active window other than the main
// one, then the form in the active child window. With no child window it is the active window,
// which may be the main window or null.
QWidget *JourneyTest::topWindow() const
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    QWidget *active = QApplication::activeWindow();
    if (active && active != m_main)
        return active;
    QMdiSubWindow *sub = activeSubWindow();
    return sub ? sub->widget() : active;
}

// Saves a picture of the widget, or of the main window if none is given. It does nothing unless
// TAMIVO_ARTIFACTS names a folder and the run uses SQLite, so a Postgres run does not write over
// the same file names.
void JourneyTest::snap(const QString &name, QWidget *widget)
{
    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (folder.isEmpty() || GetParam() != core::Engine::Sqlite)
        return;
    QDir().mkpath(folder);
    QWidget *picture = widget ? widget : static_cast<QWidget *>(m_main.data());
    if (picture) {
        EXPECT_TRUE(picture->grab().save(folder + QStringLiteral("/journey_") + name + QStringLiteral(".png")));
    }
}

// Takes pictures of the main window at two sizes and then puts its former state back. The opening
// check repeats the conditions of snap(), so the window is not resized when no picture would be
// saved.
void JourneyTest::snapAtSizes(const QString &name)
{
    if (qEnvironmentVariable("TAMIVO_ARTIFACTS").isEmpty() || GetParam() != core::Engine::Sqlite || !m_main)
        return;
    const bool maximized = m_main->isMaximized();
    const QSize before = m_main->size();
    const auto sizeTo = [this](const QSize &size) {
        // The size is asked for again on each turn of the wait, as a late layout or window-system
        // event can undo an earlier resize.
        EXPECT_TRUE(waited("the window's size", [&] {
            if (m_main->size() != size)
                m_main->resize(size);
            return m_main->size() == size;
        }));
        settle();
    };
    // A maximized window has to return to normal before it can take a size of its own.
    m_main->showNormal();
    for (const QSize size : {QSize(1600, 1000), QSize(1024, 768)}) {
        sizeTo(size);
        snap(name + QStringLiteral("_%1x%2").arg(size.width()).arg(size.height()));
    }
    if (maximized)
        m_main->showMaximized();
    else
        sizeTo(before);
    settle();
}

// The texts of the boxes shown so far, one to a line, for appending to a failure message; empty
// when there were none.
std::string JourneyTest::messageLog() const
{
    std::string out;
    for (const auto &entry : m_messages.shown())
        out += "\n  message: " + entry.text.toStdString();
    return out;
}

} // namespace journey
