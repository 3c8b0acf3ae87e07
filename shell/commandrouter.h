#pragma once

#include <QString>

#include "core/result.h"

namespace core {
class ActivityLog;
} // namespace core

namespace shell {

class ChildForm;
class CommandRegistry;
class Rights;
struct CommandContext;

// A clicked tool of a command bar or pop-up.
struct ToolClick
{
    QString key;
    QString caption;
    bool checked = false;
    int icon = 0;
};

// Where a tool key goes, tested in this order (first match first).
enum class Route
{
    GridMenu,           // begins with "g_"
    InvoiceDesigner,    // contains "mauinhoadon"
    Ignored,            // contains "TaoKhoaThi"
    ChildTool,          // begins with "form"
    WindowList,         // begins with "mnu": bring that window forward
    MainMenu            // everything else: DoMainMenu
};
Route routeOf(const QString &key);

// The window id of a window-list key "mnu<id>": the text from the 4th character (at most 10, trimmed), its
// leading digits; -1 when there are none.
int windowIdFromMenuKey(const QString &key);

// What the main window offers the router. Implemented by the ui layer (udeMain); tests use a fake.
class RouterHost
{
public:
    virtual ~RouterHost() = default;

    virtual ChildForm *activeChild() = 0;                           // nullptr when no child is open
    virtual ChildForm *childByWindowId(int windowId) = 0;           // nullptr when not open
    virtual ChildForm *childByFormKey(const QString &formKey) = 0;  // the first open child with that form key
    // Brings the window forward; false when no open window has that id.
    virtual bool bringToFront(int windowId) = 0;
    // The organisation tree's selection (SelectedUnitCode / SelectedUnitName).
    virtual QString selectedUnitCode() const = 0;
    virtual QString selectedUnitName() const = 0;

    // The grid menu (CheckGridMenu / DoGridMenu): the rights word of the window whose grid header was clicked
    // last, -1 when no grid is remembered; DoGridMenu acts on that grid.
    virtual int gridMenuRights() const = 0;
    virtual QString gridMenuWindowCaption() const = 0;
    virtual core::Status DoGridMenu(const QString &key) = 0;

    // The basket's commands (DoClipMenu), run before the main dispatch's rights check; it acts on its own keys
    // and ignores the others.
    virtual core::Status DoClipMenu(const CommandContext &context) = 0;
};

// bmCmdbar1_Click and DoMainMenu: every click of a command bar, pop-up, window list or ribbon arrives here.
// Nothing yields to the event loop between noting LastCommandKey and running the command, and a handler gets
// the rights of its own key in its CommandContext. Errors of a routed command are shown (ShowErrorInfo with
// "bmCmdbar1_Click"), never swallowed. All objects are held by reference and must outlive the router.
class CommandRouter
{
public:
    CommandRouter(CommandRegistry &registry, Rights &rights, core::ActivityLog &log);

    void setHost(RouterHost *host) { m_host = host; }   // not owned; nullptr: only the main dispatch works

    // bmCmdbar1_Click: notes the key and icon, writes the activity-log line (not for "mnu" and "TaoKhoaThi"
    // keys) and routes the key. Returns the route taken.
    Route bmCmdbar1_Click(const ToolClick &tool);

    // The ribbon: LastCommandKey := key; flag 0 runs DoMainMenu(false, empty caption). Nothing is logged.
    void ribbonClick(const QString &key, int flag);

    // Runs the main command whose key is LastCommandKey: DoClipMenu, the rights check (refusal shows
    // ShowKhongCoQuyen), then the key's handler; a dispatch key without a handler shows ShowChuaSanSang.
    // The result is the handler's; a refusal gives an error with code kErrorNoRight.
    core::Status DoMainMenu(bool checked, const QString &caption);

    // Runs a key that a window runs itself, not a menu (the cash voucher opens the fee side's book chooser so):
    // the key's handler with context, whose rights are the calling window's. Nothing is logged or noted as the
    // last command. A key without a handler is an error, shown as a routed command's error is.
    core::Status runWindowKey(const CommandContext &context);

    const QString &LastCommandKey() const { return m_lastKey; }
    int LastCommandIcon() const { return m_lastIcon; }
    void setLastCommandKey(const QString &key) { m_lastKey = key; }

    // The main dispatch's log line: "Chương trình chính -> <unit name> -> <caption>".
    static QString mainMenuLogText(const QString &unitName, const QString &caption);

private:
    void writeLog(const QString &text);
    void showRoutingError(const core::Status &status);
    core::Status routeGridMenu(const ToolClick &tool);
    core::Status routeChildTool(ChildForm *form, const ToolClick &tool);

    CommandRegistry &m_registry;
    Rights &m_rights;
    core::ActivityLog &m_log;
    RouterHost *m_host = nullptr;
    QString m_lastKey;
    int m_lastIcon = 0;
};

} // namespace shell
