#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/result.h"

namespace shell {

// The menu definition file TAMIVO.bmm in the program folder: UTF-8 JSON, one object.
//
// {
//   "format": "tamivo-menu", "version": 1,
//   "items": [                                   // in menu order; nesting by "indent"
//     {"key": "sys", "caption": "&Hệ thống", "rights": 1},                      // indent 0: a pop-up
//     {"key": "sys_user", "caption": "Quản trị người dùng", "indent": 1, "rights": 14,
//      "icon": "users", "tip": "…", "shortcut": "Ctrl+U", "check": false, "hidden": false},
//     {"caption": "-", "indent": 1},                                           // separator, no key
//     …
//     {"key": "grdmenu", "caption": "…"},                                      // ends the main menu
//     {"key": "g_excel", "caption": "…", "indent": 1}, …                       // the grid menu
//     {"key": "mnuclose", …}, {"key": "mnuClip", …}, …                        // further pop-ups
//   ],
//   "ribbon": [ {"caption": "Tab", "groups": [ {"caption": "Group", "keys": ["ql_hocphi", …]} ]} ]
// }
//
// Item properties: "key" (command key, unique in the file; separators have none), "caption" ("-" = separator,
// "&" marks the access key), "rights" (1 = a group heading in the rights editor, else the sum of the bits the
// command offers, 2/4/8; below 1 = not listed), "hidden" (not listed in the rights editor), "indent" (depth:
// an item belongs to the nearest item above it with a smaller indent; an item with children is a pop-up),
// "tip" (tool tip), "icon" (icon name), "shortcut" (QKeySequence text), "check" (a check-box tool).
// The menu bar's pop-up "MENU" is made of the indent-0 items before "grdmenu". Ribbon keys name items.
struct MenuItem
{
    QString key;
    QString caption;
    int rights = 0;
    bool hidden = false;
    int indent = 0;
    QString tip;
    QString icon;
    QString shortcut;
    bool checkable = false;

    bool isSeparator() const { return caption == QStringLiteral("-"); }
};

struct RibbonGroup
{
    QString caption;
    QStringList keys;
};

struct RibbonTab
{
    QString caption;
    QList<RibbonGroup> groups;
};

class MenuFile
{
public:
    // programFolder() + "TAMIVO.bmm"; when that file is missing, the installed program's own (in its data
    // folder), or the one the executable's folder holds.
    static QString defaultPath();
    // A missing or unreadable file, or text that is not a menu definition, gives an error.
    static core::Result<MenuFile> load(const QString &path);
    static core::Result<MenuFile> parse(const QByteArray &json);

    const QList<MenuItem> &items() const { return m_items; }
    const QList<RibbonTab> &ribbon() const { return m_ribbon; }

    int indexOf(const QString &key) const;          // -1 when absent; exact match; the first of duplicates
    const MenuItem *find(const QString &key) const; // nullptr when absent
    bool contains(const QString &key) const { return indexOf(key) >= 0; }

    // The direct children of a pop-up, in order; "MENU" gives the indent-0 items before "grdmenu".
    QList<MenuItem> popupItems(const QString &popupKey) const;
    bool isPopup(const QString &key) const;         // "MENU" or an item with children
    // Every non-empty key of the file in order, and the keys that occur more than once.
    QStringList keys() const;
    QStringList duplicateKeys() const;

    // What the rights editor lists (LoadRights): items with a key, rights >= 1, not hidden, not a separator,
    // in file order (the items after "grdmenu" included).
    QList<MenuItem> rightsEditorItems() const;

private:
    QList<MenuItem> m_items;
    QList<RibbonTab> m_ribbon;
    QHash<QString, int> m_index;    // key -> position of its first item; look-ups stay constant-time
};

} // namespace shell
