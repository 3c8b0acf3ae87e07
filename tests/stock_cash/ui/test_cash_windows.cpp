// The cash windows over the main window: the voucher dialog's rights, numbering, save and bottom note, the
// C30-BB print in two copies, the voucher list's open and delete, and the cash book; pictures under
// $TAMIVO_ARTIFACTS when it is set.

#include <algorithm>
#include <cstring>
#include <vector>

#include <malloc.h>

#include <sqlite3.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStandardPaths>
#include <QTest>
#include <QTemporaryDir>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/database.h"
#include "core/inifile.h"
#include "core/numberformat.h"
#include "fees/quyenthu.h"
#include "grid/ui/datebox.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/commandregistry.h"
#include "shell/ui/udeMain.h"
#include "stock_cash/cashvoucher.h"
#include "stock_cash/ui/NB_ListThuChi.h"
#include "stock_cash/ui/NB_Soquy.h"
#include "stock_cash/ui/NB_ThuChi.h"
#include "stock_cash/ui/NB_ThuChiPrint.h"
#include "stock_cash/ui/periodselector.h"
#include "stock_cash/ui/stockcashwindows.h"
#include "tests/fixtures/school.h"
#include "tests/records/ui/inputs.h"
#include "tests/shell/ui/shelltestenv.h"
#include "tests/support/cutrelay.h"

using namespace shell_ui_test;
using stock_cash::NB_ListThuChi;
using stock_cash::NB_Soquy;
using stock_cash::NB_ThuChi;
namespace school = testing_support::school;

namespace {

// Drives the cash windows over a real udeMain, on each database engine, and compares widgets,
// messages, settings and tables. SetUp prepares rights, book settings and the main window; tests
// then open dialogs through typedPayment or typedByHand, and lists and books through registered
// commands. Answers to questions are queued with answerNext before the step that asks. The
// lost-answer tests store a voucher under the dialog's own draft key and then save the dialog
// again. The cash book tests fill the tables directly, read the book with its "doc" tool and check
// the grid's rows, totals and widths.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Returns what the tool wrote to standard output. An empty result covers both a tool that is not
// installed and one that printed nothing, so callers treat it as "no text to check".
QString run(const QString &tool, const QStringList &args)
{
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty())
        return QString();
    QProcess p;
    p.start(path, args);
    // Output is read only after the process has ended, or after 60 seconds at the longest.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Key clicks carrying any text, Vietnamese letters included (QTest::keyClicks takes ASCII only).
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Does nothing unless TAMIVO_ARTIFACTS names a folder. The result of saving is not checked, so a
// picture that cannot be written fails no test.
void keep(const QImage &image, const QString &name)
{
    const QString artifacts = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (artifacts.isEmpty())
        return;
    QDir().mkpath(artifacts);
    image.save(QDir(artifacts).filePath(name));
}

// Fixture shared by the window tests. Dialogs, lists and books are opened on main and looked up
// among its children, while env supplies the database, settings file, command registry and
// recorded messages behind them.
class CashWindows : public ::testing::TestWithParam<core::Engine>
{
protected:
    void SetUp() override
    {
        env = std::make_unique<ShellEnv>(GetParam());
        ASSERT_TRUE(env->ok());
        env->asCashier();
        // One row for each menu key the tests use: receipts, payments and the cash book.
        // TheDialogChecksRightsAndAuthorshipItself later lowers the "nb_chi" row to show that the
        // dialog reads it.
        for (const char *key : {"nb_thu", "nb_chi", "nb_quy"})
            (void)env->db().insert(QStringLiteral("udeRights"), {{QStringLiteral("mahs"), school::staffCashier},
                                                                  {QStringLiteral("menukey"), QString::fromLatin1(key)},
                                                                  {QStringLiteral("quyen"), 14}});
        // These settings are why a new payment shows book KC01 and number 1. The forms built by
        // hand further down repeat them as the range {book, 1, 50}, so the two places must change
        // together.
        core::IniFile ini(env->iniPath());
        for (const auto &[key, value] : {std::pair {"Dau_soct1", "KC01"}, std::pair {"HocPhiSobatdau1", "1"},
                                         std::pair {"HocPhiSoCT1", "50"}})
            (void)ini.save(QStringLiteral("thuchikhac"), QString::fromLatin1(key), QString::fromLatin1(value));
        main = std::make_unique<shell::udeMain>(env->context());
        main->resize(1400, 900);
        // The window has to be shown, because several tests look for visible buttons and send
        // mouse clicks to them.
        main->show();
        // Puts the stock and cash commands into env's registry, where command() looks them up by
        // key.
        stock_cash::registerStockCashWindows(env->registry(), *main);
    }
    void TearDown() override
    {
        // The printer source is set through a free function and not held by the fixture, so it
        // would carry over into the next test with a path in a temporary folder that is gone by
        // then.
        stock_cash::setCashPrinterSource({});
        // The main window goes before env, whose context it was built from; the deferred deletions
        // are then run so that closed windows do not linger into the next test.
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A tuition receipt of the student on the day, stored as the receipt window stores one.
    core::Result<qint64> tuition(const QString &soct, const QDate &day, const QString &mahs, double amount)
    {
        return env->db().insert(QStringLiteral("udeHocPhi"), {{QStringLiteral("soct"), soct},
                                                               {QStringLiteral("ngayCT"), day},
                                                               {QStringLiteral("mahs"), mahs},
                                                               {QStringLiteral("SoTien"), amount}});
    }
    // A payment to the teacher, typed as the cashier would.
    NB_ThuChi *typedPayment()
    {
        // Id 0 asks for a new voucher; a stored one is opened by its own id.
        NB_ThuChi *d = NB_ThuChi::openVoucher(*main, main.get(), 0, stock_cash::kCashPaymentKind);
        if (!d)
            return nullptr;
        // A fixed day, because the print test expects "Ngày 5 tháng 3 năm 2025" and the list and
        // cash book tests look for the voucher in March 2025.
        d->dateBox().setDate(QDate(2025, 3, 5));
        d->personCombo().AddItem(u("Trần Văn Giáo"), school::staffTeacher);
        d->personCombo().setListIndex(0);
        d->itemCombo().SelectByKey(QStringLiteral("CH01"));
        d->representativeBox().setText(u("Bà Lan"));
        d->descriptionBox().setText(u("Mua giấy in"));
        // Typed with group spaces, and with zeros in the middle on purpose: the print test expects
        // it in words as "Một triệu không trăm linh năm đồng".
        d->amountBox().setText(QStringLiteral("1 000 005"));
        return d;
    }
    // A cash voucher to the teacher, receipt (thu 1) or payment, tied to a stock voucher when link is not 0.
    bool voucher(const char *soct, const QDate &day, int thu, int link, double amount)
    {
        // The reason code follows thu, so that the row agrees with itself: thu 1 is stored with
        // TH01 and thu 0 with CH01.
        return env->db()
            .insert(QStringLiteral("kvPhieuThuChi"),
                    {{QStringLiteral("soct"), QString::fromLatin1(soct)}, {QStringLiteral("Thu"), thu},
                     {QStringLiteral("idNX"), link}, {QStringLiteral("SoTien"), amount}, {QStringLiteral("ngayCT"), day},
                     {QStringLiteral("maKH"), school::staffTeacher},
                     {QStringLiteral("Khoan"), thu ? QStringLiteral("TH01") : QStringLiteral("CH01")},
                     {QStringLiteral("NhanVien"), school::staffCashier}})
            .ok();
    }
    // Reads any single number, an id or an amount as well as a count. A failed query gives -1,
    // which none of the expected values equals, so it shows up as a failed check.
    qlonglong count(const QString &sql)
    {
        auto r = env->db().scalar(sql);
        return r.ok() ? r.value().toLongLong() : -1;
    }
    shell::ChildWindow *command(const char *key, int rights = 14)
    {
        shell::CommandContext context;
        context.key = QString::fromLatin1(key);
        context.rights = rights;
        const shell::CommandHandler *handler = env->registry().find(context.key);
        if (!handler || !(*handler)(context).ok())
            return nullptr;
        return nullptr;
    }

    // The cash book opened by its command, the only one open; null otherwise.
    NB_Soquy *cashBook()
    {
        command("nb_quy");
        // The command does not hand the window back, so it is looked for among the main window's
        // children. A test that opened the book twice would get null here.
        const auto books = main->findChildren<NB_Soquy *>();
        return books.size() == 1 ? books.first() : nullptr;
    }

    // Declared before main so that it is destroyed after it; main is built from env's context.
    std::unique_ptr<ShellEnv> env;
    std::unique_ptr<shell::udeMain> main;
};

// Takes one dialog through Save, New and Close. The number goes from 1 to 2 and the amount is
// emptied, while the bottom note stays, since it belongs to the settings of the payment kind and
// not to one voucher.
TEST_P(CashWindows, ANewPaymentIsNumberedSavedAndTheBottomNoteSurvivesNew)
{
    NB_ThuChi *d = typedPayment();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel().text(), u("PHIẾU CHI"));
    EXPECT_EQ(d->bookBox().text(), QStringLiteral("KC01"));
    EXPECT_EQ(d->numberBox().text(), QStringLiteral("1"));
    d->noteBox().setText(u("Giữ phiếu để đối chiếu"));
    d->Cmd_Click(NB_ThuChi::Save);
    ASSERT_GT(d->voucherId(), 0) << env->messages().lastText().toStdString();
    EXPECT_FALSE(d->isChanged());
    // Exactly one log line, so one click on Save is one recorded save.
    EXPECT_EQ(env->logLines(QStringLiteral("luu phieu chi")), 1);
    EXPECT_EQ(env->config(QStringLiteral("GhiNhoHP_thuchi1")), u("Giữ phiếu để đối chiếu"));

