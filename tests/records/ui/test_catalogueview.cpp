// The catalogue's items laid out in the grid and read back as the window hands them to the rules.

#include <gtest/gtest.h>

#include "grid/sheetmodel.h"
#include "records/ui/catalogueview.h"

namespace {

using records::CatalogueView;
using records::catalogue::Item;

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

Item item(const char *code, const char *name)
{
    Item i;
    i.id = QString::fromLatin1(code).size();
    i.ma = QString::fromLatin1(code);
    i.ten = u(name);
    return i;
}

TEST(CatalogueView, AKindsCaptionsColumnsAndCellsAsTheWindowShowsThem)
{
    grid::SheetModel grid;
    CatalogueView view(grid);
    view.setupGrid(900);
    Item fees = item("TO01", "Học phí");
    fees.trongso = 1500000;
    fees.tenE = QStringLiteral("1");
    Item meals = item("TO02", "Tiền ăn");
    meals.tenE = QStringLiteral("6");
    meals.an = true;
    Item rate = item("TOAN", "Tiền ăn ngày");
    view.layItems(QStringLiteral("TO"), {fees, meals, rate});
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.ColumnHeader(CatalogueView::ColTenE), u("Loại"));
    EXPECT_EQ(grid.ColumnHeader(CatalogueView::ColTrongSo), u("Định mức"));
    EXPECT_TRUE(grid.ColumnVisible(CatalogueView::ColAn));
    EXPECT_FALSE(grid.ColumnVisible(CatalogueView::ColMaDN));
    EXPECT_EQ(grid.CellText(2, CatalogueView::ColTenE), u("Tiền ăn"));
    EXPECT_EQ(grid.CellData(2, CatalogueView::ColTenE), 6);
    EXPECT_EQ(grid.CellFormattedText(1, CatalogueView::ColTrongSo), QStringLiteral("1 500 000"));
    EXPECT_EQ(grid.CellText(2, CatalogueView::ColAn), QStringLiteral("1"));
    EXPECT_EQ(grid.RowBackColor(3), CatalogueView::kDailyRateColor);
    EXPECT_NE(grid.RowBackColor(1), CatalogueView::kDailyRateColor);
    EXPECT_FALSE(grid.RowChanged(1));

    // Another kind brings its own captions and the captions of creation back.
    Item shirt = item("VU01", "Áo");
    shirt.maDN = QStringLiteral("100000");
    view.layItems(QStringLiteral("VU"), {shirt});
    EXPECT_EQ(grid.ColumnHeader(CatalogueView::ColTen), u("Tên hàng"));
    EXPECT_EQ(grid.ColumnHeader(CatalogueView::ColMaDN), u("Đơn giá xuất"));
    EXPECT_TRUE(grid.ColumnVisible(CatalogueView::ColMaDN));
    EXPECT_EQ(grid.CellText(1, CatalogueView::ColMaDN), QStringLiteral("100000"));
    view.layItems(QStringLiteral("DO"), {});
    EXPECT_EQ(grid.ColumnHeader(CatalogueView::ColTen), u("Tên gọi"));
    EXPECT_EQ(grid.ColumnHeader(CatalogueView::ColTrongSo), u("Miễn giảm"));
    EXPECT_FALSE(grid.ColumnVisible(CatalogueView::ColMaDN));
}

// What is laid out comes back unchanged for every kind whose cells show something other than the stored text:
// fee kinds and income classes by their numbers, the T8 weight by its data under the CD item's name.
TEST(CatalogueView, ItemsComeBackAsTheyWereLaidOut)
{
    const struct
    {
        const char *kind;
        const char *tenE;
        double trongso;
        const char *trongsoName;
        const char *maDN;
    } cases[] = {
        {"TO", "6", 450000, "", ""},
        {"TO", "", 0, "", ""},
        {"LL", "#,##0", 0, "", "2"},
        {"T8", "", 3, "Cao đẳng", ""},
        {"VU", "AO", 80000, "", "100000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.tenE);
        grid::SheetModel grid;
        CatalogueView view(grid);
        view.setupGrid(900);
        Item laid = item("XX01", "Mục");
        laid.tenE = QString::fromLatin1(c.tenE);
        laid.trongso = c.trongso;
        laid.trongsoName = u(c.trongsoName);
        laid.maDN = QString::fromLatin1(c.maDN);
        laid.defa = true;
        view.layItems(QString::fromLatin1(c.kind), {laid});
        const QList<Item> back = view.items(QString::fromLatin1(c.kind));
        ASSERT_EQ(back.size(), 1);
        EXPECT_EQ(back[0].id, laid.id);
        EXPECT_EQ(back[0].ma, laid.ma);
        EXPECT_EQ(back[0].tenE, laid.tenE);
        EXPECT_EQ(back[0].trongso, laid.trongso);
        EXPECT_EQ(back[0].maDN, laid.maDN);
        EXPECT_TRUE(back[0].defa);
        EXPECT_FALSE(back[0].an);
        EXPECT_FALSE(back[0].changed);
        EXPECT_FALSE(back[0].ticked);
    }
}

// After a save the new item's ID and its code go into its row and the rows written lose their mark; an item the
// save did not take keeps its mark.
TEST(CatalogueView, ASaveShowsTheCodesAndIdsItGave)
{
    grid::SheetModel grid;
    CatalogueView view(grid);
    view.setupGrid(900);
    view.layItems(QStringLiteral("VU"), {item("VU01", "Áo"), Item {}, Item {}});
    grid.setCellText(2, CatalogueView::ColTen, u("Mũ"));
    grid.setRowChanged(2, true);
    grid.setRowChanged(3, true);
    QList<Item> items = view.items(QStringLiteral("VU"));
    items[1].ma = QStringLiteral("VU02");
    items[1].id = 42;
    items[1].changed = false;
    view.showSaved(items);
    EXPECT_EQ(grid.CellText(2, CatalogueView::ColMa), QStringLiteral("VU02"));
    EXPECT_EQ(grid.RowData(2), 42);
    EXPECT_FALSE(grid.RowChanged(2));
    EXPECT_TRUE(grid.RowChanged(3));
}

} // namespace
