/*
 * Trims, splits and rebuilds personal names, derives initials and account names from them, and
 * holds a few helpers for cutting text and reading or rounding numbers. A blank here is the plain
 * space alone; tabs and other white space are kept as ordinary characters. The name functions
 * build on TrimBlanks and on two private helpers, one for the last word and one for the initials.
 */
#include "core/strutil.h"

#include <cmath>

#include "core/displayoptions.h"
#include "core/vntext.h"

namespace core {

namespace {

constexpr QChar kBlank = QLatin1Char(' ');

// Up to the last blank (trimmed), one blank, and the rest (trimmed).
QString joinLastWord(const QString &name)
{
    const qsizetype last = name.lastIndexOf(kBlank);
    if (last < 0)
        return name;
    // Only the gap before the last word is made single: "Le  Van   An" becomes "Le  Van An".
    return TrimBlanks(name.left(last)) + kBlank + TrimBlanks(name.mid(last + 1));
}

// Positions looked at by ProperCase and ChuCaiDau: 0 and the one after each blank, where the search for
// the next blank resumes after the position just taken.
template<typename F>
void forEachInitial(const QString &text, F &&take)
{
    if (text.isEmpty())
        return;
    take(0);
    qsizetype blank = text.indexOf(kBlank);
    // The bound keeps a trailing blank from yielding a position past the end.
    while (blank >= 0 && blank + 1 < text.size()) {
        take(blank + 1);
        blank = text.indexOf(kBlank, blank + 2);
    }
}

} // namespace

QString TrimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == kBlank)
        ++start;
    while (end > start && text.at(end - 1) == kBlank)
        --end;
    return text.mid(start, end - start);
}

QString ChuanHoaTen(const QString &name)
{
    return joinLastWord(TrimBlanks(name));
}

// Unlike ChuanHoaTen it does not trim first, so "An " keeps its closing blank.
QString ChuanHoaHoTen(const QString &name)
{
    return joinLastWord(name);
}

QString ProperCase(const QString &text)
{
    QString out = TrimBlanks(text);
    // Each character is replaced in place by exactly one, so the length and the positions still to
    // come stay valid. Other letters keep their case.
    forEachInitial(out, [&out](qsizetype i) { out[i] = out.at(i).toUpper(); });
    return out;
}

QString ChuCaiDau(const QString &text)
{
    QString out;
    forEachInitial(text, [&](qsizetype i) {
        if (text.at(i) != kBlank)
            out += text.at(i).toUpper();
    });
    return out;
}

QString GetTenTaiKhoan(const QString &fullName)
{
    const QString name = TrimSpaces(KhongDau(TrimBlanks(fullName)));
    const qsizetype last = name.lastIndexOf(kBlank);
    // Skips the blank and the last word's first letter, which ChuCaiDau already supplies: "Nguyen
    // Van An" gives "NVA" and "n", so "NVAn".
    const QString rest = last < 0 ? name : name.mid(last + 2);
    return ChuCaiDau(name) + rest;
}

QString TachHoTen(const QString &fullName, QString &givenName, bool splitNames)
{
    // Cleared before fullName is read, so the two arguments must not be the same string.
    givenName.clear();
    if (!splitNames)
        return fullName;
    const QString name = TrimBlanks(fullName);
    const qsizetype last = name.lastIndexOf(kBlank);
    // A single word is returned as the result, and givenName stays empty.
    if (last < 0)
        return name;
    givenName = TrimBlanks(name.mid(last + 1));
    return TrimBlanks(name.left(last));
}

QString TachHoTen(const QString &fullName, QString &givenName)
{
    return TachHoTen(fullName, givenName, displayOptions().inTachHoTen);
}

QString TrimSpaces(const QString &text)
{
    const QString t = TrimBlanks(text);
    QString out;
    out.reserve(t.size());
    for (const QChar c : t) {
        if (c == kBlank && !out.isEmpty() && out.back() == kBlank)
            continue;
        out += c;
    }
    return out;
}

QString DropLeft(const QString &text, int n)
{
    if (text.isEmpty() || n > text.size())
        return {};
    // A negative n drops nothing.
    return text.mid(qMax(n, 0));
}

QString DropRight(const QString &text, int n)
{
    if (text.isEmpty() || n > text.size())
        return {};
    return text.left(text.size() - qMax(n, 0));
}

double LeadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == kBlank)
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    bool point = false;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // isDigit() also accepts digits of other scripts; the bound keeps to 0 to 9.
        if (c.isDigit() && c.unicode() < 0x80)
            digits = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return 0;
    // Reading stops at the first character that does not fit: "12.5kg" gives 12.5, "1.2.3" gives
    // 1.2 and "1e3" gives 1.
    return text.mid(start, i - start).toDouble();
}

double RoundToHalf(double value)
{
    const double whole = std::floor(value);
    // Rounded to whole hundredths before the limits are tested, so 7.24 gives 7 but 7.249 counts
    // as 25 and gives 7.5. As floor goes downwards, -1.3 is -2 plus 70 hundredths and gives -1.5.
    const double hundredths = std::round((value - whole) * 100.0);
    if (hundredths < 25)
        return whole;
    if (hundredths < 75)
        return whole + 0.5;
    return whole + 1;
}

} // namespace core
