// The pay sheet's column tools by hand: an amount typed in the first staff row copied down to every row below,
// an item's column emptied, the formulas and totals following each, and the month saved as shown.

#include <QScrollBar>
#include <QTableView>

#include "core/database.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "payroll/ui/Luong_Thang.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class PayTools : public JourneyTest
{
protected:
    // A template of three items: the basic pay, the advance and the net pay computed from them; no month saved.
    void prepare(core::Database &db) override
    {
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM kvLuongThang")).ok());
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM kvCachTinhLuong")).ok());
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM udeTieuthuc WHERE ma IN ('LL01', 'LL02', 'LL03', 'LM01')")).ok());
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO udeTieuthuc (ma, ten) VALUES ('LM01', :m), ('LL01', :a),"
                                           " ('LL02', :b), ('LL03', :c)"),
                            {{QStringLiteral(":m"), u("Lương cơ hưu")}, {QStringLiteral(":a"), u("Lương cơ bản")},
                             {QStringLiteral(":b"), u("Tạm ứng")}, {QStringLiteral(":c"), u("Thực lĩnh")}})
                        .ok());
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO kvCachTinhLuong (MaBL, MaCot, stt, congthuc) VALUES"
                                           " ('LM01', 'LL01', 1, ''), ('LM01', 'LL02', 2, ''),"
                                           " ('LM01', 'LL03', 3, '[01]-[02]')"))
                        .ok());
    }

    // Drags the sheet's horizontal scroll bar until the cell's centre is in view.
    void showCell(grid::Sheet *sheet, int row, int col)
    {
        QTableView *view = sheet->view();
        QScrollBar *bar = view->horizontalScrollBar();
        const QRect port(view->viewport()->mapTo(sheet, QPoint(0, 0)), view->viewport()->size());
        scrollUntil(bar, [&] { return port.contains(sheet->CellRect(row, col).center()); });
    }

    double stored(const QString &mahs, const char *item)
    {
        return scalar(QStringLiteral("SELECT SoTien FROM kvLuongThang WHERE mahs = :m AND loai = :l AND thang = :t"
                                     " AND nam = :n"),
                      {{QStringLiteral(":m"), mahs}, {QStringLiteral(":l"), QString::fromLatin1(item)},
                       {QStringLiteral(":t"), core::today().month()}, {QStringLiteral(":n"), core::today().year()}})
            .toDouble();
    }
};

