// The person picker's people laid out in its grid and read back for the save.

#include <gtest/gtest.h>

#include "grid/sheetmodel.h"
#include "records/ui/partnerview.h"

namespace {

using records::PartnerView;
using records::doitac::Person;

// A person's code and record ID, a partner's id and the texts come back as laid out; an edit marks its row, and
// after a save the row holds what the save gave it.
TEST(PartnerView, PeopleComeBackAsLaidOutAndTakeWhatTheSaveGave)
{
    grid::SheetModel grid;
    PartnerView view(grid);
    view.setupGrid();
    const QList<Person> laid {Person {QStringLiteral("1010001"), 7, 0, QStringLiteral("An"), QStringLiteral("HN"),
                                      QStringLiteral("09"), false},
                              Person {QStringLiteral("1010002"), 8, 31, QStringLiteral("Binh"), {}, {}, false}};
    view.layPeople(laid);
    ASSERT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.FindRow(QStringLiteral("1010002")), 2);
    QList<Person> back = view.people();
    ASSERT_EQ(back.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i].code, laid[i].code);
        EXPECT_EQ(back[i].personId, laid[i].personId);
        EXPECT_EQ(back[i].partnerId, laid[i].partnerId);
        EXPECT_EQ(back[i].name, laid[i].name);
        EXPECT_EQ(back[i].address, laid[i].address);
        EXPECT_FALSE(back[i].changed);
    }

    const int typed = grid.AddRow();
    grid.setCellText(typed, PartnerView::ColHoTen, QStringLiteral("Cong ty"));
    grid.setRowChanged(typed, true);
    back = view.people();
    ASSERT_EQ(back.size(), 3);
    EXPECT_TRUE(back[2].changed);
    back[2].partnerId = 40;
    back[2].code = QStringLiteral("40");
    back[2].personId = 40;
    back[2].changed = false;
    view.showSaved(back);
    EXPECT_EQ(grid.RowKey(typed), QStringLiteral("40"));
    EXPECT_EQ(grid.RowData(typed), 40);
    EXPECT_FALSE(grid.RowChanged(typed));
    EXPECT_EQ(view.people()[2].partnerId, 40);
}

} // namespace
