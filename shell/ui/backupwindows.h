#pragma once

namespace shell {

class CommandRegistry;
class udeMain;

// "dbzip" (the backup dialog) and "help_bk" (the server backup request window, one at a time).
void registerBackupWindows(CommandRegistry &registry, udeMain &main);

} // namespace shell
