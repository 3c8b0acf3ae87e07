// Lists as they come off the printer: the receipt statistics, which take no typing, printed to a PDF file from
// the preview and read back with poppler's pdftotext (each amount whole on its line), and the fee notices of a
// class printed from the month's charge sheet (the class name and the school's address whole).

#include <cmath>
#include <set>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "core/clock.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/startup.h"
#include "fees/ui/receiptstatsview.h"
#include "fees/ui/HP_udeThuHocPhi_TK.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "reportlib/engine/report.h"
#include "reportlib/engine/reportlayout.h"
#include "reportlib/ui/udeRptPrev.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/reportpreview.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

namespace tkcol = fees::tkcol;

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString pdftotext()
{
    return QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
}

// The PDF's text as pdftotext -layout lays it out.
QString layoutText(const QString &pdf)
{
    QProcess run;
    run.start(pdftotext(), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    run.waitForFinished(60000);
    return QString::fromUtf8(run.readAllStandardOutput());
}

// Whether the text holds the phrase whole on one line, its words one space apart (pdftotext may widen a space),
// neither begun nor ended inside a longer figure or word.
bool holdsWhole(const QString &text, const QString &phrase)
{
    QString pattern;
    for (const QString &word : phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        pattern += (pattern.isEmpty() ? QString() : QStringLiteral("[ ]+")) + QRegularExpression::escape(word);
    const QRegularExpression whole(QStringLiteral("(?<![\\w\\d])") + pattern + QStringLiteral("(?![\\w\\d])"),
        QRegularExpression::UseUnicodePropertiesOption);
    return whole.match(text).hasMatch();
}

// Drags the list's horizontal scroll bar until the column's cells show, as a hand brings a column into view.
void showColumn(grid::Sheet *sheet, int col)
{
    QTableView *view = sheet->view();
    QScrollBar *bar = view->horizontalScrollBar();
    const QRect port(view->viewport()->mapTo(sheet, QPoint(0, 0)), view->viewport()->size());
    const auto shown = [&] {
        const QRect cell = sheet->CellRect(1, col);
        return !cell.isEmpty() && port.contains(cell.center());
    };
    scrollUntil(bar, shown);
}

class PrintedLists : public JourneyTest
{
protected:
    // The preview the user sees on top, if the top window is one.
    report::udeRptPrev *topPreview() const
    {
        QWidget *top = topWindow();
        if (!top)
            return nullptr;
        if (auto *window = qobject_cast<shell::ReportPreviewWindow *>(top))
            return window->viewer();
        return top->findChild<report::udeRptPrev *>();
    }

    // Saves the preview on top as a PDF file through its tool and the file dialog; the file's path.
    QString savePdf(const QString &name)
    {
        report::udeRptPrev *preview = topPreview();
        EXPECT_NE(preview, nullptr);
        if (!preview)
            return {};
        const QString path = m_files.filePath(name);
        std::shared_ptr<bool> chosen = whenFileDialog(path);
        clickToolBar(preview->findChild<QToolBar *>(), u("Lưu tệp PDF"));
        EXPECT_TRUE(waited("the file dialog answered", [chosen] { return *chosen; }));
        EXPECT_TRUE(waited("the PDF written", [path] { return QFileInfo(path).size() > 0; }));
        return path;
    }

    // The PDF's first page as poppler draws it, kept as journey_<name>.png under TAMIVO_ARTIFACTS (SQLite only).
    void snapPdf(const QString &pdf, const QString &name)
    {
        const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (folder.isEmpty() || pdftoppm.isEmpty() || GetParam() != core::Engine::Sqlite)
            return;
        QDir().mkpath(folder);
        QProcess run;
        run.start(pdftoppm,
            { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("110"), QStringLiteral("-f"),
                QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                QDir(folder).filePath(QStringLiteral("journey_") + name) });
        run.waitForFinished(60000);
    }

    QTemporaryDir m_files;
};

// The statistics list takes no typing; printed, each amount and the total stand whole on their line.
TEST_P(PrintedLists, ReceiptStatisticsTakeNoTypingAndPrintAmountsWhole)
{
    if (pdftotext().isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString book = scalar(QStringLiteral("SELECT MIN(Quyen) FROM udeHocPhi WHERE Thu = 1")).toString();
    ASSERT_FALSE(book.isEmpty());
    clickRibbon(QStringLiteral("ql_phieu"));
    ASSERT_TRUE(waited("the receipt statistics", [this] {
        return activeFormAs<fees::HP_udeThuHocPhi_TK>() != nullptr;
    })) << messageLog();
    shell::ChildWindow *form = activeForm();
    ASSERT_TRUE(pickComboText(form->findChild<grid::TxCombo *>(QStringLiteral("CboSo")), book));
    clickFormTool(QStringLiteral("Doc1"));
    grid::Sheet *list = activeSheet();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waited("the book's receipts", [list] { return list->Rows() > 3; })) << messageLog();

    // Typed over a name, F2 and a double click: the list keeps what was saved.
    const QString name = list->CellText(1, tkcol::HoTen);
    ASSERT_FALSE(name.isEmpty());
    showColumn(list, tkcol::HoTen);
    typeInCell(list, 1, tkcol::HoTen, QStringLiteral("Tam Gia"));
    EXPECT_EQ(list->CellText(1, tkcol::HoTen).toStdString(), name.toStdString());
    showColumn(list, tkcol::SoTien);
    doubleClickCell(list, 1, tkcol::SoTien);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), list->view()) << "an editor opened in the list";
    key(list->view(), Qt::Key_Escape);
    EXPECT_FALSE(list->RowChanged(1));
    // The row boxes still tick.
    showColumn(list, tkcol::TT);
    QPoint centre;
    QWidget *target = cellTarget(list, 1, tkcol::TT, &centre);
    ASSERT_NE(target, nullptr);
    const QRect first = list->CellRect(1, tkcol::TT);
    QTest::mouseClick(
        target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(list, QPoint(first.left() + 10, first.center().y())));
    settle();
    EXPECT_TRUE(list->RowChecked(1));
    // and with the space bar on the row's number
    clickCell(list, 2, tkcol::TT);
    const bool before = list->RowChecked(2);
    key(list->view(), Qt::Key_Space);
    EXPECT_NE(list->RowChecked(2), before);
    snap(QStringLiteral("printedlists_receipt_statistics"));

    QStringList amounts;
    for (int row = 1; row <= list->Rows(); ++row)
        if (!list->CellFormattedText(row, tkcol::SoTien).trimmed().isEmpty())
            amounts << list->CellFormattedText(row, tkcol::SoTien).trimmed();
    ASSERT_GT(amounts.size(), 3);
    ASSERT_TRUE(amounts.last().contains(QLatin1Char(' '))) << "the total has digit groups";

    messages().clear();
    clickFormTool(QStringLiteral("In"));
    ASSERT_TRUE(waited("the list's preview", [this] { return topPreview() != nullptr; })) << messageLog();
    const QString listPdf = savePdf(QStringLiteral("receipts.pdf"));
    snapPdf(listPdf, QStringLiteral("printedlists_receipt_statistics_page1"));
    const QString text = layoutText(listPdf);
    ASSERT_FALSE(text.isEmpty());
    for (const QString &amount : amounts)
        EXPECT_TRUE(holdsWhole(text, amount)) << amount.toStdString() << " is not whole in:\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Tam Gia")));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
}

