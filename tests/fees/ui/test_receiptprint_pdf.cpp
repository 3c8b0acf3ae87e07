// The receipt designs rendered to PDF and read back with poppler's pdftotext and zbar's zbarimg. Page 1 of each
// design is kept as a PNG under $TAMIVO_ARTIFACTS when that is set.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "fees/receiptprint.h"
#include "fees/ui/receiptdesigns.h"
#include "reportlib/engine/report.h"
#include "reportlib/engine/reportrenderer.h"

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString run(const QString &tool, const QStringList &args)
{
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty())
        return QStringLiteral("<missing %1>").arg(tool);
    QProcess p;
    p.start(path, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

fees::ReceiptPrintSettings settings()
{
    fees::ReceiptPrintSettings s;
    s.parentName = u("SỞ GIÁO DỤC VÀ ĐÀO TẠO");
    s.schoolName = u("TRƯỜNG TRUNG CẤP KỸ THUẬT");
    s.hptt = u("Trần Văn Hùng");
    s.hpktt = u("Lê Thị Mai");
    s.hptq = u("Phạm Thu Hà");
    s.ghiNho = u("Phụ huynh giữ phiếu để đối chiếu khi cần.");
    s.preparedBy = u("Nguyễn Văn Thu");
    return s;
}

fees::ReceiptPrintData data()
{
    fees::ReceiptPrintData d;
    d.id = 1;
    d.mahs = QStringLiteral("1010124A1101");
    d.studentNumber = QStringLiteral("24001");
    d.hoten = u("Nguyễn Thị Ánh");
    d.ngaysinh = QStringLiteral("12/05/2008");
    d.noisinh = u("Quận 1, TP Hồ Chí Minh");
    d.tenlop = u("Tin học 24A1");
    d.soct = QStringLiteral("HP01/15");
    d.ngayct = QDate(2024, 3, 5);
    d.quyen = QStringLiteral("HP01");
    d.so = QStringLiteral("15");
    d.dot = 3;
    d.nam = 2024;
    d.ghichu = u("Nộp đủ");
    d.amount = 1500000;
    d.amountWords = u("Một triệu năm trăm nghìn đồng");
    d.reason = u("Học phí, Tiền ăn bán trú");
    d.items = {{u("Học phí"), QStringLiteral("1 200 000"), 1200000}, {}, {u(" **** Học phí nợ trước"), QStringLiteral("300 000"), 300000}};
    return d;
}

class ReceiptPdfTest : public testing::TestWithParam<fees::ReceiptDesign>
{
protected:
    QString pdf(const fees::ReceiptPrintData &d, const fees::ReceiptPrintSettings &s)
    {
        const QString path = dir.filePath(QStringLiteral("receipt%1.pdf").arg(int(GetParam())));
        auto report = fees::receiptReport(GetParam(), d, s);
        const core::Status written = report->writePdf(path);
        EXPECT_TRUE(written.ok());
        return path;
    }
    QTemporaryDir dir;
};

TEST_P(ReceiptPdfTest, TwoCopiesDifferingOnlyByTheirNumber)
{
    const QString path = pdf(data(), settings());
    const QString page1 = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-layout"), path, QStringLiteral("-")});
    const QString page2 = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2"), QStringLiteral("-layout"), path, QStringLiteral("-")});
    const QString page3 = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("3"), QStringLiteral("-l"), QStringLiteral("3"), path, QStringLiteral("-")});
    EXPECT_TRUE(page1.contains(u("LIÊN 1"))) << page1.toStdString();
    EXPECT_TRUE(page2.contains(u("LIÊN 2")));
    EXPECT_TRUE(page3.trimmed().isEmpty());  // two pages only
    QString same = page2;
    same.replace(u("LIÊN 2"), u("LIÊN 1"));
    EXPECT_EQ(page1, same);
    for (const char *text : {"PHIẾU THU", "Ngày 5 tháng 3 năm 2024", "1 500 000", "Một triệu năm trăm nghìn đồng",
                             "Nguyễn Thị Ánh", "Tin học 24A1"})
        EXPECT_TRUE(page1.contains(u(text))) << text;
    EXPECT_FALSE(page1.contains(u("LẦN")));
    if (GetParam() == fees::ReceiptDesign::Form01TT) {
        EXPECT_TRUE(page1.contains(u("Số: HP01/15")));
    } else {
        EXPECT_TRUE(page1.contains(u("Quyển số: HP01")));
        EXPECT_TRUE(page1.contains(u("Nợ: .........")));
        EXPECT_TRUE(page1.contains(u("Có:.........")));
    }
    if (GetParam() == fees::ReceiptDesign::FormC30) {
        for (const char *text : {"Trần Văn Hùng", "Lê Thị Mai", "Phạm Thu Hà", "Nguyễn Văn Thu"})
            EXPECT_TRUE(page1.contains(u(text))) << text;
    }
    if (GetParam() == fees::ReceiptDesign::FormC30Items) {
        EXPECT_TRUE(page1.contains(u("**** Học phí nợ trước")));
        EXPECT_TRUE(page1.contains(u("1 200 000")));
    }
}

TEST_P(ReceiptPdfTest, PageOnePictureAndBarcode)
{
    auto report = fees::receiptReport(GetParam(), data(), settings());
    const QImage page = report::renderPageImage(report->pages(), 0, 200);
    const QString png = dir.filePath(QStringLiteral("page1.png"));
    ASSERT_TRUE(page.save(png));
    const QString artifacts = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (!artifacts.isEmpty()) {
        QDir().mkpath(artifacts);
        page.save(QDir(artifacts).filePath(QStringLiteral("receipt_design%1_page1.png").arg(int(GetParam()))));
    }
    if (GetParam() == fees::ReceiptDesign::Form01TT)
        return;
    const QString code = GetParam() == fees::ReceiptDesign::FormC30 ? data().mahs : data().studentNumber;
    const QString decoded = run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png});
    EXPECT_EQ(decoded.trimmed(), QStringLiteral("CODE-128:") + code);
}

INSTANTIATE_TEST_SUITE_P(Designs, ReceiptPdfTest,
                         testing::Values(fees::ReceiptDesign::Form01TT, fees::ReceiptDesign::FormC30,
                                         fees::ReceiptDesign::FormC30Items));

} // namespace
