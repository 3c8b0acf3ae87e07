// The storekeeper's, the cashier's and the payroll clerk's windows read as they are shown: amounts, voucher
// numbers and captions fit their cells once the windows hold real figures.

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QMdiSubWindow>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

#include "core/clock.h"
#include "fees/ui/HP_Thang_Nam.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/ui/udeMain.h"
#include "payroll/ui/Luong_GuiThu.h"
#include "payroll/ui/Luong_congthuc.h"
#include "shell/ui/udeGiamSat.h"
#include "stock_cash/ui/DP_HangNhap.h"
#include "stock_cash/ui/DP_HangNhap_BangKe.h"
#include "stock_cash/ui/DP_NhapXuatTon.h"
#include "stock_cash/ui/DP_listNhapXuat.h"
#include "stock_cash/ui/NB_Soquy.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

using stock_cash::DP_HangNhap;

// The cells of the given columns (all when none is given) whose shown text needs more room than the column
// has, as "row,col: text" joined by "; " (the first ten, then how many in all).
std::string cutCells(grid::Sheet &sheet, QList<int> columns = {})
{
    // Sheet columns count from 1 and model columns from 0, so c - 1 is used wherever the view or
    // model is asked. The texts reported keep the sheet's counting, with r + 1 for the row.
    QTableView *view = sheet.view();
    QAbstractItemModel *model = view->model();
    // An empty list stands for all columns, so a caller that names none checks the whole sheet.
    if (columns.isEmpty()) {
        for (int c = 1; c <= sheet.Columns(); ++c)
            columns << c;
    }
    QStringList cut;
    for (int c : columns) {
        if (view->isColumnHidden(c - 1))
            continue;
        // Hidden rows and columns are passed over: nobody reads them, and a hidden column's width
        // would say nothing about a cut text.
        for (int r = 0; r < model->rowCount(); ++r) {
            if (view->isRowHidden(r))
                continue;
            const QModelIndex index = model->index(r, c - 1);
            QStyleOptionViewItem option;
            option.initFrom(view);
            option.rect = view->visualRect(index);
            // The cell's own delegate says how wide it wants to be, so its font, margins and any
            // check box count as they do when the cell is painted. Just the width is compared; a
            // row that is too low goes unnoticed here.
            const int needed = view->itemDelegateForIndex(index)->sizeHint(option, index).width();
            if (needed > view->columnWidth(c - 1))
                cut << QStringLiteral("%1,%2: %3").arg(r + 1).arg(c).arg(index.data().toString());
        }
    }
    // The right side is worked out before the assignment, so cut.size() is still the full number:
    // 37 cut cells give ten entries and then "37 cells in all". An empty result means nothing is
    // cut, which is why the tests compare with "".
    if (cut.size() > 10)
        cut = cut.mid(0, 10) << QStringLiteral("%1 cells in all").arg(cut.size());
    return cut.join(QStringLiteral("; ")).toStdString();
}

// The columns whose caption, wrapped between words in the column as the header draws it, needs more height
// than the header has, as "col: caption".
std::string cutCaptions(grid::Sheet &sheet)
{
    // Captions are measured in the sheet's font, and the room for them is the column's width less
    // 6 px and the header's height less 4 px.
    const QFontMetrics metrics(sheet.Font());
    QStringList cut;
    for (int c = 1; c <= sheet.Columns(); ++c) {
        if (!sheet.ColumnVisible(c))
            continue;
        const QString caption = sheet.HeaderText(1, c);
        const QRect room(0, 0, sheet.view()->columnWidth(c - 1) - 6, sheet.HeaderHeight() - 4);
        // The text is laid out at the column's width in a box 10000 px high, so the wrapped lines
        // can run on downwards and the height that comes back is what the caption really needs.
        // Measured against the header's own height, it shows whether the last lines would fall
        // outside.
        if (metrics.boundingRect(QRect(room.topLeft(), QSize(room.width(), 10000)), Qt::TextWordWrap, caption).height()
            > room.height())
            cut << QStringLiteral("%1: %2").arg(c).arg(caption);
    }
    return cut.join(QStringLiteral("; ")).toStdString();
}