TEST_P(PayTools, AnAmountCopiedDownAndAColumnEmptiedAreComputedAndSaved)
{
    clickNode(QStringLiteral("gv201"));
    clickRibbon(QStringLiteral("luong_thang"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<payroll::Luong_Thang>() != nullptr; })) << messageLog();
    auto *month = activeFormAs<payroll::Luong_Thang>();
    auto *tpl = month->findChild<grid::TxCombo *>(QStringLiteral("cboCongthuc"));
    ASSERT_TRUE(pickComboText(tpl, u("Lương cơ hưu")));
    messages().clear();
    clickFormTool(QStringLiteral("refresh"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    grid::Sheet *sheet = month->findChild<grid::Sheet *>(QStringLiteral("Grid"));
    ASSERT_NE(sheet, nullptr);
    const int first = 2;
    const int last = sheet->Rows() - 1; // the total row follows the staff
    ASSERT_GE(last, first + 1) << "the finance office needs two staff members";
    const int staff = last - first + 1;
    const int basic = sheet->ColumnIndex(QStringLiteral("LL01"));
    const int advance = sheet->ColumnIndex(QStringLiteral("LL02"));
    const int net = sheet->ColumnIndex(QStringLiteral("LL03"));
    ASSERT_TRUE(basic > 0 && advance > 0 && net > 0);

    showCell(sheet, first, basic);
    typeInCell(sheet, first, basic, QStringLiteral("8000000"));
    showCell(sheet, first, advance);
    typeInCell(sheet, first, advance, QStringLiteral("1500000"));
    EXPECT_EQ(sheet->CellText(first, net), QStringLiteral("6500000"));

    // The basic pay down to every row below: their net pay follows, and the totals.
    showCell(sheet, first, basic);
    clickCell(sheet, first, basic);
    clickFormTool(QStringLiteral("copy"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    for (int row = first + 1; row <= last; ++row) {
        EXPECT_EQ(sheet->CellText(row, basic), QStringLiteral("8000000")) << row;
        EXPECT_EQ(sheet->CellText(row, net), QStringLiteral("8000000")) << row;
    }
    EXPECT_EQ(sheet->CellText(sheet->Rows(), basic), QString::number(8000000LL * staff));
    EXPECT_EQ(sheet->CellText(sheet->Rows(), net), QString::number(8000000LL * staff - 1500000));

    // The advance emptied in every row: the first row's net pay is its basic pay again.
    showCell(sheet, first, advance);
    clickCell(sheet, first, advance);
    clickFormTool(QStringLiteral("del1"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(sheet->CellText(first, advance), QString());
    EXPECT_EQ(sheet->CellText(first, net), QStringLiteral("8000000"));
    EXPECT_EQ(sheet->CellText(sheet->Rows(), net), QString::number(8000000LL * staff));

    clickFormTool(QStringLiteral("save"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    for (int row = first; row <= last; ++row) {
        const QString mahs = sheet->RowKey(row);
        EXPECT_DOUBLE_EQ(stored(mahs, "LL01"), 8000000) << mahs.toStdString();
        EXPECT_DOUBLE_EQ(stored(mahs, "LL03"), 8000000) << mahs.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvLuongThang WHERE loai = 'LL02'")), 0);
    for (int row = first; row <= last; ++row)
        EXPECT_FALSE(sheet->RowChanged(row)) << row;
}

// Staff rows sorted from the grid menu keep their own amounts: an amount typed after the sort is stored for the
// staff member its row names, the guide row stays first and the total row last.
TEST_P(PayTools, StaffRowsSortedFromTheGridMenuKeepTheirOwnAmounts)
{
    clickNode(QStringLiteral("gv201"));
    clickRibbon(QStringLiteral("luong_thang"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<payroll::Luong_Thang>() != nullptr; })) << messageLog();
    auto *month = activeFormAs<payroll::Luong_Thang>();
    ASSERT_TRUE(pickComboText(month->findChild<grid::TxCombo *>(QStringLiteral("cboCongthuc")), u("Lương cơ hưu")));
    messages().clear();
    clickFormTool(QStringLiteral("refresh"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    grid::Sheet *sheet = month->findChild<grid::Sheet *>(QStringLiteral("Grid"));
    ASSERT_NE(sheet, nullptr);
    const int first = 2;
    const int last = sheet->Rows() - 1;
    ASSERT_GE(last, first + 1) << "the finance office needs two staff members";
    const int basic = sheet->ColumnIndex(QStringLiteral("LL01"));
    const int net = sheet->ColumnIndex(QStringLiteral("LL03"));
    ASSERT_TRUE(basic > 0 && net > 0);
    const QString topBefore = sheet->RowKey(first);
    const QString bottomBefore = sheet->RowKey(last);
    showCell(sheet, first, basic);
    typeInCell(sheet, first, basic, QStringLiteral("5000000"));

    // By staff code, last first: the bottom row comes to the top, the guide and total rows stay where they were.
    const QString guide = sheet->CellText(1, basic);
    const auto renumber = answerBox(u("Cập nhật lại STT tăng dần tại cột đầu tiên?"), u("Không"));
    gridMenu(sheet, 2, u("Sắp xếp giảm dần"));
    EXPECT_TRUE(boxAnswered(renumber));
    ASSERT_TRUE(waitFor([&] { return sheet->RowKey(first) == bottomBefore; })) << messageLog();
    EXPECT_EQ(sheet->RowKey(last), topBefore);
    EXPECT_EQ(sheet->CellText(1, basic), guide);
    EXPECT_EQ(sheet->CellText(sheet->Rows(), 3), u("Tổng cộng"));
    EXPECT_EQ(sheet->CellText(last, basic), QStringLiteral("5000000"));

    showCell(sheet, first, basic);
    typeInCell(sheet, first, basic, QStringLiteral("7000000"));
    EXPECT_EQ(sheet->CellText(first, net), QStringLiteral("7000000"));
    EXPECT_EQ(sheet->CellText(sheet->Rows(), basic), QStringLiteral("12000000"));
    messages().clear();
    clickFormTool(QStringLiteral("save"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_DOUBLE_EQ(stored(bottomBefore, "LL01"), 7000000);
    EXPECT_DOUBLE_EQ(stored(topBefore, "LL01"), 5000000);
    EXPECT_DOUBLE_EQ(stored(topBefore, "LL03"), 5000000);
}

INSTANTIATE_TEST_SUITE_P(Engines, PayTools, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
