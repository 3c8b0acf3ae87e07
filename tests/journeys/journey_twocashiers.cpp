// Cash and stock vouchers on two workstations over one database: one voucher opened for edit on both, the later
// save refused with who and when and the stored voucher shown once the user asks for it; the first voucher of a
// cash book without a code proposed on both, and the later save stored under the next number, which the cashier
// is told; a book code typed into the voucher proposing that book's next number.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "core/rowguard.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/udeMain.h"
#include "stock_cash/ui/DP_HangNhap.h"
#include "stock_cash/ui/DP_listNhapXuat.h"
#include "stock_cash/ui/NB_ListThuChi.h"
#include "stock_cash/ui/NB_ThuChi.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

// Plays out clashes between workstations that share one database, driving the real windows by
// clicks and keys. useWorkstation() decides which main window receives them, so it comes before
// each change of side, while dialog pointers taken earlier stay in use across the switches. The
// fixture's helpers open a payment dialog and fill it; the tests save, then compare the boxes on
// screen with values read by SQL. Message boxes collect in messages() until cleared, so a check
// for silence or for exactly two boxes depends on what was cleared before it.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

using stock_cash::DP_HangNhap;
using stock_cash::NB_ThuChi;

const QString kPassword = QStringLiteral("Ke@Toan2026");

// Adds no workstation itself, because the tests need different numbers of them: the first adds
// two, the book code test none. Workstation 0 is there from the start, and a save made on it is
// reported under ADMIN, not KETOAN.
class TwoCashiers : public JourneyTest
{
protected:
    // The codes granted are the same keys that clickRibbon() takes; the KETOAN windows below use
    // nb_chi and dp_nhap.
    void prepare(core::Database &) override
    {
        prepareAccount(QStringLiteral("KETOAN"), kPassword,
                       {QStringLiteral("nb_thu"), QStringLiteral("nb_chi"), QStringLiteral("dp_nhap"),
                        QStringLiteral("dp_xuat")});
    }

    // The cash voucher dialog of this workstation shown last.
    NB_ThuChi *cashDialog()
    {
        // Stays null if the wait runs out. The EXPECT does not stop the test, so callers must
        // check the pointer before using it.
        NB_ThuChi *found = nullptr;
        EXPECT_TRUE(waited("the cash voucher dialog", [&] {
            // The windows of all workstations live in one process, so this list holds the other
            // side's dialogs too. Comparing the parent's window with mainWindow() keeps only those
            // of the workstation in use; without it a test could type into the wrong dialog. There
            // is no break, so the last match in the list wins.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *d = qobject_cast<NB_ThuChi *>(w);
                if (d && d->isVisible() && !d->closed() && d->parentWidget()
                    && d->parentWidget()->window() == &mainWindow())
                    found = d;
            }
            return found != nullptr;
        })) << messageLog();
        return found;
    }
    // A new payment from the list of payments.
    NB_ThuChi *newPayment()
    {
        clickRibbon(QStringLiteral("nb_chi"));
        EXPECT_TRUE(
            waited("the list of payments", [this] { return activeFormAs<stock_cash::NB_ListThuChi>() != nullptr; }))
            << messageLog();
        clickFormTool(QStringLiteral("new"));
        return cashDialog();
    }
    // The saved payment opened from the list with a double click.
    NB_ThuChi *openPayment(qint64 id)
    {
        clickRibbon(QStringLiteral("nb_chi"));
        EXPECT_TRUE(
            waited("the list of payments", [this] { return activeFormAs<stock_cash::NB_ListThuChi>() != nullptr; }))
            << messageLog();
        auto *list = activeFormAs<stock_cash::NB_ListThuChi>();
        if (!list)
            return nullptr;
        clickFormTool(QStringLiteral("doc"));
        grid::Sheet *g = list->findChild<grid::Sheet *>();
        // Zero means not found, which works because the search starts at row 1. The row is matched
        // by the voucher id it carries, so the order of the list does not matter.
        int row = 0;
        for (int r = 1; r <= g->Rows(); ++r)
            if (g->RowData(r) == id)
                row = r;
        EXPECT_GT(row, 0) << "payment " << id << " not listed";
        if (row == 0)
            return nullptr;
        doubleClickCell(g, row, 2);
        NB_ThuChi *d = cashDialog();
        // cashDialog() accepts any visible payment dialog of this window, so the id is compared to
        // prove that the double click opened the wanted voucher.
        EXPECT_TRUE(d && d->voucherId() == id);
        return d;
    }
    // A payment to the first staff member of the finance office, picked from the dialog's list of people.
    void fillPayment(NB_ThuChi &d, const QString &amount)
    {
        // The office is chosen in the tree before the People button is pressed, and the list must
        // then hold someone before its row 0 can be picked. A failed ASSERT leaves only this
        // helper, not the calling test. Nothing is saved here; the caller presses F2.
        clickNode(QStringLiteral("gv201"));
        click(d.button(NB_ThuChi::People));
        ASSERT_GT(d.personCombo().count(), 0);
        pickComboRow(&d.personCombo(), 0);
        ASSERT_FALSE(d.personCombo().SelectedKey().isEmpty());
        retype(&d.amountBox(), amount);
    }
    QVariant column(const char *name, qint64 id)
    {
        return scalar(QStringLiteral("SELECT ") + QString::fromLatin1(name)
                          + QStringLiteral(" FROM kvPhieuThuChi WHERE ID = :id"),
                      {{QStringLiteral(":id"), id}});
    }
};

