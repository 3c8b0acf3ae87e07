// What a hand trips on: every window's tools carry their captions, one click on an item shows its statement, the cash and stock person list names people as
// they are written, the activity log names buttons without their access-key marks, and the receipt window and
// the user list say what to do next.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include "core/activitylog.h"
#include "fees/ui/HP_udeThuHocPhi.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/sysGV.h"
#include "shell/ui/udeMain.h"
#include "stock_cash/ui/DP_HangNhap_BangKe.h"
#include "stock_cash/ui/DP_listNhapXuat.h"
#include "stock_cash/ui/NB_ListThuChi.h"
#include "stock_cash/ui/NB_ThuChi.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

// Decodes the Vietnamese literals as UTF-8. Reading them as Latin-1 would split a letter such as
// "ọ", three bytes in UTF-8, into three wrong characters, and no comparison with on-screen text
// would match.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class HandTools : public JourneyTest
{
protected:
    // The tools of the form's bar whose buttons show only their icons.
    static QStringList bareTools(shell::ChildWindow *form)
    {
        QStringList bare;
        QToolBar *bar = form->toolBar();
        for (QAction *action : bar->actions()) {
            // Separators, hidden actions and actions without text have no caption to show, so they
            // cannot count as bare.
            if (action->isSeparator() || !action->isVisible() || action->text().isEmpty())
                continue;
            // An action may be represented on the bar by some other widget; the cast then gives
            // null and the action is passed over.
            auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
            if (!button)
                continue;
            // Measured on the caption in the log's form, because the "&" of an access key would
            // add width that the button does not draw.
            const int text = button->fontMetrics().horizontalAdvance(core::ActivityLog::caption(action->text()));
            // The size hint tells what the button wants to show, whatever room the bar gives it.
            // With a 60 pixel caption and a 24 pixel icon, a hint under 84 means the caption is
            // left out. The sum assumes the text stands beside the icon; a caption placed under it
            // could fall short and be reported.
            if (button->sizeHint().width() < text + button->iconSize().width())
                bare << action->text();
        }
        return bare;
    }

    // The open cash voucher dialog, once it shows.
    stock_cash::NB_ThuChi *cashDialog()
    {
        stock_cash::NB_ThuChi *found = nullptr;
        // EXPECT, since a fatal assertion cannot be used in a function that returns a value. After
        // a timeout the result is null, so the caller has to check it before use.
        EXPECT_TRUE(waited("the cash voucher dialog", [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *d = qobject_cast<stock_cash::NB_ThuChi *>(w);
                if (d && d->isVisible() && !d->closed())
                    found = d;
            }
            return found != nullptr;
        }));
        return found;
    }
};

TEST_P(HandTools, ThePaySheetFormulaStockListAndBalanceToolsCarryTheirCaptions)
{
    clickNode(QStringLiteral("gv201"));
    for (const char *command : {"luong_thang", "luong_congthuc", "dp_nhap", "dp_nxt"}) {
        SCOPED_TRACE(command);
        // The windows of earlier passes stay open, so a non-null active form proves nothing from
        // the second pass on. Only a form different from this one shows that the command opened
        // its window.
        shell::ChildWindow *before = activeForm();
        clickRibbon(QString::fromLatin1(command));
        ASSERT_TRUE(waited("the window", [&] { return activeForm() != nullptr && activeForm() != before; }))
            << messageLog();
        shell::ChildWindow *form = activeForm();
        // An empty bar would give an empty list of bare tools and pass the check below without
        // testing anything.
        ASSERT_FALSE(form->toolBar()->actions().isEmpty());
        mainWindow().resize(1600, 1000);
        settle();
        // Joined into one string so that a failure prints the captions that are missing.
        EXPECT_EQ(bareTools(form).join(QStringLiteral(", ")).toStdString(), "");
        snapAtSizes(QStringLiteral("tools_") + QString::fromLatin1(command));
    }
}

