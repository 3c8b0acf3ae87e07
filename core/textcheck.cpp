/*
 * Screens one typed value in two steps, forbidden characters first and length second, so a text
 * with both faults reports only the character. Positions are UTF-16 units, while the length limit
 * counts a surrogate pair as one.
 */
#include "core/textcheck.h"

namespace core {

namespace {

bool allowedControl(char16_t c, bool multiLine)
{
    return multiLine && (c == u'\t' || c == u'\n' || c == u'\r');
}

QString fieldPart(const QString &caption, int row)
{
    QString out = QStringLiteral("Thông tin <<") + caption + QStringLiteral(">>");
    if (row > 0)
        out += QStringLiteral(" tại dòng: ") + QString::number(row);
    return out;
}

} // namespace

qsizetype forbiddenCharAt(QStringView text, bool multiLine)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            if (!allowedControl(c, multiLine))
                return i;
            continue;
        }
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                // Steps over the low half too; left for the next turn, it would be refused as a
                // surrogate without its pair.
                ++i;
                continue;
            }
            return i;
        }
        if (QChar::isLowSurrogate(c))
            return i;
    }
    return -1;
}

qsizetype characterCount(QStringView text)
{
    qsizetype n = text.size();
    // Each pair takes one off the unit count: a letter and one emoji are 3 units but 2 characters.
    // A lone surrogate still counts as one.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate()) {
            --n;
            ++i;
        }
    }
    return n;
}

Status CheckInputText(const QString &text, const TextField &field, int row)
{
    const qsizetype bad = forbiddenCharAt(text, field.multiLine);
    if (bad >= 0) {
        // Padded to four hex digits in capitals, so the control 0x1F reads U+001F.
        const QString code = QStringLiteral("%1").arg(uint(text.at(bad).unicode()), 4, 16, QLatin1Char('0')).toUpper();
        return Error {kErrorBadInput,
                      fieldPart(field.caption, row) + QStringLiteral(" có ký tự không hợp lệ (U+") + code
                          + QStringLiteral(").")};
    }
    if (field.maxLength > 0 && characterCount(text) > field.maxLength)
        return Error {kErrorBadInput, fieldPart(field.caption, row) + QStringLiteral(" dài quá ")
                                          + QString::number(field.maxLength) + QStringLiteral(" ký tự.")};
    return {};
}

} // namespace core
