// A long list printed to a PDF file from its preview: the whole school's register, printed from the grid menu,
// shows its progress page by page; "Huỷ" in the progress box stops the write and leaves the file that was there
// untouched; a full write holds every student once, in the list's order, from the title on the first page to the
// signatures on the last.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QFileDialog>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "grid/ui/sheet.h"
#include "records/ui/udeListHosoSV.h"
#include "reportlib/ui/udeRptPrev.h"
#include "shell/ui/reportpreview.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

QString run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const QString &pdf)
{
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const auto match = pages.match(run(tool("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The text of pages first..last as pdftotext lays it out.
QString pdfText(const QString &pdf, int first, int last)
{
    return run(tool("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(first),
                                   QStringLiteral("-l"), QString::number(last), pdf, QStringLiteral("-")});
}

int columnOf(grid::Sheet *sheet, const QString &key)
{
    for (int c = 1; c <= sheet->Columns(); ++c)
        if (sheet->ColumnKey(c).compare(key, Qt::CaseInsensitive) == 0)
            return c;
    return 0;
}

// Watches for the print's progress box while a step blocks in its loops: keeps the texts it showed and, when
// told, clicks its "Huỷ" button as soon as it shows. Answers yes when the file dialog asks to replace a file.
class ProgressWatch
{
public:
    explicit ProgressWatch(bool stop)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, stop] {
            // The file dialog asks before it replaces a file: a hand says yes.
            if (auto *ask = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                ask && qobject_cast<QFileDialog *>(ask->parentWidget()) && !m_replaced) {
                if (QAbstractButton *yes = ask->button(QMessageBox::Yes)) {
                    m_replaced = true;
                    QTest::mouseClick(yes, Qt::LeftButton, Qt::NoModifier, yes->rect().center());
                }
            }
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QProgressDialog *>(w);
                if (!box || !box->isVisible())
                    continue;
                if (const auto *label = box->findChild<QLabel *>(); label && !m_texts.contains(label->text()))
                    m_texts << label->text();
                if (stop && !m_stopped) {
                    auto *cancel = box->findChild<QPushButton *>();
                    if (cancel && cancel->text() == u("Huỷ")) {
                        QTest::mouseClick(cancel, Qt::LeftButton, Qt::NoModifier, cancel->rect().center());
                        m_stopped = true;
                    }
                }
            }
        });
        m_timer.start();
    }

    const QStringList &texts() const { return m_texts; }
    bool stopped() const { return m_stopped; }

private:
    QTimer m_timer;
    QStringList m_texts;
    bool m_stopped = false;
    bool m_replaced = false;
};

class LongPrint : public JourneyTest
{
protected:
    demo::DemoOptions schoolOptions() const override
    {
        demo::DemoOptions options = JourneyTest::schoolOptions();
        options.students = 600;
        return options;
    }

    QMenu *openGridMenu(grid::Sheet *sheet, int col)
    {
        QHeaderView *header = sheet->view()->horizontalHeader();
        const int logical = col - 1;
        const QPoint at(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QMenu *menu = nullptr;
        EXPECT_TRUE(waited("the grid menu", [&menu] {
            menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            return menu != nullptr;
        }));
        return menu;
    }

    // Clicks the preview's "Lưu tệp PDF" and answers its file dialog with the path.
    void clickSavePdf(shell::ReportPreviewWindow *preview, const QString &path)
    {
        std::shared_ptr<bool> chosen = whenFileDialog(path);
        clickToolBar(preview->viewer()->findChild<QToolBar *>(), u("Lưu tệp PDF"));
        EXPECT_TRUE(waited("the file dialog answered", [chosen] { return *chosen; }));
    }

    void snapPdf(const QString &pdf, int page, const QString &name)
    {
        const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
        if (folder.isEmpty() || tool("pdftoppm").isEmpty() || GetParam() != core::Engine::Sqlite)
            return;
        QDir().mkpath(folder);
        QFile::remove(QDir(folder).filePath(name + QStringLiteral(".pdf")));
        QFile::copy(pdf, QDir(folder).filePath(name + QStringLiteral(".pdf")));
        run(tool("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"),
                               QString::number(page), QStringLiteral("-l"), QString::number(page),
                               QStringLiteral("-singlefile"), pdf, QDir(folder).filePath(name)});
    }

    QTemporaryDir m_files;
};