// Opens the office windows on the school that JourneyTest sets up. The two fixtures derived from
// it change only the data: one adds log lines, the other asks for more students.
class ExploreOffice : public JourneyTest
{
protected:
    // Goes by way of the voucher list, whose "them" tool opens the entry window. Returns null when
    // either window fails to appear, so a caller must check the pointer before using it. The wait
    // inside uses EXPECT because a fatal ASSERT can't stand in a function that returns a value.
    DP_HangNhap *newGoodsReceipt()
    {
        clickRibbon(QStringLiteral("dp_nhap"));
        if (!waitFor([this] { return activeFormAs<stock_cash::DP_listNhapXuat>() != nullptr; }))
            return nullptr;
        clickFormTool(QStringLiteral("them"));
        EXPECT_TRUE(waited("the stock voucher entry", [this] { return activeFormAs<DP_HangNhap>() != nullptr; }));
        return activeFormAs<DP_HangNhap>();
    }
};

// Follows one receipt from entry to save, list, reopening, item statement and stock balance. The
// steps build on each other: the later windows have this receipt's millions to show because it was
// saved first.
TEST_P(ExploreOffice, AGoodsReceiptOfMillionsShowsItsAmountsWhole)
{
    DP_HangNhap *receipt = newGoodsReceipt();
    ASSERT_NE(receipt, nullptr) << messageLog();
    ASSERT_GE(receipt->picker().Rows(), 1);
    // The code is kept now because the same item is looked up again in the statement window, long
    // after the picker's window is closed.
    const QString itemCode = receipt->picker().RowKey(1);
    EXPECT_EQ(cutCaptions(receipt->picker()), "");
    doubleClickCell(&receipt->picker(), 1, 2);
    // The double click puts the picked item in row 1, where the quantity and price are typed; the
    // grid then holds two rows, and the saved voucher is expected to open with two again.
    ASSERT_EQ(receipt->grid().Rows(), 2);
    typeInCell(&receipt->grid(), 1, DP_HangNhap::ColSoLuong, QStringLiteral("1500"));
    typeInCell(&receipt->grid(), 1, DP_HangNhap::ColDonGia, QStringLiteral("1.250.000"));
    // 1500 pieces at 1.250.000, the dots grouping thousands, make 1 875 000 000. The exact
    // comparison holds because a double carries whole numbers of this size without rounding. It
    // also proves that the typed figures arrived before their widths are judged.
    ASSERT_EQ(receipt->grid().CellValue(1, DP_HangNhap::ColTien), 1875000000.0);
    const QList<int> amounts = {DP_HangNhap::ColSoLuong, DP_HangNhap::ColDonGia, DP_HangNhap::ColTien};
    EXPECT_EQ(cutCells(receipt->grid(), amounts), "");

    // Saved and opened again from its list: the amounts still whole.
    clickFormTool(QStringLiteral("save"));
    // A positive id is the sign that the save went through. It is read while the window is still
    // open, and receipt is not touched after closeActiveWindow.
    ASSERT_TRUE(waitFor([&] { return receipt->voucherId() > 0; })) << messageLog();
    const qint64 id = receipt->voucherId();
    closeActiveWindow();
    ASSERT_TRUE(waitFor([this] { return activeFormAs<stock_cash::DP_listNhapXuat>() != nullptr; }));
    grid::Sheet *list = activeSheet();
    ASSERT_TRUE(waitFor([&] { return list->Rows() >= 2; })) << messageLog();
    // The list: the total's caption and the amounts of millions whole.
    using List = stock_cash::DP_listNhapXuat;
    EXPECT_EQ(cutCells(*list, {List::ColSoCT, List::ColSoTien, List::ColThuChi, List::ColCon}), "");
    // Rows count from 1, so 0 left after the loop means the saved voucher is not in the list. The
    // search goes by the id stored with the row, not by a shown text or a fixed position.
    int row = 0;
    for (int r = 1; r <= list->Rows(); ++r) {
        if (list->RowData(r) == id)
            row = r;
    }
    ASSERT_GT(row, 0);
    doubleClickCell(list, row, 2);
    ASSERT_TRUE(waitFor([this] { return activeFormAs<DP_HangNhap>() != nullptr; })) << messageLog();
    DP_HangNhap *again = activeFormAs<DP_HangNhap>();
    ASSERT_TRUE(waitFor([&] { return again->grid().Rows() == 2; }));
    EXPECT_EQ(cutCells(again->grid(), amounts), "");
    snap(QStringLiteral("explore_goods_receipt"));

    // The item's statement of the month, opened by a double click on the item.
    clickRibbon(QStringLiteral("dp_ke"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<stock_cash::DP_HangNhap_BangKe>() != nullptr; })) << messageLog();
    // The window holds two sheets, so each is fetched by its object name: the item list to
    // double-click in, and the statement that the double click fills.
    auto *items = activeForm()->findChild<grid::Sheet *>(QStringLiteral("GridList"));
    auto *statement = activeForm()->findChild<grid::Sheet *>(QStringLiteral("Grid"));
    ASSERT_TRUE(items && statement);
    const int item = items->FindRow(itemCode);
    ASSERT_GT(item, 0);
    doubleClickCell(items, item, 2);
    ASSERT_TRUE(waitFor([&] { return statement->Rows() >= 2; })) << messageLog();
    EXPECT_EQ(cutCells(*statement, {2, 6, 7, 8, 9}), "");

    // The stock balance of the month, viewed: every caption whole in its header.
    clickRibbon(QStringLiteral("dp_nxt"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<stock_cash::DP_NhapXuatTon>() != nullptr; })) << messageLog();
    grid::Sheet *balance = activeSheet();
    clickFormTool(QStringLiteral("view"));
    ASSERT_TRUE(waitFor([&] { return balance->Rows() >= 2; })) << messageLog();
    EXPECT_EQ(cutCaptions(*balance), "");
    // No columns are named, so all visible cells of the balance are checked.
    EXPECT_EQ(cutCells(*balance), "");
    snap(QStringLiteral("explore_stock_balance"));
}