    // The picture is taken before New, while the form is still filled in.
    const QImage picture = d->grab().toImage();
    keep(picture, QStringLiteral("cash_voucher_dialog.png"));

    // "New" proposes the next number and keeps the shared note on screen and in the settings.
    d->Cmd_Click(NB_ThuChi::New);
    // Id 0 marks the form as not yet stored, so the next Save creates a voucher instead of
    // changing the last one.
    EXPECT_EQ(d->voucherId(), 0);
    EXPECT_EQ(d->numberBox().text(), QStringLiteral("2"));
    EXPECT_TRUE(d->amountBox().text().isEmpty());
    EXPECT_EQ(d->noteBox().text(), u("Giữ phiếu để đối chiếu"));
    EXPECT_EQ(env->config(QStringLiteral("GhiNhoHP_thuchi1")), u("Giữ phiếu để đối chiếu"));
    // A new IniFile is opened on the path, so the value is read from the settings file and not
    // from the dialog. The section name ends in the book, KC01, so each book keeps its own next
    // number.
    EXPECT_EQ(core::IniFile(env->iniPath()).read(QStringLiteral("thuchikhacKC01"), QStringLiteral("Sau_soct1")),
              QStringLiteral("2"));
    d->Cmd_Click(NB_ThuChi::Close);
    EXPECT_TRUE(d->closed());
}

// Checks only what the button hands over: the chooser's command runs once, its argument is the
// number of the payment kind, and LoaiThu1 in the settings is 1.
TEST_P(CashWindows, TheBookButtonRunsTheFeeSidesChooserThroughTheRouter)
{
    // The fee windows register the chooser; here a stand-in records what the button hands it.
    QList<shell::CommandContext> asked;
    // The lambda holds a reference to the local list, so the command may run only while this test
    // does. It returns a default Status, and the test expects the dialog to show no message after
    // it.
    env->registry().add(fees::quyenthu::kChooseBookKey, [&asked](const shell::CommandContext &context) {
        asked << context;
        return core::Status();
    });
    NB_ThuChi *d = NB_ThuChi::openVoucher(*main, main.get(), 0, stock_cash::kCashPaymentKind);
    ASSERT_NE(d, nullptr);
    QToolButton *bookButton = nullptr;
    // The button is recognised by its "..." text among the visible tool buttons, which works only
    // while the dialog is on screen.
    for (QToolButton *b : d->findChildren<QToolButton *>()) {
        if (b->isVisible() && b->text() == QStringLiteral("..."))
            bookButton = b;
    }
    ASSERT_NE(bookButton, nullptr);
    QTest::mouseClick(bookButton, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().argument, stock_cash::kindNumber(stock_cash::kCashPaymentKind));
    // Read from the file itself, to show that the kind was written out and not just passed in the
    // context.
    EXPECT_EQ(core::IniFile(env->iniPath()).read(stock_cash::kCashSection, QStringLiteral("LoaiThu1")),
              QStringLiteral("1"));
    EXPECT_TRUE(env->messages().shown().isEmpty()) << env->messages().lastText().toStdString();
}

TEST_P(CashWindows, TheBookChosenShowsInQuyenAsTheChooserCloses)
{
    // The chooser is a modal window over the main window: it writes the book chosen into the settings, and the
    // main window is the active one when it closes.
    env->registry().add(fees::quyenthu::kChooseBookKey, [this](const shell::CommandContext &context) {
        const core::Status written = fees::quyenthu::writeChosenBook(main->settings(), context.argument,
                                                                     QStringLiteral("KC07"), 301, 50);
        // Activating the main window and handling the events here makes the dialog inactive before
        // the command returns, which is the state a closing modal chooser leaves behind.
        main->activateWindow();
        QApplication::processEvents();
        return written;
    });
    NB_ThuChi *d = NB_ThuChi::openVoucher(*main, main.get(), 0, stock_cash::kCashPaymentKind);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->bookBox().text(), QStringLiteral("KC01"));
    QToolButton *bookButton = nullptr;
    for (QToolButton *b : d->findChildren<QToolButton *>()) {
        if (b->isVisible() && b->text() == QStringLiteral("..."))
            bookButton = b;
    }
    ASSERT_NE(bookButton, nullptr);
    QTest::mouseClick(bookButton, Qt::LeftButton);
    // Shows that the new book did not arrive through the dialog being activated: it is still
    // inactive when the boxes are read.
    EXPECT_FALSE(d->isActiveWindow());
    EXPECT_EQ(d->bookBox().text(), QStringLiteral("KC07"));
    EXPECT_EQ(d->numberBox().text(), QStringLiteral("301"));
    // Taking over another book is not an edit of the voucher, so the Close below has nothing to
    // ask about.
    EXPECT_FALSE(d->isChanged());
    EXPECT_TRUE(env->messages().shown().isEmpty()) << env->messages().lastText().toStdString();
    d->Cmd_Click(NB_ThuChi::Close);
}

// The counterpart of AProposedNumberTakenMeanwhileMovesOnAndTheBoxShowsIt: a number typed by the
// user is kept and refused when it is taken, while one the dialog proposed may move on. A refused
// save must also stop the New or Close that started it, or the typed form would be lost.
TEST_P(CashWindows, NewWithAFailingSaveKeepsTheFormAndItsEdits)
{
    NB_ThuChi *first = typedPayment();
    ASSERT_NE(first, nullptr);
    first->Cmd_Click(NB_ThuChi::Save);
    ASSERT_GT(first->voucherId(), 0);
    // A second dialog where the user typed the number the first one took: refused, never moved on.
    NB_ThuChi *d = typedPayment();
    ASSERT_NE(d, nullptr);
    // The proposal is selected first so that the typed 1 replaces it; without this the digit would
    // be added to the number already there.
    d->numberBox().selectAll();
    QTest::keyClicks(&d->numberBox(), QStringLiteral("1"));
    // New on a changed form asks whether to save. The queued Yes leads into the save that is
    // refused, which is the path under test.
    env->messages().answerNext(true);
    d->Cmd_Click(NB_ThuChi::New);
    EXPECT_EQ(env->messages().lastText(), u("Số chứng từ đã tồn tại"));
    EXPECT_EQ(d->numberBox().text(), QStringLiteral("1"));
    EXPECT_EQ(d->descriptionBox().text(), u("Mua giấy in"));
    // Still marked as changed, so the Close that follows has a reason to ask.
    EXPECT_TRUE(d->isChanged());
    // Closing asks again; a failing save keeps the dialog open.
    env->messages().answerNext(true);
    d->Cmd_Click(NB_ThuChi::Close);
    EXPECT_FALSE(d->closed());
    // Only the first dialog's voucher is stored; neither of the two refused saves left a row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")), 1);
}

// A full stop, a comma or a space may part the digits into groups of three, so the first four
// texts all store 1500000. "1.5" is not such a grouping and is refused, with the text left in the
// box as typed.
TEST_P(CashWindows, AnAmountTypedWithGroupMarksIsSavedAsShownAlsoWithF2InTheBox)
{
    const struct
    {
        const char *typed;
        bool saved;
    } cases[] = {{"1.500.000", true}, {"1,500,000", true}, {"1 500 000", true}, {"1500000", true}, {"1.5", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        NB_ThuChi *d = typedPayment();
        ASSERT_NE(d, nullptr);
        // Earlier rounds leave their vouchers in the table, so the refused case is measured
        // against the count just before it: four rows before, four after.
        const qlonglong before = count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi"));
        // typedPayment has already put 1 000 005 in the box, which must go before the keys are
        // sent.
        d->amountBox().clear();
        d->amountBox().setFocus();
        QTest::keyClicks(&d->amountBox(), QString::fromLatin1(c.typed));
        env->messages().clear();
        // F2 is pressed in the amount box itself, with no change of focus between typing and
        // saving, so the save has to take the text as it stands in the box.
        QTest::keyClick(&d->amountBox(), Qt::Key_F2);
        if (c.saved) {
            ASSERT_GT(d->voucherId(), 0);
            EXPECT_EQ(count(QStringLiteral("SELECT SoTien FROM kvPhieuThuChi WHERE ID = %1").arg(d->voucherId())), 1500000);
            // Whatever marks were typed, the box shows the saved amount with group spaces.
            EXPECT_EQ(d->amountBox().text(), QStringLiteral("1 500 000"));
            EXPECT_FALSE(d->isChanged());
        } else {
            EXPECT_EQ(d->voucherId(), 0);
            // The expected text is asked of readAmount, so the test follows its wording instead of
            // repeating it.
            EXPECT_EQ(env->messages().lastText(), core::readAmount(QStringLiteral("1.5")).refusal);
            EXPECT_EQ(d->amountBox().text(), QStringLiteral("1.5"));
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")), before);
        }
        // Matters for the refused case, whose form still holds edits: Escape asks about saving,
        // and No lets the dialog close.
        env->messages().answerNext(false);
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_TRUE(d->closed());
    }
}

// The bottom note is kept in the settings and not in the voucher, yet a bad character in it must
// stop the voucher as well. The message names the field by its label and the character by its
// code.
TEST_P(CashWindows, ABottomNoteWithAForbiddenCharacterStopsTheSave)
{
    NB_ThuChi *d = typedPayment();
    ASSERT_NE(d, nullptr);
    // U+0001 is a control character that cannot be seen in the box, which is why the message has
    // to spell out its code.
    d->noteBox().setText(QStringLiteral("a") + QChar(0x0001));
    QTest::mouseClick(d->button(NB_ThuChi::Save), Qt::LeftButton);
    EXPECT_EQ(d->voucherId(), 0);
    EXPECT_EQ(env->messages().lastText(), u("Thông tin <<In thêm ghi chú cuối phiếu>> có ký tự không hợp lệ (U+0001)."));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")), 0);
}

// Both dialogs are opened before either is saved, so both propose 1. The first save takes it; the
// second number is still the dialog's own proposal and not typed by the user, so it moves on to 2
// instead of being refused.
TEST_P(CashWindows, AProposedNumberTakenMeanwhileMovesOnAndTheBoxShowsIt)
{
    NB_ThuChi *first = typedPayment();
    NB_ThuChi *second = typedPayment();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->numberBox().text(), QStringLiteral("1"));
    QTest::mouseClick(first->button(NB_ThuChi::Save), Qt::LeftButton);
    ASSERT_GT(first->voucherId(), 0);
    QTest::mouseClick(second->button(NB_ThuChi::Save), Qt::LeftButton);
    ASSERT_GT(second->voucherId(), 0);
    EXPECT_EQ(second->numberBox().text(), QStringLiteral("2"));
    // The box and the stored So must agree, so that the cashier sees the number the voucher really
    // got.
    EXPECT_EQ(count(QStringLiteral("SELECT So FROM kvPhieuThuChi WHERE ID = %1").arg(second->voucherId())), 2);
}

