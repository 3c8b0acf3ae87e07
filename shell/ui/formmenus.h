#pragma once

#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QString>

#include "shell/childform.h"

class QAction;
class QWidget;

namespace shell {

class CommandBar;

// The child windows' side of the command bar (module udeMenu): every child window publishes its commands as
// tools of the main command bar, in a pop-up of its own keyed "form:<window id><form key>"; its tools are keyed
// "<pop-up key>_<command>". Holds CurrentFormMenuKey / CurrentFormMenu and the ChildWindowList.
class FormMenus
{
public:
    explicit FormMenus(CommandBar &bar);

    // Makes the form's pop-up current, creating it with the caption when missing.
    void AddFormMenu(int windowId, const QString &formKey, const QString &caption);
    // The variant keyed "form<window id><form key>": an existing pop-up of that key is not made current.
    void AddFormMenu2(int windowId, const QString &formKey, const QString &caption);
    // Adds one tool to the current pop-up when the form's rights offer it (the needs are recorded on the form
    // either way, for the check where the command runs). Returns the tool, or nullptr when it is left out.
    // Its shortcut works inside scope (the child window).
    QAction *AddFormTool(ChildForm &form, const ToolSpec &spec, QWidget *scope);
    // Withdraws the window's tools, its pop-up, its window-list entry and its window-list tool "mnu<id>".
    void RemoveFormMenu(const QString &formKey, int windowId);

    const QString &CurrentFormMenuKey() const { return m_currentKey; }
    QMenu *CurrentFormMenu() const { return m_current; }
    void setCurrentFormMenu(const QString &key);
    ChildWindowList &windowList() { return m_windows; }
    const ChildWindowList &windowList() const { return m_windows; }
    CommandBar &bar() { return m_bar; }

    // Where a pop-up of that height opens at the mouse: at the mouse, or higher so that its bottom meets the
    // bottom of the main window when it would reach below it (global coordinates).
    static QPoint popupPosition(const QPoint &mouse, int popupHeight, int windowBottom);

private:
    CommandBar &m_bar;
    QString m_currentKey;
    QPointer<QMenu> m_current;
    ChildWindowList m_windows;
};

// A shortcut from a key code (Qt::Key) and the shift state of the system's tools (1 Shift, 2 Ctrl, 4 Alt).
QKeySequence toolShortcut(int keyCode, int shift);

} // namespace shell
