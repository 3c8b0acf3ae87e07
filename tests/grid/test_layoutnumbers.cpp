// Numbers of the report layout options: one reading for the options dialog and the report engine, whatever the
// desktop's locale; and the font samples of the dialog.

#include <optional>

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QValidator>

#include <gtest/gtest.h>

#include "grid/reportoptions.h"
#include "grid/ui/udeRptOption.h"

namespace {

// Either separator may stand once, with digits on at least one side of it, and blanks around the
// number are dropped. Grouped thousands, exponents, units and inner blanks are refused as a whole;
// no leading part is read, so "5mm" is not 5.
TEST(LayoutNumber, ReadsTheDecimalCommaAndPointAlike)
{
    struct Case
    {
        const char *text;
        // nullopt means the text is no number, which is kept apart from a real zero: "0" reads as
        // 0.0.
        std::optional<double> value;
    };
    const Case cases[] = {
        {"5.5", 5.5},   {"5,5", 5.5},   {" 7 ", 7.0},  {"0", 0.0},      {",5", 0.5},  {"5,", 5.0},
        {"", std::nullopt},    {"  ", std::nullopt},    {"abc", std::nullopt}, {"5,5,5", std::nullopt},
        {"1.000,5", std::nullopt}, {"1e3", std::nullopt}, {"5 5", std::nullopt}, {"5mm", std::nullopt},
    };
    for (const Case &c : cases) {
        // Names the input in a failure message, as the cases share one check.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(grid::layoutNumber(QString::fromLatin1(c.text)), c.value);
    }
    // With a second argument the reading gives that value for text that is no number, instead of
    // nullopt.
    EXPECT_EQ(grid::layoutNumber(QStringLiteral("x"), 5), 5);
    // The text form rewrites a readable number with a decimal point and hands back unreadable text
    // unchanged.
    EXPECT_EQ(grid::layoutNumberText(QStringLiteral("5,5")), QStringLiteral("5.5"));
    EXPECT_EQ(grid::layoutNumberText(QStringLiteral("abc")), QStringLiteral("abc"));
}

// Giay_Trai becomes a number while the file is parsed, whereas Rep_RowHight stays text until it is
// used, so both paths are checked. A comma that failed to read would show as the fallback 5
// instead of 6.5.
TEST(LayoutNumber, AStoredCommaReadsAsTheNumberNotTheDefault)
{
    const grid::ReportLayoutOptions o = grid::parseLayoutOptions(
        QByteArrayLiteral(R"({"options": {"Giay_Trai": "12,5", "Rep_RowHight": "6,5"}})"));
    EXPECT_EQ(o.Giay_Trai, 12.5);
    EXPECT_EQ(grid::layoutNumber(o.Rep_RowHight, 5), 6.5);
}

// Makes the decimal comma the process-wide default for locale-dependent code. The default outlives
// the test, so TearDown sets the C locale for the tests that run after it.
class VietnameseDesktop : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Vietnamese, QLocale::Vietnam)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(VietnameseDesktop, TheDialogStoresWhatTheEngineReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("DSHS.brt"));
    {
        // The form lives in its own block, so it is gone before the file is read back and the
        // values checked can only come from disk.
        grid::udeRptOption form;
        form.set_maBaocao(path);
        auto *rowHeight = form.findChild<QLineEdit *>(QStringLiteral("txtRowHight"));
        auto *headerHeight = form.findChild<QLineEdit *>(QStringLiteral("txtTDeHight"));
        ASSERT_NE(rowHeight, nullptr);
        ASSERT_NE(headerHeight, nullptr);
        struct Typed
        {
            const char *text;
            QValidator::State state;
        };
        // Intermediate lets the user go on typing from an empty field, while Invalid refuses the
        // key: after "5,5" a second comma is not taken. "5," must be acceptable because it is a
        // step on the way to "5,5".
        for (const Typed &t : {Typed {"5,5", QValidator::Acceptable}, Typed {"5.5", QValidator::Acceptable},
                               Typed {"5,", QValidator::Acceptable}, Typed {"5,5,", QValidator::Invalid},
                               Typed {"", QValidator::Intermediate},
                               Typed {"a", QValidator::Invalid}}) {
            // validate takes both arguments by non-const reference and may change them, so each
            // case needs variables of its own.
            QString text = QString::fromLatin1(t.text);
            int pos = int(text.size());
            EXPECT_EQ(rowHeight->validator()->validate(text, pos), t.state) << t.text;
        }
        // setText does not consult the validator, so it is the save that has to turn the comma
        // into a point.
        rowHeight->setText(QStringLiteral("5,5"));
        headerHeight->setText(QStringLiteral("12,25"));
        ASSERT_TRUE(form.save());
    }
    const grid::ReportLayoutOptions o = grid::LoadLayoutFile(path);
    EXPECT_EQ(o.Rep_RowHight, QStringLiteral("5.5"));
    EXPECT_EQ(grid::layoutNumber(o.Rep_RowHight, 5), 5.5);
    EXPECT_EQ(grid::layoutNumber(o.Rep_TDeHight, 0), 12.25);
}

TEST(udeRptOptionFonts, AClickOnASampleOpensItsFontDialog)
{
    QTemporaryDir dir;
    grid::udeRptOption form;
    form.set_maBaocao(dir.filePath(QStringLiteral("DSHS.brt")));
    QList<QFont> asked;
    // Captured by reference: empty it plays a cancelled dialog, and once filled below it is the
    // font the next click receives.
    std::optional<QFont> answer;
    form.setFontChooser([&](const QFont &current) {
        asked << current;
        return answer;
    });
    auto *sample = form.findChild<QLabel *>(QStringLiteral("lblFont1"));
    ASSERT_NE(sample, nullptr);
    const QString family = sample->font().family();

    // Cancelled: the sample keeps its font.
    QTest::mouseClick(sample, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().family(), family);
    EXPECT_EQ(sample->font().family(), family);

    QFont chosen(QStringLiteral("Courier New"));
    chosen.setPointSize(15);
    chosen.setItalic(true);
    answer = chosen;
    QTest::mouseClick(sample, Qt::LeftButton);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(sample->font().pointSize(), 15);
    EXPECT_TRUE(sample->font().italic());
    // The other samples are left alone.
    EXPECT_FALSE(form.findChild<QLabel *>(QStringLiteral("lblFont0"))->font().italic());
}

} // namespace
