#pragma once

#include <QString>

namespace core {

// The program folder: where Tamivo.ini, TAMIVO.bmm, the .bml/.brt layout files and pictures live.
// The executable's folder when it is writable, otherwise the user's application-data folder.
// TAMIVO_HOME in the environment overrides both (tests, several installations on one machine).
// The result always ends with "/".
QString programFolder();

// Overrides the folder for this process (tests); an empty text restores the rule above.
void setProgramFolder(const QString &folder);

// The settings file inside the program folder.
QString settingsFilePath();

// The user's own configuration folder (0700), where the key that protects the stored database
// password lives.
QString userConfigFolder();

} // namespace core
