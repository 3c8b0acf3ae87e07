/*
 * Keeps keyed QActions and QMenus in two hashes and turns the trigger of a tool into one
 * toolClicked signal. Tools enter through addTool, which builds the action in createAction and
 * records its key in m_order; pop-ups enter through addPopup and show the same actions without
 * owning them. The hashes hold QPointers, so an action or menu deleted elsewhere reads as absent
 * instead of dangling. load fills both from a menu file: pop-ups, then tools, then the contents of
 * each pop-up.
 */
#include "shell/ui/commandbar.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QWidget>

#include "shell/menufile.h"
#include "shell/ui/icons.h"

namespace shell {

namespace {

// createAction stores parts of the definition under these dynamic property names, so keyOf and its
// siblings need only the action. An action without the property gives an empty string or 0.
const char *const kKeyProperty = "toolKey";
const char *const kRightsProperty = "rightsNeeded";
const char *const kIconProperty = "iconNumber";
const char *const kTagProperty = "toolTag";
const QString kMenuKey = QStringLiteral("MENU");

} // namespace

CommandBar::CommandBar(QWidget *owner)
    : QObject(owner)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("bmCmdBar1"));
}

CommandBar::~CommandBar() = default;

QString CommandBar::keyOf(const QAction *action)
{
    return action ? action->property(kKeyProperty).toString() : QString();
}

int CommandBar::rightsNeededOf(const QAction *action)
{
    return action ? action->property(kRightsProperty).toInt() : 0;
}

int CommandBar::iconNumberOf(const QAction *action)
{
    return action ? action->property(kIconProperty).toInt() : 0;
}

