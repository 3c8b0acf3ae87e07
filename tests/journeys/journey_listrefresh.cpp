// Open lists follow what other windows save and delete: a cash receipt typed in its dialog shows in every open
// list of receipts and in no list of payments; a goods receipt saved in its entry shows in its list, and
// deleting it there with its cash payment takes the payment out of the open list of payments. No list is read
// again by hand.

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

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

using stock_cash::DP_HangNhap;
using stock_cash::DP_listNhapXuat;
using stock_cash::NB_ListThuChi;
using stock_cash::NB_ThuChi;

// The list's row of the voucher, 0 when it does not show it.
int rowOf(const grid::Sheet &list, qint64 id)
{
    for (int r = 1; r <= list.Rows(); ++r)
        if (list.RowData(r) == id)
            return r;
    return 0;
}

class ListRefresh : public JourneyTest
{
protected:
    // Opens a list with the ribbon item and waits until it is the active window, a new one each time.
    template<typename List>
    List *openList(const char *key)
    {
        shell::ChildWindow *before = activeForm();
        clickRibbon(QString::fromLatin1(key));
        EXPECT_TRUE(waited(key, [&] { return activeFormAs<List>() && activeForm() != before; })) << messageLog();
        return activeFormAs<List>();
    }

    // The open cash voucher dialog, once it shows.
    NB_ThuChi *cashDialog()
    {
        NB_ThuChi *found = nullptr;
        EXPECT_TRUE(waited("the cash voucher dialog", [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *d = qobject_cast<NB_ThuChi *>(w);
                if (d && d->isVisible() && !d->closed())
                    found = d;
            }
            return found != nullptr;
        }));
        return found;
    }
};

TEST_P(ListRefresh, ACashReceiptSavedInItsDialogShowsInEveryOpenListOfReceipts)
{
    auto *payments = openList<NB_ListThuChi>("nb_chi");
    ASSERT_NE(payments, nullptr);
    auto *first = openList<NB_ListThuChi>("nb_thu");
    ASSERT_NE(first, nullptr);
    auto *second = openList<NB_ListThuChi>("nb_thu");
    ASSERT_NE(second, nullptr);
    const int paymentRows = payments->grid().Rows();
    const int receiptRows = first->grid().Rows();
    ASSERT_EQ(second->grid().Rows(), receiptRows);

    clickFormTool(QStringLiteral("new"));
    NB_ThuChi *d = cashDialog();
    ASSERT_NE(d, nullptr) << messageLog();
    retype(&d->personCombo(), QStringLiteral("Nguyen Van An"));
    retype(&d->amountBox(), QStringLiteral("250 000"));
    key(&d->amountBox(), Qt::Key_F2);
    ASSERT_TRUE(waited("the receipt saved", [&] { return d->voucherId() > 0; })) << messageLog();
    const qint64 id = d->voucherId();

    // The dialog still open, both lists of receipts show the voucher with its amount.
    for (NB_ListThuChi *list : {first, second}) {
        ASSERT_TRUE(waited("the receipt in an open list", [&] { return rowOf(list->grid(), id) >= 1; }));
        const int row = rowOf(list->grid(), id);
        EXPECT_EQ(list->grid().CellValue(row, NB_ListThuChi::ColSotien), 250000);
        EXPECT_EQ(list->grid().Rows(), receiptRows + 1);
    }
    EXPECT_EQ(rowOf(payments->grid(), id), 0);
    EXPECT_EQ(payments->grid().Rows(), paymentRows);
    key(d, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return d->closed(); }));
}

