// The records clerk and the accountant looking at what the windows show: what a first look at a register,
// a list or a print finds wrong.

#include <QFontMetrics>
#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QTest>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

#include "fees/feestats.h"
#include "fees/ui/HP_udeQuyenThu.h"
#include "fees/ui/HP_udeThongKeHP.h"
#include "grid/ui/sheet.h"
#include "records/ui/udeListHosoSV.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

class ExploreRecords : public JourneyTest
{
};

// Whether the row number of a first-column cell that carries the row's check box shows whole: the style's
// room for the text beside the box, less the text margins, holds the number in the cell's font.
::testing::AssertionResult rowNumberShowsWhole(grid::Sheet *g, int row)
{
    QTableView *view = g->view();
    const QModelIndex index = view->model()->index(row - 1, 0);
    const QString number = index.data(Qt::DisplayRole).toString();
    if (number.isEmpty())
        return ::testing::AssertionFailure() << "row " << row << " shows no number";
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasCheckIndicator;
    option.text = number;
    const QVariant font = index.data(Qt::FontRole);
    option.font = font.isValid() ? font.value<QFont>() : view->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.displayAlignment = Qt::AlignCenter;
    QStyle *style = view->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, view).width() - 2 * margin;
    const int needed = option.fontMetrics.horizontalAdvance(number);
    if (room >= needed)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << " number " << number.toStdString() << " needs "
                                         << needed << " px beside its box, the column leaves " << room;
}

// The student register numbers its rows beside each row's check box; the tenth row and on show their
// numbers whole.
TEST_P(ExploreRecords, StudentRegisterShowsLongRowNumbersBesideTheTick)
{
    clickNode(QStringLiteral("ro1"));
    clickRibbon(QStringLiteral("ql_sv"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<records::udeListHosoSV>() != nullptr; })) << messageLog();
    grid::Sheet *students = activeSheet();
    ASSERT_NE(students, nullptr);
    ASSERT_TRUE(waitFor([&] { return students->Rows() >= 100; })) << students->Rows();
    EXPECT_TRUE(rowNumberShowsWhole(students, 10));
    EXPECT_TRUE(rowNumberShowsWhole(students, 100));
}

// Whether a cell's text shows whole in its column as the grid draws it.
::testing::AssertionResult cellShowsWhole(grid::Sheet *g, int row, int col)
{
    QTableView *view = g->view();
    QFont font = g->CellFont(row, col);
    if (g->IsTotalRow(row))
        font.setBold(true);
    const QString text = g->CellFormattedText(row, col);
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const int needed = QFontMetrics(font).horizontalAdvance(text) + margin;
    const int width = view->columnWidth(col - 1);
    if (needed <= width)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << " column " << col << " \"" << text.toStdString()
                                         << "\" needs " << needed << " px, the column is " << width;
}

// Drags the right edge of a column's header by dx pixels, as a hand widens a column.
void dragColumnEdge(grid::Sheet *g, int col, int dx)
{
    QHeaderView *header = g->view()->horizontalHeader();
    QWidget *target = header->viewport();
    const int edge = header->sectionViewportPosition(col - 1) + header->sectionSize(col - 1) - 1;
    const QPoint from(edge, header->height() / 2);
    QTest::mouseMove(target, from);
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(target, from + QPoint(dx * step / 4, 0));
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, 0));
    settle();
}

// The fee statistics: the unit rows' sums and the class names show whole, and a column the accountant widened
// keeps its width when the figures are read again.
TEST_P(ExploreRecords, FeeStatisticsShowWholeAmountsAndKeepWidenedColumns)
{
    clickRibbon(QStringLiteral("rep_TKHP"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<fees::HP_udeThongKeHP>() != nullptr; })) << messageLog();
    grid::Sheet *g = activeSheet();
    ASSERT_NE(g, nullptr);
    clickFormTool(QStringLiteral("HocPhiLop"));
    ASSERT_TRUE(waitFor([&] { return g->Rows() > 2; })) << messageLog();
    for (int row = 1; row <= g->Rows(); ++row) {
        for (int col = fees::tkhpcol::Ten; col <= fees::tkhpcol::Thieu; ++col)
            EXPECT_TRUE(cellShowsWhole(g, row, col));
    }

    const int widened = g->view()->columnWidth(fees::tkhpcol::NoTruoc - 1) + 60;
    dragColumnEdge(g, fees::tkhpcol::NoTruoc, 60);
    ASSERT_NEAR(g->view()->columnWidth(fees::tkhpcol::NoTruoc - 1), widened, 2);
    clickFormTool(QStringLiteral("HocPhiLop"));
    ASSERT_TRUE(waitFor([&] { return g->Rows() > 2; })) << messageLog();
    EXPECT_NEAR(g->view()->columnWidth(fees::tkhpcol::NoTruoc - 1), widened, 2);
}

// The receipt books: every column's caption, wrapped in its column, stands whole in the header.
TEST_P(ExploreRecords, ReceiptBooksHeaderShowsWholeCaptions)
{
    clickRibbon(QStringLiteral("ql_dmso"));
    fees::HP_udeQuyenThu *books = nullptr;
    ASSERT_TRUE(waitFor([&] {
        books = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *b = qobject_cast<fees::HP_udeQuyenThu *>(w); b && b->isVisible())
                books = b;
        }
        return books != nullptr;
    })) << messageLog();
    QTableView *view = books->grid().view();
    QHeaderView *header = view->horizontalHeader();
    const QFontMetrics metrics(header->font());
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    for (int col = 1; col <= books->grid().Columns(); ++col) {
        if (view->isColumnHidden(col - 1))
            continue;
        const QString caption = books->grid().ColumnHeader(col);
        const int height = metrics
                               .boundingRect(QRect(0, 0, header->sectionSize(col - 1) - margin, 10000),
                                             Qt::TextWordWrap | Qt::AlignHCenter, caption)
                               .height();
        EXPECT_LE(height, header->height()) << caption.toStdString();
    }
    // "Xong" unloads the window.
    const QPointer<QWidget> closing(books);
    clickButton(books, QStringLiteral("Xong"));
    EXPECT_TRUE(waited("the receipt books window to close", [closing] { return !closing || !closing->isVisible(); }));
}

INSTANTIATE_TEST_SUITE_P(Engines, ExploreRecords, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
