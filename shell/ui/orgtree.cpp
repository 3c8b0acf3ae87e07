/*
 * Shows the organisation as a tree and turns the current node into the published unit. LoadTree
 * reads the nodes and setNodes builds the items; each item carries its key, whose first two
 * characters tell the node's kind. User moves reach publish through the signals connected in the
 * constructor, while code that changes the current node sets m_selecting to silence them and calls
 * publish itself where it wants the unit announced. As a result m_selection, the last published
 * unit, can differ from the tree's current node. The key of the current node is saved when the
 * focus leaves the tree, and UpdateTree starts from it.
 */
#include "shell/ui/orgtree.h"

#include <QFocusEvent>
#include <QHash>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeWidgetItemIterator>

#include "core/inifile.h"
#include "core/messages.h"
#include "shell/ui/icons.h"
#include "shell/ui/wincolor.h"

namespace shell {

namespace {

// The key is stored on the item, since the visible text need not be unique.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kRootColour = 10472893;
constexpr int kTreeBackColour = 16507857;
const QString kRootKey = QStringLiteral("ro1");
const QString kStartNodeKey = QStringLiteral("khoidongnodetree");

QString itemKey(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kKeyRole).toString() : QString();
}

// The keys from the root down to item: a node's place, as keys repeat under different parents.
QStringList pathOf(const QTreeWidgetItem *item)
{
    QStringList path;
    for (; item; item = item->parent())
        path.prepend(itemKey(item));
    return path;
}

int iconOf(OrgNodeKind kind)
{
    switch (kind) {
    case OrgNodeKind::Root:
    case OrgNodeKind::StaffUnit:
        return Icon::TreeRoot;
    case OrgNodeKind::Major:
        return Icon::TreeMajor;
    case OrgNodeKind::OpenClass:
    case OrgNodeKind::StaffSubUnit:
        return Icon::TreeClass;
    case OrgNodeKind::Partner:
        return Icon::TreePartner;
    }
    return Icon::TreeClass;
}

} // namespace

OrgTree::OrgTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("bmTreeView1"));
    setColumnCount(1);
    header()->hide();
    setUniformRowHeights(true);
    setExpandsOnDoubleClick(true);
    SetupTreeView();
    // Keyboard moves arrive here too. Listeners of unitPublished must accept the same unit more
    // than once, as the click handler below publishes as well.
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { onCurrentChanged(current); });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // A click on the node that is already current publishes it again (and re-checks the node menu).
        if (!m_selecting && item == currentItem())
            publish(item, true);
    });
    connect(this, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem *item) {
        // The root has no parent and so keeps its own icon when it opens or closes.
        if (item->parent() && item->childCount())
            item->setIcon(0, toolIcon(Icon::TreeOpen));
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *item) {
        if (item->parent() && item->childCount())
            item->setIcon(0, toolIcon(Icon::TreeMajor));
    });
}

void OrgTree::SetupTreeView()
{
    setIndentation(16);
    setIconSize(QSize(16, 16));
    QPalette pal = palette();
    pal.setColor(QPalette::Base, winColor(kTreeBackColour));
    setPalette(pal);
    setAutoFillBackground(true);
}

void OrgTree::setNodeFonts(const QFont &node, const QFont &root)
{
    m_nodeFont = node;
    m_rootFont = root;
    // Until this is set, setNodes derives both fonts from the widget's own, with a bold root.
    m_fontsSet = true;
    setFont(node);
}

core::Status OrgTree::LoadTree(core::Database &db, const QString &orgName, const QString &scopeUnit)
{
    setCursor(Qt::WaitCursor);
    auto nodes = OrgTreeLoader(db).load(orgName, scopeUnit);
    unsetCursor();
    if (!nodes.ok()) {
        // A lone root keeps rootNode() valid after a failure, so the selecting methods still have
        // a node to fall back on.
        setNodes({{kRootKey, orgName, QString(), OrgNodeKind::Root}});
        return nodes.error();
    }
    setNodes(nodes.value());
    return {};
}

