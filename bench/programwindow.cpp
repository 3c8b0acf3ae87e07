/*
 * Builds the program's main window over a given database inside a temporary program folder, then
 * drives it through its tree, router and tool bars. The constructor prepares the folder, the
 * services and the logged-in state before it builds the window, and any step that fails leaves
 * ok() false; main() and the methods that go through it need ok() to be true. Actions are followed
 * by settle(), so that work they posted has run before a result is read, except in timeToolClick,
 * which leaves what is still posted to its caller.
 */
#include "bench/programwindow.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidgetItem>

#include "app/programservices.h"
#include "app/wiring.h"
#include "core/apppaths.h"
#include "core/database.h"
#include "core/messages.h"
#include "core/startup.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/udeMain.h"

namespace benchbase {

void settle()
{
    // processEvents() by itself does not carry out deleteLater(), so the deferred deletes are sent
    // by name first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Members are destroyed in reverse order: the window goes first, while the services and the
// recorder it was built on still stand.
struct ProgramWindow::Parts
{
    explicit Parts(core::Database &db, const QString &iniPath)
        : services(db, iniPath)
    {
    }

    core::MessageRecorder quiet;   // a message answers itself instead of waiting for a hand
    app::ProgramServices services;
    std::unique_ptr<shell::udeMain> window;
};

namespace {

// One folder serves every ProgramWindow of the process and is removed at exit, so a later window
// finds the menu and ini file of an earlier one.
QTemporaryDir &programFolder()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

ProgramWindow::ProgramWindow(core::Database &db)
{
    QTemporaryDir &dir = programFolder();
    if (!dir.isValid())
        return;
    const QString folder = dir.path() + QLatin1Char('/');
    core::setProgramFolder(folder);
    // QFile::copy() does not overwrite and fails on an existing target, so the copy is made for
    // the first window only.
    if (!QFile::exists(folder + QStringLiteral("TAMIVO.bmm"))
        && !QFile::copy(QString::fromUtf8(TAMIVO_MENU_FILE), folder + QStringLiteral("TAMIVO.bmm")))
        return;
    m_parts = std::make_unique<Parts>(db, folder + QStringLiteral("Tamivo.ini"));
    Parts &p = *m_parts;
    // The administrator, as the log-in leaves the state for ADMIN.
    core::CurrentUser &user = p.services.state.user;
    user.account = QStringLiteral("ADMIN");
    user.isAdmin = true;
    user.staffCode = QStringLiteral("0000000");
    user.accountRight = QStringLiteral("9999");
    user.rightScope = QStringLiteral("9999");
    // An identity that cannot be read is replaced by an empty one and does not stop the build.
    p.services.state.org = core::loadOrgIdentity(db).valueOr(core::OrgIdentity {});
    p.services.log.setAccount(user.account);
    auto built = app::buildMainWindow(p.services.all);
    // m_parts stays when the build fails, so messages() can still be asked although ok() is false.
    if (!built.ok())
        return;
    p.window = std::move(built.value());
    p.window->resize(1400, 900);
    p.window->show();
    settle();
}

ProgramWindow::~ProgramWindow()
{
    if (m_parts && m_parts->window) {
        // Set before the windows close, so that a message raised by closing already meets this
        // default.
        m_parts->quiet.setDefaultAnswer(false);
        m_parts->window->mdiArea()->closeAllSubWindows();
        // Child windows whose deletion was deferred go here, before the main window that holds
        // them.
        settle();
        m_parts->window.reset();
        settle();
    }
}

bool ProgramWindow::ok() const
{
    return m_parts && m_parts->window;
}

shell::udeMain &ProgramWindow::main()
{
    return *m_parts->window;
}

core::MessageRecorder &ProgramWindow::messages()
{
    return m_parts->quiet;
}

bool ProgramWindow::selectNode(const QString &nodeKey)
{
    shell::OrgTree *tree = main().tree();
    QTreeWidgetItem *node = tree ? tree->findNode(nodeKey) : nullptr;
    if (!node)
        return false;
    tree->setCurrentItem(node);
    settle();
    // Drops the two-letter prefix and compares the rest with what the window reports: "ko12" needs
    // the unit code "12". A key beginning with "ro" is accepted without comparison.
    return main().selectedUnitCode() == nodeKey.mid(2) || nodeKey.startsWith(QLatin1String("ro"));
}

shell::ChildWindow *ProgramWindow::open(const QString &key)
{
    m_parts->services.router.ribbonClick(key, 0);
    settle();
    QMdiSubWindow *sub = main().mdiArea()->activeSubWindow();
    // The cast gives nullptr when the active sub-window holds a widget that is no ChildWindow.
    return sub ? qobject_cast<shell::ChildWindow *>(sub->widget()) : nullptr;
}

bool ProgramWindow::clickTool(shell::ChildWindow &form, const QString &command)
{
    QToolBar *bar = form.toolBar();
    if (!bar)
        return false;
    for (QAction *action : bar->actions()) {
        if (action->objectName() != command)
            continue;
        // An action without a visible button, as when the bar is too narrow for it, is triggered
        // directly.
        QWidget *button = bar->widgetForAction(action);
        if (button && button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        else
            action->trigger();
        settle();
        return true;
    }
    return false;
}

double ProgramWindow::timeToolClick(shell::ChildWindow &form, const QString &command)
{
    QToolBar *bar = form.toolBar();
    if (!bar)
        return -1;
    for (QAction *action : bar->actions()) {
        // Only a visible button can be timed; there is no falling back on trigger() as in
        // clickTool.
        QWidget *button = action->objectName() == command ? bar->widgetForAction(action) : nullptr;
        if (!button || !button->isVisible())
            continue;
        const QPoint at = button->rect().center();
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, at);
        // Runs the repaint of the pressed button before the clock starts.
        settle();
        // Connected after the window's own handler, so it runs when the tool's run has ended.
        qint64 ran = -1;
        QElapsedTimer timer;
        const QMetaObject::Connection done = QObject::connect(action, &QAction::triggered, action, [&] {
            // Sends only the layout requests, so their cost is counted while posted paints stay in
            // the queue.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            ran = timer.nsecsElapsed();
        });
        timer.start();
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, at);
        // The lambda holds ran and timer by reference, so the connection must end before they do.
        QObject::disconnect(done);
        // ran is still -1 when the release did not trigger the action, for example because it is
        // disabled. Otherwise 1 500 000 000 ns become 1.5 s.
        return ran < 0 ? -1 : double(ran) / 1e9;
    }
    return -1;
}

} // namespace benchbase