TEST_P(LongPrint, TheWholeRegisterPrintsPageByPageWithItsProgressAndStopsAtHuy)
{
    if (tool("pdftotext").isEmpty() || tool("pdfinfo").isEmpty())
        GTEST_SKIP() << "poppler's pdftotext and pdfinfo are not installed";
    clickNode(QStringLiteral("ro1"));
    clickRibbon(QStringLiteral("ql_sv"));
    ASSERT_TRUE(waited("the student register", [this] { return activeFormAs<records::udeListHosoSV>() != nullptr; }))
        << messageLog();
    grid::Sheet *sheet = activeSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(waited("the whole school's students", [sheet] { return sheet->Rows() >= 600; })) << messageLog();
    const int codeCol = columnOf(sheet, QStringLiteral("MAHS"));
    ASSERT_GT(codeCol, 0);
    QStringList codes;
    for (int r = 1; r <= sheet->Rows(); ++r)
        if (!sheet->view()->isRowHidden(r - 1) && !sheet->CellText(r, codeCol).isEmpty())
            codes << sheet->CellText(r, codeCol);
    ASSERT_GE(codes.size(), 600);

    QMenu *menu = openGridMenu(sheet, codeCol);
    ASSERT_NE(menu, nullptr);
    clickMenuItem(menu, QStringLiteral("In danh sách"));
    ASSERT_TRUE(waited("the list's preview", [this] { return activeFormAs<shell::ReportPreviewWindow>() != nullptr; }))
        << messageLog();
    auto *preview = activeFormAs<shell::ReportPreviewWindow>();
    const int pages = preview->viewer()->pageCount();
    ASSERT_GE(pages, report::udeRptPrev::kLongPrintPages) << "too short a list to show its progress";

    // Stopped at "Huỷ": the file that was there keeps its bytes, and no half file is left beside it.
    const QString kept = m_files.filePath(QStringLiteral("register.pdf"));
    {
        QFile old(kept);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the earlier print");
    }
    {
        ProgressWatch watch(true);
        const auto told = answerBox(u("Đã huỷ lưu tệp PDF: không có tệp mới nào được ghi, tệp đã có ở đó (nếu có) "
                                      "vẫn giữ nguyên."),
                                    u("Đồng ý"));
        clickSavePdf(preview, kept);
        EXPECT_TRUE(boxAnswered(told)) << messageLog();
        EXPECT_TRUE(watch.stopped()) << "no progress box to stop";
    }
    {
        QFile old(kept);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll().toStdString(), "the earlier print");
    }
    EXPECT_EQ(QDir(m_files.path()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString(), "register.pdf");

    // Written whole: the progress counts the pages, and the file holds each student once, in order.
    const QString pdf = m_files.filePath(QStringLiteral("whole.pdf"));
    messages().clear();
    QStringList progress;
    {
        ProgressWatch watch(false);
        clickSavePdf(preview, pdf);
        ASSERT_TRUE(waited("the PDF written", [pdf] { return QFileInfo(pdf).size() > 0; }));
        progress = watch.texts();
    }
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    ASSERT_FALSE(progress.isEmpty()) << "the progress did not show";
    const QRegularExpression told(u("^Đang in trang (\\d+) / (\\d+)…$"));
    for (const QString &text : progress) {
        const auto match = told.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        EXPECT_EQ(match.captured(2).toInt(), pages) << text.toStdString();
    }
    ASSERT_EQ(pdfPages(pdf), pages);
    snapPdf(pdf, pages, QStringLiteral("journey_longprint_register"));

    const QString first = pdfText(pdf, 1, 1);
    const QString last = pdfText(pdf, pages, pages);
    // The signatures may take a page of their own after the last row's page.
    const QString lastRows = pdfText(pdf, pages - 1, pages);
    EXPECT_TRUE(first.contains(codes.first())) << first.toStdString();
    EXPECT_FALSE(first.contains(codes.last()));
    EXPECT_TRUE(lastRows.contains(codes.last())) << lastRows.toStdString();
    EXPECT_TRUE(last.contains(u("HIỆU TRƯỞNG")) || last.contains(u("Người lập"))) << last.toStdString();
    // Every student once, in the list's order, across every page break.
    const QString all = pdfText(pdf, 1, pages);
    qsizetype at = 0;
    for (const QString &code : codes) {
        const qsizetype found = all.indexOf(code, at);
        ASSERT_GE(found, 0) << code.toStdString() << " missing or out of order";
        EXPECT_EQ(all.indexOf(code, found + code.size()), -1) << code.toStdString() << " printed twice";
        at = found + code.size();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, LongPrint, ::testing::ValuesIn(testing_support::testEngines()),
    [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
