// The cashier's lists read the same everywhere and hold what a hand does to them: the receipt list sorted from
// its grid menu numbers its receipts 1, 2, 3 and not their folded item lines; the receipt window's sums and the
// receipt statistics' totals show amounts in the program's one money format; drop-down lists show their items
// whole under no stray heading; the list's statistics chart counts in whole numbers; the exported list keeps
// its total row's caption in one cell; the file dialog shows its column captions whole.

#include <cmath>
#include <cstdlib>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QPointer>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>

#include "core/clock.h"
#include "core/numberformat.h"
#include "fees/receiptstats.h"
#include "fees/thuhocphilist.h"
#include "fees/ui/HP_udeThuHocPhi.h"
#include "fees/ui/HP_udeThuHocPhi_TK.h"
#include "grid/sheetstats.h"
#include "grid/sheetstatsresult.h"
#include "grid/ui/Sheet_TK.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

namespace listcol = fees::listcol;

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A left click on a column's header: the list window answers with the grid menu.
QMenu *openGridMenu(grid::Sheet *sheet, int col)
{
    QHeaderView *header = sheet->view()->horizontalHeader();
    const int logical = col - 1;
    const QPoint at(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QMenu *menu = nullptr;
    EXPECT_TRUE(waited("the grid menu", [&menu] {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    return menu;
}

// An amount as the program shows money: digit groups of three parted by single spaces.
bool inMoneyFormat(const QString &text)
{
    static const QRegularExpression money(QStringLiteral("^-?\\d{1,3}( \\d{3})*$"));
    return money.match(text).hasMatch();
}

class ListLooks : public JourneyTest
{
protected:
    // The receipt window over the first unit, listing the receipts of the school's busiest day.
    fees::HP_udeThuHocPhi *openBusiestDay()
    {
        clickNode(QStringLiteral("ro1"));
        clickRibbon(QStringLiteral("ql_hocphi"));
        EXPECT_TRUE(waited("the receipt window", [this] { return activeFormAs<fees::HP_udeThuHocPhi>() != nullptr; }))
            << messageLog();
        auto *w = activeFormAs<fees::HP_udeThuHocPhi>();
        if (!w)
            return nullptr;
        const QDate busiest = scalar(QStringLiteral("SELECT ngayCT FROM udeHocPhi WHERE Thu = 1 GROUP BY ngayCT"
                                                    " ORDER BY COUNT(*) DESC, ngayCT DESC"))
                                  .toDate();
        EXPECT_TRUE(busiest.isValid());
        auto *day = w->findChild<QLineEdit *>(QStringLiteral("bmNgay1"));
        EXPECT_NE(day, nullptr);
        if (!day)
            return nullptr;
        retype(day, busiest.toString(QStringLiteral("dd/MM/yyyy")));
        key(day, Qt::Key_Return);
        clickFormTool(QStringLiteral("Doc"));
        grid::Sheet *list = &w->receiptList();
        EXPECT_TRUE(waited("the day's receipts", [list] { return list->Rows() > 3; })) << messageLog();
        return w;
    }

    // The receipt statistics of every book, read.
    grid::Sheet *openReceiptStatistics()
    {
        clickRibbon(QStringLiteral("ql_phieu"));
        EXPECT_TRUE(waited("the receipt statistics",
                           [this] { return activeFormAs<fees::HP_udeThuHocPhi_TK>() != nullptr; }))
            << messageLog();
        clickFormTool(QStringLiteral("Doc1"));
        grid::Sheet *stats = activeSheet();
        EXPECT_NE(stats, nullptr);
        if (stats)
            EXPECT_TRUE(waited("the receipts", [stats] { return stats->Rows() > 3; })) << messageLog();
        return stats;
    }
};

// Sorted by name from the grid menu and renumbered: the receipts count 1, 2, 3 …, their folded item lines
// take no number.
TEST_P(ListLooks, TheReceiptListSortedByNameNumbersItsReceiptsAlone)
{
    fees::HP_udeThuHocPhi *w = openBusiestDay();
    ASSERT_NE(w, nullptr);
    grid::Sheet *list = &w->receiptList();
    int withItems = 0;
    for (int r = 1; r < list->Rows(); ++r)
        withItems += list->model().RowHasDetails(r) ? 1 : 0;
    ASSERT_GT(withItems, 0) << "no receipt of the day has several items";

    QMenu *menu = openGridMenu(list, listcol::HoTen);
    ASSERT_NE(menu, nullptr);
    const auto renumber = answerBox(u("Cập nhật lại STT tăng dần tại cột đầu tiên?"), u("Có"));
    clickMenuItem(menu, u("Sắp xếp tăng dần"));
    ASSERT_TRUE(boxAnswered(renumber)) << messageLog();
    settle();

    int receipts = 0;
    QString previous;
    for (int r = 1; r < list->Rows(); ++r) {
        const bool receipt = list->model().CellLevel(r, listcol::TT) == grid::LevelGroup;
        if (!receipt) {
            EXPECT_EQ(list->CellText(r, listcol::TT), QString()) << "item line " << r << " took a number";
            continue;
        }
        EXPECT_EQ(list->CellText(r, listcol::TT), QString::number(++receipts)) << "row " << r;
        const QString name = list->CellText(r, listcol::HoTen);
        EXPECT_LE(previous.localeAwareCompare(name), 0) << "not sorted at row " << r;
        previous = name;
    }
    EXPECT_GT(receipts, 3);
    snapAtSizes(QStringLiteral("listlooks_receipts_renumbered"));
}

// The receipt window's "HP tháng" and "Thực thu" read as its grid does; its receipt designs' drop-down shows
// them whole and no stray heading.
TEST_P(ListLooks, TheReceiptWindowsSumsAndDropDownsReadAsItsGrid)
{
    fees::HP_udeThuHocPhi *w = openBusiestDay();
    ASSERT_NE(w, nullptr);
    // A student with this month's charges unpaid, every item ticked: the sums under the items.
    const QString student = scalar(QStringLiteral("SELECT MIN(c.MaHS) FROM udeHocPhiThang c WHERE c.Thang = :t AND c.Nam = :n"
                                                  " AND c.SoTien >= 1000 AND NOT EXISTS (SELECT 1 FROM udeChitietHP l"
                                                  " WHERE l.MaHS = c.MaHS AND l.dot = :t AND l.nam = :n)"),
                                   {{QStringLiteral(":t"), core::today().month()}, {QStringLiteral(":n"), core::today().year()}})
                                .toString();
    ASSERT_FALSE(student.isEmpty()) << "nobody unpaid this month";
    pickComboRow(&w->monthBox(), core::today().month() - 1);
    ASSERT_TRUE(pickComboText(&w->yearBox(), QString::number(core::today().year())));
    clickFormTool(QStringLiteral("loc"));
    retype(w->studentBox().lineEdit(), student);
    key(w->studentBox().lineEdit(), Qt::Key_Return);
    grid::Sheet &items = w->itemGrid();
    ASSERT_TRUE(waited("the student's items", [&items] { return items.Rows() > 0; })) << messageLog();
    click(&w->selectAllButton());
    for (QLineEdit *box : {&w->itemsTotalBox(), &w->amountBox()}) {
        SCOPED_TRACE(box->objectName().toStdString());
        ASSERT_TRUE(waited("the sum", [box] { return core::numberValue(box->text()) >= 1000; })) << box->text().toStdString();
        EXPECT_TRUE(inMoneyFormat(box->text())) << box->text().toStdString();
    }

    auto *designs = w->findChild<grid::TxCombo *>(QStringLiteral("CboMau"));
    ASSERT_NE(designs, nullptr);
    EXPECT_EQ(cutListTexts(designs), "");
    snapAtSizes(QStringLiteral("listlooks_receipt_window"));
}

// The receipt statistics' totals in the money format; the list exported from its grid menu keeps "Tổng cộng"
// in one cell; the file dialog shows each column's caption whole.
TEST_P(ListLooks, TheReceiptStatisticsTotalAndExportReadWhole)
{
    grid::Sheet *stats = openReceiptStatistics();
    ASSERT_NE(stats, nullptr);
    shell::ChildWindow *form = activeForm();
    for (const char *name : {"lblSP", "lblTT"}) {
        auto *label = form->findChild<QLabel *>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_TRUE(inMoneyFormat(label->text())) << name << ": " << label->text().toStdString();
    }
    const QString total = form->findChild<QLabel *>(QStringLiteral("lblTT"))->text();
    EXPECT_TRUE(total.contains(QLatin1Char(' '))) << total.toStdString();
    snapAtSizes(QStringLiteral("listlooks_receipt_statistics"));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.path() + QStringLiteral("/phieuthu.xlsx");
    QMenu *menu = openGridMenu(stats, listcol::HoTen);
    ASSERT_NE(menu, nullptr);
    // The dialog, as it opens, shows its captions whole; then the file is named.
    auto cutCaptions = std::make_shared<std::string>("no dialog");
    QPointer<QTimer> poll = new QTimer;
    const auto stopPolling = qScopeGuard([poll] { delete poll.data(); });
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, cutCaptions, file, this] {
        QFileDialog *files = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<QFileDialog *>(w); found && found->isVisible())
                files = found;
        if (!files)
            return;
        poll->stop();
        poll->deleteLater();
        cutCaptions->clear();
        for (QTreeView *view : files->findChildren<QTreeView *>()) {
            QHeaderView *header = view->header();
            for (int i = 0; i < header->count(); ++i) {
                if (!header->isSectionHidden(i) && header->sectionSize(i) < header->sectionSizeHint(i))
                    *cutCaptions += header->model()->headerData(i, Qt::Horizontal).toString().toStdString() + "; ";
            }
        }
        snap(QStringLiteral("listlooks_file_dialog"), files);
        (void)whenFileDialog(file);
    });
    poll->start();
    clickMenuItem(menu, u("Xuất ra Excel"));
    ASSERT_TRUE(waited("the workbook", [&file] { return !workbookTexts(file).isEmpty(); })) << messageLog();
    const QStringList cells = workbookTexts(file);
    EXPECT_TRUE(cells.contains(u("Tổng cộng")));
    EXPECT_FALSE(cells.contains(u("cộng")));
    EXPECT_EQ(*cutCaptions, "");
}

// The grid's statistics of the receipt list, a column ticked by a click: the chart counts in whole numbers.
TEST_P(ListLooks, TheListStatisticsChartCountsInWholeNumbers)
{
    grid::Sheet *stats = openReceiptStatistics();
    ASSERT_NE(stats, nullptr);
    QMenu *menu = openGridMenu(stats, listcol::Lop);
    ASSERT_NE(menu, nullptr);
    clickMenuItem(menu, u("Thống kê lưới dữ liệu"));
    grid::Sheet_TK *window = nullptr;
    ASSERT_TRUE(waited("the statistics window", [&window] {
        window = qobject_cast<grid::Sheet_TK *>(QApplication::activeWindow());
        return window != nullptr;
    })) << messageLog();
    if (!window->printChart().isChecked())
        click(&window->printChart());
    // The class column's row in the chooser, ticked by a click on its box.
    grid::Sheet &chooser = window->chooser();
    int row = 0;
    for (int r = 1; r <= chooser.Rows() && row == 0; ++r)
        if (chooser.RowKey(r).compare(stats->ColumnKey(listcol::Lop), Qt::CaseInsensitive) == 0)
            row = r;
    ASSERT_GT(row, 0) << "no chooser row for the class column";
    clickCell(&chooser, row, 3);
    ASSERT_TRUE(waited("the chart's axis", [window] {
        QChart *chart = window->chartView().chart();
        return chart && !chart->axes(Qt::Vertical).isEmpty();
    })) << messageLog();
    auto *axis = qobject_cast<QValueAxis *>(window->chartView().chart()->axes(Qt::Vertical).first());
    ASSERT_NE(axis, nullptr);
    // The values the axis marks, as it draws its ticks.
    QList<double> ticks;
    if (axis->tickType() == QValueAxis::TicksDynamic) {
        for (double v = axis->tickAnchor(); v <= axis->max() + 1e-9 && ticks.size() < 100; v += axis->tickInterval())
            ticks << v;
    } else {
        for (int i = 0; i < axis->tickCount(); ++i)
            ticks << axis->min() + i * (axis->max() - axis->min()) / (axis->tickCount() - 1);
    }
    ASSERT_GT(ticks.size(), 1);
    for (double v : ticks)
        EXPECT_EQ(v, std::round(v)) << "a tick at " << v;
    snap(QStringLiteral("listlooks_grid_statistics"), window);
    closeByTitleBar(window);
}

// The grid's statistics open centred over the client area, and Escape closes them from the list of columns.
TEST_P(ListLooks, TheListStatisticsOpenOverTheClientAreaAndCloseWithEscape)
{
    grid::Sheet *stats = openReceiptStatistics();
    ASSERT_NE(stats, nullptr);
    QMenu *menu = openGridMenu(stats, listcol::Lop);
    ASSERT_NE(menu, nullptr);
    clickMenuItem(menu, u("Thống kê lưới dữ liệu"));
    QPointer<grid::Sheet_TK> window;
    ASSERT_TRUE(waited("the statistics window", [&window] {
        window = qobject_cast<grid::Sheet_TK *>(QApplication::activeWindow());
        return window != nullptr;
    })) << messageLog();
    EXPECT_EQ(centredOver(window, mainWindow().mdiArea()), "");

    clickCell(&window->chooser(), 1, 2);
    key(keyTarget(), Qt::Key_Escape);
    EXPECT_TRUE(waited("the statistics closed", [&window] { return !window || !window->isVisible(); }));
}

// The grid's statistics of the receipt list with three columns ticked by clicks, then opened again: the saved
// columns are counted together as the window opens, each block a plain count of its column over the list's rows
// in the chooser's order, its shares of the rows listed; "Tách hồ sơ lưu" clicked counts every block again over
// the same students.
TEST_P(ListLooks, TheListStatisticsCountTheSavedColumnsTogether)
{
    grid::Sheet *stats = openReceiptStatistics();
    ASSERT_NE(stats, nullptr);
    const auto openStatistics = [stats]() -> grid::Sheet_TK * {
        QMenu *menu = openGridMenu(stats, listcol::Lop);
        if (!menu)
            return nullptr;
        clickMenuItem(menu, u("Thống kê lưới dữ liệu"));
        grid::Sheet_TK *window = nullptr;
        EXPECT_TRUE(waited("the statistics window", [&window] {
            window = qobject_cast<grid::Sheet_TK *>(QApplication::activeWindow());
            return window != nullptr;
        }));
        return window;
    };
    const int counted[] = {listcol::Lop, listcol::NoiSinh, listcol::HinhThuc};
    grid::Sheet_TK *window = openStatistics();
    ASSERT_NE(window, nullptr) << messageLog();
    for (const int col : counted) {
        grid::Sheet &chooser = window->chooser();
        int row = 0;
        for (int r = 1; r <= chooser.Rows() && row == 0; ++r)
            if (chooser.RowKey(r).compare(stats->ColumnKey(col), Qt::CaseInsensitive) == 0)
                row = r;
        ASSERT_GT(row, 0) << "no chooser row for column " << col;
        if (chooser.CellText(row, 3) != QLatin1String("1"))
            clickCell(&chooser, row, 3);
        ASSERT_TRUE(waited("the column ticked", [&chooser, row] { return chooser.CellText(row, 3) == u("1"); }));
    }
    closeByTitleBar(window);
    ASSERT_TRUE(waited("the statistics closed", [] {
        return qobject_cast<grid::Sheet_TK *>(QApplication::activeWindow()) == nullptr;
    }));

    window = openStatistics();
    ASSERT_NE(window, nullptr) << messageLog();
    const grid::SheetModel &list = stats->model();
    const grid::SheetModel &result = window->result().model();
    const int from = window->fromRow().value();
    const int to = window->toRow().value();
    int listed = 0;
    for (int r = from; r <= to; ++r)
        listed += list.RowVisible(r) ? 1 : 0;
    ASSERT_GT(listed, 3);
    EXPECT_EQ(window->sentence().text(), u("  Tổng số danh sách: %1; ").arg(core::moneyText(listed)));
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        const int col = counted[b];
        EXPECT_EQ(grid::sheetstats::BlockKey(result, b).compare(stats->ColumnKey(col), Qt::CaseInsensitive), 0);
        QStringList order;
        QHash<QString, int> counts;
        for (int r = from; r <= to; ++r) {
            if (!list.RowVisible(r))
                continue;
            const QString text = list.CellText(r, col);
            if (!counts.contains(text))
                order << text;
            counts[text] += 1;
        }
        ASSERT_GE(result.Rows(), int(order.size()) + 1);
        for (int i = 0; i < order.size(); ++i) {
            const int row = i + 2;
            EXPECT_EQ(result.CellText(row, grid::sheetstats::BlockColumn(b, 1)), order[i] + u("   "));
            EXPECT_EQ(result.CellText(row, grid::sheetstats::BlockColumn(b, 2)), core::moneyText(counts[order[i]]));
            EXPECT_EQ(result.CellText(row, grid::sheetstats::BlockColumn(b, 3)),
                      grid::sheetstats::ShareText(counts[order[i]], listed));
        }
        if (result.Rows() > order.size() + 1)
            EXPECT_TRUE(result.CellText(order.size() + 2, grid::sheetstats::BlockColumn(b, 1)).isEmpty());
    }

    // Every block counts the students kept, as many as the sentence says.
    // A click on the box itself: the check box stretches across the chooser's width, past its caption.
    QCheckBox &box = window->skipArchived();
    const bool skipped = box.isChecked();
    QStyleOptionButton boxOption;
    boxOption.initFrom(&box);
    const QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &boxOption, &box);
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, indicator.center());
    ASSERT_TRUE(waited("the students kept counted", [window, skipped] {
        return window->sentence().text().contains(u("Tổng số xét")) != skipped;
    })) << messageLog();
    if (!skipped) {
        const QRegularExpression kept(QStringLiteral("Tổng số xét: (\\d+)"));
        const QRegularExpressionMatch match = kept.match(window->sentence().text());
        ASSERT_TRUE(match.hasMatch());
        for (int b = 0; b < 3; ++b) {
            int sum = 0;
            for (int row = 2; row <= result.Rows(); ++row)
                sum += result.CellText(row, grid::sheetstats::BlockColumn(b, 2)).toInt();
            EXPECT_EQ(sum, match.captured(1).toInt()) << b;
        }
    }
    closeByTitleBar(window);
}

INSTANTIATE_TEST_SUITE_P(Engines, ListLooks, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
