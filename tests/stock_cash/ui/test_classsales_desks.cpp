// Two workstations on one database with the uniform sales of one block's month open, each through its own
// connection and main window, typing into the sheet and clicking its tools. Cells each changed alone are both
// kept; a cell the other workstation wrote since the sheet was read, or cleared and typed again, is refused naming
// who and when, the typed value stays until the user agrees to read the month again; the workstation that added a
// cell writes it again freely; the posting of a sheet whose quantities changed elsewhere since it was read is
// refused the same way and posts once read again; so is the posting of a sheet read before the other workstation
// posted the same month, and nothing of that posting is removed.

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "core/rowguard.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/ui/udeMain.h"
#include "stock_cash/ui/DP_Thang.h"
#include "tests/fixtures/school.h"
#include "tests/records/ui/inputs.h"
#include "tests/shell/ui/deskpair.h"
#include "tests/support/testdb.h"

using namespace shell_ui_test;
using namespace records_input;
namespace school = testing_support::school;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kBinh = school::classRunning + QStringLiteral("02");
const QString kDuc = school::classRunning + QStringLiteral("03");
// When desk A's write is stored, and when desk B's.
const QDateTime kFirstSave(school::schoolDay, QTime(10, 5, 7));
const QDateTime kLaterSave(school::schoolDay, QTime(10, 20, 0));

QString refusal(const QString &what, const char *who, const QDateTime &when)
{
    return what + u(" đã được ") + u(who) + u(" sửa lúc ") + when.toString(QStringLiteral("HH:mm:ss dd/MM/yyyy"))
        + u(" sau khi máy này đọc dữ liệu, nên chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình.");
}

// The same refusal of a posting.
QString postRefusal(const QString &what, const char *who, const QDateTime &when)
{
    return what + u(" đã được ") + u(who) + u(" sửa lúc ") + when.toString(QStringLiteral("HH:mm:ss dd/MM/yyyy"))
        + u(" sau khi máy này đọc dữ liệu, nên chưa kết chuyển gì.");
}

bool waitLong(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 30000);
}

// The row of the combo's pop-up whose text is `text`, picked by the mouse.
bool pick(grid::TxCombo &combo, const QString &text)
{
    const int row = combo.findText(text);
    if (row < 0)
        return false;
    QTest::mouseClick(&combo, Qt::LeftButton, {}, QPoint(combo.width() - 6, combo.height() / 2));
    if (!waitLong([&combo] { return combo.view() && combo.view()->isVisible(); }))
        return false;
    QAbstractItemView *view = combo.view();
    const QModelIndex index = view->model()->index(row, combo.modelColumn(), combo.rootModelIndex());
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    QTest::mouseMove(view->viewport(), QPoint(rect.left() + 2, rect.center().y()));
    QTest::mouseMove(view->viewport(), rect.center());
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, rect.center());
    return waitLong([view] { return !view->isVisible(); }) && combo.currentIndex() == row;
}

class ClassSalesDesks : public ::testing::TestWithParam<core::Engine>
{
protected:
    ClassSalesDesks()
        : shared(GetParam())
        , a(shared, QStringLiteral("ADMIN"), school::staffAdmin)
        , b(shared, QStringLiteral("THUNGAN"), school::staffCashier)
    {
    }

    void SetUp() override { ASSERT_TRUE(shared.ok() && a.ok() && b.ok()); }

    // The sheet opened on the desk over the IT block as the program's key opens it, on September 2024.
    stock_cash::DP_Thang *open(Desk &desk)
    {
        desk.registry().add(QStringLiteral("dp_thang"), [&desk](const shell::CommandContext &context) -> core::Status {
            stock_cash::DP_Thang::open(desk.main(), context);
            return {};
        });
        if (!desk.activate() || !desk.clickNode(QStringLiteral("ko") + school::majorIT)
            || !desk.run(QStringLiteral("dp_thang")))
            return nullptr;
        QList<stock_cash::DP_Thang *> all = desk.main().findChildren<stock_cash::DP_Thang *>();
        if (all.isEmpty())
            return nullptr;
        stock_cash::DP_Thang *w = all.last();
        if (!pick(w->yearCombo(), QStringLiteral("2024")) || !pick(w->monthCombo(), QStringLiteral("9")))
            return nullptr;
        return w->grid().FindRow(kBinh) > 1 ? w : nullptr;
    }

