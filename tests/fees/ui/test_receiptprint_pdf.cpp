// The receipt designs rendered to PDF and read back with poppler's pdftotext and zbar's zbarimg. Page 1 of each
// design is kept as a PNG under $TAMIVO_ARTIFACTS when that is set.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "fees/receiptprint.h"
#include "fees/ui/receiptdesigns.h"
#include "reportlib/engine/report.h"
#include "reportlib/engine/reportrenderer.h"
#include "reportlib/engine/textmeasurer.h"

namespace {

// Decodes the UTF-8 bytes of a literal, so Vietnamese letters compare as characters with the text
// the tools give back.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Gives back what the tool wrote to standard output; its exit code and error output are not looked
// at. When the tool is not on the PATH the result is a text such as "<missing zbarimg>", so a
// comparison fails with the tool's name instead of on an empty string.
QString run(const QString &tool, const QStringList &args)
{
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty())
        return QStringLiteral("<missing %1>").arg(tool);
    QProcess p;
    p.start(path, args);
    // Blocks for up to 60 seconds, so the tool's output is there before it is read.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The four people have different names, so finding one on the page tells which setting was
// printed. The logo test also relies on schoolName (25 characters) being longer than parentName
// (22).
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

// The values agree with one another: the items add up to amount (1 200 000 + 300 000 = 1 500 000),
// amountWords spells that sum, and soct is quyen and so joined by a slash. Tests take a fresh copy
// and change single fields, so keep these in step when editing.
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
    // The empty entry puts a blank item between two filled ones. The last name starts with a
    // space, which the page check further down leaves out.
    d.items = {{u("Học phí"), QStringLiteral("1 200 000"), 1200000}, {}, {u(" **** Học phí nợ trước"), QStringLiteral("300 000"), 300000}};
    return d;
}

class ReceiptPdfTest : public testing::TestWithParam<fees::ReceiptDesign>
{
protected:
    // Writes the design under test into the fixture's directory and returns the path. A failed
    // write is recorded but the path is returned all the same, because a gtest ASSERT cannot be
    // used in a function that returns a value.
    QString pdf(const fees::ReceiptPrintData &d, const fees::ReceiptPrintSettings &s)
    {
        const QString path = dir.filePath(QStringLiteral("receipt%1.pdf").arg(int(GetParam())));
        auto report = fees::receiptReport(GetParam(), d, s);
        const core::Status written = report->writePdf(path);
        EXPECT_TRUE(written.ok());
        return path;
    }
    // gtest builds a new fixture object for each test, so files of one test don't meet those of
    // another; the directory is removed with the fixture.
    QTemporaryDir dir;
};

// Reads the pages separately, renames the copy label on the second and then wants the two texts
// equal character for character, so a field printed on one copy alone fails.
TEST_P(ReceiptPdfTest, TwoCopiesDifferingOnlyByTheirNumber)
{
    const QString path = pdf(data(), settings());
    // With -layout the spacing follows the position on the page, so the comparison below also
    // notices text that has moved. The final "-" sends the text to standard output, where run()
    // picks it up.
    const QString page1 = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-layout"), path, QStringLiteral("-")});
    const QString page2 = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2"), QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Asking for a page past the end yields nothing on standard output, so an empty text means
    // there is no third page. A missing pdftotext still fails here, since run() then returns its
    // "<missing ...>" text.
    const QString page3 = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("3"), QStringLiteral("-l"), QStringLiteral("3"), path, QStringLiteral("-")});
    EXPECT_TRUE(page1.contains(u("LIÊN 1"))) << page1.toStdString();
    EXPECT_TRUE(page2.contains(u("LIÊN 2")));
    EXPECT_TRUE(page3.trimmed().isEmpty());  // two pages only
    QString same = page2;
    same.replace(u("LIÊN 2"), u("LIÊN 1"));
    EXPECT_EQ(page1, same);
    // The date is printed without leading zeros (QDate(2024, 3, 5) gives "Ngày 5 tháng 3") and the
    // amount is grouped by spaces.
    for (const char *text : {"PHIẾU THU", "Ngày 5 tháng 3 năm 2024", "1 500 000", "Một triệu năm trăm nghìn đồng",
                             "Nguyễn Thị Ánh", "Tin học 24A1"})
        EXPECT_TRUE(page1.contains(u(text))) << text;
    EXPECT_FALSE(page1.contains(u("LẦN")));
    // Form01TT prints the whole soct, "HP01/15"; the two C30 designs print the book, "HP01", on a
    // line of its own.
    if (GetParam() == fees::ReceiptDesign::Form01TT) {
        EXPECT_TRUE(page1.contains(u("Số: HP01/15")));
    } else {
        EXPECT_TRUE(page1.contains(u("Quyển số: HP01")));
        // The match is exact: there is a space after the colon of "Nợ:" and none after "Có:".
        EXPECT_TRUE(page1.contains(u("Nợ: .........")));
        EXPECT_TRUE(page1.contains(u("Có:.........")));
    }
    // These are hptt, hpktt, hptq and preparedBy from settings().
    if (GetParam() == fees::ReceiptDesign::FormC30) {
        for (const char *text : {"Trần Văn Hùng", "Lê Thị Mai", "Phạm Thu Hà", "Nguyễn Văn Thu"})
            EXPECT_TRUE(page1.contains(u(text))) << text;
    }
    if (GetParam() == fees::ReceiptDesign::FormC30Items) {
        EXPECT_TRUE(page1.contains(u("**** Học phí nợ trước")));
        EXPECT_TRUE(page1.contains(u("1 200 000")));
    }
}

