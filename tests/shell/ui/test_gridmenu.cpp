/*
 * Drives the main window's grid menu from header click to result, once per database engine, then
 * runs the grid commands alone on a bare sheet model. A list window wires its sheet to the menu
 * when it loads. A header click leaves grid, column, window name and rights in the main window,
 * and later commands act on that remembered state, through the command bar or DoGridMenu. So a
 * window must be opened and its header clicked, or CheckGridMenu called, before a command has an
 * effect. Prints end in preview windows in the MDI area, whose laid-out texts are read back.
 */
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

#include "core/apppaths.h"
#include "grid/reportoptions.h"
#include "grid/ui/excelexportdialog.h"
#include "grid/ui/sheet.h"
#include "grid/ui/MauInLuoi.h"
#include "grid/ui/udeRptOption.h"
#include "reportlib/clsReport.h"
#include "reportlib/engine/report.h"
#include "reportlib/ui/udeRptPrev.h"
#include "shell/childform.h"
#include "shell/rights.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/commandbar.h"
#include "shell/ui/gridmenu.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/reportpreview.h"
#include "shell/ui/udeMain.h"
#include "tests/shell/ui/shelltestenv.h"

using namespace shell_ui_test;

namespace {

// Compared in full with the recorded message, so a change of wording in the program has to be made
// here too.
const QString kNoRight = QStringLiteral("Bạn không có quyền thực hiện chức năng này");
const QString kRenumber = QStringLiteral("Cập nhật lại STT tăng dần tại cột đầu tiên?");

// Nesting comes from indent: an item with indent 1 belongs to the nearest item above it without
// one, so the g_ commands land in the grdmenu pop-up. g_vert alone carries check, because its tick
// mirrors a state of the grid. The table of rights further down names the same 18 g_ keys; a
// command added here needs a row there as well.
QByteArray gridMenuFile()
{
    return QByteArrayLiteral(R"({
  "format": "tamivo-menu", "version": 1,
  "items": [
    {"key": "help", "caption": "&Trợ giúp"},
    {"key": "help_about", "caption": "Liên hệ và Tác giả", "indent": 1, "icon": "about"},
    {"key": "grdmenu", "caption": "Lưới dữ liệu"},
    {"key": "g_print", "caption": "In danh sách", "indent": 1, "icon": "print"},
    {"key": "g_excel", "caption": "Xuất ra Excel", "indent": 1, "icon": "excel"},
    {"key": "g_clipboard", "caption": "Sao chép vào bộ nhớ", "indent": 1, "icon": "copy"},
    {"key": "g_mau", "caption": "Thêm và in theo mẫu", "indent": 1, "icon": "templates"},
    {"key": "g_rpt", "caption": "Tùy chọn báo cáo", "indent": 1, "icon": "reportoptions"},
    {"key": "g_tk", "caption": "Thống kê lưới dữ liệu", "indent": 1, "icon": "chart"},
    {"key": "g_show", "caption": "Tùy biến lưới dữ liệu", "indent": 1, "icon": "columns"},
    {"key": "g_save", "caption": "Lưu định dạng lưới", "indent": 1, "icon": "savelayout"},
    {"key": "g_az", "caption": "Sắp xếp tăng dần", "indent": 1, "icon": "sortaz"},
    {"key": "g_za", "caption": "Sắp xếp giảm dần", "indent": 1, "icon": "sortza"},
    {"key": "g_find", "caption": "Tìm theo cột này", "indent": 1, "icon": "find"},
    {"key": "g_hide", "caption": "Ẩn cột này", "indent": 1, "icon": "hidecolumn"},
    {"key": "g_an", "caption": "Ẩn các cột rỗng", "indent": 1, "icon": "hideempty"},
    {"key": "g_dong", "caption": "Ẩn các dòng đã chọn", "indent": 1, "icon": "hiderows"},
    {"key": "g_rong", "caption": "Vừa khít độ rộng cột", "indent": 1, "icon": "fitcolumns"},
    {"key": "g_vert", "caption": "Tiêu đề dọc", "indent": 1, "icon": "vertical", "check": true},
    {"key": "g_aup", "caption": "Tăng cỡ chữ", "indent": 1, "icon": "fontup"},
    {"key": "g_adown", "caption": "Giảm cỡ chữ", "indent": 1, "icon": "fontdown"}
  ]
})");
}

