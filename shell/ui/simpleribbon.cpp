/*
 * Draws a menu file as a tabbed ribbon and moves the buttons that do not fit into a "»" menu.
 * load() builds one page per tab and records its groups in m_groups at the tab's index, while
 * m_items maps each key to its single button. Two sets decide what shows: m_hidden holds what
 * callers hid, m_overflow what fitPage found too wide. Resizes and layout requests come through
 * eventFilter, which fits the page again and lets updateMore show or hide "»". A pick from that
 * menu clicks the real button, so every command leaves through itemClicked.
 */
#include "shell/ui/simpleribbon.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/menufile.h"
#include "shell/ui/icons.h"

namespace shell {

namespace {

constexpr int kButtonSpacing = 2;

// Tint of the ribbon per colour style: the tab page's top and bottom colours and the accent of the buttons.
struct RibbonTint
{
    QColor top;
    QColor bottom;
    QColor accent;
};

RibbonTint tintFor(int style)
{
    static const RibbonTint tints[] = {
        {QColor(0xf7, 0xf9, 0xfc), QColor(0xdf, 0xe8, 0xf3), QColor(0x2b, 0x6c, 0xb0)},
        {QColor(0xf8, 0xf8, 0xf8), QColor(0xe2, 0xe2, 0xe2), QColor(0x55, 0x55, 0x55)},
        {QColor(0xf6, 0xfb, 0xf6), QColor(0xdc, 0xee, 0xdc), QColor(0x2f, 0x85, 0x5a)},
        {QColor(0xfd, 0xf8, 0xf1), QColor(0xf3, 0xe3, 0xcc), QColor(0xc0, 0x56, 0x21)},
        {QColor(0xf9, 0xf6, 0xfd), QColor(0xe8, 0xde, 0xf6), QColor(0x6b, 0x46, 0xc1)},
        {QColor(0xf4, 0xfb, 0xfb), QColor(0xd8, 0xee, 0xee), QColor(0x2c, 0x7a, 0x7b)},
    };
    const int count = int(sizeof(tints) / sizeof(tints[0]));
    // Styles start at 1 and wrap round: 1 gives the first tint, 6 the last and 7 the first again.
    // Zero and negative styles count as 1.
    const int index = ((style < 1 ? 1 : style) - 1) % count;
    return tints[index];
}

// A long caption breaks at the blank nearest its middle, so that the button stays narrow.
QString twoLines(const QString &caption)
{
    if (caption.size() < 12)
        return caption;
    const int middle = int(caption.size() / 2);
    // "Danh sách sinh viên" has 19 characters and its middle at 9, where a blank stands, so it
    // becomes "Danh sách" over "sinh viên". Of two blanks equally near, the earlier wins. A
    // caption without a blank stays on one line.
    int best = -1;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char(' ') && (best < 0 || qAbs(i - middle) < qAbs(best - middle)))
            best = i;
    }
    if (best < 0)
        return caption;
    return caption.left(best) + QLatin1Char('\n') + caption.mid(best + 1);
}

QString stripAccessKey(QString text)
{
    // A doubled ampersand stands for a real one, so it is parked as a control character while the
    // single ones are removed: "&Nhập && xuất" becomes "Nhập & xuất".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// A ribbon button as wide as its caption's widest line in the font it has now: a font given later by the skin
// or a style sheet widens it, rather than leaving its caption cut.
class RibbonButton final : public QToolButton
{
public:
    explicit RibbonButton(QWidget *parent)
        : QToolButton(parent)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    QSize sizeHint() const override
    {
        int width = 0;
        for (const QString &line : text().split(QLatin1Char('\n')))
            width = qMax(width, fontMetrics().horizontalAdvance(line));
        // A widest line of 70 pixels gives a width of 82; one of 30 gives 42, which is raised to
        // 52.
        return {qMax(52, width + 12), QToolButton::sizeHint().height()};
    }
    // The same as the preferred size, so a layout cannot squeeze the button below its caption.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent *event) override
    {
        QToolButton::changeEvent(event);
        // Announces the new width to the layouts. The layout request that reaches the page makes
        // SimpleRibbon fit it again.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            updateGeometry();
    }
};

} // namespace

SimpleRibbon::SimpleRibbon(QWidget *parent)
    : QTabWidget(parent)
{
    setObjectName(QStringLiteral("bmRibbon1"));
    setDocumentMode(true);
    tabBar()->setExpanding(false);
    tabBar()->setDrawBase(false);
    setColorStyle(m_style);

    m_more = new QToolButton(this);
    m_more->setObjectName(QStringLiteral("ribbonMore"));
    m_more->setText(QStringLiteral("»"));
    m_more->setToolTip(QStringLiteral("Các mục không đủ chỗ hiện"));
    m_more->setAutoRaise(true);
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_moreMenu = new QMenu(m_more);
    m_moreMenu->setObjectName(QStringLiteral("ribbonMoreMenu"));
    m_more->setMenu(m_moreMenu);
    connect(m_moreMenu, &QMenu::aboutToShow, this, &SimpleRibbon::fillMore);
    setCornerWidget(m_more, Qt::TopRightCorner);
    m_more->hide();
    // Connected once "»" exists, because updateMore uses it.
    connect(this, &QTabWidget::currentChanged, this, &SimpleRibbon::updateMore);
}

