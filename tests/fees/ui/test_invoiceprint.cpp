// A receipt printed on a designed invoice layout (PDF read back with pdftotext -bbox and zbarimg), its preview and
// direct print, and the layout designer window. Pictures go under $TAMIVO_ARTIFACTS when that is set.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "core/inifile.h"
#include "fees/hoadonprint.h"
#include "fees/ui/HP_udeInHoaDon.h"
#include "fees/ui/invoicecanvas.h"
#include "fees/ui/receiptprinting.h"
#include "fees/ui/rptHoaDon.h"
#include "reportlib/engine/report.h"
#include "reportlib/engine/reportrenderer.h"
#include "reportlib/ui/udeRptPrev.h"
#include "shell/ui/reportpreview.h"
#include "shell/ui/udeMain.h"
#include "tests/fixtures/school.h"
#include "tests/shell/ui/shelltestenv.h"

using namespace shell_ui_test;
namespace school = testing_support::school;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

constexpr double kPtPerMm = 72.0 / 25.4;
// The id the fixture's layout takes (layout ids start at 4; built-in layouts may come first).
qint64 kLayout = 4;

// Waits up to 60 seconds and returns standard output only; the exit code is not looked at. A tool
// that is not installed gives an empty string, so callers check with findExecutable first when its
// absence should not fail the test.
QString run(const QString &tool, const QStringList &args)
{
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty())
        return {};
    QProcess p;
    p.start(path, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Does nothing unless TAMIVO_ARTIFACTS is set, and ignores the result of saving, so a picture that
// cannot be written never fails a test.
void keep(const QImage &image, const char *name)
{
    const QString artifacts = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (artifacts.isEmpty())
        return;
    QDir().mkpath(artifacts);
    image.save(QDir(artifacts).filePath(QString::fromLatin1(name)));
}

// One word as pdftotext reports it. The origin is the top left corner of the page and y grows
// downwards, so yMin is the upper edge.
struct Word
{
    QString text;
    double xMin, yMin, xMax, yMax;  // points
};

struct BBoxPage
{
    double width = 0, height = 0;
    QList<Word> words;
    // Matches a whole word exactly and returns the first hit, or nullptr. The pointer leads into
    // words and holds only as long as that list is left alone.
    const Word *find(const QString &text) const
    {
        for (const Word &w : words)
            if (w.text == text)
                return &w;
        return nullptr;
    }
};

// Takes the size from the first page element but gathers words from the whole output, so it suits
// one-page files. If the tool printed nothing, the size stays 0 × 0 and the word list is empty,
// which the callers' checks then report.
BBoxPage readBBox(const QString &pdf)
{
    BBoxPage page;
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const QRegularExpression pageRe(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    const auto pm = pageRe.match(html);
    if (pm.hasMatch()) {
        page.width = pm.captured(1).toDouble();
        page.height = pm.captured(2).toDouble();
    }
    // Captures 1 to 4 are the edges and 5 is the text. Only digits and dots are accepted for an
    // edge, so a word with a negative coordinate is left out.
    const QRegularExpression wordRe(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = wordRe.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        page.words << Word {m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                            m.captured(4).toDouble()};
    }
    return page;
}

// A 210 × 99 mm layout: field, left, top, width (mm), alignment, not printed. Every field has its row.
struct Box
{
    // Stored as indexs. It must also equal the row's position in kBoxes, because the PDF test
    // looks a box up with kBoxes[field].
    int field;
    double left, top, width;
    // Stored as canhle: 3 keeps the text to the left edge, 0 centres it and 6 keeps it to the
    // right edge.
    int align;
    bool koin;
};
// Rows must stay in field order, 0 to 18. All of them fit the page: the farthest right edge is 40
// + 160 = 200 mm of 210, and the lowest bottom edge is 90 + 6 = 96 mm of 99.
const Box kBoxes[] = {
    {0, 150, 8, 50, 3, false},  {1, 120, 20, 10, 0, false}, {2, 132, 20, 10, 0, false},
    {3, 100, 20, 30, 0, true},  {4, 40, 30, 80, 3, false},  {5, 5, 90, 5, 3, false},
    {6, 130, 30, 40, 3, false}, {7, 40, 38, 50, 3, false},  {8, 100, 38, 50, 3, false},
    {9, 40, 46, 100, 3, false}, {10, 40, 54, 150, 3, false}, {11, 120, 62, 60, 6, false},
    {12, 40, 70, 160, 3, false}, {13, 20, 85, 60, 0, false}, {14, 130, 85, 60, 0, false},
    {15, 40, 78, 100, 3, false}, {16, 10, 8, 60, 3, false}, {17, 75, 20, 20, 0, true},
    {18, 150, 46, 50, 3, false},
};

class InvoicePrintTest : public testing::TestWithParam<core::Engine>
{
protected:
    // Stores the layout, its 19 field rows and one receipt with two lines, then points the ini
    // file at them. The main window is not made here, so whatever a test opens later finds the
    // data and settings already in place.
    void SetUp() override
    {
        env = std::make_unique<ShellEnv>(GetParam());
        ASSERT_TRUE(env->ok());
        core::Database &db = env->db();
        auto layout = db.insert(QStringLiteral("udemauIn"), {{QStringLiteral("tenthe"), u("Hóa đơn 210 × 99")},
                                                             {QStringLiteral("loai"), 2}, {QStringLiteral("rong"), 210},
                                                             {QStringLiteral("dai"), 99}},
                                QStringLiteral("id"));
        ASSERT_TRUE(layout.ok());
        ASSERT_GE(layout.value(), 4);
        // The id comes from the insert rather than from a constant, and the field rows, the ini
        // setting and the designer test all use it.
        kLayout = layout.value();
        // Field 16, the barcode, is 12 mm high and the others 6 mm; the PDF test's check of the
        // lower edge counts on those 6 mm. Field 0 is the only bold one.
        for (const Box &b : kBoxes)
            ASSERT_TRUE(db.insert(QStringLiteral("Udechitietin"),
                                  {{QStringLiteral("mathe"), kLayout}, {QStringLiteral("indexs"), b.field},
                                   {QStringLiteral("trai"), b.left}, {QStringLiteral("tren"), b.top},
                                   {QStringLiteral("rong"), b.width},
                                   {QStringLiteral("cao"), b.field == 16 ? 12.0 : 6.0},
                                   {QStringLiteral("fname"), QStringLiteral("DejaVu Sans")},
                                   {QStringLiteral("fsize"), 10}, {QStringLiteral("fbold"), b.field == 0 ? 1 : 0},
                                   {QStringLiteral("KoIn"), b.koin ? 1 : 0}, {QStringLiteral("canhle"), b.align}})
                            .ok());
        // The date gives the words 05 and 03 that the PDF test looks for, and the amount equals
        // the sum of the two lines below, 500000 + 300000.
        auto receipt = db.insert(QStringLiteral("udeHocPhi"),
                                 {{QStringLiteral("soct"), QStringLiteral("HP01/15")},
                                  {QStringLiteral("mahs"), school::studentAnh},
                                  {QStringLiteral("ngayct"), QDate(2024, 3, 5)},
                                  {QStringLiteral("sotien"), 800000.0}, {QStringLiteral("Thu"), 1}});
        ASSERT_TRUE(receipt.ok());
        id = receipt.value();
        for (const auto &[khoan, amount] : {std::pair {"TO01", 500000.0}, std::pair {"TO02", 300000.0}})
            ASSERT_TRUE(db.insert(QStringLiteral("udeChitietHP"),
                                  {{QStringLiteral("idPhieu"), id}, {QStringLiteral("mahs"), school::studentAnh},
                                   {QStringLiteral("khoan"), QString::fromLatin1(khoan)},
                                   {QStringLiteral("sotien"), amount}})
                            .ok());
        // MauIn selects the layout by id, so it can only be written after the layout is inserted.
        // Nam holds the school year whose absence from the page is checked later.
        core::IniFile ini(env->iniPath());
        (void)ini.save(QStringLiteral("Option"), QStringLiteral("MauIn"), QString::number(kLayout));
        (void)ini.save(QStringLiteral("HocPhi"), QStringLiteral("Nam"), QStringLiteral("2024-2025"));
    }
    // The main window goes first, then the widgets waiting for a deferred delete, all while env
    // and its database still exist.
    void TearDown() override
    {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Made on first use, so a test that only builds a report runs without a window. Later calls
    // return the same window, and the previews opened over it add up.
    shell::udeMain &mainWindow()
    {
        if (!main) {
            main = std::make_unique<shell::udeMain>(env->context());
            main->resize(1300, 850);
            main->show();
        }
        return *main;
    }
    // Reads the ini file and the database afresh on each call, so a test can change a row and
    // build again. A failed build is recorded with its message and gives nullptr, which the caller
    // has to assert on.
    std::unique_ptr<report::Report> report()
    {
        core::IniFile ini(env->iniPath());
        auto built = fees::buildHoaDonReport(env->db(), ini, school::staffCashier, id, QString());
        EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.error().message.toStdString());
        return built.ok() ? std::move(built.value()) : nullptr;
    }

    // Declared before main because members are destroyed in reverse order: the window must not
    // outlive the environment whose context it was given.
    std::unique_ptr<ShellEnv> env;
    std::unique_ptr<shell::udeMain> main;
    qint64 id = 0;
    QTemporaryDir dir;
};

} // namespace

// Builds the report, writes it as PDF and compares the words' positions with the stored
// millimetres. Then the barcode is checked in the placed items and on a rendered picture, and
// finally field 16 is switched off.
TEST_P(InvoicePrintTest, PdfPageAndTextsSitAtTheStoredBoxes)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext missing";
    auto receipt = report();
    ASSERT_TRUE(receipt);
    // One page is a precondition for readBBox, which does not tell the words of different pages
    // apart.
    ASSERT_EQ(receipt->pages().pageCount(), 1);
    const QString pdf = dir.filePath(QStringLiteral("hoadon.pdf"));
    ASSERT_TRUE(receipt->writePdf(pdf).ok());
    const BBoxPage page = readBBox(pdf);
    EXPECT_NEAR(page.width, 210 * kPtPerMm, 0.5);
    EXPECT_NEAR(page.height, 99 * kPtPerMm, 0.5);

    // Word, its field's box, and which edge of the box the word keeps to.
    enum Edge { Left, Centre, Right };
    // The words come from the receipt's own data, such as its number and the day and month of its
    // date, or from the student's. Between them they cover all three alignments.
    const struct
    {
        const char *word;
        int field;
        Edge edge;
    } cases[] = {
        {"HP01/15", 0, Left}, {"05", 1, Centre}, {"03", 2, Centre}, {"Nguyễn", 4, Left},
        {"1010124A1101", 7, Left}, {"CNTT", 8, Left}, {"000", 11, Right}, {"Công", 9, Left},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        const Word *w = page.find(u(c.word));
        ASSERT_NE(w, nullptr);
        const Box &b = kBoxes[c.field];
        // For field 0 the box runs from 150 to 200 mm, which is 425.2 to 566.9 pt, so its word
        // should start near 426.7 pt.
        const double left = b.left * kPtPerMm;
        const double right = (b.left + b.width) * kPtPerMm;
        // A point is 20 twips, so 30 twips make 1.5 pt.
        const double pad = 1.5;  // 30 twips of padding inside the box
        if (c.edge == Left) {
            EXPECT_NEAR(w->xMin, left + pad, 1.5);
        } else if (c.edge == Right) {
            EXPECT_NEAR(w->xMax, right - pad, 1.5);
        } else {
            // Equal padding on both sides cancels out here, so it is not counted. For field 1 the
            // middle is 125 mm, or 354.3 pt.
            EXPECT_NEAR((w->xMin + w->xMax) / 2, (left + right) / 2, 1.5);
        }
        EXPECT_GE(w->yMin, b.top * kPtPerMm);
        // The 6 is the height in millimetres given to every field but 16, so a case for field 16
        // would need 12 here.
        EXPECT_LE(w->yMax, (b.top + 6) * kPtPerMm + 0.5);
    }
    // Not printed: the year and the school year; the barcode's own label stays empty.
    EXPECT_EQ(page.find(QStringLiteral("2024")), nullptr);
    // Looked for separately because find compares whole words: a printed 2024-2025 would not be
    // found as 2024.
    EXPECT_EQ(page.find(QStringLiteral("2024-2025")), nullptr);
    EXPECT_EQ(page.find(QStringLiteral("|||||||Mã")), nullptr);

    // The barcode at field 16's box, readable on the rendered page.
    const report::PlacedItem *code = receipt->pages().pages[0].find(QStringLiteral("Barcode1"));
    ASSERT_NE(code, nullptr);
    // Placed items are measured in twips at 56.7 to the millimetre, so 10 mm is 567 and 60 mm is
    // 3402. The tolerance is tight enough that the unrounded factor 1440 / 25.4, giving 566.93,
    // would fail.
    EXPECT_NEAR(code->item.rect.left(), 10 * 56.7, 1e-6);
    EXPECT_NEAR(code->item.rect.width(), 60 * 56.7, 1e-6);
    const QImage image = report::renderPageImage(receipt->pages(), 0, 200);
    keep(image, "invoice_receipt_210x99.png");
    const QString png = dir.filePath(QStringLiteral("hoadon.png"));
    ASSERT_TRUE(image.save(png));
    if (!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
        // The whole output is compared, so a second symbol decoded from the page would fail as
        // well as a wrong student code. Trimming removes the final line break.
        EXPECT_EQ(run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png}).trimmed(),
                  QStringLiteral("CODE-128:") + school::studentAnh);
    }

    // Field 16 not printed: no barcode.
    ASSERT_TRUE(env->db().exec(QStringLiteral("update Udechitietin set KoIn = 1 where indexs = 16")).ok());
    auto without = report();
    ASSERT_TRUE(without);
    EXPECT_EQ(without->pages().pages[0].find(QStringLiteral("Barcode1")), nullptr);
    EXPECT_EQ(without->pages().pages[0].find(QStringLiteral("lbl16")), nullptr);
    // The neighbouring field must still be there; otherwise a report that lost all its fields
    // would pass the two checks above.
    EXPECT_NE(without->pages().pages[0].find(QStringLiteral("lbl15")), nullptr);
}