// A widget released with deleteLater stays alive until its DeferredDelete event is delivered. No
// event loop runs between the steps of a test, so this delivers those events for all objects (the
// null receiver) at a point the test chooses.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Columns STT, Họ tên, Số tiền; rows Bình 200, An 100, Chi (no amount).
void fillList(grid::SheetModel &g)
{
    g.AddColumn(QStringLiteral("stt"), QStringLiteral("STT"));
    g.AddColumn(QStringLiteral("ten"), QStringLiteral("Họ tên"));
    g.AddColumn(QStringLiteral("tien"), QStringLiteral("Số tiền"));
    // The order is picked so that sorting shows: by name it would be An, Bình, Chi, while the
    // amounts already stand in descending order. Chi's empty amount serves the tests for blank
    // cells.
    const QStringList names {QStringLiteral("Bình"), QStringLiteral("An"), QStringLiteral("Chi")};
    const QStringList amounts {QStringLiteral("200"), QStringLiteral("100"), QString()};
    for (int i = 0; i < names.size(); ++i) {
        // AddRow returns the number of the new row, counted from 1, so the first column reads 1,
        // 2, 3 after filling.
        const int r = g.AddRow();
        g.setCellText(r, 1, QString::number(r));
        g.setCellText(r, 2, names.at(i));
        g.setCellText(r, 3, amounts.at(i));
    }
}

// Reads the stored cells from row 1 to Rows() inclusive. Hidden rows and the total row are part of
// the result, so expected lists must name them too.
QStringList column(const grid::SheetModel &g, int col)
{
    QStringList texts;
    for (int r = 1; r <= g.Rows(); ++r)
        texts << g.CellText(r, col);
    return texts;
}

// A list window with one grid whose header opens the grid menu.
class ListForm final : public shell::ChildWindow
{
public:
    // One layout name feeds three places that tests tell apart: the window title ("Danh sách
    // dsB"), the sheet's caption that is printed above the table ("Danh sách thu dsB") and the
    // name from which the layout files are found.
    ListForm(shell::FormHost &host, const QString &formKey, const QString &layoutName)
        : ChildWindow(host, formKey)
        , sheet(new grid::Sheet(this))
    {
        setWindowTitle(QStringLiteral("Danh sách ") + layoutName);
        sheet->setLayoutName(layoutName);
        sheet->setCaption(QStringLiteral("Danh sách thu ") + layoutName);
        fillList(sheet->model());
        formLayout()->addWidget(sheet);
    }

    // Child of the form and deleted with it, so this pointer must not be used once the form is
    // gone.
    grid::Sheet *sheet;

protected:
    // The wiring is made on loading, not in the constructor: a header click has an effect on the
    // menu after open() has run, not before.
    void onLoad() override { shell::wireGridMenu(*this, *sheet); }
    core::Status DoToolBar(const QString &, bool, const QString &) override { return {}; }
};

// Every text the report prints, page by page.
QStringList printedTexts(const report::Report &rpt)
{
    QStringList texts;
    for (const report::LayoutPage &page : rpt.pages().pages) {
        for (const report::PlacedItem &placed : page.items)
            texts << placed.item.text;
    }
    return texts;
}

// Matches part of a text, not the whole item. That makes the negative checks strong: looking for
// "bảng A" rules out both "Trước bảng A" and "Sau bảng A" in one call.
bool printed(const QStringList &texts, const QString &text)
{
    for (const QString &t : texts) {
        if (t.contains(text))
            return true;
    }
    return false;
}

class GridMenuTest : public ::testing::TestWithParam<core::Engine>
{
protected:
    // The order matters. The account is switched and the menu file written and closed before the
    // main window is constructed, because its constructor builds the command bar from that file
    // and sets the tools by the account's rights.
    void SetUp() override
    {
        m_env = std::make_unique<ShellEnv>(GetParam());
        ASSERT_TRUE(m_env->ok());
        // Not the administrator, so that a window holds exactly the rights it was opened with.
        m_env->asCashier();
        QFile menu(m_env->menuPath());
        ASSERT_TRUE(menu.open(QIODevice::WriteOnly | QIODevice::Truncate));
        menu.write(gridMenuFile());
        menu.close();
        shell::MainContext context = m_env->context();
        // The window gets a pointer to the fixture's library object, not an object of its own;
        // m_report therefore has to outlive main.
        context.reportLibrary = &m_report;
        main = std::make_unique<shell::udeMain>(context);
        // Qt then treats the window as shown, so visibility checks work, without putting it on the
        // screen.
        main->setAttribute(Qt::WA_DontShowOnScreen);
        main->show();
    }

