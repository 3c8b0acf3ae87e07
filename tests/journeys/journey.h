#pragma once

// Journeys: the assembled program, built as main() builds it over a small generated school, logged in through
// the start form and then used only through input events on its real widgets: mouse clicks on ribbon items,
// tree nodes, tool bar buttons, grid cells and combo pop-up rows, typed text and keys, the buttons of the message
// boxes it sees. Checks read what a user sees (labels, cells, the boxes' texts, the window list) and what the
// database holds.
//
// A journey never calls a window's slot or its rules, and writes nothing into the database once the program is
// logged in: its set-up rows go in before the log-in (JourneyTest::prepare), the rest a hand does in the windows.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/database.h"
#include "core/messages.h"
#include "tools/demoschool.h"

class QAbstractButton;
class QAbstractItemView;
class QComboBox;
class QMdiSubWindow;
class QMenu;
class QScrollBar;
class QToolBar;
class QTreeWidgetItem;
class QWidget;

namespace grid {
class Sheet;
}
namespace shell {
class ChildWindow;
class udeMain;
} // namespace shell
namespace testing_support {
class PrivatePostgres;
class TestDatabase;
} // namespace testing_support

namespace journey {

// The administrator's password the fixture sets before logging in.
extern const QString kAdminPassword;

// How long a journey waits for what a step should bring (a window shown, the focus in place, a pop-up gone). A
// wait ends as soon as its condition holds, so the budget costs nothing on a quick machine and holds on a
// loaded one (TAMIVO_JOURNEY_PATIENCE_MS sets it).
int patienceMs();

// Waits, processing events, until done() holds or timeoutMs passed (the patience when 0); true when it held.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 0);
// The same as an assertion whose failure names what was waited for and how long.
::testing::AssertionResult waited(const char *what, const std::function<bool()> &done, int timeoutMs = 0);
// Lets posted events and deferred deletes run, and gives the activation back as a window system does.
void settle();
// The offscreen platform activates no window when a pop-up, menu or dialog closes, where a window system
// gives the activation back to the window the user worked in before: the harness does that here, in one place
// (settle() and every wait call it).
void giveBackActivation();
// The active window, pop-up and modal, and the windows shown, for a failure's message.
std::string windowState();
// Where the keyboard goes: the open pop-up, else the focused widget of the active window; waits for one and
// fails naming what it waited for.
QWidget *keyTarget();

// ---- Input on any widget
void click(QWidget *widget, Qt::MouseButton button = Qt::LeftButton);
void doubleClick(QWidget *widget);
void type(QWidget *widget, const QString &text);           // key clicks into the focused widget
void key(QWidget *widget, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Selects all in a line edit (or editable combo) by keys, then types the text over it.
void retype(QWidget *widget, const QString &text);

// The visible, enabled button under root whose text (access-key marker and line breaks removed) or object name
// equals what; nullptr when none.
QAbstractButton *findButton(QWidget *root, const QString &what);
// Clicks that button; a failure when there is none.
void clickButton(QWidget *root, const QString &what);

// ---- Scroll bars and windows, as a hand moves and closes them
// Turns the mouse wheel over the widget by notches (positive: down; right when horizontal, as a tilted wheel).
void turnWheel(QWidget *widget, int notches, Qt::Orientation orientation = Qt::Vertical);
// Drags the scroll bar's handle by its middle to where the value stands (as near as the bar's pixels reach).
void dragScrollBar(QScrollBar *bar, int value);
// Unless shown() holds already: drags the bar's handle to its start, then turns the wheel over the bar a notch at
// a time until shown() holds or the bar is at its end (a bar out of sight: the wheel over its view, both ways).
// Whether shown() held.
bool scrollUntil(QScrollBar *bar, const std::function<bool()> &shown);
// Closes a window of its own (a dialog, a floating window) with the window system's close button, and waits
// until it is hidden.
void closeByTitleBar(QWidget *window);

// ---- Items of views
// Scrolls the view by its scroll bar until the row shows, then clicks it.
void clickIndex(QAbstractItemView *view, const QModelIndex &index, Qt::MouseButton button = Qt::LeftButton);
void doubleClickIndex(QAbstractItemView *view, const QModelIndex &index);
// Opens the combo's pop-up with a click and clicks the row; the pop-up closes as a hand's pick closes it.
void pickComboRow(QComboBox *combo, int row);
// The same for the first row whose text (any column of the pop-up) contains text; false when none.
bool pickComboText(QComboBox *combo, const QString &text);

// ---- The grid control (rows and columns from 1, as its API counts them)
// The widget under the cell's centre and the point in it, after scrolling the cell into view.
QWidget *cellTarget(grid::Sheet *sheet, int row, int col, QPoint *at);
void clickCell(grid::Sheet *sheet, int row, int col, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void doubleClickCell(grid::Sheet *sheet, int row, int col);
// The right button over a cell: press and release, and the context-menu event a window system sends with them.
void rightClickCell(grid::Sheet *sheet, int row, int col);
// A click on a column's header and then on an item of the grid menu that opens; before the item's click,
// beforeItem may get ready for what the item opens.
void gridMenu(grid::Sheet *sheet, int col, const QString &item, const std::function<void()> &beforeItem = {});
// Goes to the cell (a click unless it is current), opens its editor with F2 when none opened, types the text
// over the cell's (Unicode letters as an input method sends them) and presses Return.
void typeInCell(grid::Sheet *sheet, int row, int col, const QString &text);

// ---- Pop-ups and modal dialogs
// Runs act on the next pop-up menu or modal dialog that opens within timeoutMs (the patience when 0), polled
// while the caller's action blocks in its own event loop. The returned flag becomes true when act ran.
std::shared_ptr<bool> whenModal(std::function<void(QWidget *)> act, int timeoutMs = 0);
// Clicks the menu's action whose text (marker removed) equals text; a failure when absent.
void clickMenuItem(QMenu *menu, const QString &text);
// Answers the next file dialog that opens within timeoutMs: once the dialog is the active window, clicks its
// name box, types the path there and presses Return. The flag becomes true when the dialog closed accepted; a
// dialog that takes no input or stays open is a failure and is cancelled with Escape, so the caller's step ends.
std::shared_ptr<bool> whenFileDialog(const QString &path, int timeoutMs = 0);

// ---- What a hand sees of a grid
// The shown cells of the columns whose text needs more room than the column has, as "row,col: text" (the first
// ten, then how many in all); "" when every one shows whole. A column that may stop widening at widest pixels
// counts a cell as cut only while it is narrower than that.
std::string cutTexts(grid::Sheet &sheet, const QList<int> &columns, int widest = 0);

// Opens the combo's pop-up by its arrow, as a hand does, and says what it shows wrong: rows (of the first
// hundred) whose text in a shown column needs more room than the column has, a column running past the list's
// edge, and a heading shown without captions (the bare section numbers); "" when it shows its items whole. The
// pop-up is closed with Escape.
std::string cutListTexts(QComboBox *combo);

// Whether the window stands centred over the area, as near as its screen lets it: on each axis its centre is the
// area's (within two pixels), or, where that would cross the screen's edge, it lies against that edge (a window
// longer than the screen, against its start). "" when it does, else where it stands.
std::string centredOver(const QWidget *window, const QWidget *area);

// ---- Files the program writes
// Every cell text of a workbook's first sheet; empty when the file cannot be read as a workbook.
QStringList workbookTexts(const QString &file);

// ---- The ribbon
// Clicks the ribbon's tab that holds the item, then the item on its page, or in the menu of "»" beside the tabs
// when the page has no room for it.
void clickRibbonItem(shell::udeMain &main, const QString &key);

// ---- Tool bars
// The button of a tool bar's action by object name (the command key) or text; clicks it, through the
// bar's overflow menu when the action does not fit.
void clickToolBar(QToolBar *bar, const QString &keyOrText);

// ---- Message boxes
// The program's boxes, shown on screen as the program shows them (core::WidgetMessageSink) and answered by a
// click on their button. A journey says which box it expects before the step that brings it (answerBox); every
// box's text is kept for the failure output. A box nobody expected fails the journey with its text and is closed
// with "Không" or "Đồng ý", so the journey goes on.
class ScreenBoxes final : public core::MessageSink
{
public:
    using Entry = core::MessageRecorder::Entry;
    ScreenBoxes();
    ~ScreenBoxes() override;
    int showMessageBox(const QString &text, const QString &title, core::MessageStyle style) override;

    // The next box is expected with this text (any text when empty) and answered with the button of that
    // caption; the returned flag becomes true once the button was clicked.
    std::shared_ptr<bool> expect(const QString &text, const QString &button);
    // Takes back an expectation whose box did not come (a step that may or may not bring it).
    void withdraw(const std::shared_ptr<bool> &answered)
    {
        m_expected.removeIf([&answered](const Expected &e) { return e.answered == answered; });
    }
    // From now on every box is answered "Không" or "Đồng ý" and none fails (the closing of the program).
    void answerEveryBoxNo() { m_closing = true; }
    // Whether an expected box has not come yet, and its text.
    bool waiting() const { return !m_expected.isEmpty(); }
    QString waitingText() const { return m_expected.isEmpty() ? QString() : m_expected.first().text; }

    const QList<Entry> &shown() const { return m_shown; }
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    int count(core::MessageStyle style) const;
    void clear() { m_shown.clear(); }

private:
    struct Expected
    {
        QString text;
        QString button;
        std::shared_ptr<bool> answered;
    };
    QList<Entry> m_shown;
    QList<Expected> m_expected;
    bool m_closing = false;
    core::MessageSink *m_previous = nullptr;
};

// The fixture: a generated school on the test's engine, the program built and logged in as ADMIN.
struct Program;

class JourneyTest : public ::testing::TestWithParam<core::Engine>
{
protected:
    JourneyTest();
    ~JourneyTest() override;
    void SetUp() override;
    void TearDown() override;

    // The moment the program's clock stands at while the journey runs: by default a Wednesday in November of
    // a school year, past two months of receipts and before most students have paid the month. A journey that
    // runs on the real today returns an invalid moment.
    virtual QDateTime schoolMoment() const;
    // The school the journey runs on; a journey changes it by overriding. By default its year contains the
    // journey's today, so the windows that open on today's month show data.
    virtual demo::DemoOptions schoolOptions() const;
    // On PostgreSQL, whether the journey runs on a server of its own, which it may stop and start
    // (ownServer()); by default it runs in a schema of the shared test server.
    virtual bool wantsOwnServer() const { return false; }
    testing_support::PrivatePostgres *ownServer() { return m_own.get(); }
    // Set-up of the school before anyone logs in (accounts, rights, the rows a journey starts from); the default
    // adds nothing.
    virtual void prepare(core::Database &) { }
    // The account the journey logs in with and its password; by default ADMIN.
    virtual QString account() const { return QStringLiteral("ADMIN"); }
    virtual QString password() const { return kAdminPassword; }

    // Gives the account a password and the rights word for each command key, as the administrator would.
    void prepareAccount(const QString &account, const QString &password, const QStringList &keys, int rights = 15);
    // "<name> (<staff code>)" of the account, as the program names who changed a record.
    QString holderOf(const QString &account);
    // The refusal of a save whose record the account's save on another workstation changed at the journey's
    // moment, what naming the record as the window does.
    QString changedByText(const QString &what, const QString &account);
    // Another workstation: the program built again in this process over the same database and settings file,
    // with a connection of its own, and logged in as account. Returns its number (the fixture's own program is
    // 0); the helpers below work on the workstation chosen last with useWorkstation.
    int addWorkstation(const QString &account, const QString &password);
    // Makes the workstation's main window the active one and the helpers' target.
    void useWorkstation(int number);

    shell::udeMain &mainWindow() { return *m_main; }
    ScreenBoxes &messages() { return m_messages; }
    // Expects the next message box with this text (any when empty) and clicks its button ("Có", "Không", "Đồng ý")
    // once it shows; the flag becomes true then. Say it before the step that brings the box.
    std::shared_ptr<bool> answerBox(const QString &text, const QString &button)
    {
        return m_messages.expect(text, button);
    }
    // Waits until the box answerBox expected was answered, failing with what was shown instead.
    ::testing::AssertionResult boxAnswered(const std::shared_ptr<bool> &answered);
    // A connection of the test's own to the program's database, for checks (and set-up rows in prepare()).
    core::Database &db() { return *m_check; }
    QVariant scalar(const QString &sql, const core::Params &params = {});
    int count(const QString &sql, const core::Params &params = {});

    // Clicks the ribbon's tab that holds the item, then the item.
    void clickRibbon(const QString &key);
    // Clicks the tree node (its parents expanded by clicking their arrows as needed).
    void clickNode(const QString &nodeKey);
    // The active child window of the client area, and its form.
    QMdiSubWindow *activeSubWindow() const;
    shell::ChildWindow *activeForm() const;
    template<typename T>
    T *activeFormAs() const
    {
        return dynamic_cast<T *>(activeForm());
    }
    // The first grid of the active form.
    grid::Sheet *activeSheet() const;
    // Closes the active child window with Ctrl+F4 and waits until it is gone; a question its closing asks is
    // the caller's to answer.
    void closeActiveWindow();
    // Closes the child windows one by one with Ctrl+F4.
    void closeAllWindows();
    // Clicks a tool of the active form's tool bar by command key or caption.
    void clickFormTool(const QString &keyOrText);
    // The top-level window the user sees on top (the active window), or the active child's widget.
    QWidget *topWindow() const;

    // The school year's first calendar year, and the first month of the school year that has data.
    int schoolYear() const { return m_options.firstYear; }
    // Saves a picture of the top window as journey_<name>.png under TAMIVO_ARTIFACTS (SQLite only).
    void snap(const QString &name, QWidget *widget = nullptr);
    // Pictures of the main window at a large and at a small screen's size, journey_<name>_1600x1000.png and
    // journey_<name>_1024x768.png (SQLite only); the window gets its size back after.
    void snapAtSizes(const QString &name);

    // Text of every recorded message, one a line, for failure output.
    std::string messageLog() const;

private:
    std::unique_ptr<core::ClockOverride> m_clock;
    QTemporaryDir m_dir;
    demo::DemoOptions m_options;
    ScreenBoxes m_messages;
    std::unique_ptr<testing_support::TestDatabase> m_server;
    std::unique_ptr<testing_support::PrivatePostgres> m_own;
    std::unique_ptr<core::Database> m_check;
    std::unique_ptr<Program> m_program;
    std::vector<std::unique_ptr<Program>> m_workstations; // the ones added, from number 1
    std::unique_ptr<Program> logIn(const QString &connection, const QString &account, const QString &password);
    void closeProgram(Program &program);
    QPointer<shell::udeMain> m_main;
};

} // namespace journey
