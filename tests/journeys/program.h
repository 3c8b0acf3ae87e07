#pragma once

#include <memory>

#include "app/programservices.h"
#include "core/database.h"
#include "core/inifile.h"
#include "core/passwords.h"
#include "core/ui/udeStart.h"
#include "shell/ui/udeMain.h"

namespace journey {

// One program of a journey, as main() assembles it: its settings file, a connection of its own to the school's
// database, the services, and the start form and main window once it is logged in.
struct Program
{
    Program(const QString &iniPath, const QString &connection)
        : ini(iniPath)
        , db(connection)
        , services(db, iniPath)
    {
    }
    core::IniFile ini;
    core::PasswordCipher cipher;
    core::Database db;
    app::ProgramServices services;
    std::unique_ptr<shell::udeMain> window;
    std::unique_ptr<core::udeStart> start;
};

} // namespace journey