void SimpleRibbon::load(const MenuFile &file)
{
    while (count() > 0) {
        QWidget *page = widget(0);
        // Removing a tab can emit currentChanged and so run updateMore while m_items and m_groups
        // still point to the old buttons. Deleting the page later keeps those buttons alive until
        // the maps are cleared below. m_hidden is not cleared, so a key hidden before stays hidden
        // in the new menu.
        removeTab(0);
        page->deleteLater();
    }
    m_items.clear();
    m_overflow.clear();
    m_groups.clear();
    for (int tab = 0; tab < file.ribbon().size(); ++tab) {
        // The view only clips: the page takes its width, and what does not fit goes to "»".
        auto *scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("ribbonScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Must come before addTab: adding the first tab makes it current and runs updateMore,
        // which already looks for the page's groups in m_groups.
        QWidget *page = buildPage(file, tab);
        scroll->setWidget(page);
        // With both scroll bars off, a lower view would cut the buttons with no way to reach them.
        scroll->setMinimumHeight(page->sizeHint().height());
        scroll->viewport()->installEventFilter(this);
        page->installEventFilter(this);
        addTab(scroll, stripAccessKey(file.ribbon().at(tab).caption));
    }
    if (count() > 0)
        setCurrentIndex(0);
    // updateMore fits only the current tab, so the others are fitted here.
    for (int tab = 0; tab < count(); ++tab)
        fitPage(tab);
    updateMore();
}

QWidget *SimpleRibbon::buildPage(const MenuFile &file, int tab)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("ribbonPage"));
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(4, 3, 4, 2);
    row->setSpacing(0);
    const QList<RibbonGroup> &groups = file.ribbon().at(tab).groups;
    // One entry per tab, even for a tab without groups, so that tab numbers and m_groups stay in
    // step.
    QList<Group> &pageGroups = m_groups.emplace_back();
    for (int g = 0; g < groups.size(); ++g) {
        const RibbonGroup &group = groups.at(g);
        // The reference holds only until the next group is appended, so all its fields are filled
        // within this round.
        Group &kept = pageGroups.emplace_back();
        kept.caption = stripAccessKey(group.caption);
        // The first group has no line before it, hence the tests of group.line further on.
        if (g > 0) {
            kept.line = new QFrame(page);
            kept.line->setObjectName(QStringLiteral("ribbonGroupLine"));
            kept.line->setFrameShape(QFrame::VLine);
            kept.line->setFixedWidth(1);
            row->addWidget(kept.line);
        }
        auto *box = new QWidget(page);
        kept.box = box;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(4, 0, 4, 0);
        column->setSpacing(1);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(kButtonSpacing);
        for (const QString &key : group.keys) {
            const MenuItem *item = file.find(key);
            // Unknown keys and separators get no button. A key listed twice keeps its first place,
            // as m_items holds one button per key.
            if (!item || item->isSeparator() || m_items.contains(key))
                continue;
            auto *button = new RibbonButton(box);
            button->setObjectName(key);
            button->setAutoRaise(true);
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setIconSize(QSize(32, 32));
            button->setIcon(namedIcon(item->icon, item->key, item->caption));
            const QString caption = stripAccessKey(item->caption);
            const QString text = twoLines(caption);
            button->setText(text);
            button->setToolTip(item->tip.isEmpty() ? caption : item->tip);
            connect(button, &QToolButton::clicked, this, [this, key] { emit itemClicked(key, 0); });
            buttons->addWidget(button);
            m_items.insert(key, button);
            // Only keys that received a button are kept, in display order; fitting and the "»"
            // menu rely on that order.
            kept.keys << key;
        }
        column->addLayout(buttons, 1);
        auto *label = new QLabel(stripAccessKey(group.caption), box);
        label->setObjectName(QStringLiteral("ribbonGroupCaption"));
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label);
        kept.label = label;
        row->addWidget(box);
    }
    // Takes the spare width, so the groups stay together on the left.
    row->addStretch(1);
    return page;
}