    // The main window goes first and the deletes it has left pending run next, while the
    // environment and the report library its children may refer to still exist.
    void TearDown() override
    {
        main.reset();
        flushDeletes();
    }

    // Opens the window with exactly the rights passed in. The returned pointer is not owned by the
    // caller: the form sits in a sub window and goes away with it.
    ListForm *openList(const QString &formKey, const QString &layoutName, int rights)
    {
        auto *form = new ListForm(*main, formKey, layoutName);
        shell::CommandContext context;
        context.key = formKey;
        context.rights = rights;
        form->open(context);
        return form;
    }

    // Emits the sheet's signal directly instead of simulating a mouse press, so the column need
    // not be visible on screen. The pop-up that opens is hidden again at once, as otherwise it
    // would stay open over the following steps; what the click remembered is kept.
    void clickHeader(ListForm *form, int col)
    {
        emit form->sheet->HeaderClick(col);
        if (QMenu *menu = main->commandBar().popup(QStringLiteral("grdmenu")))
            menu->hide();
    }

    // subWindowList() gives the sub windows in order of creation by default, so index 0 is the
    // oldest preview and the last entry the newest. List windows in the same area are dropped by
    // the cast.
    QList<shell::ReportPreviewWindow *> previews() const
    {
        QList<shell::ReportPreviewWindow *> list;
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList()) {
            if (auto *p = qobject_cast<shell::ReportPreviewWindow *>(sub->widget()))
                list << p;
        }
        return list;
    }

    ShellEnv &env() { return *m_env; }

    // Members are destroyed from the bottom up: main, then m_report, then m_env. Keep main last,
    // since it refers to the other two.
    std::unique_ptr<ShellEnv> m_env;
    report::clsReport m_report;
    std::unique_ptr<shell::udeMain> main;
};

TEST_P(GridMenuTest, AHeaderClickRemembersGridColumnAndWindow)
{
    // Nothing clicked yet: the commands have nothing to act on.
    EXPECT_EQ(main->gridMenuRights(), -1);
    // With no grid remembered a command counts as done: the status is ok and no message box
    // appears.
    EXPECT_TRUE(main->DoGridMenu(QStringLiteral("g_hide")).ok());
    EXPECT_TRUE(env().messages().shown().isEmpty());

    ListForm *form = openList(QStringLiteral("dsthu"), QStringLiteral("dsthu"), 14);
    // Set before the click, because the tick on g_vert is checked after the menu has opened for
    // this grid.
    form->sheet->setVertMode(1);
    clickHeader(form, 2);
    EXPECT_EQ(main->gridMenu().grid(), form->sheet);
    EXPECT_EQ(main->gridMenu().column(), 2);
    EXPECT_EQ(main->gridMenu().windowName(), QStringLiteral("dsthu"));
    EXPECT_EQ(main->gridMenuRights(), 14);
    EXPECT_EQ(main->gridMenuWindowCaption(), QStringLiteral("Danh sách dsthu"));
    EXPECT_EQ(main->lastPopupKey(), QStringLiteral("grdmenu"));
    EXPECT_TRUE(main->commandBar().tool(QStringLiteral("g_vert"))->isChecked());

    // -1 takes the grid's current column; a window name handed in is kept.
    form->sheet->setRow(1);
    // Row 1 and column 3 make a current cell, which the next call resolves from -1 to column 3.
    form->sheet->setCol(3);
    main->CheckGridMenu(form->sheet, -1, 0, 14, QStringLiteral("udeKhac"));
    main->commandBar().popup(QStringLiteral("grdmenu"))->hide();
    EXPECT_EQ(main->gridMenu().column(), 3);
    EXPECT_EQ(main->gridMenu().windowName(), QStringLiteral("udeKhac"));

    // The remembered column is the one commands use; the router hands the key over.
    main->commandBar().click(QStringLiteral("g_hide"));
    EXPECT_FALSE(form->sheet->ColumnVisible(3));
    EXPECT_TRUE(form->sheet->ColumnVisible(2));

    // Column 0 (no current cell) makes the column commands do nothing.
    main->CheckGridMenu(form->sheet, 0, 0, 14, QString());
    main->commandBar().popup(QStringLiteral("grdmenu"))->hide();
    main->commandBar().click(QStringLiteral("g_hide"));
    main->commandBar().click(QStringLiteral("g_za"));
    // Had g_za sorted this column in descending order, the names would read Chi, Bình, An; the
    // filling order shows that nothing ran.
    EXPECT_EQ(column(form->sheet->model(), 2),
              (QStringList {QStringLiteral("Bình"), QStringLiteral("An"), QStringLiteral("Chi")}));
    EXPECT_TRUE(env().messages().shown().isEmpty());
}

