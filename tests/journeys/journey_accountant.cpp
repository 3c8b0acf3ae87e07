// The accountant's day: fee levels, the month's charge sheet, services and their posting, both debt windows,
// the fee statistics and the notices, each print previewed on top of the window that asked for it.

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTest>

#include "core/database.h"
#include "fees/ui/servicesheetview.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "reportlib/engine/report.h"
#include "reportlib/engine/reportlayout.h"
#include "reportlib/ui/udeRptPrev.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/mainbackground.h"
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

// Picks the combo's first row holding text through its pop-up, as a hand does.
bool pick(QComboBox *combo, const QString &text)
{
    return pickComboText(combo, text) && !::testing::Test::HasFatalFailure();
}

class Accountant : public JourneyTest
{
protected:
    QString firstMajor() { return scalar(QStringLiteral("SELECT MIN(manganh) FROM udeNganh")).toString(); }
    QString firstClass() { return scalar(QStringLiteral("SELECT MIN(malop) FROM udeLop")).toString(); }

    // The top-level window titled title, shown.
    static QWidget *shownWindow(const QString &title)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == title)
                return w;
        return nullptr;
    }
    // Opens a window of the ribbon over the tree's node and waits for it to become the active child.
    shell::ChildWindow *openOver(const QString &nodeKey, const QString &ribbonKey)
    {
        clickNode(nodeKey);
        shell::ChildWindow *before = activeForm();
        clickRibbon(ribbonKey);
        EXPECT_TRUE(waited("the window of the ribbon item", [this, before] { return activeForm() && activeForm() != before; }));
        return activeForm();
    }
    static grid::TxCombo *combo(QWidget *form, const char *name)
    {
        return form ? form->findChild<grid::TxCombo *>(QString::fromLatin1(name)) : nullptr;
    }
    // Ticks a row's check box as a hand does: a click on the box at the left of the row's first cell.
    static void tick(grid::Sheet *sheet, int row)
    {
        QPoint centre;
        QWidget *target = cellTarget(sheet, row, 1, &centre);
        ASSERT_NE(target, nullptr);
        const QRect cell = sheet->CellRect(row, 1);
        const QPoint box = target->mapFrom(sheet, QPoint(cell.left() + 10, cell.center().y()));
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, box);
        settle();
    }
    // The student codes printed on the notices of a preview.
    static QStringList noticeCodes(QWidget *preview)
    {
        QStringList codes;
        auto *viewer = preview ? preview->findChild<report::udeRptPrev *>() : nullptr;
        if (!viewer || !viewer->report())
            return codes;
        for (const report::LayoutPage &page : viewer->report()->pages().pages)
            for (const report::PlacedItem &placed : page.items)
                if (placed.item.name == QLatin1String("Barcode1") || placed.item.name == QLatin1String("Barcode2"))
                    codes << placed.item.text;
        return codes;
    }
    // Closes the preview on top and every child window.
    void closeAll()
    {
        if (topPreview())
            closePreview();
        closeAllWindows();
    }
    // Closes the preview on top: a window of its own by its close button, a child window with Ctrl+F4.
    void closePreview()
    {
        QWidget *preview = topPreview();
        ASSERT_NE(preview, nullptr);
        if (preview->isWindow())
            closeByTitleBar(preview);
        else
            closeActiveWindow();
    }
    double charge(const QString &mahs, int thang, int nam)
    {
        return scalar(QStringLiteral("SELECT COALESCE(SUM(SoTien), 0) FROM udeHocPhiThang WHERE MaHS = :m AND Thang = :t"
                                     " AND Nam = :n"),
                      {{QStringLiteral(":m"), mahs}, {QStringLiteral(":t"), thang}, {QStringLiteral(":n"), nam}})
            .toDouble();
    }

    // The preview the user sees on top, if the top window is one.
    QWidget *topPreview() const
    {
        QWidget *top = topWindow();
        if (!top)
            return nullptr;
        if (qobject_cast<shell::ReportPreviewWindow *>(top))
            return top;
        return top->findChild<report::udeRptPrev *>() ? top : nullptr;
    }
};

