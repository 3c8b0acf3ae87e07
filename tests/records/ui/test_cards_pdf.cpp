// Student cards printed to PDF and read back with pdftotext; a page of cards is kept as a PNG under
// $TAMIVO_ARTIFACTS when that is set.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/config.h"
#include "core/database.h"
#include "records/ui/TheSVNew.h"
#include "reportlib/engine/report.h"
#include "tests/fixtures/schooltest.h"

namespace {

using testing_support::u;
namespace school = testing_support::school;

// Prints cards for lists of student codes and judges them by their text. A test first stores the
// school's header lines with identity, then hands a comma-separated list to print, which builds
// the report, writes it to a temporary PDF and returns what pdfText reads from it. Fixed captions
// are counted to learn how many card frames were printed, and names, classes and dates are
// searched for to check what was filled in.
const QString kDateLine = QString::fromUtf8("Hà Nội, ngày 05 tháng 09 năm 2025");

// Runs the tool with "-" as its output file, so the text arrives on standard output. Without the
// tool the result is empty, which would satisfy a check that something is absent; such checks need
// a positive one beside them.
QString pdfText(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class CardsPdfTest : public testing_support::SchoolTest
{
protected:
    void SetUp() override
    {
        SchoolTest::SetUp();
        // A skip raised in SetUp keeps the test body from running; otherwise the empty text would
        // fail the counts.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext is not installed";
    }
    // An empty parent is still written, but an empty shortName writes nothing, so a short name
    // already stored stays in force. A failed ASSERT here leaves only this helper, not the calling
    // test.
    void identity(const QString &parent, const QString &shortName)
    {
        core::Config config(db(), QString());
        ASSERT_TRUE(config.SaveConfigShared(QStringLiteral("DonViCapTren"), parent).ok());
        ASSERT_TRUE(config.SaveConfigShared(QStringLiteral("TenTruong"), u("Trường Trung cấp Tamivo")).ok());
        ASSERT_TRUE(config.SaveConfigShared(QStringLiteral("DiaChiDonVi"), u("12 Lê Lợi, Hà Nội")).ok());
        if (!shortName.isEmpty()) {
            ASSERT_TRUE(config.SaveConfigShared(QStringLiteral("tengoitruong"), shortName).ok());
        }
    }
    // The cards of the list as text, and the number of pages.
    QString print(const QString &codes, int *pages = nullptr, const QString &keep = {})
    {
        auto report = records::buildCardReport(db(), codes, kDateLine);
        // ASSERT needs a function returning void, so the failure is recorded with EXPECT and the
        // early return is written out below.
        EXPECT_TRUE(report.ok());
        if (!report.ok())
            return {};
        if (pages)
            *pages = report.value()->pages().pageCount();
        // Each call within a test uses the same file name, so the text is read back before the
        // next print.
        const QString path = dir.filePath(QStringLiteral("cards.pdf"));
        EXPECT_TRUE(report.value()->writePdf(path).ok());
        if (!keep.isEmpty())
            keepPage(path, keep);
        return pdfText(path);
    }
    void keepPage(const QString &pdf, const QString &name)
    {
        const QString artifacts = qEnvironmentVariable("TAMIVO_ARTIFACTS");
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        // The kept pictures are only an aid for the eye: with no target directory or no converter
        // the test carries on unaffected.
        if (artifacts.isEmpty() || tool.isEmpty())
            return;
        QDir().mkpath(artifacts);
        QFile::copy(pdf, QDir(artifacts).filePath(name + QStringLiteral(".pdf")));
        QProcess::execute(tool, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                 QStringLiteral("-singlefile"), pdf, QDir(artifacts).filePath(name)});
    }
    QTemporaryDir dir;
};

TEST_P(CardsPdfTest, CountsOfCodes)
{
    identity(u("Sở Giáo dục và Đào tạo"), u("Trường Tamivo"));
    struct Case
    {
        QString codes;
        int cards;   // printed frames with their fixed texts (a row always has two)
        QStringList names;
    };
    const QString duc = school::classRunning + QStringLiteral("03");
    // Cards are printed in rows of two, so the count is rounded up to an even number: one code
    // gives 2 frames, three codes give 4, and an empty list gives none.
    const Case cases[] = {
        {QString(), 0, {}},
        {school::studentAnh, 2, {u("NGUYỄN THỊ ÁNH")}},
        {school::studentAnh + QStringLiteral(",") + duc + QStringLiteral(",") + school::classAccounting + QStringLiteral("01"), 4,
         {u("NGUYỄN THỊ ÁNH"), u("LÊ HOÀNG ĐỨC"), u("BÙI THỊ DIỆU")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codes.toStdString());
        const QString text = print(c.codes, nullptr, c.cards == 4 ? QStringLiteral("cards-page") : QString());
        EXPECT_EQ(text.count(u("THẺ HỌC SINH")), c.cards);
        EXPECT_EQ(text.count(u("HIỆU TRƯỞNG")), c.cards);
        EXPECT_EQ(text.count(u("Ngày sinh:")), c.cards);
        // The header was stored in mixed case by identity, so this match also shows that the card
        // puts it in capitals.
        EXPECT_EQ(text.count(u("SỞ GIÁO DỤC VÀ ĐÀO TẠO")), c.cards);
        EXPECT_EQ(text.count(u("TRƯỜNG TAMIVO")), c.cards);
        EXPECT_EQ(text.count(u("ngày 05 tháng 09 năm 2025")), c.cards);
        for (const QString &name : c.names)
            EXPECT_TRUE(text.contains(name)) << name.toStdString();
    }
    const QString three = print(school::studentAnh + QStringLiteral(",") + duc + QStringLiteral(",") + school::classAccounting + QStringLiteral("01"));
    // The card pads the month to two digits, unlike diploma slot 8, which gives the same birth
    // date as 14/3/2006.
    EXPECT_TRUE(three.contains(QStringLiteral("14/03/2006")));
    EXPECT_TRUE(three.contains(u("CNTT K24A")));
    EXPECT_TRUE(three.contains(u("Kế toán K24A")));
    // Names in capitals only.
    EXPECT_FALSE(three.contains(u("Nguyễn Thị Ánh")));
}

TEST_P(CardsPdfTest, HeaderLines)
{
    struct Case
    {
        QString parent, shortName, upper, lower;
    };
    // The header has two lines. With a parent body they are the parent and the school; without one
    // the school moves up and the address takes the lower line.
    const Case cases[] = {
        {u("Sở Giáo dục"), u("Trường Tamivo"), u("SỞ GIÁO DỤC"), u("TRƯỜNG TAMIVO")},
        {QString(), u("Trường Tamivo"), u("TRƯỜNG TAMIVO"), u("12 LÊ LỢI, HÀ NỘI")},
        // No short name: the school's name.
        {QString(), QString(), u("TRƯỜNG TRUNG CẤP TAMIVO"), u("12 LÊ LỢI, HÀ NỘI")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.upper.toStdString());
        // Needed because identity skips an empty short name: the third case would otherwise still
        // find the one stored by the second.
        run(QStringLiteral("DELETE FROM udeConfig WHERE lower(VarName) = 'tengoitruong'"));
        identity(c.parent, c.shortName);
        const QString text = print(school::studentAnh);
        // Two, although one code is printed, because the row's second frame carries the header as
        // well.
        EXPECT_EQ(text.count(c.upper), 2);
        EXPECT_EQ(text.count(c.lower), 2);
    }
}

TEST_P(CardsPdfTest, UnknownCodeAndClasslessStudentPrintEmptyFields)
{
    identity(QString(), u("Trường Tamivo"));
    // This student is stored without a class, and the other code in the list has no student at
    // all. Both must still print as cards without failing the report.
    insert(QStringLiteral("udeHosoSV"), {{QStringLiteral("MaHS"), QStringLiteral("1010199Z1101")}, {QStringLiteral("HoTen"), u("Lý Văn Tư")}, {QStringLiteral("stt"), 1}});
    const QString text = print(QStringLiteral("999999999999,1010199Z1101"));
    EXPECT_EQ(text.count(u("THẺ HỌC SINH")), 2);
    EXPECT_TRUE(text.contains(u("LÝ VĂN TƯ")));
    EXPECT_FALSE(text.contains(QStringLiteral("999999999999")));
    // A birth date such as 14/03/2006 contains "/20"; the date line spells its date in words and
    // cannot match.
    EXPECT_FALSE(text.contains(QStringLiteral("/20")));  // no birth dates
}

TEST_P(CardsPdfTest, EightCardsAPage)
{
    identity(QString(), u("Trường Tamivo"));
    QStringList codes;
    // Seventeen codes are two full pages of eight and one card over, hence three pages. The same
    // code is repeated, so this also requires that duplicates each get a card.
    for (int i = 0; i < 17; ++i)
        codes << school::studentAnh;
    int pages = 0;
    print(codes.join(QLatin1Char(',')), &pages);
    EXPECT_EQ(pages, 3);
}

TAMIVO_INSTANTIATE_ENGINES(CardsPdfTest);

} // namespace