    // Types into the cell of the student and column key on the desk, the clock standing at `at`.
    void type(Desk &desk, stock_cash::DP_Thang &w, const QString &mahs, const char *column, const QString &text,
              const QDateTime &at)
    {
        const core::ClockOverride clock(at, core::ClockMode::Stands);
        ASSERT_TRUE(desk.activate());
        grid::Sheet &g = w.grid();
        const int row = g.FindRow(mahs);
        const int col = g.ColumnIndex(QString::fromLatin1(column));
        ASSERT_TRUE(row > 1 && col > 0);
        typeIntoCell(g, row, col, text);
    }

    double shown(stock_cash::DP_Thang &w, const QString &mahs, const char *column)
    {
        const grid::Sheet &g = w.grid();
        return g.CellValue(g.FindRow(mahs), g.ColumnIndex(QString::fromLatin1(column)));
    }
    QString stored(const QString &mahs, const char *loai)
    {
        return shared.scalarText(QStringLiteral("SELECT COALESCE(GhiChu, CAST(SoLuong AS VARCHAR(20))) FROM"
                                                " kivDongPhucThang WHERE MaHS = :m AND Loai = :l AND Thang = 9"
                                                " AND Nam = 2024"),
                                 {{QStringLiteral(":m"), mahs}, {QStringLiteral(":l"), QString::fromLatin1(loai)}});
    }
    double storedQuantity(const QString &mahs, const char *loai) { return stored(mahs, loai).toDouble(); }
    QStringList shownTexts()
    {
        QStringList out;
        for (const auto &e : shared.messages().shown())
            out << e.text;
        return out;
    }

    SharedSchool shared;
    Desk a;
    Desk b;
};