void OrgTree::setNodes(const QList<OrgNode> &nodes)
{
    // clear() and setCurrentItem() both emit currentItemChanged; without the flag a rebuild would
    // publish units the user never chose. The root becomes current below but is not published, so
    // m_selection still holds the earlier unit until a caller publishes.
    m_selecting = true;
    setUpdatesEnabled(false);
    clear();
    QHash<QString, QTreeWidgetItem *> byKey;
    QFont normal = m_fontsSet ? m_nodeFont : font();
    QFont rootFont = m_rootFont;
    if (!m_fontsSet) {
        rootFont = font();
        rootFont.setBold(true);
    }
    for (const OrgNode &node : nodes) {
        // A parent must come before its children in the list: a node whose parent key is not yet
        // known becomes a top-level item. The root has to be the first of those, because
        // rootNode() takes item 0.
        QTreeWidgetItem *parent = byKey.value(node.parentKey);
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        item->setText(0, node.text);
        item->setData(0, kKeyRole, node.key);
        item->setIcon(0, toolIcon(iconOf(node.kind)));
        if (node.kind == OrgNodeKind::Root) {
            item->setFont(0, rootFont);
            // The root's own colour is a pale green; a darker shade of it stays readable on the tree's blue.
            item->setForeground(0, winColor(kRootColour).darker(260));
        } else {
            item->setFont(0, normal);
            item->setForeground(0, Qt::black);
        }
        // The first node of a key wins: sub-units repeat under every staff unit.
        if (!byKey.contains(node.key))
            byKey.insert(node.key, item);
    }
    if (QTreeWidgetItem *root = rootNode()) {
        root->setExpanded(true);
        scrollToItem(root);
        setCurrentItem(root);
    }
    setUpdatesEnabled(true);
    m_selecting = false;
    show();
}

core::Status OrgTree::UpdateTree(core::Database &db, const QString &orgName, const QString &scopeUnit)
{
    core::Status loaded = LoadTree(db, orgName, scopeUnit);
    const QString start = m_ini ? m_ini->read(QStringLiteral("Option"), kStartNodeKey, kRootKey) : kRootKey;
    // This runs after a failed load too. The default key then selects and publishes the lone root.
    SelectNodeBoPhan(start);
    return loaded;
}

core::Status OrgTree::reloadKeepingPlace(core::Database &db, const QString &orgName, const QString &scopeUnit)
{
    // The place is noted as key paths before loading, because the rebuild deletes the items and
    // pointers to them would dangle.
    const QStringList current = pathOf(currentItem());
    QList<QStringList> open;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if ((*it)->isExpanded())
            open << pathOf(*it);
    }
    const int scrolled = verticalScrollBar()->value();
    const core::Status loaded = LoadTree(db, orgName, scopeUnit);
    // The deepest node along path that is there again, and how many of its keys were found.
    const auto follow = [this](const QStringList &path, int &found) -> QTreeWidgetItem * {
        found = 0;
        QTreeWidgetItem *item = nullptr;
        for (const QString &key : path) {
            QTreeWidgetItem *next = nullptr;
            const int count = item ? item->childCount() : topLevelItemCount();
            for (int i = 0; i < count && !next; ++i) {
                QTreeWidgetItem *child = item ? item->child(i) : topLevelItem(i);
                if (itemKey(child) == key)
                    next = child;
            }
            if (!next)
                break;
            item = next;
            ++found;
        }
        return item;
    };
    // Reopening nodes and moving the current one must not publish; the one case that needs it is
    // handled at the end.
    m_selecting = true;
    int found = 0;
    for (const QStringList &path : std::as_const(open)) {
        // Only a complete match is opened. A partial one would open an ancestor that the user may
        // have closed.
        if (QTreeWidgetItem *item = follow(path, found); item && found == path.size())
            item->setExpanded(true);
    }
    QTreeWidgetItem *item = follow(current, found);
    if (item)
        setCurrentItem(item);
    m_selecting = false;
    // Set last, since making a node current can scroll the view.
    verticalScrollBar()->setValue(scrolled);
    // If the path was root, major, class and the class is gone, found is 2 of 3 and the major is
    // published. If the whole path is found the unit is unchanged and nothing is sent.
    if (item && found < current.size())
        publish(item, false);
    return loaded;
}

QTreeWidgetItem *OrgTree::findNode(const QString &key) const
{
    // The walk goes parent before child from the top, so for a repeated key the first node wins.
    // The iterator takes a non-const tree, hence the cast; nothing is modified.
    for (QTreeWidgetItemIterator it(const_cast<OrgTree *>(this)); *it; ++it) {
        if (itemKey(*it) == key)
            return *it;
    }
    return nullptr;
}

QString OrgTree::currentKey() const
{
    return itemKey(currentItem());
}

void OrgTree::selectItem(QTreeWidgetItem *item)
{
    // Silent by design: the caller decides whether to publish. The item must not be null.
    m_selecting = true;
    scrollToItem(item);
    item->setExpanded(true);
    setCurrentItem(item);
    m_selecting = false;
}

void OrgTree::SelectNodeBoPhan(const QString &key)
{
    QTreeWidgetItem *root = rootNode();
    if (!root)
        return;
    scrollToItem(root);
    QTreeWidgetItem *item = root;
    // Only keys of 7 or 12 characters are searched for; another length, such as that of "ro1",
    // selects the root. If the search fails, the current node and the published unit stay as they
    // were.
    if (key.size() == 12 || key.size() == 7) {
        item = findNode(key);
        if (!item)
            return;
    }
    selectItem(item);
    publish(item, false);
}

