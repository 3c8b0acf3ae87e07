/*
 * Opens, finds, sizes and closes the child windows of the MDI area, and ties the basket pane and
 * pop-up menus to them. ShowChild loads and skins a form, wraps it in a sub-window and lets
 * addWindowTool give it a tool in the status strip. The lookups by window id and form key walk the
 * live sub-window list on each call, so a closed window drops out by itself. A right click on a
 * window tool leaves its id in m_listWindowId, which the "closewin" command later reads.
 */
#include "shell/ui/udeMain.h"

#include <QAction>
#include <QCursor>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>

#include "core/config.h"
#include "shell/commandregistry.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/commandbar.h"
#include "shell/ui/formmenus.h"
#include "shell/ui/rightpane.h"
#include "shell/ui/icons.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/skin.h"

namespace shell {

QList<QMdiSubWindow *> udeMain::childWindows() const
{
    return m_mdi->subWindowList(QMdiArea::CreationOrder);
}

ChildWindow *udeMain::childOf(QMdiSubWindow *sub) const
{
    // Null for a null sub-window and for one whose widget is not a ChildWindow, so callers test
    // the result.
    return sub ? qobject_cast<ChildWindow *>(sub->widget()) : nullptr;
}

// May be called again for a form already in the area: its sub-window is reused, resized if need be
// and brought forward. The caption is set after load(), so a non-empty one replaces a title set
// there.
void udeMain::ShowChild(ChildWindow *form, const QString &caption)
{
    if (!form)
        return;
    form->load();
    ApplySkin(form);
    if (!caption.isEmpty())
        form->setWindowTitle(caption);
    // A form that made itself a window owned by another (a preview over a floating window) shows as such.
    if (form->isWindow() && form->parentWidget()) {
        form->show();
        form->raise();
        form->activateWindow();
        return;
    }
    QMdiSubWindow *sub = form->subWindow();
    if (!sub) {
        sub = m_mdi->addSubWindow(form);
        // Closing then deletes the sub-window together with the form inside it; without this
        // attribute a closed window would only be hidden and childWindows() would still list it.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(m_lastCommandIcon.isNull() ? toolIcon(Icon::Window) : m_lastCommandIcon);
        // Ctrl+F4 belongs to the bar's "closeform", which goes through the router and its rights check; the
        // sub-window's own copy would make the shortcut ambiguous, so that neither ran.
        if (QMenu *system = sub->systemMenu()) {
            const QKeySequence closeKey(Qt::CTRL | Qt::Key_F4);
            for (QAction *action : system->actions()) {
                QList<QKeySequence> keys = action->shortcuts();
                if (keys.removeAll(closeKey) > 0)
                    action->setShortcuts(keys);
            }
        }
    }
    if (!m_tabMode && !sub->isMaximized())
        sub->setGeometry(QRect(QPoint(0, 0), m_mdi->viewport()->size()));
    form->show();
    sub->show();
    m_mdi->setActiveSubWindow(sub);
    sub->raise();
    // The return value of add() decides whether a tool is made, which keeps a repeated showing
    // from always adding another.
    if (m_formMenus->windowList().add(form->windowId(), m_ctx.router.LastCommandIcon()))
        addWindowTool(form);
}

void udeMain::addWindowTool(ChildWindow *form)
{
    // The window list: one tool "mnu<window id>" per child window in the status strip; a click brings the window
    // forward (through the router), the right button opens the window-list menu "mnuclose".
    ToolDef def;
    def.key = QStringLiteral("mnu") + QString::number(form->windowId());
    def.caption = form->windowTitle();
    def.icon = form->subWindow() ? form->subWindow()->windowIcon() : toolIcon(Icon::Window);
    def.iconNumber = m_formMenus->windowList().iconFor(form->windowId());
    QAction *tool = m_bar->addTool(def);
    m_bar->appendToPopup(QStringLiteral("toolstat"), def.key);
    QToolBar *strip = m_statusStrip;
    if (!m_windowsSeparator)
        m_windowsSeparator = strip->addSeparator();
    m_windowsSeparator->setVisible(true);
    strip->addAction(tool);
    // The separator goes with the last window tool. The strip is the context: it outlives no tool.
    QAction *separator = m_windowsSeparator;
    // A QAction leaves its widgets before destroyed is emitted, so a key starting with "mnu" found
    // here belongs to another window and the separator stays.
    connect(tool, &QObject::destroyed, strip, [strip, separator] {
        for (QAction *each : strip->actions()) {
            if (CommandBar::keyOf(each).startsWith(QStringLiteral("mnu")))
                return;
        }
        separator->setVisible(false);
    });
    connect(form, &QWidget::windowTitleChanged, tool, &QAction::setText);
    // The id is copied so that the menu handler never has to touch the form, which may be gone by
    // then.
    const int id = form->windowId();
    if (QWidget *button = m_statusStrip->widgetForAction(tool)) {
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QWidget::customContextMenuRequested, this, [this, id] {
            m_listWindowId = id;
            MyPopupMenu(QStringLiteral("mnuclose"));
        });
    }
}

