/*
 * Finds tree nodes by their key and brings them in line with saved classes. Each lookup walks the
 * tree and stops at the first match. The tree is held weakly, so once it is destroyed the lookups
 * return null.
 */
#include "records/ui/classtree.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "shell/ui/icons.h"

namespace records {

namespace {

// Keys are kept in column 0 under this role; nodes made elsewhere must use it too, or they are not
// found.
constexpr int kKeyRole = Qt::UserRole;

} // namespace

ClassTree::ClassTree(QTreeWidget *tree)
    : m_tree(tree)
{
}

QTreeWidgetItem *ClassTree::find(const QString &key) const
{
    if (!m_tree)
        return nullptr;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, kKeyRole).toString() == key)
            return *it;
    }
    return nullptr;
}

QTreeWidgetItem *ClassTree::classNode(const QString &classCode) const
{
    return find(QStringLiteral("lo") + classCode);
}

QTreeWidgetItem *ClassTree::majorNode(const QString &majorCode) const
{
    // A "ko" node wins over an "ng" node of the same code.
    if (QTreeWidgetItem *node = find(QStringLiteral("ko") + majorCode))
        return node;
    return find(QStringLiteral("ng") + majorCode);
}

void ClassTree::applySaved(const QString &majorCode, const QList<classlist::SavedClass> &saved)
{
    if (!m_tree)
        return;
    for (const classlist::SavedClass &c : saved) {
        QTreeWidgetItem *node = classNode(c.code);
        if (node) {
            // Deleting an item also takes it out of the tree, together with its children.
            if (c.finished)
                delete node;
            else
                node->setText(0, c.name);
            continue;
        }
        if (c.finished)
            continue;
        QTreeWidgetItem *major = majorNode(majorCode);
        // Without a node for the major there is nowhere to hang the class, so it is passed over.
        if (!major)
            continue;
        auto *item = new QTreeWidgetItem(major);
        item->setText(0, c.name);
        item->setData(0, kKeyRole, QString(QStringLiteral("lo") + c.code));
        item->setIcon(0, shell::toolIcon(shell::Icon::TreeClass));
    }
}

void ClassTree::removeClass(const QString &classCode)
{
    // Deleting null does nothing, so an unknown code is harmless.
    delete classNode(classCode);
}

} // namespace records