// The receipt list of the book with the most receipts, printed ("In danh sách") on A4: its class names get room
// before the codes, dates and amounts beside them, which print smaller, so a page holds far more than a dozen
// receipts.
TEST_P(PrintedLists, TheReceiptListGivesItsClassNamesRoomBeforeItsCodesAndAmounts)
{
    if (pdftotext().isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString book = scalar(QStringLiteral("SELECT Quyen FROM udeHocPhi WHERE Thu = 1 GROUP BY Quyen"
                                               " ORDER BY COUNT(*) DESC, Quyen")).toString();
    ASSERT_FALSE(book.isEmpty());
    clickRibbon(QStringLiteral("ql_phieu"));
    ASSERT_TRUE(waited("the receipt statistics", [this] {
        return activeFormAs<fees::HP_udeThuHocPhi_TK>() != nullptr;
    })) << messageLog();
    shell::ChildWindow *form = activeForm();
    ASSERT_TRUE(pickComboText(form->findChild<grid::TxCombo *>(QStringLiteral("CboSo")), book));
    clickFormTool(QStringLiteral("Doc1"));
    grid::Sheet *list = activeSheet();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waited("the book's receipts", [list] { return list->Rows() > 40; })) << messageLog();

    messages().clear();
    clickFormTool(QStringLiteral("In"));
    ASSERT_TRUE(waited("the list's preview", [this] { return topPreview() != nullptr; })) << messageLog();
    report::udeRptPrev *preview = topPreview();
    ASSERT_TRUE(preview->report() && preview->report()->pages().pageCount() > 1);
    std::set<int> rows;
    for (const report::PlacedItem &placed : preview->report()->pages().pages.front().items)
        if (placed.section == report::SectionKind::Detail)
            rows.insert(placed.detailRow);
    // Before, the class names stood a word a line and a page held eleven receipts.
    EXPECT_GE(rows.size(), 16u) << "receipts on the first page";

    const QString pdf = savePdf(QStringLiteral("receipt_list.pdf"));
    snapPdf(pdf, QStringLiteral("printedlists_receipt_list_page1"));
    // The page turns to hold them: each class name, place and family name of the first receipts stands whole on
    // its line of the first page.
    QProcess firstPage;
    firstPage.start(pdftotext(), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                  QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    firstPage.waitForFinished(60000);
    const QString printed = QString::fromUtf8(firstPage.readAllStandardOutput());
    int checked = 0;
    for (int row = 1; row <= list->Rows() && checked < 24; ++row) {
        if (!rows.count(row - 1))
            continue;
        QStringList texts {list->CellText(row, tkcol::Lop).simplified(), list->CellText(row, tkcol::NoiSinh).simplified()};
        QStringList words = list->CellText(row, tkcol::HoTen).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() > 1) {
            words.removeLast();   // the given name prints in a box of its own
            texts << words.join(QLatin1Char(' '));
        }
        for (const QString &text : texts) {
            if (text.isEmpty() || text == u("Tổng cộng"))
                continue;
            ++checked;
            EXPECT_TRUE(holdsWhole(printed, text)) << text.toStdString() << " is not whole on one line";
        }
    }
    EXPECT_GT(checked, 10);
    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (!folder.isEmpty() && GetParam() == core::Engine::Sqlite) {
        const QString kept = QDir(folder).filePath(QStringLiteral("journey_printedlists_receipt_list.pdf"));
        QFile::remove(kept);
        EXPECT_TRUE(QFile::copy(pdf, kept));
    }
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
}

