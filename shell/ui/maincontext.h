#pragma once

#include <functional>

#include <QString>

#include "core/appearance.h"
#include "core/identity.h"
#include "core/result.h"

namespace core {
class ActivityLog;
class Database;
class ReferenceCache;
class UtilityObject;
} // namespace core

namespace report {
class clsReport;
} // namespace report

namespace shell {

class CommandRegistry;
class CommandRouter;
class Rights;
struct CommandContext;

// The services the main window is built on. The referenced objects belong to the caller and must outlive the
// window; the hooks are optional (an empty hook skips its step).
struct MainContext
{
    MainContext(core::Database &db, core::ActivityLog &log, CommandRegistry &registry, CommandRouter &router,
                Rights &rights)
        : db(db)
        , log(log)
        , registry(registry)
        , router(router)
        , rights(rights)
    {
    }

    core::Database &db;
    core::ActivityLog &log;
    CommandRegistry &registry;
    CommandRouter &router;
    Rights &rights;
    core::CurrentUser user;
    core::OrgIdentity org;
    core::Appearance appearance;

    QString settingsPath;   // Tamivo.ini; empty: core::settingsFilePath()
    QString menuFilePath;   // TAMIVO.bmm; empty: MenuFile::defaultPath()
    core::ReferenceCache *referenceCache = nullptr;  // refeshData_Init reloads it
    core::UtilityObject *utility = nullptr;          // its progress bar becomes the status bar's
    report::clsReport *reportLibrary = nullptr;      // builds the list prints (ShowReport)

    std::function<void(const QString &line)> reportDateLine;   // the report library's CuoiBC
    std::function<void(const QString &path)> reportLogo;       // the report library's GetLoGo
    std::function<void()> upgrade;                             // UpdateCSDL, at start and on refresh
    std::function<core::Status(const QString &folder)> backup; // automatic backup at exit
    std::function<void()> emptyBaskets;                        // ClipHS / ClipGV
    std::function<core::Status(const CommandContext &)> clipMenu;   // DoClipMenu
    std::function<void()> firstActivation;                     // closes the start form
};

} // namespace shell