TEST_P(ClassSalesDesks, EditsOfOneMonthOnTwoWorkstations)
{
    stock_cash::DP_Thang *wa = open(a);
    stock_cash::DP_Thang *wb = open(b);
    ASSERT_TRUE(wa && wb);

    // Different cells, and one student's quantity and note: each written.
    type(a, *wa, kBinh, "VU01", QStringLiteral("2"), kFirstSave);
    type(b, *wb, kDuc, "VU01", QStringLiteral("3"), kLaterSave);
    type(b, *wb, kBinh, "GhiChu", u("Cỡ M"), kLaterSave);
    type(a, *wa, kBinh, "VU02", QStringLiteral("1"), kFirstSave);
    ASSERT_TRUE(shownTexts().isEmpty()) << shownTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(storedQuantity(kBinh, "VU01"), 2);
    EXPECT_DOUBLE_EQ(storedQuantity(kBinh, "VU02"), 1);
    EXPECT_DOUBLE_EQ(storedQuantity(kDuc, "VU01"), 3);
    EXPECT_EQ(stored(kBinh, "GhiChu"), u("Cỡ M"));

    // B types over a cell A wrote after B's read: refused naming A; declined, B's typing stays.
    const QString what = u("Quần âu tháng 9/2024 của Trần Văn Bình");
    shared.messages().answerNext(false);
    type(b, *wb, kBinh, "VU02", QStringLiteral("4"), kLaterSave);
    const QStringList refused {refusal(what, "Quản Trị Viên (2010001)", kFirstSave), core::reloadQuestion()};
    ASSERT_TRUE(waitLong([this] { return shownTexts().size() == 2; }))
        << shownTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shownTexts(), refused);
    EXPECT_DOUBLE_EQ(shown(*wb, kBinh, "VU02"), 4);
    EXPECT_DOUBLE_EQ(storedQuantity(kBinh, "VU02"), 1);

    // Typed again and agreed: B reads the month again and shows what A stored beside B's own.
    shared.messages().clear();
    shared.messages().answerNext(true);
    type(b, *wb, kBinh, "VU02", QStringLiteral("5"), kLaterSave);
    ASSERT_TRUE(waitLong([&] { return shown(*wb, kBinh, "VU02") == 1; }))
        << shownTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shownTexts(), refused);
    EXPECT_DOUBLE_EQ(shown(*wb, kBinh, "VU01"), 2);
    EXPECT_DOUBLE_EQ(storedQuantity(kBinh, "VU02"), 1);

    // Read again, B's write goes through; and B writes its own cell again.
    shared.messages().clear();
    type(b, *wb, kBinh, "VU02", QStringLiteral("6"), kLaterSave);
    type(b, *wb, kBinh, "VU02", QStringLiteral("7"), kLaterSave);
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(storedQuantity(kBinh, "VU02"), 7);

    // A's sheet still shows what A read: A's posting is refused naming B's write, and posts nothing.
    const QString charges = QStringLiteral("SELECT COUNT(*) FROM udeHocPhiThang WHERE Thang = 10 AND Nam = 2024");
    const QString before = shared.scalarText(charges);
    const QString vouchers = QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE MaKetXuat = :k");
    const core::Params posting {{QStringLiteral(":k"), QString(school::majorIT + QStringLiteral("92024"))}};
    ASSERT_TRUE(a.activate());
    shared.messages().answerNext(true);   // the posting's question
    shared.messages().answerNext(false);  // reading again
    ASSERT_TRUE(clickTool(*wa, QStringLiteral("chuyen")));
    ASSERT_EQ(shownTexts().size(), 3) << shownTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shownTexts().at(1), postRefusal(what, "Lý Thị Thu (2010002)", kLaterSave));
    EXPECT_EQ(shownTexts().at(2), core::reloadQuestion());
    EXPECT_EQ(shared.scalarText(charges), before);
    EXPECT_EQ(shared.scalarText(vouchers, posting), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(shown(*wa, kBinh, "VU02"), 1);

    // Asked again and agreed, A reads the month; the next posting posts what both stored.
    shared.messages().clear();
    shared.messages().answerNext(true);
    shared.messages().answerNext(true);
    ASSERT_TRUE(clickTool(*wa, QStringLiteral("chuyen")));
    EXPECT_DOUBLE_EQ(shown(*wa, kBinh, "VU02"), 7);
    EXPECT_DOUBLE_EQ(shown(*wa, kDuc, "VU01"), 3);
    shared.messages().clear();
    shared.messages().answerNext(true);
    ASSERT_TRUE(clickTool(*wa, QStringLiteral("chuyen")));
    EXPECT_EQ(shownTexts().size(), 1) << shownTexts().join(QLatin1Char('\n')).toStdString();
    const QString charge = QStringLiteral("SELECT SoTien FROM udeHocPhiThang WHERE MaHS = :m AND Thang = 10"
                                          " AND Nam = 2024 AND Loai = 'TO03'");
    EXPECT_DOUBLE_EQ(shared.scalarText(charge, {{QStringLiteral(":m"), kBinh}}).toDouble(), 2 * 100000 + 7 * 120000);
    EXPECT_DOUBLE_EQ(shared.scalarText(charge, {{QStringLiteral(":m"), kDuc}}).toDouble(), 3 * 100000);
    EXPECT_EQ(shared.scalarText(vouchers, posting), QStringLiteral("1"));
}