// Draws the page straight from the report without going through a PDF, then lets zbarimg read the
// barcode from the saved picture.
TEST_P(ReceiptPdfTest, PageOnePictureAndBarcode)
{
    auto report = fees::receiptReport(GetParam(), data(), settings());
    // Page indexes start at 0, so this is the first copy.
    const QImage page = report::renderPageImage(report->pages(), 0, 200);
    const QString png = dir.filePath(QStringLiteral("page1.png"));
    ASSERT_TRUE(page.save(png));
    const QString artifacts = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (!artifacts.isEmpty()) {
        QDir().mkpath(artifacts);
        // The design number in the name keeps the three runs from overwriting one another. The
        // result of this save is not checked, so an artifacts folder that cannot be written does
        // not fail the test.
        page.save(QDir(artifacts).filePath(QStringLiteral("receipt_design%1_page1.png").arg(int(GetParam()))));
    }
    // No barcode is expected of this design, so its run ends once the picture is kept.
    if (GetParam() == fees::ReceiptDesign::Form01TT)
        return;
    // FormC30 encodes mahs, "1010124A1101"; FormC30Items encodes studentNumber, "24001".
    const QString code = GetParam() == fees::ReceiptDesign::FormC30 ? data().mahs : data().studentNumber;
    const QString decoded = run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png});
    // zbarimg puts the symbology before the content, so the items design must read
    // "CODE-128:24001". This checks the kind of barcode as well as its digits.
    EXPECT_EQ(decoded.trimmed(), QStringLiteral("CODE-128:") + code);
}

struct WordBox
{
    QString text;
    QRectF box;  // points
};