TEST_P(TwoCashiers, OneCashVoucherOpenedOnTwoWorkstations)
{
    // A voucher is saved by its creator only: the accountant works on two workstations.
    const int first = addWorkstation(QStringLiteral("KETOAN"), kPassword);
    const int second = addWorkstation(QStringLiteral("KETOAN"), kPassword);
    ASSERT_FALSE(HasFatalFailure());
    useWorkstation(first);
    NB_ThuChi *mine = newPayment();
    ASSERT_NE(mine, nullptr);
    fillPayment(*mine, QStringLiteral("1 000 000"));
    messages().clear();
    // F2 saves and leaves the dialog open. This one now holds the voucher as of its own save,
    // which the two saves on the second workstation make out of date.
    key(&mine->amountBox(), Qt::Key_F2);
    const qint64 id = mine->voucherId();
    ASSERT_GT(id, 0) << messageLog();

    useWorkstation(second);
    NB_ThuChi *theirs = openPayment(id);
    ASSERT_NE(theirs, nullptr);
    retype(&theirs->amountBox(), QStringLiteral("2 000 000"));
    key(&theirs->amountBox(), Qt::Key_F2);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_DOUBLE_EQ(column("SoTien", id).toDouble(), 2000000);
    // Saved once, the same dialog saves again.
    retype(&theirs->descriptionBox(), u("Giấy in tháng 11"));
    // This second save passes only if the dialog took its own first save as the new starting
    // point; otherwise it would be refused as a change by KETOAN.
    key(&theirs->amountBox(), Qt::Key_F2);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(column("diengiai", id).toString(), u("Giấy in tháng 11"));

    // The first dialog, loaded before both saves: refused, its typing kept until it reads the voucher again.
    useWorkstation(first);
    retype(&mine->amountBox(), QStringLiteral("3 000 000"));
    // Both workstations use the KETOAN account, so the refusal names the user who is saving. What
    // counts is that the voucher changed since this dialog loaded it, not who changed it.
    const QString changed = changedByText(u("Phiếu chi ") + column("soct", id).toString(), QStringLiteral("KETOAN"));
    // The answers are set up before the key press, since the boxes come up while the save is
    // running.
    auto refused = answerBox(changed, u("Đồng ý"));
    auto reload = answerBox(core::reloadQuestion(), u("Không"));
    key(&mine->amountBox(), Qt::Key_F2);
    EXPECT_TRUE(boxAnswered(refused));
    EXPECT_TRUE(boxAnswered(reload));
    ASSERT_EQ(messages().shown().size(), 2) << messageLog();
    EXPECT_EQ(mine->amountBox().text(), QStringLiteral("3 000 000"));
    EXPECT_DOUBLE_EQ(column("SoTien", id).toDouble(), 2000000);
    messages().clear();
    // Saving again without reading is refused again: answering no has not brought the dialog up to
    // date.
    refused = answerBox(changed, u("Đồng ý"));
    reload = answerBox(core::reloadQuestion(), u("Có"));
    key(&mine->amountBox(), Qt::Key_F2);
    EXPECT_TRUE(boxAnswered(refused));
    EXPECT_TRUE(boxAnswered(reload));
    // The typed 3 000 000 gives way to the stored 2 000 000, and the description saved on the
    // other side arrives with it.
    EXPECT_EQ(mine->amountBox().text(), QStringLiteral("2 000 000"));
    EXPECT_EQ(mine->descriptionBox().text(), u("Giấy in tháng 11"));
    EXPECT_FALSE(mine->isChanged());
    // Read again, it saves.
    retype(&mine->amountBox(), QStringLiteral("2 500 000"));
    // Drops the two boxes of the refused save, which would otherwise fail the check for silence
    // below.
    messages().clear();
    key(&mine->amountBox(), Qt::Key_F2);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_DOUBLE_EQ(column("SoTien", id).toDouble(), 2500000);
}

