// The class list printed from its grid menu, as a user prints it: logo on, paper as narrow as the four columns
// left showing. The page is kept as a PDF and a picture under $TAMIVO_ARTIFACTS when that is set.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/apppaths.h"
#include "core/config.h"
#include "core/database.h"
#include "grid/reportoptions.h"
#include "grid/ui/sheet.h"
#include "records/classlist.h"
#include "records/ui/recordswindows.h"
#include "records/ui/udeListLop.h"
#include "reportlib/clsReport.h"
#include "reportlib/engine/report.h"
#include "reportlib/engine/reportrenderer.h"
#include "reportlib/ui/udeRptPrev.h"
#include "shell/commandregistry.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/reportpreview.h"
#include "shell/ui/udeMain.h"
#include "tests/fixtures/school.h"
#include "tests/reportlib/headingcheck.h"
#include "tests/shell/ui/shelltestenv.h"

namespace school = testing_support::school;

namespace {

// A small emblem, taller than wide, as schools' logos tend to be.
QString writeLogo(const QString &folder)
{
    QImage logo(240, 300, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it is filled before painting; the corners
    // outside the ellipse then stay transparent on the page.
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(20, 90, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(10, 10, 220, 280));
    p.setPen(Qt::white);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(150);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(10, 10, 220, 280), Qt::AlignCenter, QStringLiteral("T"));
    p.end();
    // The folder is joined without a separator, so the caller passes one ending in a slash. An
    // empty return means that saving failed.
    const QString path = folder + QStringLiteral("logo.png");
    return logo.save(path) ? path : QString();
}

// Page 1 of the PDF as a PNG: through pdftoppm when it is installed, else painted by the report's own renderer.
bool keepPagePicture(const QString &pdf, const report::ReportPages &pages, const QString &png)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (!pdftoppm.isEmpty()) {
        // With -singlefile pdftoppm adds the extension itself, so the four characters of ".png"
        // come off: out/a.png is passed as out/a.
        QString base = png;
        base.chop(4);
        const int exit = QProcess::execute(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("150"),
                                                      QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                      QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, base});
        // QProcess::execute returns a negative value when the program cannot start or crashes, so
        // those cases go on to the renderer just as a failing exit code does.
        if (exit == 0 && QFileInfo(png).size() > 0)
            return true;
    }
    return report::renderPageImage(pages, 0, 150).save(png);
}

} // namespace

// The parameter is the database engine. The fixture holds nothing, because the test builds its own
// environment from GetParam().
class ClassListPrint : public ::testing::TestWithParam<core::Engine>
{
};

