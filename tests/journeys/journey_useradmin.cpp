// The administrator's user list: a locked account of the finance office gets a password in the masked box, the
// list is saved, and the staff member logs in with it through a start form of his own.

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/apppaths.h"
#include "core/database.h"
#include "core/inifile.h"
#include "core/passwords.h"
#include "core/startup.h"
#include "core/ui/udeStart.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/ui/sysGV.h"
#include "shell/ui/sysRights.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

const QString kAccount = QStringLiteral("THUNGAN1");
constexpr int kColAccount = 5;
constexpr int kColPassword = 6;

// The row of the grid whose cell in col reads text; 0 when none.
int rowWith(const grid::Sheet &sheet, int col, const QString &text)
{
    for (int row = 1; row <= sheet.Rows(); ++row)
        if (sheet.CellText(row, col) == text)
            return row;
    return 0;
}

class UserAdminJourney : public JourneyTest
{
protected:
    // A log-in typed into a start form of its own over the program's settings, as the staff member's
    // workstation starts the program; the account logged in, or empty when the form opened nothing.
    QString logIn(const QString &account, const QString &password)
    {
        core::IniFile ini(core::programFolder() + QStringLiteral("Tamivo.ini"));
        core::PasswordCipher cipher;
        core::Database database(QStringLiteral("journey_second_start"));
        core::AppState state;
        QWidget opened;
        core::udeStart start(database, ini, cipher, state);
        start.setMainWindowFactory([&opened] { return &opened; });
        start.show();
        settle();
        auto *accountBox = start.findChild<QLineEdit *>(QStringLiteral("bmSText1"));
        auto *passwordBox = start.findChild<QLineEdit *>(QStringLiteral("bmSText2"));
        auto *button = start.findChild<QPushButton *>(QStringLiteral("Cmd1"));
        EXPECT_TRUE(accountBox && passwordBox && button);
        if (!accountBox || !passwordBox || !button)
            return {};
        retype(accountBox, account);
        retype(passwordBox, password);
        click(button); // the log-in runs in the click: its refusal is said, or the window it opens is there
        settle();
        const QString who = start.mainWindow() ? state.user.account : QString();
        opened.hide();
        if (start.isVisible())
            closeByTitleBar(&start);
        return who;
    }
};

TEST_P(UserAdminJourney, APasswordGivenInTheListIsSavedAndOpensTheLogIn)
{
    const QString before = scalar(QStringLiteral("SELECT matkhau FROM udeHosoGV WHERE account = :a"),
        { { QStringLiteral(":a"),
            kAccount } }).toString();
    clickNode(QStringLiteral("gv201"));
    clickRibbon(QStringLiteral("sys_user"));
    ASSERT_TRUE(waited("the user list", [this] { return activeFormAs<shell::sysGV>() != nullptr; })) << messageLog();
    grid::Sheet *users = activeSheet();
    ASSERT_NE(users, nullptr);
    const int row = rowWith(*users, kColAccount, kAccount);
    ASSERT_GT(row, 0);
    ASSERT_EQ(users->CellText(row, kColPassword), QStringLiteral("*****")) << "the demo's account is locked";

    // The new password, typed twice into the masked boxes the double click opens, and OK: a second text that
    // differs is refused and typed again.
    const QString password = QStringLiteral("Thu@Ngan26");
    auto typed = whenModal([this, password](QWidget *box) {
        auto *field = box->findChild<QLineEdit *>(QStringLiteral("txtMatKhau"));
        auto *repeat = box->findChild<QLineEdit *>(QStringLiteral("txtNhapLai"));
        auto *buttons = box->findChild<QDialogButtonBox *>();
        ASSERT_TRUE(field && repeat && buttons);
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        EXPECT_EQ(repeat->echoMode(), QLineEdit::Password);
        click(field);
        type(field, password);
        click(repeat);
        type(repeat, QStringLiteral("Thu@Ngan62"));
        const auto refused
            = answerBox(QString::fromUtf8("Mật khẩu nhập lại không khớp, hãy gõ lại."), QString::fromUtf8("Đồng ý"));
        click(buttons->button(QDialogButtonBox::Ok));
        EXPECT_TRUE(boxAnswered(refused));
        EXPECT_TRUE(box->isVisible()) << "the box closed on two different texts";
        EXPECT_TRUE(repeat->text().isEmpty());
        click(repeat);
        type(repeat, password);
        click(buttons->button(QDialogButtonBox::Ok));
    });
    doubleClickCell(users, row, kColPassword);
    ASSERT_TRUE(waited("the password box", [typed] { return *typed; }));
    settle();
    EXPECT_EQ(users->CellText(row, kColPassword), QStringLiteral("*****"));
    snap(QStringLiteral("useradmin_password"));

    messages().clear();
    clickFormTool(QStringLiteral("save"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    const QString after = scalar(QStringLiteral("SELECT matkhau FROM udeHosoGV WHERE account = :a"),
        { { QStringLiteral(":a"),
            kAccount } }).toString();
    EXPECT_NE(after, before) << "the password was not saved";
    EXPECT_FALSE(users->RowChanged(row));

    // The staff member's log-in: a wrong password is refused, the new one lets him in.
    messages().clear();
    const auto refused
        = answerBox(QStringLiteral("Kiểm tra lại tên người dùng và mật khẩu truy cập"), QStringLiteral("Đồng ý"));
    EXPECT_EQ(logIn(kAccount, QStringLiteral("sai-mat-khau")), QString());
    EXPECT_TRUE(boxAnswered(refused)) << "a wrong password says so";
    messages().clear();
    EXPECT_EQ(logIn(kAccount, password), kAccount) << messageLog();
}

// The rights editor of an account, opened from its row: the list of units it may be limited to shows its
// items whole ("Không phân quyền", the faculties) and no bare heading.
TEST_P(UserAdminJourney, TheRightsEditorsUnitListShowsItsItemsWhole)
{
    clickNode(QStringLiteral("gv201"));
    clickRibbon(QStringLiteral("sys_user"));
    ASSERT_TRUE(waited("the user list", [this] { return activeFormAs<shell::sysGV>() != nullptr; })) << messageLog();
    grid::Sheet *users = activeSheet();
    ASSERT_NE(users, nullptr);
    const int row = rowWith(*users, kColAccount, kAccount);
    ASSERT_GT(row, 0);
    clickCell(users, row, kColAccount);
    clickFormTool(QStringLiteral("sysaccount"));
    shell::sysRights *editor = nullptr;
    ASSERT_TRUE(waited("the rights editor", [&editor] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<shell::sysRights *>(w); found && found->isVisible())
                editor = found;
        return editor != nullptr;
    })) << messageLog();
    auto *units = editor->findChild<grid::TxCombo *>(QStringLiteral("cboDonvi"));
    ASSERT_NE(units, nullptr);
    ASSERT_GT(units->count(), 1);
    EXPECT_EQ(cutListTexts(units), "");
    snap(QStringLiteral("useradmin_rights"), editor);
    closeByTitleBar(editor);
}

INSTANTIATE_TEST_SUITE_P(Engines, UserAdminJourney, ::testing::ValuesIn(testing_support::testEngines()),
    [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