// The words of page 1 with their boxes, as pdftotext -bbox gives them.
std::vector<WordBox> wordsOfPageOne(const QString &pdf)
{
    const QString xhtml = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                                            QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    // Static, so the pattern is compiled once. The captures come in the order left, top, right,
    // bottom, text, which the two points below rely on.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<WordBox> words;
    for (auto it = word.globalMatch(xhtml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        QString text = m.captured(5);
        // The output is XHTML, where an ampersand is written as an entity; it must be turned back
        // to equal the design's text.
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.push_back({text, QRectF(topLeft, bottomRight)});
    }
    return words;
}

// Every text item of the first copy prints its first word inside the box the design gives it.
TEST_P(ReceiptPdfTest, TextsStandInsideTheirDesignedBoxes)
{
    // This test is skipped without the tool, while the tests that compare run()'s text fail.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // The definition and the PDF are built from equal data, so the designed boxes belong to the
    // words that were printed.
    const report::ReportDefinition def = fees::receiptReportDefinition(GetParam(), data(), settings());
    const std::vector<WordBox> words = wordsOfPageOne(pdf(data(), settings()));
    ASSERT_FALSE(words.empty());
    const QMarginsF margins = def.page.margins;
    constexpr double kSlack = 2.5;  // points: font side bearings and ascent
    int checked = 0;
    // The first detail row holds the first copy. Items that are hidden, rotated or able to grow
    // are passed over, because their designed rectangle does not tell where upright words end up.
    for (const report::ReportItem &it : def.detailRows.front().items) {
        if ((it.kind != report::ItemKind::Label && it.kind != report::ItemKind::Field) || !it.visible
            || it.rotation != 0 || it.canGrow)
            continue;
        // Repeated and leading spaces are folded first, so " **** Học phí nợ trước" gives "****".
        // Items with no text are skipped.
        const QString first = it.text.simplified().section(QLatin1Char(' '), 0, 0);
        if (first.isEmpty())
            continue;
        // Item positions are relative to the margins and in twentieths of a point, while pdftotext
        // counts points from the page corner. With a left margin of 400 and x = 200 the box starts
        // at (400 + 200) / 20 = 30 points.
        const QRectF box((margins.left() + it.rect.x()) / 20.0, (margins.top() + it.rect.y()) / 20.0,
                         it.rect.width() / 20.0, it.rect.height() / 20.0);
        const QRectF allowed = box.adjusted(-kSlack, -kSlack, kSlack, kSlack);
        bool found = false;
        // The same word may stand in several places, so one occurrence in the right place is
        // enough. Its centre must lie in the widened box and its left edge may not start before
        // it; the right edge is not tested by itself.
        for (const WordBox &w : words)
            found = found || (w.text == first && allowed.contains(w.box.center()) && w.box.left() >= allowed.left());
        EXPECT_TRUE(found) << it.name.toStdString() << " \"" << first.toStdString() << "\" not inside its box";
        ++checked;
    }
    // Guards against a pass in which the filters above left next to nothing to check.
    EXPECT_GT(checked, 15);
}

// Looks in the first detail row, which must exist. The pointer goes into def, so it is valid as
// long as def is; a temporary definition lasts until the end of the full expression, which is
// enough for the one-line checks below. Returns null when no item has the name.
const report::ReportItem *item(const report::ReportDefinition &def, const char *name)
{
    for (const report::ReportItem &it : def.detailRows.front().items)
        if (it.name == QLatin1String(name))
            return &it;
    return nullptr;
}

TEST(ReceiptDesign01TT, LogoHeaderAndReasonWeight)
{
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(logo));
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing flushes the bytes, so the design finds an existing file whose content is no picture.
    file.close();
    // The logo appears when inlogo is set and the path leads to a readable picture. The other rows
    // each break one condition: setting off, empty path, unreadable content, no such file.
    const struct
    {
        bool inlogo;
        QString path;
        bool shown;
    } cases[] = {
        {true, logo, true},
        {false, logo, false},
        {true, QString(), false},
        {true, broken, false},
        {true, dir.filePath(QStringLiteral("missing.png")), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString() + (c.inlogo ? " inlogo" : ""));
        fees::ReceiptPrintSettings s = settings();
        s.inlogo = c.inlogo;
        s.logoPath = c.path;
        const report::ReportDefinition def = fees::receiptReportDefinition(fees::ReceiptDesign::Form01TT, data(), s);
        EXPECT_EQ(item(def, "Image1") != nullptr, c.shown);
        // With a logo the header starts at 1400 instead of 200 and turns blue; a logo that can't
        // be loaded must leave the plain black header.
        const double left = c.shown ? 1400 : 200;
        const QColor color = c.shown ? QColor(0, 0, 255) : QColor(Qt::black);
        for (const char *name : {"Label10", "Label11", "Gach"}) {
            ASSERT_NE(item(def, name), nullptr);
            EXPECT_EQ(item(def, name)->rect.left(), left) << name;
            // The width is 120 units for each character of schoolName: 25 characters make 3000,
            // where parentName would give 2640.
            EXPECT_EQ(item(def, name)->rect.width(), 120.0 * s.schoolName.size()) << name;  // the longer name
        }
        for (const char *name : {"Label10", "Label11", "Label16"})
            EXPECT_EQ(item(def, name)->foreColor, color) << name;
    }
    // The two lengths stand on either side of the limit: 67 characters are still bold, 68 are not.
    for (const auto &[length, bold] : {std::pair {67, true}, std::pair {68, false}}) {
        fees::ReceiptPrintData d = data();
        d.reason = QString(length, QLatin1Char('a'));
        const auto def = fees::receiptReportDefinition(fees::ReceiptDesign::Form01TT, d, settings());
        EXPECT_EQ(item(def, "Label30")->font.bold, bold) << length;
    }
    EXPECT_FALSE(item(fees::receiptReportDefinition(fees::ReceiptDesign::Form01TT, data(), settings()), "Label71")->visible);
}

