#pragma once

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTabWidget>
#include <QToolButton>

namespace shell {

class MenuFile;

// The ribbon (bmRibbon1): tabs of groups of large tool buttons, built from the ribbon section of the menu file.
// Items are keyed by command key; a click comes out of itemClicked with the key and flag 0.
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

private:
    QWidget *buildPage(const MenuFile &file, int tab);

    QHash<QString, QPointer<QToolButton>> m_items;
    int m_style = 9;
};

} // namespace shell
