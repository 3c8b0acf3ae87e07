#pragma once

#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "shell/commandrouter.h"

class QAction;
class QMenu;
class QWidget;

namespace shell {

class MenuFile;

// One tool of the bar.
struct ToolDef
{
    QString key;
    QString caption;
    QIcon icon;
    int iconNumber = 0;     // what LastCommandIcon records; 0 for the menu file's named icons
    QString tip;            // empty: the caption
    QKeySequence shortcut;
    bool checkable = false;
    bool separator = false;
    bool captionShown = true;
    int rightsNeeded = 0;
    QString tag;
};

// The main window's command bar (bmCmdBar1): a collection of tools, each a QAction with a key unique in the bar,
// and a collection of pop-ups, each a QMenu with a key and its own ordered list of tools (a tool may sit in
// several pop-ups). Every click of a tool, wherever it sits, comes out of toolClicked.
class CommandBar final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommandBar)

public:
    // Actions and menus are parented to owner, so that their shortcuts work in its window.
    explicit CommandBar(QWidget *owner);
    ~CommandBar() override;

    // Loads the menu definition: a tool per keyed item, a pop-up per item with children (and "MENU" for the
    // indent-0 items before "grdmenu"), each filled with its children and separators in file order.
    void load(const MenuFile &file);

    // Adds a tool; a key that exists already gives the existing tool unchanged. Its shortcut works in the
    // widget scope and its children (a child window's own tools), or anywhere in the owner's window when scope
    // is null.
    QAction *addTool(const ToolDef &def, QWidget *scope = nullptr);
    // Adds the tool, or gives an existing tool of that key the definition's caption, tip, shortcut and check
    // box (its picture stays).
    QAction *defineTool(const ToolDef &def);
    QAction *tool(const QString &key) const;    // a tool, or a pop-up's own action; nullptr when absent
    bool hasTool(const QString &key) const { return tool(key) != nullptr; }
    // Withdraws the tool from every pop-up and from the collection.
    bool removeTool(const QString &key);
    QStringList toolKeys() const;               // in the order added
    QStringList toolKeysWithPrefix(const QString &prefix) const;

    // The pop-up of a key, created with the caption when missing.
    QMenu *addPopup(const QString &key, const QString &caption = {});
    QMenu *popup(const QString &key) const;
    bool hasPopup(const QString &key) const { return popup(key) != nullptr; }
    void removePopup(const QString &key);
    // Appends a tool of the collection to a pop-up; false when either is missing.
    bool appendToPopup(const QString &popupKey, const QString &toolKey);
    // Appends a new separator tool of that key (style 1) to a pop-up.
    QAction *appendSeparator(const QString &popupKey, const QString &separatorKey);
    // The tools of a pop-up in order (separators included).
    QList<QAction *> popupTools(const QString &popupKey) const;

    void setToolEnabled(const QString &key, bool enabled);
    void setToolVisible(const QString &key, bool visible);
    bool isToolEnabled(const QString &key) const;
    bool isToolVisible(const QString &key) const;

    static QString keyOf(const QAction *action);
    static int rightsNeededOf(const QAction *action);
    static int iconNumberOf(const QAction *action);
    // The caption without the access-key marker.
    static QString plainCaption(const QAction *action);

    // Fires the tool's click as a user's click would (tests, keyboard paths).
    void click(const QString &key);

signals:
    void toolClicked(const shell::ToolClick &tool);

private:
    QAction *createAction(const ToolDef &def);
    void onTriggered(QAction *action);

    QWidget *m_owner;
    QHash<QString, QPointer<QAction>> m_tools;
    QStringList m_order;
    QHash<QString, QPointer<QMenu>> m_popups;
};

} // namespace shell
