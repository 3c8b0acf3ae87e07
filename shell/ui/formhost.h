#pragma once

#include <QString>

#include "core/result.h"

class QWidget;

namespace grid {
class Sheet;
class SheetModel;
} // namespace grid

namespace report {
struct TemplateReportTexts;
} // namespace report

namespace core {
class ActivityLog;
class Database;
class IniFile;
class ProgressSink;
struct Appearance;
struct CurrentUser;
struct OrgIdentity;
} // namespace core

namespace shell {

class ChildWindow;
class CommandRouter;
class FormMenus;
class MainWindowServices;
class Rights;
class SavedChanges;
struct CommandContext;
struct UnitSelection;

// What every child window takes from the program (the child-form protocol's services): a window reaches the
// program through here alone, so it never needs to know which window hosts it. udeMain implements it; the window
// tests have a host of their own. What only a main window has (its frame, pop-ups, photo, grid menu, prints) a
// window asks for through mainWindowServices() and does without when the host has none.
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
    // The program's settings file (Tamivo.ini): one object for the host and every window, so that what one
    // writes the next reads.
    virtual core::IniFile &settings() = 0;
    // The organisation tree's current unit; every member empty while the tree has published none.
    virtual const UnitSelection &selectedUnit() const = 0;
    // Where a long load or save draws its progress (the status area's bar).
    virtual core::ProgressSink &progress() = 0;
    // The school's identity as read at log-in.
    virtual const core::OrgIdentity &organisation() const = 0;
    // The notices of saves and deletes committed by this program's windows (see shell/savedchanges.h).
    virtual SavedChanges &savedChanges() = 0;
    // The program's command router: a window runs the key of another subsystem's window through it.
    virtual CommandRouter &router() = 0;

    // A fresh window id (the shell's stand-in for a window handle); never handed out twice in a run.
    virtual int newWindowId() = 0;

    // ShowChild: loads the form (its set-up runs once), applies the appearance, sets the caption when not
    // empty, shows it in the client area, fitted to it, in front, and lists it in the window list once.
    virtual void ShowChild(ChildWindow *form, const QString &caption) = 0;

    // The main window's own services; nullptr for a host without a main window (window tests, tools).
    virtual MainWindowServices *mainWindowServices() { return nullptr; }
};

// What a main window offers beyond every host's services. A window reaches them only through
// FormHost::mainWindowServices() and goes on without them when it is null.
class MainWindowServices
{
public:
    virtual ~MainWindowServices() = default;

    // The top-level window the child windows show in (the owner of a window's dialogs), and the frame of its
    // active child window (nullptr when none is active).
    virtual QWidget *hostWindow() = 0;
    virtual QWidget *activeChildFrame() = 0;

    // MyPopupMenu: shows a pop-up of the main command bar at the mouse, kept inside the main window.
    virtual void MyPopupMenu(const QString &key) = 0;
    // The window tool "mychild" for that window, or hidden.
    virtual void ShowMyChild(const QString &formKey, int windowId) = 0;
    virtual void HideMyChild() = 0;
    // ApplySkin: the user's appearance on any widget (a dialog a window opens outside ShowChild).
    virtual void ApplySkin(QWidget *form) = 0;

    // The main window's photo frame. ShowAnh: the person's photo (a 12-character code is a student, any other
    // staff); ShowAnhGV: a staff member's photo (LoadAnhGV). Each clears the picture first and shows the frame
    // only when a picture was loaded; true then. HideAnh hides the frame.
    virtual bool ShowAnh(const QString &code) = 0;
    virtual bool ShowAnhGV(const QString &staffCode) = 0;
    virtual void HideAnh() = 0;

    // CheckGridMenu: a header click of a list grid remembers the grid, the column (-1: the grid's current one)
    // and the window, and pops up the grid menu; m_userRight is the window's rights word.
    virtual void CheckGridMenu(grid::Sheet *grd, int CurCol, int m_Colma, int m_userRight,
                               const QString &vFormName) = 0;
    // ExportGridToExcel: asks for a file and exports the grid with heading and frame (the grid menu's "g_excel").
    virtual void ExportGridToExcel(const grid::SheetModel &grid) = 0;
    // ShowReport: prints a grid through the report library into a new preview child window and returns that
    // window. The layout options file is "<program folder><LayoutName>.brt", or rptKey + ".brt" for a print
    // template (MauMangLan).
    virtual core::Result<ChildWindow *> ShowReport(const QString &rptKey, const grid::SheetModel *Grid,
                                                   const report::TemplateReportTexts &texts, bool coSum,
                                                   bool MauMangLan) = 0;
};

// The host's top-level window, the owner of a window's dialogs; nullptr for a host without a main window.
inline QWidget *hostWindowOf(FormHost &host)
{
    MainWindowServices *main = host.mainWindowServices();
    return main ? main->hostWindow() : nullptr;
}

// CheckGridMenu through the host's main window; nothing on a host without one.
inline void checkGridMenu(FormHost &host, grid::Sheet *grd, int CurCol, int m_Colma, int m_userRight,
                          const QString &vFormName)
{
    if (MainWindowServices *main = host.mainWindowServices())
        main->CheckGridMenu(grd, CurCol, m_Colma, m_userRight, vFormName);
}

// ShowReport through the host's main window; refused on a host without one.
inline core::Result<ChildWindow *> showReport(FormHost &host, const QString &rptKey, const grid::SheetModel *grid,
                                              const report::TemplateReportTexts &texts, bool coSum, bool MauMangLan)
{
    if (MainWindowServices *main = host.mainWindowServices())
        return main->ShowReport(rptKey, grid, texts, coSum, MauMangLan);
    return core::Error {0, QStringLiteral("Không có cửa sổ chính để xem bản in.")};
}

} // namespace shell
