/*
 * Registers a modal backup dialog, built anew for each command, and a request window that is
 * reused while it exists. Both handlers keep a plain pointer to the main window, which must
 * outlive them.
 */
#include "shell/ui/backupwindows.h"

#include <memory>

#include <QPointer>

#include "core/identity.h"
#include "shell/commandregistry.h"
#include "shell/ui/udeBackup.h"
#include "shell/ui/udeBkup.h"
#include "shell/ui/udeMain.h"

namespace shell {

void registerBackupWindows(CommandRegistry &registry, udeMain &main)
{
    udeMain *host = &main;
    registry.add(QStringLiteral("dbzip"), [host](const CommandContext &) -> core::Status {
        udeBkup dialog(host->database(), host->settings(), host->rights(), host->currentUser(), host);
        dialog.exec();
        return {};
    });
    auto request = std::make_shared<QPointer<udeBackup>>();
    registry.add(QStringLiteral("help_bk"), [host, request](const CommandContext &) -> core::Status {
        // Load() runs for a new window only; an existing one is just brought to the front.
        if (!*request) {
            *request = new udeBackup(host->database(), host->currentUser().account, host);
            (*request)->Load();
        }
        (*request)->show();
        (*request)->raise();
        (*request)->activateWindow();
        return {};
    });
}

} // namespace shell
