#pragma once

#include <memory>

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/appearance.h"
#include "core/identity.h"
#include "core/inifile.h"
#include "core/utility.h"
#include "shell/savedchanges.h"
#include "shell/ui/formhost.h"
#include "shell/ui/unitselection.h"

namespace shell {
class CommandBar;
} // namespace shell

namespace shell_ui_test {

class ShellEnv;

// A host for child windows without the main window, so that a window test builds only the window. It serves
// the environment's database, log, user, rights and command router, a settings file of its own, a tree
// selection the test sets, a progress bar it counts and the saved-change notices. ShowChild loads the window
// and shows it as a top-level window of its own, active; the windows still open when the host goes are
// deleted with it.
class FakeHost final : public shell::FormHost
{
public:
    // The progress the windows drew: bars started and ended, and the last step.
    struct Progress final : core::ProgressSink
    {
        int started = 0;
        int ended = 0;
        int lastValue = 0;
        int lastMaximum = 0;
        void progressStart(int maximum, const QString &caption) override;
        void progressStep(int value, int maximum, const QString &caption) override;
        void progressEnd() override;
    };

    // settingsPath: the host's settings file; empty: the environment's Tamivo.ini.
    explicit FakeHost(ShellEnv &env, const QString &settingsPath = {});
    ~FakeHost() override;

    // The tree's node as a click on it publishes it (kind "lo", "ko", ...; code without the kind).
    void selectUnit(const QString &kind, const QString &code, const QString &name);
    const Progress &progressSeen() const { return m_progress; }
    // The windows ShowChild showed, in order, those closed since included as null.
    const QList<QPointer<shell::ChildWindow>> &shown() const { return m_shown; }

    core::Database &database() override;
    core::ActivityLog &activityLog() override;
    const core::CurrentUser &currentUser() const override;
    const core::Appearance &appearance() const override { return m_appearance; }
    shell::Rights &rights() override;
    shell::FormMenus &formMenus() override { return *m_menus; }
    core::IniFile &settings() override { return m_settings; }
    const shell::UnitSelection &selectedUnit() const override { return m_unit; }
    core::ProgressSink &progress() override { return m_progress; }
    const core::OrgIdentity &organisation() const override { return m_org; }
    shell::SavedChanges &savedChanges() override { return m_changes; }
    shell::CommandRouter &router() override;
    int newWindowId() override { return m_nextWindowId++; }
    void ShowChild(shell::ChildWindow *form, const QString &caption) override;

private:
    ShellEnv &m_env;
    core::OrgIdentity m_org;
    core::Appearance m_appearance;
    core::IniFile m_settings;
    shell::UnitSelection m_unit;
    Progress m_progress;
    shell::SavedChanges m_changes;
    std::unique_ptr<QWidget> m_owner;   // owns the command bar's tools, as the main window does
    std::unique_ptr<shell::CommandBar> m_bar;
    std::unique_ptr<shell::FormMenus> m_menus;
    QList<QPointer<shell::ChildWindow>> m_shown;
    int m_nextWindowId = 1;
};

} // namespace shell_ui_test
