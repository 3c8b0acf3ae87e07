/*
 * Gives child windows a host to run in without a main window: the database, user, log, rights and
 * router come from the ShellEnv passed in, while settings, selection, progress and window list are
 * the host's own. The environment is kept by reference and must outlive the host. A window reaches
 * the screen through ShowChild, which also records it for the destructor to delete.
 */
#include "tests/shell/ui/fakehost.h"

#include <QCoreApplication>
#include <QEvent>

#include "shell/ui/childwindow.h"
#include "shell/ui/commandbar.h"
#include "shell/ui/formmenus.h"
#include "tests/shell/ui/shelltestenv.h"

namespace shell_ui_test {

void FakeHost::Progress::progressStart(int maximum, const QString &)
{
    ++started;
    lastValue = 0;
    lastMaximum = maximum;
}

void FakeHost::Progress::progressStep(int value, int maximum, const QString &)
{
    lastValue = value;
    lastMaximum = maximum;
}

void FakeHost::Progress::progressEnd()
{
    ++ended;
}

FakeHost::FakeHost(ShellEnv &env, const QString &settingsPath)
    : m_env(env)
    , m_org(env.context().org)
    , m_settings(settingsPath.isEmpty() ? env.iniPath() : settingsPath)
    , m_owner(std::make_unique<QWidget>())
    , m_bar(std::make_unique<shell::CommandBar>(m_owner.get()))
    , m_menus(std::make_unique<shell::FormMenus>(*m_bar))
{
    m_changes.listenTo(env.db());
}

FakeHost::~FakeHost()
{
    // The windows go here, while the menus, settings and progress they use still exist; members
    // are destroyed after this body. A window destroyed earlier left a null pointer, and deleting
    // null does nothing.
    for (const QPointer<shell::ChildWindow> &window : m_shown)
        delete window.data();
    // A closed window may still wait for its deferred deletion, which a test without a running
    // event loop would never reach.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void FakeHost::selectUnit(const QString &kind, const QString &code, const QString &name)
{
    m_unit = {kind, code, name, QString()};
}

core::Database &FakeHost::database()
{
    return m_env.db();
}

const core::CurrentUser &FakeHost::currentUser() const
{
    return m_env.user();
}

core::ActivityLog &FakeHost::activityLog()
{
    return m_env.log();
}

shell::Rights &FakeHost::rights()
{
    return m_env.rights();
}

shell::CommandRouter &FakeHost::router()
{
    return m_env.router();
}

void FakeHost::ShowChild(shell::ChildWindow *form, const QString &caption)
{
    if (!form)
        return;
    form->load();
    if (!caption.isEmpty())
        form->setWindowTitle(caption);
    if (!m_shown.contains(form)) {
        m_shown << form;
        form->resize(1280, 800);
    }
    form->show();
    form->raise();
    form->activateWindow();
}

} // namespace shell_ui_test
