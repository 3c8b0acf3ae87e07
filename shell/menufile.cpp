/*
 * Turns the menu definition's JSON into a flat list of items plus the ribbon's tabs, and answers
 * questions about that list. The usual path is defaultPath, load, parse, and then look-ups on the
 * finished object. No tree is built: nesting is worked out from the items' order and indent at
 * each call. The key index stores positions in the list, so the list must not be reordered without
 * rebuilding the index.
 */
#include "shell/menufile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "core/apppaths.h"

namespace shell {

namespace {

// Names the menu bar as a whole and is not looked up among the items, so popupItems and isPopup
// test for it before they call indexOf.
const QString &menuBarKey()
{
    static const QString key = QStringLiteral("MENU");
    return key;
}

const QString &gridMenuKey()
{
    static const QString key = QStringLiteral("grdmenu");
    return key;
}

core::Error formatError(const QString &what)
{
    return core::Error {-1, QStringLiteral("TAMIVO.bmm: ") + what};
}

} // namespace

QString MenuFile::defaultPath()
{
    // The file ships next to the executable, or in the installed program's data folder; the program folder
    // moves to the user's data folder when the executable's folder is not writable or the program is
    // installed, and a copy there wins.
    const QString name = QStringLiteral("TAMIVO.bmm");
    // The name is appended directly, so the folder text must already end in a separator.
    const QString inProgramFolder = core::programFolder() + name;
    // Without an application object applicationDirPath cannot be used, so the search stops here,
    // even if the file does not exist.
    if (QFileInfo::exists(inProgramFolder) || !QCoreApplication::instance())
        return inProgramFolder;
    const QString installed = core::installedDataFolder();
    if (!installed.isEmpty())
        return installed + name;
    const QString nextToExecutable = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    // When no copy is found, the program folder's path is returned all the same, and load then
    // names that place in its error.
    return QFileInfo::exists(nextToExecutable) ? nextToExecutable : inProgramFolder;
}

core::Result<MenuFile> MenuFile::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return core::Error {-1, file.errorString() + QStringLiteral(": ") + path};
    return parse(file.readAll());
}

core::Result<MenuFile> MenuFile::parse(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return formatError(parseError.errorString() + QStringLiteral(" (") + QString::number(parseError.offset)
                           + QLatin1Char(')'));
    if (!doc.isObject())
        return formatError(QStringLiteral("not an object"));
    const QJsonObject root = doc.object();
    // A missing or non-text "format" reads as an empty string and is refused here too.
    if (root.value(QStringLiteral("format")).toString() != QStringLiteral("tamivo-menu"))
        return formatError(QStringLiteral("not a menu definition"));

    MenuFile menu;
    const QJsonArray items = root.value(QStringLiteral("items")).toArray();
    menu.m_items.reserve(items.size());
    // One entry that is not an object rejects the whole file, whereas a missing "items" gives an
    // empty menu without an error.
    for (const QJsonValue &value : items) {
        if (!value.isObject())
            return formatError(QStringLiteral("an item is not an object"));
        const QJsonObject o = value.toObject();
        MenuItem item;
        item.key = o.value(QStringLiteral("key")).toString();
        item.caption = o.value(QStringLiteral("caption")).toString();
        // toInt falls back to 0 for anything but a whole number, so "rights" written as the text
        // "14" counts as 0 and keeps the item out of the rights editor.
        item.rights = o.value(QStringLiteral("rights")).toInt(0);
        item.hidden = o.value(QStringLiteral("hidden")).toBool(false);
        // Negative depths become 0, the level that popupItems looks for when it builds the menu
        // bar.
        item.indent = qMax(0, o.value(QStringLiteral("indent")).toInt(0));
        item.tip = o.value(QStringLiteral("tip")).toString();
        item.icon = o.value(QStringLiteral("icon")).toString();
        item.shortcut = o.value(QStringLiteral("shortcut")).toString();
        item.checkable = o.value(QStringLiteral("check")).toBool(false);
        // Must run before the append, while the list's size is still the position this item will
        // get. A repeated key keeps its first position, and items without a key are not indexed.
        if (!item.key.isEmpty() && !menu.m_index.contains(item.key))
            menu.m_index.insert(item.key, int(menu.m_items.size()));
        menu.m_items.append(item);
    }

    const QJsonArray tabs = root.value(QStringLiteral("ribbon")).toArray();
    // The ribbon is read leniently: wrong types become empty captions, lists or keys. Its keys are
    // not compared with the items, so a user of the ribbon must expect find to return nullptr.
    for (const QJsonValue &tabValue : tabs) {
        const QJsonObject t = tabValue.toObject();
        RibbonTab tab;
        tab.caption = t.value(QStringLiteral("caption")).toString();
        for (const QJsonValue &groupValue : t.value(QStringLiteral("groups")).toArray()) {
            const QJsonObject g = groupValue.toObject();
            RibbonGroup group;
            group.caption = g.value(QStringLiteral("caption")).toString();
            for (const QJsonValue &key : g.value(QStringLiteral("keys")).toArray())
                group.keys.append(key.toString());
            tab.groups.append(group);
        }
        menu.m_ribbon.append(tab);
    }
    return menu;
}