TEST_P(ExploreOffice, ThePayslipPrintPreviewIsTitledInVietnamese)
{
    clickRibbon(QStringLiteral("luong_email"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<payroll::Luong_GuiThu>() != nullptr; })) << messageLog();
    QString title;
    // The handler is set up before the click because a modal dialog runs its own event loop and
    // can hold up the click until it closes. The title is copied while the dialog exists, and
    // Escape then dismisses it so that the test can go on.
    auto seen = whenModal([&](QWidget *dialog) {
        title = dialog->windowTitle();
        key(dialog, Qt::Key_Escape);
    });
    clickButton(activeForm(), QStringLiteral("bmButton1"));
    ASSERT_TRUE(waitFor([&] { return *seen; })) << messageLog();
    EXPECT_EQ(title.toStdString(), "Xem trang in");
}

// An activity log of a busy morning: a hundred and twenty lines of the administrator's.
class ExploreBusyLog : public ExploreOffice
{
protected:
    void prepare(core::Database &db) override
    {
        // The time is read once, so all 120 lines carry the same stamp, written as day/month/year
        // text.
        const QString now = core::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        // With 120 lines the row numbers reach three digits, the width the check box column is
        // tested with.
        for (int i = 0; i < 120; ++i) {
            const core::Params line {{QStringLiteral(":ngay"), now},
                                     {QStringLiteral(":text"), QStringLiteral("Thu %1").arg(i)}};
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO udeGiamSat (ngay, NoiDung, Nguoidung, maytinh, IP)"
                                               " VALUES (:ngay, :text, 'ADMIN', 'may/Ver: 5.1', '192.0.2.1')"),
                                line)
                            .ok());
        }
    }
};

TEST_P(ExploreBusyLog, TheActivityLogShowsItsRowNumbersBesideTheirCheckBoxes)
{
    clickRibbon(QStringLiteral("sys_gs"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<shell::udeGiamSat>() != nullptr; })) << messageLog();
    grid::Sheet *log = activeSheet();
    // At least 120 rows, not exactly: further lines in the log besides the prepared ones do no
    // harm.
    ASSERT_TRUE(waitFor([&] { return log->Rows() >= 120; })) << messageLog();
    EXPECT_EQ(cutCells(*log, {shell::udeGiamSat::ColNo}), "");
    EXPECT_EQ(cutCaptions(*log), "");
    snap(QStringLiteral("explore_activity_log"));
}

TEST_P(ExploreOffice, ThePayTemplateShowsItsCaptionsWhole)
{
    clickRibbon(QStringLiteral("luong_congthuc"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<payroll::Luong_congthuc>() != nullptr; })) << messageLog();
    auto *templates = activeForm()->findChild<grid::TxCombo *>(QStringLiteral("cboCongthuc"));
    ASSERT_NE(templates, nullptr);
    ASSERT_TRUE(pickComboText(templates, QString::fromUtf8("Bảng lương cán bộ, giảng viên")));
    grid::Sheet *rows = activeForm()->findChild<grid::Sheet *>(QStringLiteral("Grid"));
    // The captions are judged only once the picked template has filled the sheet, so the widths
    // measured are those of a filled window.
    ASSERT_TRUE(waitFor([&] { return rows->Rows() >= 1; })) << messageLog();
    EXPECT_EQ(cutCaptions(*rows), "");
}

