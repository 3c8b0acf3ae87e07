// The field metadata laid out in the metadata window's grid and read back as the window hands it to the rules.

#include <gtest/gtest.h>

#include "grid/sheetmodel.h"
#include "records/ui/fieldformatview.h"

namespace {

using records::FieldFormatView;
using namespace records::fieldmeta;

// Takes the bytes as UTF-8, which the Vietnamese captions need: read as Latin-1, each accented
// letter would turn into two or three characters and no caption would match.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Builds a row from the four values that tell the kinds apart; the fields not set here keep
// FormatRow's defaults, so a test sets only the flags it is about. Only the caption goes through
// u(), as tab and name are plain ASCII.
FormatRow row(RowKind kind, const char *tab, const char *name, const char *caption)
{
    FormatRow r;
    r.kind = kind;
    r.tab = QString::fromLatin1(tab);
    r.name = QString::fromLatin1(name);
    r.caption = u(caption);
    return r;
}

// The order matters to the tests, which address rows by number. List indexes 0 to 4 are title,
// group 1, the field HoTen, a second title and its detail field; the same rows are 1 to 5 in the
// grid, which counts from one.
QList<FormatRow> sample()
{
    FormatRow name = row(RowKind::Field, "udehososv", "HoTen", "Họ tên");
    name.viewList = true;
    name.kiemTra = true;
    name.nhom = 1;
    name.stt = 2;
    name.kindText = u("Text (Văn bản)");
    name.note = u("Ghi");
    FormatRow detail = row(RowKind::DetailField, "udeQuaTrinh", "TuNam", "Từ năm");
    detail.hocPhi = true;
    return {row(RowKind::Title, "", "udehososv", "Hồ sơ học sinh"), row(RowKind::Group, "", "1", "Nhóm: 1"), name,
            row(RowKind::Title, "", "udeQuaTrinh", "Quá trình"), detail};
}

TEST(FieldFormatView, RowsComeBackAsTheyWereLaidOut)
{
    grid::SheetModel grid;
    FieldFormatView view(grid);
    view.setupGrid(15, 16371644);
    const QList<FormatRow> laid = sample();
    // The colour 123 is arbitrary and has to turn up again on the group row below, while the title
    // row takes kTitleColor instead.
    view.layRows(laid, Table::Students, false, 123);
    ASSERT_EQ(grid.Rows(), laid.size());
    EXPECT_EQ(grid.RowBackColor(1), FieldFormatView::kTitleColor);
    EXPECT_TRUE(grid.CellFont(1, FieldFormatView::ColTenGoi).bold());
    EXPECT_EQ(grid.RowBackColor(2), 123);
    EXPECT_EQ(grid.CellText(3, FieldFormatView::ColKieu), u("Text (Văn bản)"));
    EXPECT_EQ(grid.CellText(3, FieldFormatView::ColKiemTra), QStringLiteral("1"));
    // Reads the cells back into fresh rows, so a value that layRows left out of the grid, or that
    // rows() does not pick up, shows as a difference from the list laid out.
    const QList<FormatRow> back = view.rows();
    ASSERT_EQ(back.size(), laid.size());
    for (int i = 0; i < laid.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i].kind, laid[i].kind);
        EXPECT_EQ(back[i].tab, laid[i].tab);
        EXPECT_EQ(back[i].name, laid[i].name);
        EXPECT_EQ(back[i].caption, laid[i].caption);
        EXPECT_EQ(back[i].viewList, laid[i].viewList);
        EXPECT_EQ(back[i].hocPhi, laid[i].hocPhi);
        EXPECT_EQ(back[i].kiemTra, laid[i].kiemTra);
        EXPECT_EQ(back[i].nhom, laid[i].nhom);
        EXPECT_EQ(back[i].stt, laid[i].stt);
    }
    // Only HoTen, at list index 2, was given a note, so it is compared outside the loop.
    EXPECT_EQ(back[2].note, u("Ghi"));
}

// Staff rows show no student-list flags, except the enrolment right in the update mode.
TEST(FieldFormatView, StaffRowsLeaveTheStudentListsEmpty)
{
    const struct
    {
        Table table;
        bool update;
        bool tuyenSinhShown;
        bool hocPhiShown;
    } cases[] = {{Table::Students, false, true, true},
                 {Table::Staff, false, false, false},
                 {Table::Staff, true, true, false}};
    for (const auto &c : cases) {
        // Gives every pair of table and mode its own number, so a failure says which case it came
        // from.
        SCOPED_TRACE(int(c.table) * 2 + int(c.update));
        grid::SheetModel grid;
        FieldFormatView view(grid);
        view.setupGrid(15, 0);
        // All flags of this row are unset, yet a flag that applies still has text in its cell. A
        // flag that does not apply leaves the cell empty, and that is what isEmpty() tells apart.
        view.layRows({row(RowKind::Field, "t", "f", "F")}, c.table, c.update, 0);
        EXPECT_EQ(!grid.CellText(1, FieldFormatView::ColTuyenSinh).isEmpty(), c.tuyenSinhShown);
        EXPECT_EQ(!grid.CellText(1, FieldFormatView::ColHocPhi).isEmpty(), c.hocPhiShown);
        EXPECT_EQ(grid.CellText(1, FieldFormatView::ColViewList), QStringLiteral("0"));
    }
}

// A tick on a group's cell, read back, goes down through the rules and shows in the cells of its fields only.
TEST(FieldFormatView, ASettingGoneDownShowsInTheRowsThatTookIt)
{
    grid::SheetModel grid;
    FieldFormatView view(grid);
    view.setupGrid(15, 0);
    view.layRows(sample(), Table::Students, false, 0);
    ASSERT_EQ(FieldFormatView::settingOf(FieldFormatView::ColViewList), Setting::ViewList);
    EXPECT_FALSE(FieldFormatView::settingOf(FieldFormatView::ColTenGoi).has_value());
    // Grid row 2 is the group, found at index 1 in the list that rows() returns, hence the 1
    // handed to propagateDown.
    grid.setCellText(2, FieldFormatView::ColHocPhi, QStringLiteral("1"));
    QList<FormatRow> rows = view.rows();
    const int taken = propagateDown(rows, 1, Setting::HocPhi);
    // The group has a single field under it. The count stops at the next title, so the detail
    // field at index 4 is not reached.
    EXPECT_EQ(taken, 1);
    // The rules change only the list, so the cells stay old until showSetting writes the taken
    // rows back: here one row, HoTen, at list index 2 and grid row 3.
    view.showSetting(rows, 2, taken, Setting::HocPhi);
    EXPECT_EQ(grid.CellText(3, FieldFormatView::ColHocPhi), QStringLiteral("1"));
    // Grid row 4 is the second title, just past the one row taken; text here would mean that one
    // row too many was written.
    EXPECT_EQ(grid.CellText(4, FieldFormatView::ColHocPhi), QString());
}

} // namespace