TEST_P(TwoCashiers, TheFirstNumberOfABookWithoutACodeTakenMeanwhileMovesOnAndIsNamed)
{
    // Neither workstation has a payment book chosen, and no payment was saved without one.
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi WHERE COALESCE(Quyen, '') = ''")), 0);
    const int other = addWorkstation(QStringLiteral("KETOAN"), kPassword);
    ASSERT_FALSE(HasFatalFailure());
    useWorkstation(0);
    // Both dialogs must be open before either is saved. A proposed number reserves nothing, so
    // both show 1; opened after the first save, the second would already propose 2 and there would
    // be no clash.
    NB_ThuChi *mine = newPayment();
    useWorkstation(other);
    NB_ThuChi *theirs = newPayment();
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ(mine->numberBox().text(), QStringLiteral("1"));
    EXPECT_EQ(theirs->numberBox().text(), QStringLiteral("1"));
    fillPayment(*theirs, QStringLiteral("150 000"));
    useWorkstation(0);
    fillPayment(*mine, QStringLiteral("120 000"));
    messages().clear();
    key(&mine->amountBox(), Qt::Key_F2);
    ASSERT_GT(mine->voucherId(), 0) << messageLog();
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();

    useWorkstation(other);
    // Unlike a changed voucher, a taken number does not stop the save. The box only tells the
    // cashier: 1 went to the other voucher, so this one is stored as 2 and its number box follows.
    const auto moved = answerBox(
        u("Số chứng từ 1 đã được dùng cho chứng từ khác trong lúc nhập, chứng từ này được lưu với số 2."), u("Đồng ý"));
    key(&theirs->amountBox(), Qt::Key_F2);
    EXPECT_TRUE(boxAnswered(moved));
    ASSERT_GT(theirs->voucherId(), 0) << messageLog();
    EXPECT_EQ(theirs->numberBox().text(), QStringLiteral("2"));
    EXPECT_EQ(column("So", mine->voucherId()).toInt(), 1);
    EXPECT_EQ(column("So", theirs->voucherId()).toInt(), 2);
}

TEST_P(TwoCashiers, ABookCodeTypedProposesThatBooksNextNumber)
{
    // An empty book gives a NULL maximum, which converts to 0, so the check below also proves that
    // the test data holds vouchers in this book.
    const qint64 last =
        scalar(QStringLiteral("SELECT MAX(So) FROM kvPhieuThuChi WHERE Quyen = 'PC26-01'")).toLongLong();
    ASSERT_GT(last, 0);
    NB_ThuChi *d = newPayment();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->numberBox().text(), QStringLiteral("1"));
    retype(&d->bookBox(), QStringLiteral("PC26-01"));
    // The new proposal is expected once Tab has left the book box. With a last number of 41, the
    // box goes from 1 to 42 and the voucher is stored as PC26-01/42.
    key(&d->bookBox(), Qt::Key_Tab);
    EXPECT_EQ(d->numberBox().text(), QString::number(last + 1));
    fillPayment(*d, QStringLiteral("90 000"));
    messages().clear();
    key(&d->amountBox(), Qt::Key_F2);
    ASSERT_GT(d->voucherId(), 0) << messageLog();
    EXPECT_EQ(column("soct", d->voucherId()).toString(), QStringLiteral("PC26-01/%1").arg(last + 1));
}