// A payment typed by hand: the person, the representative and the amount; the first reason stays chosen.
NB_ThuChi *typedByHand(shell::udeMain &main)
{
    NB_ThuChi *d = NB_ThuChi::openVoucher(main, &main, 0, stock_cash::kCashPaymentKind);
    if (!d)
        return nullptr;
    // Clicks to give the box the focus, then sends the text one character at a time. ASCII
    // characters go as ordinary keys; letters such as "ầ" have no key code of their own and are
    // sent as an unknown key that carries its text.
    const auto typeInto = [](QWidget *box, const QString &text) {
        QTest::mouseClick(box, Qt::LeftButton);
        for (const QChar ch : text) {
            if (ch.unicode() < 128)
                QTest::keyClick(box, ch.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), {});
        }
    };
    typeInto(d->personCombo().lineEdit(), u("Trần Văn Giáo"));
    typeInto(&d->representativeBox(), u("Bà Lan"));
    typeInto(&d->amountBox(), QStringLiteral("1500000"));
    // Gives null when the letters did not arrive whole or the proposal is not 1. The callers rely
    // on both: their messages name voucher KC01/1, and a half-typed form would differ from the
    // stored one.
    return d->representativeBox().text() == u("Bà Lan") && d->numberBox().text() == QStringLiteral("1") ? d : nullptr;
}

// The dialog saved again after its first save was stored unheard: the stored voucher shown, nothing stored twice,
// and the dialog moves on as after a save.
void expectSavedOnce(ShellEnv &env, NB_ThuChi &d, const QString &key)
{
    // Cleared so that the last message can only come from the save below.
    env.messages().clear();
    QTest::mouseClick(d.button(NB_ThuChi::Save), Qt::LeftButton);
    EXPECT_EQ(env.messages().lastText(),
              u("Phiếu chi này đã được lưu với số KC01/1 ở lần lưu trước, nên không lưu thêm lần nữa."));
    // The whole table is read without a condition: a single row shows that nothing was stored
    // twice, and its DraftKey shows that it is the row of the first, unheard save.
    auto stored = env.db().query(QStringLiteral("SELECT ID, DraftKey FROM kvPhieuThuChi"));
    ASSERT_TRUE(stored.ok());
    ASSERT_EQ(stored.value().size(), 1);
    EXPECT_EQ(stored.value().text(0, QStringLiteral("DraftKey")), key);
    // The dialog has taken over the id of the stored row, so a later Save changes that voucher and
    // does not make another.
    EXPECT_EQ(d.voucherId(), stored.value().value(0, QStringLiteral("ID")).toLongLong());
    EXPECT_EQ(d.numberBox().text(), QStringLiteral("1"));
    EXPECT_EQ(d.amountBox().text(), QStringLiteral("1 500 000"));
    EXPECT_FALSE(d.isChanged());
    // The used key is replaced; if it stayed, the next voucher typed in this dialog would be taken
    // for a repeat of this one.
    EXPECT_NE(d.draftKey(), key);
    // New then behaves as after any save: no id, and number 2 because 1 is taken.
    QTest::mouseClick(d.button(NB_ThuChi::New), Qt::LeftButton);
    EXPECT_EQ(d.voucherId(), 0);
    EXPECT_EQ(d.numberBox().text(), QStringLiteral("2"));
}

// Plays the lost answer by calling LuuThuChi directly with the dialog's own contents and draft
// key. The row exists, but the dialog knows nothing of it until its own Save.
TEST_P(CashWindows, AVoucherSavedAgainAfterTheAnswerWasLostIsStoredOnce)
{
    NB_ThuChi *d = typedByHand(*main);
    ASSERT_NE(d, nullptr);
    const QString key = d->draftKey();
    ASSERT_FALSE(key.isEmpty());
    // The first save was stored, but its answer never came back: the dialog holds the form as typed, with its key.
    stock_cash::CashVoucherForm lost;
    // Each value is copied from the dialog, because the second save compares the two forms. Any
    // difference would bring up the question tested in
    // AnAmountChangedAfterALostAnswerIsAskedAboutAndStoredAsChosen instead of the plain "already
    // saved" message.
    lost.kind = stock_cash::kCashPaymentKind;
    lost.book = d->bookBox().text();
    lost.number = d->numberBox().text();
    lost.proposed = true;
    lost.range = {lost.book, 1, 50};
    lost.date = d->dateBox().date();
    lost.personText = d->personCombo().currentText();
    lost.representative = d->representativeBox().text();
    lost.itemKey = d->itemCombo().SelectedKey();
    lost.amountText = d->amountBox().text();
    // The draft key is what ties the two saves together; under another key this would count as a
    // separate voucher.
    lost.draftKey = key;
    auto stored = stock_cash::LuuThuChi(env->db(), lost, school::staffCashier);
    // ok() alone says that the call did not fail; saved() says that the voucher was stored, and
    // the rest of the test builds on that.
    ASSERT_TRUE(stored.ok() && stored.value().saved());
    expectSavedOnce(*env, *d, key);
}

// The same situation as the test before it, but with a real broken connection: the relay stands
// between the program and the server and drops the answer to one COMMIT.
TEST_P(CashWindows, AVoucherWhoseCommitAnswerTheNetworkCutIsStoredOnceWhenSavedAgain)
{
    if (GetParam() != core::Engine::Postgres)
        GTEST_SKIP() << "an SQLite file answers every COMMIT";
    testing_support::CutRelay relay;
    ASSERT_TRUE(relay.ok());
    // The direct settings are kept for the way back, since the environment must not be left
    // connected through a relay that ends with this test.
    const core::ConnectionSettings direct = env->db().settings();
    env->db().close();
    ASSERT_TRUE(env->db().open(relay.route(direct)).ok());
    NB_ThuChi *d = typedByHand(*main);
    ASSERT_NE(d, nullptr);
    const QString key = d->draftKey();

    // The COMMIT reaches the server, its answer is lost: the cashier is told the connection went, the form stays.
    relay.cutNextCommit();
    QTest::mouseClick(d->button(NB_ThuChi::Save), Qt::LeftButton);
    // Makes sure that the COMMIT's answer was the thing cut; another connection error would show
    // the same message without a stored row.
    ASSERT_TRUE(relay.waitForCut(30000));
    EXPECT_TRUE(env->messages().lastText().startsWith(u("Mất kết nối tới cơ sở dữ liệu")))
        << env->messages().lastText().toStdString();
    // To the dialog nothing was saved: no id, edits still pending and the same draft key. Keeping
    // the key is what lets the next Save recognise the stored voucher.
    EXPECT_EQ(d->voucherId(), 0);
    EXPECT_TRUE(d->isChanged());
    EXPECT_EQ(d->draftKey(), key);
    // count gives -1 when a query fails, so 1 shows both that the row was committed and that the
    // database answers again after the cut.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")), 1);

    expectSavedOnce(*env, *d, key);
    d->Cmd_Click(NB_ThuChi::Close);
    // The windows go first, then the relayed connection is closed and the direct one opened, all
    // before the relay itself is destroyed at the end of the test. TearDown finds main already
    // empty, which reset allows.
    main.reset();
    env->db().close();
    ASSERT_TRUE(env->db().open(direct).ok());
}

