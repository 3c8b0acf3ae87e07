// Diplomas printed from stored register rows to PDF and read back page by page with pdftotext; the first
// page is kept as a PNG under $TAMIVO_ARTIFACTS when that is set. The preview opened by showDiplomas.
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/database.h"
#include "records/ui/rptVanBang.h"
#include "reportlib/engine/report.h"
#include "reportlib/ui/udeRptPrev.h"
#include "shell/ui/reportpreview.h"
#include "shell/ui/udeMain.h"
#include "tests/fixtures/schooltest.h"
#include "tests/shell/ui/shelltestenv.h"

namespace {

using testing_support::u;
namespace school = testing_support::school;

// Prints diplomas for two students and checks that each page holds one student's data and nothing
// of the other's. The PDF fixture stores a register row for both, looks up the template's id, and
// its tests pass that id with a list of codes to rptVanBang. The report is written to a temporary
// file and read one page at a time. The last test goes through the main window instead, and counts
// the pages in the preview that showDiplomas opens.
const QString kBinh = school::classRunning + QStringLiteral("02");
const QString kPlace = QString::fromUtf8("Hà Nội, ngày 09 tháng 02 năm 2027");

// The first and last page options are both set to the same number, so the text comes from that
// page alone. Reading the whole file at once could not show on which page a name was printed.
QString pageText(const QString &path, int page)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QProcess p;
    p.start(tool, {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                   QString::number(page), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Only the student, the number and the grade vary between rows. The remaining values are the same
// for everyone, so they cannot tell one diploma from another.
QVariantMap registerRow(const QString &mahs, const QString &number, const QString &grade)
{
    return {{QStringLiteral("MaHS"), mahs},
            {QStringLiteral("xepLoai"), grade},
            {QStringLiteral("XeploaiE"), QStringLiteral("Good")},
            {QStringLiteral("NamTN"), QStringLiteral("2027")},
            {QStringLiteral("SoQD"), QStringLiteral("15/QĐ")},
            {QStringLiteral("ngaycap"), QDate(2027, 2, 9)},
            {QStringLiteral("NgayVaoSo"), QDate(2027, 3, 1)},
            {QStringLiteral("SoHieu"), number},
            {QStringLiteral("SovaoSo"), QStringLiteral("12")},
            {QStringLiteral("NguoiKy1"), u("Trần Văn Hiệu")},
            {QStringLiteral("lancap"), 1}};
}

class DiplomasPdfTest : public testing_support::SchoolTest
{
protected:
    void SetUp() override
    {
        SchoolTest::SetUp();
        // Leaves SetUp at once, so the inserts and the template lookup below run only when the PDF
        // can be read back.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext is not installed";
        insert(QStringLiteral("udeVanBang"), registerRow(school::studentAnh, QStringLiteral("A0001"), u("Khá")));
        insert(QStringLiteral("udeVanBang"), registerRow(kBinh, QStringLiteral("B0777"), u("Giỏi")));
        // Looked up after the base SetUp has prepared the database, since the id is not a fixed
        // number.
        templateId = int(count(QStringLiteral("SELECT MAX(id) FROM udemauIn WHERE loai = 3")));
    }
    void keepPage(const QString &pdf, const QString &name)
    {
        const QString artifacts = qEnvironmentVariable("TAMIVO_ARTIFACTS");
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        // Keeping a picture is optional: without a target directory or the converter nothing is
        // written and the test's result does not change.
        if (artifacts.isEmpty() || tool.isEmpty())
            return;
        QDir().mkpath(artifacts);
        QProcess::execute(tool, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                 QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                 QStringLiteral("-singlefile"), pdf, QDir(artifacts).filePath(name)});
    }
    QTemporaryDir dir;
    int templateId = 0;
};

TEST_P(DiplomasPdfTest, EachStudentOnHisOwnPage)
{
    // The order of the codes is the order of the pages, which the cases below rely on: Ánh on page
    // 1, Bình on page 2.
    auto report = records::rptVanBang(db(), templateId, {school::studentAnh, kBinh}, kPlace);
    ASSERT_TRUE(report.ok()) << report.error().message.toStdString();
    EXPECT_EQ(report.value()->pages().pageCount(), 2);
    const QString path = dir.filePath(QStringLiteral("diplomas.pdf"));
    ASSERT_TRUE(report.value()->writePdf(path).ok());
    keepPage(path, QStringLiteral("diploma_page1"));

    struct Case
    {
        int page;
        QString name, number, grade;
        QString otherName, otherNumber;
    };
    // Each case also names the other student's data. Page 1 must show A0001 and must not show
    // B0777, and page 2 the reverse, so swapped or mixed pages fail.
    const Case cases[] = {
        {1, u("Nguyễn Thị Ánh"), QStringLiteral("A0001"), u("Khá"), u("Trần Văn Bình"), QStringLiteral("B0777")},
        {2, u("Trần Văn Bình"), QStringLiteral("B0777"), u("Giỏi"), u("Nguyễn Thị Ánh"), QStringLiteral("A0001")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        const QString text = pageText(path, c.page);
        // Names and grades may be printed in capitals, so their case is ignored; the diploma
        // number must match exactly.
        EXPECT_TRUE(text.contains(c.name, Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.number)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.grade, Qt::CaseInsensitive));
        EXPECT_FALSE(text.contains(c.otherName, Qt::CaseInsensitive));
        EXPECT_FALSE(text.contains(c.otherNumber));
    }
}

TEST_P(DiplomasPdfTest, NoCodesNoPagesAndAnUnknownTemplateFails)
{
    auto none = records::rptVanBang(db(), templateId, {}, kPlace);
    ASSERT_TRUE(none.ok());
    // An empty list is a success, and the report may have either no page or a single one.
    EXPECT_EQ(none.value()->pages().pageCount() <= 1, true);
    // The student here has a register row, so the failure comes from the template id alone.
    EXPECT_FALSE(records::rptVanBang(db(), templateId + 100, {school::studentAnh}, kPlace).ok());
}

TAMIVO_INSTANTIATE_ENGINES(DiplomasPdfTest);

// showDiplomas opens the preview "In bằng" holding one page a student.
class DiplomaPreview : public ::testing::TestWithParam<core::Engine>
{
};

// Only the first student gets a register row here, yet two pages are expected: a student without a
// row still has a page in the preview.
TEST_P(DiplomaPreview, OpensThePreviewWithOnePageAStudent)
{
    // Declared before the main window, which works on its context and database, and so destroyed
    // after it.
    shell_ui_test::ShellEnv env(GetParam());
    ASSERT_TRUE(env.ok());
    auto main = std::make_unique<shell::udeMain>(env.context());
    main->show();
    auto id = env.db().scalar(QStringLiteral("SELECT MAX(id) FROM udemauIn WHERE loai = 3"));
    ASSERT_TRUE(id.ok());
    ASSERT_TRUE(env.db().insert(QStringLiteral("udeVanBang"), registerRow(school::studentAnh, QStringLiteral("A0001"), u("Khá"))).ok());
    ASSERT_TRUE(records::showDiplomas(*main, id.value().toInt(), {school::studentAnh, kBinh}, kPlace).ok());
    // The search goes through the main window's descendants, so the preview has to be parented
    // somewhere below it to be found.
    const QList<shell::ReportPreviewWindow *> previews = main->findChildren<shell::ReportPreviewWindow *>();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews.first()->viewer()->pageCount(), 2);
    // A successful opening must not have shown the user any message.
    EXPECT_TRUE(env.messages().shown().isEmpty());
    EXPECT_FALSE(records::showDiplomas(*main, id.value().toInt() + 100, {school::studentAnh}, kPlace).ok());
    main.reset();
    // Objects released with deleteLater wait for an event loop, and none is running here. Sending
    // the deferred deletions by hand destroys them while the environment still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The name generator labels each run with its engine, so a failure shows which database it came
// from.
INSTANTIATE_TEST_SUITE_P(Engines, DiplomaPreview, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