TEST_P(HandTools, OneClickOnAnItemShowsItsStatement)
{
    // The item with the most movements this month, as the statement reads its month.
    const QDate today = core::today();
    // On the 17th this counts movements from the 1st to the 17th, both included. Ordering ties by
    // mavt keeps the choice of item the same from run to run.
    auto moved = db().query(QStringLiteral("SELECT mavt, COUNT(*) AS n FROM kvCT_NhapXuat WHERE ngayct >= :first"
                                           " AND ngayct <= :today GROUP BY mavt ORDER BY COUNT(*) DESC, mavt"),
                            {{QStringLiteral(":first"), QDate(today.year(), today.month(), 1)},
                             {QStringLiteral(":today"), today}});
    ASSERT_TRUE(moved.ok() && moved.value().size() > 0) << "the demo school moved no stock this month";
    const QString item = moved.value().text(0, QStringLiteral("mavt"));

    clickRibbon(QStringLiteral("dp_ke"));
    ASSERT_TRUE(waited("the item statement",
                       [this] { return activeFormAs<stock_cash::DP_HangNhap_BangKe>() != nullptr; }))
        << messageLog();
    auto *statement = activeFormAs<stock_cash::DP_HangNhap_BangKe>();
    const int itemRow = statement->items().FindRow(item);
    // Sheet rows count from 1, so a result above 0 is a found row.
    ASSERT_GT(itemRow, 0);
    // This baseline gives the wait after the click its meaning: more than one row can then only
    // come from lines added since.
    EXPECT_EQ(statement->grid().Rows(), 1) << "the statement starts with its total row alone";
    clickCell(&statement->items(), itemRow, 2);
    EXPECT_TRUE(waited("the item's lines", [statement] { return statement->grid().Rows() > 1; })) << messageLog();
    snapAtSizes(QStringLiteral("item_statement"));
}

TEST_P(HandTools, ThePersonListOfACashVoucherNamesPeopleFamilyNameFirst)
{
    clickNode(QStringLiteral("gv201"));
    clickRibbon(QStringLiteral("nb_chi"));
    ASSERT_TRUE(waited("the cash payments", [this] { return activeFormAs<stock_cash::NB_ListThuChi>() != nullptr; }))
        << messageLog();
    clickFormTool(QStringLiteral("new"));
    stock_cash::NB_ThuChi *d = cashDialog();
    ASSERT_NE(d, nullptr) << messageLog();
    click(d->button(stock_cash::NB_ThuChi::People));
    grid::TxCombo &people = d->personCombo();
    ASSERT_TRUE(waited("the unit's people", [&people] { return people.ListCount() >= 3; })) << messageLog();
    EXPECT_TRUE(people.Header().startsWith(u("Họ tên"))) << people.Header().toStdString();
    // The half-open text range takes every code that begins with 201: "201005" is in, "202" is
    // out.
    auto staff = db().query(QStringLiteral("SELECT mahs, HoTen FROM udeHosoGV WHERE mahs >= '201' AND mahs < '202'"));
    ASSERT_TRUE(staff.ok());
    // Keeps the loop below from passing over an empty or nearly empty result.
    ASSERT_GE(staff.value().size(), 3);
    for (int i = 0; i < staff.value().size(); ++i) {
        const int at = people.FindKey(staff.value().text(i, QStringLiteral("mahs")));
        // Positions in the combo count from 0, unlike sheet rows, so 0 is a valid find.
        ASSERT_GE(at, 0);
        EXPECT_EQ(people.ItemColumnText(at, 0), staff.value().text(i, QStringLiteral("HoTen")));
    }
    snap(QStringLiteral("cash_person_list"), d);
    key(d, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([d] { return d->closed(); }));
}