// A payment's amount changed after the cashier was told the connection went during its save, which was stored: the
// save again asks, showing the stored amount beside the typed one, and stores what the cashier chose, once. On
// PostgreSQL the relay drops the answer to the first save's COMMIT; SQLite answers every COMMIT, so there the
// first save is a save of the same form under the dialog's key.
TEST_P(CashWindows, AnAmountChangedAfterALostAnswerIsAskedAboutAndStoredAsChosen)
{
    // saveForm is the answer given to the question, stored the amount the table must hold
    // afterwards, and shown the text of the amount box. Yes puts the typed 2 000 000 into the
    // stored voucher; No leaves 1 500 000 and brings it back into the form.
    const struct
    {
        const char *name;
        bool saveForm;
        double stored;
        const char *shown;
    } cases[] = {
        {"the typed amount saved into the stored voucher", true, 2000000, "2 000 000"},
        {"the stored voucher kept and shown", false, 1500000, "1 500 000"},
    };
    const core::ConnectionSettings direct = env->db().settings();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from an empty table, so that the voucher is KC01/1 again and the
        // counts of 1 below hold.
        ASSERT_TRUE(env->db().exec(QStringLiteral("DELETE FROM kvPhieuThuChi")).ok());
        // Stays null on SQLite; the later steps use that to tell which way the first save was
        // made.
        std::unique_ptr<testing_support::CutRelay> relay;
        if (GetParam() == core::Engine::Postgres) {
            relay = std::make_unique<testing_support::CutRelay>();
            ASSERT_TRUE(relay->ok());
            env->db().close();
            ASSERT_TRUE(env->db().open(relay->route(direct)).ok());
        }
        NB_ThuChi *d = typedByHand(*main);
        ASSERT_NE(d, nullptr);
        const QString key = d->draftKey();
        if (relay) {
            relay->cutNextCommit();
            QTest::mouseClick(d->button(NB_ThuChi::Save), Qt::LeftButton);
            ASSERT_TRUE(relay->waitForCut(30000));
            EXPECT_TRUE(env->messages().lastText().startsWith(u("Mất kết nối tới cơ sở dữ liệu")));
        } else {
            // The form is copied field by field from the dialog, so that the amount changed below
            // is the only difference the question has to report.
            stock_cash::CashVoucherForm lost;
            lost.kind = stock_cash::kCashPaymentKind;
            lost.book = d->bookBox().text();
            lost.number = d->numberBox().text();
            lost.proposed = true;
            lost.range = {lost.book, 1, 50};
            lost.date = d->dateBox().date();
            lost.personText = d->personCombo().currentText();
            lost.representative = d->representativeBox().text();
            lost.itemKey = d->itemCombo().SelectedKey();
            lost.amountText = d->amountBox().text();
            lost.draftKey = key;
            auto stored = stock_cash::LuuThuChi(env->db(), lost, school::staffCashier);
            ASSERT_TRUE(stored.ok() && stored.value().saved());
        }
        // Both ways must arrive at the same state before the real test begins: a dialog without an
        // id and a stored voucher of 1 500 000.
        ASSERT_EQ(d->voucherId(), 0);
        ASSERT_EQ(count(QStringLiteral("SELECT SoTien FROM kvPhieuThuChi")), 1500000);

        QTest::mouseClick(&d->amountBox(), Qt::LeftButton);
        // Selecting all makes the typed amount replace the old one instead of extending it.
        QTest::keyClick(&d->amountBox(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&d->amountBox(), QStringLiteral("2000000"));
        env->messages().clear();
        // Queued before the click, because the question is asked and answered while the save is
        // running.
        env->messages().answerNext(c.saveForm);
        QTest::mouseClick(d->button(NB_ThuChi::Save), Qt::LeftButton);

        const auto &shown = env->messages().shown();
        ASSERT_FALSE(shown.isEmpty());
        // The question must come first, before anything else is reported, and it must be one that
        // can be answered with No.
        EXPECT_EQ(shown.first().style, core::MessageStyle::YesNo);
        EXPECT_TRUE(shown.first().text.startsWith(u("Phiếu chi KC01/1 đã được lưu ở lần lưu trước, nhưng khác")))
            << shown.first().text.toStdString();
        EXPECT_TRUE(shown.first().text.contains(u("Số tiền: đã lưu 1 500 000, đang nhập 2 000 000")))
            << shown.first().text.toStdString();
        // The message for an unchanged repeat must not appear here, since it would tell the
        // cashier that the typed amount is already stored.
        for (const auto &m : shown)
            EXPECT_FALSE(m.text.contains(u("nên không lưu thêm"))) << m.text.toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT SoTien FROM kvPhieuThuChi")), qlonglong(c.stored));
        // Still number 1: choosing Yes changes the stored voucher in place and does not move it to
        // a new number.
        EXPECT_EQ(count(QStringLiteral("SELECT So FROM kvPhieuThuChi")), 1);
        EXPECT_EQ(d->voucherId(), count(QStringLiteral("SELECT ID FROM kvPhieuThuChi")));
        EXPECT_EQ(d->amountBox().text(), QString::fromUtf8(c.shown));
        EXPECT_FALSE(d->isChanged());
        EXPECT_NE(d->draftKey(), key);
        QTest::mouseClick(d->button(NB_ThuChi::Close), Qt::LeftButton);
        // The closed dialog is destroyed within its own round, while the connection it used is
        // still open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The relay ends with this round of the loop, so the database is put back on its direct
        // connection before that.
        if (relay) {
            env->db().close();
            ASSERT_TRUE(env->db().open(direct).ok());
        }
    }
}

// Looks at the report definition alone, with no window or database, and so runs once and not for
// each engine. Fixed places are checked by name, then each pair of labels is checked for overlap,
// which also catches a label that has the right corner but is too wide or too high.
TEST(CashVoucherForm, TheLowerHalfSitsAtTheDesignPlacesAndNoTwoTextsOverlap)
{
    stock_cash::CashPrintData data;
    data.input.description = QStringLiteral("x");
    const report::ReportDefinition definition = stock_cash::cashVoucherReportDefinition(data);
    ASSERT_EQ(definition.detailRows.size(), 2u);
    // Only the first of the two detail rows is examined.
    const std::vector<report::ReportItem> &items = definition.detailRows.front().items;
    // Gives null for a name that no item has, so a renamed or dropped label stops the test at its
    // own name.
    auto find = [&](const QString &name) -> const report::ReportItem * {
        for (const report::ReportItem &item : items)
            if (item.name == name)
                return &item;
        return nullptr;
    };
    // (name, left, top) as designed.
    const struct
    {
        const char *name;
        double left, top;
    } design[] = {{"Label22", 1215, 2745}, {"Label30", 2475, 2745}, {"Label68", 1215, 3060}, {"Field1", 2520, 3060},
                  {"Label69", 4320, 3060}, {"Label70", 5715, 3060}, {"Label147", 1215, 3375}, {"Label148", 3150, 3375},
                  {"Label72", 90, 3735},   {"Label73", 90, 4050},   {"Label76", 7110, 3735}, {"lTT", 90, 4815},
                  {"lNlap", 7110, 4815},   {"Label162", 1215, 5130}, {"Label163", 4905, 5130}, {"Label153", 90, 5445},
                  {"Label164", 5445, 5445}, {"Label157", 6300, 5715}, {"Label158", 6300, 5985}, {"lTQ", 6165, 6705},
                  {"Label141", 180, 6975}};
    for (const auto &d : design) {
        SCOPED_TRACE(d.name);
        const report::ReportItem *item = find(QString::fromLatin1(d.name));
        ASSERT_NE(item, nullptr);
        // Only the left and top are fixed by the table; widths and heights are left to the overlap
        // check below.
        EXPECT_EQ(item->rect.topLeft(), QPointF(d.left, d.top));
    }
    // Each pair is met twice, once in either order, so one overlap is reported twice. An item is
    // told from itself by its address, because names need not differ.
    for (const report::ReportItem &a : items) {
        for (const report::ReportItem &b : items) {
            // The lower half: from the copy line down.
            if (&a == &b || a.kind != report::ItemKind::Label || b.kind != report::ItemKind::Label
                || a.rect.top() < 2115 || b.rect.top() < 2115)
                continue;
            EXPECT_FALSE(a.rect.intersects(b.rect)) << a.name.toStdString() << " overlaps " << b.name.toStdString();
        }
    }
}

// The receipt belongs to another member of staff, so the dialog opens it for reading only. It is
// opened directly and not through the list, which shows that the dialog keeps the rule by itself.
TEST_P(CashWindows, TheDialogChecksRightsAndAuthorshipItself)
{
    auto other = env->db().insert(QStringLiteral("kvPhieuThuChi"),
                                  {{QStringLiteral("soct"), QStringLiteral("KT01/1")}, {QStringLiteral("So"), 1},
                                   {QStringLiteral("Quyen"), QStringLiteral("KT01")}, {QStringLiteral("Thu"), 1},
                                   {QStringLiteral("SoTien"), 5000.0}, {QStringLiteral("ngayCT"), QDate(2025, 3, 3)},
                                   {QStringLiteral("maKH"), school::studentAnh}, {QStringLiteral("Khoan"), QStringLiteral("TH01")},
                                   {QStringLiteral("NhanVien"), school::staffTeacher}});
    ASSERT_TRUE(other.ok());
    NB_ThuChi *d = NB_ThuChi::openVoucher(*main, main.get(), other.value(), stock_cash::kCashReceiptKind);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->canSave());
    // The row holds only the student's code; the dialog has looked up the name for it.
    EXPECT_EQ(d->personCombo().currentText(), u("Nguyễn Thị Ánh"));
    // The amount is changed although saving is not allowed, to show two things: Save leaves the
    // stored 5000 alone, and Close asks nothing, as there is nothing this user could save.
    d->amountBox().setText(QStringLiteral("9"));
    d->Cmd_Click(NB_ThuChi::Save);
    env->messages().clear();
    d->Cmd_Click(NB_ThuChi::Close);
    EXPECT_TRUE(env->messages().shown().isEmpty());  // no question
    EXPECT_TRUE(d->closed());
    EXPECT_EQ(count(QStringLiteral("SELECT SoTien FROM kvPhieuThuChi")), 5000);

    // Without the update right of "nb_chi" no new payment opens, whoever asks for it.
    ASSERT_TRUE(env->db().exec(QStringLiteral("UPDATE udeRights SET quyen = 8 WHERE menukey = 'nb_chi'")).ok());
    // The right was lowered after the windows were set up and no rights are passed in the call, so
    // openVoucher must read the table at this moment. It returns null and says why.
    EXPECT_EQ(NB_ThuChi::openVoucher(*main, main.get(), 0, stock_cash::kCashPaymentKind), nullptr);
    EXPECT_EQ(env->messages().lastText(), core::NoRightText());
}

