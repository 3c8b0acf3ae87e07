#include <gtest/gtest.h>

#include <QString>

#include "grid/celltext.h"

using grid::CellText;

namespace {

QString ownString(const char *text)
{
    return QString::fromUtf8(text); // allocated, not a literal
}

} // namespace

TEST(CellText, GivesBackWhatWentInWithNullAndEmptyKept)
{
    struct Case
    {
        const char *what;
        QString text;
    };
    QString trimmedFront = ownString("xx đã nộp");
    trimmedFront.remove(0, 3); // unshared: the text now starts past the data's beginning
    QString literal = QStringLiteral("Tổng cộng");
    const Case cases[] = {
        {"null", QString()},
        {"empty, not null", QString(QLatin1String(""))},
        {"literal", literal},
        {"allocated", ownString("Nguyễn Văn An")},
        {"starts inside its data", trimmedFront},
        {"one character", ownString("1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const CellText cell(c.text);
        const QString back = cell.toString();
        EXPECT_EQ(back, c.text);
        EXPECT_EQ(back.isNull(), c.text.isNull());
        EXPECT_EQ(back.isEmpty(), c.text.isEmpty());
        EXPECT_EQ(cell.size(), c.text.size());
        EXPECT_EQ(cell.view(), QStringView(c.text));
    }
}

TEST(CellText, SharesTheCharactersAndLetsThemGo)
{
    QString source = ownString("PT0001234");
    ASSERT_TRUE(source.isDetached());
    {
        CellText cell(source);
        // The cell holds the same characters, not a copy, and the source is shared while it does.
        EXPECT_EQ(cell.toString().constData(), source.constData());
        EXPECT_FALSE(source.isDetached());

        // Copies and moves keep one owner each; a write to the source leaves the cell's text.
        CellText copy(cell);
        CellText moved(std::move(copy));
        source[0] = QLatin1Char('X');
        EXPECT_EQ(cell.toString(), QStringLiteral("PT0001234"));
        EXPECT_EQ(moved.toString(), QStringLiteral("PT0001234"));
        EXPECT_TRUE(copy.toString().isNull());

        cell = moved;
        moved = QString();
        EXPECT_TRUE(moved.toString().isNull());
        EXPECT_EQ(cell.toString(), QStringLiteral("PT0001234"));
    }
    // With the cells gone the text is the source's alone again.
    QString kept = ownString("Lớp 10A1");
    {
        CellText a(kept);
        CellText b(kept);
        a = b;
        b = std::move(a);
    }
    EXPECT_TRUE(kept.isDetached());
}

TEST(CellText, LongTextsAndTextsFarIntoTheirDataComeBackWhole)
{
    constexpr qsizetype Far = qsizetype(1) << 24;
    QString farIn(Far + 40, QLatin1Char('x'));
    farIn.replace(Far + 10, 5, QStringLiteral("đóng"));
    farIn.remove(0, Far + 2); // unshared: the text starts past the data's first 2^24 characters
    ASSERT_GT(farIn.data_ptr().freeSpaceAtBegin(), CellText::MaxOffset);
    QString atLimit(Far - 1, QChar(u'ỹ'));
    QString beyond(Far + 3, QLatin1Char('b'));
    beyond[Far + 2] = QLatin1Char('e');
    struct Case
    {
        const char *what;
        QString text;
    };
    const Case cases[] = {
        {"just under the long size", QString(Far - 2, QLatin1Char('a'))},
        {"at the long size", atLimit},
        {"beyond it", beyond},
        {"far into its data", farIn},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CellText cell(c.text);
        cell.setTag(321);
        EXPECT_EQ(cell.size(), c.text.size());
        EXPECT_TRUE(cell.view() == QStringView(c.text));
        const QString back = cell.toString();
        EXPECT_TRUE(back == c.text);
        EXPECT_EQ(back.utf16()[back.size()], 0);
        const CellText copy(cell);
        EXPECT_EQ(copy.size(), c.text.size());
        EXPECT_EQ(copy.tag(), 321);
    }
}

TEST(CellText, TheSpareBitsStayWithTheHolderWhenATextIsAssigned)
{
    CellText a(ownString("một"));
    a.setTag(7);
    CellText b(ownString("hai"));
    b.setTag(65535);

    a = b; // the text, not the bits
    EXPECT_EQ(a.toString(), QStringLiteral("hai"));
    EXPECT_EQ(a.tag(), 7);
    a = ownString("ba");
    EXPECT_EQ(a.tag(), 7);
    a = CellText(ownString("bốn"));
    EXPECT_EQ(a.tag(), 7);
    EXPECT_EQ(a.toString(), QStringLiteral("bốn"));

    CellText moved(std::move(b)); // construction carries them
    EXPECT_EQ(moved.tag(), 65535);
    EXPECT_EQ(moved.toString(), QStringLiteral("hai"));
    a.moveWhole(std::move(moved)); // and so does taking the whole
    EXPECT_EQ(a.tag(), 65535);
    EXPECT_EQ(a.toString(), QStringLiteral("hai"));
    EXPECT_TRUE(moved.toString().isNull());
}