// A school large enough for days of more than ten receipts.
class ExploreBusyOffice : public ExploreOffice
{
protected:
    demo::DemoOptions schoolOptions() const override
    {
        demo::DemoOptions options = ExploreOffice::schoolOptions();
        options.students = 400;
        return options;
    }
};

TEST_P(ExploreBusyOffice, TheCashBookShowsItsRowNumbersAndReceiptNumbersWhole)
{
    clickRibbon(QStringLiteral("nb_quy"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<stock_cash::NB_Soquy>() != nullptr; })) << messageLog();
    auto *month = activeForm()->findChild<QComboBox *>(QStringLiteral("cboThang"));
    ASSERT_NE(month, nullptr);
    // The whole year is picked instead of one month, which gives the book more days among which to
    // find a busy one.
    ASSERT_TRUE(pickComboText(month, QString::fromUtf8("Cả năm")));
    clickFormTool(QStringLiteral("doc"));
    grid::Sheet *book = activeSheet();
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(waitFor([&] { return book->Rows() > 2; })) << messageLog();
    const int receipts = book->ColumnIndex(QStringLiteral("soctthu"));
    ASSERT_GT(receipts, 0);
    // Both counts guard against an empty success: without receipt numbers, or without a two-digit
    // entry number, the width check below would pass having measured nothing of interest. A "10"
    // in the first column shows that some day reached ten entries.
    int numbered = 0, tenth = 0;
    for (int r = 1; r <= book->Rows(); ++r) {
        numbered += book->CellText(r, receipts).isEmpty() ? 0 : 1;
        tenth += book->CellText(r, 1) == QStringLiteral("10") ? 1 : 0;
    }
    ASSERT_GT(numbered, 0);
    ASSERT_GT(tenth, 0) << "a day of ten entries";
    EXPECT_EQ(cutCells(*book, {1, receipts, book->ColumnIndex(QStringLiteral("soctchi")),
                               book->ColumnIndex(QStringLiteral("loaiphieu"))}),
              "");
    // The descriptions (the payers' names, at times a sentence) widen past their design, but only so far.
    const int notes = book->ColumnIndex(QStringLiteral("diengiai"));
    EXPECT_GT(book->ColumnWidth(notes), 90);
    EXPECT_LE(book->ColumnWidth(notes), 280);
    snap(QStringLiteral("explore_cash_book"));
}