TEST_P(GridMenuTest, AClosedGridDisablesItsTools)
{
    ListForm *form = openList(QStringLiteral("dsthu"), QStringLiteral("dsthu"), 14);
    clickHeader(form, 2);
    shell::CommandBar &bar = main->commandBar();
    EXPECT_TRUE(bar.isToolEnabled(QStringLiteral("g_az")));
    EXPECT_TRUE(bar.isToolEnabled(QStringLiteral("g_print")));

    form->subWindow()->close();
    // Without this the closed window might still be waiting for its deletion. The pointer form is
    // not used from here on.
    flushDeletes();
    EXPECT_EQ(main->gridMenu().grid(), nullptr);
    EXPECT_EQ(main->gridMenuRights(), -1);
    // The prefix takes in the g_ commands and leaves out the pop-up's own key grdmenu.
    for (const QString &key : bar.toolKeysWithPrefix(QStringLiteral("g_")))
        EXPECT_FALSE(bar.isToolEnabled(key)) << key.toStdString();
    EXPECT_TRUE(main->DoGridMenu(QStringLiteral("g_print")).ok());
    EXPECT_TRUE(previews().isEmpty());

    // The next header click brings them back.
    ListForm *other = openList(QStringLiteral("dslop"), QStringLiteral("dslop"), 14);
    clickHeader(other, 1);
    EXPECT_TRUE(bar.isToolEnabled(QStringLiteral("g_az")));
}