// A long class or place name prints whole on its line, smaller, in every design ("K26B" was cut away).
TEST_P(ReceiptPdfTest, LongClassAndPlaceNamesPrintWholeOnTheirLine)
{
    fees::ReceiptPrintData d = data();
    d.tenlop = u("Kế toán doanh nghiệp K26B");
    d.noisinh = u("Thành phố Hồ Chí Minh, Việt Nam");
    const report::ReportDefinition def = fees::receiptReportDefinition(GetParam(), d, settings());
    const report::QtTextMeasurer measurer;
    int checked = 0;
    // A design may lack or hide one of the two items; the count at the end makes sure at least one
    // was measured.
    for (const char *name : {"Label29", "Label136"}) {
        const report::ReportItem *it = item(def, name);
        if (!it || !it->visible)
            continue;
        EXPECT_FALSE(it->wordWrap) << name;
        // Left-aligned after its padding, the text is clipped at the box's right edge.
        EXPECT_LE(measurer.textWidth(it->text, it->font) + report::kTextPadding, it->rect.width()) << name;
        ++checked;
    }
    EXPECT_GE(checked, 1);
}

TEST(ReceiptDesignC30, ReasonSizeAndBookLine)
{
    // Lengths on both sides of each limit: up to 70 characters size 11 bold, from 71 to 100 size 9
    // plain, from 101 size 8 plain.
    const struct
    {
        int length;
        double size;
        bool bold;
    } reasons[] = {{70, 11, true}, {71, 9, false}, {100, 9, false}, {101, 8, false}};
    for (const auto &c : reasons) {
        fees::ReceiptPrintData d = data();
        d.reason = QString(c.length, QLatin1Char('a'));
        const auto def = fees::receiptReportDefinition(fees::ReceiptDesign::FormC30, d, settings());
        EXPECT_EQ(item(def, "Label30")->font.size, c.size) << c.length;
        EXPECT_EQ(item(def, "Label30")->font.bold, c.bold) << c.length;
    }
    // The first book name has 12 characters and keeps size 10; the second has 13 and drops to 9,
    // in both C30 designs.
    for (const auto &[book, size] : {std::pair {"HP2024-ABCD1", 10.0}, std::pair {"HP2024-ABCD12", 9.0}}) {
        fees::ReceiptPrintData d = data();
        d.quyen = QString::fromLatin1(book);
        for (auto design : {fees::ReceiptDesign::FormC30, fees::ReceiptDesign::FormC30Items})
            EXPECT_EQ(item(fees::receiptReportDefinition(design, d, settings()), "s1")->font.size, size) << book;
    }
}

// Checks the font a default ReportFont resolves to. On failure the message names the family Qt
// really chose, which differs from the requested one when that is not installed.
TEST(ReceiptFont, TimesNewRomanHasVietnameseLetters)
{
    const QFont font = report::qtFont(report::ReportFont {});
    const QFontMetrics metrics(font);
    for (const QChar c : u("ắằẳẵặếềểễệốồổỗộớờởỡợứừửữựĐđ"))
        EXPECT_TRUE(metrics.inFont(c)) << QFontInfo(font).family().toStdString();
}

// Runs the TEST_P cases once per design; the plain TEST cases above pick their designs themselves.
INSTANTIATE_TEST_SUITE_P(Designs, ReceiptPdfTest,
                         testing::Values(fees::ReceiptDesign::Form01TT, fees::ReceiptDesign::FormC30,
                                         fees::ReceiptDesign::FormC30Items));

} // namespace
