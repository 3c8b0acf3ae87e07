#pragma once

#include <functional>
#include <initializer_list>

#include <QHash>
#include <QString>
#include <QStringList>

#include "core/result.h"

namespace shell {

// Everything a command handler is given when the main dispatch runs a key. The rights are those the user
// holds for the key at the moment of the click, so a window opened by the handler takes them from here and
// never from a later LastCommandKey.
struct CommandContext
{
    QString key;            // the command key (LastCommandKey at dispatch)
    QString caption;        // the clicked tool's caption (empty from the ribbon)
    bool checked = false;   // the tool's ticked state
    int icon = 0;           // LastCommandIcon
    int rights = 0;         // the user's rights word for key (15 for the administrator)
    QString unitCode;       // the organisation tree's selected unit at dispatch
    QString unitName;
    int argument = 0;       // what a window that runs a key itself hands the handler (CommandRouter::runWindowKey)
};

// Opens the key's window or runs its action. An error is shown by the router.
using CommandHandler = std::function<core::Status(const CommandContext &)>;

// A registration's check of the hooks it is given: an error naming the hooks struct and its empty members
// (missing, as the struct lists them), or ok when there are none.
core::Status requireHooks(const char *hooksName, const QStringList &missing);

// Command keys of the main dispatch and their handlers. Subsystems register their keys at start (app/ calls
// the registrations); the shell itself knows no window. Keys match exactly.
class CommandRegistry
{
public:
    // Registers the handler of a key; a later registration of the same key replaces the earlier one.
    void add(const QString &key, CommandHandler handler);
    void add(std::initializer_list<QString> keys, const CommandHandler &handler);
    void remove(const QString &key);
    bool contains(const QString &key) const { return m_handlers.contains(key); }
    const CommandHandler *find(const QString &key) const;  // nullptr when not registered
    QStringList keys() const;                               // sorted

    // The keys that the main dispatch binds to a window or an action. Such a key without a registered
    // handler shows ShowChuaSanSang (the window is not built yet).
    static const QStringList &dispatchKeys();
    static bool isDispatchKey(const QString &key);
    // Keys bound to nothing on purpose ("sys_dp", "ql_hocphilop", "rep_tim", "rep_rpt", "rep_uutien",
    // "nguoidung"): they pass the rights check and do nothing.
    static bool isNoOpKey(const QString &key);

private:
    QHash<QString, CommandHandler> m_handlers;
};

} // namespace shell
