#pragma once

#include <QDate>
#include <QLineEdit>
#include <QPointer>

#include "core/clock.h"
#include "core/dateutil.h"

class QCalendarWidget;
class QFrame;

namespace grid {

// What a window shows when a typed date is refused; the typed text follows.
inline constexpr const char *kNoSuchDate = "Ngày tháng không hợp lệ: ";

// A date field shown as dd/MM/yyyy with a calendar pop-up. The user may type the date as core::readTypedDate
// reads it (separators "/", "-" or ".", a two-digit year, or the digits alone as ddMMyyyy or ddMMyy), also while
// the calendar is open; an empty box holds no date. A typed text that is not a date is undone when the box loses
// the focus or Enter is pressed, and reported by refused().
class DateBox final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DateBox)

public:
    explicit DateBox(QWidget *parent = nullptr);
    ~DateBox() override;

    QDate date() const { return m_date; } // null when empty
    void setDate(const QDate &date); // a null date empties the box; no dateChanged
    void setDateText(const QString &text); // parsed as typing is; not a date: empties the box
    void resetToToday() { setDate(core::today()); }

    // Confirms a typed text as Return does, for a command that reads the date while the box still has the
    // focus: true when the box holds the date its text shows (or is empty); a text that is no date is undone
    // and reported by refused().
    bool confirmText() { return commitText(); }

    void openCalendar();
    void closeCalendar();
    bool isCalendarOpen() const;

    // The date a typed text stands for, null for an empty or impossible text (core::readTypedDate).
    static QDate parseDate(const QString &text, core::TypedYear years = core::TypedYear::Near);
    // How the box reads a two-digit year: Past for a birth date.
    void setTypedYears(core::TypedYear years) { m_years = years; }
    core::TypedYear typedYears() const { return m_years; }
    static QString format() { return QStringLiteral("dd/MM/yyyy"); }

signals:
    // The date was changed by the user: typed and confirmed, or picked in the calendar.
    void dateChanged(const QDate &date);
    // A typed text was not a date and was undone.
    void refused(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool commitText();
    void pick(const QDate &date);

    QDate m_date;
    core::TypedYear m_years = core::TypedYear::Near;
    QPointer<QFrame> m_popup;
    QCalendarWidget *m_calendar = nullptr;
    bool m_typedInCalendar = false;
};

} // namespace grid
