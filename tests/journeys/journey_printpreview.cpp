// A print preview as a hand leaves it: closed with Ctrl+F4 or Escape, the window the print was asked from is the
// one in front again, whatever the order the windows were opened in, so the next clicks land where the user
// worked.

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QToolBar>

#include "reportlib/ui/udeRptPrev.h"
#include "shell/ui/reportpreview.h"
#include "shell/ui/udeMain.h"
#include "stock_cash/ui/NB_ListThuChi.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

// Drives the main window with clicks and keys to follow which window is in front once a preview
// goes away. Three of the tests start from one helper that opens two voucher lists and a preview
// and stores each in a guarded pointer on the fixture. They then send keys and read those pointers
// to learn which windows still exist. The last test works with separate top-level windows and
// keeps its own local pointers.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class PrintPreview : public JourneyTest
{
protected:
    // The key goes to the widget with the keyboard focus in the main window, as a hand's key does.
    void press(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Window activation can arrive later than the request, so the key waits for it; sent
        // sooner, the focus widget could belong to another window or be null.
        if (QApplication::activeWindow() != &mainWindow()) {
            mainWindow().activateWindow();
            ASSERT_TRUE(waited("the main window to be active", [this] { return QApplication::activeWindow() == &mainWindow(); }));
        }
        QWidget *target = QApplication::focusWidget();
        // With no focus widget the key goes to the active form.
        key(target ? target : activeForm(), k, modifiers);
    }

    // Both cash voucher lists opened, the receipts' first; the payments' list, in front, printed.
    void printThePaymentsBesideTheReceipts()
    {
        clickRibbon(QStringLiteral("nb_thu"));
        ASSERT_TRUE(waitFor([this] { return activeFormAs<stock_cash::NB_ListThuChi>() != nullptr; })) << messageLog();
        // Both lists are of the same class, so the type can't tell them apart. The first is stored
        // before the second is opened, and the wait below ends when the active form differs from
        // it.
        m_receipts = activeForm();
        clickRibbon(QStringLiteral("nb_chi"));
        ASSERT_TRUE(waited("the payments' list", [this] { return activeForm() && activeForm() != m_receipts; }));
        m_payments = activeForm();
        EXPECT_EQ(m_payments->windowTitle(), u("Danh sách phiếu chi"));
        clickFormTool(QStringLiteral("doc"));
        clickFormTool(QStringLiteral("in"));
        ASSERT_TRUE(waited("the preview in front", [this] { return activeFormAs<shell::ReportPreviewWindow>() != nullptr; }))
            << messageLog();
        m_preview = activeForm();
        ASSERT_GT(activeFormAs<shell::ReportPreviewWindow>()->viewer()->pageCount(), 0);
    }

    std::string front() const
    {
        return activeForm() ? activeForm()->windowTitle().toStdString() : std::string("none");
    }

    // A QPointer turns null when its widget is destroyed, so a test waiting on !m_preview needs
    // the preview deleted, not merely hidden.
    QPointer<QWidget> m_receipts;
    QPointer<QWidget> m_payments;
    QPointer<QWidget> m_preview;
};

TEST_P(PrintPreview, ClosedWithCtrlF4ItGivesTheFrontBackToTheListItWasPrintedFrom)
{
    printThePaymentsBesideTheReceipts();
    // An ASSERT inside the helper returns only from the helper, so the test must stop itself here
    // before it uses pointers that may be unset.
    ASSERT_FALSE(HasFatalFailure());
    press(Qt::Key_F4, Qt::ControlModifier);
    ASSERT_TRUE(waited("the preview to close", [this] { return !m_preview; })) << messageLog();
    EXPECT_EQ(activeForm(), m_payments.data()) << "in front: " << front();
    EXPECT_TRUE(m_receipts);
}

TEST_P(PrintPreview, EscapeClosesItAndTheListItWasPrintedFromIsInFront)
{
    printThePaymentsBesideTheReceipts();
    ASSERT_FALSE(HasFatalFailure());
    snap(QStringLiteral("print_preview"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waited("the preview to close on Escape", [this] { return !m_preview; })) << messageLog();
    EXPECT_EQ(activeForm(), m_payments.data()) << "in front: " << front();
    // A second Escape belongs to the list, which stays open.
    press(Qt::Key_Escape);
    EXPECT_TRUE(m_payments);
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
}

TEST_P(PrintPreview, EscapeInItsSaveDialogAnswersTheDialogAndLeavesThePreviewOpen)
{
    printThePaymentsBesideTheReceipts();
    ASSERT_FALSE(HasFatalFailure());
    // Set up before the click, because a modal dialog can hold the click until it is answered.
    auto answered = whenModal([](QWidget *dialog) {
        EXPECT_NE(qobject_cast<QFileDialog *>(dialog), nullptr);
        QTest::keyClick(dialog, Qt::Key_Escape);   // as soon as it shows
    });
    clickToolBar(activeFormAs<shell::ReportPreviewWindow>()->viewer()->findChild<QToolBar *>(), u("Lưu tệp PDF"));
    ASSERT_TRUE(waited("the save dialog answered", [answered] { return *answered; }));
    // The next Escape is meant for the preview, so no modal dialog may remain to take it.
    ASSERT_TRUE(waited("the save dialog to close", [] { return QApplication::activeModalWidget() == nullptr; }));
    ASSERT_TRUE(m_preview) << "the preview went with its dialog";
    EXPECT_EQ(activeForm(), m_preview.data());
    press(Qt::Key_Escape);
    EXPECT_TRUE(waited("the preview to close on Escape", [this] { return !m_preview; }));
}

TEST_P(PrintPreview, OverAFloatingWindowEscapeClosesItAndThatWindowIsActiveAgain)
{
    clickRibbon(QStringLiteral("sys_hocphi"));
    QPointer<QWidget> levels;
    ASSERT_TRUE(waited("the fee levels", [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == u("Định mức học phí"))
                levels = w;
        return levels != nullptr;
    }));
    clickButton(levels, u("In"));
    QPointer<QWidget> preview;
    ASSERT_TRUE(waited("the preview above the fee levels", [&] {
        QWidget *active = QApplication::activeWindow();
        // The preview is recognised by the viewer inside it, whatever its title.
        if (active && active != levels && active->findChild<report::udeRptPrev *>())
            preview = active;
        return preview != nullptr;
    })) << windowState();
    QWidget *target = QApplication::focusWidget();
    ASSERT_TRUE(target && preview->isAncestorOf(target)) << "the keyboard is not in the preview; " << windowState();
    // Sent straight to the focus widget: press() would first activate the main window and take the
    // keyboard away from this preview.
    key(target, Qt::Key_Escape);
    // Hidden counts as closed here, as well as destroyed.
    ASSERT_TRUE(waited("the preview to close on Escape", [&] { return !preview || !preview->isVisible(); }));
    EXPECT_TRUE(levels && levels->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), levels.data()) << windowState();
}

INSTANTIATE_TEST_SUITE_P(Engines, PrintPreview, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
