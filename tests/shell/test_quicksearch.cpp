// The quick search of the basket pane: bound text, literal wildcards, Vietnamese letters in any case.

#include <gtest/gtest.h>

#include "core/database.h"
#include "core/vntext.h"
#include "core/textcheck.h"
#include "shell/quicksearch.h"
#include "tests/fixtures/schooltest.h"

namespace {

using namespace testing_support;

// Holds two extra students on top of the base fixture's data, chosen so that a pattern sign taken
// as a wildcard changes the result. Unescaped, "50%" and "_1" would each match 5001 as well as
// 50%_1.
class QuickSearch : public SchoolTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the insert below adds to the tables it fills.
        SchoolTest::SetUp();
        // Names that hold the characters a LIKE pattern or an SQL text would take as its own.
        run(u("INSERT INTO udeHosoSV (MaHS, masv, HoTen, tenViet) VALUES "
              "('1020124A1103', '50%_1', 'O''Brien Lê', :k1), ('1020124A1104', '5001', 'Lê Văn Tâm', :k2)"),
            {{u(":k1"), core::GetSortKeyVN(u("Lê O'Brien"))}, {u(":k2"), core::GetSortKeyVN(u("Tâm Lê Văn"))}});
    }
};

TEST_P(QuickSearch, FindsByEachFieldAsTyped)
{
    const QString running = school::classRunning;
    struct Case
    {
        const char *name;
        QString field;
        QString text;
        QStringList expected;
    };
    // The expected lists are compared in order as well as in content, so a hit in the wrong place
    // fails like a missing one.
    const Case cases[] = {
        {"name, Vietnamese capitals against small letters", u("HoTen"), u("ĐẶNG QUỐC"),
         {school::classNullEnd + u("01")}},
        {"name, small letters against capitals", u("HoTen"), u("ơn"), {school::studentArchived}},
        {"name, several hits in tenViet order", u("HoTen"), u("thị"),
         {school::studentAnh, school::classAccounting + u("01"), school::studentArchived, running + u("04")}},
        {"field key in another case", u("hoten"), u("ánh"), {school::studentAnh}},
        {"student number", u("MaSV"), u("2400"),
         {school::studentAnh, running + u("02"), running + u("03"), school::studentArchived, running + u("04")}},
        {"record code", u("MaHS"), u("1020124a"),
         {school::classAccounting + u("01"), school::classAccounting + u("02"), u("1020124A1103"), u("1020124A1104")}},
        {"an apostrophe is a letter", u("HoTen"), u("o'b"), {u("1020124A1103")}},
        {"percent is literal", u("MaSV"), u("50%"), {u("1020124A1103")}},
        {"underscore is literal", u("MaSV"), u("_1"), {u("1020124A1103")}},
        {"backslash is literal", u("HoTen"), u("\\"), {}},
        {"injection stays text", u("HoTen"), u("' OR '1'='1"), {}},
        {"nothing found", u("HoTen"), u("Không Có Ai"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto found = shell::findStudents(db(), c.field, c.text, {});
        // Stops before value() is read from a failed result; the trace above then names the case
        // that ended the loop.
        ASSERT_TRUE(found.ok()) << found.error().message.toStdString();
        EXPECT_EQ(found.value(), c.expected);
    }
}

TEST_P(QuickSearch, KeepsTheStudentListCondition)
{
    // The condition is a piece of SQL that ends in "AND ", ready for the search's own test to
    // follow, and it carries its bound value along. Of the four "thị" hits above, :dk_x removes
    // studentAnh and the luu test removes studentArchived, which leaves two in the same order.
    const shell::StudentCondition studying {u("(luu = 0 OR luu IS NULL) AND mahs <> :dk_x AND "),
                                            {{u(":dk_x"), school::studentAnh}}};
    auto found = shell::findStudents(db(), u("HoTen"), u("Thị"), studying);
    ASSERT_TRUE(found.ok()) << found.error().message.toStdString();
    EXPECT_EQ(found.value(), (QStringList {school::classAccounting + u("01"), school::classRunning + u("04")}));
}

TEST_P(QuickSearch, RefusesWithoutFieldOrText)
{
    // A column name cannot be bound like a value, so the field has to be one the search knows.
    // DiaChi and a field carrying SQL get the same answer as an empty field or text.
    for (const auto &[field, text] : {std::pair {u(""), u("An")}, std::pair {u("HoTen"), u("")},
                                      std::pair {u("DiaChi"), u("An")}, std::pair {u("HoTen) OR (1=1"), u("An")}}) {
        SCOPED_TRACE(field.toStdString());
        auto found = shell::findStudents(db(), field, text, {});
        ASSERT_FALSE(found.ok());
        EXPECT_EQ(found.error().message, u("Chưa đủ điều kiện tìm kiếm."));
    }
}

// A pasted text with a NUL, or a whole page, is refused as typed input is, never handed to the engine.
TEST_P(QuickSearch, RefusesTextsNoFieldHoldsBeforeTheDatabase)
{
    // The messages name the field by its caption, "Họ và tên", not by the key HoTen that was
    // passed.
    const struct
    {
        const char *name;
        QString text;
        QString message;
    } cases[] = {
        {"a NUL", u("An") + QChar(0) + u("h"), u("Thông tin <<Họ và tên>> có ký tự không hợp lệ (U+0000).")},
        {"a million characters", QString(1000000, QLatin1Char('%')), u("Thông tin <<Họ và tên>> dài quá 200 ký tự.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto found = shell::findStudents(db(), u("HoTen"), c.text, {});
        ASSERT_FALSE(found.ok());
        EXPECT_EQ(found.error().message, c.message);
        EXPECT_EQ(found.error().code, core::kErrorBadInput);
    }
    // 200 characters is the limit itself and still passes; only success is checked here, not the
    // hits.
    EXPECT_TRUE(shell::findStudents(db(), u("HoTen"), QString(200, QLatin1Char('a')), {}).ok());
}

// Without an instantiation the TEST_P bodies above would not run.
TAMIVO_INSTANTIATE_ENGINES(QuickSearch);

} // namespace