// The width the page would need with only its first count items shown, skipping those the caller
// hid. It is computed from size hints, because buttons now hidden have no place in the layout to
// measure.
int SimpleRibbon::pageWidth(int tab, int count) const
{
    // As the page's layouts lay it out: the row's margins, each group with a shown item as wide as its buttons
    // or its caption, whichever is wider, within its column's margins, and a line between groups.
    const auto *scroll = qobject_cast<const QScrollArea *>(widget(tab));
    if (!scroll || !scroll->widget() || !scroll->widget()->layout())
        return 0;
    const QMargins rowMargins = scroll->widget()->layout()->contentsMargins();
    int width = rowMargins.left() + rowMargins.right();
    int groups = 0;
    for (const Group &group : m_groups.value(tab)) {
        int buttons = 0;
        int shown = 0;
        for (const QString &key : group.keys) {
            const QToolButton *button = m_items.value(key);
            if (!button || m_hidden.contains(key) || count <= 0)
                continue;
            --count;
            // Example: buttons of 60 and 80 need 60 + 2 + 80 = 142. With a narrower caption and
            // margins of 4 + 4 the group takes 150, and the row's margins make 158. A second group
            // with a button of 52 under a caption of 90 adds 90 + 8 + 1 for the line, 257 in all.
            buttons += button->sizeHint().width() + (shown > 0 ? kButtonSpacing : 0);
            ++shown;
        }
        if (shown == 0)
            continue;
        const QMargins margins = group.box->layout()->contentsMargins();
        width += qMax(buttons, group.label->sizeHint().width()) + margins.left() + margins.right();
        if (groups > 0 && group.line)
            width += group.line->width();
        ++groups;
    }
    return width;
}

// Shows the longest run of items from the left that fits the view and marks the rest as overflow.
// It then sets the visibility of buttons, group boxes and lines to match.
void SimpleRibbon::fitPage(int tab)
{
    const auto *scroll = qobject_cast<const QScrollArea *>(widget(tab));
    if (!scroll)
        return;
    QStringList keys;
    for (const Group &group : m_groups.value(tab))
        for (const QString &key : group.keys)
            if (!m_hidden.contains(key))
                keys << key;
    const int room = scroll->viewport()->width();
    // Items are given up from the right, one by one. With needs of 158 for two items and 257 for
    // three, a view of 200 shows two.
    qsizetype fits = keys.size();
    while (fits > 0 && pageWidth(tab, int(fits)) > room)
        --fits;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (i < fits)
            m_overflow.remove(keys.at(i));
        else
            m_overflow.insert(keys.at(i));
    }
    bool earlier = false;
    for (const Group &group : m_groups.value(tab)) {
        bool any = false;
        for (const QString &key : group.keys) {
            QToolButton *button = m_items.value(key);
            if (!button)
                continue;
            const bool shown = !m_hidden.contains(key) && !m_overflow.contains(key);
            // isHidden() tells the widget's own state, so this also works on a tab that is not in
            // front. Only differences are applied, so a fit that changes nothing asks for no new
            // layout, which would come back here through eventFilter.
            if (button->isHidden() == shown)
                button->setVisible(shown);
            any = any || shown;
        }
        if (group.box->isHidden() == any)
            group.box->setVisible(any);
        // A line needs a shown item in its own group and in an earlier one: if the first of three
        // groups is empty, only the third has a line. pageWidth counts lines by the same rule.
        if (group.line && group.line->isHidden() == (any && earlier))
            group.line->setVisible(any && earlier);
        earlier = earlier || any;
    }
}

// True only for a button on the current tab that lies wholly inside the view; one cut at the edge
// counts as out of sight.
bool SimpleRibbon::inSight(const QToolButton *button) const
{
    const auto *scroll = qobject_cast<const QScrollArea *>(currentWidget());
    if (!scroll || !scroll->isAncestorOf(button) || button->isHidden())
        return false;
    const QRect place(button->mapTo(scroll->viewport(), QPoint(0, 0)), button->size());
    return scroll->viewport()->rect().contains(place);
}

void SimpleRibbon::updateMore()
{
    bool hidden = false;
    const int tab = currentIndex();
    // Fitted first, because the answers of inSight depend on which buttons are shown.
    fitPage(tab);
    for (const Group &group : m_groups.value(tab)) {
        for (const QString &key : group.keys) {
            const QToolButton *button = m_items.value(key);
            // Items hidden by the caller do not count: they are not offered in the "»" menu
            // either.
            if (button && !m_hidden.contains(key) && !inSight(button))
                hidden = true;
        }
    }
    // "»" should be hidden exactly when no item is out of sight, so two differing values mean it
    // already stands right. Returning here also ends the round that the resize below may start
    // through eventFilter.
    if (m_more->isHidden() != hidden)
        return;
    m_more->setVisible(hidden);
    // The tab widget gives its corner room when it lays itself out, as it does on a resize.
    QResizeEvent relayout(size(), size());
    QCoreApplication::sendEvent(this, &relayout);
}

