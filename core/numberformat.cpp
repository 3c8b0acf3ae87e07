/*
 * Turns doubles into display text by format patterns and reads typed or displayed text back into
 * numbers. On the way out, formatNumber picks a section of the pattern, tokenize cuts it into
 * places and literals, scaledDigits rounds the value to a digit string, and render lays those
 * digits over the places. On the way in there are two readers that treat a point differently:
 * numberValue takes it as the decimal point, so "1.500" is 1.5, while readAmount takes it as a
 * group mark and gets 1500. Nothing is kept between calls.
 */
#include "core/numberformat.h"

#include <cmath>
#include <vector>

#include <QStringList>


namespace core {

namespace {

struct Token
{
    enum Kind
    {
        Zero,
        Hash,
        Point,
        Percent,
        Literal
    } kind;
    QString text; // Literal only
    // True for text from quotes or after a backslash. render never takes such text for a group
    // separator, so it shows even with no digit to its left.
    bool quoted = false;
};

// Quotes and backslashes stay in the pieces because tokenize interprets them later; here they only
// keep a ";" from splitting. At least one section comes back, an empty one for an empty format, so
// sections.at(0) always exists.
QStringList splitSections(const QString &format)
{
    QStringList sections;
    QString current;
    bool inQuote = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"'))
            inQuote = !inQuote;
        // The escaped character is copied and stepped over, so an escaped ";" does not split and
        // an escaped quote does not open a quotation. Inside quotes a backslash is an ordinary
        // character.
        if (!inQuote && c == QLatin1Char('\\') && i + 1 < format.size()) {
            current += c;
            current += format.at(++i);
            continue;
        }
        if (!inQuote && c == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

std::vector<Token> tokenize(const QString &section)
{
    std::vector<Token> tokens;
    auto literal = [&tokens](const QString &text, bool quoted) {
        // Neighbouring unquoted characters join into one token, so render shows or hides the run
        // as a whole; a quoted piece stays a token of its own.
        if (!tokens.empty() && tokens.back().kind == Token::Literal && tokens.back().quoted == quoted && !quoted)
            tokens.back().text += text;
        else
            tokens.push_back({ Token::Literal, text, quoted });
    };
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('0'))
            tokens.push_back({ Token::Zero, {} });
        else if (c == QLatin1Char('#'))
            tokens.push_back({ Token::Hash, {} });
        else if (c == QLatin1Char('.'))
            tokens.push_back({ Token::Point, {} });
        else if (c == QLatin1Char('%'))
            tokens.push_back({ Token::Percent, {} });
        else if (c == QLatin1Char('\\') && i + 1 < section.size())
            literal(QString(section.at(++i)), true);
        else if (c == QLatin1Char('"')) {
            const int end = section.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote runs to the end of the section.
            const int stop = end < 0 ? section.size() : end;
            literal(section.mid(i + 1, stop - i - 1), true);
            i = stop;
        } else
            literal(QString(c), false);
    }
    return tokens;
}

bool isDigit(const Token &t)
{
    return t.kind == Token::Zero || t.kind == Token::Hash;
}

// The digits of magnitude * 10^decimals rounded half away from zero, taken from the number's 15 significant
// digits as the system reads a double, so that 1.005 rounds to 1.01 as it reads.
QString scaledDigits(double magnitude, int decimals)
{
    if (magnitude == 0)
        return QStringLiteral("0");
    const QString e = QString::number(magnitude, 'e', 14); // d.dddddddddddddde+x
    const int mark = e.indexOf(QLatin1Char('e'));
    const QString mantissa = e.left(mark).remove(QLatin1Char('.'));
    const int exponent = e.mid(mark + 1).toInt();
    // For 1.005 at 2 decimals the mantissa is 100500000000000 and the exponent 0, so shift is 0 +
    // 1 + 2 - 15 = -12: 3 digits are kept, the next one is 5, and the result 101 is read by render
    // as 1.01.
    const int shift = exponent + 1 + decimals - int(mantissa.size());
    if (shift >= 0)
        return mantissa + QString(shift, QLatin1Char('0'));
    const int keep = int(mantissa.size()) + shift;
    // A negative keep means less than a tenth of the last place, which cannot round up. With keep
    // at 0 the first digit still decides: 0.5 at 0 decimals keeps nothing, then its 5 makes the
    // result "1".
    if (keep < 0)
        return QStringLiteral("0");
    QString out = mantissa.left(keep);
    if (mantissa.at(keep) >= QLatin1Char('5')) {
        // The carry runs left through the nines and adds a digit when there is nothing else left:
        // 9.99 at 1 decimal keeps 99 and becomes 100, which stands for 10.0.
        int i = int(out.size()) - 1;
        while (i >= 0 && out.at(i) == QLatin1Char('9'))
            out[i--] = QLatin1Char('0');
        if (i >= 0)
            out[i] = QChar(out.at(i).unicode() + 1);
        else
            out.prepend(QLatin1Char('1'));
    }
    while (out.size() > 1 && out.startsWith(QLatin1Char('0')))
        out.remove(0, 1);
    return out.isEmpty() ? QStringLiteral("0") : out;
}

// Keeps one output piece per token, so integer places can be filled from the right while
// separators are decided from the left. withSign is false for a section that expresses the sign
// itself.
QString render(double value, const std::vector<Token> &tokens, bool withSign)
{
    // Without a point token this stays at the end, so every place is an integer place and the
    // fraction step is skipped.
    std::size_t point = tokens.size();
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == Token::Point) {
            point = i;
            break;
        }
    int decimals = 0;
    bool percent = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i > point && isDigit(tokens[i]))
            ++decimals;
        if (tokens[i].kind == Token::Percent)
            percent = true;
    }

    const bool negative = value < 0;
    double magnitude = std::fabs(value);
    if (percent)
        magnitude *= 100;
    QString digits = scaledDigits(magnitude, decimals);
    const bool nonZero = digits != QLatin1String("0");
    // Padding guarantees an integer digit to split off: 0.05 at 2 decimals gives "5", padded to
    // "005", then "0" and "05". Integer zeros are stripped afterwards, so the kind of each place
    // decides whether a zero shows.
    while (digits.size() < decimals + 1)
        digits.prepend(QLatin1Char('0'));
    QString intDigits = digits.left(digits.size() - decimals);
    const QString fracDigits = digits.right(decimals);
    while (intDigits.startsWith(QLatin1Char('0')))
        intDigits.remove(0, 1);

    // Integer part, right to left: each place takes one digit, the leftmost place takes the rest.
    std::vector<QString> out(tokens.size());
    std::size_t leftmost = point;
    for (std::size_t i = 0; i < point; ++i)
        if (isDigit(tokens[i])) {
            leftmost = i;
            break;
        }
    int next = intDigits.size() - 1;
    for (std::size_t i = point; i-- > 0;) {
        if (!isDigit(tokens[i]))
            continue;
        // Taking all remaining digits here keeps a number wider than its format whole: "# ##0" of
        // 12345 places 5, 4 and 3, then "12", giving "12 345".
        if (i == leftmost) {
            if (next >= 0)
                out[i] = intDigits.left(next + 1);
            else if (tokens[i].kind == Token::Zero)
                out[i] = QStringLiteral("0");
            next = -1;
        } else if (next >= 0)
            out[i] = intDigits.at(next--);
        else if (tokens[i].kind == Token::Zero)
            out[i] = QStringLiteral("0");
    }
    bool digitShown = false;
    for (std::size_t i = 0; i < point; ++i) {
        const Token &t = tokens[i];
        if (isDigit(t)) {
            digitShown = digitShown || !out[i].isEmpty();
            continue;
        }
        if (t.kind == Token::Percent) {
            out[i] = QStringLiteral("%");
            continue;
        }
        // An unquoted literal between digit places separates groups: it shows only after a digit.
        bool placeAfter = false;
        for (std::size_t j = i + 1; j < point && !placeAfter; ++j)
            placeAfter = isDigit(tokens[j]);
        // Literals before the first place or after the last are prefixes and suffixes and always
        // show. In "# ##0" of 5 the space is hidden, as the place to its left is empty.
        const bool separator = !t.quoted && i > leftmost && placeAfter;
        out[i] = separator && !digitShown ? QString() : t.text;
    }

    // Fraction part: "#" places drop trailing zeros, "0" places always show.
    bool fractionShown = false;
    if (point < tokens.size()) {
        std::vector<std::size_t> places;
        for (std::size_t i = point + 1; i < tokens.size(); ++i)
            if (isDigit(tokens[i]))
                places.push_back(i);
        // Dropping stops at the first "0" place or non-zero digit from the right: "0.0##" of 1.5
        // has the fraction 500 and keeps one place, giving "1.5".
        std::size_t keep = places.size();
        while (keep > 0 && tokens[places[keep - 1]].kind == Token::Hash
            && fracDigits.at(int(keep - 1)) == QLatin1Char('0'))
            --keep;
        for (std::size_t k = 0; k < places.size(); ++k)
            if (k < keep) {
                out[places[k]] = fracDigits.at(int(k));
                fractionShown = true;
            }
        for (std::size_t i = point + 1; i < tokens.size(); ++i)
            if (tokens[i].kind == Token::Literal)
                out[i] = tokens[i].text;
            else if (tokens[i].kind == Token::Percent)
                out[i] = QStringLiteral("%");
        out[point] = fractionShown ? QStringLiteral(".") : QString();
    }

    QString result;
    for (const QString &piece : out)
        result += piece;
    // A value that rounds to zero gets no minus: -0.4 in the format "0" is "0".
    if (negative && withSign && nonZero)
        result.prepend(QLatin1Char('-'));
    return result;
}

} // namespace

