// The records clerk and the accountant looking at what the windows show: what a first look at a register,
// a list or a print finds wrong.

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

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

INSTANTIATE_TEST_SUITE_P(Engines, ExploreRecords, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
