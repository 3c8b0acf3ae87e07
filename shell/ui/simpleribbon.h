#pragma once

#include <QHash>
#include <QSet>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTabWidget>
#include <QToolButton>

class QFrame;
class QLabel;
class QMenu;

namespace shell {

class MenuFile;

// The ribbon (bmRibbon1): tabs of groups of large tool buttons, built from the ribbon section of the menu file.
// Items are keyed by command key; a click comes out of itemClicked with the key and flag 0. A page never scrolls
// nor cuts a button: the items that do not fit whole, from the page's end, leave it for the button "»" beside the
// tabs, which lists them.
class SimpleRibbon final : public QTabWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SimpleRibbon)

public:
    explicit SimpleRibbon(QWidget *parent = nullptr);

    // Builds the pages; a ribbon key that names no item of the file is left out. The first page becomes current.
    void load(const MenuFile &file);

    bool hasItem(const QString &key) const { return m_items.contains(key); }
    void setItemEnabled(const QString &key, bool enabled);
    bool isItemEnabled(const QString &key) const;
    void setItemVisible(const QString &key, bool visible);
    QToolButton *item(const QString &key) const { return m_items.value(key); }
    QStringList itemKeys() const;

    // The colour style 1 to 12 (MenuStyle).
    void setColorStyle(int style);
    int colorStyle() const { return m_style; }

    // Fires the item as a user's click would.
    void click(const QString &key);

signals:
    void itemClicked(const QString &key, int flag);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Group
    {
        QString caption;
        QStringList keys;
        QWidget *box = nullptr;
        QLabel *label = nullptr;
        QFrame *line = nullptr; // before the group; none before the first
    };

    QWidget *buildPage(const MenuFile &file, int tab);
    // Shows on the page the items that fit its width whole, from its start; the rest are left to "»".
    void fitPage(int tab);
    // The page's least width with its first count shown items on it.
    int pageWidth(int tab, int count) const;
    // Whether the item's button shows whole on its page.
    bool inSight(const QToolButton *button) const;
    void updateMore();
    void fillMore();

    QHash<QString, QPointer<QToolButton>> m_items;
    QSet<QString> m_hidden;     // items taken off by setItemVisible
    QSet<QString> m_overflow;   // items left to "»" for want of room
    QList<QList<Group>> m_groups;   // per page
    QToolButton *m_more = nullptr;
    QMenu *m_moreMenu = nullptr;
    int m_style = 9;
};

} // namespace shell