// The fourth argument of InPhieuThu chooses the way: true opens a preview window over the main
// window, false prints at once on the printer that the receipt printer source supplies.
TEST_P(InvoicePrintTest, PreviewOrOneCopyToThePrinter)
{
    shell::udeMain &w = mainWindow();
    core::IniFile ini(env->iniPath());
    ASSERT_TRUE(fees::InPhieuThu(w, ini, id, true, QString()).ok());
    const auto previews = w.findChildren<shell::ReportPreviewWindow *>();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews.last()->windowTitle(), u("Phiếu thu"));
    EXPECT_EQ(previews.last()->viewer()->pageCount(), 1);
    QApplication::processEvents();
    keep(w.grab().toImage(), "invoice_receipt_preview.png");

    // Straight to the printer: one copy, no dialog; without a printer, the reason.
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    {
        // Stands in for the default printer with one that writes a PDF file. The source is set
        // apart from any window and stays until replaced, so it is emptied again right after the
        // call.
        fees::setReceiptPrinterSource([pdf] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return printer;
        });
        // EXPECT rather than ASSERT: an ASSERT that failed would leave the test before the next
        // line puts the source back.
        EXPECT_TRUE(fees::InPhieuThu(w, ini, id, false, QString()).ok());
        fees::setReceiptPrinterSource({});
    }
    EXPECT_TRUE(QFileInfo::exists(pdf));
    if (!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
        // The word boundary keeps a count such as 10 from passing as 1.
        EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
    }
    // A null printer plays the part of a machine without a default printer. The status is kept and
    // the source reset before anything is asserted, so a failure cannot leave the null source
    // behind.
    fees::setReceiptPrinterSource([] { return std::unique_ptr<QPrinter>(); });
    const core::Status none = fees::InPhieuThu(w, ini, id, false, QString());
    fees::setReceiptPrinterSource({});
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().message, u("Không tìm thấy máy in mặc định. Phiếu thu chưa được in."));
    // A database error is shown, not printed.
    ASSERT_TRUE(env->db().exec(QStringLiteral("DROP TABLE Udechitietin")).ok());
    EXPECT_FALSE(fees::InPhieuThu(w, ini, id, true, QString()).ok());
    // Still only the preview from the start of the test: neither printing nor the failed preview
    // opened another window.
    EXPECT_EQ(w.findChildren<shell::ReportPreviewWindow *>().size(), 1);
}

