// Card data: header lines, the one read of the code list, the barcode's value and EAN-13 check digits.
#include "tests/records/recordstest.h"

#include <QFile>
#include <QTemporaryDir>

#include "core/config.h"
#include "core/database.h"
#include "core/displayoptions.h"
#include "core/identity.h"
#include "records/cards.h"
#include "shell/basket.h"

namespace records_test {
namespace {

using namespace records::cards;
namespace school = testing_support::school;

// A parent body that is null or only spaces counts as absent: the short name then moves up to the
// first line and the address takes the second. With a parent body the address is not printed at
// all. The third row shows that a missing address leaves the lower line empty.
TEST(CardHeaderLines, WithAndWithoutAParentBody)
{
    struct Case
    {
        QString parent, shortName, address, upper, lower;
    };
    const Case cases[] = {
        {u("Sở Giáo dục"), u("Trường Tamivo"), u("12 Lê Lợi"), u("SỞ GIÁO DỤC"), u("TRƯỜNG TAMIVO")},
        {QString(), u("Trường Tamivo"), u("12 Lê Lợi"), u("TRƯỜNG TAMIVO"), u("12 LÊ LỢI")},
        {u("  "), u("Trường Tamivo"), QString(), u("TRƯỜNG TAMIVO"), QString()},
    };
    for (const Case &c : cases) {
        const CardHeader h = cardHeaderLines(c.parent, c.shortName, c.address);
        EXPECT_EQ(h.upper, c.upper);
        EXPECT_EQ(h.lower, c.lower);
    }
}

// EAN13Text works on its argument in place: twelve digits get their check digit appended, and the
// return value is the string for the barcode font. For 123456789012 the odd places sum to 26 and
// the even ones to 22, so 26 + 3 * 22 = 92 and the check digit is 8.
TEST(CardBarcodeText, Ean13CheckDigitsAndFontText)
{
    struct Case
    {
        QString in, withCheck, font;
    };
    // 400638133393 → 4006381333931 (a published EAN); 000000000000 → 0; 123456789012 → 8.
    const Case cases[] = {
        {QStringLiteral("400638133393"), QStringLiteral("4006381333931"), QString()},
        {QStringLiteral("000000000000"), QStringLiteral("0000000000000"), QStringLiteral("0AAAAAA*aaaaaa+")},
        {QStringLiteral("123456789012"), QStringLiteral("1234567890128"), QString()},
        {QStringLiteral("10101240A110"), QStringLiteral("10101240A110"), QString()},   // a letter: QStringLiteral("")
        {QStringLiteral("12345678901"), QStringLiteral("12345678901"), QString()},     // 11 digits: QStringLiteral("")
        {QStringLiteral("1234567890123"), QStringLiteral("1234567890123"), QString()}, // 13 digits: QStringLiteral("")
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        // A copy, because the call changes its argument and the check below still needs the
        // original input.
        QString text = c.in;
        const QString font = EAN13Text(text);
        EXPECT_EQ(text, c.withCheck);
        // Input that is not exactly twelve digits comes back unchanged with an empty font string,
        // so the two results must agree on whether the code was encoded.
        EXPECT_EQ(font.isEmpty(), c.withCheck == c.in);
        // An empty font in a row means no exact text is expected there, not that the result must
        // be empty.
        if (!c.font.isEmpty()) {
            EXPECT_EQ(font, c.font);
        }
    }
    // The parity of digits 2 to 7 follows the first digit: 4 gives odd, even, odd, odd, even, even ("ABAABB").
    QString four = QStringLiteral("400638133393");
    // The first digit stands plain. Each of the next six is a letter counted from A for odd parity
    // or from K for even, so 0, 0, 6, 3, 8, 1 become AKGDSL.
    QString expected = QStringLiteral("4");
    const char parity[] = "AKAAKK";
    const int digits[] = {0, 0, 6, 3, 8, 1};
    for (int i = 0; i < 6; ++i)
        expected += QChar(parity[i] + digits[i]);
    // After the middle mark the last six digits, check digit included, count from a small a:
    // 333931 gives dddjdb.
    expected += QStringLiteral("*dddjdb+");
    EXPECT_EQ(EAN13Text(four), expected);
}

// Only a code of twelve digits is drawn as EAN-13. A letter or a shorter code clears the flag, and
// the text then stays the code itself.
TEST(CardBarcodeText, SymbologyByTheCode)
{
    EXPECT_TRUE(cardBarcode(QStringLiteral("101012400101")).ean13);
    EXPECT_FALSE(cardBarcode(QStringLiteral("1010124A1101")).ean13);
    EXPECT_FALSE(cardBarcode(QStringLiteral("10101240010")).ean13);
    EXPECT_EQ(cardBarcode(QStringLiteral("1010124A1101")).text, QStringLiteral("1010124A1101"));
}

using CardsTest = RecordsTest;

TEST_P(CardsTest, OneReadKeepsTheListsOrderAndEmptiesUnknownCodes)
{
    // A student whose class has no udeLop row.
    insert(QStringLiteral("udeHosoSV"), {{QStringLiteral("MaHS"), QStringLiteral("1010199Z1101")}, {QStringLiteral("HoTen"), u("Lý Văn Tư")}, {QStringLiteral("stt"), 1}});
    // The unknown code stands second, so dropping it or moving it to the end would shift the cards
    // after it and fail the checks by position.
    const QStringList codes {school::classRunning + QStringLiteral("03"), QStringLiteral("999999999999"), school::studentAnh,
                             QStringLiteral("1010199Z1101")};
    auto cards = readCards(db(), codes);
    ASSERT_TRUE(cards.ok());
    // Must stop the test on a mismatch, since the at() calls below need all four cards.
    ASSERT_EQ(cards.value().size(), 4);
    const CardData &duc = cards.value().at(0);
    EXPECT_EQ(duc.code, codes.at(0));
    EXPECT_EQ(duc.name, u("LÊ HOÀNG ĐỨC"));
    EXPECT_EQ(duc.birthDate, QStringLiteral("30/12/2005"));
    EXPECT_EQ(duc.className, u("CNTT K24A"));
    const CardData &unknown = cards.value().at(1);
    EXPECT_EQ(unknown.code, codes.at(1));
    EXPECT_TRUE(unknown.name.isEmpty() && unknown.birthDate.isEmpty() && unknown.className.isEmpty());
    EXPECT_EQ(cards.value().at(2).name, u("NGUYỄN THỊ ÁNH"));
    // Stored in mixed case and returned in capitals. The missing class empties the class name
    // only; the student keeps the card and the name.
    EXPECT_EQ(cards.value().at(3).name, u("LÝ VĂN TƯ"));
    EXPECT_EQ(cards.value().at(3).className, QString());
    // Empty text gives no codes at all, where a plain QString::split would give one empty code.
    EXPECT_EQ(splitCodes(QString()), QStringList());
    EXPECT_EQ(splitCodes(QStringLiteral("a,b")), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_P(CardsTest, PhotoNamedByTheCodeOrByTheStudentNumber)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString byCode = folder.filePath(school::studentAnh + QStringLiteral(".jpg"));
    const QString byNumber = folder.filePath(QStringLiteral("24001.jpg"));
    // The files stay empty, as only their names matter here. Both exist in both rounds, so the
    // option alone decides which one is found.
    for (const QString &path : {byCode, byNumber}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case
    {
        bool studentNumber;
        QString expected;
    };
    const Case cases[] = {{false, byCode}, {true, byNumber}};
    // The display options outlive the test, so the destructor puts the defaults back even when an
    // ASSERT returns early; otherwise later tests would run with ma58 still set.
    struct Restore
    {
        ~Restore() { core::setDisplayOptions(core::DisplayOptions {}); }
    } restore;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.studentNumber);
        core::DisplayOptions options;
        options.ma58 = c.studentNumber;
        core::setDisplayOptions(options);
        auto cards = readCards(db(), {school::studentAnh, QStringLiteral("999999999999")}, folder.path());
        ASSERT_TRUE(cards.ok());
        ASSERT_EQ(cards.value().size(), 2);
        EXPECT_EQ(cards.value().at(0).photoPath, c.expected);
        // A code without a student gets no path under either setting.
        EXPECT_EQ(cards.value().at(1).photoPath, QString());
    }
}

TEST_P(CardsTest, ShortNameFallsBackToTheSchoolsName)
{
    core::OrgIdentity org;
    org.schoolNameMarked = u("Trường Trung cấp|Tamivo");
    org.address = u("12 Lê Lợi");
    // Read before tengoitruong is saved, as the fallback shows only while no short name is stored.
    // With no parent name either, the school's name goes on the upper line and the address below
    // it.
    auto header = readCardHeader(db(), org);
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header.value().upper, org.schoolName().toUpper());
    EXPECT_EQ(header.value().lower, u("12 LÊ LỢI"));
    // Once stored, the short name replaces the school's full name. The parent name set next pushes
    // it to the lower line, and the address drops out.
    ASSERT_TRUE(core::Config(db(), QString()).SaveConfigShared(QStringLiteral("tengoitruong"), u("Tamivo")).ok());
    org.parentName = u("Sở Giáo dục");
    header = readCardHeader(db(), org);
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header.value().upper, u("SỞ GIÁO DỤC"));
    EXPECT_EQ(header.value().lower, u("TAMIVO"));
}

TEST_P(CardsTest, BasketCardsTakeTwelveCharacterCodesOnly)
{
    // The codes of seven and thirteen characters sit between the two valid ones, so a filter that
    // checks only a minimum or only a maximum length would let one through.
    const QStringList basket {school::studentAnh, QStringLiteral("2010001"), QStringLiteral("1010124A11011"),
                              school::classRunning + QStringLiteral("02")};
    auto list = shell::GetMaHSList(db(), 4, QString(), basket, {}, QString());
    ASSERT_TRUE(list.ok());
    // The codes that remain are joined by a comma in basket order, the form splitCodes takes
    // apart.
    EXPECT_EQ(list.value(), school::studentAnh + QStringLiteral(",") + school::classRunning + QStringLiteral("02"));
}

// The TEST_P cases run only through this instantiation, which must name the same suite as they do;
// the plain TEST cases need no database and run without it.
RECORDS_INSTANTIATE(CardsTest);

} // namespace
} // namespace records_test