// A major's annual debt: each ticked month's column totals what the major was charged and paid that month, and
// a month ticked off leaves the sheet at the next read.
TEST_P(ExploreOffice, TheAnnualDebtOfAMajorTotalsEachTickedMonth)
{
    // The smallest code picks the same major on each run. It names the tree node after "ko", and
    // the queries below match it with the first five characters of a student's code.
    const QString major = scalar(QStringLiteral("SELECT MIN(manganh) FROM udeNganh")).toString();
    clickNode(QStringLiteral("ko") + major);
    clickRibbon(QStringLiteral("ql_thang_nam"));
    ASSERT_TRUE(waited("the annual debt window", [this] { return activeFormAs<fees::HP_Thang_Nam>() != nullptr; }))
        << messageLog();
    auto *year = activeForm()->findChild<QComboBox *>(QStringLiteral("cboNam"));
    ASSERT_NE(year, nullptr);
    const int first = schoolYear();
    // The entry reads like "2024 - 2025" when the school year begins in 2024.
    ASSERT_TRUE(pickComboText(year, QString::number(first) + QStringLiteral(" - ") + QString::number(first + 1)));
    // September to December of the first year ticked by clicks on their boxes.
    const QList<QCheckBox *> boxes = activeForm()->findChildren<QCheckBox *>(QStringLiteral("N1"));
    // All 24 month boxes share one object name and are told apart by position alone, two years of
    // twelve. Index 8 is September of the first year and index 11 its December.
    ASSERT_EQ(boxes.size(), 24);
    for (int i = 8; i < 12; ++i) {
        // A click toggles, so a box that is already ticked must be left alone or it would go off.
        if (!boxes.at(i)->isChecked())
            QTest::mouseClick(boxes.at(i), Qt::LeftButton);
        ASSERT_TRUE(boxes.at(i)->isChecked()) << i;
    }
    clickFormTool(QStringLiteral("refresh"));
    grid::Sheet *sheet = activeSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(waited("the major's students and four months",
                       [&] { return sheet->Rows() > 2 && sheet->ColumnIndex(QStringLiteral("T12") + QString::number(first)) > 0; }))
        << messageLog();
    // The total row is the last one; its caption is checked before its figures are compared.
    const int total = sheet->Rows();
    ASSERT_EQ(sheet->CellText(total, 3), QString::fromUtf8("Tổng cộng"));
    // Amounts are shown with spaces between groups, so "1 250 000" becomes 1250000. The text is
    // copied first because remove changes the string it is called on. An empty cell reads as 0,
    // which agrees with the 0 that COALESCE gives for a month without rows.
    const auto amount = [](const QString &text) { return QString(text).remove(QLatin1Char(' ')).toDouble(); };
    int months = 0;
    double chargedInAll = 0;
    for (int m = 0; m < 24; ++m) {
        // Counts months onward from September of the first year: m = 0 gives 9 of first, m = 3
        // gives 12 of first, m = 4 gives 1 of first + 1, and m = 23 gives 8 of first + 2.
        const int month = (8 + m) % 12 + 1;
        const int y = first + (8 + m) / 12;
        // Month and year are joined without padding, so September 2024 is "92024". With "T" in
        // front it names the column of charges, with "DT" that of payments.
        const QString key = QString::number(month) + QString::number(y);
        const int due = sheet->ColumnIndex(QStringLiteral("T") + key);
        // A month without a column was not ticked and is passed over. Months beyond the four
        // clicked here are still checked if the window shows them.
        if (due <= 0)
            continue;
        ++months;
        const core::Params params {{QStringLiteral(":m"), QVariant(major)}, {QStringLiteral(":t"), QVariant(month)},
                                   {QStringLiteral(":n"), QVariant(y)}};
        // The expected charge comes straight from the table, leaving out the 'GhiChu' rows.
        const double charged = scalar(QStringLiteral("SELECT COALESCE(SUM(SoTien), 0) FROM udeHocPhiThang WHERE"
                                                     " substr(MaHS, 1, 5) = :m AND Thang = :t AND Nam = :n AND Loai <> 'GhiChu'"),
                                      params)
                                   .toDouble();
        // Payments are kept in another table, where dot is matched with the month.
        const double paid = scalar(QStringLiteral("SELECT COALESCE(SUM(sotien), 0) FROM udeHocPhi WHERE"
                                                  " substr(mahs, 1, 5) = :m AND dot = :t AND nam = :n"),
                                   params)
                                .toDouble();
        chargedInAll += charged;
        EXPECT_EQ(amount(sheet->CellText(total, due)), charged) << key.toStdString();
        EXPECT_EQ(amount(sheet->CellText(total, sheet->ColumnIndex(QStringLiteral("DT") + key))), paid)
            << key.toStdString();
    }
    ASSERT_GE(months, 4);
    // Ensures the comparisons were not just zero against zero.
    EXPECT_GT(chargedInAll, 0);

    // The first ticked month off, by a click on its box; the next read leaves it out.
    QCheckBox *ticked = boxes.at(8);
    // The column count is taken before the box is clicked. A month owns two columns, "T" and "DT",
    // so leaving one out must make the sheet exactly two columns narrower after the refresh.
    const int before = sheet->Columns();
    QTest::mouseClick(ticked, Qt::LeftButton);
    clickFormTool(QStringLiteral("refresh"));
    ASSERT_TRUE(waited("two columns fewer", [&] { return sheet->Columns() == before - 2; })) << messageLog();
    snap(QStringLiteral("explore_annual_debt"));
}

// Parameterized tests are instantiated by fixture name, so the two derived fixtures need lines of
// their own below. Each test runs once for each engine in testEngines(), with the engine's name in
// the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, ExploreOffice, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
INSTANTIATE_TEST_SUITE_P(Engines, ExploreBusyLog, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
INSTANTIATE_TEST_SUITE_P(Engines, ExploreBusyOffice, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
