/*
 * Pins down how the string helpers treat Vietnamese names, blanks, prefixes and numbers, including
 * results that look odd but are expected. Functions from one string to another are run over a
 * table of inputs and outputs by expectAll. TachHoTen is called directly, because it also writes
 * the given name to a second argument and, without its switch, reads the global display options.
 */
#include <gtest/gtest.h>

#include "core/displayoptions.h"
#include "core/strutil.h"

namespace {

struct Case
{
    QString in;
    QString out;
};

// Takes a plain function pointer, so only functions with exactly this signature fit. EXPECT_EQ
// lets the remaining pairs run after a mismatch.
void expectAll(QString (*f)(const QString &), std::initializer_list<Case> cases)
{
    for (const Case &c : cases) {
        // The quotes make leading and trailing blanks visible in a failure message.
        SCOPED_TRACE("\"" + c.in.toStdString() + "\"");
        EXPECT_EQ(f(c.in), c.out);
    }
}

} // namespace

TEST(StrUtil, ChuanHoaTenCollapsesOnlyBeforeTheLastWord)
{
    // The ends are trimmed and the three blanks before "Bình" become one, but the two between
    // "Trần" and "Thị" stay.
    expectAll(core::ChuanHoaTen, {
        {QStringLiteral("  Trần  Thị   Bình  "), QStringLiteral("Trần  Thị Bình")},
        {QStringLiteral("Bình"), QStringLiteral("Bình")},
        {QStringLiteral("  Bình "), QStringLiteral("Bình")},
        {QString(), QString()},
    });
}

TEST(StrUtil, ChuanHoaHoTenDoesNotTrimFirst)
{
    expectAll(core::ChuanHoaHoTen, {
        {QStringLiteral("Trần Thị   Bình"), QStringLiteral("Trần Thị Bình")},
        // The trailing blank is the last blank: the name keeps one blank at its end.
        {QStringLiteral("Trần Bình  "), QStringLiteral("Trần Bình ")},
        {QStringLiteral("  An"), QStringLiteral(" An")},
        {QStringLiteral("An"), QStringLiteral("An")},
    });
}

TEST(StrUtil, ProperCaseAndInitials)
{
    // Outer blanks go and the first letter of a word is raised, while the other letters keep their
    // case: "mAI" gives "MAI", not "Mai".
    expectAll(core::ProperCase, {
        {QStringLiteral(" nguyễn văn đức "), QStringLiteral("Nguyễn Văn Đức")},
        {QStringLiteral("ăn ưa"), QStringLiteral("Ăn Ưa")},
        // After two blanks in a row the letter is not looked at.
        {QStringLiteral("trần  thị bình"), QStringLiteral("Trần  thị Bình")},
        {QStringLiteral("mAI"), QStringLiteral("MAI")},
        {QString(), QString()},
    });
    // The double blank hides a word here as well: "trần  thị bình" yields T and B, without the T
    // of "thị".
    expectAll(core::ChuCaiDau, {
        {QStringLiteral("nguyễn văn đức"), QStringLiteral("NVĐ")},
        {QStringLiteral("trần  thị bình"), QStringLiteral("TB")},
        {QStringLiteral("an"), QStringLiteral("A")},
        {QStringLiteral(" an"), QStringLiteral("A")},
        {QString(), QString()},
    });
}

TEST(StrUtil, GetTenTaiKhoan)
{
    // The initials of the words before the last are followed by the last word, capitalised and
    // without accents. A single word serves as both, so "An" gives "AAn". Unlike in ChuCaiDau,
    // repeated blanks lose no word.
    expectAll(core::GetTenTaiKhoan, {
        {QStringLiteral("Nguyễn Văn An"), QStringLiteral("NVAn")},
        {QStringLiteral("An"), QStringLiteral("AAn")},
        {QStringLiteral("  Đặng   thị  ánh "), QStringLiteral("DTAnh")},
        {QString(), QString()},
    });
}