// First shows that an unsaved voucher is not printed, then prints straight to a PDF file and
// compares its pages. The text checks need pdftotext; the checks on the dialog come before them
// and run in any case.
TEST_P(CashWindows, DirectPrintGivesTwoPagesAndStartsTheNextVoucher)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cash.pdf"));
    // The path is captured by value, because the source stays set until TearDown, after this
    // test's local variables are gone.
    stock_cash::setCashPrinterSource([pdf] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    });
    NB_ThuChi *d = typedPayment();
    ASSERT_NE(d, nullptr);
    d->Cmd_Click(NB_ThuChi::Print);
    EXPECT_EQ(env->messages().lastText(), u("Phải lưu chứng từ trước khi in"));
    d->Cmd_Click(NB_ThuChi::Save);
    ASSERT_GT(d->voucherId(), 0);
    d->directPrintBox().setChecked(true);
    d->Cmd_Click(NB_ThuChi::Print);
    ASSERT_TRUE(QFile::exists(pdf));
    // After a direct print the dialog has moved on to a new voucher, so it holds no id and
    // proposes number 2.
    EXPECT_EQ(d->voucherId(), 0);
    EXPECT_EQ(d->numberBox().text(), QStringLiteral("2"));

    // The -layout option keeps words at their places on the page, so the comparison of the two
    // copies below covers their arrangement too and not only their words.
    const QString page1 = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                            QStringLiteral("1"), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (page1.isEmpty())
        GTEST_SKIP() << "pdftotext is missing";
    const QString page2 = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                                            QStringLiteral("2"), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A page that does not exist gives no text, so empty output here means that nothing was
    // printed after the second copy.
    const QString page3 = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("3"), QStringLiteral("-l"),
                                                            QStringLiteral("3"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(page1.contains(u("LIÊN 1")));
    EXPECT_TRUE(page2.contains(u("LIÊN 2")));
    EXPECT_TRUE(page3.trimmed().isEmpty());
    // The copy line is the only permitted difference: with "LIÊN 2" changed to "LIÊN 1", the
    // second page must equal the first character by character.
    QString same = page2;
    same.replace(u("LIÊN 2"), u("LIÊN 1"));
    EXPECT_EQ(page1, same);
    for (const char *text : {"PHIẾU CHI", "Lý do chi:", "Người nhận tiền", "Mẫu số: C30-BB", "Quyển số: KC01",
                             "Số CT: 1", "Ngày 5 tháng 3 năm 2025", "1 000 005", "Một triệu không trăm linh năm đồng",
                             "(Đại diện: Bà Lan)", "Mua giấy in", "Chi văn phòng phẩm", "Nợ: .........", "Có:........."})
        EXPECT_TRUE(page1.contains(u(text))) << text;
    const QString artifacts = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (!artifacts.isEmpty()) {
        QDir().mkpath(artifacts);
        QFile::copy(pdf, QDir(artifacts).filePath(QStringLiteral("cash_voucher_c30bb.pdf")));
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"), pdf,
                                         QDir(artifacts).filePath(QStringLiteral("cash_voucher_c30bb"))});
    }
}

// Follows a payer who is in no list, known only by the typed name, through each place that shows a
// payer: the stored row, the print, the reopened dialog, the list of payments and the cash book.
TEST_P(CashWindows, APayerTypedByNameIsStoredAndShownOnTheVoucherListPrintAndCashBook)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("typed.pdf"));
    stock_cash::setCashPrinterSource([pdf] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    });
    NB_ThuChi *d = typedPayment();
    ASSERT_NE(d, nullptr);
    // The person box emptied and a name typed into it, picked from no list.
    d->personCombo().Clear();
    // Focus, select all and delete, as a user would empty the box, so that the name goes into the
    // combo's line edit as free text with no entry chosen.
    d->personCombo().setFocus();
    QTest::keyClick(d->personCombo().lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(d->personCombo().lineEdit(), Qt::Key_Delete);
    const QString payee = u("Cửa hàng Hoa Sen");
    typeText(d->personCombo().lineEdit(), payee);
    QTest::keyClick(&d->amountBox(), Qt::Key_F2);
    ASSERT_GT(d->voucherId(), 0) << env->messages().lastText().toStdString();
    // The id is kept now, because the direct print below moves the dialog on to a new voucher and
    // its own id is lost.
    const qint64 id = d->voucherId();
    EXPECT_EQ(env->db().scalar(QStringLiteral("SELECT TenKH FROM kvPhieuThuChi WHERE ID = :id"), {{QStringLiteral(":id"), id}})
                  .valueOr(QVariant())
                  .toString(),
              payee);
    // A typed name is stored in TenKH and no person code is made up for it, so maKH stays empty.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi WHERE maKH IS NULL OR maKH = ''")), 1);

    // Printed: the name heads the person's line.
    d->directPrintBox().setChecked(true);
    QTest::keyClick(d, Qt::Key_F3);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString page = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                           QStringLiteral("1"), pdf, QStringLiteral("-")});
    // Without pdftotext the page text is empty, and only this check is passed over; the rest of
    // the test goes on.
    if (!page.isEmpty()) {
        EXPECT_TRUE(page.contains(payee + u(" (Đại diện: Bà Lan)"))) << page.toStdString();
    }
    QTest::keyClick(d, Qt::Key_Escape);

    // Opened again, the voucher shows the name and saves it again as it stands.
    NB_ThuChi *again = NB_ThuChi::openVoucher(*main, main.get(), id, stock_cash::kCashPaymentKind);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->personCombo().currentText(), payee);
    // A small edit elsewhere gives the form something to save. The point is that saving again must
    // not lose the payer's name, which has no code to be looked up by.
    typeText(&again->descriptionBox(), u(" gấp"));
    QTest::keyClick(&again->descriptionBox(), Qt::Key_F2);
    EXPECT_FALSE(again->isChanged()) << env->messages().lastText().toStdString();
    EXPECT_EQ(env->db().scalar(QStringLiteral("SELECT TenKH FROM kvPhieuThuChi WHERE ID = :id"), {{QStringLiteral(":id"), id}})
                  .valueOr(QVariant())
                  .toString(),
              payee);
    QTest::keyClick(again, Qt::Key_Escape);

    // The list of payments and the cash book name the payer.
    command("nb_chi");
    auto lists = main->findChildren<NB_ListThuChi *>();
    ASSERT_EQ(lists.size(), 1);
    // The period holding the voucher's day, 5 March 2025, is chosen before loading, so that its
    // row is in the list.
    lists.first()->period().setPeriod(2, 2025);
    lists.first()->staffFilter().setListIndex(0);
    lists.first()->LoadCT();
    ASSERT_GE(lists.first()->grid().Rows(), 1);
    EXPECT_EQ(lists.first()->grid().CellText(1, NB_ListThuChi::ColHoten), payee);
    NB_Soquy *book = cashBook();
    ASSERT_NE(book, nullptr);
    book->period().setPeriod(2, 2025);
    (void)book->runCommand(QStringLiteral("doc"));
    bool named = false;
    const grid::Sheet &g = book->grid();
    // The whole book is searched, since only the presence of the name matters here. A cell needs
    // only to begin with it, as other text may follow in the same cell.
    for (int row = 1; row <= g.Rows() && !named; ++row)
        for (int col = 1; col <= g.Columns() && !named; ++col)
            named = g.CellText(row, col).startsWith(payee);
    EXPECT_TRUE(named);
}

