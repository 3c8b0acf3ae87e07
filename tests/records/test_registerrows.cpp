// What the student and staff registers share: the field kinds and the adding of a row under its code.

#include <QDate>

#include "core/database.h"
#include "core/fieldkind.h"
#include "records/registerrows.h"
#include "tests/records/recordstest.h"

using namespace records_test;
namespace fieldkind = core::fieldkind;

namespace {

// The three answers are not exclusive: 202 and 203 are both number and text, while an empty kind
// is none of them.
TEST(FieldKind, KindsSortIntoNumbersLookupsAndTexts)
{
    struct Case
    {
        QString kind;
        bool number, lookup, text;
    };
    const Case cases[] = {
        { QStringLiteral("11"), true, false, false },
        { QStringLiteral("3"), true, false, false },
        { QStringLiteral("4"), true, false, false },
        { QStringLiteral("135"), true, false, false },
        { QStringLiteral("202"), true, false, true },
        { QStringLiteral("203"), true, false, true },
        { QStringLiteral("MNG"), false, true, false },
        { QStringLiteral("MTR"), false, true, false },
        { QStringLiteral("COD"), false, true, false },
        { QStringLiteral("DT"), false, true, false }, // a catalogue
        { QString(), false, false, false },
    };
    for (const Case &c : cases) {
        // Names the kind in a failure message, since the checks below are the same for each case.
        SCOPED_TRACE(c.kind.toStdString());
        EXPECT_EQ(fieldkind::isNumber(c.kind), c.number);
        EXPECT_EQ(fieldkind::isLookup(c.kind), c.lookup);
        EXPECT_EQ(fieldkind::isText(c.kind), c.text);
    }
}

TEST(FieldKind, DateCellsReadTheirThreeForms)
{
    // The day comes first, so 5/9 is 5 September; blanks around the text and missing leading zeros
    // are accepted.
    EXPECT_EQ(fieldkind::cellDate(QStringLiteral(" 5/9/2024 ")), QDate(2024, 9, 5));
    EXPECT_EQ(fieldkind::cellDate(QStringLiteral("05/09/2024")), QDate(2024, 9, 5));
    EXPECT_EQ(fieldkind::cellDate(QStringLiteral("2024-09-05")), QDate(2024, 9, 5));
    // 31/02/2024 has the right form but names no real day. Such cells give an invalid QDate, which
    // callers must test with isValid().
    for (const char *bad : { "", "31/02/2024", "09/2024", "ngày 5" })
        EXPECT_FALSE(fieldkind::cellDate(QString::fromUtf8(bad)).isValid()) << bad;
}

class RegisterRowsTest : public RecordsTest
{
};

// Both registers: a new code gets the ID of the row it wrote; a taken code is a Unique clash and writes nothing.
TEST_P(RegisterRowsTest, ANewCodeGetsItsRowsIdAndATakenOneClashes)
{
    struct Register
    {
        // The code column is spelled differently in the two registers, so it is passed along with
        // the table.
        QString table, codeColumn, code;
    };
    const Register registers[] = {
        { QStringLiteral("udeHosoSV"), QStringLiteral("MaHS"), QStringLiteral("HS9001") },
        { QStringLiteral("udeHosoGV"), QStringLiteral("mahs"), QStringLiteral("2019001") },
    };
    for (const Register &r : registers) {
        SCOPED_TRACE(r.table.toStdString());
        const QVariantMap values { { QStringLiteral("HoTen"), u("Người Mới") } };
        // Starts below the accepted range, so the later check for at least 0 fails if the call
        // leaves it unset.
        qint64 version = -1;
        auto id = records::addRegisterRow(
            db(), r.table, r.codeColumn, r.code, values, QStringLiteral("ADMIN"), {}, &version);
        ASSERT_TRUE(id.ok()) << id.error().message.toStdString();
        // Table and column names cannot be bound as parameters, so they are put into the SQL text;
        // the code itself is bound.
        auto stored = db().scalar(QStringLiteral("SELECT ID FROM %1 WHERE %2 = :c").arg(r.table, r.codeColumn),
            { { QStringLiteral(":c"), r.code } });
        ASSERT_TRUE(stored.ok());
        EXPECT_EQ(id.value(), stored.value().toLongLong());
        EXPECT_GE(version, 0);

        // The same code with another name, as if a second workstation had chosen it too. The
        // version pointer may be null when the caller does not need it.
        auto again = records::addRegisterRow(db(), r.table, r.codeColumn, r.code,
            { { QStringLiteral("HoTen"), u("Máy Khác") } }, QStringLiteral("ADMIN"), {}, nullptr);
        ASSERT_FALSE(again.ok());
        // The kind is compared and not the message, because callers tell a taken code from other
        // failures by it.
        EXPECT_EQ(again.error().kind, core::ErrorKind::Unique);
        auto names = db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :c").arg(r.table, r.codeColumn),
            { { QStringLiteral(":c"), r.code } });
        ASSERT_TRUE(names.ok());
        // The count of 1 shows that the second call added no duplicate beside the first row.
        EXPECT_EQ(names.value().toInt(), 1);
    }
}

} // namespace

// Parameterised tests need this instantiation to run; the plain FieldKind tests above do not.
RECORDS_INSTANTIATE(RegisterRowsTest);
