#pragma once

#include <QString>

#include "core/result.h"

namespace core {

class IniFile;
class PasswordCipher;

// A program folder of a build made from the source (the program as it ran before it was installed), found for
// the installed program's first start: <home>/<clone>/<build…>/app or <home>/<folder>/<clone>/<build…>/app,
// holding the program (tamivo) beside its database (Tamivo.db) or its settings (Tamivo.ini). Hidden folders are
// not searched. Of several, the one whose database (else settings) changed last; "" when there is none.
QString findOldBuildFolder(const QString &home);

// Points the installed program's settings (ini) at an old build's data, which stays where it is: the old
// settings file is copied whole into ini's place, its SQLite file named by an absolute path; without settings,
// the embedded connection to the old Tamivo.db is written. Nothing of the database is copied.
Status adoptOldBuild(IniFile &ini, const PasswordCipher &cipher, const QString &oldFolder,
                     const QString &programFolder);

} // namespace core