// Every grid command against the bits it needs of the window that owns the grid.
TEST_P(GridMenuTest, EachGridCommandNeedsItsRight)
{
    // One row per command: the key and the rights bit it needs, where 0 means that the command
    // runs whatever the rights are.
    struct Case
    {
        const char *key;
        int needs;
    };
    const Case cases[] = {
        {"g_print", 8}, {"g_clipboard", 8}, {"g_excel", 8}, {"g_tk", 8},  {"g_mau", 8},  {"g_save", 8},
        {"g_rpt", 8},   {"g_show", 0},      {"g_az", 0},    {"g_za", 0},  {"g_find", 0}, {"g_hide", 0},
        {"g_an", 0},    {"g_dong", 0},      {"g_rong", 0},  {"g_vert", 0}, {"g_aup", 0}, {"g_adown", 0},
    };
    // The window was opened with 6 (no print-and-export) although it hands the menu 14: its own rights count.
    ListForm *form = openList(QStringLiteral("dsthu"), QStringLiteral("dsthu"), 6);
    main->CheckGridMenu(form->sheet, 2, 0, 14, QString());
    main->commandBar().popup(QStringLiteral("grdmenu"))->hide();
    // Rights are a bit mask: 6 is 4 + 2 and lacks bit 8, while 14 is 8 + 4 + 2 and has it. The 14
    // passed to CheckGridMenu must not win over the window's own 6, or the seven commands that
    // need 8 would get through.
    ASSERT_EQ(main->gridMenuRights(), 6);
    const QString layout = core::programFolder() + QStringLiteral("dsthu.bml");
    for (const Case &c : cases) {
        const QString key = QString::fromLatin1(c.key);
        SCOPED_TRACE(c.key);
        EXPECT_EQ(shell::gridCommandNeeds(key), c.needs);
        // With rights 6 a command is enabled exactly when it needs nothing, so the expected state
        // follows from the table.
        EXPECT_EQ(main->commandBar().isToolEnabled(key), c.needs == 0);
        if (c.needs == 0)
            continue;
        // Cleared for each command, so that the last text belongs to this refusal and not to the
        // one before.
        env().messages().clear();
        const core::Status refused = main->DoGridMenu(key);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().code, shell::kErrorNoRight);
        EXPECT_EQ(env().messages().lastText(), kNoRight);
    }
    // The refusal has to come before any effect: no layout file from g_save, no preview from
    // g_print and no options window from g_rpt.
    EXPECT_FALSE(QFile::exists(layout));
    EXPECT_TRUE(previews().isEmpty());
    EXPECT_EQ(main->findChild<grid::udeRptOption *>(), nullptr);

    // With bit 8 the same commands run; the tool windows not in this build say so.
    ListForm *printing = openList(QStringLiteral("dslop"), QStringLiteral("dslop"), 14);
    clickHeader(printing, 2);
    for (const Case &c : cases)
        EXPECT_TRUE(main->commandBar().isToolEnabled(QString::fromLatin1(c.key))) << c.key;
    EXPECT_TRUE(main->DoGridMenu(QStringLiteral("g_save")).ok());
    EXPECT_TRUE(QFile::exists(core::programFolder() + QStringLiteral("dslop.bml")));

    // The export writes the chosen workbook; a cancelled dialog writes nothing.
    QString proposed;
    const QString workbook = core::programFolder() + QStringLiteral("dslop.xlsx");
    // The chooser stands in for the file dialog: it notes the proposed name and answers with a
    // fixed path. It captures local variables by reference, so it must be replaced before this
    // test returns.
    grid::setExcelPathChooser([&](QWidget *, const QString &proposal) {
        proposed = proposal;
        return workbook;
    });
    env().messages().clear();
    EXPECT_TRUE(main->DoGridMenu(QStringLiteral("g_excel")).ok());
    EXPECT_TRUE(QFile::exists(workbook));
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("Book_")) && proposed.endsWith(QStringLiteral(".xlsx")));
    EXPECT_TRUE(env().messages().lastText().isEmpty());
    // An empty path is the answer of a cancelled dialog. The workbook of the first export is
    // removed next, as otherwise the check that nothing was written would find the old file.
    grid::setExcelPathChooser([](QWidget *, const QString &) { return QString(); });
    QFile::remove(workbook);
    EXPECT_TRUE(main->DoGridMenu(QStringLiteral("g_excel")).ok());
    EXPECT_FALSE(QFile::exists(workbook));
    // Takes the test's chooser out again, since it was set through a free function and would
    // otherwise stay for the tests that follow.
    grid::setExcelPathChooser({});

    EXPECT_TRUE(main->DoGridMenu(QStringLiteral("g_rpt")).ok());
    EXPECT_NE(main->findChild<grid::udeRptOption *>(), nullptr);
    env().messages().clear();
    EXPECT_TRUE(main->DoGridMenu(QStringLiteral("g_mau")).ok());
    auto *templates = main->findChild<grid::MauInLuoi *>();
    ASSERT_NE(templates, nullptr);
    EXPECT_TRUE(templates->isVisible());
    EXPECT_EQ(templates->baseKey(), QStringLiteral("dslop"));
    EXPECT_TRUE(env().messages().shown().isEmpty());
    templates->clickXong();
}