TEST_P(ListRefresh, AGoodsReceiptSavedAndDeletedWithItsPaymentLeavesTheOpenListsCurrent)
{
    auto *payments = openList<NB_ListThuChi>("nb_chi");
    ASSERT_NE(payments, nullptr);
    auto *list = openList<DP_listNhapXuat>("dp_nhap");
    ASSERT_NE(list, nullptr);
    const int listed = list->grid().Rows();

    // A new goods receipt of one line, saved with Ctrl+S: its list shows it before anyone reads it again.
    clickFormTool(QStringLiteral("them"));
    ASSERT_TRUE(waited("the stock voucher entry", [this] { return activeFormAs<DP_HangNhap>() != nullptr; }));
    DP_HangNhap *entry = activeFormAs<DP_HangNhap>();
    ASSERT_GE(entry->picker().Rows(), 1);
    doubleClickCell(&entry->picker(), 1, 2);
    const int line = entry->grid().Rows() - 1;
    ASSERT_GE(line, 1);
    typeInCell(&entry->grid(), line, DP_HangNhap::ColSoLuong, QStringLiteral("4"));
    typeInCell(&entry->grid(), line, DP_HangNhap::ColDonGia, QStringLiteral("50 000"));
    key(&entry->grid(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waited("the goods receipt saved", [&] { return entry->voucherId() > 0; })) << messageLog();
    const qint64 receipt = entry->voucherId();
    ASSERT_TRUE(waited("the goods receipt in its list", [&] { return rowOf(list->grid(), receipt) >= 1; }));
    EXPECT_EQ(list->grid().Rows(), listed + 1);
    EXPECT_EQ(list->grid().CellValue(rowOf(list->grid(), receipt), DP_listNhapXuat::ColSoTien), 200000);

    // Paid in cash from the entry: the open list of payments shows the payment.
    clickFormTool(QStringLiteral("thuchi"));
    NB_ThuChi *pay = cashDialog();
    ASSERT_NE(pay, nullptr) << messageLog();
    retype(&pay->personCombo(), QStringLiteral("Cong ty May"));
    key(&pay->amountBox(), Qt::Key_F2);
    ASSERT_TRUE(waited("the payment saved", [&] { return pay->voucherId() > 0; })) << messageLog();
    const qint64 payment = pay->voucherId();
    EXPECT_TRUE(waited("the payment in its open list", [&] { return rowOf(payments->grid(), payment) >= 1; }));
    key(pay, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return pay->closed(); }));
    QPointer<DP_HangNhap> closing(entry);
    key(&entry->grid(), Qt::Key_F4, Qt::ControlModifier);
    ASSERT_TRUE(waited("the entry closed", [&] { return closing.isNull(); })) << messageLog();

    // Deleted from its list, the payment with it: the list takes its row out and the payments list follows.
    clickRibbon(QStringLiteral("dp_nhap"));
    ASSERT_TRUE(waited("the goods list in front", [&] { return activeForm() == list; })) << messageLog();
    clickCell(&list->grid(), rowOf(list->grid(), receipt), DP_listNhapXuat::ColSoCT);
    messages().clear();
    const auto sure = answerBox(QString::fromUtf8("Chắc chắn xóa chứng từ nhập này?"), QString::fromUtf8("Có"));
    const auto withPayment = answerBox(
        QString::fromUtf8("Chứng từ này có phiếu chi tiền mặt đi kèm. Có xóa luôn phiếu chi đó không?"),
        QString::fromUtf8("Có"));
    clickFormTool(QStringLiteral("xoa"));
    EXPECT_TRUE(boxAnswered(sure));
    EXPECT_TRUE(boxAnswered(withPayment));
    ASSERT_TRUE(waited("the goods receipt gone", [&] { return rowOf(list->grid(), receipt) == 0; })) << messageLog();
    EXPECT_EQ(messages().shown().size(), 2) << messageLog();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi WHERE ID = :id"), {{QStringLiteral(":id"), payment}}),
              0);
    EXPECT_TRUE(waited("the payment gone from its open list", [&] { return rowOf(payments->grid(), payment) == 0; }));
    EXPECT_EQ(list->grid().Rows(), listed);
}

INSTANTIATE_TEST_SUITE_P(Engines, ListRefresh, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
