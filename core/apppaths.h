#pragma once

#include <QString>

namespace core {

// The program folder: where the embedded database, TAMIVO.bmm (a copy of the user's own), the .bml/.brt layout
// files and pictures live. Running from the folder it was built in (or copied to), the executable's folder when
// it is writable, otherwise the user's application-data folder; installed (runsInstalled()), the user's data
// folder, userDataFolder(). TAMIVO_HOME in the environment overrides both (tests, several installations on one
// machine). The result always ends with "/".
QString programFolder();

// Overrides the folder for this process (tests); an empty text restores the rule above.
void setProgramFolder(const QString &folder);

// The settings file Tamivo.ini: in the program folder, except for an installed program without an override,
// whose settings are the user's, in userConfigFolder().
QString settingsFilePath();

// The user's own configuration folder (0700), where the key that protects the stored database
// password, mail.ini and the program's log live. TAMIVO_CONFIG_DIR overrides it.
QString userConfigFolder();

// The user's own data folder, $XDG_DATA_HOME/Tamivo (0700): the installed program's program folder.
QString userDataFolder();

// Whether an executable in executableFolder is installed: its installed data folder (the package's
// share/tamivo, reached from the executable's folder) holds the menu definition. A build folder has none.
bool installedLayout(const QString &executableFolder);

// The running program is installed (installedLayout of its own folder). Always false without an application
// object or with TAMIVO_HOME set.
bool runsInstalled();

// The installed program's read-only data folder (TAMIVO.bmm), ending with "/"; "" when not installed.
QString installedDataFolder();

} // namespace core