// Skipped in tab mode, where the area lays out its own pages, and while the main window is
// minimised, when the viewport size means nothing for the children.
void udeMain::ResizeChildren()
{
    if (isMinimized() || m_tabMode)
        return;
    const QRect area(QPoint(0, 0), m_mdi->viewport()->size());
    for (QMdiSubWindow *sub : childWindows()) {
        if (!sub->isMinimized() && !sub->isMaximized())
            sub->setGeometry(area);
    }
}

void udeMain::UnloadAllChild()
{
    // The loop runs over a copy of the list, so windows leaving the area as they close do not
    // disturb it. Baskets are emptied only afterwards.
    for (QMdiSubWindow *sub : childWindows())
        sub->close();
    m_baskets.students.clear();
    m_baskets.staff.clear();
    if (m_ctx.emptyBaskets)
        m_ctx.emptyBaskets();
    (void)m_config.SaveConfigShared(QStringLiteral("Mahstim"), QString());
}

// A missing or empty menu changes nothing, not even the key that lastPopupKey() reports.
void udeMain::MyPopupMenu(const QString &key)
{
    QMenu *menu = m_bar->popup(key);
    if (!menu || menu->actions().isEmpty())
        return;
    m_lastPopup = key;
    // Polishing comes first so that the style's fonts and margins are already in the height used
    // for placing the menu.
    menu->ensurePolished();
    const int height = menu->sizeHint().height();
    const int bottom = mapToGlobal(QPoint(0, this->height())).y();
    menu->popup(FormMenus::popupPosition(QCursor::pos(), height, bottom));
}

void udeMain::ShowMyChild(const QString &formKey, int windowId)
{
    m_formMenus->setCurrentFormMenu(formMenuKey(windowId, formKey));
    if (QAction *tool = m_bar->tool(QStringLiteral("mychild"))) {
        tool->setIcon(toolIcon(m_formMenus->windowList().iconFor(windowId)));
        tool->setVisible(true);
    }
}

void udeMain::HideMyChild()
{
    m_bar->setToolVisible(QStringLiteral("mychild"), false);
}

void udeMain::ApplySkin(QWidget *form)
{
    // The shell:: prefix reaches the free function; the bare name would find this member instead.
    shell::ApplySkin(form, m_ctx.appearance);
}

ChildForm *udeMain::activeChild()
{
    // currentSubWindow still answers while a floating dialog has the focus, whereas
    // activeSubWindow, used by activeChildFrame, is then null.
    return childOf(m_mdi->currentSubWindow());
}

QWidget *udeMain::activeChildFrame()
{
    return m_mdi->activeSubWindow();
}

ChildForm *udeMain::childByWindowId(int windowId)
{
    for (QMdiSubWindow *sub : childWindows()) {
        ChildWindow *form = childOf(sub);
        if (form && form->windowId() == windowId)
            return form;
    }
    return nullptr;
}

ChildForm *udeMain::childByFormKey(const QString &formKey)
{
    for (QMdiSubWindow *sub : childWindows()) {
        ChildWindow *form = childOf(sub);
        // When several windows share a form key, the one created first wins, as the list is in
        // creation order.
        if (form && form->formKey() == formKey)
            return form;
    }
    return nullptr;
}

bool udeMain::bringToFront(int windowId)
{
    auto *form = dynamic_cast<ChildWindow *>(childByWindowId(windowId));
    if (!form)
        return false;
    form->activate();
    return true;
}

core::Status udeMain::DoClipMenu(const CommandContext &context)
{
    if (m_ctx.clipMenu)
        return m_ctx.clipMenu(context);
    return m_rightPane->basket().DoClipMenu(context, [this] { toggleRightPane(); });
}

BasketPane &udeMain::basketPane() const
{
    return m_rightPane->basket();
}

core::Status udeMain::setBasketHooks(BasketHooks hooks)
{
    // The window's own hooks are filled in before the check, so a refusal can only concern a hook
    // that the main window cannot supply.
    hooks = withOwnBasketHooks(std::move(hooks));
    const core::Status complete = requireHooks("BasketHooks", hooks.missing());
    if (!complete.ok())
        return complete;
    m_rightPane->basket().setHooks(std::move(hooks));
    return {};
}

BasketHooks udeMain::withOwnBasketHooks(BasketHooks hooks)
{
    if (!hooks.showPane) {
        hooks.showPane = [this] {
            m_right->show();
            ResizeChildren();
        };
    }
    // The empty window name makes CheckGridMenu take the form key of the grid's owner or, failing
    // that, of the current child window.
    if (!hooks.gridMenu)
        hooks.gridMenu = [this](int col) { CheckGridMenu(&m_rightPane->basket().grid(), col, -1, 15, QString()); };
    if (!hooks.popupMenu)
        hooks.popupMenu = [this] { MyPopupMenu(QStringLiteral("mnuClip")); };
    if (!hooks.askName) {
        hooks.askName = [this](const QString &title, const QString &prompt) {
            return askNameByDialog(&m_rightPane->basket(), title, prompt);
        };
    }
    return hooks;
}

void udeMain::toggleRightPane()
{
    // isHidden looks at the pane's own flag, unlike isVisible, which is also false while the main
    // window itself is not shown.
    m_right->setVisible(m_right->isHidden());
    if (!m_right->isHidden())
        m_rightPane->basket().LoadClip();
    ResizeChildren();
}

} // namespace shell