QString formatNumber(double value, const QString &format)
{
    if (format.isEmpty())
        return generalNumber(value);
    // Must come before render, since scaledDigits needs a mantissa and an exponent, which the text
    // of an infinity or NaN lacks.
    if (!std::isfinite(value))
        return QString();
    const QStringList sections = splitSections(format);
    // An empty negative or zero section falls back to the first one, where render adds the minus.
    // The choice uses the value before rounding.
    if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty())
        return render(-value, tokenize(sections.at(1)), false);
    if (value == 0 && sections.size() >= 3 && !sections.at(2).isEmpty())
        return render(0, tokenize(sections.at(2)), false);
    return render(value, tokenize(sections.at(0)), true);
}

// A fraction is rounded half away from zero for display, so 2.5 shows as "3" where roundHalfEven
// gives 2.
QString moneyText(double value)
{
    return formatNumber(value, QStringLiteral("### ### ### ### ##0"));
}

QString generalNumber(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return QStringLiteral("0");
    // A whole amount below 10^15 is its integer in the general form too, without the slow exact conversion.
    if (std::abs(value) < 1e15 && std::trunc(value) == value)
        return QString::number(qint64(value));
    // Fractions and values from 10^15 up arrive here; the large ones come out with an exponent,
    // 10^15 as "1e+15".
    return QString::number(value, 'g', 15);
}

