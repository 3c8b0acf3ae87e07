// The cash voucher dialog and its list on a host of their own, with no main window: the dialog's book comes
// from the host's settings, and a voucher typed and saved with F2 shows at once in the open list of its kind,
// not in the list of the other kind. A host without a main window has no print preview: the list's print tool
// says so and shows nothing.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/inifile.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/commandregistry.h"
#include "stock_cash/cashvoucher.h"
#include "stock_cash/ui/NB_ListThuChi.h"
#include "stock_cash/ui/NB_ThuChi.h"
#include "tests/fixtures/school.h"
#include "tests/shell/ui/fakehost.h"
#include "tests/shell/ui/shelltestenv.h"

using namespace shell_ui_test;
using stock_cash::NB_ListThuChi;
using stock_cash::NB_ThuChi;
namespace school = testing_support::school;

namespace {

// Works the cash voucher dialog and its lists through a FakeHost built on a ShellEnv, once for
// each database engine. SetUp grants the rights and writes the book settings before the host is
// made; openList then opens a list with the same kind of command context a menu entry would carry.
// The tests type and click on the real widgets, wait with waitFor for what arrives through the
// event loop, and read back the grid, the recorded messages and the number of windows the host has
// shown.
bool waitFor(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 30000);
}

// Sheet rows count from 1, which leaves 0 free to mean that no row carries the id; callers test
// for at least 1.
int rowOf(const grid::Sheet &list, qint64 id)
{
    for (int r = 1; r <= list.Rows(); ++r)
        if (list.RowData(r) == id)
            return r;
    return 0;
}

// Clears a box and types text into it key by key, as a hand does.
void retype(QWidget *box, const QString &text)
{
    // An editable combo takes its typing in the line edit inside it, so the click and the keys
    // must go there.
    if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit())
        box = combo->lineEdit();
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    // Selecting all and deleting empties the box first; otherwise the new text would be inserted
    // into what the box already held.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

class CashOnAFakeHost : public ::testing::TestWithParam<core::Engine>
{
protected:
    void SetUp() override
    {
        env = std::make_unique<ShellEnv>(GetParam());
        ASSERT_TRUE(env->ok());
        env->asCashier();
        // Both kinds need rights, because the first test opens the receipts and the payments side
        // by side.
        for (const char *key : {"nb_thu", "nb_chi"})
            ASSERT_TRUE(env->db()
                            .insert(QStringLiteral("udeRights"), {{QStringLiteral("mahs"), school::staffCashier},
                                                                  {QStringLiteral("menukey"), QString::fromLatin1(key)},
                                                                  {QStringLiteral("quyen"), 14}})
                            .ok());
        core::IniFile ini(env->iniPath());
        for (const auto &[key, value] : {std::pair {"Dau_soct0", "KT07"}, std::pair {"HocPhiSobatdau0", "1"},
                                         std::pair {"HocPhiSoCT0", "50"}})
            ASSERT_TRUE(ini.save(QStringLiteral("thuchikhac"), QString::fromLatin1(key), QString::fromLatin1(value)).ok());
        host = std::make_unique<FakeHost>(*env);
    }
    void TearDown() override
    {
        // The host goes while env is still alive, and the pending deferred deletions are then run
        // by hand, so that no window outlives the test that opened it.
        host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    NB_ListThuChi *openList(stock_cash::CashKind kind)
    {
        shell::CommandContext context;
        context.key = kind == stock_cash::kCashPaymentKind ? QStringLiteral("nb_chi") : QStringLiteral("nb_thu");
        context.rights = 14;
        return NB_ListThuChi::openList(*host, nullptr, context, kind);
    }

    // Declared before the host, which is built from it, so that it is destroyed after the host.
    std::unique_ptr<ShellEnv> env;
    std::unique_ptr<FakeHost> host;
};

TEST_P(CashOnAFakeHost, AReceiptSavedInItsDialogShowsInTheOpenListOfReceipts)
{
    NB_ListThuChi *receipts = openList(stock_cash::kCashReceiptKind);
    NB_ListThuChi *payments = openList(stock_cash::kCashPaymentKind);
    ASSERT_NE(receipts, nullptr);
    ASSERT_NE(payments, nullptr);
    ASSERT_EQ(host->shown().size(), 2);
    // The counts are taken before the save and compared afterwards, so the test does not depend on
    // how many rows an empty list holds.
    const int receiptRows = receipts->grid().Rows();
    const int paymentRows = payments->grid().Rows();

    NB_ThuChi *d = NB_ThuChi::openVoucher(*host, nullptr, 0, stock_cash::kCashReceiptKind);
    ASSERT_NE(d, nullptr) << env->messages().lastText().toStdString();
    EXPECT_EQ(d->bookBox().text(), QStringLiteral("KT07"));
    d->activateWindow();
    // Activation is asynchronous, and the keys sent next rely on the dialog being the active
    // window.
    ASSERT_TRUE(waitFor([d] { return QApplication::activeWindow() == d; }));
    retype(&d->personCombo(), QStringLiteral("Nguyen Van An"));
    retype(&d->amountBox(), QStringLiteral("250000"));
    QTest::keyClick(&d->amountBox(), Qt::Key_F2);
    ASSERT_TRUE(waitFor([d] { return d->voucherId() > 0; })) << env->messages().lastText().toStdString();

    // The list hears of the save once it has returned to the event loop.
    ASSERT_TRUE(waitFor([&] { return rowOf(receipts->grid(), d->voucherId()) >= 1; }));
    const int row = rowOf(receipts->grid(), d->voucherId());
    EXPECT_EQ(receipts->grid().CellValue(row, NB_ListThuChi::ColSotien), 250000);
    EXPECT_EQ(receipts->grid().Rows(), receiptRows + 1);
    EXPECT_EQ(payments->grid().Rows(), paymentRows);
    // The dialog is deleted here, while the host it was opened on still exists.
    delete d;
}

TEST_P(CashOnAFakeHost, PrintingTheListWithoutAMainWindowSaysSoAndShowsNothing)
{
    NB_ListThuChi *receipts = openList(stock_cash::kCashReceiptKind);
    ASSERT_NE(receipts, nullptr);
    ASSERT_EQ(host->shown().size(), 1);
    QAction *print = nullptr;
    for (QAction *action : receipts->toolBar()->actions())
        if (action->objectName() == QStringLiteral("in"))
            print = action;
    ASSERT_NE(print, nullptr);
    // The click needs the button the tool bar made for the action, not the action itself.
    auto *button = qobject_cast<QToolButton *>(receipts->toolBar()->widgetForAction(print));
    ASSERT_NE(button, nullptr);
    // Earlier messages are dropped, so the wait can end only on one that follows the click.
    env->messages().clear();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !env->messages().shown().isEmpty(); }));
    EXPECT_EQ(env->messages().lastText(), QStringLiteral("Không có cửa sổ chính để xem bản in."));
    EXPECT_EQ(host->shown().size(), 1);
    EXPECT_TRUE(receipts->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Engines, CashOnAFakeHost, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