// A discount level of the first major in the year of the fee levels, which share its table.
class AccountantWithDiscount : public Accountant
{
protected:
    void prepare(core::Database &db) override
    {
        ASSERT_TRUE(db.insert(QStringLiteral("udeMucHP"), {{QStringLiteral("manganh"), firstMajor()},
                                                           {QStringLiteral("mahedt"), 1},
                                                           {QStringLiteral("nam"), schoolYear()},
                                                           {QStringLiteral("mahocky"), 1},
                                                           {QStringLiteral("loai"), QStringLiteral("DO01")},
                                                           {QStringLiteral("sotien"), 100000}})
                        .ok());
    }
};

TEST_P(AccountantWithDiscount, FeeLevelsTypedSavedAndPrintedOnTop)
{
    const QString major = firstMajor();
    clickNode(QStringLiteral("ko") + major);
    clickRibbon(QStringLiteral("sys_hocphi"));
    QWidget *levels = nullptr;
    ASSERT_TRUE(waitFor([&] { return (levels = shownWindow(u("Định mức học phí"))) != nullptr; })) << messageLog();
    auto *years = levels->findChild<grid::TxCombo *>(QStringLiteral("cboNam"));
    ASSERT_NE(years, nullptr);
    ASSERT_TRUE(pick(years, QString::number(schoolYear())));
    clickButton(levels, u("Xem theo cây tổ chức"));
    auto *sheet = levels->findChild<grid::Sheet *>(QStringLiteral("Grid"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_GT(sheet->Rows(), 2) << messageLog();

    // The major's discount levels share the table; saving the fee levels leaves them.
    const int year = schoolYear();
    const QString discountLevels =
        QStringLiteral("SELECT COUNT(*) FROM udeMucHP WHERE manganh = :n AND nam = :y AND loai = 'DO01'");
    const int discountLevelsBefore = count(discountLevels, {{QStringLiteral(":n"), major}, {QStringLiteral(":y"), year}});
    ASSERT_GT(discountLevelsBefore, 0);
    // March of the first item, typed and saved.
    const QString item = sheet->RowKey(1);
    typeInCell(sheet, 1, 5, QStringLiteral("1234000"));
    clickButton(levels, u("Lưu"));
    const core::Params level = {{QStringLiteral(":n"), major}, {QStringLiteral(":y"), year},
                                {QStringLiteral(":l"), item}};
    EXPECT_EQ(scalar(QStringLiteral("SELECT sotien FROM udeMucHP WHERE manganh = :n AND nam = :y AND mahocky = 3"
                                    " AND loai = :l"),
                     level)
                  .toDouble(),
              1234000)
        << messageLog();
    EXPECT_EQ(count(discountLevels, {{QStringLiteral(":n"), major}, {QStringLiteral(":y"), year}}),
              discountLevelsBefore);

    clickButton(levels, u("In"));
    ASSERT_TRUE(waitFor([&] { return topPreview() != nullptr; })) << "top: "
        << (topWindow() ? topWindow()->windowTitle().toStdString() : std::string("none"));
}

TEST_P(Accountant, FeeStatisticsLoadedAndPrintedOnTop)
{
    clickRibbon(QStringLiteral("rep_TKHP"));
    ASSERT_TRUE(waitFor([this] { return activeForm() != nullptr; })) << messageLog();
    shell::ChildWindow *stats = activeForm();
    ASSERT_TRUE(pick(stats->findChild<grid::TxCombo *>(QStringLiteral("CboKeHoach")), QString::number(schoolYear())));
    ASSERT_TRUE(pick(stats->findChild<grid::TxCombo *>(QStringLiteral("cboHK")), QStringLiteral("10")));
    clickFormTool(QStringLiteral("HocPhiLop"));
    grid::Sheet *sheet = activeSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(waitFor([sheet] { return sheet->Rows() > 1; })) << messageLog();
    clickFormTool(QStringLiteral("In"));
    ASSERT_TRUE(waitFor([&] { return topPreview() != nullptr; })) << "top: "
        << (topWindow() ? topWindow()->windowTitle().toStdString() : std::string("none")) << messageLog();
    closePreview();

    // The grid's own statistics window, from the menu of a column header, prints on top of itself too.
    QHeaderView *header = sheet->view()->horizontalHeader();
    const QPoint column(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2);
    whenModal([](QWidget *menu) { clickMenuItem(qobject_cast<QMenu *>(menu), u("Thống kê lưới dữ liệu")); });
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, column);
    QWidget *gridStats = nullptr;
    ASSERT_TRUE(waitFor([&] { return (gridStats = QApplication::activeWindow()) && gridStats->objectName() == QStringLiteral("Sheet_TK"); }))
        << messageLog();
    clickButton(gridStats, u("Xem trang in"));
    ASSERT_TRUE(waitFor([&] { return topPreview() != nullptr; })) << "top: "
        << (topWindow() ? topWindow()->windowTitle().toStdString() : std::string("none")) << messageLog();
}

// The month's charges of a class: loaded by choosing year and month, an amount typed and saved; notices for
// ticked students, where ticked students who owe nothing print nobody.
TEST_P(Accountant, ChargeSheetLoadedTypedSavedAndNoticesPrinted)
{
    const QString cls = firstClass();
    shell::ChildWindow *form = openOver(QStringLiteral("lo") + cls, QStringLiteral("ql_thang"));
    ASSERT_NE(form, nullptr) << messageLog();
    // A month of next year: nothing charged yet.
    const int year = schoolYear() + 1;
    ASSERT_TRUE(pick(combo(form, "cboNam"), QString::number(year)));
    ASSERT_TRUE(pick(combo(form, "cboThang"), QStringLiteral("12")));
    grid::Sheet *sheet = activeSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(waitFor([sheet] { return sheet->Rows() > 2; })) << messageLog();
    const QString first = sheet->RowKey(1);
    ASSERT_EQ(first.size(), 12);

    // Every ticked student owes nothing: the notices name nobody, not the current row's student.
    tick(sheet, 2);
    ASSERT_TRUE(sheet->RowChecked(2));
    clickCell(sheet, 1, 2);
    clickFormTool(QStringLiteral("in"));
    ASSERT_TRUE(waitFor([this] { return topPreview() != nullptr; })) << messageLog();
    EXPECT_EQ(noticeCodes(topPreview()), QStringList());
    closePreview();

    // A fee typed for the first student, saved.
    ASSERT_TRUE(waitFor([this, form] { return activeForm() == form; }));
    typeInCell(sheet, 1, 7, QStringLiteral("250000"));
    clickFormTool(QStringLiteral("save"));
    EXPECT_EQ(charge(first, 12, year), 250000) << messageLog();

    // Ticked, the first student owes and has a notice; the notice preview is the top window.
    tick(sheet, 1);
    clickFormTool(QStringLiteral("in"));
    ASSERT_TRUE(waitFor([this] { return topPreview() != nullptr; })) << messageLog();
    EXPECT_EQ(noticeCodes(topPreview()), QStringList({first}));
    snap(QStringLiteral("accountant_notice"));
}

// Bus, meals and uniforms of a month: quantities typed and posted to the next month's charges. The windows
// opened after the first show the month it chose, loaded.
TEST_P(Accountant, ServicesTypedAndPosted)
{
    const QString major = firstMajor();
    const int year = schoolYear();
    const struct
    {
        const char *command;
        const char *caption;
    } kinds[] = {
        {"ql_xe", "Quản lý xe đưa rước"},
        {"ql_an", "Quản lý tiền ăn"},
        {"ql_dplop", "Quản lý đồng phục"},
    };
    bool first = true;
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.command);
        shell::ChildWindow *form = openOver(QStringLiteral("ko") + major, QString::fromLatin1(k.command));
        ASSERT_NE(form, nullptr) << messageLog();
        EXPECT_EQ(form->windowTitle(), u(k.caption));
        grid::Sheet *sheet = activeSheet();
        ASSERT_NE(sheet, nullptr);
        if (first) {
            EXPECT_EQ(sheet->Rows(), 0);
            ASSERT_TRUE(pick(combo(form, "cboNam"), QString::number(year)));
            ASSERT_TRUE(pick(combo(form, "cboThang"), QStringLiteral("10")));
        }
        // The month chosen once is the one every services window opens on, with its rows.
        ASSERT_TRUE(waitFor([sheet] { return sheet->Rows() > 3; })) << messageLog();
        EXPECT_EQ(combo(form, "cboThang")->currentText(), QStringLiteral("10"));
        first = false;

        // Row 1 holds the prices; the students follow.
        const QString mahs = sheet->RowKey(2);
        typeInCell(sheet, 2, fees::dichvu::ColFirstItem, QStringLiteral("3"));
        const double posted = sheet->CellValue(2, fees::totalColumn(sheet->model()));
        EXPECT_GT(posted, 0);
        const double before = charge(mahs, 11, year);
        const auto sure = answerBox(QString(), u("Có"));
        clickFormTool(QStringLiteral("chuyen"));
        EXPECT_TRUE(boxAnswered(sure));
        const QString asked = messages().lastText();
        EXPECT_TRUE(asked.startsWith(u("Chắc chắn kết chuyển dữ liệu sang Học phí:\n<<")) && asked.endsWith(
            u("\n\nTháng 10/%1 -> Sang Học phí Tháng: 11/%1").arg(year))) << asked.toStdString();
        EXPECT_GT(charge(mahs, 11, year), 0) << messageLog();
        EXPECT_NE(charge(mahs, 11, year), before) << messageLog();
        // Uniforms leave the store on a goods-issue voucher of the major and month.
        if (QString::fromLatin1(k.command) == QLatin1String("ql_dplop")) {
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE MaKetXuat = :k"),
                            {{QStringLiteral(":k"), QVariant(major + QStringLiteral("10") + QString::number(year))}}),
                      1);
        }
        closeAllWindows();
    }
}

