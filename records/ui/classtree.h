#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QTreeWidget>

#include "records/classlist.h"

namespace records {

// Keeps the class nodes of the main window's organisation tree in step with the class list: class nodes are
// keyed "lo" + class code under the major's node ("ko" + major code, or "ng" + major code). Without a tree
// nothing happens.
class ClassTree
{
public:
    explicit ClassTree(QTreeWidget *tree = nullptr);

    void setTree(QTreeWidget *tree) { m_tree = tree; }
    QTreeWidget *tree() const { return m_tree; }

    // The nodes after a save: a running class is named (or added under its major), a finished one removed.
    void applySaved(const QString &majorCode, const QList<classlist::SavedClass> &saved);
    void removeClass(const QString &classCode);
    QTreeWidgetItem *classNode(const QString &classCode) const;
    QTreeWidgetItem *majorNode(const QString &majorCode) const;

private:
    QTreeWidgetItem *find(const QString &key) const;

    QPointer<QTreeWidget> m_tree;
};

} // namespace records