void OrgTree::TimLopTrenCay(const QString &code)
{
    if (code.isEmpty()) {
        core::ShowError(QStringLiteral("Phải chọn học sinh cần dò lớp"));
        return;
    }
    QTreeWidgetItem *root = rootNode();
    if (!root)
        return;
    scrollToItem(root);
    QTreeWidgetItem *item = nullptr;
    if (code.size() >= 10) {
        // Characters beyond the tenth are ignored: "2101234567AB" looks for "lo2101234567".
        item = findNode(QStringLiteral("lo") + code.left(10));
        if (!item) {
            core::ShowError(QStringLiteral("Không tìm thấy trên cây tổ chức.\nKiểm tra thêm các lớp đã kết thúc."));
            return;
        }
    } else if (code.size() == 7) {
        // A seven-character code is looked up by its first three: "1011234" leads to "ko101".
        item = findNode(QStringLiteral("ko") + code.left(3));
        if (!item)
            return;
    } else {
        item = root;
    }
    selectItem(item);
}

void OrgTree::GetBoPhanChon(int kind, QString &code, QString &name) const
{
    code.clear();
    name.clear();
    const QTreeWidgetItem *item = currentItem();
    if (!item)
        return;
    // The name is filled in even if the kind does not fit and the code stays empty. For the key
    // "ko101", kinds 0 and 2 give "101", while kinds 1 and 3 give an empty code.
    name = item->text(0);
    const QString key = itemKey(item);
    const QString k = key.left(2);
    auto in = [&k](std::initializer_list<const char *> kinds) {
        for (const char *each : kinds) {
            if (k == QLatin1String(each))
                return true;
        }
        return false;
    };
    switch (kind) {
    case 0:
        if (in({"gv", "hc", "ko", "ro"}))
            code = key.mid(2);
        break;
    case 1:
        if (in({"ng", "cn"}))
            code = key.mid(2);
        break;
    case 2:
        if (k == QLatin1String("ka"))
            code = key.mid(4);
        else if (in({"lo", "ko", "ng"}))
            code = key.mid(2);
        break;
    case 3:
        if (k == QLatin1String("lo"))
            code = key.mid(2);
        break;
    default:
        break;
    }
}

QString OrgTree::nodeMenuValue(const QString &key)
{
    const QString kind = key.left(2);
    if (kind == QLatin1String("ro"))
        return QStringLiteral("0");
    if (kind == QLatin1String("ko") || kind == QLatin1String("lo"))
        return QStringLiteral("1");
    return QStringLiteral("2");
}

QString OrgTree::popupForKind(const QString &kind)
{
    if (kind == QLatin1String("ko"))
        return QStringLiteral("qkhung");
    if (kind == QLatin1String("gv"))
        return QStringLiteral("gv");
    if (kind == QLatin1String("dt"))
        return QStringLiteral("dt");
    if (kind == QLatin1String("lo"))
        return QStringLiteral("qsv");
    return {};
}

void OrgTree::publish(QTreeWidgetItem *item, bool fromClick)
{
    const QString key = itemKey(item);
    UnitSelection s;
    s.code = key;
    s.name = item->text(0);
    // A key of two characters or fewer has no room for a prefix and is published whole as the
    // code.
    if (key.size() > 2) {
        s.kind = key.left(2);
        s.code = key.mid(2);
    }
    // For "no12345678", code2 becomes "12345678" and code "12345".
    if (s.kind == QLatin1String("no")) {
        s.code2 = s.code;
        s.code = s.code.left(5);
    }
    // Stored before the signal goes out, so a slot that calls selection() sees the new unit.
    m_selection = s;
    emit unitPublished(m_selection);
    if (fromClick) {
        const QString value = nodeMenuValue(key);
        // Only "1" is left, so the tool shows for "ko" and "lo" nodes. Selections made by code
        // skip this and leave the tool as it is.
        emit studentToolVisible(value != QLatin1String("2") && value != QLatin1String("0"));
    }
}

void OrgTree::onCurrentChanged(QTreeWidgetItem *current)
{
    // current is null when the tree loses its current item, and publish needs a real one.
    if (m_selecting || !current)
        return;
    publish(current, true);
}

void OrgTree::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // The right button leaves the selection alone and opens the menu of the selected node's kind.
        if (m_selection.code.startsWith(QLatin1Char('1'))) {
            // The test above looks at the published unit, but the menu's kind comes from the
            // current node. The two can differ after TimLopTrenCay, which does not publish.
            const QString popup = popupForKind(currentKey().left(2));
            if (!popup.isEmpty())
                emit popupRequested(popup);
        }
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void OrgTree::focusOutEvent(QFocusEvent *event)
{
    // Only the key is saved, not the path, so a node whose key repeats comes back as the first one
    // with that key. A failed save is ignored and the focus change goes on.
    if (m_ini && currentItem())
        (void)m_ini->save(QStringLiteral("Option"), kStartNodeKey, currentKey());
    QTreeWidget::focusOutEvent(event);
}

} // namespace shell