// The steps build on each other: choose the layout, change its size, edit a field, set the
// background, save, then add and delete a layout. A step moved elsewhere would find another state.
TEST_P(InvoicePrintTest, DesignerWindowOverATemplateImage)
{
    shell::udeMain &w = mainWindow();
    // A scanned form as the template image.
    const QString image = dir.filePath(QStringLiteral("mau.png"));
    {
        // 794 × 374 pixels is 210 × 99 mm at 96 dots per inch, the size of the fixture's layout.
        QImage form(794, 374, QImage::Format_RGB32);
        form.fill(QColor(255, 250, 235));
        QPainter p(&form);
        p.setPen(QColor(200, 120, 120));
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 16, QFont::Bold));
        p.drawText(QRect(0, 20, 794, 40), Qt::AlignCenter, u("HÓA ĐƠN THU TIỀN"));
        for (int y = 110; y < 360; y += 30)
            p.drawLine(40, y, 760, y);
        // Painting has to end before the image is saved; the painter itself lives until the end of
        // the block.
        p.end();
        ASSERT_TRUE(form.save(image));
    }
    fees::HP_udeInHoaDon *d = fees::HP_udeInHoaDon::open(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), u("Thiết kế mẫu in hóa đơn"));
    // These callbacks take the place of the name, picture and font dialogs, which would otherwise
    // wait for a user. They are set before any button that could ask is clicked.
    fees::HP_udeInHoaDon::Prompts prompts;
    prompts.layoutName = [](QWidget *) { return u("Mẫu mới"); };
    prompts.picture = [image](QWidget *, const QString &) { return image; };
    prompts.font = [](QWidget *, QFont &font) {
        font.setFamily(QStringLiteral(".VnTime"));
        return true;
    };
    d->setPrompts(prompts);

    // The layout box lists the layout; nothing is shown until one is chosen.
    ASSERT_EQ(d->layoutBox()->count(), 1);
    // Button 1 deletes and button 2 saves, and both need a layout on show.
    EXPECT_FALSE(d->button(1)->isEnabled());
    EXPECT_FALSE(d->button(2)->isEnabled());
    d->layoutBox()->setCurrentIndex(0);
    EXPECT_EQ(d->designer().currentId(), kLayout);
    EXPECT_EQ(d->heightBox()->text(), QStringLiteral("99"));
    EXPECT_TRUE(d->button(2)->isEnabled());

    // A page side typed beyond the largest page takes the largest page, and the box shows it.
    QTest::keyClick(d->widthBox(), Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A selected the old text, so the digits replace it. The number is beyond the 32-bit
    // integer range, yet it must end up as the 1000 mm limit.
    QTest::keyClicks(d->widthBox(), QStringLiteral("99999999999"));
    QTest::keyClick(d->widthBox(), Qt::Key_Return);
    EXPECT_EQ(d->widthBox()->text(), QStringLiteral("1000"));
    EXPECT_NEAR(d->designer().pageSize().width(), 1000 * fees::kInvoiceTwipsPerMm, 1e-6);

    // Tools without a field: the error box; with one, the field changes.
    env->messages().clear();
    // With no field selected the tool reports through the message box while RunToolBar itself
    // still returns ok, so the message is what has to be checked.
    d->designer().select(-1);
    ASSERT_TRUE(d->RunToolBar(QStringLiteral("phai"), false, QString()).ok());
    EXPECT_TRUE(env->messages().lastText().endsWith(QStringLiteral(" - dotoolbar")));
    // The press goes to the middle of field 10, at 115 × 57 mm, a spot no other field's box
    // covers. It is delivered directly to the canvas, so the selection can be checked at once.
    const QRect box = d->canvas().fieldRect(10);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(box.center()), d->canvas().mapToGlobal(QPointF(box.center())),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&d->canvas(), &press);
    EXPECT_EQ(d->designer().selected(), 10);
    EXPECT_TRUE(d->fieldTools()->isVisibleTo(d));
    ASSERT_TRUE(d->RunToolBar(QStringLiteral("giua"), false, QString()).ok());
    EXPECT_EQ(d->designer().field(10).align, fees::kAlignCentre);

    // The template background and its picture, remembered in HinhHoaDon.
    d->backgroundBox()->setCurrentIndex(2);
    // isVisibleTo asks whether the frame would show if the window did, so the answer does not
    // depend on the window itself being on screen.
    EXPECT_TRUE(d->findChild<QWidget *>(QStringLiteral("Frame1"))->isVisibleTo(d));
    d->findChild<QToolButton *>(QStringLiteral("bmButton1"))->click();
    EXPECT_EQ(env->config(QStringLiteral("HinhHoaDon")), image);
    d->Cmd_Click(2);
    // The fixture stored 3 for field 10, so 0 shows that the centring reached the database with
    // this save and not before.
    EXPECT_EQ(env->db().scalar(QStringLiteral("select canhle from Udechitietin where mathe = 4 and indexs = 10"))
                  .value()
                  .toInt(),
              0);
    QApplication::processEvents();
    keep(d->grab().toImage(), "invoice_designer.png");

    // Add and delete through the buttons.
    d->Cmd_Click(0);
    ASSERT_EQ(d->layoutBox()->count(), 2);
    EXPECT_EQ(d->layoutBox()->currentText(), u("Mẫu mới"));
    EXPECT_EQ(d->widthBox()->text(), QStringLiteral("210"));
    EXPECT_EQ(d->heightBox()->text(), QStringLiteral("148"));
    // Deleting asks first, so the answer has to be waiting before the click.
    env->messages().answerNext(true);
    d->Cmd_Click(1);
    EXPECT_EQ(d->layoutBox()->count(), 1);
    // The fixture's layout is still listed but is not opened in place of the deleted one, so
    // deleting is disabled again.
    EXPECT_FALSE(d->designer().layoutShown());
    EXPECT_FALSE(d->button(1)->isEnabled());
}

// Runs every test once for each engine, with the engine's name as the last part of the test name.
INSTANTIATE_TEST_SUITE_P(Engines, InvoicePrintTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