// Opens the list through its registered command, narrows the grid, saves a layout for it and
// prints from the menu, then checks the laid-out pages that the preview holds.
TEST_P(ClassListPrint, FromTheGridMenuWithLogoOnNarrowPaper)
{
    shell_ui_test::ShellEnv env(GetParam());
    ASSERT_TRUE(env.ok());
    const QString logo = writeLogo(env.folder());
    ASSERT_FALSE(logo.isEmpty());
    // Saved before the logo is handed over, since set_GetLoGo keeps the path only while inlogo is
    // "1". The staff id is the one set_magv receives.
    core::Config config(env.db(), school::staffAdmin);
    ASSERT_TRUE(config.SaveConfig(QStringLiteral("inlogo"), QStringLiteral("1")).ok());

    // The report library as log-in hands it over.
    report::clsReport library;
    library.setDatabase(&env.db());
    library.set_magv(school::staffAdmin);
    library.set_DonViCapTren(QStringLiteral("Sở Lao động - Thương binh và Xã hội"));
    library.set_DonVi(QStringLiteral("Trường Cao đẳng Tamivo"));
    library.set_DiaChi(QStringLiteral("12 Nguyễn Huệ, Quận 1"));
    library.set_CuoiBC(QStringLiteral("TP Hồ Chí Minh, ngày 5 tháng 9 năm 2024"));
    library.set_GetLoGo(logo);
    ASSERT_EQ(library.state().logoPath, logo);

    shell::MainContext context = env.context();
    // The context holds a bare pointer. The library is declared before the window, so it is
    // destroyed after it.
    context.reportLibrary = &library;
    shell::udeMain main(context);
    main.resize(1280, 800);
    // Set before show(), so the window goes through showing and layout without appearing on a
    // screen.
    main.setAttribute(Qt::WA_DontShowOnScreen);
    main.show();
    records::registerRecordsWindows(env.registry(), main);
    const shell::CommandHandler *open = env.registry().find(QStringLiteral("ql_loplist"));
    ASSERT_NE(open, nullptr);
    shell::CommandContext command;
    command.key = QStringLiteral("ql_loplist");
    command.rights = 15;
    command.unitCode = school::majorIT;
    command.unitName = QStringLiteral("Công nghệ thông tin");
    ASSERT_TRUE((*open)(command).ok());
    auto *form = main.findChild<records::udeListLop *>();
    ASSERT_NE(form, nullptr);
    grid::Sheet &grid = form->grid();
    // Three classes with one hidden give the [H] = 2 and [A] = 1 that the statistics line is
    // checked with below.
    ASSERT_EQ(grid.Rows(), 3);
    ASSERT_FALSE(grid.RowVisible(1));  // the finished class stays hidden

    // Four columns left showing; the list's layout file asks for paper as wide as the table.
    for (int c = 1; c <= grid.Columns(); ++c) {
        const QString key = grid.ColumnKey(c);
        grid.setColumnVisible(c, key == QLatin1String("~tt") || key == QLatin1String("malop")
                                     || key == QLatin1String("tenlop") || key == QLatin1String("GiaoVien"));
    }
    grid::ReportLayoutOptions options;
    options.layRep_VuaTrang = false;
    options.Rep_tenBC = QStringLiteral("DANH SÁCH LỚP|[12,EI]Năm học 2024 - 2025");
    options.layRep_ThongKe = QStringLiteral("Tổng số: [H]+[A] lớp, trong đó [A] lớp đã kết thúc.");
    // The menu command is given no layout path, so the file has to stand under the grid's own
    // layout name before printing starts.
    ASSERT_TRUE(grid::SaveLayoutFile(core::programFolder() + grid.model().LayoutName() + QStringLiteral(".brt"),
                                     options, grid::LayoutWriter::Dialog)
                    .ok());

    // The grid and the row go in through this call; DoGridMenu receives just the command key, so
    // it has to come second.
    main.CheckGridMenu(&grid, 2, 0, 15, form->formKey());
    ASSERT_TRUE(main.DoGridMenu(QStringLiteral("g_print")).ok());
    shell::ReportPreviewWindow *preview = nullptr;
    for (QMdiSubWindow *sub : main.mdiArea()->subWindowList()) {
        if (auto *p = qobject_cast<shell::ReportPreviewWindow *>(sub->widget()))
            preview = p;
    }
    ASSERT_NE(preview, nullptr);
    const report::Report *printed = preview->viewer()->report();
    ASSERT_NE(printed, nullptr);
    // A reference into the report shown by the preview, so it is used up before the subwindows are
    // closed at the end.
    const report::ReportPages &pages = printed->pages();

    // Paper as wide as the four columns (30 + 90 + 90 + 150 pixels) and the margins.
    EXPECT_NEAR(pages.page.paperSize.width(), 360 * 15 + 2 * 567, 0.01);
    // Joined into one string so that a failure prints the faults themselves.
    EXPECT_EQ(reporttest::headingFaults(pages).join(u'\n').toStdString(), "");
    const report::PlacedItem *image = pages.pages.front().find(QStringLiteral("Image1"));
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->item.image.isNull());
    // The finished class has no number on the auto-numbered grid and is still counted.
    QStringList footer;
    for (const report::PlacedItem *line : pages.findAll(QStringLiteral("Cuoi")))
        footer << line->item.text;
    EXPECT_TRUE(footer.contains(QStringLiteral("Tổng số: 3 lớp, trong đó 1 lớp đã kết thúc."))) << footer.join(u'|').toStdString();

    const QString artifacts = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    // The file names are fixed, so a single engine writes them; otherwise each engine's run would
    // overwrite the last.
    if (!artifacts.isEmpty() && GetParam() == core::Engine::Sqlite) {
        QDir().mkpath(artifacts);
        const QString pdf = artifacts + QStringLiteral("/classlist-print.pdf");
        ASSERT_TRUE(preview->viewer()->saveAsPdf(pdf).ok());
        EXPECT_TRUE(keepPagePicture(pdf, pages, artifacts + QStringLiteral("/classlist-print.png")));
    }
    for (QMdiSubWindow *sub : main.mdiArea()->subWindowList())
        sub->close();
    // Deferred deletes wait for an event loop, and this test runs none. Sending them here destroys
    // the closed windows while the main window, the report library and the database they may use
    // still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(Engines, ClassListPrint, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
