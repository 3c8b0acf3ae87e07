/*
 * Checks the place helpers at two levels. The plain tests call functions on strings alone:
 * composing and parsing an address, choosing a code, matching a school name. The parameterised
 * tests write to the udeDiaPhuong table through the fixture's db() and read it back with text()
 * and count(). Districts, wards and schools share that table, and a code begins with its parent's
 * code, as 011010 does with 0110. A refused save comes back as an ok result carrying a refusal
 * text, so these tests check ok() and the refusal separately.
 */
#include "records/places.h"
#include "tests/records/recordstest.h"

using namespace records_test;
using records::places::Address;

TEST(Places, AddressComposeAndParseRoundTrip)
{
    // Each case gives the composed text and what parsing that text must return. The input and the
    // parsed address differ where tidying applies: "đường  lê lợi" goes in and "Đường Lê Lợi" is
    // already in the text.
    const struct
    {
        const char *name;
        Address address;
        const char *text;
        Address parsed;     // the boxes' texts tidied: blanks made single, words capitalised
    } cases[] = {
        {"with a house number",
         {u("12a"), u("đường  lê lợi"), u("Phường Bến Nghé"), u("Quận 1"), u("Thành phố Hồ Chí Minh")},
         "Số: 12a, Đường Lê Lợi, Phường Bến Nghé, Quận 1, Thành Phố Hồ Chí Minh",
         {u("12a"), u("Đường Lê Lợi"), u("Phường Bến Nghé"), u("Quận 1"), u("Thành Phố Hồ Chí Minh")}},
        {"without a house number",
         {QString(), u("Tổ 5"), u("Phường Phúc Xá"), u("Quận Ba Đình"), u("Hà Nội")},
         " Tổ 5, Phường Phúc Xá, Quận Ba Đình, Hà Nội",
         {QString(), u("Tổ 5"), u("Phường Phúc Xá"), u("Quận Ba Đình"), u("Hà Nội")}},
        {"province only",
         {QString(), QString(), QString(), QString(), u("Hà Nội")},
         " , , , Hà Nội",
         {QString(), QString(), QString(), QString(), u("Hà Nội")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The composed text is passed straight to the parser, so both must agree on the
        // separators. Empty parts keep their commas: a province alone gives " , , , Hà Nội", which
        // lets the parser still put the name in the province and not in the street.
        const QString text = records::places::GhepDiaChi(c.address);
        EXPECT_EQ(text, u(c.text));
        const Address back = records::places::TachDiaChi(text);
        // Qt compares a null and an empty QString as equal, so a missing part passes in either
        // form.
        EXPECT_EQ(back.houseNumber, c.parsed.houseNumber);
        EXPECT_EQ(back.street, c.parsed.street);
        EXPECT_EQ(back.ward, c.parsed.ward);
        EXPECT_EQ(back.district, c.parsed.district);
        EXPECT_EQ(back.province, c.parsed.province);
    }
}

TEST(Places, CodeOfTheChoice)
{
    using records::places::placeCode;
    // The deepest level chosen wins: ward 791010, else district 7910, else province 79.
    EXPECT_EQ(placeCode(QStringLiteral("79"), QStringLiteral("7910"), QStringLiteral("791010")), QStringLiteral("791010"));
    EXPECT_EQ(placeCode(QStringLiteral("79"), QStringLiteral("7910"), QString()), QStringLiteral("7910"));
    EXPECT_EQ(placeCode(QStringLiteral("79"), QString(), QString()), QStringLiteral("79"));
    EXPECT_EQ(placeCode(QString(), QString(), QString()), QString());
}

TEST(Places, SchoolSearch)
{
    using records::places::LocTruong;
    // Matching ignores case and may start in the middle of the name.
    EXPECT_TRUE(LocTruong(u("chu văn"), u("Trường THPT Chu Văn An")));
    EXPECT_TRUE(LocTruong(u(" thpt"), u("Trường THPT Chu Văn An")));
    EXPECT_FALSE(LocTruong(u(" hpt"), u("Trường THPT Chu Văn An")));  // a leading blank starts a word
    EXPECT_TRUE(LocTruong(u("hpt"), u("Trường THPT Chu Văn An")));
    // An empty search text filters nothing out.
    EXPECT_TRUE(LocTruong(QString(), u("Trường THPT Chu Văn An")));
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own to instantiate
// at the end.
class PlacesTest : public RecordsTest
{
};

TEST_P(PlacesTest, NewWardsTakeTheFirstFreeNumberFromTen)
{
    using records::places::LuuXaPhuong;
    // Wards 10 to 12 under district 0110 (011010 is in the school already).
    for (const char *code : {"011011", "011012"})
        insert(QStringLiteral("udeDiaPhuong"), {{QStringLiteral("madp"), QString::fromLatin1(code)},
                                               {QStringLiteral("TenDP"), QStringLiteral("P")}, {QStringLiteral("Loai"), QStringLiteral("DP")}});
    // The flag true adds a row and false renames the one whose code is the last argument. Numbers
    // 10, 11 and 12 are taken here, so the new ward gets 13.
    auto added = LuuXaPhuong(db(), QStringLiteral("0110"), u("Phường Trúc Bạch"), true, QString());
    ASSERT_TRUE(added.ok());
    EXPECT_EQ(added.value().code, QStringLiteral("011013"));
    EXPECT_EQ(text(QStringLiteral("SELECT TenDP FROM udeDiaPhuong WHERE madp = '011013'")), u("Phường Trúc Bạch"));

    // With 10 gone the next one is 10 again, though 11 exists.
    run(QStringLiteral("DELETE FROM udeDiaPhuong WHERE madp = '011010'"));
    EXPECT_EQ(LuuXaPhuong(db(), QStringLiteral("0110"), u("Phường Điện Biên"), true, QString()).value().code,
              QStringLiteral("011010"));

    // Rename by the remembered code; a code that is gone changes nothing.
    EXPECT_EQ(LuuXaPhuong(db(), QStringLiteral("0110"), u("Phường Mới"), false, QStringLiteral("011013")).value().code,
              QStringLiteral("011013"));
    EXPECT_EQ(text(QStringLiteral("SELECT TenDP FROM udeDiaPhuong WHERE madp = '011013'")), u("Phường Mới"));
    // A missing code is not an error: the result still has a value, with an empty code in it.
    EXPECT_EQ(LuuXaPhuong(db(), QStringLiteral("0110"), u("X"), false, QStringLiteral("011099")).value().code, QString());

    // Without the parent chosen.
    EXPECT_EQ(LuuXaPhuong(db(), QString(), u("X"), true, QString()).value().refusal, u("Cần chọn Tỉnh, Huyện trước"));
    EXPECT_EQ(records::places::LuuQuanHuyen(db(), QString(), u("X"), true, QString()).value().refusal,
              u("Cần chọn Tỉnh trước"));
}

TEST_P(PlacesTest, NamesWithControlCharactersAreRefused)
{
    using records::places::LuuQuanHuyen;
    using records::places::LuuXaPhuong;
    // Taken before both calls, so that one comparison at the end shows that neither wrote a row.
    const qlonglong before = count(QStringLiteral("SELECT COUNT(*) FROM udeDiaPhuong"));
    // The NUL is joined on as a QChar because a C string would end at it.
    auto ward = LuuXaPhuong(db(), QStringLiteral("0110"), u("Phường") + QChar(0) + u("A"), true, QString());
    ASSERT_TRUE(ward.ok());
    EXPECT_TRUE(ward.value().code.isEmpty());
    EXPECT_EQ(ward.value().refusal, u("Thông tin <<Phường/Xã>> có ký tự không hợp lệ (U+0000)."));
    auto district = LuuQuanHuyen(db(), QStringLiteral("01"), u("Quận\tB"), true, QString());
    ASSERT_TRUE(district.ok());
    EXPECT_EQ(district.value().refusal, u("Thông tin <<Quận/Huyện>> có ký tự không hợp lệ (U+0009)."));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeDiaPhuong")), before);
}

TEST_P(PlacesTest, ADistrictWithoutAFreeNumberSaysSo)
{
    {
        // One transaction takes the 89 inserts, 7911 to 7999, and its block closes before the save
        // under test starts.
        core::Transaction tx(db());
        for (int n = 10; n <= 99; ++n) {
            if (n == 10)
                continue;  // 7910 is in the school already
            insert(QStringLiteral("udeDiaPhuong"), {{QStringLiteral("madp"), QStringLiteral("79%1").arg(n)},
                                                   {QStringLiteral("TenDP"), QStringLiteral("Q")}, {QStringLiteral("Loai"), QStringLiteral("DP")}});
        }
        ASSERT_TRUE(tx.commit().ok());
    }
    const qlonglong before = count(QStringLiteral("SELECT COUNT(*) FROM udeDiaPhuong"));
    auto full = records::places::LuuQuanHuyen(db(), QStringLiteral("79"), u("Quận Mới"), true, QString());
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(full.value().code, QString());
    // With 7910 the 90 numbers are used up, and the save refuses instead of going on to three
    // digits.
    EXPECT_EQ(full.value().refusal, u("Không còn mã trống (10-99) để thêm mới."));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeDiaPhuong")), before);
}

TEST_P(PlacesTest, SchoolsOfAProvince)
{
    insert(QStringLiteral("udeDiaPhuong"), {{QStringLiteral("madp"), QStringLiteral("01002")},
                                           {QStringLiteral("TenDP"), u("Trường THPT Ba Đình")}, {QStringLiteral("Loai"), QStringLiteral("TR")}});
    insert(QStringLiteral("udeDiaPhuong"), {{QStringLiteral("madp"), QStringLiteral("79001")},
                                           {QStringLiteral("TenDP"), u("Trường THPT Lê Quý Đôn")}, {QStringLiteral("Loai"), QStringLiteral("TR")}});
    // A ward code is passed, yet the schools of province 01 come back: the first two digits
    // decide, and 79001 stays out.
    auto hanoi = records::places::LoadTruong(db(), QStringLiteral("011010"));
    ASSERT_TRUE(hanoi.ok());
    ASSERT_EQ(hanoi.value().size(), 2);
    // 01002 comes before 01001, so the list does not follow the codes.
    EXPECT_EQ(hanoi.value()[0].name, u("Trường THPT Ba Đình"));
    EXPECT_EQ(hanoi.value()[1].code, QStringLiteral("01001"));
    // Without a place the schools are not narrowed: two under 01 and one under 79.
    EXPECT_EQ(records::places::LoadTruong(db(), QString()).value().size(), 3);
}

RECORDS_INSTANTIATE(PlacesTest);