TEST(StrUtil, TachHoTenFollowsTheSwitch)
{
    // Starts with old text to show that given is cleared, not left alone, when the name is not
    // split.
    QString given = QStringLiteral("old");
    EXPECT_EQ(core::TachHoTen(QStringLiteral("Trần Thị Bình"), given, false), QStringLiteral("Trần Thị Bình"));
    EXPECT_EQ(given, QString());
    EXPECT_EQ(core::TachHoTen(QStringLiteral("  Trần Thị   Bình "), given, true), QStringLiteral("Trần Thị"));
    EXPECT_EQ(given, QStringLiteral("Bình"));
    // A single word is returned as the main part, and given ends up empty.
    EXPECT_EQ(core::TachHoTen(QStringLiteral(" Bình "), given, true), QStringLiteral("Bình"));
    EXPECT_EQ(given, QString());

    // Without the switch argument the loaded display option decides.
    const core::DisplayOptions saved = core::displayOptions();
    core::DisplayOptions off = saved;
    off.inTachHoTen = false;
    core::setDisplayOptions(off);
    EXPECT_EQ(core::TachHoTen(QStringLiteral("Trần Thị Bình"), given), QStringLiteral("Trần Thị Bình"));
    core::DisplayOptions on = saved;
    on.inTachHoTen = true;
    core::setDisplayOptions(on);
    EXPECT_EQ(core::TachHoTen(QStringLiteral("Trần Thị Bình"), given), QStringLiteral("Trần Thị"));
    // The options are global to the process, so they are put back for the tests that run later.
    core::setDisplayOptions(saved);
}

TEST(StrUtil, TrimSpaces)
{
    expectAll(core::TrimSpaces, {
        {QStringLiteral("  Trần   Thị  Bình "), QStringLiteral("Trần Thị Bình")},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("a"), QStringLiteral("a")},
    });
}

TEST(StrUtil, DropLeftAndRight)
{
    // The number is how many characters to remove, not how many to keep. A count beyond the length
    // gives an empty string.
    EXPECT_EQ(core::DropLeft(QStringLiteral("A01B02"), 3), QStringLiteral("B02"));
    EXPECT_EQ(core::DropRight(QStringLiteral("A01B02"), 3), QStringLiteral("A01"));
    EXPECT_EQ(core::DropLeft(QStringLiteral("abc"), 0), QStringLiteral("abc"));
    EXPECT_EQ(core::DropLeft(QStringLiteral("abc"), 3), QString());
    EXPECT_EQ(core::DropRight(QStringLiteral("abc"), 3), QString());
    EXPECT_EQ(core::DropLeft(QStringLiteral("abc"), 4), QString());
    EXPECT_EQ(core::DropRight(QStringLiteral("ab"), 5), QString());
    EXPECT_EQ(core::DropLeft(QString(), 0), QString());
    EXPECT_EQ(core::DropRight(QString(), 0), QString());
}

TEST(StrUtil, LeadingNumber)
{
    // Leading blanks are skipped and reading stops at the first character that does not fit. Text
    // without a number gives 0, so a caller cannot tell it from a real zero.
    EXPECT_EQ(core::LeadingNumber(QStringLiteral("12ab")), 12);
    EXPECT_EQ(core::LeadingNumber(QStringLiteral("  -3.5x")), -3.5);
    EXPECT_EQ(core::LeadingNumber(QStringLiteral("x1")), 0);
    EXPECT_EQ(core::LeadingNumber(QString()), 0);
    EXPECT_EQ(core::LeadingNumber(QStringLiteral("-")), 0);
}

TEST(StrUtil, RoundToHalf)
{
    // Midpoints go up: 2.25 lies exactly between 2.0 and 2.5 and gives 2.5. Both 2.25 and 2.75 are
    // exact in binary, so no representation error blurs the edge. The value -0.3 is nearer to -0.5
    // than to 0.
    const std::pair<double, double> cases[] = {
        {2.0, 2.0}, {2.24, 2.0}, {2.25, 2.5}, {2.5, 2.5}, {2.74, 2.5}, {2.75, 3.0}, {2.99, 3.0}, {-0.3, -0.5},
    };
    for (const auto &[in, out] : cases)
        EXPECT_DOUBLE_EQ(core::RoundToHalf(in), out) << in;
}