TEST_P(GridMenuTest, PrintingTakesTheTextsOfTheGridsOwnLayoutFile)
{
    // Writes one .brt file next to the program, named after the layout, with a text above and a
    // text below the table. The two files differ in the last letter of their texts, which is how a
    // mix-up shows.
    const auto writeLayout = [](const QString &name, const QString &above, const QString &below) {
        grid::ReportLayoutOptions options;
        options.Rep_TruocBC = above;
        options.Rep_SauBC = below;
        return grid::SaveLayoutFile(core::programFolder() + name + QStringLiteral(".brt"), options,
                                    grid::LayoutWriter::Dialog);
    };
    ASSERT_TRUE(writeLayout(QStringLiteral("dsA"), QStringLiteral("Trước bảng A"), QStringLiteral("Sau bảng A")).ok());
    ASSERT_TRUE(writeLayout(QStringLiteral("dsB"), QStringLiteral("Trước bảng B"), QStringLiteral("Sau bảng B")).ok());
    ListForm *listA = openList(QStringLiteral("dsA"), QStringLiteral("dsA"), 14);
    ListForm *listB = openList(QStringLiteral("dsB"), QStringLiteral("dsB"), 14);

    // List A's options were the last loaded; list B prints its own.
    grid::currentLayoutOptions() = grid::LoadLayoutFile(core::programFolder() + QStringLiteral("dsA.brt"));
    // The shared options hold list A's texts at this point. Getting "Trước bảng B" back proves
    // that the texts come from dsB.brt, found through the sheet's layout name, and not from
    // whatever was loaded last.
    const shell::ListPrint b = shell::listPrintOf(listB->sheet->model());
    EXPECT_EQ(b.rptKey, QStringLiteral("dsB"));
    EXPECT_EQ(b.texts.rptHeaderCenter, QStringLiteral("Danh sách thu dsB"));
    EXPECT_EQ(b.texts.rptFieldHead, QStringLiteral("Trước bảng B"));
    EXPECT_EQ(b.texts.rptFieldFoot, QStringLiteral("Sau bảng B"));

    clickHeader(listB, 2);
    main->commandBar().click(QStringLiteral("g_print"));
    ASSERT_EQ(previews().size(), 1);
    const QStringList textsB = printedTexts(*previews().at(0)->viewer()->report());
    EXPECT_TRUE(printed(textsB, QStringLiteral("Trước bảng B")));
    EXPECT_TRUE(printed(textsB, QStringLiteral("Sau bảng B")));
    EXPECT_TRUE(printed(textsB, QStringLiteral("Danh sách thu dsB")));
    EXPECT_FALSE(printed(textsB, QStringLiteral("bảng A")));

    clickHeader(listA, 2);
    main->commandBar().click(QStringLiteral("g_print"));
    ASSERT_EQ(previews().size(), 2);
    // Index 1 is the second print, since previews come in order of creation. Printing A after B
    // also shows that B's texts do not linger.
    const QStringList textsA = printedTexts(*previews().at(1)->viewer()->report());
    EXPECT_TRUE(printed(textsA, QStringLiteral("Trước bảng A")));
    EXPECT_FALSE(printed(textsA, QStringLiteral("bảng B")));

    // A grid tagged NOHEADER prints without caption and without the texts around the table.
    listB->sheet->setTag(QStringLiteral("NOHEADER"));
    const shell::ListPrint bare = shell::listPrintOf(listB->sheet->model());
    // The tag empties the texts but leaves the key, so the grid still prints under its own layout
    // name.
    EXPECT_EQ(bare.rptKey, QStringLiteral("dsB"));
    EXPECT_TRUE(bare.texts.rptHeaderCenter.isEmpty());
    EXPECT_TRUE(bare.texts.rptFieldHead.isEmpty());
    EXPECT_TRUE(bare.texts.rptFieldFoot.isEmpty());
    EXPECT_TRUE(env().messages().shown().isEmpty());
}

TEST_P(GridMenuTest, ShowReportOpensAPreviewChildThatReleasesTheReportWhenClosed)
{
    ListForm *list = openList(QStringLiteral("dsthu"), QStringLiteral("dsthu"), 14);
    clickHeader(list, 2);
    main->commandBar().click(QStringLiteral("g_print"));
    main->commandBar().click(QStringLiteral("g_print"));
    ASSERT_EQ(previews().size(), 2);  // each print opens its own preview
    shell::ReportPreviewWindow *preview = previews().at(0);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Xem trang in"));
    EXPECT_EQ(preview->formKey(), QStringLiteral("udeRptPrev"));
    ASSERT_NE(preview->viewer()->report(), nullptr);
    EXPECT_GE(preview->viewer()->pageCount(), 1);
    EXPECT_TRUE(printed(printedTexts(*preview->viewer()->report()), QStringLiteral("Bình")));

    // The PDF is written for looking at by hand, and just when the environment variable names a
    // folder; a normal run skips it.
    const QString artifacts = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (!artifacts.isEmpty()) {
        QDir().mkpath(artifacts);
        EXPECT_TRUE(preview->viewer()->saveAsPdf(artifacts + QStringLiteral("/grid-list-print.pdf")).ok());
    }

    // A print template hands its own file: rptKey + ".brt".
    report::TemplateReportTexts texts;
    texts.TenBaoCao = QStringLiteral("Mẫu riêng");
    const auto fromTemplate = main->ShowReport(core::programFolder() + QStringLiteral("mau1"), &list->sheet->model(),
                                               texts, false, true);
    ASSERT_TRUE(fromTemplate.ok());
    EXPECT_EQ(previews().size(), 3);

    // The QPointer turns null when the preview is deleted, while the plain viewer pointer does
    // not. The viewer may therefore be read after close() but not after flushDeletes(): the
    // deletion is deferred, and the report must already be released in between.
    QPointer<shell::ReportPreviewWindow> closing = preview;
    report::udeRptPrev *viewer = preview->viewer();
    preview->subWindow()->close();
    EXPECT_EQ(viewer->report(), nullptr);  // released as the window closes
    flushDeletes();
    EXPECT_TRUE(closing.isNull());
    // Two prints and one template made three previews; closing one leaves the other two untouched.
    EXPECT_EQ(previews().size(), 2);
}

