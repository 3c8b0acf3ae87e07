#include "core/dateutil.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QRegularExpression>
#include <QStringList>

#include "core/clock.h"
#include "core/strutil.h"

namespace core {

namespace {

const QDate kEpoch(1970, 1, 1);
constexpr qint64 kDay = 86400;
constexpr qint64 kBaseHour = 7 * 3600;

bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// A whole number written without leading zeros ("0" for zero). Worked on the digits, so a part of any
// length keeps its value.
QString withoutLeadingZeros(const QString &digits)
{
    qsizetype first = 0;
    while (first + 1 < digits.size() && digits.at(first) == QLatin1Char('0'))
        ++first;
    return digits.mid(first);
}

// A number part with at least `width` digits; a part that is not a whole number stays as typed.
QString padded(const QString &part, int width)
{
    if (!allDigits(part))
        return part;
    return withoutLeadingZeros(part).rightJustified(width, QLatin1Char('0'));
}

QString monthPart(const QString &month)
{
    const QString digits = allDigits(month) ? withoutLeadingZeros(month) : QString();
    const bool belowThree = digits.size() == 1 && digits.at(0) < QLatin1Char('3');
    return padded(month, belowThree ? 2 : 1);
}

// A year always with four digits (the year 101 is "0101").
QString yearText(int year)
{
    return QString::number(year).rightJustified(4, QLatin1Char('0'));
}

// The year of "01/01/<part>": digits only, a two-digit value through the window.
std::optional<int> yearOf(const QString &part)
{
    if (!allDigits(part) || part.size() > 4)
        return std::nullopt;
    return ExpandTwoDigitYear(part.toInt());
}

// Naive wall-clock arithmetic: no time zone, no daylight saving.
QDateTime base()
{
    return QDateTime(kEpoch, QTime(7, 0), Qt::UTC);
}

} // namespace

namespace {

// The year of a typed year part of two or four digits, by the rule; nullopt for another width.
std::optional<int> typedYear(const QString &part, int month, int day, TypedYear years)
{
    if (part.size() == 4)
        return part.toInt();
    if (part.size() != 2)
        return std::nullopt;
    const int digits = part.toInt();
    if (years == TypedYear::Near)
        return digits < 50 ? 2000 + digits : 1900 + digits;
    const QDate day0 = today();
    int year = day0.year() - day0.year() % 100 + digits;
    // The latest such year whose date is not after today; a day that exists in no such year stays as it is.
    if (QDate(year, month, std::min(day, QDate(year, month, 1).daysInMonth())) > day0)
        year -= 100;
    return year;
}

QDate checkedTypedDate(int year, int month, int day, TypedYear years)
{
    const QDate date(year, month, day);
    if (!date.isValid() || year < kFirstTypedYear)
        return {};
    if (years == TypedYear::Past && date > today())
        return {};
    return date;
}

} // namespace

QDate readTypedDate(const QString &text, TypedYear years)
{
    const QString t = text.trimmed();
    // A time may follow a four-digit year only: it is how stored dates come back as text.
    static const QRegularExpression separated(QStringLiteral(
        R"(^(\d{1,2})([/.\-_])(\d{1,2})\2(\d{2}|\d{4}(?=$|[ T]\d))(?:[ T]\d{1,2}:\d{2}(?::\d{2}(?:\.\d+)?)?)?$)"));
    static const QRegularExpression digits(QStringLiteral(R"(^(\d{2})(\d{2})(\d{2}|\d{4})$)"));
    static const QRegularExpression iso(
        QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T]\d{1,2}:\d{2}(?::\d{2}(?:\.\d+)?)?)?$)"));
    QString dayText;
    QString monthText;
    QString yearText;
    if (const auto m = separated.match(t); m.hasMatch()) {
        dayText = m.captured(1);
        monthText = m.captured(3);
        yearText = m.captured(4);
    } else if (const auto d = digits.match(t); d.hasMatch()) {
        dayText = d.captured(1);
        monthText = d.captured(2);
        yearText = d.captured(3);
    } else if (const auto i = iso.match(t); i.hasMatch()) {
        yearText = i.captured(1);
        monthText = i.captured(2);
        dayText = i.captured(3);
    } else {
        return {};
    }
    const int day = dayText.toInt();
    const int month = monthText.toInt();
    if (month < 1 || month > 12 || day < 1)
        return {};
    const std::optional<int> year = typedYear(yearText, month, day, years);
    return year ? checkedTypedDate(*year, month, day, years) : QDate();
}