TEST_P(HandTools, TheActivityLogNamesAButtonWithoutItsAccessKeyMark)
{
    // Nothing typed: the change is refused, and the press is in the log.
    QString caption;
    const auto refused = answerBox(QString(), u("Đồng ý"));
    // Armed before the ribbon click, because a modal window can hold that click until it closes.
    // The handler therefore has to press the button, see the refusal answered and cancel the
    // window by itself.
    auto pressed = whenModal([&](QWidget *window) {
        QAbstractButton *accept = findButton(window, u("Chấp nhận"));
        // A fatal failure here leaves only this handler; the test body goes on after it.
        ASSERT_NE(accept, nullptr) << windowState();
        caption = accept->text();
        click(accept);
        EXPECT_TRUE(boxAnswered(refused));
        clickButton(window, u("Hủy"));
    });
    clickRibbon(QStringLiteral("sys_pass"));
    ASSERT_TRUE(waited("the password window answered", [pressed] { return *pressed; })) << messageLog();
    // Proves the button's text really carries the mark; otherwise the log checks below would pass
    // without anything having been removed.
    EXPECT_EQ(caption, u("&Chấp nhận"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat WHERE NoiDung = :t"),
                    {{QStringLiteral(":t"), u("Đổi mật khẩu -> Chấp nhận")}}),
              1);
    // The wildcards catch the marked caption anywhere in an entry, so a second entry in another
    // form would be found too.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat WHERE NoiDung LIKE :t"),
                    {{QStringLiteral(":t"), u("%&Chấp nhận%")}}),
              0);
}

TEST_P(HandTools, TheUserListAndTheReceiptWindowSayWhatToDoNext)
{
    // The user list says, while it is empty, how to have a unit's accounts read.
    clickRibbon(QStringLiteral("sys_user"));
    ASSERT_TRUE(waited("the user list", [this] { return activeFormAs<shell::sysGV>() != nullptr; })) << messageLog();
    grid::Sheet *users = activeSheet();
    ASSERT_NE(users, nullptr);
    EXPECT_TRUE(users->emptyText().contains(u("Dữ liệu"))) << users->emptyText().toStdString();
    // Above the list, whatever it holds: the tree chooses whose accounts it lists.
    auto *hint = activeForm()->findChild<QLabel *>(QStringLiteral("lblHuongDan"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().contains(u("cây tổ chức")) && hint->text().contains(u("Dữ liệu")))
        << hint->text().toStdString();
    clickNode(QStringLiteral("gv201"));
    clickFormTool(u("Dữ liệu"));
    // The sheet fetched before the tree click is watched here, so the accounts must arrive in the
    // same window rather than in a new one.
    EXPECT_TRUE(waited("the finance office's accounts", [users] { return users->Rows() >= 3; })) << messageLog();
    closeActiveWindow();

    // The receipt window on a workstation with no book chosen: the number says so before any save.
    clickRibbon(QStringLiteral("ql_hocphi"));
    ASSERT_TRUE(waited("the receipt window", [this] { return activeFormAs<fees::HP_udeThuHocPhi>() != nullptr; }))
        << messageLog();
    auto *receipt = activeFormAs<fees::HP_udeThuHocPhi>();
    auto *book = receipt->findChild<QLineEdit *>(QStringLiteral("txtDau"));
    auto *noBook = receipt->findChild<QLabel *>(QStringLiteral("lblChuaChonQuyen"));
    ASSERT_TRUE(book && noBook);
    // A precondition of the journey: with a book already in use, the label checked next would have
    // no reason to show.
    ASSERT_TRUE(book->text().isEmpty()) << "the journey's workstation has a book in use";
    EXPECT_TRUE(noBook->isVisible());
    EXPECT_EQ(noBook->text(), u("Chưa chọn quyển"));

    // The student box, shut until "Thêm", says which tool opens it and which lists the names.
    auto *student = receipt->findChild<grid::TxCombo *>(QStringLiteral("cboSV"));
    ASSERT_NE(student, nullptr);
    // Establishes the shut state first, so that the later wait shows the "moi" tool opened the
    // box.
    ASSERT_FALSE(student->isEnabled());
    EXPECT_TRUE(student->lineEdit()->placeholderText().contains(u("Lọc HS"))) << student->lineEdit()->placeholderText().toStdString();
    snapAtSizes(QStringLiteral("receipt_hints"));
    clickFormTool(QStringLiteral("moi"));
    ASSERT_TRUE(waited("the student box open", [student] { return student->isEnabled(); })) << messageLog();
    // Opening the box must not clear its hint, and starting a receipt must not hide the notice
    // about the book.
    EXPECT_TRUE(student->lineEdit()->placeholderText().contains(u("Lọc HS")));
    EXPECT_TRUE(noBook->isVisible());
}

// Runs each HandTools test once per engine from testEngines(). The engine's name becomes the
// test's suffix, so names must be unique and use only characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Engines, HandTools, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