// Both debt windows over a class.
TEST_P(Accountant, DebtWindowsLoadAClass)
{
    const QString cls = firstClass();
    shell::ChildWindow *year = openOver(QStringLiteral("lo") + cls, QStringLiteral("ql_thang_nam"));
    ASSERT_NE(year, nullptr) << messageLog();
    ASSERT_TRUE(pick(combo(year, "cboNam"), QString::number(schoolYear())));
    // October counts: its box ticked.
    QCheckBox *octoberBox = nullptr;
    for (QCheckBox *box : year->findChildren<QCheckBox *>(QStringLiteral("N1")))
        if (!octoberBox && box->text() == QStringLiteral("T10"))
            octoberBox = box;
    ASSERT_NE(octoberBox, nullptr);
    if (!octoberBox->isChecked())
        click(octoberBox);
    ASSERT_TRUE(octoberBox->isChecked());
    clickFormTool(QStringLiteral("refresh"));
    grid::Sheet *sheet = activeSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(waitFor([sheet] { return sheet->Rows() > 2; })) << messageLog();
    // The notices of the whole class for the month whose column is chosen.
    int october = 0;
    for (int c = 1; c <= sheet->model().Columns() && october == 0; ++c)
        if (sheet->model().ColumnKey(c).startsWith(QStringLiteral("T10")))
            october = c;
    ASSERT_GT(october, 0);
    clickCell(sheet, 1, october);
    clickFormTool(QStringLiteral("inall"));
    ASSERT_TRUE(waitFor([this] { return topPreview() != nullptr; })) << messageLog();
    EXPECT_FALSE(noticeCodes(topPreview()).isEmpty());
    closeAll();

    shell::ChildWindow *month = openOver(QStringLiteral("lo") + cls, QStringLiteral("ql_thang_thang"));
    ASSERT_NE(month, nullptr) << messageLog();
    ASSERT_TRUE(pick(combo(month, "cboNam"), QString::number(schoolYear())));
    ASSERT_TRUE(pick(combo(month, "cboThang"), QStringLiteral("10")));
    clickFormTool(QStringLiteral("refresh"));
    sheet = activeSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(waitFor([sheet] { return sheet->Rows() > 2; })) << messageLog();
    messages().clear();
    clickFormTool(QStringLiteral("inall"));
    ASSERT_TRUE(waitFor([this] { return topPreview() != nullptr; })) << messageLog();
    const QStringList printed = noticeCodes(topPreview());
    EXPECT_FALSE(printed.isEmpty());
    closePreview();

    // The class into the basket, and the basket's notices are the same students'.
    ASSERT_TRUE(waitFor([this, month] { return activeForm() == month; }));
    clickFormTool(QStringLiteral("clipselall"));
    clickFormTool(QStringLiteral("inclip"));
    ASSERT_TRUE(waitFor([this] { return topPreview() != nullptr; })) << messageLog();
    const QStringList fromBasket = noticeCodes(topPreview());
    EXPECT_EQ(QSet<QString>(fromBasket.begin(), fromBasket.end()), QSet<QString>(printed.begin(), printed.end()));
}

INSTANTIATE_TEST_SUITE_P(Engines, Accountant, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
INSTANTIATE_TEST_SUITE_P(Engines, AccountantWithDiscount, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