TEST_P(TwoCashiers, OneStockVoucherOpenedOnTwoWorkstations)
{
    const int other = addWorkstation(QStringLiteral("KETOAN"), kPassword);
    ASSERT_FALSE(HasFatalFailure());
    // The storekeeper's goods receipt, saved; it stays open on that workstation.
    useWorkstation(other);
    clickRibbon(QStringLiteral("dp_nhap"));
    ASSERT_TRUE(waitFor([this] { return activeFormAs<stock_cash::DP_listNhapXuat>() != nullptr; })) << messageLog();
    clickFormTool(QStringLiteral("them"));
    ASSERT_TRUE(waited("the stock voucher entry", [this] { return activeFormAs<DP_HangNhap>() != nullptr; }));
    DP_HangNhap *theirs = activeFormAs<DP_HangNhap>();
    doubleClickCell(&theirs->picker(), 1, 2);
    doubleClickCell(&theirs->picker(), 2, 2);
    // The two picked items sit in rows 1 and 2, and Rows() counts one more.
    ASSERT_EQ(theirs->grid().Rows(), 3);
    typeInCell(&theirs->grid(), 1, DP_HangNhap::ColSoLuong, QStringLiteral("10"));
    messages().clear();
    key(&theirs->grid(), Qt::Key_S, Qt::ControlModifier);
    const qint64 id = theirs->voucherId();
    ASSERT_GT(id, 0) << messageLog();
    const QString number = theirs->numberField().text();

    // The administrator opens it from the list and changes a line.
    useWorkstation(0);
    clickRibbon(QStringLiteral("dp_nhap"));
    auto *list = activeFormAs<stock_cash::DP_listNhapXuat>();
    ASSERT_NE(list, nullptr) << messageLog();
    clickFormTool(QStringLiteral("doc"));
    int row = 0;
    for (int r = 1; r < list->grid().Rows(); ++r)
        if (list->grid().RowData(r) == id)
            row = r;
    ASSERT_GT(row, 0);
    doubleClickCell(&list->grid(), row, stock_cash::DP_listNhapXuat::ColSoCT);
    // Waits for the id as well as the window type, so that a voucher window which has not loaded
    // this voucher yet does not pass.
    ASSERT_TRUE(waited("the voucher opened", [&] {
        auto *open = activeFormAs<DP_HangNhap>();
        return open && open->voucherId() == id;
    }));
    DP_HangNhap *mine = activeFormAs<DP_HangNhap>();
    typeInCell(&mine->grid(), 1, DP_HangNhap::ColSoLuong, QStringLiteral("12"));
    key(&mine->grid(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    const core::Params voucher {{QStringLiteral(":id"), id}};
    // count() returns the single number a query yields, here the quantity itself and not a number
    // of rows. The tt value matches the grid row of the line.
    EXPECT_EQ(count(QStringLiteral("SELECT soluong FROM kvCT_NhapXuat WHERE maphieu = :id AND tt = 1"), voucher), 12);

    // The storekeeper's window, loaded before: another line changed there is refused too, the voucher is one.
    useWorkstation(other);
    typeInCell(&theirs->grid(), 2, DP_HangNhap::ColSoLuong, QStringLiteral("4"));
    const QString changed = changedByText(u("Phiếu nhập kho ") + number, QStringLiteral("ADMIN"));
    auto refused = answerBox(changed, u("Đồng ý"));
    auto reload = answerBox(core::reloadQuestion(), u("Không"));
    key(&theirs->grid(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(boxAnswered(refused));
    EXPECT_TRUE(boxAnswered(reload));
    ASSERT_EQ(messages().shown().size(), 2) << messageLog();
    EXPECT_EQ(theirs->grid().CellValue(2, DP_HangNhap::ColSoLuong), 4);
    EXPECT_EQ(theirs->grid().CellValue(1, DP_HangNhap::ColSoLuong), 10);
    EXPECT_EQ(count(QStringLiteral("SELECT soluong FROM kvCT_NhapXuat WHERE maphieu = :id AND tt = 2"), voucher), 1);
    messages().clear();
    refused = answerBox(changed, u("Đồng ý"));
    reload = answerBox(core::reloadQuestion(), u("Có"));
    key(&theirs->grid(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(boxAnswered(refused));
    EXPECT_TRUE(boxAnswered(reload));
    EXPECT_EQ(theirs->voucherId(), id);
    EXPECT_EQ(theirs->grid().CellValue(1, DP_HangNhap::ColSoLuong), 12);
    EXPECT_EQ(theirs->grid().CellValue(2, DP_HangNhap::ColSoLuong), 1);
    EXPECT_FALSE(theirs->isChanged());
    // Read again, it saves.
    typeInCell(&theirs->grid(), 2, DP_HangNhap::ColSoLuong, QStringLiteral("5"));
    messages().clear();
    key(&theirs->grid(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(count(QStringLiteral("SELECT soluong FROM kvCT_NhapXuat WHERE maphieu = :id AND tt = 2"), voucher), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT soluong FROM kvCT_NhapXuat WHERE maphieu = :id AND tt = 1"), voucher), 12);
}

// Runs every test above once for each engine returned by testEngines(). The engine's name becomes
// the end of the test name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Engines, TwoCashiers, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
