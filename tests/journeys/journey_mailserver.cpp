// The payslip mail's server has no window: the administrator writes it into mail.ini of the user's
// configuration folder, as the README shows, and the payslips go out through that server.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

#include "core/clock.h"
#include "grid/ui/sheet.h"
#include "payroll/ui/Luong_GuiThu.h"
#include "shell/ui/udeMain.h"
#include "tests/journeys/journey.h"
#include "tests/payroll/smtptestserver.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

// Sends one payslip through a loopback SMTP server whose address the program can learn only from
// mail.ini. The test starts the server, writes its URL into the file, and only then opens the mail
// window, picks the first staff member and sends. The proof comes from both ends: the server must
// hold exactly one message, and the window must have coloured the chosen row without showing a
// message.
class MailServer : public JourneyTest
{
protected:
    // A row's tick box, clicked where the style draws it.
    void tick(grid::Sheet *sheet, int row)
    {
        QTableView *view = sheet->view();
        // Sheet rows count from 1 and model rows from 0, so row 1 reads index(0, 0), the column
        // with the tick box.
        const QModelIndex index = view->model()->index(row - 1, 0);
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.rect = view->visualRect(index);
        // Without the check indicator flag the style lays out no box, and the click would have no
        // target.
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        settle();
    }
};

TEST_P(MailServer, ThePayslipsGoThroughTheServerWrittenIntoMailIni)
{
    // The password here must match the one typed into txtPassGui below. The server comes first
    // because the file needs its URL.
    payroll_test::SmtpTestServer server("mat-khau-thu");
    ASSERT_GT(server.port(), 0);
    // The file as an administrator writes it with an editor.
    const QString folder = qEnvironmentVariable("TAMIVO_CONFIG_DIR");
    ASSERT_TRUE(QDir().mkpath(folder));
    // WriteOnly truncates, so entries from an earlier mail.ini do not survive.
    QFile ini(folder + QStringLiteral("/mail.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Text));
    ini.write("[General]\nemailmaychu=" + server.url().toUtf8() + "\n");
    // Closing flushes the buffered text to disk before the program looks for it.
    ini.close();

    // The lowest matching unit code forms the tree node's key: 201 would give "gv201".
    const QString unit = scalar(QStringLiteral("SELECT MIN(madv) FROM udeDonVi WHERE isdaotao = 2")).toString();
    const QString domain = scalar(QStringLiteral("SELECT VarValue FROM udeConfig WHERE VarName = 'emailmien'")).toString();
    clickNode(QStringLiteral("gv") + unit);
    clickRibbon(QStringLiteral("luong_email"));
    ASSERT_TRUE(waited("the payslip mail", [this] { return activeFormAs<payroll::Luong_GuiThu>() != nullptr; }))
        << messageLog();
    auto *mail = activeFormAs<payroll::Luong_GuiThu>();
    grid::Sheet *staff = mail->findChild<grid::Sheet *>(QStringLiteral("Grid"));
    grid::Sheet *chosen = mail->findChild<grid::Sheet *>(QStringLiteral("GridChon"));
    ASSERT_TRUE(staff && chosen);
    ASSERT_TRUE(waited("the unit's staff", [staff] { return staff->Rows() > 0; })) << messageLog();
    tick(staff, 1);
    clickButton(mail, QStringLiteral("butChon"));
    ASSERT_EQ(chosen->Rows(), 1) << "the first staff member has no address";
    retype(mail->findChild<QLineEdit *>(QStringLiteral("txtMailGui")),
           QStringLiteral("ketoan@") + (domain.isEmpty() ? QStringLiteral("gmail.com") : domain));
    retype(mail->findChild<QLineEdit *>(QStringLiteral("txtPassGui")), QStringLiteral("mat-khau-thu"));
    retype(mail->findChild<QComboBox *>(QStringLiteral("txtTieuDe")), QStringLiteral("Luong thang %1").arg(core::today().month()));
    // Emptied here so that the check after sending sees only what the send itself shows.
    messages().clear();
    clickButton(mail, QStringLiteral("ButGui"));
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    ASSERT_EQ(server.mails().size(), 1u);
    EXPECT_EQ(chosen->RowBackColor(1), 8454016);
}

// Runs the journey once per engine, with the engine's name as the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, MailServer, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