void SimpleRibbon::fillMore()
{
    // The items out of sight, under their group's caption; a pick is a click on the item itself.
    m_moreMenu->clear();
    for (const Group &group : m_groups.value(currentIndex())) {
        bool captioned = false;
        for (const QString &key : group.keys) {
            QToolButton *button = m_items.value(key);
            if (!button || m_hidden.contains(key) || inSight(button))
                continue;
            if (!captioned) {
                m_moreMenu->addSection(group.caption);
                captioned = true;
            }
            // Undoes the line break of twoLines, as a menu entry has one line.
            QAction *action = m_moreMenu->addAction(button->icon(), button->text().replace(QLatin1Char('\n'), QLatin1Char(' ')));
            action->setObjectName(key);
            action->setToolTip(button->toolTip());
            action->setEnabled(button->isEnabled());
            // Clicked once the menu has closed, so the command runs outside the menu's own event handling.
            connect(action, &QAction::triggered, button, &QToolButton::click, Qt::QueuedConnection);
        }
    }
}

bool SimpleRibbon::eventFilter(QObject *watched, QEvent *event)
{
    // A new width of the view, or new widths of the buttons (a font given by the skin), fit the page again.
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
        for (int tab = 0; tab < count(); ++tab) {
            const auto *scroll = qobject_cast<const QScrollArea *>(widget(tab));
            if (scroll && (scroll->viewport() == watched || scroll->widget() == watched))
                fitPage(tab);
        }
        updateMore();
    }
    // The events are only watched, never consumed, so the page and the view still handle them.
    return QTabWidget::eventFilter(watched, event);
}

void SimpleRibbon::setItemEnabled(const QString &key, bool enabled)
{
    if (QToolButton *button = m_items.value(key))
        button->setEnabled(enabled);
}

bool SimpleRibbon::isItemEnabled(const QString &key) const
{
    QToolButton *button = m_items.value(key);
    // An unknown key counts as disabled.
    return button && button->isEnabled();
}

void SimpleRibbon::setItemVisible(const QString &key, bool visible)
{
    // An unknown key is not remembered, so hiding an item works only after load() has made its
    // button.
    if (!m_items.contains(key))
        return;
    if (visible)
        m_hidden.remove(key);
    else
        m_hidden.insert(key);
    // The tab of a key is not recorded, so all are fitted. Hiding one item may bring an overflowed
    // one back.
    for (int tab = 0; tab < count(); ++tab)
        fitPage(tab);
    updateMore();
}

QStringList SimpleRibbon::itemKeys() const
{
    // Includes hidden and overflowed items, in sorted order rather than ribbon order.
    QStringList keys = m_items.keys();
    keys.sort();
    return keys;
}

void SimpleRibbon::click(const QString &key)
{
    QToolButton *button = m_items.value(key);
    // Works for a button out of sight too, since a click depends on the enabled state and not on
    // visibility.
    if (button && button->isEnabled())
        button->click();
}

void SimpleRibbon::setColorStyle(int style)
{
    m_style = style;
    const RibbonTint tint = tintFor(style);
    // %1 and %2 are the tint's top and bottom, %3 its accent, and %4 a darker shade of the bottom
    // for borders. The selectors go by the object names given in the constructor, load() and
    // buildPage(), so a renamed widget loses its look.
    setStyleSheet(QStringLiteral(
                      "QTabWidget#bmRibbon1::pane { border: none; border-top: 1px solid %3;"
                      " border-bottom: 1px solid %4; }"
                      "QScrollArea#ribbonScroll { background: %1; }"
                      "QWidget#ribbonPage { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                      " stop:0 %1, stop:1 %2); }"
                      "QTabWidget#bmRibbon1 QTabBar::tab { padding: 4px 14px; margin-right: 1px; color: #333;"
                      " border: 1px solid transparent; border-bottom: none; }"
                      "QTabWidget#bmRibbon1 QTabBar::tab:selected { background: %1; border-color: %4;"
                      " border-top: 2px solid %3; color: %3; font-weight: bold; }"
                      "QTabWidget#bmRibbon1 QTabBar::tab:hover:!selected { color: %3; }"
                      "QLabel#ribbonGroupCaption { color: #5a6470; font-size: 8pt; }"
                      "QFrame#ribbonGroupLine { color: %4; background: %4; }"
                      "QToolButton { padding: 2px; border-radius: 3px; }"
                      "QToolButton#ribbonMore { font-weight: bold; padding: 0px 6px; }"
                      "QToolButton#ribbonMore::menu-indicator { image: none; }"
                      "QToolButton:hover { background: rgba(255,255,255,0.85); border: 1px solid %4; }"
                      "QToolButton:pressed { background: %4; }")
                      .arg(tint.top.name(), tint.bottom.name(), tint.accent.name(), tint.bottom.darker(115).name()));
}

} // namespace shell