// The order of the replacements matters: the doubled ampersand is parked as a control character
// before single ones are dropped, then comes back as one. "&Save && Exit" becomes "Save & Exit".
QString CommandBar::plainCaption(const QAction *action)
{
    if (!action)
        return {};
    QString text = action->text();
    // "&&" stands for a literal ampersand; a single "&" marks the access key.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

QAction *CommandBar::createAction(const ToolDef &def)
{
    auto *action = new QAction(m_owner);
    action->setProperty(kKeyProperty, def.key);
    action->setProperty(kRightsProperty, def.rightsNeeded);
    action->setProperty(kIconProperty, def.iconNumber);
    action->setProperty(kTagProperty, def.tag);
    action->setObjectName(def.key);
    // A separator leaves here without text, shortcut or connection to onTriggered; its properties
    // are already set, so keyOf works on it.
    if (def.separator) {
        action->setSeparator(true);
        return action;
    }
    action->setText(def.caption);
    action->setIcon(def.icon);
    action->setIconVisibleInMenu(!def.icon.isNull());
    action->setToolTip(def.tip.isEmpty() ? plainCaption(action) : def.tip);
    action->setCheckable(def.checkable);
    action->setShortcut(def.shortcut);
    // Low priority makes a tool bar with text beside its icons show this icon alone.
    action->setPriority(def.captionShown ? QAction::NormalPriority : QAction::LowPriority);
    connect(action, &QAction::triggered, this, [this, action] { onTriggered(action); });
    return action;
}

QAction *CommandBar::addTool(const ToolDef &def, QWidget *scope)
{
    // tool() also searches the pop-ups, so a key taken by a pop-up returns that menu's action and
    // adds nothing.
    if (QAction *existing = tool(def.key))
        return existing;
    QAction *action = createAction(def);
    m_tools.insert(def.key, action);
    m_order.append(def.key);
    // A shortcut works only once its action belongs to a widget, hence addAction. The narrower
    // context lets two child windows use the same keys without Qt finding them ambiguous.
    if (!def.shortcut.isEmpty()) {
        if (scope) {
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            scope->addAction(action);
        } else {
            action->setShortcutContext(Qt::WindowShortcut);
            m_owner->addAction(action);
        }
    }
    return action;
}

QAction *CommandBar::defineTool(const ToolDef &def)
{
    QAction *action = m_tools.value(def.key);
    if (!action)
        return addTool(def);
    action->setText(def.caption);
    action->setToolTip(def.tip.isEmpty() ? plainCaption(action) : def.tip);
    action->setCheckable(def.checkable);
    action->setProperty(kIconProperty, def.iconNumber);
    // An unchanged shortcut is left alone, so a tool added with a scope keeps its narrower
    // context; a changed one becomes window-wide.
    if (action->shortcut() != def.shortcut) {
        action->setShortcut(def.shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        if (!def.shortcut.isEmpty())
            m_owner->addAction(action);
    }
    return action;
}

QAction *CommandBar::tool(const QString &key) const
{
    if (key.isEmpty())
        return nullptr;
    // Tools win over pop-ups of the same key. A pop-up answers with its menuAction, so enabling,
    // hiding or appending by key works on a submenu too.
    if (QAction *action = m_tools.value(key))
        return action;
    if (QMenu *menu = m_popups.value(key))
        return menu->menuAction();
    return nullptr;
}

bool CommandBar::removeTool(const QString &key)
{
    QPointer<QAction> action = m_tools.take(key);
    m_order.removeAll(key);
    if (!action)
        return false;
    // Deleting the action takes it out of every menu, tool bar and widget that shows it.
    delete action.data();
    return true;
}

QStringList CommandBar::toolKeys() const
{
    QStringList keys;
    for (const QString &key : m_order) {
        if (m_tools.value(key))
            keys << key;
    }
    return keys;
}

// The result is a separate list, so a caller may remove tools while walking it, as
// FormMenus::RemoveFormMenu does.
QStringList CommandBar::toolKeysWithPrefix(const QString &prefix) const
{
    QStringList keys;
    for (const QString &key : toolKeys()) {
        if (key.startsWith(prefix))
            keys << key;
    }
    return keys;
}

QMenu *CommandBar::addPopup(const QString &key, const QString &caption)
{
    if (QMenu *existing = popup(key))
        return existing;
    auto *menu = new QMenu(caption, m_owner);
    menu->setObjectName(key);
    menu->menuAction()->setProperty(kKeyProperty, key);
    menu->setToolTipsVisible(true);
    m_popups.insert(key, menu);
    return menu;
}

QMenu *CommandBar::popup(const QString &key) const
{
    return m_popups.value(key);
}

// Deletes the menu and its menuAction but not the tools it listed: those are children of m_owner
// and stay in the collection.
void CommandBar::removePopup(const QString &key)
{
    QPointer<QMenu> menu = m_popups.take(key);
    delete menu.data();
}

bool CommandBar::appendToPopup(const QString &popupKey, const QString &toolKey)
{
    QMenu *menu = popup(popupKey);
    QAction *action = tool(toolKey);
    if (!menu || !action)
        return false;
    menu->addAction(action);
    return true;
}

QAction *CommandBar::appendSeparator(const QString &popupKey, const QString &separatorKey)
{
    QMenu *menu = popup(popupKey);
    if (!menu)
        return nullptr;
    ToolDef def;
    def.key = separatorKey;
    def.separator = true;
    // Going through addTool puts the separator's key in the collection, so removeTool and a prefix
    // search find it like a tool.
    QAction *action = addTool(def);
    menu->addAction(action);
    return action;
}

QList<QAction *> CommandBar::popupTools(const QString &popupKey) const
{
    QMenu *menu = popup(popupKey);
    return menu ? menu->actions() : QList<QAction *>();
}

void CommandBar::setToolEnabled(const QString &key, bool enabled)
{
    if (QAction *action = tool(key))
        action->setEnabled(enabled);
}

void CommandBar::setToolVisible(const QString &key, bool visible)
{
    if (QAction *action = tool(key))
        action->setVisible(visible);
}

bool CommandBar::isToolEnabled(const QString &key) const
{
    QAction *action = tool(key);
    return action && action->isEnabled();
}

bool CommandBar::isToolVisible(const QString &key) const
{
    QAction *action = tool(key);
    return action && action->isVisible();
}

void CommandBar::click(const QString &key)
{
    if (QAction *action = m_tools.value(key)) {
        // toggle() flips the check mark without emitting triggered, so the click is reported once,
        // by the direct call below, with the new state already in isChecked().
        if (action->isCheckable())
            action->toggle();
        onTriggered(action);
    }
}

void CommandBar::onTriggered(QAction *action)
{
    ToolClick click;
    click.key = keyOf(action);
    click.caption = plainCaption(action);
    click.checked = action->isChecked();
    click.icon = iconNumberOf(action);
    emit toolClicked(click);
}

void CommandBar::load(const MenuFile &file)
{
    const QList<MenuItem> &items = file.items();
    // Pop-ups first, so that a pop-up can hold another.
    addPopup(kMenuKey);
    for (const MenuItem &item : items) {
        if (!item.key.isEmpty() && file.isPopup(item.key))
            addPopup(item.key, item.caption);
    }
    // The first of several items with one key defines the tool; hasTool skips the later ones, and
    // also items whose key the bar already holds.
    for (const MenuItem &item : items) {
        if (item.key.isEmpty() || item.isSeparator() || file.isPopup(item.key) || hasTool(item.key))
            continue;
        ToolDef def;
        def.key = item.key;
        def.caption = item.caption;
        def.icon = namedIcon(item.icon, item.key, item.caption);
        def.tip = item.tip;
        def.shortcut = QKeySequence(item.shortcut);
        def.checkable = item.checkable;
        addTool(def);
    }
    // Lists each pop-up once even if several items carry its key; filling it twice would repeat
    // its separators.
    QStringList popupKeys {kMenuKey};
    QSet<QString> listed {kMenuKey};
    for (const MenuItem &item : items) {
        if (!item.key.isEmpty() && file.isPopup(item.key) && !listed.contains(item.key)) {
            listed.insert(item.key);
            popupKeys << item.key;
        }
    }
    for (const QString &key : popupKeys) {
        QMenu *menu = popup(key);
        for (const MenuItem &child : file.popupItems(key)) {
            // This separator is made by the menu itself and has no key, unlike one from
            // appendSeparator, so removeTool cannot reach it.
            if (child.isSeparator())
                menu->addSeparator();
            else if (QMenu *sub = popup(child.key); sub && file.isPopup(child.key))
                menu->addMenu(sub);
            else if (QAction *action = tool(child.key))
                menu->addAction(action);
        }
    }
}

} // namespace shell