// A deletes the month of a sheet read before B typed a quantity: refused whole, naming B's cell, who and when,
// nothing deleted; declined, A's sheet stays as read; agreed, it is read again and the next delete takes the month.
TEST_P(ClassSalesDesks, AMonthChangedSinceTheSheetWasReadIsNotDeleted)
{
    stock_cash::DP_Thang *wa = open(a);
    ASSERT_TRUE(wa);
    type(a, *wa, kBinh, "VU01", QStringLiteral("2"), kFirstSave);
    stock_cash::DP_Thang *wb = open(b);
    ASSERT_TRUE(wb);
    type(b, *wb, kDuc, "VU02", QStringLiteral("3"), kLaterSave);
    ASSERT_TRUE(shownTexts().isEmpty()) << shownTexts().join(QLatin1Char('\n')).toStdString();
    const QString rows = QStringLiteral("SELECT COUNT(*) FROM kivDongPhucThang WHERE Thang = 9 AND Nam = 2024");
    ASSERT_EQ(shared.scalarText(rows), QStringLiteral("2"));

    ASSERT_TRUE(a.activate());
    shared.messages().answerNext(true);   // delete the month?
    shared.messages().answerNext(false);  // read again?
    ASSERT_TRUE(clickTool(*wa, QStringLiteral("del")));
    ASSERT_EQ(shownTexts().size(), 3) << shownTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shownTexts().at(1), u("Quần âu tháng 9/2024 của ") + wb->grid().CellText(wb->grid().FindRow(kDuc), 3)
                                      + u(" đã được Lý Thị Thu (2010002) sửa lúc ")
                                      + kLaterSave.toString(QStringLiteral("HH:mm:ss dd/MM/yyyy"))
                                      + u(" sau khi máy này đọc dữ liệu, nên chưa xoá gì."));
    EXPECT_EQ(shownTexts().at(2), core::reloadQuestion());
    EXPECT_EQ(shared.scalarText(rows), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(shown(*wa, kDuc, "VU02"), 0);

    shared.messages().clear();
    shared.messages().answerNext(true);
    shared.messages().answerNext(true);
    ASSERT_TRUE(clickTool(*wa, QStringLiteral("del")));
    EXPECT_DOUBLE_EQ(shown(*wa, kDuc, "VU02"), 3);
    EXPECT_EQ(shared.scalarText(rows), QStringLiteral("2"));
    shared.messages().clear();
    shared.messages().answerNext(true);
    ASSERT_TRUE(clickTool(*wa, QStringLiteral("del")));
    EXPECT_EQ(shownTexts().size(), 1) << shownTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shared.scalarText(rows), QStringLiteral("0"));
}

TEST_P(ClassSalesDesks, ACellClearedAndTypedAgainIsNotTheCellReadBefore)
{
    const QDateTime typedAgain(school::schoolDay, QTime(10, 12, 30));
    stock_cash::DP_Thang *wa = open(a);
    ASSERT_TRUE(wa);
    type(a, *wa, kBinh, "VU01", QStringLiteral("2"), kFirstSave);
    stock_cash::DP_Thang *wb = open(b);
    ASSERT_TRUE(wb);
    EXPECT_DOUBLE_EQ(shown(*wb, kBinh, "VU01"), 2);

    // A cell typed again is clicked afresh: first a click on another student's cell.
    const auto retype = [this](stock_cash::DP_Thang &w, const QString &mahs, const char *column, const QString &text,
                               const QDateTime &at) {
        ASSERT_TRUE(a.activate());
        grid::Sheet &g = w.grid();
        clickCell(g, g.FindRow(mahs == kBinh ? kDuc : kBinh), g.ColumnIndex(QStringLiteral("VU01")));
        type(a, w, mahs, column, text, at);
    };

    // A clears the cell B read and types it again: B's save over what it read is refused, naming A's new write.
    retype(*wa, kBinh, "VU01", QStringLiteral("0"), kFirstSave);
    const QString rows = QStringLiteral("SELECT COUNT(*) FROM kivDongPhucThang WHERE MaHS = :m AND Loai = 'VU01'");
    ASSERT_EQ(shared.scalarText(rows, {{QStringLiteral(":m"), kBinh}}), QStringLiteral("0"));
    retype(*wa, kBinh, "VU01", QStringLiteral("4"), typedAgain);
    ASSERT_TRUE(shownTexts().isEmpty()) << shownTexts().join(QLatin1Char('\n')).toStdString();
    shared.messages().answerNext(false);
    type(b, *wb, kBinh, "VU01", QStringLiteral("5"), kLaterSave);
    ASSERT_TRUE(waitLong([this] { return shownTexts().size() == 2; }))
        << shownTexts().join(QLatin1Char('\n')).toStdString();
    const QString what = u("Áo sơ mi tháng 9/2024 của Trần Văn Bình");
    EXPECT_EQ(shownTexts(),
              (QStringList {refusal(what, "Quản Trị Viên (2010001)", typedAgain), core::reloadQuestion()}));
    EXPECT_DOUBLE_EQ(storedQuantity(kBinh, "VU01"), 4);

    // A, who added the row, writes it again and again; so does a cell A adds where none was.
    shared.messages().clear();
    retype(*wa, kBinh, "VU01", QStringLiteral("3"), typedAgain);
    retype(*wa, kDuc, "VU02", QStringLiteral("1"), typedAgain);
    retype(*wa, kDuc, "VU02", QStringLiteral("2"), typedAgain);
    retype(*wa, kDuc, "VU02", QStringLiteral("6"), typedAgain);
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(storedQuantity(kBinh, "VU01"), 3);
    EXPECT_DOUBLE_EQ(storedQuantity(kDuc, "VU02"), 6);
}

