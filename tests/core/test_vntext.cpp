/*
 * Checks the conversions between Unicode Vietnamese and the Windows-1258, VNI and TCVN3 encodings,
 * the removal of diacritics and the keys that give Vietnamese sort order. Expected values come
 * from literals, from a byte table written out here, or from vniFromDecomposition, which works out
 * VNI forms without the table under test. Several loops walk VietLetters() by index, so they
 * depend on its layout of 67 small letters followed by their capitals. The plain tests call the
 * converters without a configuration; the parameterised suite stores replacement tables in a
 * database and passes a Config to the same functions.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include "core/config.h"
#include "core/database.h"
#include "core/tenviet.h"
#include "core/vntext.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;

namespace {

// Each int becomes one UTF-16 unit, so encoded text can be given by its byte values; a plain 'C'
// in the list is widened to 0x43.
QString bytes(std::initializer_list<int> codes)
{
    QString s;
    for (int c : codes)
        s += QChar(char16_t(c));
    return s;
}

// Text held as Windows-1258 code units: each byte as one character.
QString cp1258(const QByteArray &raw)
{
    // Latin-1 maps a byte to the code unit of the same value, so 0xD2 arrives as U+00D2 and its
    // Windows-1258 meaning is left to the converter.
    return QString::fromLatin1(raw);
}

// The VNI-Windows form of a letter worked out from its Unicode decomposition: base letter, then the shape
// mark and the tone mark as one VNI byte; horned o/u, đ, the i-vowels and ỵ are single bytes.
QString vniFromDecomposition(QChar letter)
{
    const bool capital = letter.isUpper();
    // The marks below are written as small Latin-1 letters; a capital letter takes the capital of
    // the mark, so ñ (0xF1) becomes Ñ (0xD1).
    auto mark = [capital](char16_t small) { return capital ? QChar(small).toUpper() : QChar(small); };
    // This comes before the normalization because đ has no canonical decomposition: NFD would
    // leave it whole, with no mark to classify.
    if (letter.toLower() == QChar(u'đ'))
        return QString(mark(u'ñ'));
    const QString nfd = QString(letter).normalized(QString::NormalizationForm_D);
    QChar base = nfd.at(0);
    char16_t shape = 0;
    char16_t tone = 0;
    // Marks are told apart by value because their order varies: ế decomposes to e, U+0302, U+0301,
    // but ậ to a, U+0323, U+0302, as canonical ordering puts the dot below first. The horn U+031B
    // counts as a shape.
    for (qsizetype i = 1; i < nfd.size(); ++i) {
        const char16_t m = nfd.at(i).unicode();
        if (m == 0x0306 || m == 0x0302 || m == 0x031B)
            shape = m;
        else
            tone = m;
    }
    const QChar lower = base.toLower();
    // The two arrays pair by position, so ị (U+0323) gives ò. An i without a tone matches nothing,
    // falls through and comes out as a bare i.
    if (lower == QLatin1Char('i')) {
        const char16_t single[] = {u'í', u'ì', u'æ', u'ó', u'ò'};
        const char16_t tones[] = {0x0301, 0x0300, 0x0309, 0x0303, 0x0323};
        for (int i = 0; i < 5; ++i) {
            if (tones[i] == tone)
                return QString(mark(single[i]));
        }
    }
    // Only the dot below gives y a single byte; ý goes on to the general path and becomes y
    // followed by ù.
    if (lower == QLatin1Char('y') && tone == 0x0323)
        return QString(mark(u'î'));
    QString out;
    // The horn is absorbed into the base byte, so a tone on ơ or ư later comes from plainTone: ờ
    // gives ôø and ứ gives öù.
    if (shape == 0x031B) {
        out += mark(lower == QLatin1Char('o') ? u'ô' : u'ö');
    } else {
        out += base;
    }
    // Tones: acute, grave, hook above, tilde, dot below.
    const char16_t plainTone[] = {u'ù', u'ø', u'û', u'õ', u'ï'};
    // A circumflex or breve shares one byte with the tone. These arrays must keep the order of
    // tones, since the same t indexes whichever is chosen.
    const char16_t circumflexTone[] = {u'á', u'à', u'å', u'ã', u'ä'};
    const char16_t breveTone[] = {u'é', u'è', u'ú', u'ü', u'ë'};
    const char16_t tones[] = {0x0301, 0x0300, 0x0309, 0x0303, 0x0323};
    int t = -1;
    for (int i = 0; i < 5; ++i) {
        if (tones[i] == tone)
            t = i;
    }
    // For ệ the shape is U+0302 and t is 4, giving e and ä; for â there is no tone, t stays -1 and
    // the result is aâ.
    if (shape == 0x0302)
        out += mark(t < 0 ? u'â' : circumflexTone[t]);
    else if (shape == 0x0306)
        out += mark(t < 0 ? u'ê' : breveTone[t]);
    else if (t >= 0)
        out += mark(plainTone[t]);
    return out;
}

} // namespace

TEST(VnText, LetterListHas134LettersInTwoCases)
{
    const QString &letters = core::VietLetters();
    // Fatal, because at() in the loop below must not run past a shorter list.
    ASSERT_EQ(letters.size(), 134);
    // A capital sits 67 places after its small letter: đ is at 66 and Đ at 133. The TCVN3 test
    // uses the same offset.
    for (int i = 0; i < 67; ++i)
        EXPECT_EQ(letters.at(i).toUpper(), letters.at(67 + i)) << i;
    EXPECT_EQ(letters.at(0), QChar(u'á'));
    EXPECT_EQ(letters.at(66), QChar(u'đ'));
    EXPECT_EQ(letters.at(133), QChar(u'Đ'));
}

TEST(VnText, EmptyTextGivesEmptyText)
{
    // QString compares null and empty as equal, so these checks accept either as the result.
    EXPECT_EQ(core::ToUnicode(QString()), QString());
    EXPECT_EQ(core::KhongDau(QString()), QString());
    EXPECT_EQ(core::UnicodeToVNI(QString()), QString());
    EXPECT_EQ(core::UnicodeToABC(QString()), QString());
    EXPECT_EQ(core::GetSortKeyVN(QString()), QString());
}

TEST(VnText, ToUnicodeComposesWindows1258Literals)
{
    // "PhaÒi coì tên ngýõÌi sýÒ duòng" as Windows-1258 bytes.
    const QByteArray raw("Pha\xD2i co\xEC t\xEAn ng\xFD\xF5\xCCi s\xFD\xD2 du\xF2ng");
    // Windows-1258 stores most tones as separate bytes after the vowel: a and 0xD2 (hook above)
    // join into ả, and the bytes 0xFD 0xF5 0xCC are ư, ơ and a grave, giving ườ.
    EXPECT_EQ(core::ToUnicode(cp1258(raw)), QStringLiteral("Phải có tên người sử dụng"));
    EXPECT_EQ(core::Cp1258ToUnicode(cp1258("\xD0\xE3ng Thi\xEC")), QStringLiteral("Đăng Thí"));
    // ASCII and code units above 255 pass unchanged; bytes the code page leaves undefined keep their value.
    EXPECT_EQ(core::Cp1258ToUnicode(QStringLiteral("abc Ư")), QStringLiteral("abc Ư"));
    // 0x80 is the euro sign and 0xFE the dong sign, while 0x81 is unassigned and stays U+0081.
    EXPECT_EQ(core::Cp1258ToUnicode(bytes({0x80, 0x81, 0xFE})), bytes({0x20AC, 0x81, 0x20AB}));
    // The result is precomposed.
    const QString u = core::ToUnicode(cp1258("Vi\xEA\xF2t"));
    EXPECT_EQ(u, QStringLiteral("Việt"));
    // The four units are V, i, ệ and t; a dot below left as a combining mark would make five.
    EXPECT_EQ(u.size(), 4);
}

TEST(VnText, KhongDau)
{
    struct Case
    {
        QString in;
        QString out;
    };
    // The cases mix precomposed letters with bare letters followed by combining marks, which are
    // dropped: u, U+031B, U+0300 leaves u. A letter foreign to Vietnamese, such as ç, is kept.
    const Case cases[] = {
        {QStringLiteral("Đặng Thị Ánh"), QStringLiteral("Dang Thi Anh")},
        {QStringLiteral("Nguyễn Văn Đức"), QStringLiteral("Nguyen Van Duc")},
        {QStringLiteral("TRƯỜNG THCS Ỷ LAN"), QStringLiteral("TRUONG THCS Y LAN")},
        {QStringLiteral("a\u0301"), QStringLiteral("a")},
        {QStringLiteral("u\u031B\u0300ng"), QStringLiteral("ung")},
        {bytes({0x00F0, 0x0110, 0x0111, 0x00D0}), QStringLiteral("DDdD")},
        {QStringLiteral("A12-b/ç"), QStringLiteral("A12-b/ç")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(core::KhongDau(c.in), c.out);
    }
    // Every letter of the list loses its marks and keeps its case.
    const QString plain = core::KhongDau(core::VietLetters());
    // The groups are 17 a, 11 e, 5 i, 17 o, 11 u, 5 y and one d, 67 in total. The 17 forms of o
    // are five toned ones and six each for ô and ơ.
    EXPECT_EQ(plain.left(67), QStringLiteral("aaaaaaaaaaaaaaaaaeeeeeeeeeeeiiiiiooooooooooooooooouuuuuuuuuuuyyyyyd"));
    EXPECT_EQ(plain.mid(67), plain.left(67).toUpper());
}

TEST(VnText, KhongDauLatin1)
{
    EXPECT_EQ(core::KhongDauLatin1(QString()), QString());
    EXPECT_EQ(core::KhongDauLatin1(QStringLiteral("Âm Ê Ô àÈÌòÙ áÉíÓúÝ ãÕ Ð")), QStringLiteral("Am E O aEIoU aEiOuY aO D"));
    // Letters outside the Latin-1 range stay.
    EXPECT_EQ(core::KhongDauLatin1(QStringLiteral("ăđ")), QStringLiteral("ăđ"));
}

TEST(VnText, VniBuiltInTableMatchesTheEncodingForEveryLetter)
{
    const QStringList entries = core::BuiltinVniText().split(QLatin1Char(','));
    ASSERT_EQ(entries.size(), 134);
    const QString &letters = core::VietLetters();
    for (int i = 0; i < 134; ++i) {
        SCOPED_TRACE(QString(letters.at(i)).toStdString());
        // The table is first compared with the independent derivation, then the converter with the
        // table, so a failure shows whether the entry or the lookup is off.
        EXPECT_EQ(entries.at(i), vniFromDecomposition(letters.at(i)));
        EXPECT_EQ(core::UnicodeToVNI(letters.at(i)), entries.at(i));
    }
}

TEST(VnText, UnicodeToVni)
{
    EXPECT_EQ(core::UnicodeToVNI(QStringLiteral("Việt Nam")), QStringLiteral("Vieät Nam"));
    // One letter can become two characters: ư gives ö and ờ gives ôø, so six letters turn into
    // seven.
    EXPECT_EQ(core::UnicodeToVNI(QStringLiteral("Trường")), QStringLiteral("Tröôøng"));
    EXPECT_EQ(core::UnicodeToVNI(QStringLiteral("ĐỨC")), QStringLiteral("ÑÖÙC"));
    EXPECT_EQ(core::UnicodeToVNI(QStringLiteral("ệ ư Đ")), QStringLiteral("eä ö Ñ"));
    // Decomposed letters are not in the table.
    EXPECT_EQ(core::UnicodeToVNI(QStringLiteral("a\u0301")), QStringLiteral("a\u0301"));
}

TEST(VnText, TcvnBuiltInTable)
{
    // TCVN3 bytes of the 67 small letters in list order.
    const int small[] = {
        0xB8, 0xB5, 0xB6, 0xB7, 0xB9, 0xA8, 0xBE, 0xBB, 0xBC, 0xBD, 0xC6, 0xA9, 0xCA, 0xC7, 0xC8, 0xC9, 0xCB,
        0xD0, 0xCC, 0xCE, 0xCF, 0xD1, 0xAA, 0xD5, 0xD2, 0xD3, 0xD4, 0xD6, 0xDD, 0xD7, 0xD8, 0xDC, 0xDE, 0xE3,
        0xDF, 0xE1, 0xE2, 0xE4, 0xAB, 0xE8, 0xE5, 0xE6, 0xE7, 0xE9, 0xAC, 0xED, 0xEA, 0xEB, 0xEC, 0xEE, 0xF3,
        0xEF, 0xF1, 0xF2, 0xF4, 0xAD, 0xF8, 0xF5, 0xF6, 0xF7, 0xF9, 0xFD, 0xFA, 0xFB, 0xFC, 0xFE, 0xAE,
    };
    // A letter's position in AbcLetters() selects its code in the text, so both strings need the
    // same length.
    ASSERT_EQ(core::AbcLetters().size(), 200);
    ASSERT_EQ(core::BuiltinAbcText().size(), 200);
    const QString &letters = core::VietLetters();
    // The order here is the byte order, from Ă at 0xA1 to Đ at 0xA7.
    const QString shapedCapitals = QStringLiteral("ĂÂÊÔƠƯĐ");
    for (int i = 0; i < 67; ++i) {
        const QChar s = letters.at(i);
        const QChar c = letters.at(67 + i);
        SCOPED_TRACE(QString(s).toStdString());
        EXPECT_EQ(core::UnicodeToABC(s), QString(QChar(char16_t(small[i]))));
        const qsizetype shaped = shapedCapitals.indexOf(c);
        // TCVN3 has bytes of their own for these seven capitals only. Đ is found at 6, giving 0xA1
        // + 6 = 0xA7; Ứ is not found and shares 0xF8 with ứ.
        const int capitalByte = shaped >= 0 ? 0xA1 + int(shaped) : small[i];
        EXPECT_EQ(core::UnicodeToABC(c), QString(QChar(char16_t(capitalByte))));
        // Back to Unicode: the small letter, or the TCVN3 capital.
        EXPECT_EQ(core::AbcToUnicode(core::UnicodeToABC(s)), QString(s));
        // The shared byte loses the case: Ứ comes back as ứ, while Đ survives the round trip.
        EXPECT_EQ(core::AbcToUnicode(core::UnicodeToABC(c)), QString(shaped >= 0 ? c : s));
    }
}

TEST(VnText, UnicodeToAbc)
{
    EXPECT_EQ(core::UnicodeToABC(QStringLiteral("Việt Nam")), QStringLiteral("Vi") + bytes({0xD6}) + QStringLiteral("t Nam"));
    EXPECT_EQ(core::UnicodeToABC(QStringLiteral("ĐỨC")), bytes({0xA7, 0xF8, 'C'}));
    EXPECT_EQ(core::UnicodeToABC(QStringLiteral("o\u0301")), QStringLiteral("o\u0301"));
    EXPECT_EQ(core::AbcToUnicode(bytes({0xA7, 0xF8, 'C', ' ', 0xA1, 0xA8})), QStringLiteral("ĐứC Ăă"));
}

TEST(VnText, SortKeys)
{
    struct Case
    {
        QString in;
        QString key;
    };
    // A letter gives its small base letter and one code; spaces, digits and combining marks stay
    // single. The vowel codes expected here equal '0' + 12 × shape + 2 × tone, plus 1 for a small
    // letter, with ê, ô, ư as shape 1, â, ơ as shape 2, and tones counted from 0 as none, grave,
    // hook, tilde, acute, dot. For ớ this is 48 + 24 + 8 + 1 = 81, 'Q'.
    const Case cases[] = {
        {QStringLiteral("An"), QStringLiteral("a0na")},
        {QStringLiteral("an"), QStringLiteral("a1na")},
        {QStringLiteral("Ân"), QStringLiteral("aHna")},
        {QStringLiteral("Bình"), QStringLiteral("bai3naha")},
        {QStringLiteral("Đào"), QStringLiteral("d2a3o1")},
        {QStringLiteral("Anh Ba"), QStringLiteral("a0naha baa1")},
        {QStringLiteral("ậ ợ ự ỵ ệ ị"), QStringLiteral("aS oS uG y; eG i;")},
        {QStringLiteral("Ê Ô Ơ Ư"), QStringLiteral("e< o< oH u<")},
        {QStringLiteral("Lớp 10A"), QStringLiteral("laoQpa 10a0")},
        {QStringLiteral("e\u0301"), QStringLiteral("e1\u0301")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(core::GetSortKeyVN(c.in), c.key);
    }
}

TEST(TenViet, GivenNameGoesInFrontBeforeTheSortKey)
{
    EXPECT_EQ(core::GivenNameFirst(QStringLiteral("Nguyễn Thị Ánh")), QStringLiteral("Ánh Nguyễn Thị"));
    EXPECT_EQ(core::GivenNameFirst(QStringLiteral("Ánh")), QStringLiteral("Ánh"));
    // Outer and repeated spaces must go before the key is built, because GetSortKeyVN keeps spaces
    // and they would shift the order.
    EXPECT_EQ(core::TenVietKey(QStringLiteral("  Nguyễn   Thị  Ánh ")),
              core::GetSortKeyVN(QStringLiteral("Ánh Nguyễn Thị")));
    // Lists ordered by the key read by given name first: An < Bình, whatever the family names.
    EXPECT_LT(core::TenVietKey(QStringLiteral("Trần Văn An")), core::TenVietKey(QStringLiteral("Lê Thị Bình")));
    EXPECT_LT(core::TenVietKey(QStringLiteral("Lê An")), core::TenVietKey(QStringLiteral("Lê Ăn")));
}

TEST(VnText, EveryLetterHasItsOwnSortCode)
{
    // The 134 letters, the bare vowels in both cases and D/d: 186 characters, one code each.
    const QString alphabet = core::VietLetters() + QStringLiteral("AaEeIiOoUuYyDd");
    // The set drops duplicates, so two letters with the same key would lower the final count.
    QSet<QString> codes;
    for (const QChar c : alphabet) {
        const QString key = core::GetSortKeyVN(QString(c));
        EXPECT_EQ(key.size(), 2) << QString(c).toStdString();
        codes.insert(key);
    }
    // The 134 listed letters and the 14 bare ones added above make 148 distinct keys.
    EXPECT_EQ(codes.size(), 148);
    // Consonants other than D have one code for both cases.
    EXPECT_EQ(core::GetSortKeyVN(QStringLiteral("Kk")), QStringLiteral("kaka"));
}

TEST(VnText, SortKeysGiveVietnameseOrder)
{
    const QStringList expected = {
        QStringLiteral("Anh"), QStringLiteral("an"),   QStringLiteral("Ảnh"),  QStringLiteral("Ánh"),
        QStringLiteral("Ăn"),  QStringLiteral("Ân"),   QStringLiteral("Bình"), QStringLiteral("Dung"),
        QStringLiteral("Đào"),
    };
    // Starting from the reversed list makes the sort do real work. The keys differ from one
    // another, so it does not matter that std::sort is unstable.
    std::vector<QString> names(expected.rbegin(), expected.rend());
    // QString's operator< compares code units without a locale. Case is settled at its own letter:
    // Anh (a0…) precedes an (a1…) although an is shorter.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return core::GetSortKeyVN(a) < core::GetSortKeyVN(b); });
    EXPECT_EQ(QStringList(names.begin(), names.end()), expected);

    // Vowel order inside a group: base, then ă, â; tones none, grave, hook, tilde, acute, dot.
    const QStringList vowels = {QStringLiteral("a"), QStringLiteral("à"), QStringLiteral("ả"), QStringLiteral("ã"),
                                QStringLiteral("á"), QStringLiteral("ạ"), QStringLiteral("ă"), QStringLiteral("â"),
                                QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("đ"), QStringLiteral("e")};
    // Comparing neighbours is enough, since the order of the keys is transitive.
    for (int i = 1; i < vowels.size(); ++i)
        EXPECT_LT(core::GetSortKeyVN(vowels.at(i - 1)), core::GetSortKeyVN(vowels.at(i))) << i;
}

// Gives each test its own TestDatabase on the parameter's engine and a Config over it, so a table
// saved by one test is set up and read within that test.
class VnTextConfigTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        // A fatal failure in SetUp makes GoogleTest skip the test body, which would otherwise use
        // a null config.
        ASSERT_TRUE(t->ok());
        config = std::make_unique<core::Config>(t->db(), QString());
    }
    std::unique_ptr<TestDatabase> t;
    // Declared after t so that it is destroyed first, before the database it was built on.
    std::unique_ptr<core::Config> config;
};

TEST_P(VnTextConfigTest, MissingRowsUseTheBuiltInTables)
{
    EXPECT_EQ(core::UnicodeToVNI(QStringLiteral("Trường"), config.get()), QStringLiteral("Tröôøng"));
    EXPECT_EQ(core::UnicodeToABC(QStringLiteral("ĐỨC"), config.get()), bytes({0xA7, 0xF8, 'C'}));
}

TEST_P(VnTextConfigTest, VniTableIsCaptionFollowedByValue)
{
    QStringList entries = core::BuiltinVniText().split(QLatin1Char(','));
    entries[0] = QStringLiteral("A1");   // á
    const QString list = entries.join(QLatin1Char(','));
    // Nine entries per case have one character and 58 have two, so the list is 2 × 125 + 133
    // commas = 383 long and a comma is found after 300.
    const qsizetype cut = list.indexOf(QLatin1Char(','), 300);
    // The comma at cut stays at the head of the value, so caption and value join back into the
    // exact list.
    ASSERT_TRUE(config->SaveConfig(QStringLiteral("vnitext"), list.mid(cut), list.left(cut)).ok());
    EXPECT_EQ(core::UnicodeToVNI(QStringLiteral("Cá Đức"), config.get()), QStringLiteral("CA1 Ñöùc"));
    // Read at every call: a changed row takes effect at once.
    ASSERT_TRUE(config->SaveConfig(QStringLiteral("vnitext"), QStringLiteral("X,Y"), QString()).ok());
    // A shorter list leaves the letters beyond its end unchanged.
    EXPECT_EQ(core::UnicodeToVNI(QStringLiteral("áà đ"), config.get()), QStringLiteral("XY đ"));
}

TEST_P(VnTextConfigTest, AbcTextIsValueOnlyAndShorterTextDropsLetters)
{
    QString text = core::BuiltinAbcText();
    // Unlike the VNI list, this text has no separators: one character is one position, and 6 is
    // the seventh letter.
    text[6] = QLatin1Char('#');   // ắ
    ASSERT_TRUE(config->SaveConfig(QStringLiteral("abctext"), text, QStringLiteral("ignored")).ok());
    EXPECT_EQ(core::UnicodeToABC(QStringLiteral("ắ ệ"), config.get()), QStringLiteral("# ") + bytes({0xD6}));

    // Only the first 67 positions: small letters convert, Ă (position 72) and capitals give nothing.
    ASSERT_TRUE(config->SaveConfig(QStringLiteral("abctext"), core::BuiltinAbcText().left(67), QString()).ok());
    // Ă and Ứ vanish because they are in the letter list but past the end of the text, whereas x
    // is not in the list and passes through. The VNI table differs here: it leaves such letters
    // unchanged.
    EXPECT_EQ(core::UnicodeToABC(QStringLiteral("ăĂỨx"), config.get()), bytes({0xA8, 'x'}));
}

// The suite runs once per engine returned by testEngines(). The lambda supplies the test name
// suffix, which GoogleTest requires to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Engines, VnTextConfigTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
