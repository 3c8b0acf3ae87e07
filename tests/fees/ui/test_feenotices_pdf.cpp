// The fee notice report written to PDF and read back with poppler's pdftotext, one notice at a time (each half
// of each band cropped out of its page); the bands and pages of the layout; page 1 as a PNG under
// $TAMIVO_ARTIFACTS when that is set.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/startup.h"
#include "fees/feenotices_data.h"
#include "fees/schooldays.h"
#include "fees/ui/feenoticedesign.h"
#include "reportlib/engine/report.h"
#include "reportlib/engine/reportrenderer.h"
#include "tests/fixtures/school.h"
#include "tests/fixtures/schooltest.h"

using testing_support::u;
namespace school = testing_support::school;

namespace {

// Points (1/72 inch) of the page: margins 400 left, 300 top twips, the halves parted at 5490, bands 8025 high.
constexpr int kHalfX[] = {0, 295};
constexpr int kHalfWidth[] = {295, 300};
constexpr double kBandTop = 15;
constexpr double kBandHeight = 401.25;

QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

QString runTool(const QString &path, const QStringList &args)
{
    QProcess p;
    p.start(path, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString student(const char *number)
{
    return school::classRunning + QLatin1String(number);
}

// Every student code of the small school, in class order.
const QStringList &allStudents()
{
    static const QStringList codes = {school::studentAnh,
                                      student("02"),
                                      student("03"),
                                      student("04"),
                                      school::studentArchived,
                                      school::classNullEnd + QStringLiteral("01"),
                                      school::classFinished + QStringLiteral("01"),
                                      school::classAccounting + QStringLiteral("01"),
                                      school::classAccounting + QStringLiteral("02")};
    return codes;
}

} // namespace

class FeeNoticePdfTest : public testing_support::SchoolTest
{
protected:
    void SetUp() override
    {
        SchoolTest::SetUp();
        if (HasFatalFailure())
            return;
        core::OrgIdentity org;
        org.schoolNameMarked = u("Trường Trung cấp Kỹ thuật và Nghiệp vụ Sài Gòn");
        org.address = u("12 Lê Lợi, Phường Bến Nghé, Quận 1");
        org.phone = QStringLiteral(": 028 3822 1234");
        ASSERT_TRUE(core::saveOrgIdentity(db(), org).ok());
        core::Config config(db(), QString());
        for (const auto &[key, value] :
             {std::pair {"tbao_tieude", "THÔNG BÁO HỌC PHÍ"},
              std::pair {"tbao_cuoi1", "Quý PH đã nộp HP, xin bỏ qua thông báo này. Xin chân thành cảm ơn"},
              std::pair {"tbao_cuoi2", "Tên tài khoản: Trường Trung cấp Kỹ thuật Sài Gòn"},
              std::pair {"tbao_cuoi3", "Số Tài Khoản: 0071 0012 34567"},
              std::pair {"tbao_cuoi4", "Tại Ngân hàng: Vietcombank - CN Sài Gòn"},
              std::pair {"cuoibc2010002", "TP HCM, ngày 05 tháng 09 năm 2024"}})
            ASSERT_TRUE(config.SaveConfigShared(QString::fromLatin1(key), u(value)).ok());
        ASSERT_TRUE(core::Config(db(), school::staffCashier)
                        .SaveConfig(QStringLiteral("danhsachThang"), QStringLiteral("82024,"), {}, true)
                        .ok());
        // Anh: the first, third and fourth items; August owed by Bình, overpaid by Đức.
        for (const auto &[mahs, month, item, amount] :
             {std::tuple {school::studentAnh, 9, "TO01", 1500000.0}, std::tuple {school::studentAnh, 9, "TO03", 350000.0},
              std::tuple {school::studentAnh, 9, "TOAN", 651000.0}, std::tuple {student("02"), 9, "TO01", 1500000.0},
              std::tuple {student("02"), 8, "TO01", 400000.0}, std::tuple {student("03"), 9, "TO02", 600000.0}})
            insert(QStringLiteral("udeHocPhiThang"), {{QStringLiteral("MaHS"), mahs}, {QStringLiteral("Thang"), month},
                                                      {QStringLiteral("Nam"), 2024},
                                                      {QStringLiteral("Loai"), QString::fromLatin1(item)},
                                                      {QStringLiteral("SoTien"), amount}});
        insert(QStringLiteral("udeHocPhi"), {{QStringLiteral("mahs"), student("03")}, {QStringLiteral("dot"), 8},
                                             {QStringLiteral("nam"), 2024}, {QStringLiteral("Thu"), 1},
                                             {QStringLiteral("SoTien"), 250000.0}});
        ASSERT_TRUE(fees::SaveSoNgayHoc(db(), 9, 2024, 21).ok());
    }

    std::unique_ptr<report::Report> build(const QString &codes)
    {
        auto notices = fees::loadFeeNotices(db(), school::staffCashier, codes, 2024, 9);
        EXPECT_TRUE(notices.ok());
        return fees::feeNoticeReport(notices.ok() ? notices.value() : QList<fees::FeeNotice>());
    }
    // The PDF of the notices of codes; empty when pdftotext is missing (the test then skips).
    QString pdf(const QString &codes)
    {
        if (tool("pdftotext").isEmpty())
            return {};
        const QString path = dir.filePath(QStringLiteral("notices.pdf"));
        const core::Status written = build(codes)->writePdf(path);
        EXPECT_TRUE(written.ok());
        return path;
    }
    // The text of one notice: page from 1, band 0 or 1 of the page, half 0 left or 1 right.
    QString notice(const QString &path, int page, int band, int half)
    {
        const QString p = QString::number(page);
        return runTool(tool("pdftotext"),
                   {QStringLiteral("-f"), p, QStringLiteral("-l"), p, QStringLiteral("-layout"), QStringLiteral("-x"),
                    QString::number(kHalfX[half]), QStringLiteral("-y"),
                    QString::number(int(kBandTop + band * kBandHeight)), QStringLiteral("-W"),
                    QString::number(kHalfWidth[half]), QStringLiteral("-H"), QString::number(int(kBandHeight) - 2),
                    path, QStringLiteral("-")});
    }
    QTemporaryDir dir;
};

TEST_P(FeeNoticePdfTest, BandsAndPagesForTheCountOfStudents)
{
    const struct
    {
        int students;
        int bands;
        int pages;
    } cases[] = {{0, 0, 1}, {1, 1, 1}, {2, 1, 1}, {3, 2, 1}, {4, 2, 1}, {5, 3, 2}, {9, 5, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.students);
        auto report = build(allStudents().mid(0, c.students).join(QLatin1Char(',')));
        const report::ReportPages &pages = report->pages();
        EXPECT_EQ(pages.pageCount(), c.pages);
        EXPECT_EQ(int(pages.findAll(QStringLiteral("HOTEN1")).size()), c.bands);
        EXPECT_EQ(int(pages.findAll(QStringLiteral("HOTEN2")).size()), c.students / 2);
        EXPECT_EQ(int(pages.findAll(QStringLiteral("Barcode2")).size()), c.students / 2);
        // Two bands on each page but the last.
        for (int i = 0; i + 1 < pages.pageCount(); ++i)
            EXPECT_EQ(int(pages.pages[size_t(i)].items.size()), int(pages.pages[0].items.size()));
    }
}

TEST_P(FeeNoticePdfTest, NineStudentsReadBackInOrderWithABlankLastRightHalf)
{
    const QString path = pdf(allStudents().join(QLatin1Char(',')));
    if (path.isEmpty())
        GTEST_SKIP() << "pdftotext is missing";
    const QStringList names = {u("NGUYỄN THỊ ÁNH"),  u("TRẦN VĂN BÌNH"),   u("LÊ HOÀNG ĐỨC"),
                               u("PHẠM THỊ NGỌC Ý"), u("VÕ THỊ ƠN"),       u("ĐẶNG QUỐC BẢO"),
                               u("HUỲNH VĂN CƯỜNG"), u("BÙI THỊ DIỆU"),    u("ĐỖ MINH KHÔI")};
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        const QString text = notice(path, i / 4 + 1, (i / 2) % 2, i % 2);
        EXPECT_TRUE(text.contains(u("Họ tên: ") + names[i])) << text.toStdString();
        EXPECT_TRUE(text.contains(u("THÔNG BÁO HỌC PHÍ")));
        EXPECT_TRUE(text.contains(QStringLiteral("9/2024")));
        EXPECT_TRUE(text.contains(u("TP HCM, ngày 05 tháng 09 năm 2024")));
        EXPECT_TRUE(text.contains(u("Tại Ngân hàng: Vietcombank - CN Sài Gòn")));
    }
    // The ninth notice stands alone: its right half and the page's second band are blank.
    EXPECT_EQ(notice(path, 3, 0, 1).trimmed(), QString());
    EXPECT_EQ(notice(path, 3, 1, 0).trimmed(), QString());
    EXPECT_EQ(notice(path, 3, 1, 1).trimmed(), QString());
}

TEST_P(FeeNoticePdfTest, OddCountAndEmptyCodesLeaveNoStrayNotice)
{
    // Three codes with empty ones between and after them: two bands, the second with a blank right half
    // (not the second student's notice again), and no blank notice for the empty codes.
    const QString path = pdf(school::studentAnh + QLatin1String(",,") + student("02") + QLatin1Char(',')
                             + student("03") + QLatin1Char(','));
    if (path.isEmpty())
        GTEST_SKIP() << "pdftotext is missing";
    EXPECT_TRUE(notice(path, 1, 0, 0).contains(u("NGUYỄN THỊ ÁNH")));
    EXPECT_TRUE(notice(path, 1, 0, 1).contains(u("TRẦN VĂN BÌNH")));
    EXPECT_TRUE(notice(path, 1, 1, 0).contains(u("LÊ HOÀNG ĐỨC")));
    EXPECT_EQ(notice(path, 1, 1, 1).trimmed(), QString());
    auto report = build(school::studentAnh + QLatin1String(",,") + student("02") + QLatin1Char(','));
    EXPECT_EQ(report->pages().findAll(QStringLiteral("HOTEN1")).size(), size_t(1));
    EXPECT_EQ(report->pages().findAll(QStringLiteral("HOTEN2")).size(), size_t(1));
}

TEST_P(FeeNoticePdfTest, ItemLinesDaysAndTotalsAsPrinted)
{
    const QString path = pdf(school::studentAnh + QLatin1Char(',') + student("02") + QLatin1Char(',') + student("03"));
    if (path.isEmpty())
        GTEST_SKIP() << "pdftotext is missing";
    // Anh: lines 1, 2, 3 over the first, third and fourth items, the meal line with its days; no prior debt, so
    // no grand total.
    const QString anh = notice(path, 1, 0, 0);
    const QStringList anhLines = anh.split(QLatin1Char('\n'));
    auto lineWith = [](const QStringList &lines, const QString &text) {
        for (const QString &line : lines) {
            if (line.contains(text))
                return line.simplified();
        }
        return QString();
    };
    EXPECT_EQ(lineWith(anhLines, u("1.Học phí")), u("1.Học phí 1 500 000"));
    EXPECT_EQ(lineWith(anhLines, u("2.Đồng phục")), u("2.Đồng phục 350 000"));
    EXPECT_EQ(lineWith(anhLines, u("3.Định nghĩa")), u("3.Định nghĩa tiền ăn tính theo ngày 651 000 21 ngày"));
    EXPECT_FALSE(anh.contains(QStringLiteral("4.")));
    EXPECT_EQ(lineWith(anhLines, u("Tổng cộng:")), u("Tổng cộng: 2 501 000"));
    for (const char *text : {"Khoản thu", "HP còn nợ", "HP tháng", "Ghi chú", "Lớp:", "CNTT K24A",
                             "TRƯỜNG TRUNG CẤP KỸ THUẬT VÀ NGHIỆP", "VỤ SÀI GÒN", "Add: 12 Lê Lợi", "Tel: 028 3822 1234"})
        EXPECT_TRUE(anh.contains(u(text))) << text;
    // Bình owes August: the line of old debt names the month above the items, then the prior debt, month total
    // and the grand total.
    const QStringList binh = notice(path, 1, 0, 1).split(QLatin1Char('\n'));
    EXPECT_EQ(lineWith(binh, u("Nợ cũ")), u("Nợ cũ tháng 8/2024 400 000"));
    EXPECT_LT(binh.indexOf(QRegularExpression(u("^.*Nợ cũ.*$"))), binh.indexOf(QRegularExpression(u("^.*1\\.Học phí.*$"))));
    EXPECT_EQ(lineWith(binh, u("Tổng cộng:")), u("Tổng cộng: 400 000 1 500 000 1 900 000"));
    // Đức overpaid August: a negative prior debt fills the grand total.
    EXPECT_EQ(lineWith(notice(path, 1, 1, 0).split(QLatin1Char('\n')), u("Tổng cộng:")),
              u("Tổng cộng: -250 000 600 000 350 000"));
}

TEST_P(FeeNoticePdfTest, PageOnePictureAndBarcode)
{
    auto report = build(allStudents().mid(0, 4).join(QLatin1Char(',')));
    const QImage page = report::renderPageImage(report->pages(), 0, 200);
    const QString png = dir.filePath(QStringLiteral("notices.png"));
    ASSERT_TRUE(page.save(png));
    // The artifact is the PDF's first page as poppler draws it.
    const QString artifacts = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (!artifacts.isEmpty() && !tool("pdftoppm").isEmpty()) {
        QDir().mkpath(artifacts);
        const QString path = dir.filePath(QStringLiteral("notices.pdf"));
        ASSERT_TRUE(report->writePdf(path).ok());
        (void)runTool(tool("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("150"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), QStringLiteral("-singlefile"), path,
                                         QDir(artifacts).filePath(QStringLiteral("fee_notices_page1"))});
        EXPECT_TRUE(QFile::exists(QDir(artifacts).filePath(QStringLiteral("fee_notices_page1.png"))));
    }
    if (tool("zbarimg").isEmpty())
        GTEST_SKIP() << "zbarimg is missing";
    QStringList decoded =
        runTool(tool("zbarimg"), {QStringLiteral("-q"), png}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    decoded.sort();
    QStringList expected;
    for (const QString &code : allStudents().mid(0, 4))
        expected << QStringLiteral("CODE-128:") + code;
    EXPECT_EQ(decoded, expected);
}

TAMIVO_INSTANTIATE_ENGINES(FeeNoticePdfTest);