int MenuFile::indexOf(const QString &key) const
{
    if (key.isEmpty())
        return -1;
    return m_index.value(key, -1);
}

// Points into this object's own list, so the result must not outlive the MenuFile.
const MenuItem *MenuFile::find(const QString &key) const
{
    const int i = indexOf(key);
    return i < 0 ? nullptr : &m_items.at(i);
}

QList<MenuItem> MenuFile::popupItems(const QString &popupKey) const
{
    QList<MenuItem> children;
    if (popupKey == menuBarKey()) {
        for (const MenuItem &item : m_items) {
            // The grid menu and the pop-ups after it also have indent 0; without this stop they
            // would appear in the menu bar.
            if (item.key == gridMenuKey())
                break;
            if (item.indent == 0)
                children.append(item);
        }
        return children;
    }
    const int at = indexOf(popupKey);
    if (at < 0)
        return children;
    const int depth = m_items.at(at).indent;
    // Walks the items below the pop-up until the indent falls back to its level. With indents 0,
    // 1, 2, 1, 0 and the first item as pop-up, the second and fourth are taken, the third belongs
    // to the second, and the fifth ends the walk.
    for (qsizetype i = at + 1; i < m_items.size(); ++i) {
        const MenuItem &item = m_items.at(i);
        if (item.indent <= depth)
            break;
        if (item.indent == depth + 1)
            children.append(item);
    }
    return children;
}

bool MenuFile::isPopup(const QString &key) const
{
    if (key == menuBarKey())
        return true;
    const int at = indexOf(key);
    // Children directly follow their pop-up, so a look at the next item is enough. The bounds test
    // comes first because the last item has no next one.
    return at >= 0 && at + 1 < m_items.size() && m_items.at(at + 1).indent > m_items.at(at).indent;
}

QStringList MenuFile::keys() const
{
    QStringList keys;
    for (const MenuItem &item : m_items) {
        if (!item.key.isEmpty())
            keys.append(item.key);
    }
    return keys;
}

// Each repeated key is listed once, in the order in which repeats turn up: b, a, a, b, a gives a,
// b. It relies on keys() keeping duplicates.
QStringList MenuFile::duplicateKeys() const
{
    QSet<QString> seen;
    QStringList duplicates;
    for (const QString &key : keys()) {
        if (seen.contains(key)) {
            if (!duplicates.contains(key))
                duplicates.append(key);
        } else {
            seen.insert(key);
        }
    }
    return duplicates;
}

QList<MenuItem> MenuFile::rightsEditorItems() const
{
    QList<MenuItem> listed;
    for (const MenuItem &item : m_items) {
        // A separator is recognised by its caption, so it is left out even if it has a key and
        // rights.
        if (!item.key.isEmpty() && item.rights >= 1 && !item.hidden && !item.isSeparator())
            listed.append(item);
    }
    return listed;
}

} // namespace shell
