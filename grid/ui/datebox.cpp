/*
 * A line edit that keeps the confirmed date apart from the text being typed. Typing changes only
 * the text; commitText then parses it and either stores the date or restores the text from m_date.
 * A calendar click goes through pick and needs no parsing. Both paths end in setDate, which
 * rewrites the text in one format, and emit dateChanged afterwards only if the date differs.
 */
#include "grid/ui/datebox.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "core/clock.h"

namespace grid {

DateBox::DateBox(QWidget *parent)
    : QLineEdit(parent)
{
    setPlaceholderText(QStringLiteral("dd/mm/yyyy"));
    QAction *drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    connect(drop, &QAction::triggered, this, &DateBox::openCalendar);
    connect(this, &QLineEdit::editingFinished, this, &DateBox::commitText);
}

DateBox::~DateBox() = default;

void DateBox::setDate(const QDate &date)
{
    m_date = date.isValid() ? date : QDate();
    setText(m_date.isValid() ? m_date.toString(format()) : QString());
}

void DateBox::setDateText(const QString &text)
{
    setDate(parseDate(text, m_years));
}

QDate DateBox::parseDate(const QString &text, core::TypedYear years)
{
    return core::readTypedDate(text, years);
}

bool DateBox::commitText()
{
    const QString t = text().trimmed();
    // Stays null for an empty text, so clearing the box is confirmed like any other change.
    QDate parsed;
    if (!t.isEmpty()) {
        parsed = parseDate(t, m_years);
        if (!parsed.isValid()) {
            // Rewrites the text from the last confirmed date: a box holding 05/03/2024 in which
            // 31/02/2024 is typed shows 05/03/2024 again.
            setDate(m_date);
            emit refused(t);
            return false;
        }
    }
    // Compared before setDate overwrites m_date.
    const bool differs = parsed != m_date;
    setDate(parsed);
    if (differs)
        emit dateChanged(m_date);
    return true;
}

void DateBox::pick(const QDate &date)
{
    closeCalendar();
    const bool differs = date != m_date;
    setDate(date);
    setFocus();
    if (differs)
        emit dateChanged(m_date);
}

void DateBox::openCalendar()
{
    if (!m_popup) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setFrameShape(QFrame::StyledPanel);
        auto *layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(0, 0, 0, 0);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setGridVisible(true);
        layout->addWidget(m_calendar);
        m_calendar->installEventFilter(this);
        // Key presses go to whichever inner widget has the focus, so the children need the filter
        // as well as the calendar.
        for (QWidget *child : m_calendar->findChildren<QWidget *>())
            child->installEventFilter(this);
        connect(m_calendar, &QCalendarWidget::clicked, this, &DateBox::pick);
        // A double click can raise both signals; the second pick finds the date unchanged and
        // emits nothing.
        connect(m_calendar, &QCalendarWidget::activated, this, &DateBox::pick);
    }
    const QDate shown = m_date.isValid() ? m_date : core::today();
    // Reset at each opening so that the first character typed replaces the box's text.
    m_typedInCalendar = false;
    m_calendar->setSelectedDate(shown);
    m_calendar->setCurrentPage(shown.year(), shown.month());
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus();
}

void DateBox::closeCalendar()
{
    if (m_popup)
        m_popup->hide();
}

bool DateBox::isCalendarOpen() const
{
    return m_popup && m_popup->isVisible();
}

bool DateBox::eventFilter(QObject *watched, QEvent *event)
{
    // Digits and separators typed while the calendar is open go into the box (the calendar's own date typing
    // reads them field by field into another date); Return then confirms them as typing into the box does.
    if (event->type() == QEvent::KeyPress && isCalendarOpen()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (text.size() == 1 && (text.at(0).isDigit() || QStringLiteral("/.-").contains(text.at(0)))) {
            // Selecting everything makes the first insert replace the old date, and later
            // characters follow it: over 05/03/2024, typing 1 and then 2 gives "12".
            if (!m_typedInCalendar)
                selectAll();
            m_typedInCalendar = true;
            insert(text);
            return true;
        }
        // Until something has been typed, Backspace and Return are left to the calendar, where
        // Return picks the selected day.
        if (m_typedInCalendar && key->key() == Qt::Key_Backspace) {
            backspace();
            return true;
        }
        if (m_typedInCalendar && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Closed before the commit, so that slots of dateChanged and refused run with the
            // pop-up gone.
            closeCalendar();
            setFocus(Qt::OtherFocusReason);
            commitText();
            return true;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        openCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace grid