QDate readTypedMonth(const QString &text, TypedYear years)
{
    static const QRegularExpression monthYear(QStringLiteral(R"(^(\d{1,2})[/.\-_](\d{2}|\d{4})$)"));
    const auto m = monthYear.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    const int month = m.captured(1).toInt();
    if (month < 1 || month > 12)
        return {};
    const std::optional<int> year = typedYear(m.captured(2), month, 1, years);
    return year ? checkedTypedDate(*year, month, 1, years) : QDate();
}

int ExpandTwoDigitYear(int year)
{
    if (year < 0 || year > 99)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

QString ChuanHoaNgay(const QString &text)
{
    QString s = TrimBlanks(text);
    if (s.isEmpty())
        return {};
    const auto edge = [](QChar c) { return c == QLatin1Char(' ') || c == QChar(0x00A0); };
    while (!s.isEmpty() && edge(s.front()))
        s.remove(0, 1);
    while (!s.isEmpty() && edge(s.back()))
        s.chop(1);
    if (s.isEmpty())
        return {};
    for (QChar &c : s) {
        if (c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_'))
            c = QLatin1Char('/');
    }
    s.remove(QLatin1Char(' '));
    if (!s.contains(QLatin1Char('/')))
        return s;

    QStringList parts = s.split(QLatin1Char('/'));
    if (parts.size() == 3) {
        if (parts[2].size() <= 3)
            parts[2] = parts[2].right(2);
        const auto year = yearOf(parts[2]);
        if (!year)
            return {};
        return padded(parts[0], 2) + QLatin1Char('/') + monthPart(parts[1]) + QLatin1Char('/')
            + yearText(*year);
    }
    if (parts.size() == 2) {
        const auto year = yearOf(parts[1]);
        if (!year)
            return {};
        return monthPart(parts[0]) + QLatin1Char('/') + yearText(*year);
    }
    return {};
}

qint64 DateToSeconds(const QDate &date)
{
    if (!date.isValid())
        return 0;
    return kEpoch.daysTo(date) * kDay;
}

qint64 DateToSeconds(const QDateTime &dateTime)
{
    return DateToSeconds(dateTime.date());
}

qint64 DateTimeToSeconds(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return 0;
    const qint64 days = kEpoch.daysTo(dateTime.date());
    return days * kDay + dateTime.time().msecsSinceStartOfDay() / 1000 - kBaseHour;
}

QString SecondsToDate(qint64 seconds, bool withTime)
{
    if (withTime) {
        // Whole days are counted down, so the remainder is always the time after the base hour.
        const qint64 days = seconds >= 0 ? seconds / kDay : -1;
        if (days < 100)
            return {};
        return base().addSecs(seconds).toString(QStringLiteral("dd/MM/yyyy H:mm:ss"));
    }
    const qint64 days = std::llround(double(seconds) / double(kDay));
    if (days < 100)
        return {};
    return kEpoch.addDays(days).toString(QStringLiteral("dd/MM/yyyy"));
}

QString ThuTrongTuan(const QDate &date, const QString &text)
{
    if (!date.isValid())
        return text;
    const int day = date.dayOfWeek();
    const QString label = day == 7 ? QStringLiteral("  CN  ") : QStringLiteral("Thứ %1 ").arg(day + 1);
    return label + text;
}

QString NgayDauTuan(const QDate &date)
{
    if (!date.isValid())
        return {};
    return date.addDays(1 - date.dayOfWeek()).toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace core
