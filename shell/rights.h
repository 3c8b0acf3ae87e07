#pragma once

#include <QString>

#include "core/result.h"
#include "core/rightbits.h"

namespace core {
class Database;
struct CurrentUser;
} // namespace core

namespace shell {

// The bits of a rights word, as the shell and its windows name them.
namespace RightBit = core::RightBit;

// The administrator holds every bit for every key.
constexpr int kAdminRights = 15;

// True when every bit of needed is set in rights; needed 0 is always granted.
bool hasRights(int rights, int needed);

// Whether a tool that needs these bits is offered (and may run): always for the administrator.
bool toolAllowed(int rights, int needed, bool isAdmin);

// The widget-free half of CheckFormRight: what a form's controls become for a rights word.
bool buttonEnabled(int rights, int itemRight);  // (rights AND itemRight) = itemRight; itemRight 0 is always on
bool gridEditable(int rights);                  // bit 2
bool gridCopyable(int rights);                  // bit 8

// Keys that run whatever the user's rights: those beginning "clip" and a fixed list
// ("help_bk", "thongbao", "nguoidung", "help_panel", "sys_pass", "sys_exit", "help_help", "help_site", "help_about")
// and the two window-closing keys "closeform" (Ctrl+F4) and "closewin" (window-list menu).
bool isAlwaysAllowed(const QString &key);

// Keys that only the administrator may run, whatever udeRights holds ("sys_user").
bool isAdminOnly(const QString &key);

// Bits a grid-menu command ("g_…") needs of the rights of the window that owns the grid: 8 for printing,
// copying, export, statistics, print templates and saving layouts ("g_print", "g_clipboard", "g_excel", "g_tk",
// "g_mau", "g_save", "g_rpt"), else 0.
int gridCommandNeeds(const QString &gridKey);

// The leading whole number of a stored rights text ("14", " 6abc" -> 6); 0 when there is none.
int rightsNumber(const QString &text);

// Rights scope of the current user (CurrentUser.accountRight / rightScope):
// an empty accountRight limits the user to the always-allowed keys; any other value lets udeRights decide.
bool usesGrantedRights(const core::CurrentUser &user);
// The unit code that limits the organisation tree: rightScope when it has exactly 3 characters, else empty
// ("9999", "0" and empty show the whole school).
QString scopeUnitCode(const core::CurrentUser &user);

// Outcome of the main dispatch's rights check for one key.
struct CommandAccess
{
    bool allowed = false;
    int rights = 0;     // the user's rights word for the key (15 for the administrator; 0 when not asked)
};

// Reads rights from udeRights (mahs = staff code, menukey = command key, quyen = the bits).
// The database and the user record are held by reference and must outlive this object.
class Rights
{
public:
    Rights(core::Database &db, const core::CurrentUser &user);

    // GetRight: 15 for the administrator without a query; otherwise quyen of the row of the user's staff code
    // and the key matched exactly, 0 without a row. The result also becomes CurrentRights().
    core::Result<int> GetRight(const QString &key);
    // CheckFormRight's read: the same value, CurrentRights() untouched.
    core::Result<int> rightsFor(const QString &key) const;
    // The same for any staff code (the rights editor, copying rights); no administrator shortcut.
    static core::Result<int> rightsOf(core::Database &db, const QString &staffCode, const QString &key);

    // The main dispatch's check: sys_user is the administrator's alone; an empty accountRight allows only the
    // always-allowed keys; otherwise GetRight and rights 0 refuse a key outside the always-allowed list.
    // A database failure comes back as the error (the command is then not run).
    core::Result<CommandAccess> checkCommand(const QString &key);

    int CurrentRights() const { return m_currentRights; }
    const core::CurrentUser &user() const { return m_user; }

private:
    core::Database &m_db;
    const core::CurrentUser &m_user;
    int m_currentRights = 0;
};

} // namespace shell