namespace {

// Reads the leading number; consumed tells how many non-space characters it used.
double readNumber(const QString &text, bool *complete)
{
    QString buffer;
    bool digits = false;
    bool point = false;
    int i = 0;
    const int n = text.size();
    auto skipSpaces = [&] {
        while (i < n && text.at(i).isSpace())
            ++i;
    };
    skipSpaces();
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        buffer += text.at(i++);
        skipSpaces();
    }
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isSpace())
            continue;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            buffer += c;
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            buffer += c;
            point = true;
        } else
            break;
    }
    if (digits && i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        int j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < n && (text.at(j) == QLatin1Char('-') || text.at(j) == QLatin1Char('+')))
            exponent += text.at(j++);
        bool expDigits = false;
        while (j < n && text.at(j) >= QLatin1Char('0') && text.at(j) <= QLatin1Char('9')) {
            exponent += text.at(j++);
            expDigits = true;
        }
        // The exponent is taken only if it has digits; otherwise i stays on the "e", so "12e"
        // reads 12 and counts as incomplete.
        if (expDigits) {
            buffer += exponent;
            i = j;
        }
    }
    while (i < n && text.at(i).isSpace())
        ++i;
    // At least one digit is required, so a blank text is not a number here although numberValue
    // reads it as 0.
    if (complete)
        *complete = digits && i == n;
    if (!digits)
        return 0;
    bool ok = false;
    const double v = buffer.toDouble(&ok);
    // Digits that a double cannot hold, such as "1e999", give 0 instead of an infinity.
    return ok ? v : 0;
}

} // namespace

double numberValue(const QString &text)
{
    return readNumber(text, nullptr);
}

bool isNumberText(const QString &text)
{
    bool complete = false;
    readNumber(text, &complete);
    return complete;
}

namespace {

bool isGroupSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F);
}

bool isGroupMark(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char(',') || isGroupSpace(c);
}

AmountText refused(const QString &text)
{
    constexpr int kShown = 30;
    const QString shown = text.size() > kShown ? text.left(kShown) + QStringLiteral("…") : text;
    return {false, 0,
            QStringLiteral("Số \"%1\" không hợp lệ: chỉ nhập chữ số, các nhóm ba chữ số có thể ngăn bằng dấu chấm, "
                           "dấu phẩy hoặc dấu cách (ví dụ 1.500.000).")
                .arg(shown)};
}

} // namespace

AmountText readAmount(const QString &text)
{
    // Fifteen digits stay below 2^53 (about 9 x 10^15), so the double holds the value exactly.
    // Leading zeros count towards the limit.
    constexpr int kMaxDigits = 15;
    int from = 0;
    int to = int(text.size());
    while (from < to && isGroupSpace(text.at(from)))
        ++from;
    while (to > from && isGroupSpace(text.at(to - 1)))
        --to;
    if (from == to)
        return {true, 0, {}};
    const bool negative = text.at(from) == QLatin1Char('-');
    if (negative)
        ++from;
    QString digits;
    QChar mark;
    int group = 0;        // digits since the last mark
    bool marked = false;  // a mark was seen
    for (int i = from; i < to; ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
            ++group;
            continue;
        }
        // An empty group means a leading mark, two marks in a row, or a space after the minus.
        if (!isGroupMark(c) || group == 0)
            return refused(text);
        // All three space characters count as one kind, so a text may mix them.
        const QChar kind = isGroupSpace(c) ? QLatin1Char(' ') : c;
        // "1234 567" passes because its marks are spaces; "1234.567" fails at its first mark and
        // "1.234,567" at the comma.
        if (marked ? (kind != mark || group != 3) : (group > 3 && kind != QLatin1Char(' ')))
            return refused(text);
        mark = kind;
        marked = true;
        group = 0;
    }
    if (digits.isEmpty() || (marked && group != 3) || digits.size() > kMaxDigits)
        return refused(text);
    const double value = digits.toDouble();
    // "-0" gives a plain 0, not a negative zero.
    return {true, negative && value != 0 ? -value : value, {}};
}

} // namespace core
