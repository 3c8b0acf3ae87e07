/*
 * Binds five command keys to the handlers that open the user list, the log viewer and three modal
 * dialogs. The handlers hold a plain pointer to the main window and ask it for the user, settings
 * and database when a command runs, not at registration. The two child windows are tracked by
 * shared guarded pointers, while the dialogs live on the stack for the length of exec().
 */
#include "shell/ui/adminwindows.h"

#include <memory>

#include <QPointer>

#include "core/appearance.h"
#include "core/displayoptions.h"
#include "core/identity.h"
#include "core/messages.h"
#include "shell/commandregistry.h"
#include "shell/options.h"
#include "shell/ui/headerband.h"
#include "shell/ui/kivSkin.h"
#include "shell/ui/skin.h"
#include "shell/ui/sysGV.h"
#include "shell/ui/sysPass.h"
#include "shell/ui/udeGiamSat.h"
#include "shell/ui/udeMain.h"
#include "shell/ui/udeOption.h"
#include "shell/users.h"

namespace shell {

namespace {

// The user sees the message here, and the caller gets a failed status with the same meaning, so a
// refusal does not pass for a command that ran.
core::Status refuse()
{
    core::ShowKhongCoQuyen();
    return core::Error { kErrorNotAdmin, core::NoRightText() };
}

} // namespace

QStringList AdminHooks::missing() const
{
    QStringList out;
    if (!appearanceChanged)
        out << QStringLiteral("appearanceChanged");
    return out;
}

core::Status registerAdminWindows(CommandRegistry &registry, udeMain &main, AdminHooks hooks)
{
    // This test stays ahead of the first add: placed later, a refusal would leave some of the keys
    // registered.
    const core::Status complete = requireHooks("AdminHooks", hooks.missing());
    if (!complete.ok())
        return complete;
    udeMain *host = &main;

    // std::function copies its target, so the pointer is shared to let all copies of the handler
    // see the same window. QPointer becomes null when that window is destroyed.
    auto users = std::make_shared<QPointer<sysGV>>();
    registry.add(QStringLiteral("sys_user"), [host, users](const CommandContext &c) -> core::Status {
        // Whatever route led here, the list opens for the administrator only.
        if (!host->currentUser().isAdmin)
            return refuse();
        ChildWindow::showSingle(*users, c, QString(), [host] {
            // The tree is looked up at each call; without one, code and name stay as the caller
            // set them.
            auto unit = [host](QString &code, QString &name) {
                if (host->tree())
                    host->tree()->GetBoPhanChon(0, code, name);
            };
            return new sysGV(*host, unit, host, host->context().menuFilePath);
        });
        return {};
    });

    auto log = std::make_shared<QPointer<udeGiamSat>>();
    registry.add(QStringLiteral("sys_gs"), [host, log](const CommandContext &c) -> core::Status {
        ChildWindow::showSingle(*log, c, QString(), [host] { return new udeGiamSat(*host); });
        return {};
    });

    registry.add(QStringLiteral("sys_pass"), [host](const CommandContext &) -> core::Status {
        sysPass dialog(host->database(), host->currentUser(), host->activityLog(), host->appearance(), host);
        dialog.exec();
        return {};
    });

    registry.add(QStringLiteral("sys_option"), [host](const CommandContext &) -> core::Status {
        SystemOptions stored(host->database(), host->settings(), host->currentUser());
        // The stored date line is used when it can be read, otherwise defaultDateLine() stands in.
        // An empty logo path leaves the header as it is.
        udeOption::Services s { host->database(), host->settings(), host->activityLog(), host->rights(),
            host->currentUser(), host->context().org, host->appearance(),
            stored.storedDateLine().valueOr(defaultDateLine()), host->context().reportDateLine,
            [host](const QString &path) {
                if (host->header() && !path.isEmpty())
                    host->header()->setLogoFile(path);
            },
            bool(host->context().backup) };
        udeOption dialog(std::move(s), host);
        // The options are read in before exec(), which returns only after the dialog is closed.
        dialog.ReadOption();
        dialog.exec();
        return {};
    });

    registry.add(QStringLiteral("sys_gd"), [host, hooks](const CommandContext &) -> core::Status {
        // A failed reload of the options is shown but does not stop the new look from being
        // applied. The hook is called without a test because registration has already refused an
        // empty one.
        auto applied = [host, hooks](const core::Appearance &look) {
            auto loaded = core::LoadOptions(host->settings(), host->database());
            if (!loaded.ok())
                core::ShowError(loaded.error().message);
            ApplySkin(host, look);
            hooks.appearanceChanged(look);
        };
        kivSkin dialog(host->settings(), host->currentUser().account, host->appearance(), applied, host);
        dialog.exec();
        return {};
    });
    return {};
}

} // namespace shell
