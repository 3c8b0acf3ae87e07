#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTabWidget>
#include <QToolButton>

class QMenu;

namespace shell {

class MenuFile;

// The ribbon (bmRibbon1): tabs of groups of large tool buttons, built from the ribbon section of the menu file.
// Items are keyed by command key; a click comes out of itemClicked with the key and flag 0. A page wider than
// the window scrolls, and the button "»" beside the tabs lists the items of the page that are out of sight.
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
    };

    QWidget *buildPage(const MenuFile &file, int tab);
    // Whether the item's button shows whole in its page's scrolled view.
    bool inSight(const QToolButton *button) const;
    void updateMore();
    void fillMore();

    QHash<QString, QPointer<QToolButton>> m_items;
    QList<QList<Group>> m_groups;   // per page
    QToolButton *m_more = nullptr;
    QMenu *m_moreMenu = nullptr;
    int m_style = 9;
};

} // namespace shell