// Both desks read the block's month; A posts it. B's posting from the sheet read before is refused whole, naming
// A's charge, who and when: A's charges and issue voucher stay. Agreed, B reads again and posts over A's posting.
TEST_P(ClassSalesDesks, APostingOfAMonthAnotherDeskPostedSinceTheReadIsRefused)
{
    stock_cash::DP_Thang *wa = open(a);
    ASSERT_TRUE(wa);
    type(a, *wa, kBinh, "VU01", QStringLiteral("2"), kFirstSave);
    stock_cash::DP_Thang *wb = open(b);
    ASSERT_TRUE(wb);
    ASSERT_DOUBLE_EQ(shown(*wb, kBinh, "VU01"), 2);

    const QString charge = QStringLiteral("SELECT nguoisua FROM udeHocPhiThang WHERE MaHS = :m AND Thang = 10"
                                          " AND Nam = 2024 AND Loai = 'TO03'");
    const core::Params binh {{QStringLiteral(":m"), kBinh}};
    const QString voucher = QStringLiteral("SELECT COALESCE(SUM(ID), 0) FROM kvPhieuNhapXuat WHERE MaKetXuat = :k");
    const core::Params posting {{QStringLiteral(":k"), QString(school::majorIT + QStringLiteral("92024"))}};
    {
        const core::ClockOverride clock(kFirstSave, core::ClockMode::Stands);
        ASSERT_TRUE(a.activate());
        shared.messages().answerNext(true);
        ASSERT_TRUE(clickTool(*wa, QStringLiteral("chuyen")));
    }
    ASSERT_EQ(shownTexts().size(), 1) << shownTexts().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(shared.scalarText(charge, binh), school::staffAdmin);
    const QString posted = shared.scalarText(voucher, posting);
    ASSERT_NE(posted, QStringLiteral("0"));

    shared.messages().clear();
    {
        const core::ClockOverride clock(kLaterSave, core::ClockMode::Stands);
        ASSERT_TRUE(b.activate());
        shared.messages().answerNext(true);   // the posting's question
        shared.messages().answerNext(false);  // reading again
        ASSERT_TRUE(clickTool(*wb, QStringLiteral("chuyen")));
    }
    ASSERT_EQ(shownTexts().size(), 3) << shownTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shownTexts().at(1), postRefusal(u("Học phí tháng 10/2024 của Trần Văn Bình, khoản Đồng phục"),
                                              "Quản Trị Viên (2010001)", kFirstSave));
    EXPECT_EQ(shownTexts().at(2), core::reloadQuestion());
    EXPECT_EQ(shared.scalarText(charge, binh), school::staffAdmin);
    EXPECT_EQ(shared.scalarText(voucher, posting), posted);

    // Asked again and agreed, B reads the month; its next posting replaces A's.
    shared.messages().clear();
    shared.messages().answerNext(true);
    shared.messages().answerNext(true);
    ASSERT_TRUE(clickTool(*wb, QStringLiteral("chuyen")));
    ASSERT_EQ(shownTexts().size(), 3) << shownTexts().join(QLatin1Char('\n')).toStdString();
    shared.messages().clear();
    shared.messages().answerNext(true);
    ASSERT_TRUE(clickTool(*wb, QStringLiteral("chuyen")));
    EXPECT_EQ(shownTexts().size(), 1) << shownTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shared.scalarText(charge, binh), school::staffCashier);
    EXPECT_NE(shared.scalarText(voucher, posting), posted);
    EXPECT_EQ(shared.scalarText(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE MaKetXuat = :k"), posting),
              QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ClassSalesDesks, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