// The notices of the class with the longest name, printed from the month's charge sheet: in each notice of the
// first page the class name and the school's address read back whole from their own boxes on the paper.
TEST_P(PrintedLists, FeeNoticesShowTheClassAndTheAddressWhole)
{
    if (pdftotext().isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    auto classes = db().query(QStringLiteral("SELECT malop, tenlop FROM udeLop ORDER BY length(tenlop) DESC, malop"));
    ASSERT_TRUE(classes.ok() && !classes.value().isEmpty());
    const QString cls = classes.value().text(0, QStringLiteral("malop"));
    const QString className = classes.value().text(0, QStringLiteral("tenlop"));
    clickNode(QStringLiteral("lo") + cls);
    shell::ChildWindow *before = activeForm();
    clickRibbon(QStringLiteral("ql_thang"));
    ASSERT_TRUE(waited("the charge sheet", [this, before] { return activeForm() && activeForm() != before; }))
        << messageLog();
    shell::ChildWindow *form = activeForm();
    ASSERT_TRUE(pickComboText(
        form->findChild<grid::TxCombo *>(QStringLiteral("cboNam")), QString::number(core::today().year())));
    ASSERT_TRUE(pickComboText(
        form->findChild<grid::TxCombo *>(QStringLiteral("cboThang")), QString::number(core::today().month())));
    grid::Sheet *sheet = activeSheet();
    ASSERT_NE(sheet, nullptr);
    clickFormTool(QStringLiteral("refresh"));
    ASSERT_TRUE(waited("the class's charges", [sheet] { return sheet->Rows() > 2; })) << messageLog();
    messages().clear();
    clickFormTool(QStringLiteral("inall"));
    ASSERT_TRUE(waited("the notices' preview", [this] { return topPreview() != nullptr; })) << messageLog();
    report::udeRptPrev *preview = topPreview();
    ASSERT_TRUE(preview->report() && preview->report()->pages().pageCount() > 0);
    const report::LayoutPage page = preview->report()->pages().pages.front();
    snap(QStringLiteral("printedlists_fee_notices"));
    const QString pdf = savePdf(QStringLiteral("notices.pdf"));
    snapPdf(pdf, QStringLiteral("printedlists_fee_notices_page1"));

    auto org = core::loadOrgIdentity(db());
    ASSERT_TRUE(org.ok());
    int boxes = 0;
    for (const report::PlacedItem &placed : page.items) {
        const QString name = placed.item.name;
        const bool classBox = name == QLatin1String("LOP1") || name == QLatin1String("LOP2");
        const bool addressBox = name == QLatin1String("Label11") || name == QLatin1String("Label41");
        if (!classBox && !addressBox)
            continue;
        ++boxes;
        const QString expected = classBox ? className : u("Add: ") + org.value().address;
        EXPECT_EQ(placed.item.text.toStdString(), expected.toStdString());
        // The box on the paper, in points (a twentieth of a twip), read alone.
        const QRectF box = placed.item.rect;
        QProcess run;
        run.start(pdftotext(),
            { QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                QStringLiteral("-x"), QString::number(int(std::floor(box.left() / 20))), QStringLiteral("-y"),
                QString::number(int(std::floor(box.top() / 20))), QStringLiteral("-W"),
                QString::number(int(std::ceil(box.width() / 20))), QStringLiteral("-H"),
                QString::number(int(std::ceil(box.height() / 20))), QStringLiteral("-layout"), pdf,
                QStringLiteral("-") });
        run.waitForFinished(60000);
        EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()).simplified().toStdString(), expected.toStdString())
            << name.toStdString();
    }
    EXPECT_GE(boxes, 4) << "two notices on the first page";
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
}

INSTANTIATE_TEST_SUITE_P(Engines, PrintedLists, ::testing::ValuesIn(testing_support::testEngines()),
    [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
