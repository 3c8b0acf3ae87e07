/*
 * Holds input texts to two rules: which UTF-16 units a text may not contain, and how long it may
 * be. The first test runs a table of strings through forbiddenCharAt, which answers with a
 * position; the second passes whole fields to CheckInputText and compares the Vietnamese sentence
 * that comes back.
 */
#include <gtest/gtest.h>

#include "core/textcheck.h"

namespace {

// The unit goes in as a QChar because UTF-8 text could not carry it: fromUtf8 stops at a NUL and
// does not yield a lone surrogate.
QString withUnit(const char *before, char16_t unit, const char *after)
{
    return QString::fromUtf8(before) + QChar(unit) + QString::fromUtf8(after);
}

} // namespace

TEST(TextCheck, RefusedCharacters)
{
    struct Case
    {
        const char *what;
        QString text;
        bool multiLine;
        // Index in UTF-16 units of the first refused unit, or -1 when the text is accepted.
        qsizetype at;
    };
    const QString pair = QString::fromUtf8("a\xF0\x9F\x98\x80z"); // a, U+1F600 as a surrogate pair, z
    // In the last row the text is D83D D83D DE00: the first unit has no low half after it and is
    // refused at 0, though a whole pair follows.
    const Case cases[] = {
        {"plain Vietnamese", QString::fromUtf8("Nguyễn Thị Bình"), false, -1},
        {"empty", QString(), false, -1},
        {"NUL", withUnit("ab", 0x0000, "c"), false, 2},
        {"NUL in a long text", withUnit("ab", 0x0000, "c"), true, 2},
        {"bell", withUnit("", 0x0007, ""), false, 0},
        {"unit separator", withUnit("x", 0x001F, ""), false, 1},
        {"DEL", withUnit("x", 0x007F, ""), false, 1},
        {"C1 first", withUnit("x", 0x0080, ""), false, 1},
        {"C1 last", withUnit("x", 0x009F, ""), false, 1},
        {"no-break space is text", withUnit("x", 0x00A0, "y"), false, -1},
        {"tab in a line", withUnit("x", u'\t', ""), false, 1},
        {"LF in a line", withUnit("x", u'\n', ""), false, 1},
        {"CR in a line", withUnit("x", u'\r', ""), false, 1},
        {"tab CR LF in a long text", QStringLiteral("a\tb\r\nc"), true, -1},
        {"surrogate pair", pair, false, -1},
        {"lone high surrogate", withUnit("ab", 0xD83D, "c"), false, 2},
        {"high surrogate at the end", withUnit("ab", 0xD83D, ""), false, 2},
        {"lone low surrogate", withUnit("ab", 0xDE00, "c"), false, 2},
        {"two high surrogates", withUnit("", 0xD83D, "") + pair.mid(1, 2), false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(core::forbiddenCharAt(c.text, c.multiLine), c.at);
    }
}

TEST(TextCheck, MessagesNameTheFieldAndTheRow)
{
    const core::TextField name {QString::fromUtf8("Họ và tên"), 10, false};
    EXPECT_TRUE(core::CheckInputText(QString::fromUtf8("Trần Bình"), name, 3).ok());

    const core::Status nul = core::CheckInputText(withUnit("An", 0, ""), name, 3);
    ASSERT_FALSE(nul.ok());
    EXPECT_EQ(nul.error().code, core::kErrorBadInput);
    EXPECT_EQ(nul.error().message,
              QString::fromUtf8("Thông tin <<Họ và tên>> tại dòng: 3 có ký tự không hợp lệ (U+0000)."));
    // Without a row number the sentence drops its row part; the code is padded to four digits,
    // 0x9B giving U+009B.
    EXPECT_EQ(core::CheckInputText(withUnit("An", 0x9B, ""), name).error().message,
              QString::fromUtf8("Thông tin <<Họ và tên>> có ký tự không hợp lệ (U+009B)."));

    // Lengths count characters: ten Vietnamese letters fit, eleven do not, a surrogate pair is one.
    EXPECT_TRUE(core::CheckInputText(QString::fromUtf8("ĐặngĐứcỨng"), name, 1).ok());
    EXPECT_EQ(core::CheckInputText(QString::fromUtf8("ĐặngĐứcỨngA"), name, 4).error().message,
              QString::fromUtf8("Thông tin <<Họ và tên>> tại dòng: 4 dài quá 10 ký tự."));
    // Nine digits and one pair are 11 UTF-16 units but 10 characters, just within the limit.
    EXPECT_TRUE(core::CheckInputText(QString::fromUtf8("123456789\xF0\x9F\x98\x80"), name, 1).ok());
    EXPECT_EQ(core::characterCount(QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80")), 2);

    // No limit; a long text keeps its line breaks.
    const core::TextField note {QStringLiteral("Ghi chú"), 0, true};
    // A limit of 0 lets all 5004 characters through.
    EXPECT_TRUE(core::CheckInputText(QString(5000, QLatin1Char('x')) + QStringLiteral("\r\n\tx"), note, 2).ok());
}
