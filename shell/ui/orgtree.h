#pragma once

#include <QString>
#include <QTreeWidget>

#include "core/result.h"
#include "shell/ui/orgtreeloader.h"
#include "shell/ui/unitselection.h"

namespace core {
class Database;
class IniFile;
} // namespace core

namespace shell {

// The organisation tree of the main window's left pane (bmTreeView1). A node the user clicks (or reaches with
// the keyboard) becomes the current unit and is published; selections made by code publish only where the
// routine says so (SelectNodeBoPhan does, TimLopTrenCay does not).
class OrgTree final : public QTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OrgTree)

public:
    explicit OrgTree(QWidget *parent = nullptr);

    // Where the start node is remembered (option / khoidongnodetree); not owned, may be null.
    void setSettings(core::IniFile *ini) { m_ini = ini; }

    // Rebuilds the tree; the root shows orgName. A database failure leaves the tree with what was read so far
    // (nothing) and comes back to the caller.
    core::Status LoadTree(core::Database &db, const QString &orgName, const QString &scopeUnit);
    void setNodes(const QList<OrgNode> &nodes);
    // LoadTree, then SelectNodeBoPhan of the remembered start node (default "ro1").
    core::Status UpdateTree(core::Database &db, const QString &orgName, const QString &scopeUnit);
    // LoadTree keeping the user's place: the open nodes, the current node and the scroll position. When the current
    // node is gone its nearest remaining parent becomes current and is published.
    core::Status reloadKeepingPlace(core::Database &db, const QString &orgName, const QString &scopeUnit);

    void SelectNodeBoPhan(const QString &key);
    void TimLopTrenCay(const QString &code);
    // kind 0: "gv", "hc", "ko", "ro"; 1: "ng", "cn"; 2: "lo", "ko", "ng", "ka" (which loses 4 characters);
    // 3: "lo". The name is the selected node's text; the code is empty when the kind does not fit.
    void GetBoPhanChon(int kind, QString &code, QString &name) const;
    void SetupTreeView();
    // Fonts of the nodes (display options font 3) and of the root (font 2); they apply at the next LoadTree.
    void setNodeFonts(const QFont &node, const QFont &root);

    const UnitSelection &selection() const { return m_selection; }
    QString currentKey() const;
    QTreeWidgetItem *findNode(const QString &key) const;
    QTreeWidgetItem *rootNode() const { return topLevelItemCount() ? topLevelItem(0) : nullptr; }

    // The value CheckNodeMenu compares with "2" and "0": "0" for the root, "2" for staff and partner nodes (the
    // student list has nothing to show there), "1" for majors and classes.
    static QString nodeMenuValue(const QString &key);
    // The pop-up of the tree's right click for a node kind ("qkhung", "gv", "dt", "qsv"; empty for others).
    static QString popupForKind(const QString &kind);

signals:
    void unitPublished(const shell::UnitSelection &selection);
    // CheckNodeMenu: whether the tool "ql_sv" shows for the node clicked.
    void studentToolVisible(bool visible);
    // The right button over the tree while the current unit code begins with "1".
    void popupRequested(const QString &popupKey);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void publish(QTreeWidgetItem *item, bool fromClick);
    void selectItem(QTreeWidgetItem *item);
    void onCurrentChanged(QTreeWidgetItem *current);

    core::IniFile *m_ini = nullptr;
    UnitSelection m_selection;
    bool m_selecting = false;
    QFont m_nodeFont;
    QFont m_rootFont;
    bool m_fontsSet = false;
};

} // namespace shell