// Three receipts of 1000, 2000 and 4000, the middle one made by another member of staff. Opening
// and deleting are refused for that one and allowed for the cashier's own.
TEST_P(CashWindows, TheListOpensAndDeletesUnderTheCreatorRules)
{
    for (const auto &[soct, creator, amount] : {std::tuple {"KT01/1", school::staffCashier, 1000.0},
                                                std::tuple {"KT01/2", school::staffTeacher, 2000.0},
                                                std::tuple {"KT01/3", school::staffCashier, 4000.0}})
        ASSERT_TRUE(env->db()
                        .insert(QStringLiteral("kvPhieuThuChi"),
                                {{QStringLiteral("soct"), QString::fromLatin1(soct)}, {QStringLiteral("Thu"), 1},
                                 {QStringLiteral("SoTien"), amount}, {QStringLiteral("ngayCT"), QDate(2025, 3, 3)},
                                 {QStringLiteral("maKH"), school::studentAnh}, {QStringLiteral("NhanVien"), creator}})
                        .ok());
    command("nb_thu");
    auto lists = main->findChildren<NB_ListThuChi *>();
    ASSERT_EQ(lists.size(), 1);
    NB_ListThuChi &list = *lists.first();
    EXPECT_EQ(list.tag(), QStringLiteral("LISTTHU"));
    list.period().setPeriod(2, 2025);
    list.staffFilter().setListIndex(0);
    list.LoadCT();
    grid::Sheet &g = list.grid();
    // Three vouchers and the closing sum row, 1000 + 2000 + 4000 = 7000.
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.CellText(4, NB_ListThuChi::ColSoct), u("Cộng:"));
    EXPECT_DOUBLE_EQ(g.CellValue(4, NB_ListThuChi::ColSotien), 7000);

    // A double click on another user's voucher is refused as "open" is.
    g.setRow(2);
    list.openCurrent();
    EXPECT_EQ(env->messages().lastText(), u("Bạn không có quyền xem chi tiết phiếu này."));
    EXPECT_TRUE(main->findChildren<NB_ThuChi *>().isEmpty());
    (void)list.runCommand(QStringLiteral("del"));
    EXPECT_EQ(env->messages().lastText(), u("Bạn không có quyền xoá phiếu này."));

    // Answering No deletes nothing and logs nothing; Yes deletes, logs once and sums again.
    g.setRow(3);
    env->messages().answerNext(false);
    (void)list.runCommand(QStringLiteral("del"));
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(env->logLines(QStringLiteral("xoa chung tu thu chi")), 0);
    env->messages().answerNext(true);
    (void)list.runCommand(QStringLiteral("del"));
    // One voucher fewer, so the sum row moves up from row 4 to row 3 and now shows 1000 + 2000 =
    // 3000.
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_DOUBLE_EQ(g.CellValue(3, NB_ListThuChi::ColSotien), 3000);
    EXPECT_EQ(env->logLines(QStringLiteral("xoa chung tu thu chi")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")), 2);

    g.setRow(1);
    list.openCurrent();
    EXPECT_EQ(main->findChildren<NB_ThuChi *>().size(), 1);
}

// One tuition receipt and three vouchers, one of them tied to a stock voucher. Receipts add to the
// balance and payments take from it: 1 500 000 - 300 000 + 20 000 - 50 000 = 1 170 000 at the
// close.
TEST_P(CashWindows, TheCashBookOfAMonth)
{
    ASSERT_TRUE(tuition(QStringLiteral("HP01/1"), QDate(2025, 3, 3), school::studentAnh, 1500000.0).ok());
    for (const auto &[soct, thu, link, amount] : {std::tuple {"KC01/1", 0, 5, 300000.0}, std::tuple {"KT01/1", 1, 0, 20000.0},
                                                  std::tuple {"KC01/2", 0, 0, 50000.0}})
        ASSERT_TRUE(voucher(soct, QDate(2025, 3, 5), thu, link, amount));
    NB_Soquy *opened = cashBook();
    ASSERT_NE(opened, nullptr);
    NB_Soquy &book = *opened;
    book.period().setPeriod(2, 2025);
    (void)book.runCommand(QStringLiteral("doc"));
    grid::Sheet &g = book.grid();
    // Opening, 31 days, four movements, closing.
    ASSERT_EQ(g.Rows(), 1 + 31 + 4 + 1);
    const int ton = book.column(QStringLiteral("ton"));
    EXPECT_EQ(g.CellText(1, 2), u("Tồn đầu kỳ"));
    EXPECT_EQ(g.CellText(g.Rows(), 2), u("Tồn cuối kỳ"));
    EXPECT_DOUBLE_EQ(g.CellValue(g.Rows(), ton), 1500000 - 300000 + 20000 - 50000);
    EXPECT_DOUBLE_EQ(g.CellValue(g.Rows(), book.column(QStringLiteral("tienHP"))), 1500000);
    // Every amount of the money columns and the balance fits its column as shown in bold.
    QFont bold = QApplication::font();
    // Bold text is wider than plain, so a column that holds the bold amount also holds the plain
    // one. The 12 pixels added below leave room around the text.
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The money columns lie side by side from tienHP up to the balance, so one range covers them
    // all.
    for (int col = book.column(QStringLiteral("tienHP")); col <= ton; ++col) {
        for (int row = 1; row <= g.Rows(); ++row) {
            const QString shown = core::formatNumber(g.CellValue(row, col), QStringLiteral("### ### ### ###"));
            EXPECT_LE(metrics.horizontalAdvance(shown) + 12, g.ColumnWidth(col)) << row << ' ' << col;
        }
    }
    // Row 1 is the opening balance, so row 2 is the heading of the month's first day.
    EXPECT_FALSE(g.RowVisible(2));  // 1 March has no movement
    book.emptyDaysBox().click();
    EXPECT_TRUE(g.RowVisible(2));
    // Unticked again, so that the picture shows the book with its empty days hidden.
    book.emptyDaysBox().click();
    keep(book.grab().toImage(), QStringLiteral("cash_book_month.png"));
}

// The texts of a movement after days without movements, which the book hides, still widen their columns: the
// rows measured are those shown, found through the view's own rows.
TEST_P(CashWindows, TheCashBookWidensItsTextColumnsToTheMovementsAfterHiddenDays)
{
    // Only the last of the three movements gets this text; the word "long" in the table below is
    // just a mark that selects it.
    const QString note = u("Mua mực in, giấy và bìa hồ sơ cho văn phòng");
    for (const auto &[soct, thu, text] : {std::tuple {"KT01/1", 1, ""}, std::tuple {"KC01/1", 0, ""},
                                          std::tuple {"KC01/2", 0, "long"}})
        ASSERT_TRUE(env->db()
                        .insert(QStringLiteral("kvPhieuThuChi"),
                                {{QStringLiteral("soct"), QString::fromLatin1(soct)}, {QStringLiteral("Thu"), thu},
                                 {QStringLiteral("SoTien"), 10000.0}, {QStringLiteral("ngayCT"), QDate(2025, 3, 20)},
                                 {QStringLiteral("maKH"), school::staffTeacher},
                                 {QStringLiteral("diengiai"), *text ? note : QString()},
                                 {QStringLiteral("Khoan"), thu ? QStringLiteral("TH01") : QStringLiteral("CH01")},
                                 {QStringLiteral("NhanVien"), school::staffCashier}})
                        .ok());
    NB_Soquy *opened = cashBook();
    ASSERT_NE(opened, nullptr);
    NB_Soquy &book = *opened;
    book.period().setPeriod(2, 2025);
    ASSERT_FALSE(book.emptyDaysBox().isChecked());
    (void)book.runCommand(QStringLiteral("doc"));
    grid::Sheet &g = book.grid();
    // Opening, 31 day headings, three movements and closing: 36 rows, whether shown or hidden.
    ASSERT_EQ(g.Rows(), 1 + 31 + 3 + 1);
    const int described = book.column(QStringLiteral("diengiai"));
    const int kind = book.column(QStringLiteral("loaiphieu"));
    // 1 to 19 March are hidden; the long description is on 20 March's last movement.
    ASSERT_FALSE(g.RowVisible(2));
    // Row 24: the opening row, the headings of 1 to 20 March, then the third movement of that day.
    // The check makes sure that the long text is where the measuring below expects it.
    ASSERT_TRUE(g.CellText(1 + 20 + 3, described).endsWith(note));
    const QFontMetrics metrics(g.Font());
    for (int row = 1; row <= g.Rows(); ++row) {
        // Hidden rows do not take part in the fitting, so they are not measured here either.
        if (!g.RowVisible(row))
            continue;
        for (const int col : {described, kind}) {
            // The description may stop at 280 pixels however long its text is. The 10000 for the
            // other column is a bound no text here comes near, so that column must fit in full.
            const int needed = std::min(metrics.horizontalAdvance(g.CellText(row, col)), col == described ? 280 : 10000);
            EXPECT_LE(needed, g.ColumnWidth(col)) << row << ' ' << col << ' ' << g.CellText(row, col).toStdString();
        }
    }
}

// Each text column is as wide as its widest shown cell needs as the view draws it (check box, fold button and
// indent included; the descriptions up to 280 pixels), whether the widest text is a receipt's, a voucher's on a
// day without receipts, or the heading of a day, with the empty days hidden or shown. Many short movements come
// before the wide ones, so a column fitted to the first rows of a kind falls short.
TEST_P(CashWindows, TheCashBookFitsEveryTextColumnToItsWidestShownCell)
{
    const QDate day1(2025, 3, 4), day2(2025, 3, 20), quiet(2025, 3, 27);
    {
        // A single transaction around all the inserts, so that the rows are stored together and
        // the engine does not commit each one.
        core::Transaction tx(env->db());
        // Twenty narrow receipts on each of two days come before the wide ones, so a fit that
        // looked only at the first rows would miss the widest text.
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(tuition(QStringLiteral("HP%1").arg(i), i < 20 ? day1 : day2, school::studentAnh, 1000.0 + i).ok());
        // The widest receipt number comes after the forty short ones. The voucher below does the
        // same for payment numbers, on a day that has no receipts.
        ASSERT_TRUE(tuition(QStringLiteral("HP01/0000000099"), day2, school::studentAnh, 2000.0).ok());
        ASSERT_TRUE(env->db()
                        .insert(QStringLiteral("kvPhieuThuChi"),
                                {{QStringLiteral("soct"), QStringLiteral("KC01/WWWWWWWWWW")}, {QStringLiteral("Thu"), 0},
                                 {QStringLiteral("SoTien"), 10000.0}, {QStringLiteral("ngayCT"), quiet},
                                 {QStringLiteral("maKH"), school::staffTeacher},
                                 {QStringLiteral("diengiai"), u("Mua mực in, giấy và bìa hồ sơ cho văn phòng trường")},
                                 {QStringLiteral("Khoan"), QStringLiteral("CH01")},
                                 {QStringLiteral("NhanVien"), school::staffCashier}})
                        .ok());
        ASSERT_TRUE(tx.commit().ok());
    }
    NB_Soquy *opened = cashBook();
    ASSERT_NE(opened, nullptr);
    NB_Soquy &book = *opened;
    book.period().setPeriod(2, 2025);
    grid::Sheet &g = book.grid();
    QTableView &view = *g.view();
    // The view shows the sheet's model through a proxy, so an index of the model has to be mapped
    // before the view can be asked about it.
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(view.model());
    const struct
    {
        const char *key;
        int widest;   // pixels, 0 for none
    } columns[] = {{"~1", 0}, {"soctthu", 0}, {"soctchi", 0}, {"loaiphieu", 0}, {"diengiai", 280}};
    for (const bool emptyDays : {false, true}) {
        SCOPED_TRACE(emptyDays ? "empty days shown" : "empty days hidden");
        // Clicked only when the box is not yet as wanted, since a click on a box already right
        // would turn it over. The point near the left edge hits the check mark itself, however
        // wide the widget is.
        if (book.emptyDaysBox().isChecked() != emptyDays)
            QTest::mouseClick(&book.emptyDaysBox(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(4, book.emptyDaysBox().height() / 2));
        ASSERT_TRUE(records_input::clickTool(book, QStringLiteral("doc")));
        // Opening, 31 days, 41 receipts with one voucher, and closing: 75 rows.
        ASSERT_EQ(g.Rows(), 1 + 31 + 42 + 1);
        for (const auto &c : columns) {
            const int col = book.column(QString::fromLatin1(c.key));
            ASSERT_GT(col, 0) << c.key;
            int shown = 0;
            for (int row = 1; row <= g.Rows(); ++row) {
                if (!g.RowShown(row))
                    continue;
                ++shown;
                // Sheet rows and columns count from 1 and the model's from 0, hence the two
                // subtractions.
                const QModelIndex at = proxy->mapFromSource(g.model().index(row - 1, col - 1));
                // The width the view itself asks for, plus one pixel for the grid line when it is
                // drawn. The amount by which the shown width exceeds ColumnWidth is taken off, so
                // that the result can be compared with ColumnWidth directly.
                int needed = view.sizeHintForIndex(at).width() + (view.showGrid() ? 1 : 0)
                    - (g.shownColumnWidth(col) - g.ColumnWidth(col));
                if (c.widest > 0)
                    needed = std::min(needed, c.widest);
                EXPECT_LE(needed, g.ColumnWidth(col)) << c.key << " row " << row << " " << g.CellText(row, col).toStdString();
            }
            // Guards against measuring the wrong rows. With empty days hidden, 47 are shown:
            // opening, three day headings, 42 movements and closing; with them shown, all 75.
            EXPECT_EQ(shown, emptyDays ? g.Rows() : 1 + 3 + 42 + 1) << c.key;
        }
    }
}

// Each payer's name is measured for him when the columns are fitted: a payer with a wider name, paying after many
// receipts of a narrower one, still decides the description column's width.
TEST_P(CashWindows, TheCashBookFitsTheDescriptionToTheWidestPayersName)
{
    const QDate day(2025, 3, 4);
    const QString wide = school::classRunning + QStringLiteral("77");
    const QString wideName = u("Tôn Nữ Hoàng Phương Thảo Nguyên");
    {
        core::Transaction tx(env->db());
        // The second payer needs a record of his own, because the book takes the name it shows
        // from there.
        ASSERT_TRUE(env->db()
                        .insert(QStringLiteral("udeHosoSV"), {{QStringLiteral("MaHS"), wide}, {QStringLiteral("HoTen"), wideName}})
                        .ok());
        // Receipts 0 to 19 are for the usual student and the last two for the one with the wide
        // name, so the wide text stands only at the end.
        for (int i = 0; i < 22; ++i)
            ASSERT_TRUE(tuition(QStringLiteral("HP%1").arg(i + 10), day, i < 20 ? school::studentAnh : wide, 1000.0 + i).ok());
        ASSERT_TRUE(tx.commit().ok());
    }
    NB_Soquy *opened = cashBook();
    ASSERT_NE(opened, nullptr);
    NB_Soquy &book = *opened;
    book.period().setPeriod(2, 2025);
    grid::Sheet &g = book.grid();
    ASSERT_TRUE(records_input::clickTool(book, QStringLiteral("doc")));
    const int col = book.column(QStringLiteral("diengiai"));
    ASSERT_GT(col, 0);
    QTableView &view = *g.view();
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(view.model());
    int rows = 0;
    for (int row = 1; row <= g.Rows(); ++row) {
        if (g.CellText(row, col) != wideName)
            continue;
        ++rows;
        const QModelIndex at = proxy->mapFromSource(g.model().index(row - 1, col - 1));
        // The same measure as in the test before it: the view's own width for the cell, the grid
        // line, less what the shown width has over ColumnWidth.
        const int needed = view.sizeHintForIndex(at).width() + (view.showGrid() ? 1 : 0)
            - (g.shownColumnWidth(col) - g.ColumnWidth(col));
        EXPECT_LE(needed, g.ColumnWidth(col)) << "row " << row;
    }
    // Both receipts of the wide name were found and measured; without this the loop could pass
    // without having compared anything.
    EXPECT_EQ(rows, 2);
}

// Reading the book again lets the rows it shows go before the next read: a year's rows are never held twice, and
// a third read holds what the first did.
TEST_P(CashWindows, ReadingTheCashBookAgainLetsItsRowsGoBeforeTheRead)
{
    if (GetParam() != core::Engine::Sqlite)
        GTEST_SKIP() << "the reads are watched through SQLite's statement trace";
    ASSERT_TRUE(tuition(QStringLiteral("HP01/1"), QDate(2025, 3, 3), school::studentAnh, 1500000.0).ok());
    NB_Soquy *opened = cashBook();
    ASSERT_NE(opened, nullptr);
    NB_Soquy &book = *opened;
    book.period().setPeriod(2, 2025);
    // The rows the grid holds as each read begins (the opening balance is its first sum).
    struct Watch
    {
        // The trace callback sees only this struct, so it carries the grid to ask and the list to
        // add to.
        grid::Sheet *grid;
        std::vector<int> rowsAtRead;
    } watch {&book.grid(), {}};
    // Qt's driver handle is a QVariant that holds the sqlite3 pointer, and constData gives the
    // address of that pointer, hence one more dereference. The connection is found by the name env
    // uses, so the trace sits on the one the book reads through.
    sqlite3 *handle = *static_cast<sqlite3 *const *>(
        QSqlDatabase::database(env->db().connectionName()).driver()->handle().constData());
    // SQLITE_TRACE_STMT calls back as a statement starts to run, before its rows are fetched,
    // which is the moment when the old rows must already be gone. The lambda captures nothing, as
    // a C callback requires, and gets its state through the context pointer.
    sqlite3_trace_v2(
        handle, SQLITE_TRACE_STMT,
        [](unsigned, void *context, void *, void *sql) {
            auto *w = static_cast<Watch *>(context);
            // Matches a piece of the opening balance query, so each read of the book adds one
            // entry and its other statements add none.
            if (std::strstr(static_cast<const char *>(sql), "COALESCE(SUM(sotien), 0) FROM udeHocPhi"))
                w->rowsAtRead.push_back(w->grid->Rows());
            return 0;
        },
        &watch);
    for (int read = 1; read <= 3; ++read) {
        ASSERT_TRUE(records_input::clickTool(book, QStringLiteral("doc")));
        // Each read ends with 34 rows in the grid, so a 0 noted at the next read can only mean
        // that they were dropped first.
        ASSERT_EQ(book.grid().Rows(), 1 + 31 + 1 + 1) << read;
    }
    // The trace is taken off before watch goes out of scope, because the connection lives on and
    // would call back with a pointer to it.
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    // The first 0 is simply the book before its first read; the second and third show that the 34
    // rows were let go before reading.
    EXPECT_EQ(watch.rowsAtRead, (std::vector<int> {0, 0, 0}));
}

// Measures memory instead of rows. The first read may raise the heap by what it needs to hold; the
// later reads must replace that and not add to it.
TEST_P(CashWindows, ReadingTheCashBookThreeTimesHoldsWhatTheFirstReadHeld)
{
    {
        core::Transaction tx(env->db());
        // 3000 receipts spread evenly over the month's 31 days, enough for one read to stand out
        // clearly from the small changes in the heap.
        for (int i = 0; i < 3000; ++i) {
            ASSERT_TRUE(tuition(QStringLiteral("HP%1/%2").arg(i % 31).arg(i), QDate(2025, 3, 1 + i % 31), school::studentAnh,
                                100000.0 + i)
                            .ok());
        }
        ASSERT_TRUE(tx.commit().ok());
    }
    NB_Soquy *opened = cashBook();
    ASSERT_NE(opened, nullptr);
    NB_Soquy &book = *opened;
    book.period().setPeriod(2, 2025);
    // The heap in use once a read is over and what it let go is gone.
    const auto heldNow = [] {
        // Objects waiting for deferred deletion would still count as in use, so they are destroyed
        // before the heap is measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return double(mallinfo2().uordblks);
    };
    // Taken with the book open but not yet read, so that the window itself is not counted as part
    // of a read.
    const double before = heldNow();
    std::vector<double> held;
    for (int read = 1; read <= 3; ++read) {
        ASSERT_TRUE(records_input::clickTool(book, QStringLiteral("doc")));
        ASSERT_EQ(book.grid().Rows(), 1 + 31 + 3000 + 1) << read;
        held.push_back(heldNow());
    }
    const double firstRead = held[0] - before;
    // The limit below is a share of this figure, so it means something only when the first read
    // did take memory.
    ASSERT_GT(firstRead, 0);
    // Each read lets the last one's rows and texts go: the third holds what the first held, give or take a
    // twentieth of what a read holds.
    EXPECT_LT(std::abs(held[2] - held[0]), firstRead / 20) << held[0] << " " << held[2];
}

// Read again by its tool, the book shows the same rows, amounts and totals as the first read: every movement in its
// day with the balance running on from the last, each column's total under the closing row. Ticking the empty days
// and reading again shows them too, the rows otherwise as they were.
TEST_P(CashWindows, ReadingTheCashBookAgainShowsTheSameRowsAndTotals)
{
    // The school's month (October 2024, the window's first period): receipts with fee lines on two days, one
    // paying an item in two lines; vouchers of every group, one on a day without receipts.
    const QDate day1(2024, 10, 2), day2(2024, 10, 7), day3(2024, 10, 15);
    struct Receipt
    {
        const char *soct;
        QDate day;
        double amount;
        std::vector<std::pair<const char *, double>> lines;
    };
    // Each receipt's lines add up to its amount, as in 1 500 000 + 600 000 = 2 100 000. The second
    // pays TO01 in two lines, which have to come together in the one TO01 column.
    const Receipt receipts[] = {
        {"HP01/12", day1, 2100000, {{"TO01", 1500000}, {"TO02", 600000}}},
        {"HP01/3", day1, 900000, {{"TO01", 500000}, {"TO01", 400000}}},
        {"HP01/7", day2, 31000, {{"TOAN", 31000}}},
    };
    for (const Receipt &r : receipts) {
        // The new receipt's id is needed for its lines, which refer to it through idPhieu.
        auto id = tuition(QString::fromLatin1(r.soct), r.day, school::studentAnh, r.amount);
        ASSERT_TRUE(id.ok());
        for (const auto &[item, amount] : r.lines)
            ASSERT_TRUE(env->db()
                            .insert(QStringLiteral("udeChitietHP"),
                                    {{QStringLiteral("idPhieu"), id.value()}, {QStringLiteral("ngayCT"), r.day},
                                     {QStringLiteral("MaHS"), school::studentAnh},
                                     {QStringLiteral("khoan"), QString::fromLatin1(item)},
                                     {QStringLiteral("sotien"), amount}})
                            .ok());
    }
    for (const auto &[soct, day, thu, link, amount] :
         {std::tuple {"KC01/1", day1, 0, 5, 300000.0}, std::tuple {"KT01/1", day2, 1, 6, 45000.0},
          std::tuple {"KT01/2", day2, 1, 0, 20000.0}, std::tuple {"KC01/2", day3, 0, 0, 50000.0}})
        ASSERT_TRUE(voucher(soct, day, thu, link, amount));
    NB_Soquy *opened = cashBook();
    ASSERT_NE(opened, nullptr);
    NB_Soquy &book = *opened;
    // No period is set in this test: the data lies in October 2024 because that is the month the
    // window opens with, and this line stops the test if that changes.
    ASSERT_EQ(book.period().GetKy().first, QDate(2024, 10, 1));
    // With the fee columns ticked the book gets a column for each fee item, which the TO01 total
    // below relies on.
    QTest::mouseClick(&book.feeColumnsBox(), Qt::LeftButton, Qt::NoModifier, QPoint(4, book.feeColumnsBox().height() / 2));
    ASSERT_TRUE(book.feeColumnsBox().isChecked());
    grid::Sheet &g = book.grid();
    // Every row as shown: its cells' texts, whether it is shown, and its kind.
    const auto rows = [&g] {
        // Turns each row into one line of text, so that two readings can be compared whole. The
        // line begins with 1 or 0 for shown or hidden, and the last step of the test rewrites just
        // that character.
        QStringList out;
        for (int row = 1; row <= g.Rows(); ++row) {
            QStringList cells;
            for (int col = 1; col <= g.Columns(); ++col)
                cells << g.CellText(row, col);
            out << QStringLiteral("%1 %2 %3| ").arg(g.RowVisible(row)).arg(g.CellLevel(row, 1)).arg(g.RowData(row))
                    + cells.join(QLatin1Char('|'));
        }
        return out;
    };
    ASSERT_TRUE(records_input::clickTool(book, QStringLiteral("doc")));
    const QStringList first = rows();
    // Opening, 31 days, seven movements, closing.
    ASSERT_EQ(first.size(), 1 + 31 + 7 + 1);

    // The movements in the book's order, each with its balance; every column's total under the closing row.
    const int ton = book.column(QStringLiteral("ton"));
    const int thu = book.column(QStringLiteral("soctthu"));
    const int chi = book.column(QStringLiteral("soctchi"));
    QStringList order;
    // The running balance starts from the opening row, so the checks hold whatever the book opened
    // with.
    double balance = g.CellValue(1, ton);
    // Indexed by the column number itself; ton elements are enough because the columns summed end
    // just before ton.
    std::vector<double> sums(size_t(ton), 0.0);
    for (int row = 2; row < g.Rows(); ++row) {
        // A day's heading stands above its movements and shows the balance carried into that day,
        // so it is compared before they are added. Headings are left out of the sums.
        if (g.CellLevel(row, 1) == grid::LevelGroup) {
            EXPECT_DOUBLE_EQ(g.CellValue(row, ton), balance) << g.CellText(row, 2).toStdString();
            continue;
        }
        // A movement has its number in either the receipt or the payment column and the other is
        // empty, so joining the two gives its number.
        order << g.CellText(row, thu) + g.CellText(row, chi);
        for (int col = 7; col < ton; ++col)
            sums[size_t(col)] += g.CellValue(row, col);
        const bool in = !g.CellText(row, thu).isEmpty();
        // Only the five money columns make up the movement. The fee item columns split up the
        // amount already in tienHP, so adding them would count the tuition twice.
        const double moved = g.CellValue(row, book.column(QStringLiteral("tienHP"))) + g.CellValue(row, book.column(QStringLiteral("tienNhap")))
            + g.CellValue(row, book.column(QStringLiteral("tienxuat"))) + g.CellValue(row, book.column(QStringLiteral("tienthu")))
            + g.CellValue(row, book.column(QStringLiteral("tienchi")));
        // A number in the receipt column adds to the balance; otherwise the amount is taken off.
        // In all: 3 000 000 - 300 000 + 31 000 + 45 000 + 20 000 - 50 000, which is 2 746 000
        // above the opening.
        balance += in ? moved : -moved;
        EXPECT_DOUBLE_EQ(g.CellValue(row, ton), balance) << order.last().toStdString();
    }
    // Within a day the tuition receipts come before the vouchers, and HP01/12 is expected ahead of
    // HP01/3.
    EXPECT_EQ(order, (QStringList {QStringLiteral("HP01/12"), QStringLiteral("HP01/3"), QStringLiteral("KC01/1"),
                                   QStringLiteral("HP01/7"), QStringLiteral("KT01/1"), QStringLiteral("KT01/2"),
                                   QStringLiteral("KC01/2")}));
    EXPECT_DOUBLE_EQ(g.CellValue(g.Rows(), ton), balance);
    for (int col = 7; col < ton; ++col)
        EXPECT_DOUBLE_EQ(g.CellValue(g.Rows(), col), sums[size_t(col)]) << g.ColumnKey(col).toStdString();
    // TO01 over both receipts of the first day: 1 500 000 + 500 000 + 400 000. The next check is
    // the tuition of all three: 2 100 000 + 900 000 + 31 000.
    EXPECT_DOUBLE_EQ(g.CellValue(g.Rows(), book.column(QStringLiteral("TO01"))), 2400000);
    EXPECT_DOUBLE_EQ(g.CellValue(g.Rows(), book.column(QStringLiteral("tienHP"))), 3031000);

    ASSERT_TRUE(records_input::clickTool(book, QStringLiteral("doc")));
    // Texts, order, visibility and kind of each row must all match the first read, so rows left
    // over or amounts added twice would show here.
    EXPECT_EQ(rows(), first);

    // The empty days shown, read again: the same rows, each shown.
    QTest::mouseClick(&book.emptyDaysBox(), Qt::LeftButton, Qt::NoModifier, QPoint(4, book.emptyDaysBox().height() / 2));
    ASSERT_TRUE(book.emptyDaysBox().isChecked());
    ASSERT_TRUE(records_input::clickTool(book, QStringLiteral("doc")));
    // The expected result is the first reading with the leading mark of each line set to 1:
    // ticking the box may change which rows are shown, but nothing in them.
    QStringList shownAll = first;
    for (QString &row : shownAll)
        row.replace(0, 1, QStringLiteral("1"));
    EXPECT_EQ(rows(), shownAll);
}

// Runs each CashWindows test once for each engine that testEngines gives, with the engine's name
// in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, CashWindows, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
