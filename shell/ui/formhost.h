#pragma once

#include <QString>

class QWidget;

namespace core {
class ActivityLog;
class Database;
struct Appearance;
struct CurrentUser;
} // namespace core

namespace shell {

class ChildWindow;
class FormMenus;
class Rights;
struct CommandContext;

// What the main window offers its child windows (the child-form protocol's services). udeMain implements it.
class FormHost
{
public:
    virtual ~FormHost() = default;

    virtual core::Database &database() = 0;
    virtual core::ActivityLog &activityLog() = 0;
    virtual const core::CurrentUser &currentUser() const = 0;
    virtual const core::Appearance &appearance() const = 0;
    virtual Rights &rights() = 0;
    virtual FormMenus &formMenus() = 0;

    // A fresh window id (the shell's stand-in for a window handle); never handed out twice in a run.
    virtual int newWindowId() = 0;

    // ShowChild: loads the form (its set-up runs once), applies the appearance, sets the caption when not
    // empty, shows it in the client area, fitted to it, in front, and lists it in the window list once.
    virtual void ShowChild(ChildWindow *form, const QString &caption) = 0;
    // MyPopupMenu: shows a pop-up of the main command bar at the mouse, kept inside the main window.
    virtual void MyPopupMenu(const QString &key) = 0;
    // The window tool "mychild" for that window, or hidden.
    virtual void ShowMyChild(const QString &formKey, int windowId) = 0;
    virtual void HideMyChild() = 0;
    // ApplySkin on any widget.
    virtual void ApplySkin(QWidget *form) = 0;
};

} // namespace shell
