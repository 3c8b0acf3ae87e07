/*
 * Builds a child window's pop-up in the command bar and takes it down again. AddFormMenu sets the
 * current pop-up and its key, the AddFormTool calls that follow file their tools under that key,
 * and RemoveFormMenu finds them again by the same prefix. The key is kept between calls, so one
 * window must finish adding its tools before AddFormMenu runs for another.
 */
#include "shell/ui/formmenus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "shell/ui/commandbar.h"
#include "shell/ui/icons.h"

namespace shell {

FormMenus::FormMenus(CommandBar &bar)
    : m_bar(bar)
{
}

// shift is a bit mask: 1 is Shift, 2 is Ctrl, 4 is Alt. Qt::Key_S with shift 3 gives Ctrl+Shift+S;
// key code 0 means no shortcut.
QKeySequence toolShortcut(int keyCode, int shift)
{
    if (keyCode == 0)
        return {};
    int modifiers = 0;
    if (shift & 1)
        modifiers |= Qt::SHIFT;
    if (shift & 2)
        modifiers |= Qt::CTRL;
    if (shift & 4)
        modifiers |= Qt::ALT;
    return QKeySequence(keyCode | modifiers);
}

void FormMenus::setCurrentFormMenu(const QString &key)
{
    m_current = m_bar.popup(key);
}

void FormMenus::AddFormMenu(int windowId, const QString &formKey, const QString &caption)
{
    m_currentKey = formMenuKey(windowId, formKey);
    m_current = m_bar.addPopup(m_currentKey, caption);
}

void FormMenus::AddFormMenu2(int windowId, const QString &formKey, const QString &caption)
{
    m_currentKey = formMenuKey2(windowId, formKey);
    if (m_bar.hasPopup(m_currentKey))
        return;
    m_current = m_bar.addPopup(m_currentKey, caption);
}

QAction *FormMenus::AddFormTool(ChildForm &form, const ToolSpec &spec, QWidget *scope)
{
    // The form decides first: a refused tool leaves nothing in the bar, and the caller gets
    // nullptr.
    if (!form.declareTool(spec))
        return nullptr;
    const QString key = formToolKey(m_currentKey, spec.command);
    ToolDef def;
    def.key = key;
    def.caption = spec.caption;
    def.icon = toolIcon(spec.icon, spec.command, spec.caption);
    def.iconNumber = spec.icon;
    def.tip = spec.tip.isEmpty() ? spec.caption : spec.tip;
    def.shortcut = toolShortcut(spec.keyCode, spec.shift);
    def.checkable = spec.checkBox;
    def.captionShown = spec.captionShown;
    def.rightsNeeded = spec.rightsNeeded;
    def.tag = spec.tag;
    QAction *action = m_bar.addTool(def, scope);
    if (m_current)
        m_current->addAction(action);
    if (spec.separatorAfter)
        m_bar.appendSeparator(m_currentKey, separatorKey(key));
    return action;
}

void FormMenus::RemoveFormMenu(const QString &formKey, int windowId)
{
    const QString prefix = formMenuKey(windowId, formKey);
    m_currentKey = prefix;
    // The "_" keeps "form:1sysgv" from taking the tools of "form:1sysgv2".
    for (const QString &key : m_bar.toolKeysWithPrefix(prefix + QLatin1Char('_')))
        m_bar.removeTool(key);
    // The window's ids are never used again, so its pop-up would only pile up.
    if (m_current && m_current == m_bar.popup(prefix))
        m_current = nullptr;
    // The tools had to be removed one by one above, because deleting a pop-up does not delete
    // them.
    m_bar.removePopup(prefix);
    m_bar.removeTool(QStringLiteral("mnu") + QString::number(windowId));
    m_windows.remove(windowId);
}

// Moves the menu up by just the part that would fall below the window: mouse y 700, height 200 and
// bottom 850 overflow by 50, so it opens at 650. An exact fit, overflow 0, stays at the mouse.
QPoint FormMenus::popupPosition(const QPoint &mouse, int popupHeight, int windowBottom)
{
    const int overflow = mouse.y() + popupHeight - windowBottom;
    if (overflow < 1)
        return mouse;
    return QPoint(mouse.x(), mouse.y() - overflow);
}

} // namespace shell
