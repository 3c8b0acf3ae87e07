/*
 * Spells a rounded amount in Vietnamese by collecting words in one list, joined with spaces at the
 * end. The number is split at the billion, then into groups of three digits, then into single
 * digits. The flag full passes down through these steps and turns true once a higher part has been
 * read, so that lower groups spell out their leading zeros.
 */
#include "core/amountwords.h"

#include <cmath>

#include <QStringList>

#include "core/money.h"

namespace core {

namespace {

const QStringList &digitWords()
{
    static const QStringList words = {
        QStringLiteral("không"), QStringLiteral("một"), QStringLiteral("hai"), QStringLiteral("ba"),
        QStringLiteral("bốn"),   QStringLiteral("năm"), QStringLiteral("sáu"), QStringLiteral("bảy"),
        QStringLiteral("tám"),   QStringLiteral("chín"),
    };
    return words;
}

// One group of three digits; `full` reads the hundreds and the "linh" even when the leading places are zero.
void readGroup(int group, bool full, QStringList &out)
{
    // Expects 1 to 999: a zero group with full set would still read "không trăm", so the caller
    // skips it.
    const int hundreds = group / 100;
    const int tens = group / 10 % 10;
    const int units = group % 10;
    const QStringList &d = digitWords();
    if (full || hundreds > 0)
        out << d.at(hundreds) << QStringLiteral("trăm");
    if (tens == 0) {
        // A leading group below ten gets no "linh": 5 alone reads "năm".
        if (units > 0 && (full || hundreds > 0))
            out << QStringLiteral("linh");
    } else if (tens == 1) {
        out << QStringLiteral("mười");
    } else {
        out << d.at(tens) << QStringLiteral("mươi");
    }
    if (units == 0)
        return;
    if (units == 1 && tens >= 2)
        out << QStringLiteral("mốt");
    else if (units == 5 && tens >= 1)
        out << QStringLiteral("lăm");
    else if (units == 4 && tens >= 2)
        out << QStringLiteral("tư");
    else
        out << d.at(units);
}

// A number below one billion; `full` when a higher group has already been read.
void readBelowBillion(qint64 n, bool full, QStringList &out)
{
    static const QString scale[] = {QString(), QStringLiteral("nghìn"), QStringLiteral("triệu")};
    const int groups[] = {int(n / 1000000), int(n / 1000 % 1000), int(n % 1000)};
    for (int i = 0; i < 3; ++i) {
        if (groups[i] == 0)
            continue;
        readGroup(groups[i], full, out);
        // The groups run from millions down and the scale words from units up, hence 2 - i.
        if (!scale[2 - i].isEmpty())
            out << scale[2 - i];
        full = true;
    }
}

void readNumber(qint64 n, bool full, QStringList &out)
{
    constexpr qint64 kBillion = 1000000000;
    if (n >= kBillion) {
        // The billions are read as a number of their own: 2 000 000 005 gives "hai", "tỷ", then 5
        // with full set, "không trăm linh năm".
        readNumber(n / kBillion, full, out);
        out << QStringLiteral("tỷ");
        full = true;
        n %= kBillion;
    }
    readBelowBillion(n, full, out);
}

} // namespace

QString AmountInWords(double amount, bool withUnit)
{
    if (!std::isfinite(amount))
        return {};
    // Rounding comes before the sign is looked at, so -0.3 reads "Không" without "âm".
    const double rounded = roundHalfEven(amount);
    // Beyond the exact range of a double the last digits mean nothing; such amounts do not occur.
    if (std::fabs(rounded) >= 9.0e15)
        return {};
    // The checks above keep the value within qint64, as casting an infinite or too large double is
    // undefined.
    qint64 n = qint64(rounded);
    QStringList words;
    if (n < 0) {
        words << QStringLiteral("âm");
        n = -n;
    }
    if (n == 0)
        words << QStringLiteral("không");
    else
        readNumber(n, false, words);
    if (withUnit)
        words << QStringLiteral("đồng");
    QString text = words.join(QLatin1Char(' '));
    // The list holds at least one word here, so there is a first character to replace.
    text[0] = text.at(0).toUpper();
    return text;
}

QString AmountInWords(const QString &amount, bool withUnit)
{
    bool ok = false;
    const double value = amount.trimmed().toDouble(&ok);
    if (!ok)
        return {};
    return AmountInWords(value, withUnit);
}

} // namespace core