TEST_P(GridMenuTest, APrintThatCannotBeBuiltShowsTheErrorAndNoPreview)
{
    // The library is handed over when the window is constructed, so the fixture's window is
    // dropped and a new one built with a null library. The menu file written in SetUp is still on
    // disk and is read again.
    shell::MainContext context = env().context();
    context.reportLibrary = nullptr;
    main.reset();
    main = std::make_unique<shell::udeMain>(context);
    main->setAttribute(Qt::WA_DontShowOnScreen);
    ListForm *list = openList(QStringLiteral("dsthu"), QStringLiteral("dsthu"), 14);
    clickHeader(list, 2);
    // The status is ok although nothing was printed: the failure is reported in a message box
    // whose text ends in the name of the routine, and not through the return value.
    EXPECT_TRUE(main->DoGridMenu(QStringLiteral("g_print")).ok());
    EXPECT_TRUE(previews().isEmpty());
    EXPECT_TRUE(env().messages().lastText().endsWith(QStringLiteral("-DoGridMenu")));
}

// Runs the fixture's tests once per engine the test support offers, with the engine's name in the
// test name.
INSTANTIATE_TEST_SUITE_P(Engines, GridMenuTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

// ---- The in-place commands on a grid alone.

TEST(GridMenuCommands, HideEmptyColumnsLooksAtVisibleDataRowsOnly)
{
    // After the setup row 1 is hidden, rows 2 and 3 are visible data and row 4 is the total.
    // Column 3 has its 200 in row 1 alone and column 5 its 300 in row 4 alone, so both count as
    // empty and get hidden. Column 4 starts hidden but has a text in row 2, so it is shown.
    grid::SheetModel g;
    fillList(g);
    g.AddColumn(QStringLiteral("ghichu"), QStringLiteral("Ghi chú"), grid::HeaderCentre, grid::AlignLeft, -1,
                grid::DefaultColumnWidth, false);
    g.setCellText(2, 4, QStringLiteral("có"));  // a hidden column with text comes back
    const int total = g.AddRow();
    // Turns the last row into the total row, which the commands then leave out of the data.
    g.setSummary(true);
    g.AddColumn(QStringLiteral("tong"), QStringLiteral("Tổng"));
    g.setCellText(total, 5, QStringLiteral("300"));  // text in the total row alone
    g.setRowVisible(1, false);
    g.setCellText(2, 3, QString());  // amounts left only in the hidden row 1
    shell::hideEmptyColumns(g);
    EXPECT_TRUE(g.ColumnVisible(1));
    EXPECT_TRUE(g.ColumnVisible(2));
    EXPECT_FALSE(g.ColumnVisible(3));
    EXPECT_TRUE(g.ColumnVisible(4));
    EXPECT_FALSE(g.ColumnVisible(5));
}

TEST(GridMenuCommands, HidingTickedRowsNeverShowsRowsAndRenumbersTheVisibleOnes)
{
    core::MessageRecorder messages;
    grid::SheetModel g;
    fillList(g);
    g.AddRow();
    g.setCellText(4, 2, QStringLiteral("Dũng"));
    g.setRowVisible(2, false);   // hidden, not ticked: stays hidden
    g.setRowChecked(3, true);
    shell::hideTickedRows(g);
    EXPECT_EQ((QList<bool> {g.RowVisible(1), g.RowVisible(2), g.RowVisible(3), g.RowVisible(4)}),
              (QList<bool> {true, false, false, true}));

    // The answer has to be queued before the call, because renumberRows asks its question first
    // and writes on Yes.
    messages.answerNext(true);
    EXPECT_TRUE(shell::renumberRows(g));
    EXPECT_EQ(messages.lastText(), kRenumber);
    EXPECT_EQ(g.CellText(1, 1), QStringLiteral("1"));
    EXPECT_EQ(g.CellText(4, 1), QStringLiteral("2"));
    EXPECT_EQ(g.CellText(2, 1), QStringLiteral("2"));  // hidden rows keep their number

    // The total row is never numbered; No writes nothing; a self-numbering grid is never asked.
    g.setSummary(true);
    // Now rows 1 and 2 are visible, row 3 is hidden and row 4 is the total. Numbering writes 1 and
    // 2; row 3 keeps its old 3 and row 4 the 2 it got while it was still a data row.
    g.setRowVisible(2, true);
    messages.answerNext(true);
    shell::renumberRows(g);
    EXPECT_EQ(column(g, 1), (QStringList {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                          QStringLiteral("2")}));
    messages.answerNext(false);
    g.setCellText(1, 1, QStringLiteral("x"));
    EXPECT_FALSE(shell::renumberRows(g));
    EXPECT_EQ(g.CellText(1, 1), QStringLiteral("x"));
    // The count is taken before the grid numbers itself, so an equal count afterwards means that
    // no question was put.
    const int asked = int(messages.shown().size());
    g.setAutoNumber(true);
    EXPECT_FALSE(shell::renumberRows(g));
    EXPECT_EQ(int(messages.shown().size()), asked);
}

// Sorted and renumbered, a list of receipts with their item lines folded under them numbers the receipts alone;
// the item lines keep their empty cell.
TEST(GridMenuCommands, RenumberingCountsTheTopLevelRowsAlone)
{
    core::MessageRecorder messages;
    grid::SheetModel g;
    g.AddColumn(QStringLiteral("stt"), QStringLiteral("STT"));
    g.AddColumn(QStringLiteral("ten"), QStringLiteral("Họ tên"));
    // receipt, its two items, receipt, receipt and its item, the total row
    const struct
    {
        const char *name;
        int level;
    } rows[] = {{"Chi", grid::LevelGroup}, {"", grid::LevelDetail}, {"", grid::LevelDetail},
                {"An", grid::LevelGroup},  {"Bình", grid::LevelGroup}, {"", grid::LevelDetail},
                {"Tổng cộng", grid::LevelGroup}};
    for (const auto &row : rows) {
        const int r = g.AddRow();
        // The level decides what belongs together: the LevelDetail rows below a LevelGroup row
        // move with it when sorting. Their names are empty, and if they were sorted on their own
        // they would break away from their receipts.
        g.setCellLevel(r, 1, row.level);
        g.setCellText(r, 2, QString::fromUtf8(row.name));
    }
    g.setSummary(true);
    messages.answerNext(true);
    shell::sortByColumn(g, 2, grid::Ascending);
    EXPECT_TRUE(shell::renumberRows(g));
    // Chi takes both item rows along and Bình its one, while the total stays at the bottom.
    // Counting the receipts gives An 1, Bình 2, Chi 3.
    EXPECT_EQ(column(g, 2), (QStringList {QStringLiteral("An"), QStringLiteral("Bình"), QString(), QStringLiteral("Chi"),
                                          QString(), QString(), QStringLiteral("Tổng cộng")}));
    EXPECT_EQ(column(g, 1), (QStringList {QStringLiteral("1"), QStringLiteral("2"), QString(), QStringLiteral("3"),
                                          QString(), QString(), QString()}));
}

TEST(GridMenuCommands, SortingAndFontSteps)
{
    grid::SheetModel g;
    fillList(g);
    g.setColumnSortType(3, grid::SortNumeric);
    shell::sortByColumn(g, 3, grid::Descending);
    EXPECT_EQ(column(g, 2), (QStringList {QStringLiteral("Bình"), QStringLiteral("An"), QStringLiteral("Chi")}));
    // The descending amounts 200, 100 and blank equal the filling order, so the recorded sort key
    // is what tells that the sort took place.
    EXPECT_EQ(g.SortKeys(1).column, 3);
    shell::sortByColumn(g, 2, grid::Ascending);
    EXPECT_EQ(column(g, 2), (QStringList {QStringLiteral("An"), QStringLiteral("Bình"), QStringLiteral("Chi")}));

    const int size = g.Font().pointSize();
    const int height = g.DefaultRowHeight();
    shell::stepFontSize(g, 1);
    EXPECT_EQ(g.Font().pointSize(), size + 1);
    // One point of font size goes with two units of row height, for the default as well as for
    // rows that exist.
    EXPECT_EQ(g.DefaultRowHeight(), height + 2);
    EXPECT_EQ(g.RowHeight(3), height + 2);

    // An empty grid changes its font only; the font never shrinks below one point.
    grid::SheetModel empty;
    QFont small = empty.Font();
    small.setPointSize(1);
    empty.setFont(small);
    const int emptyHeight = empty.DefaultRowHeight();
    shell::stepFontSize(empty, -1);
    EXPECT_EQ(empty.Font().pointSize(), 1);
    EXPECT_EQ(empty.DefaultRowHeight(), emptyHeight);
}

} // namespace
